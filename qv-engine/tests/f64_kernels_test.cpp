/*
 * Checks double-precision math kernels and their lookup tables in three ways: against fixed
 * values, against MPFR within an error bound, and against the C library bit for bit. For accuracy,
 * Inputs draws seeded arguments, MPFR evaluates the same double at higher precision, UlpMeter
 * turns the gap into units in the last place, and Worst keeps the argument behind the largest
 * error for the final assertion. The agreement tests draw arguments the same way but count
 * mismatches. Bit-for-bit comparisons go through same_double, so a zero of the wrong sign fails.
 */
#include "qv/f64_kernels.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "../src/py/f64_kernel_tables.hpp"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The smallest positive double; a nonzero result below half of it rounds to zero.
constexpr double kMinSubnormal = 0x1p-1074;

std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }

// Same double, signed zeros told apart; any NaN matches any NaN.
bool same_double(double a, double b) {
  // Plain == would accept -0.0 for 0.0 and reject NaN for NaN, and the tables below need the
  // opposite in both cases.
  return (std::isnan(a) && std::isnan(b)) || bits_of(a) == bits_of(b);
}

// 17 significant digits identify a double uniquely, and the hex form shows its bits so that a
// failing input can be pasted back exactly.
std::string show(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g (%a)", x, x);
  return buf;
}

// An MPFR number that frees itself.
class Big {
 public:
  // mpfr_init2 leaves the value as NaN, so a Big has to be set before it is read.
  explicit Big(mpfr_prec_t precision = 256) { mpfr_init2(v_, precision); }
  // mpfr_t points to memory it owns, so a member-wise copy would have two destructors clear the
  // same block.
  Big(const Big&) = delete;
  Big& operator=(const Big&) = delete;
  ~Big() { mpfr_clear(v_); }
  mpfr_ptr get() { return v_; }

 private:
  mpfr_t v_;
};

// ---------------------------------------------------------------------------------------------------
// Tables

TEST(F64KernelTables, QuotedEntries) {
  using namespace qv::f64_tables;
  struct Case {
    const char* what;
    double got;
    double want;
  };
  // Some entries appear twice, in decimal and in hex, as two spellings of one double. The exp
  // table stores the bits of H less k << 45, so for entry 1 the test adds 1 << 45 back before
  // reading H = 2^(1/128), about 1.00543.
  const Case cases[] = {
      {"exp[0].tail", exp_table[0].tail, 0.0},
      {"exp[0].scale", std::bit_cast<double>(exp_table[0].scale_bits), 1.0},
      {"exp[1].tail", exp_table[1].tail, 9.447885451727066e-17},
      {"exp[1].H", std::bit_cast<double>(exp_table[1].scale_bits + (std::uint64_t{1} << 45)),
       1.0054299011128027},
      {"log[0].invc", log_table[0].invc, 1.4504249240398293},
      {"log[0].invc hex", log_table[0].invc, 0x1.734f0c3e0de9fp+0},
      {"log[0].logc", log_table[0].logc, -0.3718565645633589},
      {"log[0].logc hex", log_table[0].logc, -0x1.7cc7f79e69000p-2},
      {"log[1].invc", log_table[1].invc, 1.442253508327276},
      {"log[1].logc", log_table[1].logc, -0.36620682668944937},
      {"log[127].invc", log_table[127].invc, 0.729344777457841},
      {"log[127].logc", log_table[127].logc, 0.31560871301871884},
      {"log2[0].invc", log2_table[0].invc, 1.4463276106642393},
      {"log2[0].invc hex", log2_table[0].invc, 0x1.724286bb1acf8p+0},
      {"log2[0].logc", log2_table[0].logc, -0.5323943771486483},
      {"log2[0].logc hex", log2_table[0].logc, -0x1.1095feecdb000p-1},
      {"log2[63].invc", log2_table[63].invc, 0.7314286113178112},
      {"log2[63].logc", log2_table[63].logc, 0.45121103315341315},
      {"pow[0].invc", pow_log_table[0].invc, 1.4140625},
      {"pow[0].logc", pow_log_table[0].logc, -0.3464667673462145},
      {"pow[0].logc hex", pow_log_table[0].logc, -0x1.62c82f2b9c800p-2},
      {"pow[0].logctail", pow_log_table[0].logctail, 5.929407345889625e-15},
      {"pow[0].logctail hex", pow_log_table[0].logctail, 0x1.ab42428375680p-48},
      {"pow[74].invc", pow_log_table[74].invc, 1.0},
      {"pow[74].logc", pow_log_table[74].logc, 0.0},
      {"pow[74].logctail", pow_log_table[74].logctail, 0.0},
      {"pow[75].invc", pow_log_table[75].invc, 1.0},
      {"pow[75].logc", pow_log_table[75].logc, 0.0},
      {"pow[75].logctail", pow_log_table[75].logctail, 0.0},
      {"pow[127].invc", pow_log_table[127].invc, 0.7109375},
  };
  for (const Case& c : cases) {
    // Bitwise comparison also rejects a table zero stored as -0.0.
    EXPECT_TRUE(same_double(c.got, c.want)) << c.what << ": " << show(c.got) << " want " << show(c.want);
  }
}

