// draw_figures on every capability's worked example, as the desktop calls it after a computation: the time of
// one whole figures request, the solves it made (the base point included) and the figures it drew. And every
// worked example solved once, request to answer: the engine's share of a self-test run.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bayes/model.hpp"
#include "figures/example_figures.hpp"
#include "qv/coerce.hpp"
#include "qv/solve.hpp"
#include "worked_example.hpp"

namespace {

struct Request {
  std::string key;
  qv::RequestInputs inputs;
};

void solve_all_examples(benchmark::State& state) {
  const qv::ModelPack& model = bayes::bundled_model();
  std::vector<Request> requests;
  for (const qv::Procedure& p : model.procedures) {
    const qv::json::Value example = tools::request_from_example(p.structured_example);
    Request r{example.find("key")->as_string(), {}};
    for (const auto& [name, value] : example.find("inputs")->members())
      r.inputs.emplace_back(name, qv::input_value_from_json(value));
    requests.push_back(std::move(r));
  }
  for (auto _ : state) {
    for (const Request& r : requests) {
      qv::Answer a = qv::solve(model, r.key, r.inputs, std::nullopt);
      if (a.outcome != "SOLVED") state.SkipWithError((r.key + ": " + a.message).c_str());
      benchmark::DoNotOptimize(a);
    }
  }
  state.counters["examples"] = static_cast<double>(requests.size());
}

void draw_one(benchmark::State& state, const qv::Procedure* procedure) {
  const qv::ModelPack& model = bayes::bundled_model();
  tools::ExampleFigures drawn;
  for (auto _ : state) {
    drawn = tools::draw_example_figures(model, *procedure);
    benchmark::DoNotOptimize(drawn);
  }
  state.counters["solves"] = static_cast<double>(drawn.solves);
  state.counters["figures"] = static_cast<double>(drawn.figures.size());
}

}  // namespace

// The model is built in main, not during static initialisation, where its embedded data may not be ready yet.
int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("solve/all_worked_examples", solve_all_examples)->Unit(benchmark::kMillisecond);
  for (const qv::Procedure& p : bayes::bundled_model().procedures)
    benchmark::RegisterBenchmark(("draw_figures/" + p.key).c_str(), draw_one, &p)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
