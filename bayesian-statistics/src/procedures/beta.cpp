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
#include "bayes/precise_sums.hpp"
#include "body_support.hpp"
#include "term_sums.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/py_methods.hpp"
#include "qv/try.hpp"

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
  QV_TRY(auto checked, read_beta_binomial_counts(alpha, beta, successes, trials));
  QV_TRY(auto parts, qv::iter_values(checked));
  return Counts{parts[0], parts[1], parts[2], parts[3]};
}

// The posterior parameters a + k and b + (n - k). The failures n - k are counted exactly first: added to b
// first, a small b would be lost to a large n and come back from the subtraction with few digits.
PyResult<std::pair<PyValue, PyValue>> posterior_parameters(const Counts& c) {
  QV_TRY(auto pa, qv::py_add(c.a, c.k));
  QV_TRY(auto failures, qv::py_sub(c.n, c.k));
  QV_TRY(auto pb, qv::py_add(c.b, failures));
  return std::pair{std::move(pa), std::move(pb)};
}

// The beta-binomial probabilities of x = 0, …, m successes in m trials under Beta(a, b): each log precisely,
// and the ratio ((m - x)(a + x)) / ((x + 1)(b + ((m - x) - 1))) from one to the next, its counts as Floats
// (exact, being below 2^53).
TermSequence beta_binomial_terms(const PyValue& a, const PyValue& b, const PyValue& m) {
  const PyValue trials = PyValue::from_float(static_cast<double>(m.as_int()));
  return {[a, b, m](std::int64_t x) { return log_beta_binomial_probability(a, b, PyValue::from_int(x), m); },
          [a, b, trials](std::int64_t x) -> PyResult<PyValue> {
            const PyValue i = PyValue::from_float(static_cast<double>(x));
            const PyValue one = PyValue::from_float(1.0);
            QV_TRY(auto rest, qv::py_sub(trials, i));
            QV_TRY(auto a_x, qv::py_add(a, i));
            QV_TRY(auto up, qv::py_mul(rest, a_x));
            QV_TRY(auto next, qv::py_add(i, one));
            QV_TRY(auto rest_after, qv::py_sub(rest, one));
            QV_TRY(auto b_rest, qv::py_add(b, rest_after));
            QV_TRY(auto down, qv::py_mul(next, b_rest));
            return qv::py_truediv(up, down);
          }};
}

// The sum of the beta-binomial probabilities of x = from, …, to. Their ratio is at least 1 exactly where
// (m a - b - m + 1) + x (2 - a - b) >= 0: for a + b > 2 they rise to one peak and fall after it, for a + b < 2
// they fall to one trough and rise after it (each side summed from its top), and for a + b = 2 they only
// rise or only fall.
PyResult<PyValue> beta_binomial_range_sum(const TermSequence& pmf, const PyValue& a, const PyValue& b,
                                          const PyValue& m, std::int64_t from, std::int64_t to) {
  QV_TRY(auto ma, qv::py_mul(m, a));
  QV_TRY(auto less_b, qv::py_sub(ma, b));
  QV_TRY(auto less_m, qv::py_sub(less_b, m));
  QV_TRY(auto lead, qv::py_add(less_m, PyValue::from_int(1)));
  QV_TRY(auto shapes, qv::py_add(a, b));
  QV_TRY(auto slope, qv::py_sub(shapes, PyValue::from_int(2)));
  QV_TRY(auto peaked, qv::py_lt(PyValue::from_int(0), slope));
  if (peaked) {
    QV_TRY(auto turn, qv::py_truediv(lead, slope));
    QV_TRY(auto peak, first_index_past(turn, from, to));
    return sum_unimodal_terms(pmf, from, to, peak);
  }
  if (qv::py_eq(slope, PyValue::from_int(0))) {
    QV_TRY(auto rising, qv::py_le(PyValue::from_int(0), lead));
    return sum_unimodal_terms(pmf, from, to, rising ? to : from);
  }
  // Falling before the trough at lead / slope, rising from it on.
  QV_TRY(auto turn, qv::py_truediv(lead, slope));
  QV_TRY(auto trough, first_index_past(turn, from, to));
  QV_TRY(auto falling, sum_unimodal_terms(pmf, from, trough - 1, from));
  QV_TRY(auto rising, sum_unimodal_terms(pmf, trough, to, to));
  return qv::py_math_fsum(qv::make_list({falling, rising}));
}

