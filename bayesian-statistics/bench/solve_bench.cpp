// One solve of a capability's worked example, request to answer, as a compute worker runs it.
#include <benchmark/benchmark.h>

#include "bayes/model.hpp"
#include "qv/solve.hpp"

namespace {

void BM_SolveAbTestWorkedExample(benchmark::State& state) {
  const qv::ModelPack& model = bayes::bundled_model();
  const qv::RequestInputs inputs{{"alpha_a", std::string("21")},
                                 {"beta_a", std::string("81")},
                                 {"alpha_b", std::string("31")},
                                 {"beta_b", std::string("71")}};
  for (auto _ : state) {
    qv::Answer a = qv::solve(model, "ab_test_probability_beta", inputs, std::nullopt);
    benchmark::DoNotOptimize(a);
  }
}
BENCHMARK(BM_SolveAbTestWorkedExample)->Unit(benchmark::kMicrosecond);

}  // namespace
