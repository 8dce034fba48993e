// draw_figures on every capability's worked example, as the desktop calls it after a computation: the time of
// one whole figures request, the solves it made (the base point included) and the figures it drew.
#include <benchmark/benchmark.h>

#include "bayes/model.hpp"
#include "figures/example_figures.hpp"

namespace {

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
  for (const qv::Procedure& p : bayes::bundled_model().procedures)
    benchmark::RegisterBenchmark(("draw_figures/" + p.key).c_str(), draw_one, &p)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