// Fails with `message` when alpha <= 1 or else beta <= 1 (the second test runs only when the first passes).
PyResult<void> require_interior_mode(const PyValue& alpha, const PyValue& beta, const char* message) {
  const PyValue one = PyValue::from_int(1);
  QV_TRY(auto alpha_low, qv::py_le(alpha, one));
  if (alpha_low) return std::unexpected(qv::PyError::value(message));
  QV_TRY(auto beta_low, qv::py_le(beta, one));
  if (beta_low) return std::unexpected(qv::PyError::value(message));
  return {};
}

// ((a - 1.0) * log(x) + (b - 1.0) * log1p(-x)) - log_beta(a, b): the log density of Beta(a, b) at 0 < x < 1.
PyResult<PyValue> beta_log_density(const PyValue& x, const PyValue& a, const PyValue& b) {
  const PyValue one = PyValue::from_float(1.0);
  QV_TRY(auto am1, qv::py_sub(a, one));
  QV_TRY(auto log_x, qv::py_math_call("log", x));
  QV_TRY(auto left, qv::py_mul(am1, log_x));
  QV_TRY(auto bm1, qv::py_sub(b, one));
  QV_TRY(auto neg_x, qv::py_neg(x));
  QV_TRY(auto log_1mx, qv::py_math_call("log1p", neg_x));
  QV_TRY(auto right, qv::py_mul(bm1, log_1mx));
  QV_TRY(auto sum, qv::py_add(left, right));
  QV_TRY(auto lb, log_beta(a, b));
  return qv::py_sub(sum, lb);
}

// The lower tail F(x) of Beta(alpha, beta).
PyResult<PyValue> beta_cdf(const PyValue& alpha, const PyValue& beta, const PyValue& x) {
  QV_TRY(auto tails, incomplete_beta(alpha, beta, x, PyValue::none()));
  return qv::py_getitem(tails, PyValue::from_int(0));
}

// For a lower end x: u = F^-1(F(x) + level) and the gap log f(u) - log f(x), as the Tuple (gap, u). A positive
// gap puts x below the highest-density interval's lower end.
PyResult<PyValue> beta_hdi_density_gap(const PyValue& alpha, const PyValue& beta, const PyValue& level,
                                       const PyValue& x) {
  QV_TRY(auto F, beta_cdf(alpha, beta, x));
  QV_TRY(auto target, qv::py_add(F, level));
  QV_TRY(auto u, beta_quantile(target, alpha, beta));
  QV_TRY(auto inside, qv::py_lt(u, PyValue::from_int(1)));
  // At u = 1 the density vanishes; its log is -inf, which also keeps log1p(-1) from being taken.
  PyValue top = PyValue::from_float(-std::numeric_limits<double>::infinity());
  if (inside) {
    QV_TRY(top, beta_log_density(u, alpha, beta));
  }
  QV_TRY(auto log_here, beta_log_density(x, alpha, beta));
  QV_TRY(auto gap, qv::py_sub(top, log_here));
  return qv::make_tuple({std::move(gap), std::move(u)});
}

inline constexpr std::int64_t kHdiBisectionRounds = 200;

}  // namespace

// --- Computations ---

PyResult<PyValue> read_beta_binomial_counts(const PyValue& alpha, const PyValue& beta, const PyValue& successes,
                                            const PyValue& trials) {
  QV_TRY(auto a, require_positive(alpha, "alpha"));
  QV_TRY(auto b, require_positive(beta, "beta"));
  QV_TRY(auto counts, binomial_counts(successes, trials, 0));
  auto& [n, k] = counts;
  return qv::make_tuple({std::move(a), std::move(b), std::move(k), std::move(n)});
}