// Every exp entry follows its rule: H = 2^(k/128) rounded, tail = (2^(k/128) − H)/H rounded.
TEST(F64KernelTables, ExpEntriesFollowTheirRule) {
  // At 256 bits the tail, which is the part of 2^(k/128) lost in rounding to a double, still has
  // plenty of correct digits after the subtraction.
  Big exact, h, tail;
  for (int k = 0; k < 128; ++k) {
    mpfr_set_si(exact.get(), k, MPFR_RNDN);
    mpfr_div_ui(exact.get(), exact.get(), 128, MPFR_RNDN);  // exact: k/128
    mpfr_exp2(exact.get(), exact.get(), MPFR_RNDN);
    // H is rounded to a double first and then loaded back, because the tail has to measure the
    // error of the rounded H and not of the exact power.
    const double hd = mpfr_get_d(exact.get(), MPFR_RNDN);
    mpfr_set_d(h.get(), hd, MPFR_RNDN);
    mpfr_sub(tail.get(), exact.get(), h.get(), MPFR_RNDN);
    mpfr_div(tail.get(), tail.get(), h.get(), MPFR_RNDN);
    const auto& entry = qv::f64_tables::exp_table[static_cast<std::size_t>(k)];
    // The fraction field has 52 bits, so k << 45 is k/128 of one exponent step. Adding (128·m + k)
    // << 45 to the stored bits thus restores H and raises its exponent by m in a single integer
    // addition.
    EXPECT_EQ(entry.scale_bits, bits_of(hd) - (static_cast<std::uint64_t>(k) << 45)) << "entry " << k;
    EXPECT_TRUE(same_double(entry.tail, mpfr_get_d(tail.get(), MPFR_RNDN))) << "entry " << k;
  }
}

// |logc + logctail + log_f(invc)| ≤ bound, with log_f the table's logarithm.
double table_log_error(double invc, double logc, double logctail,
                       int (*log_f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t)) {
  // logc + logctail stands for −log(invc), so the sum should cancel to almost nothing; with invc =
  // 1 and both parts 0 it is exactly 0. The terms are around 0.4 and the bounds go down to 4e-30,
  // far below what double arithmetic could resolve, hence the 256 bits.
  Big v;
  mpfr_set_d(v.get(), invc, MPFR_RNDN);
  // log_f must use the base of the table being checked: mpfr_log for the natural logarithms,
  // mpfr_log2 for log2.
  log_f(v.get(), v.get(), MPFR_RNDN);
  mpfr_add_d(v.get(), v.get(), logc, MPFR_RNDN);
  mpfr_add_d(v.get(), v.get(), logctail, MPFR_RNDN);
  return std::fabs(mpfr_get_d(v.get(), MPFR_RNDN));
}

TEST(F64KernelTables, LogEntriesMatchTheirInverses) {
  for (std::size_t i = 0; i < qv::f64_tables::log_table.size(); ++i) {
    const auto& e = qv::f64_tables::log_table[i];
    // There is no tail here, so logc alone has to be this close. Rounding an arbitrary logarithm
    // near 0.37 to a double can cost up to 2.8e-17, so the bound holds only where log(invc)
    // happens to lie very near a double. Changing an invc therefore means finding another such
    // value, not just recomputing logc.
    EXPECT_LE(table_log_error(e.invc, e.logc, 0.0, mpfr_log), 1e-20) << "log entry " << i;
  }
  for (std::size_t i = 0; i < qv::f64_tables::log2_table.size(); ++i) {
    const auto& e = qv::f64_tables::log2_table[i];
    EXPECT_LE(table_log_error(e.invc, e.logc, 0.0, mpfr_log2), 4e-21) << "log2 entry " << i;
  }
  // Starting from infinity lets entry 0 pass the order check.
  double previous_invc = kInf;
  for (std::size_t i = 0; i < qv::f64_tables::pow_log_table.size(); ++i) {
    const auto& e = qv::f64_tables::pow_log_table[i];
    EXPECT_LE(table_log_error(e.invc, e.logc, e.logctail, mpfr_log), 4e-30) << "pow entry " << i;
    // Scaling by a power of two is exact, so equality with trunc means that invc is a whole number
    // of 256ths: 1.4140625 · 256 = 362.
    EXPECT_EQ(e.invc * 256.0, std::trunc(e.invc * 256.0)) << "pow entry " << i << ": invc in 1/256";
    // logc must be a multiple of 2^-43, which keeps its low bits zero; logctail carries what that
    // leaves out, such as 5.9e-15 for entry 0.
    EXPECT_EQ(e.logc * 0x1p43, std::trunc(e.logc * 0x1p43)) << "pow entry " << i << ": logc low bits";
    // Entries may repeat but not rise: 74 and 75 both have invc = 1.
    EXPECT_LE(e.invc, previous_invc) << "pow entry " << i;
    previous_invc = e.invc;
  }
}

