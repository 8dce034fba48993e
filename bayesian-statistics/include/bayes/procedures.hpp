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

// --- Dirichlet-multinomial models ---
PyResult<PyValue> dirichlet_multinomial_evidence(const PyValue& kwargs);
PyResult<PyValue> dirichlet_multinomial_posterior(const PyValue& kwargs);
// The Tuple (concentrations, counts): Lists of Floats of one length >= 2, positive and whole >= 0.
PyResult<PyValue> read_dirichlet_inputs(const PyValue& alpha, const PyValue& counts);

// --- Exact moments of functions of normal variables ---
PyResult<PyValue> lognormal_propagation(const PyValue& kwargs);
PyResult<PyValue> polynomial_of_normal_moments(const PyValue& kwargs);
PyResult<PyValue> product_of_normals_exact_moments(const PyValue& kwargs);
PyResult<PyValue> polynomial_normal_moments(const PyValue& coefficients, const PyValue& mean, const PyValue& sd);
PyResult<PyValue> product_of_normals_moments(const PyValue& mean_x, const PyValue& sd_x, const PyValue& mean_y,
                                             const PyValue& sd_y);
// E[Z^k] of a standard normal Z for a whole k >= 0: 0.0 for odd k, else (k - 1)!! as a Float.
PyResult<PyValue> normal_moment(const PyValue& k);

// --- Gamma-Poisson and gamma-exponential models, gamma summaries ---
PyResult<PyValue> gamma_credible_interval(const PyValue& kwargs);
PyResult<PyValue> gamma_exponential_posterior(const PyValue& kwargs);
PyResult<PyValue> gamma_hdi(const PyValue& kwargs);
PyResult<PyValue> gamma_poisson_credible_interval(const PyValue& kwargs);
PyResult<PyValue> gamma_poisson_posterior(const PyValue& kwargs);
PyResult<PyValue> gamma_poisson_predictive(const PyValue& kwargs);
PyResult<PyValue> map_gamma_poisson(const PyValue& kwargs);
PyResult<PyValue> probability_rate_greater_gamma(const PyValue& kwargs);
// The tuple (shape, rate, counts): positive Floats and a List of whole Floats >= 0, at least one.
PyResult<PyValue> read_gamma_poisson_inputs(const PyValue& shape, const PyValue& rate, const PyValue& counts);
PyResult<PyValue> compute_gamma_poisson_credible_interval(const PyValue& shape, const PyValue& rate,
                                                          const PyValue& counts, const PyValue& level);
PyResult<PyValue> compute_probability_rate_greater_gamma(const PyValue& shape1, const PyValue& rate1,
                                                         const PyValue& shape2, const PyValue& rate2);
// The callable k -> log P(K = k) of the negative binomial predictive under Gamma(shape, rate); validates nothing.
PyValue negative_binomial_log_pmf(const PyValue& shape, const PyValue& rate);
// The callables of the highest-density search: l -> the upper end u with P(u) - P(l) = level (infinity
// when there is none), and l -> log f(u) - log f(l), for the unit-rate gamma of this shape.
PyValue gamma_hdi_upper_end(const PyValue& shape, const PyValue& level);
PyValue gamma_hdi_density_gap(const PyValue& upper_end, const PyValue& shape);
// P(at most k events) sums one term per count from 0 to k; larger k are refused so a solve stays fast.
inline constexpr std::int64_t kMaxPredictiveEvents = 100000;

// --- KL divergences ---
PyResult<PyValue> kl_divergence_normal(const PyValue& kwargs);
PyResult<PyValue> compute_kl_divergence_beta(const PyValue& alpha1, const PyValue& beta1, const PyValue& alpha2,
                                             const PyValue& beta2);
PyResult<PyValue> compute_kl_divergence_normal(const PyValue& mean1, const PyValue& sd1, const PyValue& mean2,
                                               const PyValue& sd2);

// --- Linear covariance propagation ---
PyResult<PyValue> covariance_propagation_linear(const PyValue& kwargs);
PyResult<PyValue> covariance_propagation_core(const PyValue& matrix, const PyValue& covariance);

// --- Measurement uncertainty budgets: type B, Welch-Satterthwaite, inverse-variance weighting ---
PyResult<PyValue> inverse_variance_weighted_mean(const PyValue& kwargs);
PyResult<PyValue> type_b_standard_uncertainty(const PyValue& kwargs);
PyResult<PyValue> welch_satterthwaite_expanded_uncertainty(const PyValue& kwargs);
PyResult<PyValue> weighted_mean_core(const PyValue& values, const PyValue& uncertainties);
// The Student-t quantile loses digits as the degrees of freedom grow (about 2e-9 of the value at 1e6, all of
// them by 1e13), so larger effective degrees of freedom are refused.
inline constexpr double kMaxEffectiveDof = 1e6;

// --- Normal models ---
PyResult<PyValue> normal_inverse_gamma_posterior(const PyValue& kwargs);
PyResult<PyValue> normal_normal_posterior(const PyValue& kwargs);
PyResult<PyValue> normal_normal_summary(const PyValue& kwargs);
PyResult<PyValue> normal_posterior_predictive(const PyValue& kwargs);
// The conjugate update of a normal prior N(m0, s0^2) by n observations of known sd sigma with mean xbar:
// the Tuple (posterior mean, posterior variance). Validates nothing.
PyResult<PyValue> normal_normal_update(const PyValue& m0, const PyValue& s0, const PyValue& sigma, const PyValue& xbar,
                                       const PyValue& n);
// The Tuple (prior mean, prior sd, sigma) of checked Floats.
PyResult<PyValue> read_normal_prior(const PyValue& prior_mean, const PyValue& prior_sd, const PyValue& sigma);
PyResult<PyValue> compute_normal_normal_posterior(const PyValue& prior_mean, const PyValue& prior_sd,
                                                  const PyValue& sigma, const PyValue& data);
PyResult<PyValue> compute_normal_normal_summary(const PyValue& prior_mean, const PyValue& prior_sd,
                                                const PyValue& sigma, const PyValue& sample_mean, const PyValue& n,
                                                const PyValue& level);
PyResult<PyValue> compute_normal_posterior_predictive(const PyValue& prior_mean, const PyValue& prior_sd,
                                                      const PyValue& sigma, const PyValue& sample_mean,
                                                      const PyValue& n, const PyValue& threshold);
PyResult<PyValue> compute_normal_inverse_gamma_posterior(const PyValue& mu0, const PyValue& kappa0,
                                                         const PyValue& alpha0, const PyValue& beta0,
                                                         const PyValue& data, const PyValue& level);

}  // namespace bayes
