// The beta, gamma and Student t quantiles, the heaviest special functions the procedures call, on typical and
// extreme shapes: time per call, and the work-meter steps per call as the counter "steps". The cases named
// r_anchor_* are the ones timed against R's qbeta, qgamma and qt on this machine.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bayes/special.hpp"
#include "qv/py_error.hpp"

namespace {

using bayes::PyValue;

template <class Call>
void metered_loop(benchmark::State& state, Call call) {
  std::uint64_t steps = 0;
  for (auto _ : state) {
    const std::uint64_t before = qv::read_work_counter();
    auto r = call();
    steps += qv::read_work_counter() - before;
    if (!r) state.SkipWithError("the quantile failed");
    benchmark::DoNotOptimize(r);
  }
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kAvgIterations);
}

void beta_quantile(benchmark::State& state, double p, double a, double b) {
  const PyValue pv = PyValue::from_float(p), av = PyValue::from_float(a), bv = PyValue::from_float(b);
  metered_loop(state, [&] { return bayes::beta_quantile(pv, av, bv); });
}

void gamma_quantile(benchmark::State& state, double p, double shape) {
  const PyValue pv = PyValue::from_float(p), sv = PyValue::from_float(shape);
  metered_loop(state, [&] { return bayes::gamma_quantile(pv, sv); });
}

void student_t_quantile(benchmark::State& state, double p, double nu) {
  const PyValue pv = PyValue::from_float(p), nv = PyValue::from_float(nu);
  metered_loop(state, [&] { return bayes::student_t_quantile(pv, nv); });
}

// A 95% interval's ends of a posterior after a few dozen trials, then lopsided, tiny and huge shapes.
BENCHMARK_CAPTURE(beta_quantile, typical_lower, 0.025, 12.0, 30.0);
BENCHMARK_CAPTURE(beta_quantile, typical_upper, 0.975, 12.0, 30.0);
BENCHMARK_CAPTURE(beta_quantile, jeffreys_no_successes, 0.975, 0.5, 200.5);
BENCHMARK_CAPTURE(beta_quantile, tiny_shapes, 0.3, 0.01, 0.02);
BENCHMARK_CAPTURE(beta_quantile, lopsided, 1e-6, 0.05, 1e4);
BENCHMARK_CAPTURE(beta_quantile, huge_shapes, 0.025, 1e5, 2e5);
BENCHMARK_CAPTURE(beta_quantile, very_huge_shapes, 0.975, 1e8, 1e8);
BENCHMARK_CAPTURE(beta_quantile, r_anchor_upper_9_5, 0.975, 9.0, 5.0);

BENCHMARK_CAPTURE(gamma_quantile, typical_lower, 0.025, 8.0);
BENCHMARK_CAPTURE(gamma_quantile, typical_upper, 0.975, 8.0);
BENCHMARK_CAPTURE(gamma_quantile, small_shape, 0.5, 0.05);
BENCHMARK_CAPTURE(gamma_quantile, vague_prior, 0.999, 0.001);
BENCHMARK_CAPTURE(gamma_quantile, large_shape, 0.975, 1e4);
BENCHMARK_CAPTURE(gamma_quantile, huge_shape, 0.025, 1e8);
BENCHMARK_CAPTURE(gamma_quantile, far_tail, 1 - 1e-12, 3.0);

BENCHMARK_CAPTURE(student_t_quantile, r_anchor_upper_7, 0.975, 7.0);

}  // namespace
