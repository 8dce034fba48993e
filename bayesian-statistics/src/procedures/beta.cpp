// The beta and beta-binomial models: a proportion with a Beta(alpha, beta) prior observed as k successes in
// n trials. The computations check their inputs and work out posteriors, evidences, modes, tail
// probabilities, equal-tailed intervals and the predictive distribution of future trials; the bodies read
// the keyword dictionary, hand it to a computation or compute inline (the rule of succession, the Jeffreys
// interval, the Laplace approximation, a prior from a mean and sd, the highest-density interval), and
// round the result.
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
#include "qv/py_methods.hpp"

namespace bayes {

namespace {

// A count read with the dictionary's "get" and the default Int 0: no count means no data.
PyResult<PyValue> count_or_zero(const PyValue& kwargs, const char* name) {
  const std::array<PyValue, 2> args{text(name), PyValue::from_int(0)};
  return qv::py_call_method(kwargs, "get", args);
}

// The checked (a, b, k, n) of read_beta_binomial_counts, unpacked.
struct Counts {
  PyValue a, b, k, n;
};

PyResult<Counts> unpack_counts(const PyValue& alpha, const PyValue& beta, const PyValue& successes,
                               const PyValue& trials) {
  auto checked = read_beta_binomial_counts(alpha, beta, successes, trials);
  if (!checked) return std::unexpected(checked.error());
  auto parts = qv::iter_values(*checked);
  if (!parts) return std::unexpected(parts.error());
  return Counts{(*parts)[0], (*parts)[1], (*parts)[2], (*parts)[3]};
}

// The posterior parameters a + k and (b + n) - k.
PyResult<std::pair<PyValue, PyValue>> posterior_parameters(const Counts& c) {
  auto pa = qv::py_add(c.a, c.k);
  if (!pa) return std::unexpected(pa.error());
  auto bn = qv::py_add(c.b, c.n);
  if (!bn) return std::unexpected(bn.error());
  auto pb = qv::py_sub(*bn, c.k);
  if (!pb) return std::unexpected(pb.error());
  return std::pair{std::move(*pa), std::move(*pb)};
}

// lgamma(x + 1), the integer sum formed exactly first.
PyResult<PyValue> lgamma_of_successor(const PyValue& x) {
  auto x1 = qv::py_add(x, PyValue::from_int(1));
  if (!x1) return x1;
  return qv::py_math_call("lgamma", *x1);
}

// (lgamma(n + 1) - lgamma(k + 1)) - lgamma((n - k) + 1): the log of the binomial coefficient C(n, k).
PyResult<PyValue> log_choose(const PyValue& n, const PyValue& k) {
  auto ln = lgamma_of_successor(n);
  if (!ln) return ln;
  auto lk = lgamma_of_successor(k);
  if (!lk) return lk;
  auto t = qv::py_sub(*ln, *lk);
  if (!t) return t;
  auto rest = qv::py_sub(n, k);
  if (!rest) return rest;
  auto lr = lgamma_of_successor(*rest);
  if (!lr) return lr;
  return qv::py_sub(*t, *lr);
}

// The probability of x successes in m future trials under Beta(a, b):
// exp((log_binomial_coefficient(x) + log_beta(a + x, (b + m) - x)) - log_beta(a, b)).
PyResult<PyValue> predictive_pmf(const PyValue& log_binomial_coefficient, const PyValue& a, const PyValue& b,
                                 const PyValue& m, const PyValue& x) {
  const std::array<PyValue, 1> args{x};
  auto lc = qv::py_call(log_binomial_coefficient, args);
  if (!lc) return lc;
  auto ax = qv::py_add(a, x);
  if (!ax) return ax;
  auto bm = qv::py_add(b, m);
  if (!bm) return bm;
  auto bmx = qv::py_sub(*bm, x);
  if (!bmx) return bmx;
  auto lb_post = log_beta(*ax, *bmx);
  if (!lb_post) return lb_post;
  auto t = qv::py_add(*lc, *lb_post);
  if (!t) return t;
  auto lb_prior = log_beta(a, b);
  if (!lb_prior) return lb_prior;
  t = qv::py_sub(*t, *lb_prior);
  if (!t) return t;
  return qv::py_math_call("exp", *t);
}

// The fsum of pmf(i) for i = from, …, to (none when from > to).
PyResult<PyValue> pmf_sum(const PyValue& pmf, std::int64_t from, std::int64_t to) {
  std::vector<PyValue> terms;
  if (from <= to) terms.reserve(static_cast<std::size_t>(to - from + 1));
  for (std::int64_t i = from; i <= to; ++i) {
    const std::array<PyValue, 1> args{PyValue::from_int(i)};
    auto term = qv::py_call(pmf, args);
    if (!term) return term;
    terms.push_back(std::move(*term));
  }
  return qv::py_math_fsum(qv::make_list(std::move(terms)));
}

// Fails with `message` when alpha <= 1 or else beta <= 1 (the second test runs only when the first passes).
PyResult<void> require_interior_mode(const PyValue& alpha, const PyValue& beta, const char* message) {
  const PyValue one = PyValue::from_int(1);
  auto alpha_low = qv::py_le(alpha, one);
  if (!alpha_low) return std::unexpected(alpha_low.error());
  if (*alpha_low) return std::unexpected(qv::PyError::value(message));
  auto beta_low = qv::py_le(beta, one);
  if (!beta_low) return std::unexpected(beta_low.error());
  if (*beta_low) return std::unexpected(qv::PyError::value(message));
  return {};
}

// ((a - 1.0) * log(x) + (b - 1.0) * log1p(-x)) - log_beta(a, b): the log density of Beta(a, b) at 0 < x < 1.
PyResult<PyValue> beta_log_density(const PyValue& x, const PyValue& a, const PyValue& b) {
  const PyValue one = PyValue::from_float(1.0);
  auto am1 = qv::py_sub(a, one);
  if (!am1) return am1;
  auto log_x = qv::py_math_call("log", x);
  if (!log_x) return log_x;
  auto left = qv::py_mul(*am1, *log_x);
  if (!left) return left;
  auto bm1 = qv::py_sub(b, one);
  if (!bm1) return bm1;
  auto neg_x = qv::py_neg(x);
  if (!neg_x) return neg_x;
  auto log_1mx = qv::py_math_call("log1p", *neg_x);
  if (!log_1mx) return log_1mx;
  auto right = qv::py_mul(*bm1, *log_1mx);
  if (!right) return right;
  auto sum = qv::py_add(*left, *right);
  if (!sum) return sum;
  auto lb = log_beta(a, b);
  if (!lb) return lb;
  return qv::py_sub(*sum, *lb);
}

// The lower tail F(x) of Beta(alpha, beta).
PyResult<PyValue> beta_cdf(const PyValue& alpha, const PyValue& beta, const PyValue& x) {
  auto tails = incomplete_beta(alpha, beta, x, PyValue::none());
  if (!tails) return tails;
  return qv::py_getitem(*tails, PyValue::from_int(0));
}

// For a lower end x: u = F^-1(F(x) + level) and the gap log f(u) - log f(x), as the Tuple (gap, u). A positive
// gap puts x below the highest-density interval's lower end.
PyResult<PyValue> beta_hdi_density_gap(const PyValue& alpha, const PyValue& beta, const PyValue& level,
                                       const PyValue& x) {
  auto F = beta_cdf(alpha, beta, x);
  if (!F) return F;
  auto target = qv::py_add(*F, level);
  if (!target) return target;
  auto u = beta_quantile(*target, alpha, beta);
  if (!u) return u;
  auto inside = qv::py_lt(*u, PyValue::from_int(1));
  if (!inside) return std::unexpected(inside.error());
  // At u = 1 the density vanishes; its log is -inf, which also keeps log1p(-1) from being taken.
  PyValue top = PyValue::from_float(-std::numeric_limits<double>::infinity());
  if (*inside) {
    auto log_top = beta_log_density(*u, alpha, beta);
    if (!log_top) return log_top;
    top = std::move(*log_top);
  }
  auto log_here = beta_log_density(x, alpha, beta);
  if (!log_here) return log_here;
  auto gap = qv::py_sub(top, *log_here);
  if (!gap) return gap;
  return qv::make_tuple({std::move(*gap), std::move(*u)});
}

inline constexpr std::int64_t kHdiBisectionRounds = 200;

}  // namespace

// --- Computations ---

PyResult<PyValue> read_beta_binomial_counts(const PyValue& alpha, const PyValue& beta, const PyValue& successes,
                                            const PyValue& trials) {
  auto a = require_positive(alpha, "alpha");
  if (!a) return a;
  auto b = require_positive(beta, "beta");
  if (!b) return b;
  auto counts = binomial_counts(successes, trials, 0);
  if (!counts) return std::unexpected(counts.error());
  auto& [n, k] = *counts;
  return qv::make_tuple({std::move(*a), std::move(*b), std::move(k), std::move(n)});
}

PyResult<PyValue> compute_beta_binomial_posterior(const PyValue& alpha, const PyValue& beta, const PyValue& successes,
                                                  const PyValue& trials) {
  auto counts = unpack_counts(alpha, beta, successes, trials);
  if (!counts) return std::unexpected(counts.error());
  auto post = posterior_parameters(*counts);
  if (!post) return std::unexpected(post.error());
  const auto& [pa, pb] = *post;

  auto total = qv::py_add(pa, pb);
  if (!total) return total;
  auto mean = qv::py_truediv(pa, *total);
  if (!mean) return mean;

  // (pa * pb) / (((pa + pb) ** 2) * ((pa + pb) + 1))
  auto product = qv::py_mul(pa, pb);
  if (!product) return product;
  auto total1 = qv::py_add(pa, pb);
  if (!total1) return total1;
  auto square = qv::py_pow(*total1, PyValue::from_int(2));
  if (!square) return square;
  auto total2 = qv::py_add(pa, pb);
  if (!total2) return total2;
  auto total_plus_one = qv::py_add(*total2, PyValue::from_int(1));
  if (!total_plus_one) return total_plus_one;
  auto denominator = qv::py_mul(*square, *total_plus_one);
  if (!denominator) return denominator;
  auto variance = qv::py_truediv(*product, *denominator);
  if (!variance) return variance;
  auto sd = qv::py_math_call("sqrt", *variance);
  if (!sd) return sd;

  return qv::make_dict({{text("post_alpha"), pa},
                        {text("post_beta"), pb},
                        {text("posterior_mean"), std::move(*mean)},
                        {text("posterior_variance"), std::move(*variance)},
                        {text("posterior_sd"), std::move(*sd)}});
}

PyResult<PyValue> compute_beta_binomial_evidence(const PyValue& alpha, const PyValue& beta, const PyValue& successes,
                                                 const PyValue& trials) {
  auto counts = unpack_counts(alpha, beta, successes, trials);
  if (!counts) return std::unexpected(counts.error());
  const Counts& c = *counts;

  auto lc = log_choose(c.n, c.k);
  if (!lc) return lc;
  auto post = posterior_parameters(c);
  if (!post) return std::unexpected(post.error());
  auto lb_post = log_beta(post->first, post->second);
  if (!lb_post) return lb_post;
  auto log_ml = qv::py_add(*lc, *lb_post);
  if (!log_ml) return log_ml;
  auto lb_prior = log_beta(c.a, c.b);
  if (!lb_prior) return lb_prior;
  log_ml = qv::py_sub(*log_ml, *lb_prior);
  if (!log_ml) return log_ml;
  auto ml = qv::py_math_call("exp", *log_ml);
  if (!ml) return ml;

  return qv::make_dict(
      {{text("marginal_likelihood"), std::move(*ml)}, {text("log_marginal_likelihood"), std::move(*log_ml)}});
}

PyResult<PyValue> compute_map_beta_binomial(const PyValue& alpha, const PyValue& beta, const PyValue& successes,
                                            const PyValue& trials) {
  auto counts = unpack_counts(alpha, beta, successes, trials);
  if (!counts) return std::unexpected(counts.error());
  const Counts& c = *counts;
  auto post = posterior_parameters(c);
  if (!post) return std::unexpected(post.error());
  const auto& [pa, pb] = *post;

  const PyValue one = PyValue::from_int(1);
  auto pa_low = qv::py_le(pa, one);
  if (!pa_low) return std::unexpected(pa_low.error());
  bool on_boundary = *pa_low;
  if (!on_boundary) {
    auto pb_low = qv::py_le(pb, one);
    if (!pb_low) return std::unexpected(pb_low.error());
    on_boundary = *pb_low;
  }
  if (on_boundary) {
    return std::unexpected(qv::PyError::value(
        "the posterior mode lies on the boundary (alpha + k <= 1 or beta + n - k <= 1): no interior MAP"));
  }

  auto numerator = qv::py_sub(pa, one);
  if (!numerator) return numerator;
  auto total = qv::py_add(pa, pb);
  if (!total) return total;
  auto denominator = qv::py_sub(*total, PyValue::from_int(2));
  if (!denominator) return denominator;
  auto map = qv::py_truediv(*numerator, *denominator);
  if (!map) return map;

  PyValue mle = PyValue::none();  // no trials, no observed proportion
  if (qv::py_truthy(c.n)) {
    auto ratio = qv::py_truediv(c.k, c.n);
    if (!ratio) return ratio;
    mle = std::move(*ratio);
  }

  auto total2 = qv::py_add(pa, pb);
  if (!total2) return total2;
  auto mean = qv::py_truediv(pa, *total2);
  if (!mean) return mean;

  return qv::make_dict(
      {{text("map"), std::move(*map)}, {text("mle"), std::move(mle)}, {text("posterior_mean"), std::move(*mean)}});
}

PyResult<PyValue> compute_beta_posterior_tail_probability(const PyValue& alpha, const PyValue& beta,
                                                          const PyValue& threshold, const PyValue& successes,
                                                          const PyValue& trials) {
  // An absent count, None, 0, 0.0 or False all mean no data.
  const PyValue s = qv::py_truthy(successes) ? successes : PyValue::from_int(0);
  const PyValue t = qv::py_truthy(trials) ? trials : PyValue::from_int(0);
  auto counts = unpack_counts(alpha, beta, s, t);
  if (!counts) return std::unexpected(counts.error());
  auto c = require_probability(threshold, "the threshold", true);
  if (!c) return c;
  auto post = posterior_parameters(*counts);
  if (!post) return std::unexpected(post.error());

  auto tails = incomplete_beta(post->first, post->second, *c, PyValue::none());
  if (!tails) return tails;
  auto pair = qv::iter_values(*tails);
  if (!pair) return std::unexpected(pair.error());
  return qv::make_dict({{text("prob_above"), (*pair)[1]}, {text("prob_below"), (*pair)[0]}});
}

PyResult<PyValue> compute_beta_credible_interval(const PyValue& alpha, const PyValue& beta, const PyValue& level) {
  auto a = require_positive(alpha, "alpha");
  if (!a) return a;
  auto b = require_positive(beta, "beta");
  if (!b) return b;
  auto L = read_level(level);
  if (!L) return L;

  auto interval = central_interval(*L, [&](const PyValue& p) { return beta_quantile(p, *a, *b); });
  if (!interval) return std::unexpected(interval.error());
  auto median = beta_quantile(PyValue::from_float(0.5), *a, *b);
  if (!median) return median;

  return qv::make_dict({{text("lower"), std::move(interval->first)},
                        {text("upper"), std::move(interval->second)},
                        {text("median"), std::move(*median)}});
}

PyResult<PyValue> compute_beta_binomial_credible_interval(const PyValue& alpha, const PyValue& beta,
                                                          const PyValue& successes, const PyValue& trials,
                                                          const PyValue& level) {
  auto counts = unpack_counts(alpha, beta, successes, trials);
  if (!counts) return std::unexpected(counts.error());
  auto post = posterior_parameters(*counts);
  if (!post) return std::unexpected(post.error());
  // Both posterior parameters are positive, so only the level can be refused here.
  auto interval = compute_beta_credible_interval(post->first, post->second, level);
  if (!interval) return interval;

  // The dictionary's parameters are formed afresh; the interval's median is dropped.
  auto again = posterior_parameters(*counts);
  if (!again) return std::unexpected(again.error());
  auto lower = qv::py_getitem(*interval, text("lower"));
  if (!lower) return lower;
  auto upper = qv::py_getitem(*interval, text("upper"));
  if (!upper) return upper;
  return qv::make_dict({{text("post_alpha"), std::move(again->first)},
                        {text("post_beta"), std::move(again->second)},
                        {text("lower"), std::move(*lower)},
                        {text("upper"), std::move(*upper)}});
}

PyResult<PyValue> compute_beta_binomial_predictive(const PyValue& alpha, const PyValue& beta,
                                                   const PyValue& future_trials, const PyValue& future_successes) {
  auto a = require_positive(alpha, "alpha");
  if (!a) return a;
  auto b = require_positive(beta, "beta");
  if (!b) return b;
  auto m = require_whole_at_least(future_trials, "the number of future trials", 1);
  if (!m) return m;
  auto j = require_whole_at_least(future_successes, "the number of future successes", 0);
  if (!j) return j;
  auto too_many = qv::py_lt(*m, *j);
  if (!too_many) return std::unexpected(too_many.error());
  if (*too_many) return std::unexpected(qv::PyError::value("future successes cannot exceed future trials"));
  // The sums below hold one term per possible outcome; refuse what would not finish promptly.
  auto last = qv::value_to_i64(*m);
  if (!last || *last > kMaxPredictiveTrials) {
    return std::unexpected(qv::PyError::value("the number of future trials must be at most " +
                                              std::to_string(kMaxPredictiveTrials) +
                                              " (the predictive sums one term per possible number of successes)"));
  }
  auto cut = qv::value_to_i64(*j);
  if (!cut) return std::unexpected(cut.error());

  const PyValue trials_m = *m;
  const PyValue log_binomial_coefficient = qv::make_function(
      [trials_m](std::span<const PyValue> args) { return log_choose(trials_m, first_argument(args)); });
  const PyValue shape_a = *a, shape_b = *b;
  const PyValue pmf = qv::make_function([log_binomial_coefficient, shape_a, shape_b, trials_m](
                                            std::span<const PyValue> args) {
    return predictive_pmf(log_binomial_coefficient, shape_a, shape_b, trials_m, first_argument(args));
  });

  auto at_most = pmf_sum(pmf, 0, *cut);
  if (!at_most) return at_most;
  auto more = pmf_sum(pmf, *cut + 1, *last);
  if (!more) return more;
  const std::array<PyValue, 1> at_j{*j};
  auto probability = qv::py_call(pmf, at_j);
  if (!probability) return probability;

  // Both tails are normalised by the computed total rather than taken as 1 minus each other.
  auto total = qv::py_add(*at_most, *more);
  if (!total) return total;
  auto prob_at_most = qv::py_truediv(*at_most, *total);
  if (!prob_at_most) return prob_at_most;
  auto total2 = qv::py_add(*at_most, *more);
  if (!total2) return total2;
  auto prob_more = qv::py_truediv(*more, *total2);
  if (!prob_more) return prob_more;

  auto ma = qv::py_mul(*m, *a);
  if (!ma) return ma;
  auto ab = qv::py_add(*a, *b);
  if (!ab) return ab;
  auto mean = qv::py_truediv(*ma, *ab);
  if (!mean) return mean;

  return qv::make_dict({{text("probability"), std::move(*probability)},
                        {text("prob_at_most"), std::move(*prob_at_most)},
                        {text("prob_more"), std::move(*prob_more)},
                        {text("predictive_mean"), std::move(*mean)}});
}

// --- Beta-binomial bodies ---

PyResult<PyValue> beta_binomial_posterior(const PyValue& kwargs) {
  return run_body(kwargs, {{"alpha"}, {"beta"}, {"successes"}, {"trials"}}, compute_beta_binomial_posterior);
}

PyResult<PyValue> beta_binomial_credible_interval(const PyValue& kwargs) {
  return run_body(kwargs, {{"alpha"}, {"beta"}, {"successes"}, {"trials"}, {"level", true}},
                  compute_beta_binomial_credible_interval);
}

PyResult<PyValue> beta_binomial_evidence(const PyValue& kwargs) {
  return run_body(kwargs, {{"alpha"}, {"beta"}, {"successes"}, {"trials"}}, compute_beta_binomial_evidence);
}

PyResult<PyValue> beta_binomial_predictive(const PyValue& kwargs) {
  return run_body(kwargs, {{"alpha"}, {"beta"}, {"future_trials"}, {"future_successes"}},
                  compute_beta_binomial_predictive);
}

PyResult<PyValue> map_beta_binomial(const PyValue& kwargs) {
  return run_body(kwargs, {{"alpha"}, {"beta"}, {"successes"}, {"trials"}}, compute_map_beta_binomial);
}

PyResult<PyValue> rule_of_succession(const PyValue& kwargs) {
  auto s = required_input(kwargs, "successes");
  if (!s) return s;
  auto t = required_input(kwargs, "trials");
  if (!t) return t;
  auto counts = binomial_counts(*s, *t, 0);
  if (!counts) return std::unexpected(counts.error());
  const PyValue* n = &counts->first;
  const PyValue* k = &counts->second;

  // (k + 1.0) / (n + 2.0): the posterior mean of Beta(k + 1, n - k + 1).
  auto k1 = qv::py_add(*k, PyValue::from_float(1.0));
  if (!k1) return k1;
  auto n2 = qv::py_add(*n, PyValue::from_float(2.0));
  if (!n2) return n2;
  auto p_next = qv::py_truediv(*k1, *n2);
  if (!p_next) return p_next;
  PyValue mle = PyValue::none();
  if (qv::py_truthy(*n)) {
    auto ratio = qv::py_truediv(*k, *n);
    if (!ratio) return ratio;
    mle = std::move(*ratio);
  }
  return round_result(qv::make_dict({{text("p_next"), std::move(*p_next)}, {text("mle"), std::move(mle)}}));
}

// --- Beta summaries and intervals ---

PyResult<PyValue> beta_credible_interval(const PyValue& kwargs) {
  return run_body(kwargs, {{"alpha"}, {"beta"}, {"level", true}}, compute_beta_credible_interval);
}

PyResult<PyValue> beta_posterior_tail_probability(const PyValue& kwargs) {
  auto alpha = required_input(kwargs, "alpha");
  if (!alpha) return alpha;
  auto beta = required_input(kwargs, "beta");
  if (!beta) return beta;
  auto threshold = required_input(kwargs, "threshold");
  if (!threshold) return threshold;
  // Without counts the tails are those of Beta(alpha, beta) itself.
  auto successes = count_or_zero(kwargs, "successes");
  if (!successes) return successes;
  auto trials = count_or_zero(kwargs, "trials");
  if (!trials) return trials;
  auto result = compute_beta_posterior_tail_probability(*alpha, *beta, *threshold, *successes, *trials);
  if (!result) return result;
  return round_result(*result);
}

PyResult<PyValue> kl_divergence_beta(const PyValue& kwargs) {
  return run_body(kwargs, {{"alpha1"}, {"beta1"}, {"alpha2"}, {"beta2"}}, compute_kl_divergence_beta);
}

PyResult<PyValue> jeffreys_interval(const PyValue& kwargs) {
  auto s = required_input(kwargs, "successes");
  if (!s) return s;
  auto t = required_input(kwargs, "trials");
  if (!t) return t;
  auto level0 = optional_input(kwargs, "level");
  if (!level0) return level0;
  auto counts = binomial_counts(*s, *t, 1);
  if (!counts) return std::unexpected(counts.error());
  const PyValue* n = &counts->first;
  const PyValue* k = &counts->second;
  // The level is checked only after the counts.
  auto level = read_level(*level0);
  if (!level) return level;

  // The limits are quantiles of Beta(k + 0.5, (n - k) + 0.5), pinned to 0 and 1 at the extreme counts.
  const PyValue half = PyValue::from_float(0.5);
  auto shapes = [&]() -> PyResult<std::pair<PyValue, PyValue>> {
    auto a = qv::py_add(*k, half);
    if (!a) return std::unexpected(a.error());
    auto rest = qv::py_sub(*n, *k);
    if (!rest) return std::unexpected(rest.error());
    auto b = qv::py_add(*rest, half);
    if (!b) return std::unexpected(b.error());
    return std::pair{std::move(*a), std::move(*b)};
  };
  auto limit = [&](bool upper) -> PyResult<PyValue> {
    auto p = upper ? upper_tail_point(*level) : lower_tail_point(*level);
    if (!p) return p;
    auto ab = shapes();
    if (!ab) return std::unexpected(ab.error());
    return beta_quantile(*p, ab->first, ab->second);
  };

  PyValue lower = PyValue::from_float(0.0);
  if (!qv::py_eq(*k, PyValue::from_int(0))) {
    auto q = limit(false);
    if (!q) return q;
    lower = std::move(*q);
  }
  PyValue upper = PyValue::from_float(1.0);
  if (!qv::py_eq(*k, *n)) {
    auto q = limit(true);
    if (!q) return q;
    upper = std::move(*q);
  }
  auto k_half = qv::py_add(*k, half);
  if (!k_half) return k_half;
  auto n_one = qv::py_add(*n, PyValue::from_float(1.0));
  if (!n_one) return n_one;
  auto mean = qv::py_truediv(*k_half, *n_one);
  if (!mean) return mean;

  return round_result(qv::make_dict(
      {{text("lower"), std::move(lower)}, {text("upper"), std::move(upper)}, {text("posterior_mean"), std::move(*mean)}}));
}

PyResult<PyValue> laplace_approximation_beta(const PyValue& kwargs) {
  auto alpha0 = required_input(kwargs, "alpha");
  if (!alpha0) return alpha0;
  auto beta0 = required_input(kwargs, "beta");
  if (!beta0) return beta0;
  auto level0 = optional_input(kwargs, "level");
  if (!level0) return level0;
  auto alpha = require_positive(*alpha0, "alpha");
  if (!alpha) return alpha;
  auto beta = require_positive(*beta0, "beta");
  if (!beta) return beta;
  auto level = read_level(*level0);
  if (!level) return level;
  auto interior = require_interior_mode(*alpha, *beta,
                                        "the Laplace approximation needs an interior mode: alpha > 1 and beta > 1");
  if (!interior) return std::unexpected(interior.error());

  // mode = (alpha - 1) / ((alpha + beta) - 2); sd = sqrt((mode * (1 - mode)) / ((alpha + beta) - 2)).
  const PyValue one = PyValue::from_int(1);
  const PyValue two = PyValue::from_int(2);
  auto am1 = qv::py_sub(*alpha, one);
  if (!am1) return am1;
  auto ab = qv::py_add(*alpha, *beta);
  if (!ab) return ab;
  auto ab2 = qv::py_sub(*ab, two);
  if (!ab2) return ab2;
  auto mode = qv::py_truediv(*am1, *ab2);
  if (!mode) return mode;
  auto one_minus = qv::py_sub(one, *mode);
  if (!one_minus) return one_minus;
  auto spread = qv::py_mul(*mode, *one_minus);
  if (!spread) return spread;
  ab = qv::py_add(*alpha, *beta);
  if (!ab) return ab;
  ab2 = qv::py_sub(*ab, two);
  if (!ab2) return ab2;
  auto variance = qv::py_truediv(*spread, *ab2);
  if (!variance) return variance;
  auto sd = qv::py_math_call("sqrt", *variance);
  if (!sd) return sd;

  auto p = upper_tail_point(*level);
  if (!p) return p;
  auto z = normal_quantile(*p);
  if (!z) return z;
  auto reach = qv::py_mul(*z, *sd);
  if (!reach) return reach;
  auto lower = qv::py_sub(*mode, *reach);
  if (!lower) return lower;
  reach = qv::py_mul(*z, *sd);
  if (!reach) return reach;
  auto upper = qv::py_add(*mode, *reach);
  if (!upper) return upper;

  return round_result(qv::make_dict({{text("mode"), std::move(*mode)},
                                     {text("laplace_sd"), std::move(*sd)},
                                     {text("lower"), std::move(*lower)},
                                     {text("upper"), std::move(*upper)}}));
}

PyResult<PyValue> beta_prior_from_mean_sd(const PyValue& kwargs) {
  auto m = required_input(kwargs, "mean");
  if (!m) return m;
  auto s = required_input(kwargs, "sd");
  if (!s) return s;
  auto mean = require_probability(*m, "the prior mean", true);
  if (!mean) return mean;
  auto sd = require_positive(*s, "the prior standard deviation");
  if (!sd) return sd;

  const PyValue one = PyValue::from_int(1);
  auto var = qv::py_mul(*sd, *sd);
  if (!var) return var;
  // mean * (1 - mean) is the largest variance a distribution on [0, 1] with this mean can have.
  auto bound = [&]() -> PyResult<PyValue> {
    auto rest = qv::py_sub(one, *mean);
    if (!rest) return rest;
    return qv::py_mul(*mean, *rest);
  };
  auto limit = bound();
  if (!limit) return limit;
  auto too_wide = qv::py_le(*limit, *var);
  if (!too_wide) return std::unexpected(too_wide.error());
  if (*too_wide) {
    return std::unexpected(
        qv::PyError::value("the variance must be smaller than mean x (1 - mean) for a beta distribution"));
  }

  // t = (mean * (1 - mean)) / var - 1 is alpha + beta; alpha = mean * t, beta = (1 - mean) * t.
  limit = bound();
  if (!limit) return limit;
  auto ratio = qv::py_truediv(*limit, *var);
  if (!ratio) return ratio;
  auto t = qv::py_sub(*ratio, one);
  if (!t) return t;
  auto alpha = qv::py_mul(*mean, *t);
  if (!alpha) return alpha;
  auto rest = qv::py_sub(one, *mean);
  if (!rest) return rest;
  auto beta = qv::py_mul(*rest, *t);
  if (!beta) return beta;

  return round_result(qv::make_dict(
      {{text("alpha"), std::move(*alpha)}, {text("beta"), std::move(*beta)}, {text("prior_sample_size"), *t}}));
}

PyResult<PyValue> beta_hdi(const PyValue& kwargs) {
  auto a0 = required_input(kwargs, "alpha");
  if (!a0) return a0;
  auto b0 = required_input(kwargs, "beta");
  if (!b0) return b0;
  auto level0 = optional_input(kwargs, "level");
  if (!level0) return level0;
  auto alpha = require_positive(*a0, "alpha");
  if (!alpha) return alpha;
  auto beta = require_positive(*b0, "beta");
  if (!beta) return beta;
  auto level = read_level(*level0);
  if (!level) return level;
  auto unimodal = require_interior_mode(
      *alpha, *beta, "the highest-density interval is computed for unimodal Beta with alpha > 1 and beta > 1");
  if (!unimodal) return std::unexpected(unimodal.error());

  const PyValue a = *alpha, b = *beta, l = *level;
  const PyValue gap_of = qv::make_function([a, b, l](std::span<const PyValue> args) {
    return beta_hdi_density_gap(a, b, l, first_argument(args));
  });

  // Bisection on the lower end, which cannot lie above the (1 - level) quantile since F(l) + level <= 1.
  PyValue lo = PyValue::from_float(0.0);
  auto rest = qv::py_sub(PyValue::from_int(1), l);
  if (!rest) return rest;
  auto hi = beta_quantile(*rest, a, b);
  if (!hi) return hi;
  const PyValue half = PyValue::from_float(0.5);
  const PyValue zero = PyValue::from_int(0);
  for (std::int64_t round = 0; round < kHdiBisectionRounds; ++round) {
    auto sum = qv::py_add(lo, *hi);
    if (!sum) return sum;
    auto mid = qv::py_mul(half, *sum);
    if (!mid) return mid;
    // Stop once the bracket can no longer be halved in floating point.
    auto stuck = qv::py_contains(qv::make_tuple({lo, *hi}), *mid);
    if (!stuck) return std::unexpected(stuck.error());
    if (*stuck) break;
    const std::array<PyValue, 1> args{*mid};
    auto gap_u = qv::py_call(gap_of, args);
    if (!gap_u) return gap_u;
    auto parts = qv::iter_values(*gap_u);
    if (!parts) return std::unexpected(parts.error());
    if (parts->size() != 2) return std::unexpected(qv::PyError::other("ValueError"));  // unpacks exactly two
    auto below = qv::py_lt(zero, (*parts)[0]);
    if (!below) return std::unexpected(below.error());
    // A positive gap: the density at the upper end is higher, so the lower end moves up; a NaN moves hi.
    if (*below) {
      lo = std::move(*mid);
    } else {
      hi = std::move(*mid);
    }
  }

  auto sum = qv::py_add(lo, *hi);
  if (!sum) return sum;
  auto lower = qv::py_mul(half, *sum);
  if (!lower) return lower;
  // The upper end is formed afresh from the final lower end.
  auto F = beta_cdf(a, b, *lower);
  if (!F) return F;
  auto target = qv::py_add(*F, l);
  if (!target) return target;
  auto upper = beta_quantile(*target, a, b);
  if (!upper) return upper;
  auto width = qv::py_sub(*upper, *lower);
  if (!width) return width;
  return round_result(qv::make_dict(
      {{text("lower"), std::move(*lower)}, {text("upper"), std::move(*upper)}, {text("width"), std::move(*width)}}));
}

}  // namespace bayes
