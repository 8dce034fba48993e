/*
 * Checks powers of integers, fractions, doubles, complex numbers and big floats through py_pow,
 * and the helpers int_pow_big, float_pow and complex_pow on their own. Table operands are tagged
 * texts that value_of turns into values, and text_of turns a result or an error back into text, so
 * one string comparison covers number, variant and error kind. The first test compares with
 * results taken from Python; the others pin variants, the size limit, overflow and the work
 * counter.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "arith_oracle_cases.hpp"
#include "arith_test_values.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_value.hpp"

namespace qv {
namespace {

using test::OpCase;
using test::text_of;
using test::value_of;

// Gives a reference power straight from GMP, outside int_pow_big and its size limit, so that the
// two can be compared.
mpz_class pow_of(unsigned long base, unsigned long e) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), base, e);
  return r;
}

// --- Python's own results, generated once from python3 ---

TEST(PyPowOracle, PowersMatchPython) {
  for (const auto& c : arith_oracle::kPow) {
    const PyValue a = value_of(c.a), b = value_of(c.b);
    EXPECT_EQ(text_of(py_pow(a, b)), c.want) << c.a << " ** " << c.b;
  }
}

// --- Result variants, limits, error kinds and texts ---

TEST(PyPow, PowerRules) {
  // The tag pins the variant as well as the number. 2 ** 62 fits a signed 64-bit integer and reads
  // i:, 2 ** 63 is one past the top and reads I:, while (-2) ** 63 is exactly the lowest 64-bit
  // value and stays i:. A row fails if the number is right but the variant is not.
  static constexpr OpCase kCases[] = {
      {"i:2", "**", "i:10", "i:1024"},
      {"i:2", "**", "i:62", "i:4611686018427387904"},
      {"i:2", "**", "i:63", "I:9223372036854775808"},
      {"i:2", "**", "i:64", "I:18446744073709551616"},
      {"i:-2", "**", "i:63", "i:-9223372036854775808"},
      {"i:3", "**", "i:0", "i:1"},
      {"i:0", "**", "i:0", "i:1"},
      {"True", "**", "i:5", "i:1"},
      {"i:2", "**", "i:-1", "f:0.5"},
      {"i:0", "**", "i:-1", "E:ZeroDivision"},
      {"f:0.0", "**", "f:-2.0", "E:ZeroDivision"},
      {"f:-0.0", "**", "f:-1.5", "E:ZeroDivision"},
      {"f:0.0", "**", "f:-inf", "f:inf"},
      // Exponents beyond the size limit, except on the bases whose powers stay small.
      {"i:-1", "**", "i:4294967297", "i:-1"},
      {"i:1", "**", "I:1000000000000000000000000000000", "i:1"},
      {"i:2", "**", "i:4294967296", "E:Unsupported:an integer beyond 64 bits"},
      {"i:2", "**", "i:4194305", "E:Unsupported:an integer beyond 64 bits"},
      {"i:2", "**", "I:100000000000000000000", "E:Unsupported:an integer beyond 64 bits"},
      {"I:9223372036854775808", "**", "I:18446744073709551616", "E:Unsupported:an integer beyond 64 bits"},
      {"i:2", "**", "I:-100000000000000000000", "f:0.0"},
      {"I:100000000000000000000", "**", "i:-1", "f:1e-20"},
      {"I:100000000000000000000", "**", "i:2", "I:10000000000000000000000000000000000000000"},
      {"I:1000000000000000000000000000000", "**", "i:0", "i:1"},
      // Fractions: exact for an integer exponent in value, a double power otherwise.
      {"q:2/3", "**", "i:2", "q:4/9"},
      {"q:2/3", "**", "i:-2", "q:9/4"},
      {"i:2", "**", "q:-2/1", "q:1/4"},
      {"i:2", "**", "q:2/1", "i:4"},
      {"i:4", "**", "q:1/2", "f:2.0"},
      {"q:1/2", "**", "f:0.5", "f:0.7071067811865476"},
      {"q:1/2", "**", "s:a", "E:Type:a number is required"},
      {"s:a", "**", "q:1/2", "E:Type:unsupported operand for **"},
      {"q:1/2", "**", "i:100001", "E:Unsupported:an exact power beyond 100000"},
      {"i:2", "**", "q:18446744073709551616/1", "E:Unsupported:an integer beyond 64 bits"},
      {"q:0/1", "**", "i:-1", "E:ZeroDivision"},
      // Doubles, complex for a negative base with a fractional exponent.
      {"f:-8.0", "**", "f:0.3333333333333333", "c:1.0000000000000002,1.7320508075688772"},
      {"i:-8", "**", "f:2.0", "f:64.0"},
      {"f:-8.0", "**", "i:3", "f:-512.0"},
      {"f:10.0", "**", "f:400.0", "E:Overflow"},
      {"f:10.0", "**", "f:-400.0", "f:0.0"},
      {"f:nan", "**", "i:0", "f:1.0"},
      {"f:1.0", "**", "f:nan", "f:1.0"},
      {"f:nan", "**", "i:2", "f:nan"},
      {"f:-inf", "**", "f:0.5", "c:inf,inf"},  // Python gives inf: its negative-base rule comes after infinities
      // Complex powers.
      {"c:0.0,1.0", "**", "i:2", "c:-1.0,0.0"},
      {"c:0.0,0.0", "**", "i:-1", "E:ZeroDivision"},
      {"c:0.0,0.0", "**", "c:0.0,1.0", "E:ZeroDivision"},
      {"c:0.0,0.0", "**", "i:0", "c:1.0,0.0"},
      {"c:1e+200,1e+200", "**", "i:2", "E:Overflow"},
      {"c:1.0,1.0", "**", "I:100000000000000000000", "E:Overflow"},
      // Big floats decide their pairs unless a Complex takes part.
      {"m:2.0", "**", "i:10", "f:1024.0"},
      {"m:2.0", "**", "i:-1", "f:0.5"},
      {"m:0.0", "**", "i:-1", "E:ZeroDivision"},
      {"m:-8.0", "**", "f:0.5", "E:Unsupported:a complex power (mpc) of a negative mpf"},
      {"m:-8.0", "**", "i:3", "f:-512.0"},
      {"m:2.0", "**", "c:2.0,0.0", "c:4.0,0.0"},
      // Operands without a rule.
      {"s:a", "**", "i:2", "E:Type:unsupported operand for **"},
      {"i:2", "**", "s:a", "E:Type:unsupported operand for **"},
      {"c:1.0,0.0", "**", "s:a", "E:Type:unsupported operand for **"},
  };
  for (const OpCase& c : kCases) {
    EXPECT_EQ(text_of(py_pow(value_of(c.a), value_of(c.b))), c.want) << c.a << " ** " << c.b;
  }
  // A list operand has no rule either and must end in the same type error as a text does.
  EXPECT_EQ(text_of(py_pow(make_list({PyValue::from_int(1)}), PyValue::from_int(2))),
            "E:Type:unsupported operand for **");
}

// The limit compares (bits of the base - 1) * exponent with 4194304 before the power is accepted.
// Base 4 has 3 bits, so exponent 2097152 gives exactly 4194304 and fits, while 2097153 gives
// 4194306 and is refused. Base 5 also has 3 bits and is refused at the same exponent, although its
// powers are larger than those of 4.
TEST(PyPow, ExactPowersAreSizeLimitedByTheBaseBitsLessOne) {
  struct Case {
    unsigned long base, exponent;
    bool fits;
  };
  static constexpr Case kCases[] = {
      {2, 4194304, true},   // (2 - 1) * 4194304 = 4194304 is not beyond the limit
      {2, 4194305, false},
      {3, 4194304, true},   // about 6.6 million bits: the test counts bits less one
      {4, 2097152, true},
      {4, 2097153, false},
      {5, 2097153, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.base << " ** " << c.exponent);
    auto r = int_pow_big(mpz_class(c.base), c.exponent);
    if (!c.fits) {
      EXPECT_EQ(text_of(r), "E:Unsupported:an integer beyond 64 bits");
      continue;
    }
    // An error must stop the test here, because the next line dereferences the result.
    ASSERT_TRUE(r.has_value()) << text_of(r);
    EXPECT_EQ(bigint_of(*r), pow_of(c.base, c.exponent));
  }
  // The bases whose powers never grow take any exponent.
  EXPECT_EQ(text_of(int_pow_big(mpz_class(-1), UINT64_MAX)), "i:-1");
  EXPECT_EQ(text_of(int_pow_big(mpz_class(1), UINT64_MAX)), "i:1");
  EXPECT_EQ(text_of(int_pow_big(mpz_class(0), UINT64_MAX)), "i:0");
  EXPECT_EQ(text_of(int_pow_big(mpz_class(0), 0)), "i:1");
  // An odd exponent keeps the sign, and a result that fits 64 bits comes back as a small integer
  // even though the base was passed as a big one.
  EXPECT_EQ(text_of(int_pow_big(mpz_class(-3), 3)), "i:-27");
  // With exponent 0 the size product is 0 whatever the width of the base, so a 100-bit base passes
  // the limit and gives a small 1.
  EXPECT_EQ(text_of(int_pow_big(pow_of(10, 30), 0)), "i:1");
}

TEST(PyPow, FloatAndComplexPowerHelpers) {
  auto neg_base = float_pow(-8.0, 1.0 / 3.0);
  ASSERT_TRUE(neg_base.has_value());
  EXPECT_TRUE(neg_base->is(PyTag::Complex));
  // The principal cube root of -8 is 1 + 1.732...i, whose modulus is 2. The modulus is compared
  // with a tolerance because 1.0 / 3.0 is itself rounded.
  EXPECT_NEAR(std::hypot(neg_base->real(), neg_base->imag()), 2.0, 1e-15);

  const double inf = std::numeric_limits<double>::infinity();
  // An infinite operand is not an overflow; a finite one that overflows is.
  auto from_inf = complex_pow({inf, 0.0}, {2.0, 0.0});
  EXPECT_TRUE(from_inf.has_value());
  // 10 ** 400 lies far beyond the largest double, about 1.8e308, so finite operands end in an
  // empty result here.
  EXPECT_FALSE(complex_pow({10.0, 0.0}, {400.0, 0.5}).has_value());
  auto integer_path = complex_pow({0.0, 2.0}, {-2.0, 0.0});
  ASSERT_TRUE(integer_path.has_value());
  // (2i) ** 2 is -4 and its reciprocal is -0.25. The comparison is exact, with no tolerance, so a
  // rounding error in the real part would show.
  EXPECT_EQ(integer_path->first, -0.25);
}

TEST(PyPow, DoesNotTick) {
  // The limit is set to the current count, which leaves no allowance for further work. Both powers
  // must still succeed and leave the counter where it was.
  set_work_limit(read_work_counter());
  const std::uint64_t before = read_work_counter();
  EXPECT_EQ(text_of(py_pow(value_of("f:2.0"), value_of("f:0.5"))), "f:1.4142135623730951");
  EXPECT_EQ(text_of(py_pow(value_of("q:1/2"), value_of("i:2"))), "q:1/4");
  EXPECT_EQ(read_work_counter(), before);
  // The limit outlives this test, so it is lifted again before other tests run against an
  // allowance that is already used up.
  reset_work_limit();
  take_work_limit_hit();
}

}  // namespace
}  // namespace qv
