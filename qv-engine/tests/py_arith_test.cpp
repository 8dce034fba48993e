/*
 * Checks the arithmetic operators on PyValue for result variant, value and error text. Operands in
 * the big tables are short coded strings: value_of builds them, apply_op runs the named operator
 * and text_of turns the outcome back into a string, so one comparison covers variant, number and
 * error alike. List, tuple and set cases build their operands directly and compare Python-style
 * reprs. The last test counts ticks on the shared work meter, so tests that exhaust it must
 * restore it before the next test runs.
 */
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "arith_oracle_cases.hpp"
#include "arith_test_values.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_repr.hpp"
#include "qv/py_value.hpp"

namespace qv {
namespace {

using test::apply_op;
using test::OpCase;
using test::text_of;
using test::value_of;

// The expected text carries a variant prefix, so a correct number in the wrong variant still
// fails: "i:2" and "f:2.0" are different outcomes. EXPECT rather than ASSERT lets the remaining
// rows run after a mismatch, and the streamed operands identify the row.
void check_cases(std::span<const OpCase> cases) {
  for (const OpCase& c : cases) {
    const PyValue a = value_of(c.a), b = value_of(c.b);
    EXPECT_EQ(text_of(apply_op(c.op, a, b)), c.want) << c.a << " " << c.op << " " << c.b;
  }
}

// A failed result falls back to text_of, so one table column can hold both reprs such as "[1, 2]"
// and error texts starting with "E:". If the repr itself fails, the marker string makes the
// comparison fail visibly instead of dereferencing an empty result.
std::string repr_of(const PyResult<PyValue>& r) {
  if (!r) return text_of(r);
  return value_repr(*r).value_or("<repr failed>");
}

// Builds a new list object on each call, so two calls with the same numbers give equal but
// distinct lists. The in-place and aliasing checks depend on that difference.
PyValue ints(std::initializer_list<std::int64_t> xs) {
  std::vector<PyValue> items;
  for (std::int64_t x : xs) items.push_back(PyValue::from_int(x));
  return make_list(std::move(items));
}

PyValue tuple_of(std::initializer_list<std::int64_t> xs) {
  std::vector<PyValue> items;
  for (std::int64_t x : xs) items.push_back(PyValue::from_int(x));
  return make_tuple(std::move(items));
}

// The result has e + 1 bits, not e: pow2(3) is 8, binary 1000. The size limits tested below are
// counted in bits, so keep this offset in mind when changing an exponent.
mpz_class pow2(unsigned long e) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 2, e);
  return r;
}

// Arms the work meter so that the next tick fails, and restores it afterwards.
class ExhaustedWorkLimit {
 public:
  ExhaustedWorkLimit() {
    // Placing the limit at the present counter value leaves no allowance, whatever earlier tests
    // have already counted.
    set_work_limit(read_work_counter());
    // Drops a hit recorded earlier, so that a later take_work_limit_hit() reports a refusal from
    // this scope.
    clear_work_limit_hit();
  }
  ~ExhaustedWorkLimit() {
    // Both the limit and the recorded hit outlive this object unless they are undone here; either
    // would disturb tests that run later in the same process. The value returned by
    // take_work_limit_hit() is deliberately ignored, since the call is made to clear the flag.
    reset_work_limit();
    take_work_limit_hit();
  }
};

// --- Python's own results, generated once from python3 ---

TEST(PyArithOracle, NumbersMatchPython) {
  for (const auto& c : arith_oracle::kArith) {
    const PyValue a = value_of(c.a), b = value_of(c.b);
    // Results are compared as text, so signed zeros and NaN can be told apart or matched, which a
    // comparison of doubles could not do.
    EXPECT_EQ(text_of(apply_op(c.op, a, b)), c.want) << c.a << " " << c.op << " " << c.b;
  }
}

// --- Result variants, normalisation, error kinds and texts ---

