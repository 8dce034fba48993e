/*
 * Stands between a procedure's raw result and its reader, and turns numbers that cannot be right
 * into refusals with a readable reason. guard_outputs takes the result through the stages: a
 * failure is reworded by explain_range_failure, and a dictionary is checked output by output
 * against the constant table of domains, with slight overshoots of probabilities pulled back to 0
 * or 1. The rebuilt dictionary is then checked for ordered interval ends. The first fault found
 * ends the work, so a caller gets either a whole guarded result or one error.
 */
#include "bayes/output_guards.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "qv/py_format.hpp"
#include "qv/py_repr.hpp"

namespace bayes {

using qv::PyError;
using qv::PyErrorKind;
using qv::PyResult;
using qv::PyTag;
using qv::PyValue;

namespace {

// The range an output must lie in. Only Probability has a tolerance and is clamped; the other two
// are exact bounds. A new enumerator needs a case in both inside and fault_of, since each falls
// through to "no fault" for a value its switch does not list.
enum class Domain { Probability, NonNegative, AtLeastOne };

// One row of the table: the pair of key and output name identifies it. The string views point at
// literals, so rows need no storage of their own and the table can be constexpr.
struct Guard {
  std::string_view key;
  std::string_view output;
  Domain domain;
  // Lifts only the test for infinity. The domain still applies, so under NonNegative plus infinity
  // passes and minus infinity is refused.
  bool may_be_infinite = false;  // an infinite value is a documented outcome (shown as null)
};

// Short names that keep each row of the table on one line.
constexpr Domain P = Domain::Probability;
constexpr Domain N = Domain::NonNegative;

// What each capability's outputs must satisfy. Outputs not listed must still be finite numbers.
constexpr Guard kGuards[] = {
    {"ab_test_probability_beta", "prob_a_greater", P},
    {"ab_test_probability_beta", "prob_b_greater", P},
    {"bayes_factor_binomial_simple", "posterior_h1", P},
    {"bayes_factor_normal_mean", "posterior_h1", P},
    {"bayes_factor_point_null_binomial", "posterior_h1", P},
    {"bayes_factor_binomial_simple", "bf10", N},
    {"bayes_factor_normal_mean", "bf10", N},
    {"bayes_factor_normal_mean", "bf01", N},
    {"bayes_factor_point_null_binomial", "bf10", N},
    {"bayes_factor_point_null_binomial", "bf01", N},
    {"bayes_theorem", "p_a_given_b", P},
    {"bayes_theorem", "p_b", P},
    {"bayes_theorem", "p_not_a_given_b", P},
    {"beta_binomial_credible_interval", "lower", P},
    {"beta_binomial_credible_interval", "upper", P},
    {"beta_binomial_evidence", "marginal_likelihood", P},
    {"beta_binomial_posterior", "posterior_mean", P},
    {"beta_binomial_posterior", "posterior_variance", N},
    {"beta_binomial_posterior", "posterior_sd", N},
    {"beta_binomial_predictive", "probability", P},
    {"beta_binomial_predictive", "prob_at_most", P},
    {"beta_binomial_predictive", "prob_more", P},
    {"beta_binomial_predictive", "predictive_mean", N},
    {"beta_credible_interval", "lower", P},
    {"beta_credible_interval", "upper", P},
    {"beta_credible_interval", "median", P},
    {"beta_hdi", "lower", P},
    {"beta_hdi", "upper", P},
    {"beta_hdi", "width", N},
    {"beta_posterior_tail_probability", "prob_above", P},
    {"beta_posterior_tail_probability", "prob_below", P},
    {"beta_prior_from_mean_sd", "alpha", N},
    {"beta_prior_from_mean_sd", "beta", N},
    {"beta_prior_from_mean_sd", "prior_sample_size", N},
    {"covariance_propagation_linear", "uncertainties", N},
    {"diagnostic_test_predictive_values", "ppv", P},
    {"diagnostic_test_predictive_values", "npv", P},
    {"diagnostic_test_predictive_values", "p_positive", P},
    {"diagnostic_test_predictive_values", "false_discovery_rate", P},
    {"diagnostic_test_predictive_values", "false_omission_rate", P},
    {"dirichlet_multinomial_evidence", "probability", P},
    {"dirichlet_multinomial_posterior", "posterior_means", P},
    {"dirichlet_multinomial_posterior", "posterior_variances", N},
    {"discrete_bayes_posterior", "posterior", P},
    {"discrete_bayes_posterior", "map_probability", P},
    {"expected_value_of_perfect_information", "evpi", N},
    {"expected_value_of_sample_information", "evsi", N},
    {"expected_value_of_sample_information", "signal_probabilities", P},
    {"gamma_credible_interval", "lower", N},
    {"gamma_credible_interval", "upper", N},
    {"gamma_credible_interval", "median", N},
    {"gamma_exponential_posterior", "posterior_mean", N},
    {"gamma_exponential_posterior", "posterior_variance", N},
    {"gamma_exponential_posterior", "posterior_sd", N},
    {"gamma_hdi", "lower", N},
    {"gamma_hdi", "upper", N},
    {"gamma_hdi", "width", N},
    {"gamma_poisson_credible_interval", "lower", N},
    {"gamma_poisson_credible_interval", "upper", N},
    {"gamma_poisson_posterior", "posterior_mean", N},
    {"gamma_poisson_posterior", "posterior_variance", N},
    {"gamma_poisson_posterior", "posterior_sd", N},
    {"gamma_poisson_predictive", "probability", P},
    {"gamma_poisson_predictive", "prob_at_most", P},
    {"gamma_poisson_predictive", "predictive_mean", N},
    {"gamma_poisson_predictive", "predictive_variance", N},
    {"gauss_hermite_rule", "weights", N},
    {"halton_point", "point", P},
    {"importance_sampling_estimate", "effective_sample_size", N},
    {"inverse_variance_weighted_mean", "uncertainty", N},
    {"inverse_variance_weighted_mean", "chi_square", N},
    {"jeffreys_interval", "lower", P},
    {"jeffreys_interval", "upper", P},
    {"jeffreys_interval", "posterior_mean", P},
    {"kl_divergence_beta", "kl", N},
    {"kl_divergence_normal", "kl_1_to_2", N},
    {"kl_divergence_normal", "kl_2_to_1", N},
    {"laplace_approximation_beta", "mode", P},
    {"laplace_approximation_beta", "laplace_sd", N},
    {"likelihood_ratios", "lr_positive", N},
    {"likelihood_ratios", "lr_negative", N},
    {"likelihood_ratios", "diagnostic_odds_ratio", N},
    {"lognormal_propagation", "exact_sd", N},
    {"lognormal_propagation", "first_order_sd", N},
    {"map_beta_binomial", "map", P},
    {"map_beta_binomial", "mle", P},
    {"map_beta_binomial", "posterior_mean", P},
    {"map_gamma_poisson", "map", N},
    {"map_gamma_poisson", "mle", N},
    {"map_gamma_poisson", "posterior_mean", N},
    {"monte_carlo_integration", "standard_error", N},
    {"monte_carlo_sample_size", "draws", Domain::AtLeastOne},
    {"monte_carlo_sample_size", "standard_error_target", N},
    {"morris_elementary_effects", "mu_star", N},
    {"morris_elementary_effects", "sigma", N},
    {"normal_inverse_gamma_posterior", "kappa_n", N},
    {"normal_inverse_gamma_posterior", "alpha_n", N},
    {"normal_inverse_gamma_posterior", "beta_n", N},
    {"normal_inverse_gamma_posterior", "sigma2_mean", N},
    {"normal_normal_posterior", "posterior_sd", N},
    {"normal_normal_posterior", "posterior_variance", N},
    {"normal_normal_summary", "posterior_sd", N},
    {"normal_normal_summary", "shrinkage", P},
    {"normal_posterior_predictive", "predictive_sd", N},
    {"normal_posterior_predictive", "prob_above", P},
    {"normal_posterior_predictive", "prob_below", P},
    {"odds_to_probability", "probability", P},
    {"odds_to_probability", "complement", P},
    {"polynomial_of_normal_moments", "variance", N},
    {"polynomial_of_normal_moments", "sd", N},
    {"posterior_from_bayes_factor", "posterior", P},
    {"posterior_from_bayes_factor", "posterior_h0", P},
    {"posterior_from_bayes_factor", "posterior_odds", N},
    {"posterior_from_likelihood_ratio", "posterior", P},
    {"posterior_from_likelihood_ratio", "prior_odds", N},
    {"posterior_from_likelihood_ratio", "posterior_odds", N},
    {"posterior_model_probabilities", "posterior", P},
    {"posterior_model_probabilities", "best_probability", P},
    {"probability_rate_greater_gamma", "prob_1_greater", P},
    {"probability_rate_greater_gamma", "prob_2_greater", P},
    {"probability_rate_greater_gamma", "rate_ratio_mean", N},
    {"probability_to_odds", "odds", N},
    {"probability_to_odds", "odds_against", N},
    {"product_of_normals_exact_moments", "exact_sd", N},
    {"product_of_normals_exact_moments", "first_order_sd", N},
    {"rule_of_succession", "p_next", P},
    {"rule_of_succession", "mle", P},
    {"sequential_test_posterior", "posterior", P},
    {"sequential_test_posterior", "posterior_odds", N, true},
    {"sobol_indices_g_function", "first_order", P},
    {"sobol_indices_g_function", "total_order", P},
    {"sobol_indices_g_function", "variance", N},
    {"sobol_indices_interaction_model", "S1", P},
    {"sobol_indices_interaction_model", "S2", P},
    {"sobol_indices_interaction_model", "S12", P},
    {"sobol_indices_interaction_model", "ST1", P},
    {"sobol_indices_interaction_model", "ST2", P},
    {"sobol_indices_interaction_model", "variance", N},
    {"sobol_indices_ishigami", "S1", P},
    {"sobol_indices_ishigami", "S2", P},
    {"sobol_indices_ishigami", "S3", P},
    {"sobol_indices_ishigami", "ST1", P},
    {"sobol_indices_ishigami", "ST2", P},
    {"sobol_indices_ishigami", "ST3", P},
    {"sobol_indices_ishigami", "variance", N},
    {"sobol_indices_linear_model", "first_order", P},
    {"sobol_indices_linear_model", "variance", N},
    {"stratified_sampling_estimate", "standard_error", N},
    {"total_probability", "p_b", P},
    {"total_probability", "joint", P},
    {"treatment_threshold", "threshold", P},
    {"type_b_standard_uncertainty", "standard_uncertainty", N},
    {"type_b_standard_uncertainty", "divisor", N},
    {"uncertainty_function", "uncertainty", N},
    {"uncertainty_linear_correlated", "uncertainty", N},
    {"uncertainty_power", "uncertainty", N},
    {"uncertainty_power", "relative_uncertainty", N},
    {"uncertainty_power_law", "uncertainty", N},
    {"uncertainty_power_law", "relative_uncertainty", N},
    {"uncertainty_product_correlated", "u_product", N},
    {"uncertainty_product_correlated", "u_quotient", N},
    {"uncertainty_product_quotient", "u_product", N},
    {"uncertainty_product_quotient", "u_quotient", N},
    {"uncertainty_sum", "uncertainty", N},
    {"welch_satterthwaite_expanded_uncertainty", "combined_uncertainty", N},
    {"welch_satterthwaite_expanded_uncertainty", "effective_dof", N},
    {"welch_satterthwaite_expanded_uncertainty", "coverage_factor", N},
    {"welch_satterthwaite_expanded_uncertainty", "expanded_uncertainty", N},
};

// A linear search in which both names must match exactly. Null means that no domain is set for the
// output, not that the output is unknown: fault_of then still refuses NaN and infinity. A misspelt
// row in the table therefore goes unnoticed and merely leaves its output with that weaker check.
const Guard* guard_of(std::string_view key, std::string_view output) {
  for (const Guard& g : kGuards)
    if (g.key == key && g.output == output) return &g;
  return nullptr;
}

// Empty for whatever is neither a Float nor an Int, which the callers take as "nothing to check".
// An Int beyond 2^53 may be rounded in the conversion; the double serves only for comparisons, and
// the value that is shown stays the original.
std::optional<double> number_of(const PyValue& v) {
  if (v.is(PyTag::Float)) return v.as_float();
  if (v.is(PyTag::Int)) return static_cast<double>(v.as_int());
  return std::nullopt;
}

// Expects x not to be NaN: each comparison with NaN is false, so it would be reported as out of
// range instead of as not a number. fault_of rules it out first.
bool inside(Domain domain, double x) {
  switch (domain) {
    // As loose as the check that probabilities given as inputs sum to 1; the rounding noise is then clamped.
    case Domain::Probability: return x >= -1e-9 && x <= 1.0 + 1e-9;
    // No tolerance here: -1e-17 is refused, while -0.0 compares equal to 0.0 and passes.
    case Domain::NonNegative: return x >= 0.0;
    case Domain::AtLeastOne: return x >= 1.0;
  }
  return true;
}

// A probability a few roundings outside [0, 1] (1 - a sum of terms that add to 1) is the boundary itself.
PyValue clamped(const Guard* guard, const PyValue& v) {
  // Other domains have no upper boundary to clamp to and are returned unchanged. This must run
  // after fault_of has accepted the value; on its own it would turn a probability of 7.0 into 1.0
  // and hide the error.
  if (!guard || guard->domain != Domain::Probability) return v;
  if (v.is(PyTag::List) || v.is(PyTag::Tuple)) {
    const auto& items = v.is(PyTag::List) ? v.payload<qv::ListBox>().items : v.payload<qv::TupleBox>().items;
    std::vector<PyValue> out;
    out.reserve(items.size());
    // The same guard applies at each depth, so a matrix of probabilities is clamped entry by
    // entry. The container is rebuilt as the kind it was, list or tuple.
    for (const PyValue& item : items) out.push_back(clamped(guard, item));
    return v.is(PyTag::List) ? qv::make_list(std::move(out)) : qv::make_tuple(std::move(out));
  }
  // An Int needs no clamping: those within the tolerance of [0, 1] are exactly 0 and 1.
  if (!v.is(PyTag::Float)) return v;
  const double x = v.as_float();
  // With the tolerance of 1e-9, -3e-10 becomes 0.0 here and 1.0000000004 becomes 1.0 below; -0.0
  // is not below 0.0 and stays as it is.
  if (x < 0.0) return PyValue::from_float(0.0);
  if (x > 1.0) return PyValue::from_float(1.0);
  return v;
}

// Why an output's value (a number, or a list or matrix of them) cannot be shown; empty when it can.
std::optional<std::string> fault_of(const Guard* guard, const PyValue& v) {
  // Elements are checked in order and the first fault is returned without its position, so the
  // message names the output but not the entry. An empty container has no fault.
  if (v.is(PyTag::List) || v.is(PyTag::Tuple)) {
    const auto& items = v.is(PyTag::List) ? v.payload<qv::ListBox>().items : v.payload<qv::TupleBox>().items;
    for (const PyValue& item : items)
      if (auto fault = fault_of(guard, item)) return fault;
    return std::nullopt;
  }
  const auto x = number_of(v);
  // Strings, None and other values that are not numbers pass unchecked, even when the table has a
  // row for the output.
  if (!x) return std::nullopt;
  // The order of the three tests matters: NaN first, since no comparison below could identify it,
  // then infinity, which would satisfy NonNegative, and the domain last.
  if (std::isnan(*x)) return std::string("is not a number");
  if (std::isinf(*x) && !(guard && guard->may_be_infinite)) return std::string("is beyond the double-precision range");
  if (!guard || inside(guard->domain, *x)) return std::nullopt;
  // Six significant digits are enough for a message: 1.25 gives "came out as 1.25, not a
  // probability". If the formatting itself fails, a question mark takes its place, so the refusal
  // is still given.
  auto shown = qv::py_format(v, ".6g");
  const std::string value = shown ? *shown : std::string("?");
  switch (guard->domain) {
    case Domain::Probability: return "came out as " + value + ", not a probability";
    case Domain::NonNegative: return "came out negative (" + value + ")";
    case Domain::AtLeastOne: return "came out as " + value + ", below 1";
  }
  return std::nullopt;
}

// The fault must read as the continuation of the output's name, as in "lower came out above
// upper"; new fault texts should be written to fit that sentence.
PyError refusal(std::string_view output, std::string_view fault) {
  return PyError::value("these inputs are outside the range where this computation holds its digits: " +
                        std::string(output) + " " + std::string(fault));
}

// The pointer refers into the dictionary's own storage, so it may be used only while that
// dictionary lives and is not changed. Null when the name is absent.
const PyValue* item(const qv::DictBox& dict, std::string_view name) {
  for (const auto& [k, v] : dict.items)
    if (k.is(PyTag::Str) && qv::str_of(k) == name) return &v;
  return nullptr;
}

}  // namespace

// Rewords the failures that extreme inputs cause and returns the rest untouched. Several cases are
// recognised by the exact error text, so a change of wording where the error is raised would let
// it through unexplained. The new texts match none of the tests, so applying the function twice
// changes nothing further.
PyError explain_range_failure(PyError error) {
  static constexpr const char* kRange =
      "these inputs take the arithmetic beyond the range of double-precision numbers (magnitudes from about "
      "1e-308 to 1e308); give inputs of more ordinary size";
  // A division by zero here comes from a quantity that underflowed: inputs of extreme size as well.
  const bool overflow = error.kind == PyErrorKind::Overflow || error.kind == PyErrorKind::ZeroDivision ||
                        (error.kind == PyErrorKind::Other && error.text() == "ArithmeticError") ||
                        (error.kind == PyErrorKind::Value && error.text() == "math range error");
  // Among the errors caught here is the "ArithmeticError" with which the continued fractions of
  // the special functions give up, on a NaN or, for the beta function, when the iterations run
  // out.
  if (overflow) return PyError::value(kRange);
  if (error.kind == PyErrorKind::Unsupported && error.text() == "an integer beyond 64 bits")
    return PyError::value("these inputs need whole numbers beyond the 64-bit range; give smaller counts");
  if (error.kind == PyErrorKind::Value && error.text() == "math domain error")
    return PyError::value(
        "these inputs lead to a logarithm of a number that is not positive or a square root of a negative number");
  return error;
}

// `key` selects the rows of the table and must be spelt as it is there. The checks follow the
// dictionary's order, so with several faulty outputs the first in that order is the one reported.
PyResult<PyValue> guard_outputs(std::string_view key, PyResult<PyValue> first) {
  if (!first) return std::unexpected(explain_range_failure(std::move(first.error())));
  // Only dictionaries have named outputs to look up; any other successful result is handed on
  // without a check.
  if (!first->is(PyTag::Dict)) return first;
  std::vector<std::pair<PyValue, PyValue>> items;
  for (const auto& [name, value] : first->payload<qv::DictBox>().items) {
    const Guard* guard = name.is(PyTag::Str) ? guard_of(key, qv::str_of(name)) : nullptr;
    // Checked on the raw value, before clamping, so that only overshoots within the tolerance are
    // ever altered.
    if (auto fault = fault_of(guard, value)) return std::unexpected(refusal(qv::str_of(name), *fault));
    items.emplace_back(name, clamped(guard, value));
  }
  PyValue guarded = qv::make_dict(std::move(items));
  // A reference into `guarded`, which must outlive it and the pointers taken from it below.
  const auto& dict = guarded.payload<qv::DictBox>();
  // An interval's ends in order, and its median between them.
  const PyValue* lower = item(dict, "lower");
  const PyValue* upper = item(dict, "upper");
  // Stays empty when the output is missing or is not a single number, such as a list of bounds;
  // the order check is then skipped.
  const auto lo = lower ? number_of(*lower) : std::nullopt;
  const auto hi = upper ? number_of(*upper) : std::nullopt;
  if (lo && hi) {
    // Compared after clamping, so that ends of 1.0000000005 and 1.0000000002 both count as 1.0 and
    // pass. Equal ends are accepted: an interval may shrink to a point.
    if (*lo > *hi) return std::unexpected(refusal("lower", "came out above upper"));
    const PyValue* median = item(dict, "median");
    const auto m = median ? number_of(*median) : std::nullopt;
    // Reached only when both ends are numbers, and a median equal to either end is accepted. A
    // result without a median passes on the order of its ends alone.
    if (m && (*m < *lo || *m > *hi)) return std::unexpected(refusal("median", "came out outside its interval"));
  }
  return guarded;
}

}  // namespace bayes
