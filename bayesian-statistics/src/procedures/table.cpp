// The dispatch table: every procedure of the model with its declared inputs in declaration order, which
// must equal the input symbols of the procedure's record in the built-in model data.
#include <array>

#include "bayes/dispatch.hpp"
#include "bayes/procedures.hpp"

namespace bayes {

namespace {
using Names = std::string_view;

constexpr Names kAbTestInputs[] = {"alpha_a", "beta_a", "alpha_b", "beta_b"};
constexpr Names kBetaBinomialInputs[] = {"alpha", "beta", "successes", "trials"};
constexpr Names kBetaBinomialIntervalInputs[] = {"alpha", "beta", "successes", "trials", "level"};
constexpr Names kBetaBinomialPredictiveInputs[] = {"alpha", "beta", "future_trials", "future_successes"};
constexpr Names kBetaLevelInputs[] = {"alpha", "beta", "level"};
constexpr Names kBetaMeanSdInputs[] = {"mean", "sd"};
constexpr Names kBetaTailInputs[] = {"alpha", "beta", "threshold", "successes", "trials"};
constexpr Names kCovarianceInputs[] = {"matrix", "covariance"};
constexpr Names kDirichletInputs[] = {"alpha", "counts"};
constexpr Names kGammaExponentialInputs[] = {"shape", "rate", "times"};
constexpr Names kGammaInputs[] = {"shape", "rate", "level"};
constexpr Names kGammaPoissonInputs[] = {"shape", "rate", "counts"};
constexpr Names kGammaPoissonIntervalInputs[] = {"shape", "rate", "counts", "level"};
constexpr Names kGammaPoissonPredictiveInputs[] = {"shape", "rate", "events"};
constexpr Names kJeffreysInputs[] = {"successes", "trials", "level"};
constexpr Names kKlBetaInputs[] = {"alpha1", "beta1", "alpha2", "beta2"};
constexpr Names kKlNormalInputs[] = {"mean1", "sd1", "mean2", "sd2"};
constexpr Names kLognormalInputs[] = {"mu", "sigma"};
constexpr Names kMeasurementsInputs[] = {"values", "uncertainties"};
constexpr Names kNormalInverseGammaInputs[] = {"mu0", "kappa0", "alpha0", "beta0", "data", "level"};
constexpr Names kNormalPosteriorInputs[] = {"prior_mean", "prior_sd", "sigma", "data"};
constexpr Names kNormalPredictiveInputs[] = {"prior_mean", "prior_sd", "sigma", "sample_mean", "n", "threshold"};
constexpr Names kNormalSummaryInputs[] = {"prior_mean", "prior_sd", "sigma", "sample_mean", "n", "level"};
constexpr Names kPolynomialNormalInputs[] = {"coefficients", "mean", "sd"};
constexpr Names kProductNormalsInputs[] = {"mean_x", "sd_x", "mean_y", "sd_y"};
constexpr Names kRatesGreaterInputs[] = {"shape1", "rate1", "shape2", "rate2"};
constexpr Names kSuccessionInputs[] = {"successes", "trials"};
constexpr Names kTypeBInputs[] = {"half_width", "distribution"};
constexpr Names kWelchSatterthwaiteInputs[] = {"uncertainties", "dof", "level"};

constexpr ProcedureEntry kTable[] = {
    {"ab_test_probability_beta", kAbTestInputs, ab_test_probability_beta},
    {"beta_binomial_credible_interval", kBetaBinomialIntervalInputs, beta_binomial_credible_interval},
    {"beta_binomial_evidence", kBetaBinomialInputs, beta_binomial_evidence},
    {"beta_binomial_posterior", kBetaBinomialInputs, beta_binomial_posterior},
    {"beta_binomial_predictive", kBetaBinomialPredictiveInputs, beta_binomial_predictive},
    {"beta_credible_interval", kBetaLevelInputs, beta_credible_interval},
    {"beta_hdi", kBetaLevelInputs, beta_hdi},
    {"beta_posterior_tail_probability", kBetaTailInputs, beta_posterior_tail_probability},
    {"beta_prior_from_mean_sd", kBetaMeanSdInputs, beta_prior_from_mean_sd},
    {"covariance_propagation_linear", kCovarianceInputs, covariance_propagation_linear},
    {"dirichlet_multinomial_evidence", kDirichletInputs, dirichlet_multinomial_evidence},
    {"dirichlet_multinomial_posterior", kDirichletInputs, dirichlet_multinomial_posterior},
    {"gamma_credible_interval", kGammaInputs, gamma_credible_interval},
    {"gamma_exponential_posterior", kGammaExponentialInputs, gamma_exponential_posterior},
    {"gamma_hdi", kGammaInputs, gamma_hdi},
    {"gamma_poisson_credible_interval", kGammaPoissonIntervalInputs, gamma_poisson_credible_interval},
    {"gamma_poisson_posterior", kGammaPoissonInputs, gamma_poisson_posterior},
    {"gamma_poisson_predictive", kGammaPoissonPredictiveInputs, gamma_poisson_predictive},
    {"inverse_variance_weighted_mean", kMeasurementsInputs, inverse_variance_weighted_mean},
    {"jeffreys_interval", kJeffreysInputs, jeffreys_interval},
    {"kl_divergence_beta", kKlBetaInputs, kl_divergence_beta},
    {"kl_divergence_normal", kKlNormalInputs, kl_divergence_normal},
    {"laplace_approximation_beta", kBetaLevelInputs, laplace_approximation_beta},
    {"lognormal_propagation", kLognormalInputs, lognormal_propagation},
    {"map_beta_binomial", kBetaBinomialInputs, map_beta_binomial},
    {"map_gamma_poisson", kGammaPoissonInputs, map_gamma_poisson},
    {"normal_inverse_gamma_posterior", kNormalInverseGammaInputs, normal_inverse_gamma_posterior},
    {"normal_normal_posterior", kNormalPosteriorInputs, normal_normal_posterior},
    {"normal_normal_summary", kNormalSummaryInputs, normal_normal_summary},
    {"normal_posterior_predictive", kNormalPredictiveInputs, normal_posterior_predictive},
    {"polynomial_of_normal_moments", kPolynomialNormalInputs, polynomial_of_normal_moments},
    {"probability_rate_greater_gamma", kRatesGreaterInputs, probability_rate_greater_gamma},
    {"product_of_normals_exact_moments", kProductNormalsInputs, product_of_normals_exact_moments},
    {"rule_of_succession", kSuccessionInputs, rule_of_succession},
    {"type_b_standard_uncertainty", kTypeBInputs, type_b_standard_uncertainty},
    {"welch_satterthwaite_expanded_uncertainty", kWelchSatterthwaiteInputs, welch_satterthwaite_expanded_uncertainty},
};
}  // namespace

std::span<const ProcedureEntry> procedure_table() { return kTable; }

}  // namespace bayes
