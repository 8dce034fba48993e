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
constexpr Names kJeffreysInputs[] = {"successes", "trials", "level"};
constexpr Names kKlBetaInputs[] = {"alpha1", "beta1", "alpha2", "beta2"};
constexpr Names kSuccessionInputs[] = {"successes", "trials"};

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
    {"jeffreys_interval", kJeffreysInputs, jeffreys_interval},
    {"kl_divergence_beta", kKlBetaInputs, kl_divergence_beta},
    {"laplace_approximation_beta", kBetaLevelInputs, laplace_approximation_beta},
    {"map_beta_binomial", kBetaBinomialInputs, map_beta_binomial},
    {"rule_of_succession", kSuccessionInputs, rule_of_succession},
};
}  // namespace

std::span<const ProcedureEntry> procedure_table() { return kTable; }

}  // namespace bayes
