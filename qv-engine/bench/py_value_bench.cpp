// Cost of making, copying and releasing values, and of math.fsum.
#include <benchmark/benchmark.h>

#include <random>

#include "qv/py_iter.hpp"
#include "qv/py_value.hpp"

namespace {

using qv::PyValue;

// Times a value's whole life: each iteration makes one, copies it, and destroys the copy and then
// the original at the end of the loop body. The int, float, string and list benchmarks differ only
// in the callable they pass in. The fsum benchmark stands apart and sums one list prepared before
// its loop.
template <class Make>
void make_copy_release(benchmark::State& state, Make make) {
  for (auto _ : state) {
    PyValue v = make();
    PyValue copy = v;
    benchmark::DoNotOptimize(copy);
  }
}

void BM_IntValue(benchmark::State& state) {
  std::int64_t i = 0;
  // The counter is captured by reference, so each iteration makes a different integer, starting
  // from 1.
  make_copy_release(state, [&] { return PyValue::from_int(++i); });
}
BENCHMARK(BM_IntValue);

void BM_FloatValue(benchmark::State& state) {
  double x = 0.0;
  make_copy_release(state, [&] { return PyValue::from_float(x += 0.5); });
}
BENCHMARK(BM_FloatValue);

void BM_StrValue(benchmark::State& state) {
  make_copy_release(state, [] { return qv::make_str("probability"); });
}
BENCHMARK(BM_StrValue);

void BM_ListOf10Ints(benchmark::State& state) {
  make_copy_release(state, [] {
    std::vector<PyValue> items;
    // Reserving keeps the vector from reallocating as it grows, which would add to the measured
    // cost.
    items.reserve(10);
    for (int i = 0; i < 10; ++i) items.push_back(PyValue::from_int(i));
    return qv::make_list(std::move(items));
  });
}
BENCHMARK(BM_ListOf10Ints);

void BM_MathFsum1000(benchmark::State& state) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  std::vector<double> xs(1000);
  // Scaling by 2^-30 to 2^30 mixes signs and very different magnitudes, so that a plain running
  // sum would round: a mantissa of 0.5 with exponent 3 gives 4.
  for (double& x : xs) x = std::ldexp(mantissa(rng), exponent(rng));
  const PyValue list = qv::make_float_list(xs);
  for (auto _ : state) {
    auto sum = qv::py_math_fsum(list);
    benchmark::DoNotOptimize(sum);
  }
  // Must match the size of xs above.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_MathFsum1000);

}  // namespace