// ---------------------------------------------------------------------------------------------------
// Special values, checked bit for bit

TEST(F64Kernels, SpecialValues) {
  using namespace qv;
  struct Case {
    const char* what;
    double got;
    double want;
  };
  // Many rows sit on either side of a limit. exp(709.78) is still finite while exp(710) overflows;
  // exp(-745.13) rounds up to the smallest subnormal while exp(-746) gives 0. sinh(710.4) must be
  // finite although exp(710.4) is not, since it is half as large. pow(-0.5, 1075) is exactly half
  // the smallest subnormal, so it ties to even and gives zero, with the minus sign of an odd
  // power. An exponent like 2^70 counts as even, as do all doubles that large.
  const Case cases[] = {
      {"exp(0)", f64_exp(0.0), 1.0},
      {"exp(-0)", f64_exp(-0.0), 1.0},
      {"exp(-inf)", f64_exp(-kInf), 0.0},
      {"exp(inf)", f64_exp(kInf), kInf},
      {"exp(nan)", f64_exp(kNaN), kNaN},
      {"exp(709.78)", f64_exp(709.78), 1.7928227943945155e+308},
      {"exp(710)", f64_exp(710.0), kInf},
      {"exp(-745.13)", f64_exp(-745.13), kMinSubnormal},
      {"exp(-746)", f64_exp(-746.0), 0.0},
      {"exp(2^-60)", f64_exp(0x1p-60), 1.0},
      {"exp(1)", f64_exp(1.0), 2.718281828459045},
      {"exp(-708.5) subnormal", f64_exp(-708.5), 2.006132305331306e-308},

      {"log(1)", f64_log(1.0), 0.0},
      {"log(0)", f64_log(0.0), -kInf},
      {"log(-0)", f64_log(-0.0), -kInf},
      {"log(-1)", f64_log(-1.0), kNaN},
      {"log(-inf)", f64_log(-kInf), kNaN},
      {"log(inf)", f64_log(kInf), kInf},
      {"log(nan)", f64_log(kNaN), kNaN},
      {"log(min subnormal)", f64_log(kMinSubnormal), -744.4400719213812},
      {"log(e)", f64_log(2.718281828459045), 1.0},

      {"log2(1)", f64_log2(1.0), 0.0},
      {"log2(8)", f64_log2(8.0), 3.0},
      {"log2(0)", f64_log2(0.0), -kInf},
      {"log2(-2)", f64_log2(-2.0), kNaN},
      {"log2(inf)", f64_log2(kInf), kInf},
      {"log2(min subnormal)", f64_log2(kMinSubnormal), -1074.0},
      {"log2(2^-1030)", f64_log2(0x1p-1030), -1030.0},

      {"log10(1000)", f64_log10(1000.0), 3.0},
      {"log10(1e-300)", f64_log10(1e-300), -300.0},
      {"log10(-0)", f64_log10(-0.0), -kInf},
      {"log10(-1)", f64_log10(-1.0), kNaN},
      {"log10(inf)", f64_log10(kInf), kInf},
      {"log10(nan)", f64_log10(kNaN), kNaN},
      {"log10(min subnormal)", f64_log10(kMinSubnormal), -323.3062153431158},

      {"pow(nan, 0)", f64_pow(kNaN, 0.0), 1.0},
      {"pow(1, nan)", f64_pow(1.0, kNaN), 1.0},
      {"pow(nan, 1)", f64_pow(kNaN, 1.0), kNaN},
      {"pow(2, nan)", f64_pow(2.0, kNaN), kNaN},
      {"pow(-1, inf)", f64_pow(-1.0, kInf), 1.0},
      {"pow(-1, -inf)", f64_pow(-1.0, -kInf), 1.0},
      {"pow(0.5, inf)", f64_pow(0.5, kInf), 0.0},
      {"pow(2, -inf)", f64_pow(2.0, -kInf), 0.0},
      {"pow(0.5, -inf)", f64_pow(0.5, -kInf), kInf},
      {"pow(2, inf)", f64_pow(2.0, kInf), kInf},
      {"pow(-0, -3)", f64_pow(-0.0, -3.0), -kInf},
      {"pow(-0, -2)", f64_pow(-0.0, -2.0), kInf},
      {"pow(-0, 3)", f64_pow(-0.0, 3.0), -0.0},
      {"pow(-0, 0.5)", f64_pow(-0.0, 0.5), 0.0},
      {"pow(0, -1)", f64_pow(0.0, -1.0), kInf},
      {"pow(-8, 1/3)", f64_pow(-8.0, 1.0 / 3.0), kNaN},
      {"pow(-2, 3)", f64_pow(-2.0, 3.0), -8.0},
      {"pow(-inf, 3)", f64_pow(-kInf, 3.0), -kInf},
      {"pow(-inf, -3)", f64_pow(-kInf, -3.0), -0.0},
      {"pow(-inf, 0.5)", f64_pow(-kInf, 0.5), kInf},
      {"pow(2, 1024)", f64_pow(2.0, 1024.0), kInf},
      {"pow(2, -1075)", f64_pow(2.0, -1075.0), 0.0},
      {"pow(-0.5, 1075)", f64_pow(-0.5, 1075.0), -0.0},
      {"pow(-2, -1073)", f64_pow(-2.0, -1073.0), -1e-323},
      {"pow(10, 2)", f64_pow(10.0, 2.0), 100.0},
      {"pow(2, 0.5)", f64_pow(2.0, 0.5), 1.4142135623730951},
      {"pow(-3, 2^70) even", f64_pow(-3.0, 0x1p70), kInf},
      {"pow(-1.5, 1e-30)", f64_pow(-1.5, 1e-30), kNaN},
      {"pow(2, 1e-30) tiny y", f64_pow(2.0, 1e-30), 1.0},
      {"pow(min subnormal, 0.5)", f64_pow(kMinSubnormal, 0.5), 0x1p-537},

      {"expm1(0)", f64_expm1(0.0), 0.0},
      {"expm1(-0)", f64_expm1(-0.0), -0.0},
      {"expm1(-inf)", f64_expm1(-kInf), -1.0},
      {"expm1(inf)", f64_expm1(kInf), kInf},
      {"expm1(nan)", f64_expm1(kNaN), kNaN},
      {"expm1(-40)", f64_expm1(-40.0), -1.0},
      {"expm1(709.8)", f64_expm1(709.8), kInf},
      {"expm1(1e-300)", f64_expm1(1e-300), 1e-300},
      {"expm1(709.78)", f64_expm1(709.78), 1.7928227943945155e+308},

      {"log1p(-1)", f64_log1p(-1.0), -kInf},
      {"log1p(-1.5)", f64_log1p(-1.5), kNaN},
      {"log1p(1e-300)", f64_log1p(1e-300), 1e-300},
      {"log1p(-0)", f64_log1p(-0.0), -0.0},
      {"log1p(inf)", f64_log1p(kInf), kInf},
      {"log1p(-inf)", f64_log1p(-kInf), kNaN},
      {"log1p(nan)", f64_log1p(kNaN), kNaN},
      {"log1p(-nan)", f64_log1p(-kNaN), kNaN},
      {"log1p(1)", f64_log1p(1.0), 0.6931471805599453},

      {"sinh(-0)", f64_sinh(-0.0), -0.0},
      {"sinh(711)", f64_sinh(711.0), kInf},
      {"sinh(-711)", f64_sinh(-711.0), -kInf},
      {"sinh(710.4) near overflow", f64_sinh(710.4), 1.6663642832806494e+308},
      {"cosh(710.4) near overflow", f64_cosh(710.4), 1.6663642832806494e+308},
      {"sinh(nan)", f64_sinh(kNaN), kNaN},
      {"sinh(-inf)", f64_sinh(-kInf), -kInf},
      {"cosh(0)", f64_cosh(0.0), 1.0},
      {"cosh(inf)", f64_cosh(kInf), kInf},
      {"cosh(-inf)", f64_cosh(-kInf), kInf},
      {"cosh(-711)", f64_cosh(-711.0), kInf},
      {"cosh(nan)", f64_cosh(kNaN), kNaN},
      {"tanh(30)", f64_tanh(30.0), 1.0},
      {"tanh(-30)", f64_tanh(-30.0), -1.0},
      {"tanh(-0)", f64_tanh(-0.0), -0.0},
      {"tanh(inf)", f64_tanh(kInf), 1.0},
      {"tanh(-inf)", f64_tanh(-kInf), -1.0},
      {"tanh(nan)", f64_tanh(kNaN), kNaN},
      {"tanh(1e-300)", f64_tanh(1e-300), 1e-300},
  };
  for (const Case& c : cases) {
    // A failed row does not end the loop, so one run lists every wrong value.
    EXPECT_TRUE(same_double(c.got, c.want)) << c.what << ": " << show(c.got) << " want " << show(c.want);
  }
}

