// The procedure bodies and the computations they hand their inputs to. A body takes the keyword dictionary
// of its declared inputs, reads and checks them, computes through the value runtime and returns its
// dictionary of outputs through round_result.
#pragma once

#include "qv/py_value.hpp"

namespace bayes {

using qv::PyResult;
using qv::PyValue;

// --- Beta-binomial ---
PyResult<PyValue> beta_binomial_credible_interval(const PyValue& kwargs);
PyResult<PyValue> beta_binomial_evidence(const PyValue& kwargs);
PyResult<PyValue> beta_binomial_posterior(const PyValue& kwargs);
PyResult<PyValue> beta_binomial_predictive(const PyValue& kwargs);
PyResult<PyValue> map_beta_binomial(const PyValue& kwargs);
PyResult<PyValue> rule_of_succession(const PyValue& kwargs);
// The checked Tuple (alpha, beta, k, n): Floats, then Ints; the trials are checked before the successes.
PyResult<PyValue> read_beta_binomial_counts(const PyValue& alpha, const PyValue& beta, const PyValue& successes,
                                            const PyValue& trials);
PyResult<PyValue> compute_beta_binomial_posterior(const PyValue& alpha, const PyValue& beta, const PyValue& successes,
                                                  const PyValue& trials);
PyResult<PyValue> compute_beta_binomial_evidence(const PyValue& alpha, const PyValue& beta, const PyValue& successes,
                                                 const PyValue& trials);
PyResult<PyValue> compute_map_beta_binomial(const PyValue& alpha, const PyValue& beta, const PyValue& successes,
                                            const PyValue& trials);
PyResult<PyValue> compute_beta_posterior_tail_probability(const PyValue& alpha, const PyValue& beta,
                                                          const PyValue& threshold, const PyValue& successes,
                                                          const PyValue& trials);
PyResult<PyValue> compute_beta_credible_interval(const PyValue& alpha, const PyValue& beta, const PyValue& level);
PyResult<PyValue> compute_beta_binomial_credible_interval(const PyValue& alpha, const PyValue& beta,
                                                          const PyValue& successes, const PyValue& trials,
                                                          const PyValue& level);
PyResult<PyValue> compute_beta_binomial_predictive(const PyValue& alpha, const PyValue& beta,
                                                   const PyValue& future_trials, const PyValue& future_successes);
// The predictive sums one term per possible number of future successes; more future trials are refused so
// a solve stays fast.
inline constexpr std::int64_t kMaxPredictiveTrials = 100000;

// --- Beta summaries and intervals ---
PyResult<PyValue> beta_credible_interval(const PyValue& kwargs);
PyResult<PyValue> beta_hdi(const PyValue& kwargs);
PyResult<PyValue> beta_posterior_tail_probability(const PyValue& kwargs);
PyResult<PyValue> beta_prior_from_mean_sd(const PyValue& kwargs);
PyResult<PyValue> jeffreys_interval(const PyValue& kwargs);
PyResult<PyValue> kl_divergence_beta(const PyValue& kwargs);
PyResult<PyValue> laplace_approximation_beta(const PyValue& kwargs);

// --- Exact A/B test ---
PyResult<PyValue> ab_test_probability_beta(const PyValue& kwargs);
PyResult<PyValue> compute_ab_test_probability_beta(const PyValue& alpha_a, const PyValue& beta_a,
                                                   const PyValue& alpha_b, const PyValue& beta_b);
// The exact sum has one term per unit of alpha_b; larger values are refused so a solve stays fast.
inline constexpr std::int64_t kMaxAbTestTerms = 100000;

// --- KL divergences ---
PyResult<PyValue> compute_kl_divergence_beta(const PyValue& alpha1, const PyValue& beta1, const PyValue& alpha2,
                                             const PyValue& beta2);
PyResult<PyValue> compute_kl_divergence_normal(const PyValue& mean1, const PyValue& sd1, const PyValue& mean2,
                                               const PyValue& sd2);

}  // namespace bayes