TEST(PyArith, OperatorRules) {
  // Worked rows: 7 // -2 is floor(-3.5) = -4, which leaves 7 - (-4 * -2) = -1 for the modulo.
  // (1+2j) * (3-1j) is 3 + 2 + (6 - 1)j = 5+5j, and (1+2j) / (3+4j) is (11+2j) / 25 = 0.44+0.08j.
  // 6402900570728149493 is odd and above 2^53, so turning it into a double already rounds it
  // before the division; that is why the quotient ends in .5. The integers with hundreds of zeros
  // lie beyond the largest double, about 1.8e308.
  static constexpr OpCase kCases[] = {
      // Integers are normalised: Int when the value fits 64 bits, BigInt otherwise; Bool counts as 0 or 1.
      {"i:9223372036854775807", "+", "i:1", "I:9223372036854775808"},
      {"I:9223372036854775808", "-", "i:1", "i:9223372036854775807"},
      {"i:-9223372036854775808", "-", "i:1", "I:-9223372036854775809"},
      {"i:-9223372036854775808", "*", "i:-1", "I:9223372036854775808"},
      {"i:4294967296", "*", "i:4294967296", "I:18446744073709551616"},
      {"I:-9223372036854775809", "+", "i:1", "i:-9223372036854775808"},
      {"True", "+", "True", "i:2"},
      {"True", "*", "f:2.5", "f:2.5"},
      {"i:3", "-", "True", "i:2"},
      {"True", "/", "True", "f:1.0"},
      {"True", "//", "True", "i:1"},
      // Floor division and modulo take the sign of the divisor.
      {"i:7", "//", "i:-2", "i:-4"},
      {"i:7", "%", "i:-2", "i:-1"},
      {"i:-7", "//", "i:2", "i:-4"},
      {"i:-7", "%", "i:2", "i:1"},
      {"i:-9223372036854775808", "//", "i:-1", "I:9223372036854775808"},
      {"i:-9223372036854775808", "%", "i:-1", "i:0"},
      {"f:-7.0", "//", "f:2.0", "f:-4.0"},
      {"f:-7.0", "%", "f:2.0", "f:1.0"},
      {"f:5.0", "%", "f:-3.0", "f:-1.0"},
      {"f:0.0", "%", "f:-2.0", "f:-0.0"},
      {"f:-5.0", "//", "f:inf", "f:-1.0"},
      {"f:-5.0", "%", "f:inf", "f:inf"},
      {"f:nan", "//", "f:2.0", "f:nan"},
      // Every division by an exact or floating zero, a complex zero included.
      {"i:1", "/", "i:0", "E:ZeroDivision"},
      {"f:1.0", "/", "f:0.0", "E:ZeroDivision"},
      {"i:1", "/", "f:-0.0", "E:ZeroDivision"},
      {"i:1", "//", "i:0", "E:ZeroDivision"},
      {"f:1.0", "%", "f:0.0", "E:ZeroDivision"},
      {"q:1/3", "/", "i:0", "E:ZeroDivision"},
      {"q:1/3", "//", "q:0/1", "E:ZeroDivision"},
      {"I:100000000000000000000", "%", "i:0", "E:ZeroDivision"},
      {"c:1.0,2.0", "/", "c:0.0,0.0", "E:ZeroDivision"},
      {"c:1.0,2.0", "/", "i:0", "E:ZeroDivision"},
      // True division: Int / Int divides the doubles; a pair with a BigInt divides exactly, then rounds.
      {"i:1", "/", "i:3", "f:0.3333333333333333"},
      {"i:6402900570728149493", "/", "i:888601", "f:7205596854750.5"},  // Python: 7205596854750.501
      {"I:1000000000000000000000000000000", "/", "I:100000000000000000000000000000", "f:10.0"},
      {"I:" "1" "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
       "/", "i:3", "E:Overflow"},
      {"i:0", "/", "I:-1000000000000000000000000000000", "f:0.0"},
      {"I:9223372036854775808", "/", "f:0.0", "E:ZeroDivision"},  // the divisor is read first
      // Fractions stay exact and stay Fractions; with a Float they become doubles.
      {"q:1/3", "+", "i:1", "q:4/3"},
      {"q:1/2", "+", "f:0.5", "f:1.0"},
      {"q:7/2", "//", "i:1", "i:3"},
      {"q:7/2", "%", "i:1", "q:1/2"},
      {"q:7/2", "%", "i:-1", "q:-1/2"},
      {"q:1/2", "+", "q:1/2", "q:1/1"},
      {"i:1", "/", "q:1/3", "q:3/1"},
      {"q:7/2", "//", "f:2.0", "f:1.0"},
      {"f:7.5", "%", "q:1/2", "f:0.0"},
      // Complex numbers: plain products, scaled quotients, no floor division.
      {"c:1.0,2.0", "*", "c:3.0,-1.0", "c:5.0,5.0"},
      {"c:1.0,2.0", "+", "i:1", "c:2.0,2.0"},
      {"c:1.0,2.0", "/", "c:3.0,4.0", "c:0.44,0.08"},
      {"c:1.0,2.0", "+", "s:a", "E:Type:unsupported operand for +"},
      {"c:1.0,2.0", "//", "i:1", "E:Type:unsupported operand for //"},
      {"c:1.0,2.0", "%", "i:1", "E:Type:unsupported operand for %"},
      {"c:1.0,0.0", "+", "I:" "1" "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
       "E:Type:unsupported operand for +"},  // no complex form: the step does not apply
      // A BigInt too large for a double meets a Float.
      {"f:1.5", "+", "I:" "1" "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
       "E:Overflow"},
      // Texts: concatenation, repetition by an Int count only.
      {"s:ab", "+", "s:cd", "s:abcd"},
      {"s:ab", "*", "i:3", "s:ababab"},
      {"i:3", "*", "s:ab", "s:ababab"},
      {"s:ab", "*", "i:0", "s:"},
      {"s:ab", "*", "i:-2", "s:"},
      {"s:ab", "*", "True", "E:Type:unsupported operand for *"},
      {"s:ab", "*", "I:9223372036854775808", "E:Type:unsupported operand for *"},
      {"s:a", "+", "i:1", "E:Type:unsupported operand for +"},
      {"s:a", "-", "s:a", "E:Type:unsupported operand for -"},
      {"s:a", "/", "i:1", "E:Type:unsupported operand for /"},
      {"s:a", "//", "i:1", "E:Type:unsupported operand for //"},
      // A huge repetition is refused before anything is allocated.
      {"s:ab", "*", "i:1000000000000000000", "E:Unsupported:a repetition too large to hold in memory"},
      {"s:a", "*", "i:268435457", "E:Unsupported:a repetition too large to hold in memory"},
      {"s:", "*", "i:1000000000000000000", "s:"},
      // Big floats: the four operators go through the big-float rule (results are Floats); // and % read
      // their double; a Complex partner leaves the pair to the complex rule.
      {"m:1.0", "+", "i:2", "f:3.0"},
      {"m:1.0", "/", "i:0", "E:ZeroDivision"},
      {"m:1.0", "/", "f:0.0", "E:ZeroDivision"},
      {"m:1.0", "/", "s:a", "E:Type:unsupported operand type(s) for /"},
      {"m:1.0", "+", "c:1.0,1.0", "c:2.0,1.0"},
      {"m:7.0", "//", "i:2", "f:3.0"},
      {"m:7.0", "%", "f:2.0", "f:1.0"},
      {"m:7.0", "//", "q:1/2", "E:Type:unsupported operand for //"},
  };
  // For repeated texts the size of the result matters, not the count alone: "a" times 268435457
  // (2^28 + 1) is refused, while the empty text times 10^18 is simply empty.
  check_cases(kCases);
}

