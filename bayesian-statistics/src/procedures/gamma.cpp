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
#include "bayes/precise_sums.hpp"
#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "bayes/special.hpp"
#include "body_support.hpp"
#include "term_sums.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/try.hpp"

namespace bayes {

using qv::PyError;

namespace {

// Splits the validated (shape, rate, counts) tuple.
struct GammaPoissonInputs {
  PyValue shape, rate, counts;
};
PyResult<GammaPoissonInputs> unpack_gamma_poisson(const PyValue& tuple) {
  QV_TRY(auto parts, qv::iter_values(tuple));
  return GammaPoissonInputs{parts[0], parts[1], parts[2]};
}

// post_shape = shape + fsum(counts), post_rate = rate + len(counts).
PyResult<std::pair<PyValue, PyValue>> gamma_poisson_update(const GammaPoissonInputs& in) {
  QV_TRY(auto total, qv::py_math_fsum(in.counts));
  QV_TRY(auto post_shape, qv::py_add(in.shape, total));
  QV_TRY(auto count, qv::py_len(in.counts));
  QV_TRY(auto post_rate, qv::py_add(in.rate, count));
  return std::pair{std::move(post_shape), std::move(post_rate)};
}

// The conjugate posterior's summaries, shared by the Poisson and the exponential update: the dictionary
// post_shape, post_rate, mean shape/rate, variance shape/rate**2 and sd sqrt(shape)/rate.
PyResult<PyValue> gamma_posterior_summary(const PyValue& post_shape, const PyValue& post_rate) {
  QV_TRY(auto mean, qv::py_truediv(post_shape, post_rate));
  QV_TRY(auto rate_squared, qv::py_pow(post_rate, PyValue::from_int(2)));
  QV_TRY(auto variance, qv::py_truediv(post_shape, rate_squared));
  QV_TRY(auto root_shape, qv::py_math_call("sqrt", post_shape));
  QV_TRY(auto sd, qv::py_truediv(root_shape, post_rate));
  return qv::make_dict({{text("post_shape"), post_shape},
                        {text("post_rate"), post_rate},
                        {text("posterior_mean"), mean},
                        {text("posterior_variance"), variance},
                        {text("posterior_sd"), sd}});
}

// gamma_quantile(p, shape) / rate.
PyResult<PyValue> scaled_gamma_quantile(const PyValue& p, const PyValue& shape, const PyValue& rate) {
  QV_TRY(auto q, gamma_quantile(p, shape));
  return qv::py_truediv(q, rate);
}

// The highest-density interval of a unimodal density is finite and holds its mode, shape - 1 at rate 1.
// The search can miss both when the level is so close to 1 that P(l) + level rounds to 1.0 (no upper end),
// or so close to 0 that P(l) + level rounds to P(l) or the quantile's rounding exceeds the interval's
// width; what it returns then is no interval of the distribution.
PyResult<bool> holds_the_mode(const PyValue& l, const PyValue& u, const PyValue& shape) {
  QV_TRY(auto finite, qv::py_math_call("isfinite", u));
  if (!qv::py_truthy(finite)) return false;
  QV_TRY(auto mode, qv::py_sub(shape, PyValue::from_int(1)));
  QV_TRY(auto from_left, qv::py_le(l, mode));
  if (!from_left) return false;
  return qv::py_le(mode, u);
}

// The negative binomial probabilities of j = 0, 1, … events: each log by negative_binomial_log_pmf, and the
// ratio (shape + j) / ((j + 1)(rate + 1)) from one to the next.
TermSequence negative_binomial_terms(const PyValue& shape, const PyValue& rate) {
  const PyValue log_pmf = negative_binomial_log_pmf(shape, rate);
  return {[log_pmf](std::int64_t count) {
            const std::array<PyValue, 1> arg{PyValue::from_int(count)};
            return qv::py_call(log_pmf, arg);
          },
          [shape, rate](std::int64_t count) -> PyResult<PyValue> {
            const PyValue j = PyValue::from_int(count);
            QV_TRY(auto up, qv::py_add(shape, j));
            QV_TRY(auto next, qv::py_add(j, PyValue::from_int(1)));
            QV_TRY(auto rate_plus_one, qv::py_add(rate, PyValue::from_int(1)));
            QV_TRY(auto down, qv::py_mul(next, rate_plus_one));
            return qv::py_truediv(up, down);
          }};
}

}  // namespace

// --- Validators and computations ---

PyResult<PyValue> read_gamma_poisson_inputs(const PyValue& shape, const PyValue& rate, const PyValue& counts) {
  QV_TRY(auto a, require_positive(shape, "the prior shape"));
  QV_TRY(auto b, require_positive(rate, "the prior rate"));
  QV_TRY(auto xs, read_number_list(counts, "the counts", PyValue::none(), 1));
  QV_TRY(auto refused, any_flagged(xs, not_a_count));
  if (refused) return std::unexpected(PyError::value("Poisson counts must be whole numbers >= 0"));
  return qv::make_tuple({a, b, xs});
}

PyResult<PyValue> compute_gamma_poisson_credible_interval(const PyValue& shape, const PyValue& rate,
                                                          const PyValue& counts, const PyValue& level) {
  QV_TRY(auto checked, read_gamma_poisson_inputs(shape, rate, counts));
  QV_TRY(auto in, unpack_gamma_poisson(checked));
  QV_TRY(auto L, read_level(level));
  QV_TRY(auto post, gamma_poisson_update(in));
  const auto& [post_shape, post_rate] = post;
  QV_TRY(auto interval,
         central_interval(L, [&](const PyValue& p) { return scaled_gamma_quantile(p, post_shape, post_rate); }));
  return qv::make_dict({{text("post_shape"), post_shape},
                        {text("post_rate"), post_rate},
                        {text("lower"), interval.first},
                        {text("upper"), interval.second}});
}

PyValue negative_binomial_log_pmf(const PyValue& shape, const PyValue& rate) {
  return qv::make_function([shape, rate](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue k = first_argument(args);
    // ((lgamma(shape + k) - lgamma(shape)) - lgamma(k + 1) + shape * log(rate / (rate + 1))) - k * log(rate + 1),
    // with log(rate / (rate + 1)) as log(rate) - log1p(rate): at large shapes and counts the log-gamma values
    // cancel to far below their own rounding, so the terms are added precisely.
    using enum PreciseFunction;
    const PreciseTerm terms[] = {
        {+1, LogGamma, {{shape}, {k}}},
        {-1, LogGamma, {{shape}}},
        {-1, LogGamma, {{k}, {PyValue::from_int(1)}}},
        {+1, Log, {{rate}}, {{shape}}},
        {-1, Log1p, {{rate}}, {{shape}}},
        {-1, Log1p, {{rate}}, {{k}}},
    };
    return precise_sum(terms);
  });
}

PyResult<PyValue> compute_probability_rate_greater_gamma(const PyValue& shape1, const PyValue& rate1,
                                                         const PyValue& shape2, const PyValue& rate2) {
  const std::array<std::pair<const PyValue*, const char*>, 4> labelled{
      {{&shape1, "shape1"}, {&rate1, "rate1"}, {&shape2, "shape2"}, {&rate2, "rate2"}}};
  std::vector<PyValue> checked;
  for (const auto& [value, label] : labelled) {
    QV_TRY(auto x, require_positive(*value, label));
    checked.push_back(std::move(x));
  }
  const PyValue &s1 = checked[0], &r1 = checked[1], &s2 = checked[2], &r2 = checked[3];
  QV_TRY(auto sum_x, qv::py_add(r1, r2));
  QV_TRY(auto x, qv::py_truediv(r1, sum_x));
  QV_TRY(auto sum_y, qv::py_add(r1, r2));
  QV_TRY(auto y, qv::py_truediv(r2, sum_y));
  QV_TRY(auto tails, incomplete_beta(s1, s2, x, y));
  QV_TRY(auto pair, qv::iter_values(tails));
  QV_TRY(auto mean1, qv::py_truediv(s1, r1));
  QV_TRY(auto mean2, qv::py_truediv(s2, r2));
  QV_TRY(auto ratio, qv::py_truediv(mean1, mean2));
  return qv::make_dict({{text("prob_1_greater"), pair[1]},
                        {text("prob_2_greater"), pair[0]},
                        {text("rate_ratio_mean"), ratio}});
}

// --- Gamma-Poisson bodies ---

PyResult<PyValue> gamma_poisson_posterior(const PyValue& kwargs) {
  QV_TRY(auto shape, required_input(kwargs, "shape"));
  QV_TRY(auto rate, required_input(kwargs, "rate"));
  QV_TRY(auto counts, required_input(kwargs, "counts"));
  QV_TRY(auto checked, read_gamma_poisson_inputs(shape, rate, counts));
  QV_TRY(auto in, unpack_gamma_poisson(checked));
  QV_TRY(auto post, gamma_poisson_update(in));
  QV_TRY(auto result, gamma_posterior_summary(post.first, post.second));
  return round_result(result);
}

PyResult<PyValue> gamma_poisson_credible_interval(const PyValue& kwargs) {
  return run_body(kwargs, {{"shape"}, {"rate"}, {"counts"}, {"level", true}},
                  compute_gamma_poisson_credible_interval);
}

PyResult<PyValue> gamma_poisson_predictive(const PyValue& kwargs) {
  QV_TRY(auto shape, required_input(kwargs, "shape"));
  QV_TRY(auto rate, required_input(kwargs, "rate"));
  QV_TRY(auto events, required_input(kwargs, "events"));
  QV_TRY(auto a, require_positive(shape, "the shape"));
  QV_TRY(auto b, require_positive(rate, "the rate"));
  QV_TRY(auto k, require_whole_at_least(events, "the number of events", 0));
  QV_TRY(auto too_many, qv::py_lt(PyValue::from_int(kMaxPredictiveEvents), k));
  if (too_many) {
    return std::unexpected(PyError::value("the number of events must be at most " +
                                          std::to_string(kMaxPredictiveEvents) +
                                          " (P(at most k events) has one term per count from 0 to k)"));
  }

  // P(at most k events) is summed from the probabilities of 0, …, k events, each block of them anchored on a
  // precise log and filled by the ratio (shape + j) / ((j + 1)(rate + 1)); probability is the one at k.
  const TermSequence pmf = negative_binomial_terms(a, b);
  QV_TRY(auto last, qv::value_to_i64(k));
  // The ratio is at least 1 exactly while j <= ((shape - rate) - 1) / rate: one peak, then falling.
  QV_TRY(auto shape_less_rate, qv::py_sub(a, b));
  QV_TRY(auto lead, qv::py_sub(shape_less_rate, PyValue::from_int(1)));
  QV_TRY(auto turn, qv::py_truediv(lead, b));
  QV_TRY(auto peak, first_index_past(turn, 0, last));
  QV_TRY(auto total, sum_unimodal_terms(pmf, 0, last, peak));
  QV_TRY(auto log_probability, pmf.log_term(last));
  QV_TRY(auto probability, qv::py_math_call("exp", log_probability));
  // A sum of rounded terms can pass 1.0 by a rounding; a probability cannot.
  const std::array<PyValue, 2> capped{PyValue::from_float(1.0), total};
  QV_TRY(auto at_most, qv::py_min_max(capped, false));
  QV_TRY(auto mean, qv::py_truediv(a, b));
  QV_TRY(auto mean_again, qv::py_truediv(a, b));
  QV_TRY(auto inverse_rate, qv::py_truediv(PyValue::from_int(1), b));
  QV_TRY(auto factor, qv::py_add(PyValue::from_int(1), inverse_rate));
  QV_TRY(auto variance, qv::py_mul(mean_again, factor));
  return round_result(qv::make_dict({{text("probability"), probability},
                                     {text("prob_at_most"), at_most},
                                     {text("predictive_mean"), mean},
                                     {text("predictive_variance"), variance}}));
}

PyResult<PyValue> map_gamma_poisson(const PyValue& kwargs) {
  QV_TRY(auto shape, required_input(kwargs, "shape"));
  QV_TRY(auto rate, required_input(kwargs, "rate"));
  QV_TRY(auto counts, required_input(kwargs, "counts"));
  QV_TRY(auto checked, read_gamma_poisson_inputs(shape, rate, counts));
  QV_TRY(auto in, unpack_gamma_poisson(checked));
  QV_TRY(auto post, gamma_poisson_update(in));
  const auto& [post_shape, post_rate] = post;
  QV_TRY(auto at_boundary, qv::py_le(post_shape, PyValue::from_int(1)));
  if (at_boundary)
    return std::unexpected(PyError::value("the posterior mode is at 0 (shape + sum of counts <= 1): no interior MAP"));
  QV_TRY(auto shape_less_one, qv::py_sub(post_shape, PyValue::from_int(1)));
  QV_TRY(auto map, qv::py_truediv(shape_less_one, post_rate));
  QV_TRY(auto mle, list_mean(in.counts));
  QV_TRY(auto mean, qv::py_truediv(post_shape, post_rate));
  return round_result(qv::make_dict({{text("map"), map}, {text("mle"), mle}, {text("posterior_mean"), mean}}));
}

// --- Gamma summaries and intervals ---

PyResult<PyValue> gamma_credible_interval(const PyValue& kwargs) {
  QV_TRY(auto shape, required_input(kwargs, "shape"));
  QV_TRY(auto rate, required_input(kwargs, "rate"));
  QV_TRY(auto level, optional_input(kwargs, "level"));
  QV_TRY(auto a, require_positive(shape, "the shape"));
  QV_TRY(auto b, require_positive(rate, "the rate"));
  QV_TRY(auto c, read_level(level));
  QV_TRY(auto interval, central_interval(c, [&](const PyValue& p) { return scaled_gamma_quantile(p, a, b); }));
  QV_TRY(auto median, scaled_gamma_quantile(PyValue::from_float(0.5), a, b));
  return round_result(
      qv::make_dict({{text("lower"), interval.first}, {text("upper"), interval.second}, {text("median"), median}}));
}

PyValue gamma_hdi_upper_end(const PyValue& shape, const PyValue& level) {
  return qv::make_function([shape, level](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue l = first_argument(args);
    QV_TRY(auto tails, incomplete_gamma(shape, l));
    QV_TRY(auto lower_tail, qv::py_getitem(tails, PyValue::from_int(0)));
    QV_TRY(auto p, qv::py_add(lower_tail, level));
    QV_TRY(auto beyond, qv::py_le(PyValue::from_float(1.0), p));
    if (beyond) return PyValue::from_float(std::numeric_limits<double>::infinity());
    return gamma_quantile(p, shape);
  });
}

PyValue gamma_hdi_density_gap(const PyValue& upper_end, const PyValue& shape) {
  return qv::make_function([upper_end, shape](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue l = first_argument(args);
    const std::array<PyValue, 1> at_l{l};
    QV_TRY(auto u, qv::py_call(upper_end, at_l));
    QV_TRY(auto finite, qv::py_math_call("isfinite", u));
    QV_TRY(auto first, qv::py_truthy(finite)
                           ? gamma_log_density(u, shape)
                           : qv::py_neg(PyValue::from_float(std::numeric_limits<double>::infinity())));
    QV_TRY(auto at_lower, gamma_log_density(l, shape));
    return qv::py_sub(first, at_lower);
  });
}

PyResult<PyValue> gamma_hdi(const PyValue& kwargs) {
  QV_TRY(auto shape, required_input(kwargs, "shape"));
  QV_TRY(auto rate, required_input(kwargs, "rate"));
  QV_TRY(auto level, optional_input(kwargs, "level"));
  QV_TRY(auto a, require_positive(shape, "the shape"));
  QV_TRY(auto b, require_positive(rate, "the rate"));
  QV_TRY(auto c, read_level(level));
  QV_TRY(auto not_unimodal, qv::py_le(a, PyValue::from_int(1)));
  if (not_unimodal)
    return std::unexpected(PyError::value("the highest-density interval is computed for a unimodal gamma with shape > 1"));

  const PyValue upper = gamma_hdi_upper_end(a, c);
  const PyValue gap = gamma_hdi_density_gap(upper, a);
  const PyValue half = PyValue::from_float(0.5);
  PyValue lo = PyValue::from_float(0.0);
  QV_TRY(auto tail, qv::py_sub(PyValue::from_int(1), c));
  QV_TRY(auto hi, gamma_quantile(tail, a));
  // The gap is positive left of the interval's lower limit and negative right of it; keep the sign change
  // bracketed until lo and hi are adjacent doubles.
  for (int round = 0; round < 300; ++round) {
    QV_TRY(auto mid, hdi_bisection_point(lo, hi));
    QV_TRY(auto stuck, qv::py_contains(qv::make_tuple({lo, hi}), mid));
    if (stuck) break;
    const std::array<PyValue, 1> at_mid{mid};
    QV_TRY(auto g, qv::py_call(gap, at_mid));
    QV_TRY(auto left_of_limit, qv::py_lt(PyValue::from_int(0), g));
    if (left_of_limit) lo = std::move(mid);
    else hi = std::move(mid);
  }
  QV_TRY(auto sum, qv::py_add(lo, hi));
  QV_TRY(auto l, qv::py_mul(half, sum));
  const std::array<PyValue, 1> at_l{l};
  QV_TRY(auto u, qv::py_call(upper, at_l));
  QV_TRY(auto resolved, holds_the_mode(l, u, a));
  if (!resolved) {
    return std::unexpected(PyError::value(kHdiBeyondPrecision));
  }
  QV_TRY(auto lower_limit, qv::py_truediv(l, b));
  QV_TRY(auto upper_limit, qv::py_truediv(u, b));
  QV_TRY(auto span, qv::py_sub(u, l));
  QV_TRY(auto width, qv::py_truediv(span, b));
  return round_result(
      qv::make_dict({{text("lower"), lower_limit}, {text("upper"), upper_limit}, {text("width"), width}}));
}

PyResult<PyValue> gamma_exponential_posterior(const PyValue& kwargs) {
  QV_TRY(auto shape, required_input(kwargs, "shape"));
  QV_TRY(auto rate, required_input(kwargs, "rate"));
  QV_TRY(auto times, required_input(kwargs, "times"));
  QV_TRY(auto a, require_positive(shape, "the prior shape"));
  QV_TRY(auto b, require_positive(rate, "the prior rate"));
  QV_TRY(auto t, read_number_list(times, "the observed times", PyValue::none(), 1));
  QV_TRY(auto refused, any_flagged(t, [](const PyValue& v) { return qv::py_le(v, PyValue::from_int(0)); }));
  if (refused) return std::unexpected(PyError::value("exponential observations must be positive"));
  QV_TRY(auto count, qv::py_len(t));
  QV_TRY(auto post_shape, qv::py_add(a, count));
  QV_TRY(auto total, qv::py_math_fsum(t));
  QV_TRY(auto post_rate, qv::py_add(b, total));
  QV_TRY(auto result, gamma_posterior_summary(post_shape, post_rate));
  return round_result(result);
}

PyResult<PyValue> probability_rate_greater_gamma(const PyValue& kwargs) {
  return run_body(kwargs, {{"shape1"}, {"rate1"}, {"shape2"}, {"rate2"}}, compute_probability_rate_greater_gamma);
}

}  // namespace bayes