// ---------------------------------------------------------------------------------------------------
// Accuracy against MPFR

// Deterministic inputs from a fixed-seed mt19937_64 (its output sequence is fixed by the standard).
class Inputs {
 public:
  explicit Inputs(std::uint64_t seed) : gen_(seed) {}
  // Keeps the top 53 of 64 bits, as many as a double holds exactly, which gives multiples of 2^-53
  // from 0 up to 1 − 2^-53.
  double unit() { return static_cast<double>(gen_() >> 11) * 0x1p-53; }
  double linear(double lo, double hi) { return lo + (hi - lo) * unit(); }
  // Magnitude spread evenly over the bit patterns between |a| and |b| (about log-uniform), sign of a.
  double patterns(double a, double b) {
    // For non-negative doubles the order of the bit patterns is the order of the values. Taking
    // min and max lets a range be written either way round, as in {-1e-20, -1.0}.
    const std::uint64_t lo = std::min(bits_of(std::fabs(a)), bits_of(std::fabs(b)));
    const std::uint64_t hi = std::max(bits_of(std::fabs(a)), bits_of(std::fabs(b)));
    // The + 1 makes both ends reachable, so an upper end of infinity can yield infinity itself but
    // no NaN, whose patterns lie above it.
    const double m = std::bit_cast<double>(lo + gen_() % (hi - lo + 1));
    return std::signbit(a) ? -m : m;
  }
  // All 64 bits, so as a double it may be infinite, NaN or negative.
  std::uint64_t raw() { return gen_(); }

