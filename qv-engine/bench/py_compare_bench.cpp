// Cost of the order comparison < (which ticks the work meter) and of sorted().
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "qv/py_compare.hpp"
#include "qv/py_value.hpp"

namespace {

using qv::PyValue;

// Float < Float: the common case of min(), max() and the procedures' own tests.
void BM_FloatLessThan(benchmark::State& state) {
  std::mt19937_64 rng(1);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<PyValue> xs;
  for (int i = 0; i < 1024; ++i) xs.push_back(PyValue::from_float(dist(rng)));
  std::size_t i = 0;
  for (auto _ : state) {
    auto r = qv::py_lt(xs[i & 1023], xs[(i + 1) & 1023]);
    benchmark::DoNotOptimize(r);
    ++i;
  }
}
BENCHMARK(BM_FloatLessThan);

// Int < Float goes through doubles as well.
void BM_IntLessThanFloat(benchmark::State& state) {
  const PyValue a = PyValue::from_int(3);
  const PyValue b = PyValue::from_float(3.5);
  for (auto _ : state) {
    auto r = qv::py_lt(a, b);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_IntLessThanFloat);

void BM_SortedFloats(benchmark::State& state) {
  std::mt19937_64 rng(2);
  std::uniform_real_distribution<double> dist(0.0, 1.0);
  std::vector<double> xs(static_cast<std::size_t>(state.range(0)));
  for (double& x : xs) x = dist(rng);
  const PyValue list = qv::make_float_list(xs);
  for (auto _ : state) {
    auto r = qv::py_sorted(list, false);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortedFloats)->Arg(16)->Arg(1000);

}  // namespace
