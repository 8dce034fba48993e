// One solve of each gamma, normal and Dirichlet capability, request to answer, as a compute worker runs it:
// the worked examples, and the slowest inputs the bodies accept where their work grows with an input (the
// predictive's cumulative sum at its largest number of events, the highest-density interval of a large
// shape). bench/gamma_hdi_bench.R times the same interval in R.
#include "solve_requests.hpp"

namespace {

using bench_support::Request;

const Request kRequests[] = {
    {"dirichlet_multinomial_evidence", "dirichlet_multinomial_evidence", {{"alpha", "1, 1, 1"}, {"counts", "2, 1, 0"}}},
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