 private:
  // Each draw advances this state, so adding, removing or moving one changes the inputs that
  // follow it.
  std::mt19937_64 gen_;
};

// Linear spends nearly all its samples near the large end of a wide range; Patterns gives each
// power of two about the same share.
enum class Spread { Linear, Patterns };

// With Patterns the sign comes from lo alone, so such a range must not cross zero; with Linear it
// may.
struct Range {
  double lo;
  double hi;
  Spread spread;
};

double draw(Inputs& in, const Range& r) {
  return r.spread == Spread::Linear ? in.linear(r.lo, r.hi) : in.patterns(r.lo, r.hi);
}

// Error of a result against the exact value in units in the last place of the exact value's double
// (subnormals included). Infinite or zero exact results must be met exactly.
class UlpMeter {
 public:
  double error(double got, mpfr_ptr exact) {
    // Where the exact function is undefined, any NaN is accepted and any number counts as an
    // infinite error.
    if (mpfr_nan_p(exact)) return std::isnan(got) ? 0.0 : kInf;
    // Rounding to double first shows whether the exact value overflows; if it does, only the
    // infinity of the same sign is right.
    const double rounded = mpfr_get_d(exact, MPFR_RNDN);
    if (std::isinf(rounded) || std::isinf(got) || mpfr_zero_p(exact)) {
      return same_double(got, rounded) ? 0.0 : kInf;
    }
    mpfr_set_d(diff_.get(), got, MPFR_RNDN);
    mpfr_sub(diff_.get(), diff_.get(), exact, MPFR_RNDN);
    // A double with MPFR exponent e (value in [2^(e−1), 2^e)) has its last place at 2^(e−53).
    const long e = std::max<long>(mpfr_get_exp(exact), -1021);
    mpfr_mul_2si(diff_.get(), diff_.get(), 53 - e, MPFR_RNDN);
    return std::fabs(mpfr_get_d(diff_.get(), MPFR_RNDN));
  }

 private:
  // 512 bits hold the difference between a 53-bit result and a nearby 128-bit reference without
  // rounding. As a member it is allocated once per meter and not once per sample.
  Big diff_{512};
};

using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// The unary tests leave y at 0; only the pow test uses it.
struct Worst {
  double ulps = 0.0;
  double x = 0.0;
  double y = 0.0;
};

// Total for one kernel, shared out among its ranges, so adding a range thins out the others.
constexpr int kSamplesPerKernel = 100000;
// 75 bits more than a double, so the reference's own rounding error is negligible beside bounds
// given in hundredths of a ULP.
constexpr mpfr_prec_t kReferencePrecision = 128;

