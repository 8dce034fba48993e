// The dispatch table: every procedure of the model with its declared inputs in declaration order, which
// must equal the input symbols of the procedure's record in the built-in model data.
#include <array>

#include "bayes/dispatch.hpp"
#include "bayes/procedures.hpp"

namespace bayes {

namespace {
using Names = std::string_view;

// Each array holds the input names of one call shape, and the rows of kTable further down pair an
// array with a procedure. The elements are string_views over string literals and the arrays have
// static storage, so a view or pointer to them stays valid for the whole run. The length is taken
// from the initializer, so adding or removing a name changes the input count of every row that
// uses the array. A misspelt or swapped name still compiles.
constexpr Names kAbTestInputs[] = {"alpha_a", "beta_a", "alpha_b", "beta_b"};
// Has the same shape as kPayoffInputs and kLotteryInputs, a list followed by "probabilities", but
// the first name differs in each: "losses" here, "payoffs" and "outcomes" there. The names are
// part of the declaration, so the three cannot be merged.
constexpr Names kBayesActionInputs[] = {"losses", "probabilities"};
constexpr Names kBayesFactorBinomialInputs[] = {"successes", "trials", "p0", "p1"};
// The sample size "n" comes before "sigma" here, while kNormalPredictiveInputs and
// kNormalSummaryInputs put "sigma" before "sample_mean" and "n". An order copied from one of those
// would be wrong for this one.
constexpr Names kBayesFactorNormalInputs[] = {"sample_mean", "n", "sigma", "mu0", "prior_sd"};
constexpr Names kBayesFactorPointNullInputs[] = {"successes", "trials", "p0", "alpha", "beta"};
constexpr Names kBayesTheoremInputs[] = {"p_a", "p_b_given_a", "p_b_given_not_a"};
// Shared by three rows: the beta-binomial evidence, the posterior and the MAP estimate. If one of
// them gains an input, it needs an array of its own, or the other two change with it.
constexpr Names kBetaBinomialInputs[] = {"alpha", "beta", "successes", "trials"};
// "level" is the last name in every array that has it, here after the four names of
// kBetaBinomialInputs.
constexpr Names kBetaBinomialIntervalInputs[] = {"alpha", "beta", "successes", "trials", "level"};
// The count of trials comes before the count of successes here, the reverse of "successes",
// "trials" in the other beta-binomial lists.
constexpr Names kBetaBinomialPredictiveInputs[] = {"alpha", "beta", "future_trials", "future_successes"};
// Serves three rows: the equal-named credible interval, the HDI and the Laplace approximation of a
// beta distribution. None of them takes observed counts, which sets this list apart from
// kBetaBinomialIntervalInputs.
constexpr Names kBetaLevelInputs[] = {"alpha", "beta", "level"};
constexpr Names kBetaMeanSdInputs[] = {"mean", "sd"};
// "threshold" sits third, between the two beta parameters and the counts, whereas in
// kNormalPredictiveInputs it closes the list.
constexpr Names kBetaTailInputs[] = {"alpha", "beta", "threshold", "successes", "trials"};
constexpr Names kBreakEvenInputs[] = {"payoffs"};
constexpr Names kControlVariateInputs[] = {"y", "c", "control_mean"};
constexpr Names kCovarianceInputs[] = {"matrix", "covariance"};
constexpr Names kDecisionCriteriaInputs[] = {"payoffs", "criterion", "optimism"};
constexpr Names kDiagnosticTestInputs[] = {"prevalence", "sensitivity", "specificity"};
// Used by both Dirichlet-multinomial rows, evidence and posterior, so an edit here reaches the two
// together.
constexpr Names kDirichletInputs[] = {"alpha", "counts"};
constexpr Names kDiscretePosteriorInputs[] = {"priors", "likelihoods"};
constexpr Names kEvsiInputs[] = {"payoffs", "priors", "likelihoods"};
constexpr Names kGFunctionInputs[] = {"a"};
constexpr Names kGammaExponentialInputs[] = {"shape", "rate", "times"};
// Used by the gamma credible interval and the gamma HDI. The variants with data put their "times"
// or "counts" third, where this list has "level".
constexpr Names kGammaInputs[] = {"shape", "rate", "level"};
// Shared by the gamma-Poisson posterior and its MAP estimate. The interval row needs "level" as a
// fourth input and therefore has a separate array.
constexpr Names kGammaPoissonInputs[] = {"shape", "rate", "counts"};
constexpr Names kGammaPoissonIntervalInputs[] = {"shape", "rate", "counts", "level"};
constexpr Names kGammaPoissonPredictiveInputs[] = {"shape", "rate", "events"};
constexpr Names kGaussHermiteInputs[] = {"n"};
constexpr Names kHaltonInputs[] = {"index", "dimension"};
constexpr Names kImportanceSamplingInputs[] = {"values", "target_density", "proposal_density"};
constexpr Names kInteractionModelInputs[] = {"a1", "a2", "a12", "mean1", "sd1", "mean2", "sd2"};
constexpr Names kIshigamiInputs[] = {"a", "b"};
constexpr Names kJeffreysInputs[] = {"successes", "trials", "level"};
constexpr Names kKlBetaInputs[] = {"alpha1", "beta1", "alpha2", "beta2"};
// These four names also close kInteractionModelInputs, where they follow three coefficients. Both
// lists group by variable, mean then sd, and not all means before all sds.
constexpr Names kKlNormalInputs[] = {"mean1", "sd1", "mean2", "sd2"};
constexpr Names kLikelihoodRatiosInputs[] = {"sensitivity", "specificity"};
constexpr Names kLinearModelInputs[] = {"coefficients", "sds"};
constexpr Names kLognormalInputs[] = {"mu", "sigma"};
constexpr Names kLotteryInputs[] = {"outcomes", "probabilities"};
constexpr Names kLotteryRiskInputs[] = {"outcomes", "probabilities", "risk_tolerance"};
constexpr Names kMeasurementsInputs[] = {"values", "uncertainties"};
constexpr Names kModelProbabilityInputs[] = {"log_evidences", "priors"};
constexpr Names kMonteCarloIntegrationInputs[] = {"values", "lower", "upper"};
constexpr Names kMonteCarloSampleSizeInputs[] = {"sigma", "half_width", "level"};
constexpr Names kMorrisInputs[] = {"outputs", "delta"};
constexpr Names kNormalInverseGammaInputs[] = {"mu0", "kappa0", "alpha0", "beta0", "data", "level"};
// Takes the observations themselves as "data", while the summary and predictive lists below take
// "sample_mean" and "n" in that place.
constexpr Names kNormalPosteriorInputs[] = {"prior_mean", "prior_sd", "sigma", "data"};
// Agrees with kNormalSummaryInputs in its first five names and differs in the sixth: "threshold"
// here, "level" there.
constexpr Names kNormalPredictiveInputs[] = {"prior_mean", "prior_sd", "sigma", "sample_mean", "n", "threshold"};
constexpr Names kNormalSummaryInputs[] = {"prior_mean", "prior_sd", "sigma", "sample_mean", "n", "level"};
constexpr Names kOddsInputs[] = {"odds"};
// Shared by the expected-value decision and the expected value of perfect information. The
// sample-information row uses kEvsiInputs instead, which replaces "probabilities" with "priors"
// and adds "likelihoods".
constexpr Names kPayoffInputs[] = {"payoffs", "probabilities"};
constexpr Names kPolynomialNormalInputs[] = {"coefficients", "mean", "sd"};
// The evidence comes first and "prior" second, the opposite of kPosteriorFromRatioInputs on the
// next line. Both hold two inputs, so giving a row the wrong one of the pair would not show in the
// input count.
constexpr Names kPosteriorFromBayesFactorInputs[] = {"bayes_factor", "prior"};
constexpr Names kPosteriorFromRatioInputs[] = {"prior", "likelihood_ratio"};
constexpr Names kProbabilityInputs[] = {"probability"};
constexpr Names kProductNormalsInputs[] = {"mean_x", "sd_x", "mean_y", "sd_y"};
constexpr Names kRatesGreaterInputs[] = {"shape1", "rate1", "shape2", "rate2"};
// Begins with the three names of kDiagnosticTestInputs in the same order, then adds the counts of
// positive and negative results.
constexpr Names kSequentialTestInputs[] = {"prevalence", "sensitivity", "specificity", "positives", "negatives"};
constexpr Names kStratifiedSamplingInputs[] = {"weights", "means", "sds", "sizes"};
constexpr Names kSuccessionInputs[] = {"successes", "trials"};
constexpr Names kTotalProbabilityInputs[] = {"priors", "conditionals"};
constexpr Names kTreatmentInputs[] = {"loss_fp", "loss_fn", "probability"};
constexpr Names kTypeBInputs[] = {"half_width", "distribution"};
constexpr Names kUncertaintyFunctionInputs[] = {"x", "ux", "function"};
// "correlation" stands third and pushes "coefficients" to fourth, while kUncertaintySumInputs has
// "coefficients" third. This list is therefore not the sum's list with one name appended.
constexpr Names kUncertaintyLinearCorrelatedInputs[] = {"values", "uncertainties", "correlation", "coefficients"};
constexpr Names kUncertaintyPowerInputs[] = {"x", "ux", "exponent"};
// Here "uncertainties" comes last, after "exponents", and does not directly follow "values" as it
// does in the sum and linear lists.
constexpr Names kUncertaintyPowerLawInputs[] = {"coefficient", "values", "exponents", "uncertainties"};
// The four names of kUncertaintyProductInputs with "rho" appended; each quantity is followed at
// once by its own uncertainty.
constexpr Names kUncertaintyProductCorrelatedInputs[] = {"a", "ua", "b", "ub", "rho"};
constexpr Names kUncertaintyProductInputs[] = {"a", "ua", "b", "ub"};
constexpr Names kUncertaintySumInputs[] = {"values", "uncertainties", "coefficients"};
constexpr Names kWelchSatterthwaiteInputs[] = {"uncertainties", "dof", "level"};

// Each row joins a name, an input list and a function, and the string spells the function's own
// name exactly. For example, "beta_hdi" leads to kBetaLevelInputs, so its inputs are alpha, beta,
// level in that order. The compiler rejects an undeclared function, but not a wrong string or
// another row's input list, so check those by hand. Rows stand in ascending byte order of their
// names, with a prefix before its extension ("uncertainty_power" before "uncertainty_power_law");
// insert new rows to keep that order.
constexpr ProcedureEntry kTable[] = {
    {"ab_test_probability_beta", kAbTestInputs, ab_test_probability_beta},
    {"bayes_action_minimum_expected_loss", kBayesActionInputs, bayes_action_minimum_expected_loss},
    {"bayes_factor_binomial_simple", kBayesFactorBinomialInputs, bayes_factor_binomial_simple},
    {"bayes_factor_normal_mean", kBayesFactorNormalInputs, bayes_factor_normal_mean},
    {"bayes_factor_point_null_binomial", kBayesFactorPointNullInputs, bayes_factor_point_null_binomial},
    {"bayes_theorem", kBayesTheoremInputs, bayes_theorem},
    {"beta_binomial_credible_interval", kBetaBinomialIntervalInputs, beta_binomial_credible_interval},
    {"beta_binomial_evidence", kBetaBinomialInputs, beta_binomial_evidence},
    {"beta_binomial_posterior", kBetaBinomialInputs, beta_binomial_posterior},
    {"beta_binomial_predictive", kBetaBinomialPredictiveInputs, beta_binomial_predictive},
    {"beta_credible_interval", kBetaLevelInputs, beta_credible_interval},
    {"beta_hdi", kBetaLevelInputs, beta_hdi},
    {"beta_posterior_tail_probability", kBetaTailInputs, beta_posterior_tail_probability},
    {"beta_prior_from_mean_sd", kBetaMeanSdInputs, beta_prior_from_mean_sd},
    {"break_even_probability", kBreakEvenInputs, break_even_probability},
    {"certainty_equivalent_exponential_utility", kLotteryRiskInputs, certainty_equivalent_exponential_utility},
    {"certainty_equivalent_log_utility", kLotteryInputs, certainty_equivalent_log_utility},
    {"control_variate_estimate", kControlVariateInputs, control_variate_estimate},
    {"covariance_propagation_linear", kCovarianceInputs, covariance_propagation_linear},
    {"decision_criteria_under_uncertainty", kDecisionCriteriaInputs, decision_criteria_under_uncertainty},
    {"diagnostic_test_predictive_values", kDiagnosticTestInputs, diagnostic_test_predictive_values},
    {"dirichlet_multinomial_evidence", kDirichletInputs, dirichlet_multinomial_evidence},
    {"dirichlet_multinomial_posterior", kDirichletInputs, dirichlet_multinomial_posterior},
    {"discrete_bayes_posterior", kDiscretePosteriorInputs, discrete_bayes_posterior},
    {"expected_value_decision", kPayoffInputs, expected_value_decision},
    {"expected_value_of_perfect_information", kPayoffInputs, expected_value_of_perfect_information},
    {"expected_value_of_sample_information", kEvsiInputs, expected_value_of_sample_information},
    {"gamma_credible_interval", kGammaInputs, gamma_credible_interval},
    {"gamma_exponential_posterior", kGammaExponentialInputs, gamma_exponential_posterior},
    {"gamma_hdi", kGammaInputs, gamma_hdi},
    {"gamma_poisson_credible_interval", kGammaPoissonIntervalInputs, gamma_poisson_credible_interval},
    {"gamma_poisson_posterior", kGammaPoissonInputs, gamma_poisson_posterior},
    {"gamma_poisson_predictive", kGammaPoissonPredictiveInputs, gamma_poisson_predictive},
    {"gauss_hermite_rule", kGaussHermiteInputs, gauss_hermite_rule},
    {"halton_point", kHaltonInputs, halton_point},
    {"importance_sampling_estimate", kImportanceSamplingInputs, importance_sampling_estimate},
    {"inverse_variance_weighted_mean", kMeasurementsInputs, inverse_variance_weighted_mean},
    {"jeffreys_interval", kJeffreysInputs, jeffreys_interval},
    {"kl_divergence_beta", kKlBetaInputs, kl_divergence_beta},
    {"kl_divergence_normal", kKlNormalInputs, kl_divergence_normal},
    {"laplace_approximation_beta", kBetaLevelInputs, laplace_approximation_beta},
    {"likelihood_ratios", kLikelihoodRatiosInputs, likelihood_ratios},
    {"lognormal_propagation", kLognormalInputs, lognormal_propagation},
    {"map_beta_binomial", kBetaBinomialInputs, map_beta_binomial},
    {"map_gamma_poisson", kGammaPoissonInputs, map_gamma_poisson},
    {"monte_carlo_integration", kMonteCarloIntegrationInputs, monte_carlo_integration},
    {"monte_carlo_sample_size", kMonteCarloSampleSizeInputs, monte_carlo_sample_size},
    {"morris_elementary_effects", kMorrisInputs, morris_elementary_effects},
    {"normal_inverse_gamma_posterior", kNormalInverseGammaInputs, normal_inverse_gamma_posterior},
    {"normal_normal_posterior", kNormalPosteriorInputs, normal_normal_posterior},
    {"normal_normal_summary", kNormalSummaryInputs, normal_normal_summary},
    {"normal_posterior_predictive", kNormalPredictiveInputs, normal_posterior_predictive},
    {"odds_to_probability", kOddsInputs, odds_to_probability},
    {"polynomial_of_normal_moments", kPolynomialNormalInputs, polynomial_of_normal_moments},
    {"posterior_from_bayes_factor", kPosteriorFromBayesFactorInputs, posterior_from_bayes_factor},
    {"posterior_from_likelihood_ratio", kPosteriorFromRatioInputs, posterior_from_likelihood_ratio},
    {"posterior_model_probabilities", kModelProbabilityInputs, posterior_model_probabilities},
    {"probability_rate_greater_gamma", kRatesGreaterInputs, probability_rate_greater_gamma},
    {"probability_to_odds", kProbabilityInputs, probability_to_odds},
    {"product_of_normals_exact_moments", kProductNormalsInputs, product_of_normals_exact_moments},
    {"rule_of_succession", kSuccessionInputs, rule_of_succession},
    {"sequential_test_posterior", kSequentialTestInputs, sequential_test_posterior},
    {"sobol_indices_g_function", kGFunctionInputs, sobol_indices_g_function},
    {"sobol_indices_interaction_model", kInteractionModelInputs, sobol_indices_interaction_model},
    {"sobol_indices_ishigami", kIshigamiInputs, sobol_indices_ishigami},
    {"sobol_indices_linear_model", kLinearModelInputs, sobol_indices_linear_model},
    {"stratified_sampling_estimate", kStratifiedSamplingInputs, stratified_sampling_estimate},
    {"total_probability", kTotalProbabilityInputs, total_probability},
    {"treatment_threshold", kTreatmentInputs, treatment_threshold},
    {"type_b_standard_uncertainty", kTypeBInputs, type_b_standard_uncertainty},
    {"uncertainty_function", kUncertaintyFunctionInputs, uncertainty_function},
    {"uncertainty_linear_correlated", kUncertaintyLinearCorrelatedInputs, uncertainty_linear_correlated},
    {"uncertainty_power", kUncertaintyPowerInputs, uncertainty_power},
    {"uncertainty_power_law", kUncertaintyPowerLawInputs, uncertainty_power_law},
    {"uncertainty_product_correlated", kUncertaintyProductCorrelatedInputs, uncertainty_product_correlated},
    {"uncertainty_product_quotient", kUncertaintyProductInputs, uncertainty_product_quotient},
    {"uncertainty_sum", kUncertaintySumInputs, uncertainty_sum},
    {"welch_satterthwaite_expanded_uncertainty", kWelchSatterthwaiteInputs, welch_satterthwaite_expanded_uncertainty},
};
}  // namespace

// The span takes its length from the array, so a new row needs no change here. It refers to kTable
// itself without copying, and since the table is constexpr with static storage, the result never
// dangles and can be used even while other globals are being initialized. The elements are const,
// so callers can read the rows but not alter them. This function is the way to the table from
// outside, because kTable has internal linkage.
std::span<const ProcedureEntry> procedure_table() { return kTable; }

}  // namespace bayes