PyResult<PyValue> compute_beta_binomial_posterior(const PyValue& alpha, const PyValue& beta, const PyValue& successes,
                                                  const PyValue& trials) {
  QV_TRY(auto counts, unpack_counts(alpha, beta, successes, trials));
  QV_TRY(auto post, posterior_parameters(counts));
  const auto& [pa, pb] = post;

  QV_TRY(auto total, qv::py_add(pa, pb));
  QV_TRY(auto mean, qv::py_truediv(pa, total));

  // (pa * pb) / (((pa + pb) ** 2) * ((pa + pb) + 1))
  QV_TRY(auto product, qv::py_mul(pa, pb));
  QV_TRY(auto total1, qv::py_add(pa, pb));
  QV_TRY(auto square, qv::py_pow(total1, PyValue::from_int(2)));
  QV_TRY(auto total2, qv::py_add(pa, pb));
  QV_TRY(auto total_plus_one, qv::py_add(total2, PyValue::from_int(1)));
  QV_TRY(auto denominator, qv::py_mul(square, total_plus_one));
  QV_TRY(auto variance, qv::py_truediv(product, denominator));
  QV_TRY(auto sd, qv::py_math_call("sqrt", variance));

  return qv::make_dict({{text("post_alpha"), pa},
                        {text("post_beta"), pb},
                        {text("posterior_mean"), std::move(mean)},
                        {text("posterior_variance"), std::move(variance)},
                        {text("posterior_sd"), std::move(sd)}});
}

PyResult<PyValue> compute_beta_binomial_evidence(const PyValue& alpha, const PyValue& beta, const PyValue& successes,
                                                 const PyValue& trials) {
  QV_TRY(const Counts c, unpack_counts(alpha, beta, successes, trials));

  // log C(n, k) + log B(a + k, b + (n - k)) - log B(a, b): its log-gamma values reach 4e10 for a result
  // near -20, so they are added at a precision that keeps the result's digits.
  QV_TRY(auto log_ml, log_beta_binomial_probability(c.a, c.b, c.k, c.n));
  QV_TRY(auto ml, qv::py_math_call("exp", log_ml));

  return qv::make_dict(
      {{text("marginal_likelihood"), std::move(ml)}, {text("log_marginal_likelihood"), std::move(log_ml)}});
}

PyResult<PyValue> compute_map_beta_binomial(const PyValue& alpha, const PyValue& beta, const PyValue& successes,
                                            const PyValue& trials) {
  QV_TRY(const Counts c, unpack_counts(alpha, beta, successes, trials));
  QV_TRY(auto post, posterior_parameters(c));
  const auto& [pa, pb] = post;

  const PyValue one = PyValue::from_int(1);
  QV_TRY(bool on_boundary, qv::py_le(pa, one));
  if (!on_boundary) {
    QV_TRY(on_boundary, qv::py_le(pb, one));
  }
  if (on_boundary) {
    return std::unexpected(qv::PyError::value(
        "the posterior mode lies on the boundary (alpha + k <= 1 or beta + n - k <= 1): no interior MAP"));
  }

  // (pa - 1) / ((pa + pb) - 2), the denominator formed as (pa - 1) + (pb - 1): subtracted from the rounded
  // pa + pb, it would keep only the digits the two parameters have beyond 1 where both lie a hair above it.
  QV_TRY(auto numerator, qv::py_sub(pa, one));
  QV_TRY(auto pb_beyond_one, qv::py_sub(pb, one));
  QV_TRY(auto denominator, qv::py_add(numerator, pb_beyond_one));
  QV_TRY(auto map, qv::py_truediv(numerator, denominator));

  PyValue mle = PyValue::none();  // no trials, no observed proportion
  if (qv::py_truthy(c.n)) {
    QV_TRY(mle, qv::py_truediv(c.k, c.n));
  }

  QV_TRY(auto total2, qv::py_add(pa, pb));
  QV_TRY(auto mean, qv::py_truediv(pa, total2));

  return qv::make_dict(
      {{text("map"), std::move(map)}, {text("mle"), std::move(mle)}, {text("posterior_mean"), std::move(mean)}});
}

