// The procedure bodies and the computations they hand their inputs to. A body takes the keyword dictionary
// of its declared inputs, reads and checks them, computes through the value runtime and returns its
// dictionary of outputs through round_result.
#pragma once

#include <string_view>

#include "qv/py_value.hpp"

namespace bayes {

using qv::PyResult;
using qv::PyValue;

// --- Bayes' theorem and conditional probability ---
PyResult<PyValue> bayes_theorem(const PyValue& kwargs);
PyResult<PyValue> diagnostic_test_predictive_values(const PyValue& kwargs);
PyResult<PyValue> discrete_bayes_posterior(const PyValue& kwargs);
PyResult<PyValue> sequential_test_posterior(const PyValue& kwargs);
PyResult<PyValue> total_probability(const PyValue& kwargs);
PyResult<PyValue> compute_bayes_theorem(const PyValue& p_a, const PyValue& p_b_given_a,
                                        const PyValue& p_b_given_not_a);
PyResult<PyValue> compute_total_probability(const PyValue& priors, const PyValue& conditionals);
PyResult<PyValue> compute_diagnostic_test_predictive_values(const PyValue& prevalence, const PyValue& sensitivity,
                                                            const PyValue& specificity);
PyResult<PyValue> compute_discrete_bayes_posterior(const PyValue& priors, const PyValue& likelihoods);
// The posterior and its odds after `positives` and `negatives` results, accumulated as log-odds.
PyResult<PyValue> sequential_test_core(const PyValue& prevalence, const PyValue& sensitivity,
                                       const PyValue& specificity, const PyValue& positives,
                                       const PyValue& negatives);
// The callable i -> list[i]: as the key of py_min_max_key over the indices, it picks the largest element.
PyValue list_item_key(const PyValue& list);
// The Int index of the largest element of a non-empty List; the lowest such index among equal ones.
PyResult<PyValue> largest_item_index(const PyValue& list);

// --- Bayes factors and model probabilities ---
PyResult<PyValue> bayes_factor_binomial_simple(const PyValue& kwargs);
PyResult<PyValue> bayes_factor_normal_mean(const PyValue& kwargs);
PyResult<PyValue> bayes_factor_point_null_binomial(const PyValue& kwargs);
PyResult<PyValue> posterior_from_bayes_factor(const PyValue& kwargs);
PyResult<PyValue> posterior_model_probabilities(const PyValue& kwargs);
PyResult<PyValue> bayes_factor_binomial_simple_core(const PyValue& successes, const PyValue& trials,
                                                    const PyValue& p0, const PyValue& p1);
PyResult<PyValue> bayes_factor_normal_mean_core(const PyValue& sample_mean, const PyValue& n, const PyValue& sigma,
                                                const PyValue& mu0, const PyValue& prior_sd);
// `alpha` and `beta` of None count as 1.0 (a uniform prior under H1).
PyResult<PyValue> bayes_factor_point_null_binomial_core(const PyValue& successes, const PyValue& trials,
                                                        const PyValue& p0, const PyValue& alpha, const PyValue& beta);
// `priors` of None means equal prior probabilities.
PyResult<PyValue> posterior_model_probabilities_core(const PyValue& log_evidences, const PyValue& priors);
// m + ln(sum of w_i exp(v_i - m)) over the pairs of zip(values, weights) with w_i > 0, m their largest v_i:
// the log of a weighted sum of exponentials without overflow. Weights that are not truthy (None, an empty
// List) mean 1.0 for every value. At least one pair must have a positive weight.
PyResult<PyValue> weighted_log_sum_exp(const PyValue& values, const PyValue& weights);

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

// --- Decision criteria and thresholds ---
PyResult<PyValue> break_even_probability(const PyValue& kwargs);
PyResult<PyValue> decision_criteria_under_uncertainty(const PyValue& kwargs);
PyResult<PyValue> treatment_threshold(const PyValue& kwargs);
// The unrounded scores, best action (from 1) and criterion value of a payoff matrix under one criterion;
// `optimism` (None when absent) is read only by the Hurwicz criterion.
PyResult<PyValue> apply_decision_criterion(const PyValue& payoffs, const PyValue& criterion, const PyValue& optimism);
// "maximin", "maximax", "laplace", "minimax regret", "hurwicz": built once per thread, never changed.
PyValue decision_criterion_names();
// --- Certainty equivalents ---
PyResult<PyValue> certainty_equivalent_exponential_utility(const PyValue& kwargs);
PyResult<PyValue> certainty_equivalent_log_utility(const PyValue& kwargs);
PyResult<PyValue> compute_certainty_equivalent_exponential_utility(const PyValue& outcomes,
                                                                   const PyValue& probabilities,
                                                                   const PyValue& risk_tolerance);
PyResult<PyValue> compute_certainty_equivalent_log_utility(const PyValue& outcomes, const PyValue& probabilities);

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

// --- Gauss-Hermite rule and Halton points ---
PyResult<PyValue> gauss_hermite_rule(const PyValue& kwargs);
PyResult<PyValue> halton_point(const PyValue& kwargs);
// The Dict {"nodes", "weights"} of the n-point rule for E[f(Z)], Z standard normal: nodes ascending and
// symmetric about 0, weights summing to 1. n is checked here (a whole number from 1 to 40).
PyResult<PyValue> build_gauss_hermite_rule(const PyValue& n);
// The eigenvalues, ascending, of the symmetric tridiagonal matrix with diagonal d and off-diagonal e (one
// shorter), by implicit QL; Other "ArithmeticError" when one needs more than 100 sweeps. The lists are
// left unchanged.
PyResult<PyValue> gauss_hermite_nodes(const PyValue& d, const PyValue& e);
// The Tuple (He_n(x), He_{n-1}(x)) of the probabilists' Hermite polynomials; (1.0, 0.0) for n = 0.
PyResult<PyValue> hermite_pair(const PyValue& n, const PyValue& x);
// The radical inverse of the Int i >= 0 in the Int base b >= 2: its base-b digits mirrored behind the point.
PyResult<PyValue> halton_coordinate(const PyValue& i, const PyValue& b);
// The calling thread's List of the first 20 primes as Ints, built on first use; callers only read it.
PyValue halton_prime_table();

// --- KL divergences ---
PyResult<PyValue> kl_divergence_normal(const PyValue& kwargs);
PyResult<PyValue> compute_kl_divergence_beta(const PyValue& alpha1, const PyValue& beta1, const PyValue& alpha2,
                                             const PyValue& beta2);
PyResult<PyValue> compute_kl_divergence_normal(const PyValue& mean1, const PyValue& sd1, const PyValue& mean2,
                                               const PyValue& sd2);

// --- Monte Carlo estimates ---
PyResult<PyValue> control_variate_estimate(const PyValue& kwargs);
PyResult<PyValue> importance_sampling_estimate(const PyValue& kwargs);
PyResult<PyValue> monte_carlo_integration(const PyValue& kwargs);
PyResult<PyValue> monte_carlo_sample_size(const PyValue& kwargs);
PyResult<PyValue> stratified_sampling_estimate(const PyValue& kwargs);
// The checks and unrounded outputs of the three estimators above that take lists of sample summaries.
PyResult<PyValue> importance_sampling_core(const PyValue& values, const PyValue& target_density,
                                           const PyValue& proposal_density);
PyResult<PyValue> stratified_sampling_core(const PyValue& weights, const PyValue& means, const PyValue& sds,
                                           const PyValue& sizes);
PyResult<PyValue> control_variate_core(const PyValue& y, const PyValue& c, const PyValue& control_mean);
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

// --- Uncertainty propagation to first order: sums, products, powers, correlated sums, named functions ---
PyResult<PyValue> uncertainty_function(const PyValue& kwargs);
PyResult<PyValue> uncertainty_linear_correlated(const PyValue& kwargs);
PyResult<PyValue> uncertainty_power(const PyValue& kwargs);
PyResult<PyValue> uncertainty_power_law(const PyValue& kwargs);
PyResult<PyValue> uncertainty_product_correlated(const PyValue& kwargs);
PyResult<PyValue> uncertainty_product_quotient(const PyValue& kwargs);
PyResult<PyValue> uncertainty_sum(const PyValue& kwargs);
// The product a*b and quotient a/b with their first-order uncertainties; rho None is 0.0. Unrounded.
PyResult<PyValue> product_quotient_core(const PyValue& a, const PyValue& ua, const PyValue& b, const PyValue& ub,
                                        const PyValue& rho);
// y = k * prod x_i^p_i, its uncertainty and its relative uncertainty, for positive x_i. Unrounded.
PyResult<PyValue> power_law_core(const PyValue& coefficient, const PyValue& values, const PyValue& exponents,
                                 const PyValue& uncertainties);
// y = sum c_i x_i and u_y from the correlation matrix; coefficients None are all 1. Unrounded.
PyResult<PyValue> correlated_linear_uncertainty(const PyValue& values, const PyValue& uncertainties,
                                                const PyValue& correlation, const PyValue& coefficients);
// f(x) and |f'(x)| u(x) for the function named "exp", "ln", "log10", "sqrt", "sin", "cos", "tan" or
// "reciprocal". Unrounded.
PyResult<PyValue> named_function_uncertainty(const PyValue& x, const PyValue& ux, const PyValue& function);
// --- Sensitivity indices ---
PyResult<PyValue> morris_elementary_effects(const PyValue& kwargs);
PyResult<PyValue> sobol_indices_g_function(const PyValue& kwargs);
PyResult<PyValue> sobol_indices_interaction_model(const PyValue& kwargs);
PyResult<PyValue> sobol_indices_ishigami(const PyValue& kwargs);
PyResult<PyValue> sobol_indices_linear_model(const PyValue& kwargs);
// The checked, unrounded Dict {"mu", "mu_star", "sigma"} of Morris screening: rows are trajectories of
// k + 1 outputs, the base point first.
PyResult<PyValue> morris_statistics(const PyValue& outputs, const PyValue& delta);
// The checked, unrounded Dict {"S1", "S2", "S12", "ST1", "ST2", "variance"} of y = a1 x1 + a2 x2 + a12 x1 x2
// with independent normal inputs.
PyResult<PyValue> interaction_model_indices(const PyValue& a1, const PyValue& a2, const PyValue& a12,
                                            const PyValue& mean1, const PyValue& sd1, const PyValue& mean2,
                                            const PyValue& sd2);
// --- Odds and likelihood ratios ---
PyResult<PyValue> likelihood_ratios(const PyValue& kwargs);
PyResult<PyValue> odds_to_probability(const PyValue& kwargs);
PyResult<PyValue> posterior_from_likelihood_ratio(const PyValue& kwargs);
PyResult<PyValue> probability_to_odds(const PyValue& kwargs);

// --- Payoff tables and the value of information ---
PyResult<PyValue> bayes_action_minimum_expected_loss(const PyValue& kwargs);
PyResult<PyValue> expected_value_decision(const PyValue& kwargs);
PyResult<PyValue> expected_value_of_perfect_information(const PyValue& kwargs);
PyResult<PyValue> expected_value_of_sample_information(const PyValue& kwargs);
// The Tuple (matrix, probabilities): a rectangular List of rows of Floats, named by `label` in messages, and
// one probability per column, named "the state probabilities", summing to 1.
PyResult<PyValue> read_payoff_table(const PyValue& table, const PyValue& probabilities, std::string_view label);
// The exact probability-weighted sum of each row, in row order.
PyResult<PyValue> expected_values(const PyValue& matrix, const PyValue& probabilities);
// The 0-based index (an Int) of the first value whose product with `sign` is largest: sign 1 picks the first
// largest value, sign -1 the first smallest.
PyResult<PyValue> best_action_index(const PyValue& values, const PyValue& sign);
// The unrounded outputs of the expected value of sample information: each signal's posterior by Bayes'
// theorem, the best action after it, and the probability-weighted gain over acting now.
PyResult<PyValue> preposterior_analysis(const PyValue& payoffs, const PyValue& priors, const PyValue& likelihoods);

}  // namespace bayes
