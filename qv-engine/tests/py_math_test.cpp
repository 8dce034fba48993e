/*
 * Runs the math functions against a table of recorded outcomes, then pins down exact gamma values,
 * the work charged for products and the size limit on integers. The metering test changes the
 * shared work limit and lifts it again before asserting on the refusal, so a failed assertion
 * can't leave the limit in force.
 */
#include "qv/py_math.hpp"

#include <gtest/gtest.h>

#include "math_oracle_cases.hpp"

namespace qv {
namespace {

using namespace case_values;

TEST(MathModule, MatchesPythonsOutcomes) {
  for (const OracleCase& c : math_oracle::kCases) expect_outcome(c);
}

TEST(MathModule, ExactGammaAtTheIntegers) {
  // (n - 1)! for n up to 23 comes from the table, bit for bit, whatever the kernels give.
  double factorial = 1.0;
  for (int n = 1; n <= 23; ++n) {
    const auto r = py_math_call("gamma", I(n));
    ASSERT_TRUE(r && r->is(PyTag::Float)) << n;
    EXPECT_EQ(r->as_float(), factorial) << n;
    // Multiplying after the check keeps (n - 1)! in hand: at n = 4 it holds 1*1*2*3 = 6.
    factorial *= n;
  }
}

TEST(MathModule, OnlyProdTicksTheWorkMeter) {
  const std::uint64_t before = read_work_counter();
  ASSERT_TRUE(py_math_prod(L({I(2), F(3.0), I(4)})));
  EXPECT_EQ(read_work_counter() - before, 3u);  // one multiplication per element

  const std::uint64_t start = read_work_counter();
  ASSERT_TRUE(py_math_call("exp", F(1.0)));
  ASSERT_TRUE(py_math_comb(I(100), I(50)));
  ASSERT_TRUE(py_math_hypot(I(3), I(4)));
  ASSERT_TRUE(py_math_copysign(I(3), I(-4)));
  EXPECT_EQ(read_work_counter(), start);

  // Leaves room for one unit, but two elements cost two.
  set_work_limit(read_work_counter() + 1);
  const auto refused = py_math_prod(L({I(2), I(3)}));
  reset_work_limit();
  EXPECT_TRUE(take_work_limit_hit());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), PyError::unsupported("work limit"));
}

TEST(MathModule, ProductsStopAtTheBigIntegerLimit) {
  // The value has exactly kBigIntBitLimit bits, so it passes alone and doubling it needs one more.
  const PyValue largest = int_value_from_big(mpz_class(1) << (kBigIntBitLimit - 1));
  EXPECT_TRUE(py_math_prod(L({largest})));
  EXPECT_EQ(py_math_prod(L({largest, I(2)})).error(), PyError::unsupported("an integer beyond 64 bits"));
}

}  // namespace
}  // namespace qv
