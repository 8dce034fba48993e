// One solve of each Monte Carlo, quadrature, Halton and sensitivity capability, request to answer, as a
// compute worker runs it: the worked examples, the largest designs the bodies accept (the 40-point
// Gauss-Hermite rule, a Halton point of index 10,000,000 in 20 dimensions), and a run of 10,000 values to
// show how the list estimators grow with their input.
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bayes/model.hpp"
#include "qv/solve.hpp"

namespace {

struct Request {
  std::string label;
  const char* key;
  std::vector<std::pair<const char*, std::string>> inputs;
};

// 10,000 function values 0.5, 1.5, 2.5, … as a user would paste them.
std::string many_values() {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += (i ? ", " : "") + std::to_string(i % 97) + ".5";
  return text;
}

std::vector<Request> requests() {
  return {
      {"control_variate_estimate", "control_variate_estimate", {{"y", "1, 2, 3"}, {"c", "1, 2, 3"}, {"control_mean", "2.5"}}},
      {"gauss_hermite_rule", "gauss_hermite_rule", {{"n", "2"}}},
      {"gauss_hermite_rule/n=40", "gauss_hermite_rule", {{"n", "40"}}},
      {"halton_point", "halton_point", {{"index", "5"}, {"dimension", "3"}}},
      {"halton_point/index=1e7,dimension=20", "halton_point", {{"index", "10000000"}, {"dimension", "20"}}},
      {"importance_sampling_estimate", "importance_sampling_estimate",
       {{"values", "0, 1"}, {"target_density", "0.5, 0.5"}, {"proposal_density", "0.25, 0.75"}}},
      {"monte_carlo_integration", "monte_carlo_integration", {{"values", "1, 3"}, {"lower", "0"}, {"upper", "2"}}},
      {"monte_carlo_integration/values=10000", "monte_carlo_integration",
       {{"values", many_values()}, {"lower", "0"}, {"upper", "2"}}},
      {"monte_carlo_sample_size", "monte_carlo_sample_size", {{"sigma", "10"}, {"half_width", "0.5"}, {"level", "0.95"}}},
      {"morris_elementary_effects", "morris_elementary_effects",
       {{"outputs", "[[1, 3, 4], [2, 3, 7], [0, 1, 1]]"}, {"delta", "0.5"}}},
      {"sobol_indices_g_function", "sobol_indices_g_function", {{"a", "0"}}},
      {"sobol_indices_interaction_model", "sobol_indices_interaction_model",
       {{"a1", "0"}, {"a2", "0"}, {"a12", "1"}, {"mean1", "0"}, {"sd1", "1"}, {"mean2", "0"}, {"sd2", "1"}}},
      {"sobol_indices_ishigami", "sobol_indices_ishigami", {{"a", "7"}, {"b", "0.1"}}},
      {"sobol_indices_linear_model", "sobol_indices_linear_model", {{"coefficients", "1, 1"}, {"sds", "3, 4"}}},
      {"stratified_sampling_estimate", "stratified_sampling_estimate",
       {{"weights", "0.6, 0.4"}, {"means", "10, 20"}, {"sds", "2, 5"}, {"sizes", "30, 20"}}},
  };
}

void solve_request(benchmark::State& state, const Request& request) {
  const qv::ModelPack& model = bayes::bundled_model();
  qv::RequestInputs inputs;
  for (const auto& [name, text] : request.inputs) inputs.emplace_back(name, text);
  for (auto _ : state) {
    qv::Answer a = qv::solve(model, request.key, inputs, std::nullopt);
    if (a.outcome != "SOLVED") state.SkipWithError((request.key + std::string(": ") + a.message).c_str());
    benchmark::DoNotOptimize(a);
  }
}

const bool kRegistered = [] {
  for (const Request& r : requests())
    benchmark::RegisterBenchmark(("BM_Solve/" + r.label).c_str(), solve_request, r)->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
