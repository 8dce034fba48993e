// The engine's exp, log and pow against the C library's, in nanoseconds per call over a fixed spread of
// arguments (so that neither branch prediction nor constant folding flatters either side).

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <random>

#include "qv/f64_kernels.hpp"

namespace {

// Times each engine kernel and its C library counterpart over the same table of 1024 arguments, so
// that a pair of figures differs by the function and not by the inputs. The tables are filled
// once, during static initialization, from fixed seeds. The two loop templates take the function
// as a template argument and walk the table cyclically, one call per iteration.
constexpr std::size_t kArgs = 1024;

std::array<double, kArgs> spread(double lo, double hi, unsigned seed) {
  std::mt19937_64 gen(seed);
  std::array<double, kArgs> out{};
  // The shift keeps the top 53 bits, which a double holds exactly, and the scaling gives a
  // fraction in [0, 1): a draw of 2^63 becomes 2^52 * 2^-53 = 0.5, midway between lo and hi.
  for (double& v : out) v = lo + (hi - lo) * (static_cast<double>(gen() >> 11) * 0x1p-53);
  return out;
}

// Within ±700 the results stay finite and normal; a double exp overflows just above 709.78.
const std::array<double, kArgs> kExpArgs = spread(-700.0, 700.0, 1);
const std::array<double, kArgs> kLogArgs = spread(1e-3, 1e3, 2);
const std::array<double, kArgs> kPowBases = spread(0.01, 100.0, 3);
const std::array<double, kArgs> kPowExponents = spread(-50.0, 50.0, 4);

template <double (*F)(double)>
void unary(benchmark::State& state, const std::array<double, kArgs>& args) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(F(args[i]));
    i = (i + 1) % kArgs;
  }
}

template <double (*F)(double, double)>
void binary(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(F(kPowBases[i], kPowExponents[i]));
    i = (i + 1) % kArgs;
  }
}

double std_exp(double x) { return std::exp(x); }
double std_log(double x) { return std::log(x); }
double std_pow(double x, double y) { return std::pow(x, y); }

void BM_f64_exp(benchmark::State& s) { unary<qv::f64_exp>(s, kExpArgs); }
void BM_std_exp(benchmark::State& s) { unary<std_exp>(s, kExpArgs); }
void BM_f64_log(benchmark::State& s) { unary<qv::f64_log>(s, kLogArgs); }
void BM_std_log(benchmark::State& s) { unary<std_log>(s, kLogArgs); }
void BM_f64_pow(benchmark::State& s) { binary<qv::f64_pow>(s); }
void BM_std_pow(benchmark::State& s) { binary<std_pow>(s); }

}  // namespace

BENCHMARK(BM_f64_exp);
BENCHMARK(BM_std_exp);
BENCHMARK(BM_f64_log);
BENCHMARK(BM_std_log);
BENCHMARK(BM_f64_pow);
BENCHMARK(BM_std_pow);
