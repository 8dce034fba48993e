/*
 * Pins down how mpf values take part in arithmetic: operands become MPFR numbers, an operation
 * runs at extra precision, and the result comes back as an ordinary Float. The builders at the top
 * make operands, either directly or from the text notation of the oracle tables, and two helpers
 * compare results, mpf_equals on exact MPFR values and same_float on doubles. Oracle tables supply
 * recorded results, while hand-written tables cover zeros, infinities, NaN, errors and ties. An
 * empty outcome from mpf_binary_op means that the rule doesn't apply to the pair, which is
 * different from an error.
 */
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "mpf_oracle_cases.hpp"
#include "qv/py_mpf.hpp"
#include "qv/py_value.hpp"
#include "qv/sym.hpp"

namespace qv {
namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// An Mpf value integer * 2**exponent held at `prec` bits (exact when the integer fits).
PyValue mpf_value(const char* integer, long exponent = 0, mpfr_prec_t prec = 200) {
  auto* box = new MpfBox(prec);
  // Rounding happens here, when the integer needs more than prec bits; the scaling below just
  // moves the exponent. For "3" and -1 the box holds 1.5.
  mpfr_set_str(box->v, integer, 10, MPFR_RNDN);
  mpfr_mul_2si(box->v, box->v, exponent, MPFR_RNDN);
  return PyValue::adopt(PyTag::Mpf, box);
}

// An Mpf value holding a double (NaN, infinities and signed zeros included).
PyValue mpf_double(double x, mpfr_prec_t prec = 53) {
  auto* box = new MpfBox(prec);
  mpfr_set_d(box->v, x, MPFR_RNDN);
  return PyValue::adopt(PyTag::Mpf, box);
}

PyValue big(const char* decimal) { return int_value_from_big(mpz_class(decimal)); }
PyValue frac(const char* num, const char* den) {
  mpq_class q{mpz_class(num), mpz_class(den)};
  // GMP's rational arithmetic expects lowest terms and a positive denominator, and the two-part
  // constructor doesn't reduce, so 2/4 becomes 1/2 here.
  q.canonicalize();
  return make_fraction(q);
}

// The operand notation of the generated table: mpf:<prec>:<integer>:<exponent>, int:<decimal>, bool:0|1,
// float:<hex bits>, frac:<num>/<den>.
PyValue operand(std::string_view text) {
  const auto colon = text.find(':');
  // Only the first colon splits off the kind, so an mpf operand keeps its inner colons:
  // "mpf:200:3:-1" leaves "200:3:-1" in rest, which is later cut into precision 200, integer 3 and
  // exponent -1, giving 1.5.
  const std::string_view kind = text.substr(0, colon);
  const std::string rest(text.substr(colon + 1));
  if (kind == "int") return big(rest.c_str());
  if (kind == "bool") return PyValue::from_bool(rest == "1");
  if (kind == "float") {
    std::uint64_t bits = 0;
    // Base 16 here means bare digits without a 0x prefix: 3ff0000000000000 are the bits of 1.0.
    // Passing bits rather than decimal text keeps signed zeros and the last digit intact.
    std::from_chars(rest.data(), rest.data() + rest.size(), bits, 16);
    return PyValue::from_float(std::bit_cast<double>(bits));
  }
  if (kind == "frac") {
    const auto slash = rest.find('/');
    return frac(rest.substr(0, slash).c_str(), rest.substr(slash + 1).c_str());
  }
  // mpf:<prec>:<integer>:<exponent>
  const auto c1 = rest.find(':');
  const auto c2 = rest.find(':', c1 + 1);
  const long prec = std::stol(rest.substr(0, c1));
  const std::string integer = rest.substr(c1 + 1, c2 - c1 - 1);
  const long exponent = std::stol(rest.substr(c2 + 1));
  return mpf_value(integer.c_str(), exponent, prec);
}

// True when the number is exactly integer * 2**exponent.
bool mpf_equals(mpfr_srcptr x, const char* integer, long exponent) {
  mpfr_t expected;
  // The reference must hold its integer without rounding, so integers passed here have to fit in
  // 512 bits. The precision of x doesn't matter, because mpfr_equal_p compares values, not
  // formats.
  mpfr_init2(expected, 512);
  mpfr_set_str(expected, integer, 10, MPFR_RNDN);
  mpfr_mul_2si(expected, expected, exponent, MPFR_RNDN);
  // Signed zeros count as equal here and NaN equals nothing, so tests that care about either check
  // them separately.
  const bool same = mpfr_equal_p(x, expected) != 0;
  mpfr_clear(expected);
  return same;
}

// A double result shown so that a failure names it exactly; NaN and signed zeros compare by bits.
::testing::AssertionResult same_float(const PyValue& v, double expected) {
  // The tag comes first, so an Int 3 can't pass for the Float 3.0.
  if (!v.is(PyTag::Float)) return ::testing::AssertionFailure() << "not a Float (tag " << int(v.tag()) << ")";
  const double got = v.as_float();
  // An expected NaN accepts any NaN, whatever its payload. Everything else must agree in all 64
  // bits, so 0.0 doesn't match -0.0 and a result one unit off in the last place fails.
  if (std::isnan(expected) ? std::isnan(got) : std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(expected)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << got << " (bits " << std::hex << std::bit_cast<std::uint64_t>(got)
                                       << "), expected " << expected;
}

// --- Arithmetic and conversions against exact rationals, generated once from python3 ---

TEST(PyMpfOracle, ArithmeticRoundsTo117BitsThenToDouble) {
  for (const auto& c : mpf_oracle::kOps) {
    SCOPED_TRACE(std::string(c.left) + " " + c.op + " " + c.right);
    // The result has two layers: the outer optional is empty when the rule doesn't apply to the
    // pair, and the inner one holds either a value or an error. Each has to be tested before the
    // next is opened.
    auto r = mpf_binary_op(operand(c.left), operand(c.right), c.op);
    ASSERT_TRUE(r.has_value()) << "not applicable";
    if (c.zero_division) {
      ASSERT_FALSE(r->has_value());
      EXPECT_EQ(r->error(), PyError::zero_division());
    } else {
      ASSERT_TRUE(r->has_value()) << debug_py_error(r->error());
      EXPECT_TRUE(same_float(**r, std::bit_cast<double>(c.result)));
    }
  }
}

TEST(PyMpfOracle, BigIntegersAndFractionsRoundTo64Bits) {
  for (const auto& c : mpf_oracle::kConversions) {
    SCOPED_TRACE(c.operand);
    std::optional<Mpf> x = value_to_mpf(operand(c.operand));
    ASSERT_TRUE(x.has_value());
    EXPECT_EQ(mpfr_get_prec(x->get()), 64);
    EXPECT_TRUE(mpf_equals(x->get(), c.integer, c.exponent));
  }
}

// --- Conversions ---

TEST(PyMpf, ConvertsNumbersExactlyAndNothingElse) {
  struct Case {
    const char* name;
    PyValue v;
    std::optional<double> expected;  // empty: no number
    mpfr_prec_t prec;
  };
  // Ints, bools, floats and fractions arrive at 64 bits, while an Mpf keeps its own precision, as
  // the 200-bit row shows.
  const Case cases[] = {
      {"False", PyValue::from_bool(false), 0.0, 64},
      {"True", PyValue::from_bool(true), 1.0, 64},
      {"Int min", PyValue::from_int(INT64_MIN), -9223372036854775808.0, 64},
      {"Int 2^53 + 1", PyValue::from_int((1LL << 53) + 1), std::nullopt, 64},  // checked exactly below
      {"smallest subnormal", PyValue::from_float(5e-324), 5e-324, 64},
      {"-0.0", PyValue::from_float(-0.0), -0.0, 64},
      {"-inf", PyValue::from_float(-kInf), -kInf, 64},
      {"NaN", PyValue::from_float(kNan), kNan, 64},
      {"Fraction 1/2", frac("1", "2"), 0.5, 64},
      {"Mpf at 200 bits", mpf_value("3", -1), 1.5, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Mpf> x = value_to_mpf(c.v);
    ASSERT_TRUE(x.has_value());
    EXPECT_EQ(mpfr_get_prec(x->get()), c.prec);
    if (!c.expected) continue;
    const double got = mpfr_get_d(x->get(), MPFR_RNDN);
    if (std::isnan(*c.expected)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(*c.expected));
    }
  }
  // 2^53 + 1 has no double: reading it back through mpfr_get_d would give 9007199254740992 and
  // hide a lost bit, so it's compared as an integer.
  EXPECT_TRUE(mpf_equals(value_to_mpf(PyValue::from_int((1LL << 53) + 1))->get(), "9007199254740993", 0));

  const PyValue no_number[] = {PyValue::none(), make_str("1"), PyValue::from_complex(1, 0), make_list({}),
                               sym_value(SymExpr{})};
  for (const auto& v : no_number) EXPECT_FALSE(value_to_mpf(v).has_value()) << py_tag_name(v.tag());
}

TEST(PyMpf, DecimalTextRoundsToNearestEven) {
  struct Case {
    const char* text;
    mpfr_prec_t prec;
    const char* expected;
  };
  // In the 100-bit row, 10^40 is 2^40 * 5^40 and 5^40 takes 93 bits, so it fits exactly. 10^40 + 1
  // needs 133 bits, and neighbours at this precision are 2^33 apart, so the trailing 1 is rounded
  // away.
  const Case cases[] = {
      {"0", 64, "0"},
      {"123", 3, "128"},                                          // 1111011: above the half, up
      {"18446744073709551617", 64, "18446744073709551616"},       // 2^64 + 1: a tie, to even (down)
      {"18446744073709551619", 64, "18446744073709551620"},       // 2^64 + 3: a tie, to even (up)
      {"-10000000000000000000000000000000000000001", 100, "-10000000000000000000000000000000000000000"},
      {"1000000000000000000000000000000", 64, "1000000000000000000024696061952"},
      {"100000000000000000000000000000000000000000000000000", 53,
       "100000000000000007629769841091887003294964970946560"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Mpf x = mpf_from_decimal(c.text, c.prec);
    EXPECT_EQ(mpfr_get_prec(x.get()), c.prec);
    EXPECT_TRUE(mpf_equals(x.get(), c.expected, 0));
  }
}

// --- The arithmetic rule ---

struct Expect {
  // The kind says which other field counts: value is read only for Value, error only for Error.
  enum Kind { NotApplicable, Value, Error } kind;
  double value = 0;
  PyError error{};
};
Expect gives(double x) { return {Expect::Value, x}; }
Expect fails(PyError e) { return {Expect::Error, 0, std::move(e)}; }
const Expect kNotApplicable{Expect::NotApplicable};

TEST(PyMpf, BinaryOpEdgeCases) {
  const PyError zero_division = PyError::zero_division();
  // A negative base is refused only off the integer path. -8 ** 3 and -1 ** 999999999 work, but -8
  // ** 1e9 fails although 1e9 is a whole number, and the same exponent on base 2 runs as a general
  // power. The sign bit decides, so -0.0 ** 0.5 is refused while 0 ** 0.5 gives 0.0.
  const PyError negative_base = PyError::unsupported("a complex power (mpc) of a negative mpf");
  const double sqrt2 = 1.4142135623730951;
  struct Case {
    const char* name;
    PyValue a;
    const char* op;
    PyValue b;
    Expect expect;
  };
  // Several rows fix which check wins. A zero divisor beats a NaN dividend, and a zero base with a
  // NaN exponent gives 0.0 rather than NaN. NaN ** 0 stays NaN, where mpfr_pow on its own would
  // return 1, so that case needs its own handling. A zero result carries no minus sign: -1 * 0
  // must be +0.0.
  const Case cases[] = {
      {"mpf 1 + 2", mpf_value("1"), "+", PyValue::from_int(2), gives(3.0)},
      {"True + mpf 1", PyValue::from_bool(true), "+", mpf_value("1"), gives(2.0)},
      {"2^64 + mpf 0", big("18446744073709551616"), "+", mpf_value("0"), gives(18446744073709551616.0)},
      {"mpf -1 * 0 is +0.0", mpf_value("-1"), "*", PyValue::from_int(0), gives(0.0)},
      {"mpf 1 - mpf 1", mpf_value("1"), "-", mpf_value("1"), gives(0.0)},
      {"mpf 1 / 3", mpf_value("1"), "/", PyValue::from_int(3), gives(1.0 / 3.0)},
      {"mpf 1 / inf", mpf_value("1"), "/", PyValue::from_float(kInf), gives(0.0)},
      // Division by a finite zero, whatever the dividend.
      {"mpf / 0", mpf_value("1"), "/", PyValue::from_int(0), fails(zero_division)},
      {"mpf / 0.0", mpf_value("1"), "/", PyValue::from_float(0.0), fails(zero_division)},
      {"mpf / -0.0", mpf_value("1"), "/", PyValue::from_float(-0.0), fails(zero_division)},
      {"mpf / False", mpf_value("1"), "/", PyValue::from_bool(false), fails(zero_division)},
      {"mpf NaN / 0", mpf_double(kNan), "/", PyValue::from_int(0), fails(zero_division)},
      {"1 / mpf 0", PyValue::from_int(1), "/", mpf_value("0"), fails(zero_division)},
      // Operands without a number.
      {"mpf / str", mpf_value("1"), "/", make_str("2"), fails(PyError::type("unsupported operand type(s) for /"))},
      {"str + mpf", make_str("2"), "+", mpf_value("1"), fails(PyError::type("unsupported operand type(s) for +"))},
      {"mpf ** list", mpf_value("1"), "**", make_list({}), fails(PyError::type("unsupported operand type(s) for **"))},
      {"None * mpf", PyValue::none(), "*", mpf_value("1"), fails(PyError::type("unsupported operand type(s) for *"))},
      // Not this rule's pairs.
      {"mpf + complex", mpf_value("1"), "+", PyValue::from_complex(1, 0), kNotApplicable},
      {"complex ** mpf", PyValue::from_complex(1, 0), "**", mpf_value("1"), kNotApplicable},
      {"int + float", PyValue::from_int(1), "+", PyValue::from_float(1), kNotApplicable},
      // Integer exponents.
      {"mpf 2 ** 10", mpf_value("2"), "**", PyValue::from_int(10), gives(1024.0)},
      {"mpf 2 ** -1", mpf_value("2"), "**", PyValue::from_int(-1), gives(0.5)},
      {"mpf 0.5 ** -3.0", mpf_value("1", -1), "**", PyValue::from_float(-3.0), gives(8.0)},
      {"mpf -8 ** 3", mpf_value("-8"), "**", PyValue::from_int(3), gives(-512.0)},
      {"mpf -1 ** 999999999", mpf_value("-1"), "**", PyValue::from_int(999'999'999), gives(-1.0)},
      {"mpf 2 ** 999999999", mpf_value("2"), "**", PyValue::from_int(999'999'999), gives(kInf)},
      {"mpf 2 ** -999999999", mpf_value("2"), "**", PyValue::from_int(-999'999'999), gives(0.0)},
      {"mpf 0 ** -1", mpf_value("0"), "**", PyValue::from_int(-1), fails(zero_division)},
      {"mpf -0 ** -2", mpf_double(-0.0), "**", PyValue::from_int(-2), fails(zero_division)},
      {"mpf 0 ** 0", mpf_value("0"), "**", PyValue::from_int(0), gives(1.0)},
      {"mpf inf ** 0", mpf_double(kInf), "**", PyValue::from_int(0), gives(1.0)},
      {"mpf -inf ** 3", mpf_double(-kInf), "**", PyValue::from_int(3), gives(-kInf)},
      {"mpf -inf ** 2", mpf_double(-kInf), "**", PyValue::from_int(2), gives(kInf)},
      {"mpf inf ** -1", mpf_double(kInf), "**", PyValue::from_int(-1), gives(0.0)},
      {"mpf NaN ** 0 stays NaN", mpf_double(kNan), "**", PyValue::from_int(0), gives(kNan)},
      {"mpf NaN ** -2", mpf_double(kNan), "**", PyValue::from_int(-2), gives(kNan)},
      {"3 ** mpf 2", PyValue::from_int(3), "**", mpf_value("2"), gives(9.0)},
      // General powers.
      {"mpf 4 ** 0.5", mpf_value("4"), "**", PyValue::from_float(0.5), gives(2.0)},
      {"mpf 2 ** 0.5", mpf_value("2"), "**", PyValue::from_float(0.5), gives(sqrt2)},
      {"mpf 2 ** Fraction 1/2", mpf_value("2"), "**", frac("1", "2"), gives(sqrt2)},
      {"mpf 2 ** 1e9 (not an integer exponent)", mpf_value("2"), "**", PyValue::from_float(1e9), gives(kInf)},
      {"mpf inf ** 0.5", mpf_double(kInf), "**", PyValue::from_float(0.5), gives(kInf)},
      {"mpf inf ** -0.5", mpf_double(kInf), "**", PyValue::from_float(-0.5), gives(0.0)},
      {"mpf NaN ** 0.5", mpf_double(kNan), "**", PyValue::from_float(0.5), gives(kNan)},
      {"mpf -8 ** 0.5", mpf_value("-8"), "**", PyValue::from_float(0.5), fails(negative_base)},
      {"mpf -8 ** 1e9", mpf_value("-8"), "**", PyValue::from_float(1e9), fails(negative_base)},
      {"mpf -2 ** NaN", mpf_value("-2"), "**", PyValue::from_float(kNan), fails(negative_base)},
      {"mpf -0 ** 0.5", mpf_double(-0.0), "**", PyValue::from_float(0.5), fails(negative_base)},
      {"mpf -inf ** 0.5", mpf_double(-kInf), "**", PyValue::from_float(0.5), fails(negative_base)},
      {"mpf 0 ** 0.5", mpf_value("0"), "**", PyValue::from_float(0.5), gives(0.0)},
      {"mpf 0 ** inf", mpf_value("0"), "**", PyValue::from_float(kInf), gives(0.0)},
      {"mpf 0 ** NaN", mpf_value("0"), "**", PyValue::from_float(kNan), gives(0.0)},
      {"mpf 0 ** -0.5", mpf_value("0"), "**", PyValue::from_float(-0.5), fails(zero_division)},
      {"mpf 0 ** -inf", mpf_value("0"), "**", PyValue::from_float(-kInf), fails(zero_division)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = mpf_binary_op(c.a, c.b, c.op);
    if (c.expect.kind == Expect::NotApplicable) {
      EXPECT_FALSE(r.has_value());
      continue;
    }
    ASSERT_TRUE(r.has_value()) << "not applicable";
    if (c.expect.kind == Expect::Error) {
      ASSERT_FALSE(r->has_value());
      EXPECT_EQ(r->error(), c.expect.error) << debug_py_error(r->error());
    } else {
      ASSERT_TRUE(r->has_value()) << debug_py_error(r->error());
      EXPECT_TRUE(same_float(**r, c.expect.value));
    }
  }
}

// --- Results and rounding ---

TEST(PyMpf, ResultsAreFloatsAtTheWorkingPrecision) {
  EXPECT_EQ(mpf_working_precision(), 53);
  struct Case {
    const char* name;
    PyValue v;
    double expected;
  };
  const Case cases[] = {
      {"one", mpf_value("1"), 1.0},
      {"-0 gives +0.0", mpf_double(-0.0), 0.0},
      {"NaN", mpf_double(kNan), kNan},
      {"-inf", mpf_double(-kInf), -kInf},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mpf x = *value_to_mpf(c.v);
    EXPECT_TRUE(same_float(mpf_result(std::move(x)), c.expected));
  }
  // One third is computed at 200 bits and then rounded to 53. The two roundings can't disagree
  // with 1.0 / 3.0 here, because its bits 0101... never come near a halfway point.
  Mpf third(200);
  mpfr_set_ui(third.get(), 1, MPFR_RNDN);
  mpfr_div_ui(third.get(), third.get(), 3, MPFR_RNDN);
  EXPECT_TRUE(same_float(mpf_result(std::move(third)), 1.0 / 3.0));
}

TEST(PyMpf, RoundKeepsTopBitsTiesToEven) {
  struct Case {
    const char* integer;  // at 200 bits
    mpfr_prec_t bits;
    const char* expected;
    mpfr_prec_t expected_prec;
  };
  const Case cases[] = {
      {"11", 3, "12", 3},     // 101|1: a tie, the kept bits odd: up
      {"9", 3, "8", 3},       // 100|1: a tie, the kept bits even: down
      {"19", 3, "20", 3},     // 100|11: above the half: up
      {"15", 3, "16", 3},     // 111|1: the carry makes the top bit alone, one place higher
      {"5", 3, "5", 3},       // already 3 bits
      {"-11", 3, "-12", 3},   // the sign stays
      {"0", 3, "0", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.integer) + " to " + std::to_string(c.bits) + " bits");
    // Every input sits in 200 bits, so rounding to 3 shortens the format even where the value
    // already fits, as for 5 and 0.
    Mpf x = *value_to_mpf(mpf_value(c.integer));
    Mpf r = mpf_round(x, c.bits);
    EXPECT_EQ(mpfr_get_prec(r.get()), c.expected_prec);
    EXPECT_TRUE(mpf_equals(r.get(), c.expected, 0));
  }

  // A number held at fewer bits than asked is kept as it is.
  Mpf narrow = *value_to_mpf(PyValue::from_int(7));
  // The Int arrives at 64 bits although 7 needs three, so honouring 100 bits would mean widening
  // it. The expected 64 shows that mpf_round only narrows.
  Mpf kept = mpf_round(narrow, 100);
  EXPECT_EQ(mpfr_get_prec(kept.get()), 64);
  EXPECT_TRUE(mpf_equals(kept.get(), "7", 0));

  // The largest finite number rounds up into the infinity of its sign.
  Mpf largest(200);
  mpfr_set_inf(largest.get(), -1);
  // Stepping up from minus infinity lands on the negative number of greatest magnitude, whose 200
  // mantissa bits are all ones. Cutting it to 64 bits carries past the top exponent, so the result
  // is minus infinity.
  mpfr_nextabove(largest.get());
  Mpf r = mpf_round(largest, 64);
  EXPECT_TRUE(mpfr_inf_p(r.get()) && mpfr_sgn(r.get()) < 0);

  for (double special : {kNan, kInf, -0.0}) {
    Mpf s = *value_to_mpf(PyValue::from_float(special));
    Mpf t = mpf_round(s, 3);
    EXPECT_EQ(mpfr_nan_p(t.get()), mpfr_nan_p(s.get()));
    // NaN is left out because mpfr_equal_p is false for it. The sign bits are compared separately
    // since -0.0 and 0.0 count as equal.
    if (!std::isnan(special)) {
      EXPECT_TRUE(mpfr_equal_p(t.get(), s.get()) && mpfr_signbit(t.get()) == mpfr_signbit(s.get()));
    }
  }
}

TEST(PyMpf, WorkerThreadsComputeWithTheirOwnState) {
  // Each thread starts at 53 bits and frees MPFR's per-thread constant caches when it ends (the sanitizer
  // build would report them as leaks otherwise).
  std::optional<PyResult<PyValue>> r;
  // Starts at 0 so that the 53 checked below can only have come from the worker.
  mpfr_prec_t precision = 0;
  std::thread worker([&] {
    precision = mpf_working_precision();
    // The Mpf operands are temporaries of this statement, made and dropped inside the worker; the
    // Float result is what outlives the thread.
    r = mpf_binary_op(mpf_value("2"), PyValue::from_float(0.5), "**");
  });
  // The captured variables are plain shared state, so they may be read only after the join.
  worker.join();
  EXPECT_EQ(precision, 53);
  ASSERT_TRUE(r && r->has_value());
  EXPECT_TRUE(same_float(**r, 1.4142135623730951));
}

}  // namespace
}  // namespace qv