// Bounds, in ULPs of the exact value: the table-driven kernels are published at below 0.52 (exp, log,
// pow) and 0.55 (log2); fdlibm's expm1 and log1p stay below 1. fdlibm's log10, sinh, cosh and tanh round
// two or three times after exp, expm1 or log (tanh's 1 − 2/(t + 2) also loses a bit to cancellation);
// their known worst cases are 2 ULP from the correctly rounded result, that is below 2.5 of the exact.
struct UnaryAccuracyCase {
  // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
  // or underscores.
  const char* name;
  // With a seed of its own, a kernel gets the same inputs whether it runs alone or with the
  // others.
  std::uint64_t seed;
  double (*kernel)(double);
  MpfrUnary reference;
  std::vector<Range> ranges;
  double max_ulps;
};

class UnaryAccuracy : public ::testing::TestWithParam<UnaryAccuracyCase> {};

TEST_P(UnaryAccuracy, StaysWithinBoundOfMpfr) {
  const UnaryAccuracyCase& c = GetParam();
  Inputs in(c.seed);
  // 53 bits hold any double exactly, so MPFR and the kernel evaluate the very same argument and
  // the error is the kernel's alone.
  Big x(53), exact(kReferencePrecision);
  UlpMeter meter;
  Worst worst;
  // Integer division: five ranges get 20000 samples each, while three get 33333 and leave one
  // unused.
  const int per_range = kSamplesPerKernel / static_cast<int>(c.ranges.size());
  for (const Range& r : c.ranges) {
    for (int i = 0; i < per_range; ++i) {
      const double v = draw(in, r);
      mpfr_set_d(x.get(), v, MPFR_RNDN);
      c.reference(exact.get(), x.get(), MPFR_RNDN);
      const double err = meter.error(c.kernel(v), exact.get());
      if (!(err <= worst.ulps)) worst = {err, v, 0.0};
    }
  }
  // Printed on passing runs too, so a loss of accuracy shows before it crosses the bound.
  std::printf("[ accuracy ] %-6s max %.4f ULP at x = %a\n", c.name, worst.ulps, worst.x);
  EXPECT_LE(worst.ulps, c.max_ulps) << c.name << " at x = " << show(worst.x);
}

// Inputs down to -745.2 reach the subnormal results of exp.
const double kExpLow = -745.2;
// Just below ln of the largest double, about 709.7827, so the exact results stay finite.
const double kExpHigh = 709.78;
const double kMaxDouble = std::numeric_limits<double>::max();

// The ranges aim at the hard regions as well as the whole domain. Near 1 a logarithm is close to
// 0, so its last place is tiny and cancellation shows. sinh and cosh run to 710.47, just short of
// ln(2 · max) ≈ 710.4758, where they overflow, and so cover arguments for which exp itself is
// already infinite. tanh runs to 23, past the point near 19.1 where it rounds to 1.
INSTANTIATE_TEST_SUITE_P(
    F64Kernels, UnaryAccuracy,
    ::testing::Values(
        UnaryAccuracyCase{"exp", 0x5eed0001, qv::f64_exp, mpfr_exp,
                          {{kExpLow, kExpHigh, Spread::Linear},
                           {-4.0, 4.0, Spread::Linear},
                           {kExpLow, -700.0, Spread::Linear},
                           {1e-20, 1.0, Spread::Patterns},
                           {-1e-20, -1.0, Spread::Patterns}},
                          0.52},
        UnaryAccuracyCase{"expm1", 0x5eed0002, qv::f64_expm1, mpfr_expm1,
                          {{-40.0, kExpHigh, Spread::Linear},
                           {-3.0, 3.0, Spread::Linear},
                           {0.0, 45.0, Spread::Linear},
                           {1e-20, 1.0, Spread::Patterns},
                           {-1e-20, -1.0, Spread::Patterns}},
                          1.0},
        UnaryAccuracyCase{"log", 0x5eed0003, qv::f64_log, mpfr_log,
                          {{kMinSubnormal, kMaxDouble, Spread::Patterns},
                           {0.93, 1.07, Spread::Linear},
                           {1.0, 1.0 + 1e-6, Spread::Linear},
                           {0.5, 2.0, Spread::Linear}},
                          0.52},
        UnaryAccuracyCase{"log2", 0x5eed0004, qv::f64_log2, mpfr_log2,
                          {{kMinSubnormal, kMaxDouble, Spread::Patterns},
                           {0.95, 1.05, Spread::Linear},
                           {1.0, 1.0 + 1e-6, Spread::Linear},
                           {0.5, 2.0, Spread::Linear}},
                          0.55},
        UnaryAccuracyCase{"log10", 0x5eed0005, qv::f64_log10, mpfr_log10,
                          {{kMinSubnormal, kMaxDouble, Spread::Patterns},
                           {0.5, 2.0, Spread::Linear},
                           {0.9, 1.1, Spread::Linear}},
                          2.0},
        UnaryAccuracyCase{"log1p", 0x5eed0006, qv::f64_log1p, mpfr_log1p,
                          {{-1.0, 1.0, Spread::Linear},
                           {1e-20, kMaxDouble, Spread::Patterns},
                           {-1e-20, -1.0, Spread::Patterns},
                           {-1.0, -0.999, Spread::Linear},
                           {0.0, 100.0, Spread::Linear},
                           // 1 + x just above a power of two: the short series for a tiny f.
                           {1.0, 1.000001, Spread::Linear},
                           {3.0, 3.000001, Spread::Linear},
                           {-0.5, -0.499999, Spread::Linear}},
                          1.0},
        UnaryAccuracyCase{"sinh", 0x5eed0007, qv::f64_sinh, mpfr_sinh,
                          {{-710.47, 710.47, Spread::Linear},
                           {-3.0, 3.0, Spread::Linear},
                           {0.0, 25.0, Spread::Linear},
                           {1e-20, 1.0, Spread::Patterns},
                           {-1e-20, -1.0, Spread::Patterns}},
                          2.5},
        UnaryAccuracyCase{"cosh", 0x5eed0008, qv::f64_cosh, mpfr_cosh,
                          {{-710.47, 710.47, Spread::Linear},
                           {-3.0, 3.0, Spread::Linear},
                           {0.0, 25.0, Spread::Linear},
                           {1e-20, 1.0, Spread::Patterns}},
                          2.5},
        UnaryAccuracyCase{"tanh", 0x5eed0009, qv::f64_tanh, mpfr_tanh,
                          {{-23.0, 23.0, Spread::Linear},
                           {-1.5, 1.5, Spread::Linear},
                           {1e-20, 1.0, Spread::Patterns},
                           {-1e-20, -1.0, Spread::Patterns}},
                          2.5}),
    [](const ::testing::TestParamInfo<UnaryAccuracyCase>& param_info) {
      // Replaces the default numeric suffix, so a filter can pick a kernel by name.
      return std::string(param_info.param.name);
    });

