// Float arithmetic through the value runtime, in nanoseconds per operation: the whole operator call (work
// meter tick, dispatch on the operand variants, the result value), over a fixed spread of operands.
// For comparison, CPython's `x + y` on floats: python3 -m timeit -s "x = 1.5; y = 2.25" "x + y".

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <random>

#include "qv/py_arith.hpp"
#include "qv/py_value.hpp"

namespace {

constexpr std::size_t kArgs = 1024;

std::array<qv::PyValue, kArgs> float_spread(double lo, double hi, unsigned seed) {
  std::mt19937_64 gen(seed);
  std::array<qv::PyValue, kArgs> out;
  for (qv::PyValue& v : out) v = qv::PyValue::from_float(lo + (hi - lo) * (static_cast<double>(gen() >> 11) * 0x1p-53));
  return out;
}

const std::array<qv::PyValue, kArgs> kLeft = float_spread(0.01, 100.0, 1);
const std::array<qv::PyValue, kArgs> kRight = float_spread(-50.0, 50.0, 2);

template <qv::PyResult<qv::PyValue> (*Op)(const qv::PyValue&, const qv::PyValue&)>
void float_op(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    auto r = Op(kLeft[i], kRight[i]);
    benchmark::DoNotOptimize(r);
    i = (i + 1) % kArgs;
  }
}

void BM_PyAddFloat(benchmark::State& state) { float_op<qv::py_add>(state); }
void BM_PyMulFloat(benchmark::State& state) { float_op<qv::py_mul>(state); }
void BM_PyPowFloat(benchmark::State& state) { float_op<qv::py_pow>(state); }

// Small integers take the 64-bit path with an overflow check.
void BM_PyAddInt(benchmark::State& state) {
  const qv::PyValue a = qv::PyValue::from_int(123456789), b = qv::PyValue::from_int(-987654321);
  for (auto _ : state) {
    auto r = qv::py_add(a, b);
    benchmark::DoNotOptimize(r);
  }
}

BENCHMARK(BM_PyAddFloat);
BENCHMARK(BM_PyMulFloat);
BENCHMARK(BM_PyPowFloat);
BENCHMARK(BM_PyAddInt);

}  // namespace
