// The common use of the re module: a fixed pattern fetched from this thread's cache, then one search of a
// short text. The second benchmark leaves out the cache lookup.
#include <benchmark/benchmark.h>

#include "qv/py_re.hpp"

namespace {

constexpr const char* kEdgePattern = "(\\w+)\\s*->\\s*(\\w+)(?:\\s*:\\s*([\\d.]+))?";

void BM_ReCachedCompileAndSearch(benchmark::State& state) {
  qv::PyValue subject = qv::make_str("edge Prior -> Posterior: 0.75");
  for (auto _ : state) {
    auto pattern = qv::re_compile(kEdgePattern);
    auto match = qv::re_match_op(**pattern, "search", subject, 0);
    benchmark::DoNotOptimize(match);
  }
}
BENCHMARK(BM_ReCachedCompileAndSearch);

void BM_ReSearchOnly(benchmark::State& state) {
  auto pattern = qv::re_compile(kEdgePattern).value();
  qv::PyValue subject = qv::make_str("edge Prior -> Posterior: 0.75");
  for (auto _ : state) {
    auto match = qv::re_match_op(*pattern, "search", subject, 0);
    benchmark::DoNotOptimize(match);
  }
}
BENCHMARK(BM_ReSearchOnly);

}  // namespace
