// Bayes factors and model probabilities: the Bayes factor of two simple binomial hypotheses, of a point null
// on a proportion against a beta prior, and of a point null on a normal mean against a normal prior (the
// Savage-Dickey ratio); the posterior from a Bayes factor; and posterior model probabilities from log
// evidences. The Bayes factors are formed as natural logarithms from differences of log likelihoods and
// exponentiated only for the outputs. Also the weighted log-sum-exp that the model probabilities and the
// exponential certainty equivalent share.
#include <array>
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

PyResult<PyValue> math(const char* name, const PyValue& x) { return qv::py_math_call(name, x); }

// The checked counts of a binomial experiment: trials (whole >= 1) before successes (whole >= 0), and no
// more successes than trials.
struct Counts {
  PyValue trials, successes;
};
PyResult<Counts> checked_counts(const PyValue& successes, const PyValue& trials) {
  auto counts = binomial_counts(successes, trials, 1);
  if (!counts) return std::unexpected(counts.error());
  return Counts{std::move(counts->first), std::move(counts->second)};
}

// 1 / (1 + exp(x)), with the Int 1 for both ones.
PyResult<PyValue> logistic_of_minus(const PyValue& x) {
  const PyValue one = PyValue::from_int(1);
  auto e = math("exp", x);
  if (!e) return e;
  auto denominator = qv::py_add(one, *e);
  if (!denominator) return denominator;
  return qv::py_truediv(one, *denominator);
}

// The outputs of a natural log Bayes factor L: bf10 = exp(L), then (when asked) bf01 = exp(-L),
// log10_bf10 = L / ln 10 and posterior_h1 = 1 / (1 + exp(-L)). Both exponentials are taken, so a log Bayes
// factor beyond the double range either way is an Overflow.
PyResult<PyValue> bayes_factor_outputs(const PyValue& L, bool with_bf01) {
  auto bf10 = math("exp", L);
  if (!bf10) return bf10;
  auto minus_L = qv::py_neg(L);
  if (!minus_L) return minus_L;
  std::vector<std::pair<PyValue, PyValue>> outputs{{text("bf10"), *bf10}};
  if (with_bf01) {
    auto bf01 = math("exp", *minus_L);
    if (!bf01) return bf01;
    outputs.emplace_back(text("bf01"), *bf01);
  }
  auto ln10 = math("log", PyValue::from_int(10));
  if (!ln10) return ln10;
  auto log10_bf10 = qv::py_truediv(L, *ln10);
  if (!log10_bf10) return log10_bf10;
  outputs.emplace_back(text("log10_bf10"), *log10_bf10);
  auto posterior = logistic_of_minus(*minus_L);
  if (!posterior) return posterior;
  outputs.emplace_back(text("posterior_h1"), *posterior);
  return qv::make_dict(std::move(outputs));
}

// (n - k) * log1p(-p): the log probability of the n - k failures at success probability p.
PyResult<PyValue> failures_log_probability(const Counts& c, const PyValue& p) {
  auto failures = qv::py_sub(c.trials, c.successes);
  if (!failures) return failures;
  auto minus_p = qv::py_neg(p);
  if (!minus_p) return minus_p;
  auto log_q = math("log1p", *minus_p);
  if (!log_q) return log_q;
  return qv::py_mul(*failures, *log_q);
}

PyResult<PyValue> infinity() { return qv::py_float(text("inf")); }