PyResult<PyValue> compute_beta_posterior_tail_probability(const PyValue& alpha, const PyValue& beta,
                                                          const PyValue& threshold, const PyValue& successes,
                                                          const PyValue& trials) {
  // An absent count, None, 0, 0.0 or False all mean no data.
  const PyValue s = qv::py_truthy(successes) ? successes : PyValue::from_int(0);
  const PyValue t = qv::py_truthy(trials) ? trials : PyValue::from_int(0);
  QV_TRY(auto counts, unpack_counts(alpha, beta, s, t));
  QV_TRY(auto c, require_probability(threshold, "the threshold", true));
  QV_TRY(auto post, posterior_parameters(counts));

  QV_TRY(auto tails, incomplete_beta(post.first, post.second, c, PyValue::none()));
  QV_TRY(auto pair, qv::iter_values(tails));
  return qv::make_dict({{text("prob_above"), pair[1]}, {text("prob_below"), pair[0]}});
}

PyResult<PyValue> compute_beta_credible_interval(const PyValue& alpha, const PyValue& beta, const PyValue& level) {
  QV_TRY(auto a, require_positive(alpha, "alpha"));
  QV_TRY(auto b, require_positive(beta, "beta"));
  QV_TRY(auto L, read_level(level));

  QV_TRY(auto interval, central_interval(L, [&](const PyValue& p) { return beta_quantile(p, a, b); }));
  QV_TRY(auto median, beta_quantile(PyValue::from_float(0.5), a, b));

  return qv::make_dict({{text("lower"), std::move(interval.first)},
                        {text("upper"), std::move(interval.second)},
                        {text("median"), std::move(median)}});
}

PyResult<PyValue> compute_beta_binomial_credible_interval(const PyValue& alpha, const PyValue& beta,
                                                          const PyValue& successes, const PyValue& trials,
                                                          const PyValue& level) {
  QV_TRY(auto counts, unpack_counts(alpha, beta, successes, trials));
  QV_TRY(auto post, posterior_parameters(counts));
  // Both posterior parameters are positive, so only the level can be refused here.
  QV_TRY(auto interval, compute_beta_credible_interval(post.first, post.second, level));

  // The dictionary's parameters are formed afresh; the interval's median is dropped.
  QV_TRY(auto again, posterior_parameters(counts));
  QV_TRY(auto lower, qv::py_getitem(interval, text("lower")));
  QV_TRY(auto upper, qv::py_getitem(interval, text("upper")));
  return qv::make_dict({{text("post_alpha"), std::move(again.first)},
                        {text("post_beta"), std::move(again.second)},
                        {text("lower"), std::move(lower)},
                        {text("upper"), std::move(upper)}});
}

PyResult<PyValue> compute_beta_binomial_predictive(const PyValue& alpha, const PyValue& beta,
                                                   const PyValue& future_trials, const PyValue& future_successes) {
  QV_TRY(auto a, require_positive(alpha, "alpha"));
  QV_TRY(auto b, require_positive(beta, "beta"));
  QV_TRY(auto m, require_whole_at_least(future_trials, "the number of future trials", 1));
  QV_TRY(auto j, require_whole_at_least(future_successes, "the number of future successes", 0));
  QV_TRY(auto too_many, qv::py_lt(m, j));
  if (too_many) return std::unexpected(qv::PyError::value("future successes cannot exceed future trials"));
  // The sums below hold one term per possible outcome; refuse what would not finish promptly.
  auto last = qv::value_to_i64(m);
  if (!last || *last > kMaxPredictiveTrials) {
    return std::unexpected(qv::PyError::value("the number of future trials must be at most " +
                                              std::to_string(kMaxPredictiveTrials) +
                                              " (the predictive sums one term per possible number of successes)"));
  }
  QV_TRY(auto cut, qv::value_to_i64(j));

  const TermSequence pmf = beta_binomial_terms(a, b, m);
  QV_TRY(auto at_most, beta_binomial_range_sum(pmf, a, b, m, 0, cut));
  QV_TRY(auto more, beta_binomial_range_sum(pmf, a, b, m, cut + 1, *last));
  QV_TRY(auto log_probability, pmf.log_term(cut));
  QV_TRY(auto probability, qv::py_math_call("exp", log_probability));

  // Both tails are normalised by the computed total rather than taken as 1 minus each other.
  QV_TRY(auto total, qv::py_add(at_most, more));
  QV_TRY(auto prob_at_most, qv::py_truediv(at_most, total));
  QV_TRY(auto total2, qv::py_add(at_most, more));
  QV_TRY(auto prob_more, qv::py_truediv(more, total2));

  QV_TRY(auto ma, qv::py_mul(m, a));
  QV_TRY(auto ab, qv::py_add(a, b));
  QV_TRY(auto mean, qv::py_truediv(ma, ab));

  return qv::make_dict({{text("probability"), std::move(probability)},
                        {text("prob_at_most"), std::move(prob_at_most)},
                        {text("prob_more"), std::move(prob_more)},
                        {text("predictive_mean"), std::move(mean)}});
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
  QV_TRY(auto s, required_input(kwargs, "successes"));
  QV_TRY(auto t, required_input(kwargs, "trials"));
  QV_TRY(auto counts, binomial_counts(s, t, 0));
  const PyValue& n = counts.first;
  const PyValue& k = counts.second;

  // (k + 1.0) / (n + 2.0): the posterior mean of Beta(k + 1, n - k + 1).
  QV_TRY(auto k1, qv::py_add(k, PyValue::from_float(1.0)));
  QV_TRY(auto n2, qv::py_add(n, PyValue::from_float(2.0)));
  QV_TRY(auto p_next, qv::py_truediv(k1, n2));
  PyValue mle = PyValue::none();
  if (qv::py_truthy(n)) {
    QV_TRY(mle, qv::py_truediv(k, n));
  }
  return round_result(qv::make_dict({{text("p_next"), std::move(p_next)}, {text("mle"), std::move(mle)}}));
}