// pow over bases of every size with exponents that keep the result in range (subnormals included),
// bases near 1 with large exponents, and negative bases with integer exponents.
TEST(F64KernelsAccuracy, PowStaysWithinBoundOfMpfr) {
  Inputs in(0x5eed0101);
  Big x(53), y(53), exact(kReferencePrecision);
  UlpMeter meter;
  Worst worst;
  // The four loops share these variables and a single worst case, so the bound applies to all of
  // them together.
  auto check = [&](double xv, double yv) {
    mpfr_set_d(x.get(), xv, MPFR_RNDN);
    mpfr_set_d(y.get(), yv, MPFR_RNDN);
    mpfr_pow(exact.get(), x.get(), y.get(), MPFR_RNDN);
    const double err = meter.error(qv::f64_pow(xv, yv), exact.get());
    if (!(err <= worst.ulps)) worst = {err, xv, yv};
  };
  const int quarter = kSamplesPerKernel / 4;
  for (int i = 0; i < quarter; ++i) {
    const double xv = in.patterns(kMinSubnormal, kMaxDouble);
    // Only steers the choice of exponent, so its own rounding does not affect the measured error.
    const double lnx = std::log(xv);
    // Only a base of 1 has a zero logarithm, and dividing by it would give no usable exponent.
    if (lnx == 0.0) continue;
    // With y = t / ln x the result is e^t, so drawing t sets the size of the result whatever the
    // base is. For x = 2 and t = 693, y is about 999.8.
    check(xv, in.linear(-745.0, 709.0) / lnx);
  }
  for (int i = 0; i < quarter; ++i) {
    // The offset is at least 1e-15, several ULPs of 1, so the sum never rounds to 1 and the
    // logarithm below is not zero. Exponents can reach about 7e17 in size.
    const double xv = 1.0 + in.patterns(1e-15, 1e-2) * (in.unit() < 0.5 ? -1.0 : 1.0);
    check(xv, in.linear(-700.0, 700.0) / std::log(xv));
  }
  for (int i = 0; i < quarter; ++i) {
    const double xv = -in.patterns(1e-3, 1e3);
    // A negative base needs an integer exponent to have a real result. Rounding y moves the
    // logarithm of the result by at most ln(1000) / 2, about 3.5, so ±700 still stays clear of
    // overflow.
    check(xv, std::round(in.linear(-700.0, 700.0) / std::log(-xv)));
  }
  for (int i = 0; i < quarter; ++i) {
    // Everyday sizes: the extreme results are about 1e300 and 1e-300, so nothing overflows or goes
    // subnormal.
    check(in.patterns(1e-100, 1e100), in.linear(-3.0, 3.0));
  }
  std::printf("[ accuracy ] pow    max %.4f ULP at x = %a, y = %a\n", worst.ulps, worst.x, worst.y);
  EXPECT_LE(worst.ulps, 0.52) << "x = " << show(worst.x) << ", y = " << show(worst.y);
}

