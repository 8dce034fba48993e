// One solve of each beta and beta-binomial capability's worked example, request to answer, as a compute
// worker runs it; and the slowest requests the predictive and the A/B test accept, at their caps of future
// trials and alpha_b (terms spread over the whole range, and terms falling from the first).
#include <benchmark/benchmark.h>

#include "bayes/model.hpp"
#include "qv/solve.hpp"

namespace {

qv::RequestInputs texts(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  qv::RequestInputs inputs;
  // The values stay text, as a request carries them, so reading the numbers is part of the solve
  // being timed. Inputs keep the order of the list, and a name given twice would be added twice.
  for (const auto& [name, value] : pairs) inputs.emplace_back(name, std::string(value));
  return inputs;
}

// BENCHMARK_CAPTURE evaluates its arguments when the benchmark runs, so texts(...) builds the
// inputs before the timed loop and adds nothing to the time per solve.
void BM_SolveBeta(benchmark::State& state, const char* key, qv::RequestInputs inputs) {
  const qv::ModelPack& model = bayes::bundled_model();
  for (auto _ : state) {
    qv::Answer a = qv::solve(model, key, inputs, std::nullopt);
    // Without this the compiler could drop work whose result is never read.
    benchmark::DoNotOptimize(a);
  }
}

// No trials leave the prior as it was, so the interval is that of the uniform Beta(1, 1).
BENCHMARK_CAPTURE(BM_SolveBeta, beta_binomial_credible_interval, "beta_binomial_credible_interval",
                  texts({{"alpha", "1"}, {"beta", "1"}, {"successes", "0"}, {"trials", "0"}, {"level", "0.9"}}))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SolveBeta, beta_binomial_evidence, "beta_binomial_evidence",
                  texts({{"alpha", "1"}, {"beta", "1"}, {"successes", "3"}, {"trials", "12"}}))
    ->Unit(benchmark::kMicrosecond);
// The update gives Beta(2 + 7, 2 + 3) = Beta(9, 5), with mean 9/14, about 0.643.
BENCHMARK_CAPTURE(BM_SolveBeta, beta_binomial_posterior, "beta_binomial_posterior",
                  texts({{"alpha", "2"}, {"beta", "2"}, {"successes", "7"}, {"trials", "10"}}))
    ->Unit(benchmark::kMicrosecond);
// Under a uniform prior the counts 0 to 4 are equally likely, 1/5 each.
BENCHMARK_CAPTURE(BM_SolveBeta, beta_binomial_predictive, "beta_binomial_predictive",
                  texts({{"alpha", "1"}, {"beta", "1"}, {"future_trials", "4"}, {"future_successes", "2"}}))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SolveBeta, beta_binomial_predictive_at_cap, "beta_binomial_predictive",
                  texts({{"alpha", "2.5"}, {"beta", "3.5"}, {"future_trials", "100000"}, {"future_successes", "50000"}}))
    ->Unit(benchmark::kMillisecond);
// Both sides are the same Beta(1e5, 1e5), so by symmetry the exact probability is 1/2. Here the
// terms are spread over the range.
BENCHMARK_CAPTURE(BM_SolveBeta, ab_test_probability_beta_at_cap, "ab_test_probability_beta",
                  texts({{"alpha_a", "1e5"}, {"beta_a", "1e5"}, {"alpha_b", "100000"}, {"beta_b", "1e5"}}))
    ->Unit(benchmark::kMillisecond);
// A's mean is about 5e-9 and B's about 0.001, the case whose terms fall from the first.
BENCHMARK_CAPTURE(BM_SolveBeta, ab_test_probability_beta_lopsided_at_cap, "ab_test_probability_beta",
                  texts({{"alpha_a", "0.5"}, {"beta_a", "1e8"}, {"alpha_b", "100000"}, {"beta_b", "1e8"}}))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SolveBeta, beta_credible_interval, "beta_credible_interval",
                  texts({{"alpha", "1"}, {"beta", "1"}, {"level", "0.9"}}))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SolveBeta, beta_hdi, "beta_hdi", texts({{"alpha", "2"}, {"beta", "2"}, {"level", "0.5"}}))
    ->Unit(benchmark::kMicrosecond);
// Beta(2, 2) above is symmetric about 0.5; this one is skewed, with mode 11/40 = 0.275 and mean
// 12/42 = 0.286, so its interval is not centred on the mean.
BENCHMARK_CAPTURE(BM_SolveBeta, beta_hdi_95, "beta_hdi", texts({{"alpha", "12"}, {"beta", "30"}, {"level", "0.95"}}))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SolveBeta, beta_posterior_tail_probability, "beta_posterior_tail_probability",
                  texts({{"alpha", "1"}, {"beta", "1"}, {"threshold", "0.3"}}))
    ->Unit(benchmark::kMicrosecond);
// Matching moments gives alpha + beta = 0.3 * 0.7 / 0.1^2 - 1 = 20, hence Beta(6, 14).
BENCHMARK_CAPTURE(BM_SolveBeta, beta_prior_from_mean_sd, "beta_prior_from_mean_sd",
                  texts({{"mean", "0.3"}, {"sd", "0.1"}}))
    ->Unit(benchmark::kMicrosecond);
// Jeffreys' prior Beta(0.5, 0.5) becomes Beta(7.5, 43.5) after 7 successes and 43 failures.
BENCHMARK_CAPTURE(BM_SolveBeta, jeffreys_interval, "jeffreys_interval",
                  texts({{"successes", "7"}, {"trials", "50"}, {"level", "0.95"}}))
    ->Unit(benchmark::kMicrosecond);
// The order of the pairs matters: from Beta(2, 1) to Beta(1, 1) the divergence is ln 2 - 1/2,
// about 0.193, and the other way 1 - ln 2, about 0.307.
BENCHMARK_CAPTURE(BM_SolveBeta, kl_divergence_beta, "kl_divergence_beta",
                  texts({{"alpha1", "2"}, {"beta1", "1"}, {"alpha2", "1"}, {"beta2", "1"}}))
    ->Unit(benchmark::kMicrosecond);
// The mode is 0.5 and the log density's curvature there is -16, so the approximating normal has sd
// 0.25.
BENCHMARK_CAPTURE(BM_SolveBeta, laplace_approximation_beta, "laplace_approximation_beta",
                  texts({{"alpha", "3"}, {"beta", "3"}, {"level", "0.95"}}))
    ->Unit(benchmark::kMicrosecond);
// The mode of Beta(9, 5) is 8/12, the same 0.667 that the rule of succession below gives as (7 +
// 1)/(10 + 2).
BENCHMARK_CAPTURE(BM_SolveBeta, map_beta_binomial, "map_beta_binomial",
                  texts({{"alpha", "2"}, {"beta", "2"}, {"successes", "7"}, {"trials", "10"}}))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SolveBeta, rule_of_succession, "rule_of_succession", texts({{"successes", "7"}, {"trials", "10"}}))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
