// One solve of each gamma, normal and Dirichlet capability, request to answer, as a compute worker runs it:
// the worked examples, and the slowest inputs the bodies accept where their work grows with an input (the
// predictive's cumulative sum at its largest number of events, the highest-density interval of a large
// shape, the Dirichlet evidence of the longest count vectors a request may give). bench/gamma_hdi_bench.R times
// the same interval in R.
#include <string>

#include "solve_requests.hpp"

namespace {

using bench_support::Request;

// The 10,000 categories (the most a list may hold) of the long Dirichlet requests, entry j made from
// u = (7919 j + 13) mod 10007 and v = (104729 j + 7) mod 99991; the reference table holds the same lists
// (tests/oracles/gen_edge_posterior_cases.py). Small: concentrations 0.1 to 3 with counts 0 to 16. Wide:
// concentrations 0.001 to 9.9e9 with counts 1 to 9.7e8, whose log-gamma values cancel by many orders of
// magnitude.
template <class Entry>
std::string category_list(Entry entry) {
  std::string text;
  for (long j = 0; j < 10000; ++j) text += (j ? ", " : "") + entry((7919 * j + 13) % 10007, (104729 * j + 7) % 99991);
  return text;
}
long power_of_ten(long e) { return e == 0 ? 1 : 10 * power_of_ten(e - 1); }
const std::string kSmallConcentrations =
    category_list([](long u, long) { return std::to_string(1 + u % 30) + "e-1"; });
const std::string kSmallCounts = category_list([](long, long v) { return std::to_string(v % 17); });
const std::string kWideConcentrations =
    category_list([](long u, long) { return std::to_string(1 + u % 99) + "e" + std::to_string((u / 99) % 12 - 3); });
const std::string kWideCounts =
    category_list([](long, long v) { return std::to_string((1 + v % 97) * power_of_ten((v / 97) % 8)); });

const Request kRequests[] = {
    {"dirichlet_multinomial_evidence", "dirichlet_multinomial_evidence", {{"alpha", "1, 1, 1"}, {"counts", "2, 1, 0"}}},
    {"dirichlet_multinomial_evidence/categories=10000", "dirichlet_multinomial_evidence",
     {{"alpha", kSmallConcentrations.c_str()}, {"counts", kSmallCounts.c_str()}}},
    {"dirichlet_multinomial_evidence/categories=10000/wide", "dirichlet_multinomial_evidence",
     {{"alpha", kWideConcentrations.c_str()}, {"counts", kWideCounts.c_str()}}},
    {"dirichlet_multinomial_posterior", "dirichlet_multinomial_posterior", {{"alpha", "1, 1, 1"}, {"counts", "10, 5, 3"}}},
    {"gamma_credible_interval", "gamma_credible_interval", {{"shape", "1"}, {"rate", "1"}, {"level", "0.9"}}},
    {"gamma_exponential_posterior", "gamma_exponential_posterior", {{"shape", "2"}, {"rate", "1"}, {"times", "0.5, 1.2, 0.8"}}},
    {"gamma_hdi", "gamma_hdi", {{"shape", "5"}, {"rate", "2"}, {"level", "0.95"}}},
    {"gamma_hdi/shape=1e6", "gamma_hdi", {{"shape", "1e6"}, {"rate", "1"}, {"level", "0.95"}}},
    {"gamma_poisson_credible_interval", "gamma_poisson_credible_interval",
     {{"shape", "1"}, {"rate", "1"}, {"counts", "0"}, {"level", "0.9"}}},
    {"gamma_poisson_posterior", "gamma_poisson_posterior", {{"shape", "2"}, {"rate", "1"}, {"counts", "3, 5, 4"}}},
    {"gamma_poisson_predictive", "gamma_poisson_predictive", {{"shape", "1"}, {"rate", "1"}, {"events", "0"}}},
    {"gamma_poisson_predictive/events=100000", "gamma_poisson_predictive",
     {{"shape", "2.5"}, {"rate", "0.00005"}, {"events", "100000"}}},
    {"kl_divergence_normal", "kl_divergence_normal", {{"mean1", "0"}, {"sd1", "1"}, {"mean2", "1"}, {"sd2", "1"}}},
    {"map_gamma_poisson", "map_gamma_poisson", {{"shape", "2"}, {"rate", "1"}, {"counts", "3, 5, 4"}}},
    {"normal_inverse_gamma_posterior", "normal_inverse_gamma_posterior",
     {{"mu0", "0"}, {"kappa0", "1"}, {"alpha0", "2"}, {"beta0", "2"}, {"data", "1, -1"}}},
    {"normal_normal_posterior", "normal_normal_posterior",
     {{"prior_mean", "0"}, {"prior_sd", "1"}, {"sigma", "1"}, {"data", "1.2"}}},
    {"normal_normal_summary", "normal_normal_summary",
     {{"prior_mean", "0"}, {"prior_sd", "1"}, {"sigma", "2"}, {"sample_mean", "1"}, {"n", "4"}}},
    {"normal_posterior_predictive", "normal_posterior_predictive",
     {{"prior_mean", "0"}, {"prior_sd", "1"}, {"sigma", "2"}, {"sample_mean", "1"}, {"n", "4"}, {"threshold", "0.5"}}},
    {"probability_rate_greater_gamma", "probability_rate_greater_gamma",
     {{"shape1", "5"}, {"rate1", "1"}, {"shape2", "5"}, {"rate2", "1"}}},
};

const bool kRegistered = bench_support::register_solves(kRequests);

}  // namespace