// Negation normalises its result just as the binary operators do. -(-2^63) is 2^63, one past the
// largest 64-bit integer, so it becomes a BigInt; -(2^63) fits again and comes back as an Int. A
// Bool turns into an Int and a big float into a Float.
TEST(PyArith, NegationByVariant) {
  struct Case {
    const char* a;
    const char* want;
  };
  // The zero rows require a real sign flip: computing 0.0 - 0.0 would give 0.0, where "f:-0.0" is
  // expected. The same holds for both parts of the complex row.
  static constexpr Case kCases[] = {
      {"True", "i:-1"},
      {"False", "i:0"},
      {"i:5", "i:-5"},
      {"i:-9223372036854775808", "I:9223372036854775808"},
      {"I:9223372036854775808", "i:-9223372036854775808"},
      {"I:-100000000000000000000", "I:100000000000000000000"},
      {"f:0.0", "f:-0.0"},
      {"f:-inf", "f:inf"},
      {"c:0.0,-0.0", "c:-0.0,0.0"},
      {"q:1/3", "q:-1/3"},
      {"m:2.0", "f:-2.0"},
      {"s:a", "E:Type:unsupported operand for unary -"},
  };
  for (const Case& c : kCases) EXPECT_EQ(text_of(py_neg(value_of(c.a))), c.want) << "-" << c.a;

  // A NaN keeps its payload and changes sign.
  const double nan = std::bit_cast<double>(std::uint64_t{0x7ff8000000000123});
  auto r = py_neg(PyValue::from_float(nan));
  ASSERT_TRUE(r.has_value());
  // Compared as bits because a NaN is unequal to itself. Setting the top bit turns 0x7ff8... into
  // 0xfff8... while the low digits 123 stay.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(r->as_float()), 0xfff8000000000123u);
  EXPECT_EQ(text_of(py_neg(make_list({}))), "E:Type:unsupported operand for unary -");
}

