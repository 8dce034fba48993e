// Bayes factors and model probabilities: the Bayes factor of two simple binomial hypotheses, of a point null
// on a proportion against a beta prior, and of a point null on a normal mean against a normal prior (the
// Savage-Dickey ratio); the posterior from a Bayes factor; and posterior model probabilities from log
// evidences. The Bayes factors are formed as natural logarithms from differences of log likelihoods and
// exponentiated only for the outputs. Also the weighted log-sum-exp that the model probabilities and the
// exponential certainty equivalent share.
#include <array>
#include <vector>

#include "bayes/frame.hpp"
#include "bayes/precise_sums.hpp"
#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "body_support.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/try.hpp"

namespace bayes {

using qv::PyError;

namespace {

PyResult<PyValue> math(qv::MathFunction function, const PyValue& x) { return qv::py_math_call(function, x); }

// The checked counts of a binomial experiment: trials (whole >= 1) before successes (whole >= 0), and no
// more successes than trials.
struct Counts {
  PyValue trials, successes;
};
PyResult<Counts> checked_counts(const PyValue& successes, const PyValue& trials) {
  QV_TRY(auto counts, binomial_counts(successes, trials, 1));
  return Counts{std::move(counts.first), std::move(counts.second)};
}

// 1 / (1 + exp(-L)) formed so that no exponential overflows: exp(L) / (1 + exp(L)) for a negative L.
PyResult<PyValue> logistic(const PyValue& L) {
  const PyValue one = PyValue::from_int(1);
  QV_TRY(auto negative, qv::py_lt(L, PyValue::from_int(0)));
  QV_TRY(auto minus_L, qv::py_neg(L));
  QV_TRY(auto e, math("exp", negative ? L : minus_L));
  QV_TRY(auto denominator, qv::py_add(one, e));
  return qv::py_truediv(negative ? e : one, denominator);
}

// The outputs of a natural log Bayes factor L: bf10 = exp(L), then (when asked) bf01 = exp(-L),
// log10_bf10 = L / ln 10 and posterior_h1 = 1 / (1 + exp(-L)). The Bayes factors themselves are given only
// while both are normal doubles (|L| <= 708) and are null beyond: the log10 Bayes factor and the posterior
// probability carry the answer there.
PyResult<PyValue> bayes_factor_outputs(const PyValue& L, bool with_bf01) {
  QV_TRY(auto minus_L, qv::py_neg(L));
  QV_TRY(auto magnitude, qv::py_abs(L));
  QV_TRY(auto representable, qv::py_le(magnitude, PyValue::from_int(708)));
  PyValue bf10 = PyValue::none(), bf01 = PyValue::none();
  if (representable) {
    QV_TRY(bf10, math("exp", L));
    QV_TRY(bf01, math("exp", minus_L));
  }
  std::vector<std::pair<PyValue, PyValue>> outputs{{text("bf10"), bf10}};
  if (with_bf01) outputs.emplace_back(text("bf01"), bf01);
  QV_TRY(auto ln10, math("log", PyValue::from_int(10)));
  QV_TRY(auto log10_bf10, qv::py_truediv(L, ln10));
  outputs.emplace_back(text("log10_bf10"), log10_bf10);
  QV_TRY(auto posterior, logistic(L));
  outputs.emplace_back(text("posterior_h1"), posterior);
  return qv::make_dict(std::move(outputs));
}

PyResult<PyValue> infinity() { return qv::py_float(text("inf")); }

// Posterior odds = prior odds x BF10, and the two posterior probabilities from them.
PyResult<PyValue> compute_posterior_from_bayes_factor(const PyValue& bayes_factor, const PyValue& prior) {
  QV_TRY(auto B, require_finite(bayes_factor, "the Bayes factor"));
  QV_TRY(auto not_positive, qv::py_le(B, PyValue::from_int(0)));
  if (not_positive) return std::unexpected(PyError::value("a Bayes factor must be positive"));
  QV_TRY(auto pi, require_probability(prior, "the prior probability of H1", true));
  const PyValue one = PyValue::from_float(1.0);
  QV_TRY(auto against, qv::py_sub(one, pi));
  QV_TRY(auto prior_odds, qv::py_truediv(pi, against));
  QV_TRY(auto O, qv::py_mul(prior_odds, B));
  QV_TRY(auto total, qv::py_add(one, O));
  QV_TRY(auto posterior, qv::py_truediv(O, total));
  QV_TRY(auto total_again, qv::py_add(one, O));
  QV_TRY(auto posterior_h0, qv::py_truediv(one, total_again));
  return qv::make_dict(
      {{text("posterior"), posterior}, {text("posterior_odds"), O}, {text("posterior_h0"), posterior_h0}});
}

}  // namespace

PyResult<PyValue> weighted_log_sum_exp(const PyValue& values, const PyValue& weights) {
  PyValue w = weights;
  if (!qv::py_truthy(weights)) {
    QV_TRY(auto n, qv::py_len(values));
    QV_TRY(w, qv::py_mul(qv::make_list({PyValue::from_float(1.0)}), n));
  }
  QV_TRY(auto pairs, zip_pairs(values, w));
  const PyValue zero = PyValue::from_int(0);
  // Both passes skip the pairs whose weight is not positive.
  std::vector<PyValue> taking_part;
  for (const auto& [v, wi] : pairs) {
    QV_TRY(auto positive, qv::py_lt(zero, wi));
    if (positive) taking_part.push_back(v);
  }
  const std::array<PyValue, 1> candidates{qv::make_list(std::move(taking_part))};
  QV_TRY(auto m, qv::py_min_max(candidates, true));
  // s = sum of w * exp(v - m), taken as log1p(s - 1) with s - 1 the correctly rounded sum of the weights, the
  // w * expm1(v - m) and -1: when s is near 1 (outcomes small against the risk tolerance) its digits stay.
  std::vector<PyValue> terms;
  for (const auto& [v, wi] : pairs) {
    QV_TRY(auto positive, qv::py_lt(zero, wi));
    if (!positive) continue;
    QV_TRY(auto shifted, qv::py_sub(v, m));
    QV_TRY(auto e, math("expm1", shifted));
    QV_TRY(auto term, qv::py_mul(wi, e));
    terms.push_back(std::move(term));
    terms.push_back(wi);
  }
  terms.push_back(PyValue::from_float(-1.0));
  QV_TRY(auto s_minus_one, qv::py_math_fsum(qv::make_list(std::move(terms))));
  QV_TRY(auto log_s, math("log1p", s_minus_one));
  return qv::py_add(m, log_s);
}

PyResult<PyValue> bayes_factor_binomial_simple_core(const PyValue& successes, const PyValue& trials,
                                                    const PyValue& p0, const PyValue& p1) {
  QV_TRY(auto counts, checked_counts(successes, trials));
  QV_TRY(auto null_p, require_probability(p0, "p0", true));
  QV_TRY(auto alt_p, require_probability(p1, "p1", true));
  // L = k (ln p1 - ln p0) + (n - k) (log1p(-p1) - log1p(-p0)). Where p1 lies near p0 both differences cancel
  // to far below their rounding, and where the counts also lie near n p0 the two products cancel too (at
  // counts near 1e9 they reach 1e2 around an L near 1e-5), so the four terms are added precisely.
  const PyValue& k = counts.successes;
  const PyValue& n = counts.trials;
  using enum PreciseFunction;
  const PreciseTerm terms[] = {
      {+1, Log, {{alt_p}}, {{k}}},
      {-1, Log, {{null_p}}, {{k}}},
      {+1, Log1p, {minus(alt_p)}, {{n}, minus(k)}},
      {-1, Log1p, {minus(null_p)}, {{n}, minus(k)}},
  };
  QV_TRY(auto L, precise_sum(terms));
  return bayes_factor_outputs(L, false);
}

PyResult<PyValue> bayes_factor_normal_mean_core(const PyValue& sample_mean, const PyValue& n, const PyValue& sigma,
                                                const PyValue& mu0, const PyValue& prior_sd) {
  QV_TRY(auto xbar, require_finite(sample_mean, "the sample mean"));
  QV_TRY(auto size, require_whole_at_least(n, "the sample size", 1));
  QV_TRY(auto sd, require_positive(sigma, "sigma"));
  QV_TRY(auto centre, require_finite(mu0, "mu0"));
  QV_TRY(auto tau, require_positive(prior_sd, "the prior standard deviation"));
  // Savage-Dickey: log BF01 = log N(mu0; m, v) - log N(mu0; mu0, tau^2) for the posterior N(m, v). With
  // rho = n (tau / sigma)^2 and z^2 = n ((xbar - mu0) / sigma)^2 it is (log1p(rho) - z^2 / (1 + 1 / rho)) / 2;
  // formed from m and v instead, its two halves cancel to far below their rounding when the prior is narrow
  // (rho near 0) and the factor near 1. Where rho passes the double range, log1p(rho) is
  // log n + 2 log(tau / sigma) + log1p(1 / rho).
  const PyValue one = PyValue::from_int(1);
  QV_TRY(auto ratio, qv::py_truediv(tau, sd));
  QV_TRY(auto ratio_squared, qv::py_mul(ratio, ratio));
  QV_TRY(auto rho, qv::py_mul(size, ratio_squared));
  QV_TRY(auto offset, qv::py_sub(xbar, centre));
  QV_TRY(auto standardised, qv::py_truediv(offset, sd));
  QV_TRY(auto square, qv::py_mul(standardised, standardised));
  QV_TRY(auto z_squared, qv::py_mul(size, square));
  // rho / (1 + rho) as 1 / (1 + 1 / rho) where rho is large, so that an infinite rho gives 1.
  QV_TRY(auto wide, qv::py_lt(one, rho));
  PyValue weight, width_term;
  if (wide) {
    QV_TRY(auto inverse_rho, qv::py_truediv(one, rho));
    QV_TRY(auto spread, qv::py_add(one, inverse_rho));
    QV_TRY(weight, qv::py_truediv(one, spread));
    QV_TRY(auto log_n, math("log", size));
    QV_TRY(auto log_ratio, math("log", ratio));
    QV_TRY(auto twice, qv::py_mul(PyValue::from_int(2), log_ratio));
    QV_TRY(auto log_rho, qv::py_add(log_n, twice));
    QV_TRY(auto rest, math("log1p", inverse_rho));
    QV_TRY(width_term, qv::py_add(log_rho, rest));
  } else {
    QV_TRY(auto spread, qv::py_add(one, rho));
    QV_TRY(weight, qv::py_truediv(rho, spread));
    QV_TRY(width_term, math("log1p", rho));
  }
  QV_TRY(auto evidence_term, qv::py_mul(z_squared, weight));
  QV_TRY(auto difference, qv::py_sub(evidence_term, width_term));
  QV_TRY(auto L, qv::py_mul(PyValue::from_float(0.5), difference));
  return bayes_factor_outputs(L, true);
}

PyResult<PyValue> bayes_factor_point_null_binomial_core(const PyValue& successes, const PyValue& trials,
                                                        const PyValue& p0, const PyValue& alpha, const PyValue& beta) {
  QV_TRY(auto counts, checked_counts(successes, trials));
  QV_TRY(auto null_p, require_probability(p0, "p0", true));
  const PyValue uniform = PyValue::from_float(1.0);
  QV_TRY(auto a, require_positive(alpha.is_none() ? uniform : alpha, "alpha"));
  QV_TRY(auto b, require_positive(beta.is_none() ? uniform : beta, "beta"));
  // L = ((log B(a + k, b + (n - k)) - log B(a, b)) - k ln p0) - (n - k) log1p(-p0): the beta-binomial
  // marginal likelihood over the binomial likelihood at p0, the binomial coefficient of both left out. Near
  // L = 0 its terms cancel to far below their own rounding, so they are added precisely.
  const PyValue& k = counts.successes;
  const PyValue& n = counts.trials;
  using enum PreciseFunction;
  std::vector<PreciseTerm> terms = beta_update_terms(a, b, k, n);
  terms.push_back({-1, Log, {{null_p}}, {{k}}});
  terms.push_back({-1, Log1p, {minus(null_p)}, {{n}, minus(k)}});
  QV_TRY(auto L, precise_sum(terms));
  return bayes_factor_outputs(L, true);
}

PyResult<PyValue> posterior_model_probabilities_core(const PyValue& log_evidences, const PyValue& priors) {
  QV_TRY(auto ell, read_number_list(log_evidences, "the log marginal likelihoods", PyValue::none(), 2));
  QV_TRY(auto N, qv::py_len(ell));
  PyValue pi;
  if (qv::py_is(priors, PyValue::none())) {
    QV_TRY(auto equal, qv::py_truediv(PyValue::from_float(1.0), N));
    QV_TRY(pi, qv::py_mul(qv::make_list({equal}), N));
  } else {
    QV_TRY(pi, read_probability_vector(priors, "the prior model probabilities", N));
  }
  QV_TRY(auto pairs, zip_pairs(pi, ell));
  QV_TRY(auto inf, infinity());
  QV_TRY(auto minus_inf, qv::py_neg(inf));
  // t_i = ln pi_i + l_i; a model of prior 0 gets -inf and takes no part in the normalisation.
  std::vector<PyValue> t;
  for (const auto& [prior, log_evidence] : pairs) {
    QV_TRY(auto possible, qv::py_lt(PyValue::from_int(0), prior));
    if (!possible) {
      t.push_back(minus_inf);
      continue;
    }
    QV_TRY(auto log_prior, math("log", prior));
    QV_TRY(auto ti, qv::py_add(log_prior, log_evidence));
    t.push_back(std::move(ti));
  }
  std::vector<PyValue> finite;
  for (const PyValue& ti : t) {
    QV_TRY(auto kept, qv::py_lt(minus_inf, ti));
    if (kept) finite.push_back(ti);
  }
  QV_TRY(auto log_z, weighted_log_sum_exp(qv::make_list(std::move(finite)), PyValue::none()));
  std::vector<PyValue> shares;
  for (const PyValue& ti : t) {
    QV_TRY(auto kept, qv::py_lt(minus_inf, ti));
    if (!kept) {
      shares.push_back(PyValue::from_float(0.0));
      continue;
    }
    QV_TRY(auto shifted, qv::py_sub(ti, log_z));
    QV_TRY(auto share, math("exp", shifted));
    shares.push_back(std::move(share));
  }
  const PyValue posterior = qv::make_list(std::move(shares));
  QV_TRY(auto best, largest_item_index(posterior));
  QV_TRY(auto number, qv::py_add(best, PyValue::from_int(1)));
  QV_TRY(auto best_probability, qv::py_getitem(posterior, best));
  return qv::make_dict(
      {{text("posterior"), posterior}, {text("best_model"), number}, {text("best_probability"), best_probability}});
}

// --- Bodies ---

PyResult<PyValue> bayes_factor_binomial_simple(const PyValue& kwargs) {
  return run_body(kwargs, {{"successes"}, {"trials"}, {"p0"}, {"p1"}}, bayes_factor_binomial_simple_core);
}

PyResult<PyValue> bayes_factor_normal_mean(const PyValue& kwargs) {
  return run_body(kwargs, {{"sample_mean"}, {"n"}, {"sigma"}, {"mu0"}, {"prior_sd"}}, bayes_factor_normal_mean_core);
}

PyResult<PyValue> bayes_factor_point_null_binomial(const PyValue& kwargs) {
  const PyValue uniform = PyValue::from_float(1.0);
  return run_body(kwargs, {{"successes"}, {"trials"}, {"p0"}, {"alpha", true, uniform}, {"beta", true, uniform}},
                  bayes_factor_point_null_binomial_core);
}

PyResult<PyValue> posterior_model_probabilities(const PyValue& kwargs) {
  return run_body(kwargs, {{"log_evidences"}, {"priors", true}}, posterior_model_probabilities_core);
}

PyResult<PyValue> posterior_from_bayes_factor(const PyValue& kwargs) {
  return run_body(kwargs, {{"bayes_factor"}, {"prior", true, PyValue::from_float(0.5)}},
                  compute_posterior_from_bayes_factor);
}

}  // namespace bayes