// Posterior odds = prior odds x BF10, and the two posterior probabilities from them.
PyResult<PyValue> compute_posterior_from_bayes_factor(const PyValue& bayes_factor, const PyValue& prior) {
  auto B = require_finite(bayes_factor, "the Bayes factor");
  if (!B) return B;
  auto not_positive = qv::py_le(*B, PyValue::from_int(0));
  if (!not_positive) return std::unexpected(not_positive.error());
  if (*not_positive) return std::unexpected(PyError::value("a Bayes factor must be positive"));
  auto pi = require_probability(prior, "the prior probability of H1", true);
  if (!pi) return pi;
  const PyValue one = PyValue::from_float(1.0);
  auto against = qv::py_sub(one, *pi);
  if (!against) return against;
  auto prior_odds = qv::py_truediv(*pi, *against);
  if (!prior_odds) return prior_odds;
  auto O = qv::py_mul(*prior_odds, *B);
  if (!O) return O;
  auto total = qv::py_add(one, *O);
  if (!total) return total;
  auto posterior = qv::py_truediv(*O, *total);
  if (!posterior) return posterior;
  auto total_again = qv::py_add(one, *O);
  if (!total_again) return total_again;
  auto posterior_h0 = qv::py_truediv(one, *total_again);
  if (!posterior_h0) return posterior_h0;
  return qv::make_dict(
      {{text("posterior"), *posterior}, {text("posterior_odds"), *O}, {text("posterior_h0"), *posterior_h0}});
}

}  // namespace

PyResult<PyValue> weighted_log_sum_exp(const PyValue& values, const PyValue& weights) {
  PyValue w = weights;
  if (!qv::py_truthy(weights)) {
    auto n = qv::py_len(values);
    if (!n) return n;
    auto ones = qv::py_mul(qv::make_list({PyValue::from_float(1.0)}), *n);
    if (!ones) return ones;
    w = std::move(*ones);
  }
  auto pairs = zip_pairs(values, w);
  if (!pairs) return std::unexpected(pairs.error());
  const PyValue zero = PyValue::from_int(0);
  // Both passes skip the pairs whose weight is not positive.
  std::vector<PyValue> taking_part;
  for (const auto& [v, wi] : *pairs) {
    auto positive = qv::py_lt(zero, wi);
    if (!positive) return std::unexpected(positive.error());
    if (*positive) taking_part.push_back(v);
  }
  const std::array<PyValue, 1> candidates{qv::make_list(std::move(taking_part))};
  auto m = qv::py_min_max(candidates, true);
  if (!m) return m;
  std::vector<PyValue> terms;
  for (const auto& [v, wi] : *pairs) {
    auto positive = qv::py_lt(zero, wi);
    if (!positive) return std::unexpected(positive.error());
    if (!*positive) continue;
    auto shifted = qv::py_sub(v, *m);
    if (!shifted) return shifted;
    auto e = math("exp", *shifted);
    if (!e) return e;
    auto term = qv::py_mul(wi, *e);
    if (!term) return term;
    terms.push_back(std::move(*term));
  }
  auto s = qv::py_math_fsum(qv::make_list(std::move(terms)));
  if (!s) return s;
  auto log_s = math("log", *s);
  if (!log_s) return log_s;
  return qv::py_add(*m, *log_s);
}

PyResult<PyValue> bayes_factor_binomial_simple_core(const PyValue& successes, const PyValue& trials,
                                                    const PyValue& p0, const PyValue& p1) {
  auto counts = checked_counts(successes, trials);
  if (!counts) return std::unexpected(counts.error());
  auto null_p = require_probability(p0, "p0", true);
  if (!null_p) return null_p;
  auto alt_p = require_probability(p1, "p1", true);
  if (!alt_p) return alt_p;
  // L = k (ln p1 - ln p0) + (n - k) (log1p(-p1) - log1p(-p0)).
  auto log_p1 = math("log", *alt_p);
  if (!log_p1) return log_p1;
  auto log_p0 = math("log", *null_p);
  if (!log_p0) return log_p0;
  auto success_ratio = qv::py_sub(*log_p1, *log_p0);
  if (!success_ratio) return success_ratio;
  auto success_term = qv::py_mul(counts->successes, *success_ratio);
  if (!success_term) return success_term;
  auto failures = qv::py_sub(counts->trials, counts->successes);
  if (!failures) return failures;
  auto minus_p1 = qv::py_neg(*alt_p);
  if (!minus_p1) return minus_p1;
  auto log_q1 = math("log1p", *minus_p1);
  if (!log_q1) return log_q1;
  auto minus_p0 = qv::py_neg(*null_p);
  if (!minus_p0) return minus_p0;
  auto log_q0 = math("log1p", *minus_p0);
  if (!log_q0) return log_q0;
  auto failure_ratio = qv::py_sub(*log_q1, *log_q0);
  if (!failure_ratio) return failure_ratio;
  auto failure_term = qv::py_mul(*failures, *failure_ratio);
  if (!failure_term) return failure_term;
  auto L = qv::py_add(*success_term, *failure_term);
  if (!L) return L;
  return bayes_factor_outputs(*L, false);
}

