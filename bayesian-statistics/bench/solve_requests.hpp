// Benchmarks of whole solves, request to answer, as a compute worker runs them: each request is registered
// as BM_Solve/<label> and must be solved.
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bayes/model.hpp"
#include "qv/solve.hpp"

namespace bench_support {

struct Request {
  const char* label;
  const char* key;
  std::vector<std::pair<const char*, const char*>> inputs;
};

inline void solve_request(benchmark::State& state, const Request& request) {
  const qv::ModelPack& model = bayes::bundled_model();
  qv::RequestInputs inputs;
  for (const auto& [name, text] : request.inputs) inputs.emplace_back(name, std::string(text));
  for (auto _ : state) {
    qv::Answer a = qv::solve(model, request.key, inputs, std::nullopt);
    if (a.outcome != "SOLVED") state.SkipWithError((request.key + std::string(": ") + a.message).c_str());
    benchmark::DoNotOptimize(a);
  }
}

inline bool register_solves(std::span<const Request> requests) {
  for (const Request& r : requests)
    benchmark::RegisterBenchmark((std::string("BM_Solve/") + r.label).c_str(), solve_request, r)
        ->Unit(benchmark::kMicrosecond);
  return true;
}

}  // namespace bench_support