// --- Beta summaries and intervals ---

PyResult<PyValue> beta_credible_interval(const PyValue& kwargs) {
  return run_body(kwargs, {{"alpha"}, {"beta"}, {"level", true}}, compute_beta_credible_interval);
}

PyResult<PyValue> beta_posterior_tail_probability(const PyValue& kwargs) {
  QV_TRY(auto alpha, required_input(kwargs, "alpha"));
  QV_TRY(auto beta, required_input(kwargs, "beta"));
  QV_TRY(auto threshold, required_input(kwargs, "threshold"));
  // Without counts the tails are those of Beta(alpha, beta) itself.
  QV_TRY(auto successes, count_or_zero(kwargs, "successes"));
  QV_TRY(auto trials, count_or_zero(kwargs, "trials"));
  QV_TRY(auto result, compute_beta_posterior_tail_probability(alpha, beta, threshold, successes, trials));
  return round_result(result);
}

PyResult<PyValue> kl_divergence_beta(const PyValue& kwargs) {
  return run_body(kwargs, {{"alpha1"}, {"beta1"}, {"alpha2"}, {"beta2"}}, compute_kl_divergence_beta);
}

PyResult<PyValue> jeffreys_interval(const PyValue& kwargs) {
  QV_TRY(auto s, required_input(kwargs, "successes"));
  QV_TRY(auto t, required_input(kwargs, "trials"));
  QV_TRY(auto level0, optional_input(kwargs, "level"));
  QV_TRY(auto counts, binomial_counts(s, t, 1));
  const PyValue& n = counts.first;
  const PyValue& k = counts.second;
  // The level is checked only after the counts.
  QV_TRY(auto level, read_level(level0));

  // The limits are quantiles of Beta(k + 0.5, (n - k) + 0.5), pinned to 0 and 1 at the extreme counts.
  const PyValue half = PyValue::from_float(0.5);
  auto shapes = [&]() -> PyResult<std::pair<PyValue, PyValue>> {
    QV_TRY(auto a, qv::py_add(k, half));
    QV_TRY(auto rest, qv::py_sub(n, k));
    QV_TRY(auto b, qv::py_add(rest, half));
    return std::pair{std::move(a), std::move(b)};
  };
  auto limit = [&](bool upper) -> PyResult<PyValue> {
    QV_TRY(auto p, upper ? upper_tail_point(level) : lower_tail_point(level));
    QV_TRY(auto ab, shapes());
    return beta_quantile(p, ab.first, ab.second);
  };

  PyValue lower = PyValue::from_float(0.0);
  if (!qv::py_eq(k, PyValue::from_int(0))) {
    QV_TRY(lower, limit(false));
  }
  PyValue upper = PyValue::from_float(1.0);
  if (!qv::py_eq(k, n)) {
    QV_TRY(upper, limit(true));
  }
  QV_TRY(auto k_half, qv::py_add(k, half));
  QV_TRY(auto n_one, qv::py_add(n, PyValue::from_float(1.0)));
  QV_TRY(auto mean, qv::py_truediv(k_half, n_one));

  return round_result(qv::make_dict({{text("lower"), std::move(lower)},
                                     {text("upper"), std::move(upper)},
                                     {text("posterior_mean"), std::move(mean)}}));
}