PyResult<PyValue> bayes_factor_normal_mean_core(const PyValue& sample_mean, const PyValue& n, const PyValue& sigma,
                                                const PyValue& mu0, const PyValue& prior_sd) {
  auto xbar = require_finite(sample_mean, "the sample mean");
  if (!xbar) return xbar;
  auto size = require_whole_at_least(n, "the sample size", 1);
  if (!size) return size;
  auto sd = require_positive(sigma, "sigma");
  if (!sd) return sd;
  auto centre = require_finite(mu0, "mu0");
  if (!centre) return centre;
  auto tau = require_positive(prior_sd, "the prior standard deviation");
  if (!tau) return tau;
  auto update = normal_normal_update(*centre, *tau, *sd, *xbar, *size);
  if (!update) return update;
  auto parts = qv::iter_values(*update);
  if (!parts) return std::unexpected(parts.error());
  const PyValue& m = (*parts)[0];
  const PyValue& v = (*parts)[1];
  // Savage-Dickey: log BF01 = log N(mu0; m, v) - log N(mu0; mu0, tau^2); the -0.5 ln 2 pi of both cancels.
  const PyValue minus_half = PyValue::from_float(-0.5);
  auto offset = qv::py_sub(*centre, m);
  if (!offset) return offset;
  auto offset_squared = qv::py_pow(*offset, PyValue::from_int(2));
  if (!offset_squared) return offset_squared;
  auto scaled = qv::py_mul(minus_half, *offset_squared);
  if (!scaled) return scaled;
  auto exponent = qv::py_truediv(*scaled, v);
  if (!exponent) return exponent;
  auto log_v = math("log", v);
  if (!log_v) return log_v;
  auto half_log_v = qv::py_mul(PyValue::from_float(0.5), *log_v);
  if (!half_log_v) return half_log_v;
  auto posterior_log_density = qv::py_sub(*exponent, *half_log_v);
  if (!posterior_log_density) return posterior_log_density;
  auto tau_squared = qv::py_mul(*tau, *tau);
  if (!tau_squared) return tau_squared;
  auto log_tau_squared = math("log", *tau_squared);
  if (!log_tau_squared) return log_tau_squared;
  auto prior_log_density = qv::py_mul(minus_half, *log_tau_squared);
  if (!prior_log_density) return prior_log_density;
  auto log_bf01 = qv::py_sub(*posterior_log_density, *prior_log_density);
  if (!log_bf01) return log_bf01;
  auto L = qv::py_neg(*log_bf01);
  if (!L) return L;
  return bayes_factor_outputs(*L, true);
}

PyResult<PyValue> bayes_factor_point_null_binomial_core(const PyValue& successes, const PyValue& trials,
                                                        const PyValue& p0, const PyValue& alpha, const PyValue& beta) {
  auto counts = checked_counts(successes, trials);
  if (!counts) return std::unexpected(counts.error());
  auto null_p = require_probability(p0, "p0", true);
  if (!null_p) return null_p;
  const PyValue uniform = PyValue::from_float(1.0);
  auto a = require_positive(alpha.is_none() ? uniform : alpha, "alpha");
  if (!a) return a;
  auto b = require_positive(beta.is_none() ? uniform : beta, "beta");
  if (!b) return b;
  // L = ((log B(a + k, (b + n) - k) - log B(a, b)) - k ln p0) - (n - k) log1p(-p0): the beta-binomial
  // marginal likelihood over the binomial likelihood at p0, the binomial coefficient of both left out.
  auto a_post = qv::py_add(*a, counts->successes);
  if (!a_post) return a_post;
  auto b_plus_n = qv::py_add(*b, counts->trials);
  if (!b_plus_n) return b_plus_n;
  auto b_post = qv::py_sub(*b_plus_n, counts->successes);
  if (!b_post) return b_post;
  auto log_b_post = log_beta(*a_post, *b_post);
  if (!log_b_post) return log_b_post;
  auto log_b_prior = log_beta(*a, *b);
  if (!log_b_prior) return log_b_prior;
  auto log_marginal = qv::py_sub(*log_b_post, *log_b_prior);
  if (!log_marginal) return log_marginal;
  auto log_p0 = math("log", *null_p);
  if (!log_p0) return log_p0;
  auto success_term = qv::py_mul(counts->successes, *log_p0);
  if (!success_term) return success_term;
  auto partial = qv::py_sub(*log_marginal, *success_term);
  if (!partial) return partial;
  auto failure_term = failures_log_probability(*counts, *null_p);
  if (!failure_term) return failure_term;
  auto L = qv::py_sub(*partial, *failure_term);
  if (!L) return L;
  return bayes_factor_outputs(*L, true);
}

