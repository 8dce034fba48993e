/*
 * Checks conversions between doubles and exact GMP rationals, then exact powers and polynomial
 * evaluation. Each test walks a table and compares results with expected ones; the tables for
 * rounded division and decimal reading come from the included case header. Doubles are compared by
 * bit pattern, so the sign of a zero counts. Refusals, as an empty optional or a PyError, are part
 * of the expected results.
 */
#include "qv/py_fraction.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fraction_fsum_cases.hpp"

namespace qv {
namespace {

// Reads base 10 text such as 2/3 or -7. The constructor does not reduce, and GMP arithmetic and
// comparison need lowest terms, so canonicalize must come before any use.
mpq_class rat(const char* text) {
  mpq_class q(text, 10);
  q.canonicalize();
  return q;
}

mpz_class pow2(unsigned long e) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 2, e);
  return r;
}

mpz_class pow10(unsigned long e) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 10, e);
  return r;
}

TEST(RationalToF64, MatchesPythonsCorrectlyRoundedDivision) {
  for (const RationalCase& c : kRationalCases) {
    const mpz_class num(c.num, 16), den(c.den, 16);
    const double got = rational_to_f64(num, den);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), c.bits)
        << c.why << ": " << c.num << " / " << c.den << " gave " << got << ", want " << from_bits(c.bits);
  }
}

TEST(RationalToF64, ZeroSignsAndUnreducedInput) {
  struct Case {
    mpz_class num, den;
    double want;
  };
  // 10^400/3 is beyond the largest double and yields an infinity, not an error.
  const Case cases[] = {
      {0, 7, 0.0},
      {-1, pow2(1076), -0.0},  // below half the smallest subnormal: a zero of the sign
      {6, 4, 1.5},              // not in lowest terms
      {-pow10(400), 3, -HUGE_VAL},
      {1, 3, 1.0 / 3.0},
  };
  for (const Case& c : cases) {
    const double got = rational_to_f64(c.num, c.den);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(c.want))
        << c.num.get_str() << "/" << c.den.get_str() << " gave " << got;
  }
}

TEST(FloatToRational, IsTheExactBinaryValue) {
  struct Case {
    double x;
    std::optional<mpq_class> want;
  };
  // 0.1 is stored as 3602879701896397/2^55, not 1/10. A rational has no negative zero, so -0.0
  // becomes plain 0, and NaN and infinity give no value.
  const Case cases[] = {
      {0.5, rat("1/2")},
      {-0.0, rat("0")},
      {0.1, mpq_class(mpz_class("3602879701896397"), pow2(55))},
      {std::ldexp(1.0, -1074), mpq_class(1, pow2(1074))},
      {1e308, mpq_class(mpz_class(1e308))},
      {-3.0, rat("-3")},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
      {-HUGE_VAL, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const auto got = float_to_rational(c.x);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) continue;
    EXPECT_EQ(*got, *c.want);
    EXPECT_EQ(got->get_den(), c.want->get_den());  // reduced
  }
}