PyResult<PyValue> laplace_approximation_beta(const PyValue& kwargs) {
  QV_TRY(auto alpha0, required_input(kwargs, "alpha"));
  QV_TRY(auto beta0, required_input(kwargs, "beta"));
  QV_TRY(auto level0, optional_input(kwargs, "level"));
  QV_TRY(auto alpha, require_positive(alpha0, "alpha"));
  QV_TRY(auto beta, require_positive(beta0, "beta"));
  QV_TRY(auto level, read_level(level0));
  QV_CHECK(
      require_interior_mode(alpha, beta, "the Laplace approximation needs an interior mode: alpha > 1 and beta > 1"));

  // mode = (alpha - 1) / ((alpha + beta) - 2); sd = sqrt((mode * (1 - mode)) / ((alpha + beta) - 2)). The
  // shapes' excesses over 1 are formed first, each exactly where it is small: (alpha + beta) - 2 as their sum,
  // which cancels nothing even where both shapes lie a hair above 1, and 1 - mode as (beta - 1) over it, which
  // keeps its digits where the mode lies a hair below 1 (a huge alpha with a beta just above 1).
  const PyValue one = PyValue::from_int(1);
  QV_TRY(auto am1, qv::py_sub(alpha, one));
  QV_TRY(auto bm1, qv::py_sub(beta, one));
  QV_TRY(auto ab2, qv::py_add(am1, bm1));
  QV_TRY(auto mode, qv::py_truediv(am1, ab2));
  QV_TRY(auto one_minus, qv::py_truediv(bm1, ab2));
  QV_TRY(auto spread, qv::py_mul(mode, one_minus));
  QV_TRY(auto variance, qv::py_truediv(spread, ab2));
  QV_TRY(auto sd, qv::py_math_call("sqrt", variance));

  QV_TRY(auto p, upper_tail_point(level));
  QV_TRY(auto z, normal_quantile(p));
  QV_TRY(auto reach, qv::py_mul(z, sd));
  QV_TRY(auto lower, qv::py_sub(mode, reach));
  QV_TRY(reach, qv::py_mul(z, sd));
  QV_TRY(auto upper, qv::py_add(mode, reach));

  return round_result(qv::make_dict({{text("mode"), std::move(mode)},
                                     {text("laplace_sd"), std::move(sd)},
                                     {text("lower"), std::move(lower)},
                                     {text("upper"), std::move(upper)}}));
}

PyResult<PyValue> beta_prior_from_mean_sd(const PyValue& kwargs) {
  QV_TRY(auto m, required_input(kwargs, "mean"));
  QV_TRY(auto s, required_input(kwargs, "sd"));
  QV_TRY(auto mean, require_probability(m, "the prior mean", true));
  QV_TRY(auto sd, require_positive(s, "the prior standard deviation"));

  const PyValue one = PyValue::from_int(1);
  QV_TRY(auto var, qv::py_mul(sd, sd));
  // mean * (1 - mean) is the largest variance a distribution on [0, 1] with this mean can have.
  auto bound = [&]() -> PyResult<PyValue> {
    QV_TRY(auto rest, qv::py_sub(one, mean));
    return qv::py_mul(mean, rest);
  };
  QV_TRY(auto limit, bound());
  QV_TRY(auto too_wide, qv::py_le(limit, var));
  if (too_wide) {
    return std::unexpected(
        qv::PyError::value("the variance must be smaller than mean x (1 - mean) for a beta distribution"));
  }

  // t = (mean * (1 - mean)) / var - 1 is alpha + beta; alpha = mean * t, beta = (1 - mean) * t.
  QV_TRY(limit, bound());
  QV_TRY(auto ratio, qv::py_truediv(limit, var));
  QV_TRY(auto t, qv::py_sub(ratio, one));
  QV_TRY(auto alpha, qv::py_mul(mean, t));
  QV_TRY(auto rest, qv::py_sub(one, mean));
  QV_TRY(auto beta, qv::py_mul(rest, t));

  return round_result(qv::make_dict(
      {{text("alpha"), std::move(alpha)}, {text("beta"), std::move(beta)}, {text("prior_sample_size"), t}}));
}

