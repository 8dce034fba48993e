// The logarithm and the log-gamma function in double-double arithmetic. The logarithm reduces its argument
// to m in [1, 2), takes log c from a table at the nearest c = 1 + i / 256 and adds log1p((m - c) / c) by its
// series; log-gamma is Stirling's series from 20 up.
#include "bayes/double_double.hpp"

#include <mpfr.h>

#include <array>
#include <cstddef>

namespace bayes {

namespace {

constexpr DoubleDouble kLog2{0.6931471805599453, 2.3190468138462996e-17};
constexpr DoubleDouble kLogSqrt2Pi{0.9189385332046728, -3.8782941580672414e-17};

// n / d, exact for whole n and d below 2^53: the remainder of the rounded quotient is exact under fma.
DoubleDouble quotient(double n, double d) {
  const double q = n / d;
  return {q, std::fma(-q, d, n) / d};
}

// log c and 1 / c at c = 1 + i / 256 for i = 0 .. 256, the logarithms rounded from 160 bits; built once.
struct LogTable {
  std::array<DoubleDouble, 257> log_c;
  std::array<DoubleDouble, 257> inverse_c;
};
const LogTable& log_table() {
  static const LogTable table = [] {
    LogTable t{};
    mpfr_t value, high;
    mpfr_inits2(160, value, high, static_cast<mpfr_ptr>(nullptr));
    for (std::size_t i = 0; i < t.log_c.size(); ++i) {
      const double step = static_cast<double>(i);
      mpfr_set_d(value, 1.0 + step / 256.0, MPFR_RNDN);
      mpfr_log(value, value, MPFR_RNDN);
      const double hi = mpfr_get_d(value, MPFR_RNDN);
      mpfr_set_d(high, hi, MPFR_RNDN);
      mpfr_sub(value, value, high, MPFR_RNDN);
      t.log_c[i] = {hi, mpfr_get_d(value, MPFR_RNDN)};
      t.inverse_c[i] = quotient(256.0, 256.0 + step);
    }
    mpfr_clears(value, high, static_cast<mpfr_ptr>(nullptr));
    return t;
  }();
  return table;
}

// log(1 + t) for |t| <= 2^-9 by its series t (r_1 + t (r_2 + t (r_3 + ...))) with r_k = (-1)^(k + 1) / k,
// to t^13: the six outer steps in double-double, the terms from t^7 on, below 2^-54 of the result, in doubles.
DoubleDouble log1p_small(DoubleDouble t) {
  static const std::array<DoubleDouble, 7> r = [] {
    std::array<DoubleDouble, 7> table{};
    for (std::size_t k = 1; k < table.size(); ++k) table[k] = quotient(k % 2 ? 1.0 : -1.0, static_cast<double>(k));
    return table;
  }();
  double inner = 1.0 / 13.0;
  for (int k = 12; k >= 7; --k) inner = (k % 2 ? 1.0 : -1.0) / k + t.hi * inner;
  DoubleDouble sum{inner, 0.0};
  for (std::size_t k = 6; k >= 1; --k) sum = r[k] + t * sum;
  return t * sum;
}

// Stirling's coefficients B_2k / (2k (2k - 1)) for k = 1 .. 13, numerators and denominators exact in doubles.
constexpr std::array<std::array<double, 2>, 13> kStirlingFractions{{
    {1.0, 12.0},
    {-1.0, 360.0},
    {1.0, 1260.0},
    {-1.0, 1680.0},
    {1.0, 1188.0},
    {-691.0, 360360.0},
    {1.0, 156.0},
    {-3617.0, 122400.0},
    {43867.0, 244188.0},
    {-174611.0, 125400.0},
    {77683.0, 5796.0},
    {-236364091.0, 1506960.0},
    {657931.0, 300.0},
}};

const std::array<DoubleDouble, 13>& stirling_coefficients() {
  static const std::array<DoubleDouble, 13> table = [] {
    std::array<DoubleDouble, 13> t{};
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = quotient(kStirlingFractions[k][0], kStirlingFractions[k][1]);
    return t;
  }();
  return table;
}

// Stirling's series is summed from this argument up; below it the argument is raised to it.
constexpr double kStirlingFrom = 20.0;

// How many of Stirling's terms leave a remainder below 2^-106 of log Gamma(x), for x >= 20.
std::size_t stirling_terms(double x) {
  if (x >= 1e6) return 2;
  if (x >= 1e4) return 3;
  if (x >= 1e3) return 4;
  if (x >= 100.0) return 7;
  if (x >= 50.0) return 9;
  if (x >= 30.0) return 11;
  return 13;
}

}  // namespace

DoubleDouble dd_log(DoubleDouble x) {
  // x = 2^e m with m in [1, 2), and c = 1 + i / 256 the table's point nearest m.
  int e = 0;
  const double half_mantissa = std::frexp(x.hi, &e);
  --e;
  const DoubleDouble m{2.0 * half_mantissa, std::ldexp(x.lo, -e)};
  const auto i = static_cast<std::size_t>((m.hi - 1.0) * 256.0 + 0.5);
  const double c = 1.0 + static_cast<double>(i) / 256.0;
  const LogTable& table = log_table();
  // m.hi - c is exact and a whole number of ulps of m.hi, so at least twice |m.lo| unless it is 0.
  const DoubleDouble t = detail::fast_two_sum(m.hi - c, m.lo) * table.inverse_c[i];
  return kLog2 * static_cast<double>(e) + (table.log_c[i] + log1p_small(t));
}

DoubleDouble dd_lgamma(DoubleDouble x) {
  // Exactly 0 at 1 and 2, so that log-gamma terms of no data cancel to exactly 0.
  if ((x.hi == 1.0 || x.hi == 2.0) && x.lo == 0.0) return {};
  // Below 1, log Gamma(x) = log Gamma(x + 1) - log x keeps a tiny x from underflowing the product below.
  if (x.hi < 1.0) return dd_lgamma(x + 1.0) - dd_log(x);
  DoubleDouble product{1.0, 0.0};
  bool raised = false;
  while (x.hi < kStirlingFrom) {
    product = product * x;
    x = x + 1.0;
    raised = true;
  }
  // (x - 1/2) log x - x + log sqrt(2 pi) + sum of c_k / x^(2k - 1).
  const DoubleDouble inverse = DoubleDouble{1.0, 0.0} / x;
  const DoubleDouble inverse_squared = inverse * inverse;
  const std::array<DoubleDouble, 13>& c = stirling_coefficients();
  std::size_t k = stirling_terms(x.hi) - 1;
  DoubleDouble series = c[k];
  while (k-- > 0) series = series * inverse_squared + c[k];
  const DoubleDouble leading = (x - 0.5) * dd_log(x) - x;
  const DoubleDouble value = leading + (kLogSqrt2Pi + series * inverse);
  return raised ? value - dd_log(product) : value;
}

}  // namespace bayes
