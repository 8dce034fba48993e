// Gamma-Poisson and gamma-exponential models of a rate, and summaries of gamma distributions: conjugate
// posteriors, the negative binomial predictive, the MAP estimate, equal-tailed and highest-density
// intervals, and the probability that one gamma-distributed rate exceeds another. Gamma(shape, rate) is in
// the rate parameterisation throughout (mean shape/rate); the unit-rate gamma functions are scaled by
// dividing by the rate.
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "bayes/frame.hpp"
#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "bayes/special.hpp"
#include "body_support.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"

namespace bayes {

using qv::PyError;

namespace {

// Splits the validated (shape, rate, counts) tuple.
struct GammaPoissonInputs {
  PyValue shape, rate, counts;
};
PyResult<GammaPoissonInputs> unpack_gamma_poisson(const PyValue& tuple) {
  auto parts = qv::iter_values(tuple);
  if (!parts) return std::unexpected(parts.error());
  return GammaPoissonInputs{(*parts)[0], (*parts)[1], (*parts)[2]};
}

// post_shape = shape + fsum(counts), post_rate = rate + len(counts).
PyResult<std::pair<PyValue, PyValue>> gamma_poisson_update(const GammaPoissonInputs& in) {
  auto total = qv::py_math_fsum(in.counts);
  if (!total) return std::unexpected(total.error());
  auto post_shape = qv::py_add(in.shape, *total);
  if (!post_shape) return std::unexpected(post_shape.error());
  auto count = qv::py_len(in.counts);
  if (!count) return std::unexpected(count.error());
  auto post_rate = qv::py_add(in.rate, *count);
  if (!post_rate) return std::unexpected(post_rate.error());
  return std::pair{std::move(*post_shape), std::move(*post_rate)};
}

// The conjugate posterior's summaries, shared by the Poisson and the exponential update: the dictionary
// post_shape, post_rate, mean shape/rate, variance shape/rate**2 and sd sqrt(shape)/rate.
PyResult<PyValue> gamma_posterior_summary(const PyValue& post_shape, const PyValue& post_rate) {
  auto mean = qv::py_truediv(post_shape, post_rate);
  if (!mean) return mean;
  auto rate_squared = qv::py_pow(post_rate, PyValue::from_int(2));
  if (!rate_squared) return rate_squared;
  auto variance = qv::py_truediv(post_shape, *rate_squared);
  if (!variance) return variance;
  auto root_shape = qv::py_math_call("sqrt", post_shape);
  if (!root_shape) return root_shape;
  auto sd = qv::py_truediv(*root_shape, post_rate);
  if (!sd) return sd;
  return qv::make_dict({{text("post_shape"), post_shape},
                        {text("post_rate"), post_rate},
                        {text("posterior_mean"), *mean},
                        {text("posterior_variance"), *variance},
                        {text("posterior_sd"), *sd}});
}

// gamma_quantile(p, shape) / rate.
PyResult<PyValue> scaled_gamma_quantile(const PyValue& p, const PyValue& shape, const PyValue& rate) {
  auto q = gamma_quantile(p, shape);
  if (!q) return q;
  return qv::py_truediv(*q, rate);
}

// The highest-density interval of a unimodal density is finite and holds its mode, shape - 1 at rate 1.
// The search can miss both when the level is so close to 1 that P(l) + level rounds to 1.0 (no upper end),
// or so close to 0 that P(l) + level rounds to P(l) or the quantile's rounding exceeds the interval's
// width; what it returns then is no interval of the distribution.
PyResult<bool> holds_the_mode(const PyValue& l, const PyValue& u, const PyValue& shape) {
  auto finite = qv::py_math_call("isfinite", u);
  if (!finite) return std::unexpected(finite.error());
  if (!qv::py_truthy(*finite)) return false;
  auto mode = qv::py_sub(shape, PyValue::from_int(1));
  if (!mode) return std::unexpected(mode.error());
  auto from_left = qv::py_le(l, *mode);
  if (!from_left || !*from_left) return from_left;
  return qv::py_le(*mode, u);
}

PyResult<PyValue> exp_of(const PyResult<PyValue>& x) {
  if (!x) return x;
  return qv::py_math_call("exp", *x);
}

}  // namespace

// --- Validators and computations ---

PyResult<PyValue> read_gamma_poisson_inputs(const PyValue& shape, const PyValue& rate, const PyValue& counts) {
  auto a = require_positive(shape, "the prior shape");
  if (!a) return a;
  auto b = require_positive(rate, "the prior rate");
  if (!b) return b;
  auto xs = read_number_list(counts, "the counts", PyValue::none(), 1);
  if (!xs) return xs;
  auto refused = any_flagged(*xs, not_a_count);
  if (!refused) return std::unexpected(refused.error());
  if (*refused) return std::unexpected(PyError::value("Poisson counts must be whole numbers >= 0"));
  return qv::make_tuple({*a, *b, *xs});
}

PyResult<PyValue> compute_gamma_poisson_credible_interval(const PyValue& shape, const PyValue& rate,
                                                          const PyValue& counts, const PyValue& level) {
  auto checked = read_gamma_poisson_inputs(shape, rate, counts);
  if (!checked) return checked;
  auto in = unpack_gamma_poisson(*checked);
  if (!in) return std::unexpected(in.error());
  auto L = read_level(level);
  if (!L) return L;
  auto post = gamma_poisson_update(*in);
  if (!post) return std::unexpected(post.error());
  const auto& [post_shape, post_rate] = *post;
  auto interval =
      central_interval(*L, [&](const PyValue& p) { return scaled_gamma_quantile(p, post_shape, post_rate); });
  if (!interval) return std::unexpected(interval.error());
  return qv::make_dict({{text("post_shape"), post_shape},
                        {text("post_rate"), post_rate},
                        {text("lower"), interval->first},
                        {text("upper"), interval->second}});
}

PyValue negative_binomial_log_pmf(const PyValue& shape, const PyValue& rate) {
  return qv::make_function([shape, rate](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue k = first_argument(args);
    // ((lgamma(shape + k) - lgamma(shape)) - lgamma(k + 1) + shape * log(rate / (rate + 1))) - k * log(rate + 1)
    auto shape_k = qv::py_add(shape, k);
    if (!shape_k) return shape_k;
    auto lg1 = qv::py_math_call("lgamma", *shape_k);
    if (!lg1) return lg1;
    auto lg2 = qv::py_math_call("lgamma", shape);
    if (!lg2) return lg2;
    auto t = qv::py_sub(*lg1, *lg2);
    if (!t) return t;
    auto k_plus_one = qv::py_add(k, PyValue::from_int(1));
    if (!k_plus_one) return k_plus_one;
    auto lg3 = qv::py_math_call("lgamma", *k_plus_one);
    if (!lg3) return lg3;
    t = qv::py_sub(*t, *lg3);
    if (!t) return t;
    auto rate_plus_one = qv::py_add(rate, PyValue::from_int(1));
    if (!rate_plus_one) return rate_plus_one;
    auto ratio = qv::py_truediv(rate, *rate_plus_one);
    if (!ratio) return ratio;
    auto log_ratio = qv::py_math_call("log", *ratio);
    if (!log_ratio) return log_ratio;
    auto shape_term = qv::py_mul(shape, *log_ratio);
    if (!shape_term) return shape_term;
    t = qv::py_add(*t, *shape_term);
    if (!t) return t;
    auto rate_plus_one_again = qv::py_add(rate, PyValue::from_int(1));
    if (!rate_plus_one_again) return rate_plus_one_again;
    auto log_rate = qv::py_math_call("log", *rate_plus_one_again);
    if (!log_rate) return log_rate;
    auto k_term = qv::py_mul(k, *log_rate);
    if (!k_term) return k_term;
    return qv::py_sub(*t, *k_term);
  });
}

PyResult<PyValue> compute_probability_rate_greater_gamma(const PyValue& shape1, const PyValue& rate1,
                                                         const PyValue& shape2, const PyValue& rate2) {
  const std::array<std::pair<const PyValue*, const char*>, 4> labelled{
      {{&shape1, "shape1"}, {&rate1, "rate1"}, {&shape2, "shape2"}, {&rate2, "rate2"}}};
  std::vector<PyValue> checked;
  for (const auto& [value, label] : labelled) {
    auto x = require_positive(*value, label);
    if (!x) return x;
    checked.push_back(std::move(*x));
  }
  const PyValue &s1 = checked[0], &r1 = checked[1], &s2 = checked[2], &r2 = checked[3];
  auto sum_x = qv::py_add(r1, r2);
  if (!sum_x) return sum_x;
  auto x = qv::py_truediv(r1, *sum_x);
  if (!x) return x;
  auto sum_y = qv::py_add(r1, r2);
  if (!sum_y) return sum_y;
  auto y = qv::py_truediv(r2, *sum_y);
  if (!y) return y;
  auto tails = incomplete_beta(s1, s2, *x, *y);
  if (!tails) return tails;
  auto pair = qv::iter_values(*tails);
  if (!pair) return std::unexpected(pair.error());
  auto mean1 = qv::py_truediv(s1, r1);
  if (!mean1) return mean1;
  auto mean2 = qv::py_truediv(s2, r2);
  if (!mean2) return mean2;
  auto ratio = qv::py_truediv(*mean1, *mean2);
  if (!ratio) return ratio;
  return qv::make_dict({{text("prob_1_greater"), (*pair)[1]},
                        {text("prob_2_greater"), (*pair)[0]},
                        {text("rate_ratio_mean"), *ratio}});
}

// --- Gamma-Poisson bodies ---

PyResult<PyValue> gamma_poisson_posterior(const PyValue& kwargs) {
  auto shape = required_input(kwargs, "shape");
  if (!shape) return shape;
  auto rate = required_input(kwargs, "rate");
  if (!rate) return rate;
  auto counts = required_input(kwargs, "counts");
  if (!counts) return counts;
  auto checked = read_gamma_poisson_inputs(*shape, *rate, *counts);
  if (!checked) return checked;
  auto in = unpack_gamma_poisson(*checked);
  if (!in) return std::unexpected(in.error());
  auto post = gamma_poisson_update(*in);
  if (!post) return std::unexpected(post.error());
  auto result = gamma_posterior_summary(post->first, post->second);
  if (!result) return result;
  return round_result(*result);
}

PyResult<PyValue> gamma_poisson_credible_interval(const PyValue& kwargs) {
  return run_body(kwargs, {{"shape"}, {"rate"}, {"counts"}, {"level", true}},
                  compute_gamma_poisson_credible_interval);
}

PyResult<PyValue> gamma_poisson_predictive(const PyValue& kwargs) {
  auto shape = required_input(kwargs, "shape");
  if (!shape) return shape;
  auto rate = required_input(kwargs, "rate");
  if (!rate) return rate;
  auto events = required_input(kwargs, "events");
  if (!events) return events;
  auto a = require_positive(*shape, "the shape");
  if (!a) return a;
  auto b = require_positive(*rate, "the rate");
  if (!b) return b;
  auto k = require_whole_at_least(*events, "the number of events", 0);
  if (!k) return k;
  auto too_many = qv::py_lt(PyValue::from_int(kMaxPredictiveEvents), *k);
  if (!too_many) return std::unexpected(too_many.error());
  if (*too_many) {
    return std::unexpected(PyError::value("the number of events must be at most " +
                                          std::to_string(kMaxPredictiveEvents) +
                                          " (P(at most k events) has one term per count from 0 to k)"));
  }

  const PyValue pmf = negative_binomial_log_pmf(*a, *b);
  auto k_plus_one = qv::py_add(*k, PyValue::from_int(1));
  if (!k_plus_one) return k_plus_one;
  auto n = qv::value_to_i64(*k_plus_one);
  if (!n) return std::unexpected(n.error());
  std::vector<PyValue> terms;
  terms.reserve(static_cast<std::size_t>(*n));
  for (std::int64_t j = 0; j < *n; ++j) {
    const std::array<PyValue, 1> arg{PyValue::from_int(j)};
    auto term = exp_of(qv::py_call(pmf, arg));
    if (!term) return term;
    terms.push_back(std::move(*term));
  }
  auto total = qv::py_math_fsum(qv::make_list(std::move(terms)));
  if (!total) return total;

  const std::array<PyValue, 1> at_k{*k};
  auto probability = exp_of(qv::py_call(pmf, at_k));
  if (!probability) return probability;
  // A sum of rounded terms can pass 1.0 by a rounding; a probability cannot.
  const std::array<PyValue, 2> capped{PyValue::from_float(1.0), *total};
  auto at_most = qv::py_min_max(capped, false);
  if (!at_most) return at_most;
  auto mean = qv::py_truediv(*a, *b);
  if (!mean) return mean;
  auto mean_again = qv::py_truediv(*a, *b);
  if (!mean_again) return mean_again;
  auto inverse_rate = qv::py_truediv(PyValue::from_int(1), *b);
  if (!inverse_rate) return inverse_rate;
  auto factor = qv::py_add(PyValue::from_int(1), *inverse_rate);
  if (!factor) return factor;
  auto variance = qv::py_mul(*mean_again, *factor);
  if (!variance) return variance;
  return round_result(qv::make_dict({{text("probability"), *probability},
                                     {text("prob_at_most"), *at_most},
                                     {text("predictive_mean"), *mean},
                                     {text("predictive_variance"), *variance}}));
}

PyResult<PyValue> map_gamma_poisson(const PyValue& kwargs) {
  auto shape = required_input(kwargs, "shape");
  if (!shape) return shape;
  auto rate = required_input(kwargs, "rate");
  if (!rate) return rate;
  auto counts = required_input(kwargs, "counts");
  if (!counts) return counts;
  auto checked = read_gamma_poisson_inputs(*shape, *rate, *counts);
  if (!checked) return checked;
  auto in = unpack_gamma_poisson(*checked);
  if (!in) return std::unexpected(in.error());
  auto post = gamma_poisson_update(*in);
  if (!post) return std::unexpected(post.error());
  const auto& [post_shape, post_rate] = *post;
  auto at_boundary = qv::py_le(post_shape, PyValue::from_int(1));
  if (!at_boundary) return std::unexpected(at_boundary.error());
  if (*at_boundary)
    return std::unexpected(PyError::value("the posterior mode is at 0 (shape + sum of counts <= 1): no interior MAP"));
  auto shape_less_one = qv::py_sub(post_shape, PyValue::from_int(1));
  if (!shape_less_one) return shape_less_one;
  auto map = qv::py_truediv(*shape_less_one, post_rate);
  if (!map) return map;
  auto mle = list_mean(in->counts);
  if (!mle) return mle;
  auto mean = qv::py_truediv(post_shape, post_rate);
  if (!mean) return mean;
  return round_result(qv::make_dict({{text("map"), *map}, {text("mle"), *mle}, {text("posterior_mean"), *mean}}));
}

// --- Gamma summaries and intervals ---

PyResult<PyValue> gamma_credible_interval(const PyValue& kwargs) {
  auto shape = required_input(kwargs, "shape");
  if (!shape) return shape;
  auto rate = required_input(kwargs, "rate");
  if (!rate) return rate;
  auto level = optional_input(kwargs, "level");
  if (!level) return level;
  auto a = require_positive(*shape, "the shape");
  if (!a) return a;
  auto b = require_positive(*rate, "the rate");
  if (!b) return b;
  auto c = read_level(*level);
  if (!c) return c;
  auto interval = central_interval(*c, [&](const PyValue& p) { return scaled_gamma_quantile(p, *a, *b); });
  if (!interval) return std::unexpected(interval.error());
  auto median = scaled_gamma_quantile(PyValue::from_float(0.5), *a, *b);
  if (!median) return median;
  return round_result(
      qv::make_dict({{text("lower"), interval->first}, {text("upper"), interval->second}, {text("median"), *median}}));
}

PyValue gamma_hdi_upper_end(const PyValue& shape, const PyValue& level) {
  return qv::make_function([shape, level](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue l = first_argument(args);
    auto tails = incomplete_gamma(shape, l);
    if (!tails) return tails;
    auto lower_tail = qv::py_getitem(*tails, PyValue::from_int(0));
    if (!lower_tail) return lower_tail;
    auto p = qv::py_add(*lower_tail, level);
    if (!p) return p;
    auto beyond = qv::py_le(PyValue::from_float(1.0), *p);
    if (!beyond) return std::unexpected(beyond.error());
    if (*beyond) return PyValue::from_float(std::numeric_limits<double>::infinity());
    return gamma_quantile(*p, shape);
  });
}

PyValue gamma_hdi_density_gap(const PyValue& upper_end, const PyValue& shape) {
  return qv::make_function([upper_end, shape](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue l = first_argument(args);
    const std::array<PyValue, 1> at_l{l};
    auto u = qv::py_call(upper_end, at_l);
    if (!u) return u;
    auto finite = qv::py_math_call("isfinite", *u);
    if (!finite) return finite;
    PyResult<PyValue> first = qv::py_truthy(*finite)
                                  ? gamma_log_density(*u, shape)
                                  : qv::py_neg(PyValue::from_float(std::numeric_limits<double>::infinity()));
    if (!first) return first;
    auto at_lower = gamma_log_density(l, shape);
    if (!at_lower) return at_lower;
    return qv::py_sub(*first, *at_lower);
  });
}

PyResult<PyValue> gamma_hdi(const PyValue& kwargs) {
  auto shape = required_input(kwargs, "shape");
  if (!shape) return shape;
  auto rate = required_input(kwargs, "rate");
  if (!rate) return rate;
  auto level = optional_input(kwargs, "level");
  if (!level) return level;
  auto a = require_positive(*shape, "the shape");
  if (!a) return a;
  auto b = require_positive(*rate, "the rate");
  if (!b) return b;
  auto c = read_level(*level);
  if (!c) return c;
  auto not_unimodal = qv::py_le(*a, PyValue::from_int(1));
  if (!not_unimodal) return std::unexpected(not_unimodal.error());
  if (*not_unimodal)
    return std::unexpected(PyError::value("the highest-density interval is computed for a unimodal gamma with shape > 1"));

  const PyValue upper = gamma_hdi_upper_end(*a, *c);
  const PyValue gap = gamma_hdi_density_gap(upper, *a);
  const PyValue half = PyValue::from_float(0.5);
  PyValue lo = PyValue::from_float(0.0);
  auto tail = qv::py_sub(PyValue::from_int(1), *c);
  if (!tail) return tail;
  auto hi = gamma_quantile(*tail, *a);
  if (!hi) return hi;
  // The gap is positive left of the interval's lower limit and negative right of it; keep the sign change
  // bracketed until lo and hi are adjacent doubles.
  for (int round = 0; round < 300; ++round) {
    auto sum = qv::py_add(lo, *hi);
    if (!sum) return sum;
    auto mid = qv::py_mul(half, *sum);
    if (!mid) return mid;
    auto stuck = qv::py_contains(qv::make_tuple({lo, *hi}), *mid);
    if (!stuck) return std::unexpected(stuck.error());
    if (*stuck) break;
    const std::array<PyValue, 1> at_mid{*mid};
    auto g = qv::py_call(gap, at_mid);
    if (!g) return g;
    auto left_of_limit = qv::py_lt(PyValue::from_int(0), *g);
    if (!left_of_limit) return std::unexpected(left_of_limit.error());
    if (*left_of_limit) lo = std::move(*mid);
    else hi = std::move(*mid);
  }
  auto sum = qv::py_add(lo, *hi);
  if (!sum) return sum;
  auto l = qv::py_mul(half, *sum);
  if (!l) return l;
  const std::array<PyValue, 1> at_l{*l};
  auto u = qv::py_call(upper, at_l);
  if (!u) return u;
  auto resolved = holds_the_mode(*l, *u, *a);
  if (!resolved) return std::unexpected(resolved.error());
  if (!*resolved) {
    return std::unexpected(PyError::value(
        "the highest-density interval at this level is beyond double precision for this shape: choose a level "
        "further from 0 and 1"));
  }
  auto lower_limit = qv::py_truediv(*l, *b);
  if (!lower_limit) return lower_limit;
  auto upper_limit = qv::py_truediv(*u, *b);
  if (!upper_limit) return upper_limit;
  auto span = qv::py_sub(*u, *l);
  if (!span) return span;
  auto width = qv::py_truediv(*span, *b);
  if (!width) return width;
  return round_result(
      qv::make_dict({{text("lower"), *lower_limit}, {text("upper"), *upper_limit}, {text("width"), *width}}));
}

PyResult<PyValue> gamma_exponential_posterior(const PyValue& kwargs) {
  auto shape = required_input(kwargs, "shape");
  if (!shape) return shape;
  auto rate = required_input(kwargs, "rate");
  if (!rate) return rate;
  auto times = required_input(kwargs, "times");
  if (!times) return times;
  auto a = require_positive(*shape, "the prior shape");
  if (!a) return a;
  auto b = require_positive(*rate, "the prior rate");
  if (!b) return b;
  auto t = read_number_list(*times, "the observed times", PyValue::none(), 1);
  if (!t) return t;
  auto refused = any_flagged(*t, [](const PyValue& v) { return qv::py_le(v, PyValue::from_int(0)); });
  if (!refused) return std::unexpected(refused.error());
  if (*refused) return std::unexpected(PyError::value("exponential observations must be positive"));
  auto count = qv::py_len(*t);
  if (!count) return count;
  auto post_shape = qv::py_add(*a, *count);
  if (!post_shape) return post_shape;
  auto total = qv::py_math_fsum(*t);
  if (!total) return total;
  auto post_rate = qv::py_add(*b, *total);
  if (!post_rate) return post_rate;
  auto result = gamma_posterior_summary(*post_shape, *post_rate);
  if (!result) return result;
  return round_result(*result);
}

PyResult<PyValue> probability_rate_greater_gamma(const PyValue& kwargs) {
  return run_body(kwargs, {{"shape1"}, {"rate1"}, {"shape2"}, {"rate2"}}, compute_probability_rate_greater_gamma);
}

}  // namespace bayes
