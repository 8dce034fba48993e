// One solve of each Bayes' theorem, Bayes factor and certainty-equivalent capability, request to answer: the
// worked examples, and lists far longer than a question gives for the capabilities whose work grows with
// their lists.
#include <string>

#include "solve_requests.hpp"

namespace {

using bench_support::Request;

// "0.001, 0.001, …": n equal probabilities summing to 1, and n numbers 1, 2, …, n.
std::string equal_probabilities(int n) {
  // std::to_string writes six decimals, so the texts add up to exactly 1 just where 1/n ends
  // within them: n = 1000 gives "0.001000" a thousand times, while n = 3 would give "0.333333"
  // three times, 0.999999 in all. Choose a new n with that in mind.
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? ", " : "") + std::to_string(1.0 / n);
  return text;
}
std::string counting(int n) {
  std::string text;
  // The separator goes before each entry but the first, so counting(3) is "1, 2, 3" and n = 0
  // gives an empty text.
  for (int i = 1; i <= n; ++i) text += (i > 1 ? ", " : "") + std::to_string(i);
  return text;
}
// Both lists must stay above kRequests and live as long as the program. The table keeps bare
// c_str() pointers into them, which are read again whenever a benchmark runs, and constants of one
// source file are initialized in the order they are written.
const std::string kThousandProbabilities = equal_probabilities(1000);
const std::string kThousandNumbers = counting(1000);

// Each entry is a label for the report, the capability's key, and its inputs as text. Larger
// variants repeat the key and put their size after a slash in the label, so the two timings stay
// apart.
const Request kRequests[] = {
    {"bayes_factor_binomial_simple", "bayes_factor_binomial_simple",
     {{"successes", "1"}, {"trials", "1"}, {"p0", "0.5"}, {"p1", "0.8"}}},
    {"bayes_factor_normal_mean", "bayes_factor_normal_mean",
     {{"sample_mean", "0"}, {"n", "1"}, {"sigma", "1"}, {"mu0", "0"}, {"prior_sd", "1"}}},
    {"bayes_factor_point_null_binomial", "bayes_factor_point_null_binomial",
     {{"successes", "1"}, {"trials", "1"}, {"p0", "0.5"}}},
    {"bayes_theorem", "bayes_theorem", {{"p_a", "0.3"}, {"p_b_given_a", "0.8"}, {"p_b_given_not_a", "0.1"}}},
    {"certainty_equivalent_exponential_utility", "certainty_equivalent_exponential_utility",
     {{"outcomes", "1000, 0"}, {"probabilities", "0.5, 0.5"}, {"risk_tolerance", "500"}}},
    {"certainty_equivalent_exponential_utility/outcomes=1000", "certainty_equivalent_exponential_utility",
     {{"outcomes", kThousandNumbers.c_str()}, {"probabilities", kThousandProbabilities.c_str()}, {"risk_tolerance", "500"}}},
    {"certainty_equivalent_log_utility", "certainty_equivalent_log_utility",
     {{"outcomes", "100, 400"}, {"probabilities", "0.5, 0.5"}}},
    {"diagnostic_test_predictive_values", "diagnostic_test_predictive_values",
     {{"prevalence", "0.01"}, {"sensitivity", "0.9"}, {"specificity", "0.95"}}},
    {"discrete_bayes_posterior", "discrete_bayes_posterior", {{"priors", "0.5, 0.3, 0.2"}, {"likelihoods", "0.1, 0.4, 0.7"}}},
    {"discrete_bayes_posterior/hypotheses=1000", "discrete_bayes_posterior",
     {{"priors", kThousandProbabilities.c_str()}, {"likelihoods", kThousandNumbers.c_str()}}},
    {"posterior_from_bayes_factor", "posterior_from_bayes_factor", {{"bayes_factor", "6"}, {"prior", "0.5"}}},
    {"posterior_model_probabilities", "posterior_model_probabilities", {{"log_evidences", "-1, -1"}}},
    {"posterior_model_probabilities/models=1000", "posterior_model_probabilities", {{"log_evidences", kThousandNumbers.c_str()}}},
    {"sequential_test_posterior", "sequential_test_posterior",
     {{"prevalence", "0.01"}, {"sensitivity", "0.9"}, {"specificity", "0.95"}, {"positives", "2"}, {"negatives", "0"}}},
    {"total_probability", "total_probability", {{"priors", "0.5, 0.3, 0.2"}, {"conditionals", "0.01, 0.02, 0.05"}}},
};

// Initializing this constant registers the solves before main starts, and it has to come after
// kRequests, whose entries it reads.
const bool kRegistered = bench_support::register_solves(kRequests);

}  // namespace
