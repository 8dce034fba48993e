// The question reader over the built-in model: the search box runs a capability search on every keystroke
// and the ask box reads a whole question, both within one frame.
#include <benchmark/benchmark.h>

#include <string>

#include "bayes/model.hpp"
#include "qv/ask_index.hpp"

namespace {

void BM_FindCapabilities(benchmark::State& state, const std::string& text) {
  const qv::ModelPack& model = bayes::bundled_model();
  qv::find_capabilities(model, "energy", 1);  // the warm-up builds the index
  for (auto _ : state) benchmark::DoNotOptimize(qv::find_capabilities(model, text, 60));
}
BENCHMARK_CAPTURE(BM_FindCapabilities, one_word, std::string("posterior"));
BENCHMARK_CAPTURE(BM_FindCapabilities, five_words, std::string("credible interval for beta posterior"));
BENCHMARK_CAPTURE(BM_FindCapabilities, twelve_words_typo,
                  std::string("what is the posterior varience of a normal mean with known sigma and prio"));

void BM_BuildCapabilityIndex(benchmark::State& state) {
  const qv::ModelPack& model = bayes::bundled_model();
  for (auto _ : state) benchmark::DoNotOptimize(qv::build_capability_index(model));
}
BENCHMARK(BM_BuildCapabilityIndex)->Unit(benchmark::kMillisecond);

}  // namespace