TEST(FractionFromDecimal, ReadsTheShortestText) {
  for (const DecimalCase& c : kDecimalCases) {
    const double x = from_bits(c.x);
    const auto got = fraction_from_decimal(x);
    ASSERT_TRUE(got) << x;
    EXPECT_EQ(got->get_num(), mpz_class(c.num)) << x;
    EXPECT_EQ(got->get_den(), mpz_class(c.den)) << x;
  }
  // The fraction follows the shortest decimal text, so the result is 5/10^324 = 1/(2 × 10^323).
  // The same double through float_to_rational is 1/2^1074.
  EXPECT_EQ(*fraction_from_decimal(5e-324), mpq_class(1, 2 * pow10(323)));  // 5 × 10^-324
  EXPECT_EQ(*fraction_from_decimal(1e22), mpq_class(pow10(22)));
  EXPECT_FALSE(fraction_from_decimal(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(fraction_from_decimal(HUGE_VAL));
}

TEST(FractionPow, ExactPowers) {
  const PyError too_far = PyError::unsupported("an exact power beyond 100000");
  struct Case {
    mpq_class q;
    std::int64_t n;
    PyResult<mpq_class> want;
  };
  // The exponent limit includes 100000 in both directions. INT64_MIN has no positive counterpart
  // in 64 bits, so negating it before the range check would overflow. A zero base fails only for a
  // negative exponent.
  const Case cases[] = {
      {rat("2/3"), 3, rat("8/27")},
      {rat("2/3"), -2, rat("9/4")},
      {rat("-2/3"), 3, rat("-8/27")},
      {rat("0"), 0, rat("1")},
      {rat("0"), 5, rat("0")},
      {rat("0"), -1, std::unexpected(PyError::zero_division())},
      {rat("1/2"), 100001, std::unexpected(too_far)},
      {rat("1/2"), -100001, std::unexpected(too_far)},
      {rat("3/7"), INT64_MIN, std::unexpected(too_far)},
      {rat("1/2"), -100000, mpq_class(pow2(100000))},
      {rat("-1"), 100000, rat("1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.q.get_str() + " ** " + std::to_string(c.n));
    const auto got = fraction_pow(c.q, c.n);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << (got ? got->get_str() : debug_py_error(got.error()));
    if (got) {
      EXPECT_EQ(*got, *c.want);
    } else {
      EXPECT_EQ(got.error(), c.want.error());
    }
  }
}

TEST(FractionPow, RefusesResultsBeyondTheBigIntegerLimit) {
  // The limit is 4,194,304 bits: 4218888213225**100000 has 4,194,000 bits and 4233535132091**100000 has
  // 4,194,500 (both computed, then measured); a 50-bit base is refused before anything is computed.
  struct Case {
    mpq_class q;
    std::int64_t n;
    bool fits;
  };
  // Both 42-bit bases need the real size: bit length alone puts the power between 4,100,000 and
  // 4,200,000 bits, on either side of the limit. For the 50-bit base the lower bound is already 49
  // × 99999 = 4,899,951. The limit holds for numerator and denominator alike.
  const Case cases[] = {
      {rat("4218888213225"), 100000, true},
      {rat("1/4218888213225"), -100000, true},
      {rat("4233535132091"), 100000, false},
      {rat("1/4233535132091"), 100000, false},
      {rat("4233535132091"), -100000, false},
      {rat("1125899906842623/2"), 99999, false},
      {rat("-3/1125899906842623"), 99999, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.q.get_str() + " ** " + std::to_string(c.n));
    const auto got = fraction_pow(c.q, c.n);
    if (c.fits) {
      ASSERT_TRUE(got) << debug_py_error(got.error());
      // A negative exponent swaps the parts, so in both fitting cases the large power is the
      // numerator.
      EXPECT_EQ(mpz_sizeinbase(got->get_num_mpz_t(), 2), 4194000u);
    } else {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error(), PyError::unsupported("an integer beyond 64 bits"));
    }
  }
}

TEST(ValueToRational, ExactNumbersOnly) {
  struct Case {
    PyValue v;
    std::optional<mpq_class> want;
  };
  // A float is refused even when, like 0.5, it has a short exact value; True counts as 1.
  const Case cases[] = {
      {PyValue::from_bool(true), rat("1")},
      {PyValue::from_int(-7), rat("-7")},
      {int_value_from_big(pow2(70)), mpq_class(pow2(70))},
      {make_fraction(rat("3/4")), rat("3/4")},
      {PyValue::from_float(0.5), std::nullopt},
      {make_str("1"), std::nullopt},
      {PyValue::none(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(py_tag_name(c.v.tag()));
    EXPECT_EQ(value_to_rational(c.v), c.want);
  }
}

TEST(PolyEvalExact, HornersRule) {
  struct Case {
    std::vector<mpq_class> coeffs;
    mpq_class x, want;
  };
  // Coefficients run from the constant term up: the last case is x^3 + 2x - 1/3 at -3/2, that is
  // -27/8 - 3 - 1/3 = -161/24. No coefficients give 0.
  const Case cases[] = {
      {{rat("1"), rat("0"), rat("1")}, rat("1/2"), rat("5/4")},
      {{}, rat("3"), rat("0")},
      {{rat("-1/3"), rat("2"), rat("0"), rat("1")}, rat("-3/2"), rat("-3/2") * rat("9/4") + rat("-3") - rat("1/3")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x.get_str());
    EXPECT_EQ(poly_eval_exact(c.coeffs, c.x), c.want);
  }
}

}  // namespace
}  // namespace qv