// --- Big-integer sizes ---

TEST(PyArith, BigIntProductsAreLimitedSumsAreNot) {
  // The limit on a product is 4,194,304 bits (2^22). Refusals share this one text, whether they
  // come from the operand sizes or from the finished product.
  const std::string refused = "E:Unsupported:an integer beyond 64 bits";
  // Factors of m and n bits give a product of m + n - 1 or m + n bits, so the sizes alone cannot
  // settle the cases next to the limit. 2^4194302 (4,194,303 bits) times 2 (2 bits) takes the
  // smaller count and just fits. (2^2097152 - 1) * (2^2097153 - 1) takes the larger one,
  // 4,194,305, and is refused after multiplying.
  struct Case {
    mpz_class a, b;
    bool fits;
  };
  const Case cases[] = {
      {pow2(2097151), pow2(2097151), true},                // 4,194,303 bits
      {pow2(4194302), pow2(1), true},                      // exactly 4,194,304 bits
      {pow2(4194303), pow2(1), false},                     // 4,194,305 bits
      {pow2(2097152) - 1, pow2(2097153) - 1, false},       // the sizes allow it; the product has one bit too many
      {pow2(5000000), pow2(5000000), false},               // refused from the sizes alone
      {pow2(4194304), mpz_class(1), false},                // the product, not the growth, is limited
      {pow2(4194304), mpz_class(0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bits " << mpz_sizeinbase(c.a.get_mpz_t(), 2) << " * "
                                    << mpz_sizeinbase(c.b.get_mpz_t(), 2));
    // int_value_from_big applies no size limit, so operands larger than the product limit can be
    // built here, and small factors such as 0 and 1 arrive as plain Ints.
    auto r = py_mul(int_value_from_big(c.a), int_value_from_big(c.b));
    if (!c.fits) {
      EXPECT_EQ(text_of(r), refused);
      continue;
    }
    ASSERT_TRUE(r.has_value()) << text_of(r);
    const mpz_class want = c.a * c.b;
    // The product with zero shrinks back to an Int, and bigint_of is meant for the BigInt variant,
    // so the tag decides how the result is read before both sides are compared as mpz_class.
    EXPECT_EQ(r->is(PyTag::BigInt) ? bigint_of(*r) : mpz_class(static_cast<long>(r->as_int())), want);
  }

  // With 5,000,001 bits this operand is already over the product limit. Adding it to itself must
  // still work and give 2^5000001, because sums grow by one bit at most.
  const PyValue huge = int_value_from_big(pow2(5000000));
  auto sum = py_add(huge, huge);
  ASSERT_TRUE(sum.has_value()) << text_of(sum);
  EXPECT_EQ(bigint_of(*sum), pow2(5000001));
  auto diff = py_sub(huge, PyValue::from_int(1));
  ASSERT_TRUE(diff.has_value()) << text_of(diff);

  // The limited conversion has the same edge: 2^4194303 has exactly 4,194,304 bits and passes,
  // while doubling it adds the one bit that is refused.
  EXPECT_EQ(text_of(int_value_from_big_limited(pow2(4194303))), "I:" + pow2(4194303).get_str());
  EXPECT_EQ(text_of(int_value_from_big_limited(pow2(4194304))), refused);
}

// --- Sequences and sets ---

TEST(PyArith, SequencesAndSets) {
  // Shared by many rows below, both as left and as right operand. The check after the loop
  // confirms that none of those operators changed it.
  const PyValue a = ints({1, 2});
  const PyValue set12 = make_set({PyValue::from_int(1), PyValue::from_int(2)});
  struct Case {
    const char* what;
    PyResult<PyValue> result;
    const char* want;
  };
  // The operators run while this array is being initialised, before any row is compared.
  // Subtraction yields a set even from lists: [1, 2, 2, 3, 1] - [3] loses the 3 and the duplicates
  // and becomes {1, 2}. Elements match by Python equality, so 1.0 removes 1. Repetition takes an
  // Int count and no Bool, and tuples can be concatenated but not repeated.
  const Case cases[] = {
      {"[1, 2] + [3]", py_add(a, ints({3})), "[1, 2, 3]"},
      {"a + a", py_add(a, a), "[1, 2, 1, 2]"},
      {"[1] + (2,)", py_add(ints({1}), tuple_of({2})), "E:Type:unsupported operand for +"},
      {"(1,) + (2, 3)", py_add(tuple_of({1}), tuple_of({2, 3})), "(1, 2, 3)"},
      {"[1, 2] * 2", py_mul(a, PyValue::from_int(2)), "[1, 2, 1, 2]"},
      {"2 * [1, 2]", py_mul(PyValue::from_int(2), a), "[1, 2, 1, 2]"},
      {"[1, 2] * -1", py_mul(a, PyValue::from_int(-1)), "[]"},
      {"[1, 2] * True", py_mul(a, PyValue::from_bool(true)), "E:Type:unsupported operand for *"},
      {"(1, 2) * 2", py_mul(tuple_of({1, 2}), PyValue::from_int(2)), "E:Type:unsupported operand for *"},
      {"[1] * 10**12", py_mul(ints({1}), PyValue::from_int(1000000000000)),
       "E:Unsupported:a repetition too large to hold in memory"},
      {"[] * 10**12", py_mul(make_list({}), PyValue::from_int(1000000000000)), "[]"},
      {"[1, 2, 2, 3, 1] - [3]", py_sub(ints({1, 2, 2, 3, 1}), ints({3})), "{1, 2}"},
      {"{1, 2} - [2]", py_sub(set12, ints({2})), "{1}"},
      {"[3, 1, 2] - {1, 2}", py_sub(ints({3, 1, 2}), set12), "{3}"},
      {"[1, 2] - [1.0]", py_sub(a, make_list({PyValue::from_float(1.0)})), "{2}"},
      {"a - a", py_sub(a, a), "set()"},
      {"{} - {}", py_sub(make_dict({}), make_dict({})), "E:Type:unsupported operand for -"},
      {"[1] + {1}", py_add(ints({1}), set12), "E:Type:unsupported operand for +"},
      {"[1] / [1]", py_truediv(ints({1}), ints({1})), "E:Type:unsupported operand for /"},
  };
  for (const Case& c : cases) EXPECT_EQ(repr_of(c.result), c.want) << c.what;
  EXPECT_EQ(repr_of(PyResult<PyValue>(a)), "[1, 2]") << "the operands are unchanged";
}

TEST(PyArith, InPlaceAddExtendsTheTargetList) {
  const PyValue a = ints({1, 2});
  // Copying a PyValue that holds a list shares the list, so growth through one handle must be
  // visible through the other.
  const PyValue alias = a;
  // Source and target are the same list. The two original elements must be appended once; a loop
  // that followed the growing end would not finish.
  auto r = py_iadd(a, a);
  ASSERT_TRUE(r.has_value());
  // Identity is checked, not equality: += on a list must hand back the target itself and not a new
  // list with the same elements.
  EXPECT_TRUE(py_is(*r, a));
  EXPECT_EQ(repr_of(alias), "[1, 2, 1, 2]");

  // In-place extension takes a tuple as its source, although list + tuple is a Type error in the
  // table above.
  auto with_tuple = py_iadd(a, tuple_of({9}));
  ASSERT_TRUE(with_tuple.has_value());
  EXPECT_EQ(repr_of(alias), "[1, 2, 1, 2, 9]");

  // A tuple has no in-place form, so += falls back to + and builds a new object, leaving the left
  // operand as it was.
  const PyValue t = tuple_of({1});
  auto tuples = py_iadd(t, tuple_of({2}));
  ASSERT_TRUE(tuples.has_value());
  EXPECT_FALSE(py_is(*tuples, t));
  EXPECT_EQ(repr_of(tuples), "(1, 2)");
  EXPECT_EQ(repr_of(t), "(1,)");

  // A text is not accepted as a source for extending a list, and the error names + rather than +=.
  EXPECT_EQ(repr_of(py_iadd(a, make_str("x"))), "E:Type:unsupported operand for +");
  EXPECT_EQ(repr_of(py_iadd(PyValue::from_int(1), PyValue::from_int(2))), "3");
}

// --- The work meter ---

TEST(PyArith, FourOperatorsTickOnceBeforeLookingAtOperands) {
  const PyValue one = PyValue::from_int(1), text = make_str("a"), half = value_of("q:1/2");
  using BinaryOp = PyResult<PyValue> (*)(const PyValue&, const PyValue&);
  struct Case {
    const char* op;
    BinaryOp fn;
  };
  const Case ticking[] = {{"+", py_add}, {"-", py_sub}, {"*", py_mul}, {"/", py_truediv}};
  for (const Case& c : ticking) {
    SCOPED_TRACE(c.op);
    // Measured as a difference because the counter keeps running across tests and loop rounds.
    const std::uint64_t before = read_work_counter();
    ASSERT_TRUE(c.fn(half, PyValue::from_float(0.5)).has_value());  // a restart on doubles ticks no more
    ASSERT_TRUE(c.fn(test::make_mpf(2.0), one).has_value());
    // Two calls, two ticks: neither the switch from Fraction to double nor the big-float rule may
    // count a second time.
    EXPECT_EQ(read_work_counter(), before + 2);

    // Declared after the counting checks, which need a working meter, and destroyed at the end of
    // each round so the next operator starts without a limit.
    ExhaustedWorkLimit limit;
    EXPECT_EQ(text_of(c.fn(text, one)), "E:Unsupported:work limit");  // operands without a rule
    // For / this pair would be a division by zero. Getting the work-limit error instead shows that
    // the tick comes before the divisor is read.
    EXPECT_EQ(text_of(c.fn(one, PyValue::from_int(0))), "E:Unsupported:work limit");
    EXPECT_TRUE(take_work_limit_hit());
  }

  // With no ticks left, each success below also shows that the operator does not consult the
  // meter; the counter comparison confirms it.
  ExhaustedWorkLimit limit;
  const std::uint64_t before = read_work_counter();
  EXPECT_EQ(text_of(py_floordiv(PyValue::from_int(7), PyValue::from_int(2))), "i:3");
  EXPECT_EQ(text_of(py_mod(PyValue::from_int(7), PyValue::from_int(2))), "i:1");
  EXPECT_EQ(text_of(py_neg(one)), "i:-1");
  EXPECT_EQ(text_of(py_pow(PyValue::from_int(2), PyValue::from_int(10))), "i:1024");
  const PyValue list = ints({1});
  EXPECT_TRUE(py_iadd(list, list).has_value()) << "extending a list in place does not tick";
  EXPECT_EQ(read_work_counter(), before);
  // Has to stay after the counter comparison, because this is the call in the block that does
  // reach the meter.
  EXPECT_EQ(text_of(py_iadd(one, one)), "E:Unsupported:work limit") << "+= falls back to +, which ticks";
}

}  // namespace
}  // namespace qv
