// Double-double arithmetic and its logarithm and log-gamma function against the multiple-precision library at
// 256 bits: each result within a few units of 2^-106 of the size its error is stated against, from the bottom
// of the double range to beyond 1e300.
#include "bayes/double_double.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace bayes {
namespace {

// A 256-bit number, freed on scope exit.
struct Big {
  mpfr_t v;
  Big() { mpfr_init2(v, 256); }
  explicit Big(DoubleDouble x) : Big() {
    mpfr_set_d(v, x.hi, MPFR_RNDN);
    mpfr_add_d(v, v, x.lo, MPFR_RNDN);
  }
  ~Big() { mpfr_clear(v); }
  Big(const Big&) = delete;
  Big& operator=(const Big&) = delete;
};

// |got - want| in units of 2^-106 times `scale`.
double units_off(DoubleDouble got, const Big& want, double scale) {
  Big difference;
  mpfr_set_d(difference.v, got.hi, MPFR_RNDN);
  mpfr_add_d(difference.v, difference.v, got.lo, MPFR_RNDN);
  mpfr_sub(difference.v, difference.v, want.v, MPFR_RNDN);
  return std::fabs(mpfr_get_d(difference.v, MPFR_RNDN)) / (scale * 0x1p-106);
}

// Arguments from 5e-324 to 1e300 with and without a low part, spread evenly in log x, and the points where the
// reductions switch: the ends of the table's intervals, 1, 2, 20 and their neighbours.
std::vector<DoubleDouble> arguments() {
  std::vector<DoubleDouble> xs;
  std::mt19937_64 draw(48);
  for (int i = 0; i < 4000; ++i) {
    const double hi = std::pow(10.0, std::uniform_real_distribution<double>(-323.0, 300.0)(draw));
    const double lo = i % 2 ? std::ldexp(hi, -54) * std::uniform_real_distribution<double>(-1.0, 1.0)(draw) : 0.0;
    xs.push_back(detail::fast_two_sum(hi, lo));
  }
  for (int i = 0; i < 2000; ++i) {
    const double hi = std::pow(10.0, std::uniform_real_distribution<double>(-3.0, 13.0)(draw));
    xs.push_back(detail::fast_two_sum(hi, std::ldexp(hi, -55)));
  }
  for (double x : {5e-324, 1e-300, 0.5, 1.0, 2.0, 19.999999999999996, 20.0, 20.000000000000004, 1.0 + 1.0 / 512,
                   1.0 + 3.0 / 512, 2.0 - 1.0 / 512, std::nextafter(2.0, 0.0), 1e6, 1e13, 1e300}) {
    xs.push_back({x, 0.0});
  }
  return xs;
}

TEST(DoubleDouble, SumsAndProductsAreExactAndQuotientsCarry106Bits) {
  const DoubleDouble sum = detail::two_sum(1.0, 0x1p-70);
  EXPECT_EQ(sum.hi, 1.0);
  EXPECT_EQ(sum.lo, 0x1p-70);
  const DoubleDouble product = detail::two_product(1.0 + 0x1p-30, 1.0 + 0x1p-30);
  EXPECT_EQ(product.hi, 1.0 + 0x1p-29);
  EXPECT_EQ(product.lo, 0x1p-60);
  // 1/3 and 2/7 to 106 bits, and back by multiplication.
  for (const auto& [n, d] : {std::pair{1.0, 3.0}, std::pair{2.0, 7.0}, std::pair{1e300, 3e-7}}) {
    const DoubleDouble q = DoubleDouble{n, 0.0} / DoubleDouble{d, 0.0};
    Big want;
    mpfr_set_d(want.v, n, MPFR_RNDN);
    mpfr_div_d(want.v, want.v, d, MPFR_RNDN);
    EXPECT_LE(units_off(q, want, std::fabs(q.hi)), 2.0) << n << " / " << d;
    const DoubleDouble back = q * d;
    EXPECT_LE(std::fabs((back.hi - n) + back.lo), 4.0 * 0x1p-106 * n) << n << " / " << d;
  }
}

TEST(DoubleDouble, LogarithmIsWithinFourUnitsOfItsSize) {
  double worst = 0.0;
  for (const DoubleDouble x : arguments()) {
    Big want(x);
    mpfr_log(want.v, want.v, MPFR_RNDN);
    const DoubleDouble got = dd_log(x);
    const double off = units_off(got, want, 1.0 + std::fabs(got.hi));
    EXPECT_LE(off, 4.0) << "log(" << x.hi << " + " << x.lo << ")";
    worst = std::max(worst, off);
  }
  RecordProperty("largest_error_in_units", std::to_string(worst));
  const DoubleDouble log_one = dd_log({1.0, 0.0});
  EXPECT_EQ(log_one.hi, 0.0);
  EXPECT_EQ(log_one.lo, 0.0);
}

TEST(DoubleDouble, LogGammaIsWithinFourUnitsOfItsScaleAndExactlyZeroAtOneAndTwo) {
  double worst = 0.0;
  for (const DoubleDouble x : arguments()) {
    Big want(x);
    mpfr_lngamma(want.v, want.v, MPFR_RNDN);
    if (!mpfr_number_p(want.v) || std::fabs(mpfr_get_d(want.v, MPFR_RNDN)) > 1e307) continue;  // beyond doubles
    const DoubleDouble got = dd_lgamma(x);
    const double log_x = std::fabs(std::log(x.hi));
    const double off = units_off(got, want, x.hi * (1.0 + log_x) + log_x + 64.0);
    EXPECT_LE(off, 4.0) << "lgamma(" << x.hi << " + " << x.lo << ")";
    worst = std::max(worst, off);
  }
  RecordProperty("largest_error_in_units", std::to_string(worst));
  for (double x : {1.0, 2.0}) {
    const DoubleDouble zero = dd_lgamma({x, 0.0});
    EXPECT_EQ(zero.hi, 0.0) << x;
    EXPECT_EQ(zero.lo, 0.0) << x;
  }
}

}  // namespace
}  // namespace bayes