PyResult<PyValue> beta_hdi(const PyValue& kwargs) {
  QV_TRY(auto a0, required_input(kwargs, "alpha"));
  QV_TRY(auto b0, required_input(kwargs, "beta"));
  QV_TRY(auto level0, optional_input(kwargs, "level"));
  QV_TRY(auto alpha, require_positive(a0, "alpha"));
  QV_TRY(auto beta, require_positive(b0, "beta"));
  QV_TRY(auto level, read_level(level0));
  QV_CHECK(require_interior_mode(
      alpha, beta, "the highest-density interval is computed for unimodal Beta with alpha > 1 and beta > 1"));

  const PyValue a = alpha, b = beta, l = level;
  const PyValue gap_of = qv::make_function([a, b, l](std::span<const PyValue> args) {
    return beta_hdi_density_gap(a, b, l, first_argument(args));
  });

  // Bisection on the lower end, which cannot lie above the (1 - level) quantile since F(l) + level <= 1.
  PyValue lo = PyValue::from_float(0.0);
  QV_TRY(auto rest, qv::py_sub(PyValue::from_int(1), l));
  QV_TRY(auto hi, beta_quantile(rest, a, b));
  const PyValue half = PyValue::from_float(0.5);
  const PyValue zero = PyValue::from_int(0);
  for (std::int64_t round = 0; round < kHdiBisectionRounds; ++round) {
    QV_TRY(auto mid, hdi_bisection_point(lo, hi));
    // Stop once the bracket can no longer be halved in floating point.
    QV_TRY(auto stuck, qv::py_contains(qv::make_tuple({lo, hi}), mid));
    if (stuck) break;
    const std::array<PyValue, 1> args{mid};
    QV_TRY(auto gap_u, qv::py_call(gap_of, args));
    QV_TRY(auto parts, qv::iter_values(gap_u));
    if (parts.size() != 2) return std::unexpected(qv::PyError::other("ValueError"));  // unpacks exactly two
    QV_TRY(auto below, qv::py_lt(zero, parts[0]));
    // A positive gap: the density at the upper end is higher, so the lower end moves up; a NaN moves hi.
    if (below) {
      lo = std::move(mid);
    } else {
      hi = std::move(mid);
    }
  }

  QV_TRY(auto sum, qv::py_add(lo, hi));
  QV_TRY(auto lower, qv::py_mul(half, sum));
  // The upper end is formed afresh from the final lower end.
  QV_TRY(auto F, beta_cdf(a, b, lower));
  QV_TRY(auto target, qv::py_add(F, l));
  QV_TRY(auto upper, beta_quantile(target, a, b));
  // The interval of a unimodal density holds its mode (a - 1) / ((a + b) - 2); one that misses it was not
  // resolved in double precision.
  QV_TRY(auto above_one, qv::py_sub(a, PyValue::from_int(1)));
  QV_TRY(auto total, qv::py_add(a, b));
  QV_TRY(auto spread, qv::py_sub(total, PyValue::from_int(2)));
  QV_TRY(auto mode, qv::py_truediv(above_one, spread));
  QV_TRY(auto from_left, qv::py_le(lower, mode));
  QV_TRY(auto from_right, qv::py_le(mode, upper));
  if (!(from_left && from_right)) return std::unexpected(qv::PyError::value(kHdiBeyondPrecision));
  QV_TRY(auto width, qv::py_sub(upper, lower));
  return round_result(qv::make_dict(
      {{text("lower"), std::move(lower)}, {text("upper"), std::move(upper)}, {text("width"), std::move(width)}}));
}

}  // namespace bayes
