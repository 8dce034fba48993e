// The symbolic algebra in microseconds per call: reading expression text, expanding a power of a sum,
// differentiating, and reading an expression as a polynomial. No capability of the built-in model reaches
// these; the figures show what a symbolic value costs where a model uses one.

#include <benchmark/benchmark.h>

#include "qv/py_methods.hpp"
#include "qv/sym.hpp"
#include "qv/sym_parse.hpp"

namespace {

qv::SymExpr parsed(const char* text) { return *qv::parse_expression(text); }

void BM_ParseExpression(benchmark::State& state) {
  for (auto _ : state) {
    auto e = qv::parse_expression("2x^2 + 3x - 1 + sin^2(t)/(x+1)(x-1) - e^(-t/2)");
    benchmark::DoNotOptimize(e);
  }
}

void BM_ExpandPowerOfSum(benchmark::State& state) {
  const qv::SymExpr e = parsed("(x + y + 1)**12");
  for (auto _ : state) {
    auto expanded = qv::sym_expand(e);
    benchmark::DoNotOptimize(expanded);
  }
}

// Powers of sums with over a thousand terms in their expansions, and one refused for its size (814,385 terms).
void BM_ExpandLargePower(benchmark::State& state, const char* text) {
  const qv::SymExpr e = parsed(text);
  for (auto _ : state) {
    auto expanded = qv::sym_expand(e);
    benchmark::DoNotOptimize(expanded);
  }
}
BENCHMARK_CAPTURE(BM_ExpandLargePower, five_terms_to_11, "(x + y + z + t + 1)**11")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpandLargePower, four_terms_to_18, "(x + y + z + 1)**18")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpandLargePower, three_terms_to_52, "(x + y + 1)**52")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpandLargePower, refused_five_terms_to_64, "(x + y + z + t + 1)**64")
    ->Unit(benchmark::kMillisecond);
// The same sizes with a root among the terms, and with exp(x), whose powers collect into exp and so are
// multiplied term by term through the builders.
BENCHMARK_CAPTURE(BM_ExpandLargePower, with_root_five_terms_to_11, "(sqrt(x) + y + z + t + 1)**11")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpandLargePower, with_exp_five_terms_to_11, "(exp(x) + y + z + t + 1)**11")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExpandLargePower, refused_with_exp_five_terms_to_64, "(exp(x) + y + z + t + 1)**64")
    ->Unit(benchmark::kMillisecond);

void BM_DeriveProduct(benchmark::State& state) {
  const qv::SymExpr e = parsed("x**3*sin(2x)*exp(-x/2)*log(x + 1)");
  for (auto _ : state) {
    auto d = qv::sym_derive(e, "x");
    benchmark::DoNotOptimize(d);
  }
}

void BM_ReadAsPolynomial(benchmark::State& state) {
  const qv::SymExpr e = parsed("(2x + 1)**20 - x**7");
  const auto generator = qv::Rc<std::string>::make("x");
  for (auto _ : state) {
    auto p = qv::expr_to_poly(e, generator);
    benchmark::DoNotOptimize(p);
  }
}

}  // namespace

BENCHMARK(BM_ParseExpression)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpandPowerOfSum)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeriveProduct)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAsPolynomial)->Unit(benchmark::kMicrosecond);