PyResult<PyValue> posterior_model_probabilities_core(const PyValue& log_evidences, const PyValue& priors) {
  auto ell = read_number_list(log_evidences, "the log marginal likelihoods", PyValue::none(), 2);
  if (!ell) return ell;
  auto N = qv::py_len(*ell);
  if (!N) return N;
  PyValue pi;
  if (qv::py_is(priors, PyValue::none())) {
    auto equal = qv::py_truediv(PyValue::from_float(1.0), *N);
    if (!equal) return equal;
    auto repeated = qv::py_mul(qv::make_list({*equal}), *N);
    if (!repeated) return repeated;
    pi = std::move(*repeated);
  } else {
    auto given = read_probability_vector(priors, "the prior model probabilities", *N);
    if (!given) return given;
    pi = std::move(*given);
  }
  auto pairs = zip_pairs(pi, *ell);
  if (!pairs) return std::unexpected(pairs.error());
  auto inf = infinity();
  if (!inf) return inf;
  auto minus_inf = qv::py_neg(*inf);
  if (!minus_inf) return minus_inf;
  // t_i = ln pi_i + l_i; a model of prior 0 gets -inf and takes no part in the normalisation.
  std::vector<PyValue> t;
  for (const auto& [prior, log_evidence] : *pairs) {
    auto possible = qv::py_lt(PyValue::from_int(0), prior);
    if (!possible) return std::unexpected(possible.error());
    if (!*possible) {
      t.push_back(*minus_inf);
      continue;
    }
    auto log_prior = math("log", prior);
    if (!log_prior) return log_prior;
    auto ti = qv::py_add(*log_prior, log_evidence);
    if (!ti) return ti;
    t.push_back(std::move(*ti));
  }
  std::vector<PyValue> finite;
  for (const PyValue& ti : t) {
    auto kept = qv::py_lt(*minus_inf, ti);
    if (!kept) return std::unexpected(kept.error());
    if (*kept) finite.push_back(ti);
  }
  auto log_z = weighted_log_sum_exp(qv::make_list(std::move(finite)), PyValue::none());
  if (!log_z) return log_z;
  std::vector<PyValue> shares;
  for (const PyValue& ti : t) {
    auto kept = qv::py_lt(*minus_inf, ti);
    if (!kept) return std::unexpected(kept.error());
    if (!*kept) {
      shares.push_back(PyValue::from_float(0.0));
      continue;
    }
    auto shifted = qv::py_sub(ti, *log_z);
    if (!shifted) return shifted;
    auto share = math("exp", *shifted);
    if (!share) return share;
    shares.push_back(std::move(*share));
  }
  const PyValue posterior = qv::make_list(std::move(shares));
  auto best = largest_item_index(posterior);
  if (!best) return best;
  auto number = qv::py_add(*best, PyValue::from_int(1));
  if (!number) return number;
  auto best_probability = qv::py_getitem(posterior, *best);
  if (!best_probability) return best_probability;
  return qv::make_dict(
      {{text("posterior"), posterior}, {text("best_model"), *number}, {text("best_probability"), *best_probability}});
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