// ---------------------------------------------------------------------------------------------------
// The C library of this platform ships the same exp, log, log2 and pow algorithms; the kernels must give
// its results bit for bit. Any finite or special pattern is a fair input here.

struct AgreementCase {
  const char* name;
  double (*kernel)(double);
  double (*library)(double);
  std::vector<Range> ranges;
};

TEST(F64KernelsAgreement, UnaryMatchesTheCLibraryBitForBit) {
  // std::exp and its relatives are overloaded; each lambda fixes the double version and, capturing
  // nothing, converts to a plain function pointer. The ranges go past the limits on purpose, so
  // that overflow to infinity and underflow to zero are compared too.
  const AgreementCase cases[] = {
      {"exp", qv::f64_exp, [](double v) { return std::exp(v); },
       {{-746.0, 710.0, Spread::Linear}, {-1.0, 1.0, Spread::Linear}, {kExpLow, -700.0, Spread::Linear},
        {512.0, 710.0, Spread::Linear}, {1e-300, 1e3, Spread::Patterns}, {-1e-300, -1e3, Spread::Patterns}}},
      {"log", qv::f64_log, [](double v) { return std::log(v); },
       {{kMinSubnormal, kInf, Spread::Patterns}, {0.9, 1.1, Spread::Linear}}},
      {"log2", qv::f64_log2, [](double v) { return std::log2(v); },
       {{kMinSubnormal, kInf, Spread::Patterns}, {0.9, 1.1, Spread::Linear}}},
  };
  constexpr int kSamples = 200000;
  // One generator serves the three kernels in turn, so changing the ranges of exp also changes the
  // inputs of log and log2.
  Inputs in(0x5eed0202);
  for (const AgreementCase& c : cases) {
    int mismatches = 0;
    const int per_range = kSamples / static_cast<int>(c.ranges.size());
    for (const Range& r : c.ranges) {
      for (int i = 0; i < per_range; ++i) {
        const double v = draw(in, r);
        const double got = c.kernel(v);
        const double want = c.library(v);
        // The counter rises only on a mismatch, because && skips it otherwise. The first five are
        // printed in full and the rest only counted, which keeps a broken kernel from flooding the
        // log.
        if (!same_double(got, want) && ++mismatches <= 5) {
          ADD_FAILURE() << c.name << "(" << show(v) << ") = " << show(got) << ", C library " << show(want);
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << c.name;
  }
}

TEST(F64KernelsAgreement, PowMatchesTheCLibraryBitForBit) {
  constexpr int kSamples = 200000;
  Inputs in(0x5eed0303);
  int mismatches = 0;
  auto check = [&](double xv, double yv) {
    const double got = qv::f64_pow(xv, yv);
    const double want = std::pow(xv, yv);
    if (!same_double(got, want) && ++mismatches <= 5) {
      ADD_FAILURE() << "pow(" << show(xv) << ", " << show(yv) << ") = " << show(got) << ", C library "
                    << show(want);
    }
  };
  // Each pass makes four checks, so a quarter of kSamples passes gives 200000 pairs.
  for (int i = 0; i < kSamples / 4; ++i) {
    // Any two patterns: mostly the special paths.
    check(std::bit_cast<double>(in.raw()), std::bit_cast<double>(in.raw()));
    const double xv = in.patterns(kMinSubnormal, kMaxDouble);
    const double lnx = std::log(xv);
    // The target logarithm runs from -760 to 720, beyond both ends of the double range, so results
    // that become zero or infinity are included. A base of 1 gets the exponent 0.5 in place of a
    // division by zero.
    check(xv, lnx == 0.0 ? 0.5 : in.linear(-760.0, 720.0) / lnx);
    const double neg = -in.patterns(1e-3, 1e3);
    // A rounded exponent may be odd or even, so the sign of the result is compared as well.
    check(neg, std::round(in.linear(-760.0, 720.0) / std::log(-neg)));
    // Bases within 0.001 of 1 with exponents up to a million: the logarithm of the result reaches
    // about ±1000, so small errors in log(x) are magnified and both overflow and underflow occur.
    check(1.0 + in.linear(-1e-3, 1e-3), in.linear(-1e6, 1e6));
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
