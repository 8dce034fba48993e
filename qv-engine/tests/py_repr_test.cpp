/*
 * Checks how values become text, as repr and as str, for each kind of value from None and integers
 * to containers, functions and big floats. Oracle tables compare with texts taken from Python, and
 * hand-written tables pin the layout rules. Larger cases cover the digit limit for integers,
 * containers that hold themselves or nest very deeply, and a container read while it is being
 * changed. Small builders make the big integers, fractions, nested containers and big floats that
 * the tables need.
 */
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "qv/py_mpf.hpp"
#include "qv/py_repr.hpp"
#include "qv/py_value.hpp"
#include "repr_oracle_cases.hpp"

namespace qv {
namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A failed conversion is recorded here and gives a marker text, so the caller's comparison fails
// too but the test goes on.
std::string repr_ok(const PyValue& v) {
  auto r = value_repr(v);
  EXPECT_TRUE(r.has_value()) << debug_py_error(r.error());
  return r.value_or("<error>");
}

std::string str_ok(const PyValue& v) {
  auto r = value_str(v);
  EXPECT_TRUE(r.has_value()) << debug_py_error(r.error());
  return r.value_or("<error>");
}

// Takes a decimal text because the numbers of interest lie outside the 64-bit range. mpz_class
// throws on a text that is not a number.
PyValue big(const char* decimal) { return int_value_from_big(mpz_class(decimal)); }
// GMP expects fractions in lowest terms with a positive denominator and does not reduce them on
// construction, hence canonicalize. The denominator must not be 0.
PyValue frac(long num, long den) {
  mpq_class q(num, den);
  q.canonicalize();
  return make_fraction(q);
}
mpz_class pow2(unsigned long e) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 2, e);
  return r;
}
// 10^e has e + 1 digits, which lets the digit limit be hit exactly.
mpz_class pow10(unsigned long e) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 10, e);
  return r;
}

// --- Python's own texts, generated once from python3 ---

TEST(PyReprOracle, FloatReprMatchesPython) {
  for (const auto& c : repr_oracle::kFloatRepr) {
    // The table stores bit patterns, so no decimal parsing comes between the oracle's double and
    // this one, and signed zeros and subnormals arrive intact.
    const double x = std::bit_cast<double>(c.bits);
    EXPECT_EQ(float_repr(x), c.repr) << "bits 0x" << std::hex << c.bits;
    // The value path must give the same text as the direct call.
    EXPECT_EQ(repr_ok(PyValue::from_float(x)), c.repr) << "bits 0x" << std::hex << c.bits;
  }
}

TEST(PyReprOracle, FormatSigMatchesPython) {
  for (const auto& c : repr_oracle::kFormatSig) {
    // The message needs std::dec before the precision, because std::hex stays in force on the
    // stream.
    EXPECT_EQ(format_sig(std::bit_cast<double>(c.bits), c.precision), c.text)
        << "bits 0x" << std::hex << c.bits << std::dec << " P " << c.precision;
  }
}

TEST(PyReprOracle, ComplexReprMatchesPython) {
  for (const auto& c : repr_oracle::kComplexRepr) {
    EXPECT_EQ(repr_ok(PyValue::from_complex(std::bit_cast<double>(c.re), std::bit_cast<double>(c.im))), c.repr)
        << "bits 0x" << std::hex << c.re << " 0x" << c.im;
  }
}

TEST(PyReprOracle, StrReprMatchesPython) {
  for (const auto& c : repr_oracle::kStrRepr) {
    // The size is given explicitly so that a text with an embedded NUL is not cut short at it.
    const std::string_view text(c.text, c.size);
    EXPECT_EQ(str_repr(text), c.repr) << "expected " << c.repr;
    EXPECT_EQ(repr_ok(make_str(text)), c.repr) << "expected " << c.repr;
  }
}

// --- Doubles ---

TEST(PyRepr, FloatReprLayouts) {
  struct Case {
    double x;
    const char* text;
  };
  // Positional layout covers exponents from -4 to 15: 0.0001 and 1000000000000000.0 are written
  // out, while 0.00001 and 1e16 switch to an exponent of at least two digits. The sign of a NaN is
  // not shown, but that of a zero is.
  const Case cases[] = {
      {-0.0, "-0.0"}, {0.0, "0.0"}, {kNan, "nan"}, {-kNan, "nan"}, {kInf, "inf"}, {-kInf, "-inf"},
      {1e16, "1e+16"}, {1e15, "1000000000000000.0"}, {9999999999999998.0, "9999999999999998.0"},
      {0.0001, "0.0001"}, {0.00001, "1e-05"}, {0.00123, "0.00123"}, {0.1, "0.1"}, {2.5e-308, "2.5e-308"},
      {1.7976931348623157e308, "1.7976931348623157e+308"}, {5e-324, "5e-324"}, {1.5e-7, "1.5e-07"},
      {-2.5e100, "-2.5e+100"}, {123.456, "123.456"}, {123.0, "123.0"}, {-1.0, "-1.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(float_repr(c.x), c.text) << c.text;
}

TEST(PyRepr, ComplexPartDropsPointZero) {
  struct Case {
    double x;
    const char* text;
  };
  // A whole number loses its ".0" inside a complex repr, and the switch to an exponent still comes
  // at 1e16.
  const Case cases[] = {{1.0, "1"},   {-0.0, "-0"},   {2.5, "2.5"},    {1e16, "1e+16"},
                        {kNan, "nan"}, {kInf, "inf"}, {-kInf, "-inf"}, {1e15, "1000000000000000"}};
  for (const auto& c : cases) EXPECT_EQ(complex_part_repr(c.x), c.text) << c.text;
}

TEST(PyRepr, ComplexRealPartShownUnlessPositiveZero) {
  struct Case {
    double re, im;
    const char* text;
  };
  // The real part is left out only for +0.0, and the parentheses go with it. A real part of -0.0
  // is shown as "-0", and an imaginary part without a minus sign gets a plus, even when it is
  // infinite.
  const Case cases[] = {
      {0.0, 1.0, "1j"},          {-0.0, 1.0, "(-0+1j)"},   {1.0, -0.0, "(1-0j)"},    {0.0, -0.0, "-0j"},
      {1e16, 1.0, "(1e+16+1j)"}, {0.0, -2.5, "-2.5j"},     {kNan, kInf, "(nan+infj)"}, {1.0, 2.0, "(1+2j)"},
  };
  for (const auto& c : cases) EXPECT_EQ(repr_ok(PyValue::from_complex(c.re, c.im)), c.text) << c.text;
}

TEST(PyRepr, FormatSigRules) {
  struct Case {
    double x;
    unsigned p;
    const char* text;
  };
  // The number is rounded to P digits first and the layout chosen afterwards: 999999.5 with P 6
  // rounds to 1000000, whose exponent 6 is no longer below P, so it reads 1e+06. Exact ties go to
  // the even digit, so 1234.5 gives 1234 and 1235.5 gives 1236. Trailing zeros are dropped, and P
  // 0 acts as P 1.
  const Case cases[] = {
      {0.1 + 0.2, 12, "0.3"},     {0.1 + 0.2, 17, "0.30000000000000004"},
      {1e-5, 6, "1e-05"},         {0.0001, 6, "0.0001"},
      {999999.5, 6, "1e+06"},     {9.99, 2, "10"},
      {-0.0, 4, "-0"},            {0.0, 4, "0"},
      {-2.5, 1, "-2"},            {3.5, 1, "4"},
      {123456, 4, "1.235e+05"},   {0.00001234, 4, "1.234e-05"},
      {1e100, 4, "1e+100"},       {0.0012, 4, "0.0012"},
      {0.1, 4, "0.1"},            {2.5, 4, "2.5"},
      {1234, 4, "1234"},          {1234.5, 4, "1234"},
      {1235.5, 4, "1236"},        {12345, 4, "1.234e+04"},
      {1200, 4, "1200"},          {kNan, 6, "nan"},
      {-kInf, 6, "-inf"},         {kInf, 0, "inf"},
      {2.5, 0, "2"},              {5e-324, 3, "4.94e-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_sig(c.x, c.p), c.text) << c.x << " P " << c.p;
}

TEST(PyRepr, FormatSigAnyLargePrecisionIsTheExactExpansion) {
  // No double has more than 767 significant digits in its exact decimal expansion, and the largest
  // subnormal, given here by its bits, reaches that number. Precisions from 767 up must therefore
  // agree, even at UINT_MAX.
  const double xs[] = {0.1, 5e-324, std::bit_cast<double>(0x000FFFFFFFFFFFFFULL), 1.7976931348623157e308, -1e-300};
  for (double x : xs) {
    const std::string exact = format_sig(x, 800);
    EXPECT_EQ(format_sig(x, 767), exact) << x;
    EXPECT_EQ(format_sig(x, 65536), exact) << x;
    EXPECT_EQ(format_sig(x, UINT_MAX), exact) << x;
  }
}

// --- Values ---

TEST(PyRepr, ReprOfEachVariant) {
  struct Case {
    PyValue v;
    const char* text;
  };
  // The same list is used twice in one row below. Meeting a container again beside itself is not a
  // cycle, so it must be printed both times.
  const PyValue inner = make_list({PyValue::from_int(1), make_str("a")});
  // Sets and dicts print in the order their items were given, so {3, 1} is not sorted. An empty
  // set needs the form set(), because {} is the empty dict, and a tuple of one keeps its comma.
  const Case cases[] = {
      {PyValue::none(), "None"},
      {PyValue::from_bool(true), "True"},
      {PyValue::from_bool(false), "False"},
      {PyValue::from_int(-42), "-42"},
      {PyValue::from_int(INT64_MIN), "-9223372036854775808"},
      {big("9223372036854775808"), "9223372036854775808"},
      {big("-9223372036854775809"), "-9223372036854775809"},
      {PyValue::from_float(2.0), "2.0"},
      {frac(-3, 4), "Fraction(-3, 4)"},
      {frac(6, 1), "Fraction(6, 1)"},
      {make_str("it's"), "\"it's\""},
      {make_list({}), "[]"},
      {make_list({PyValue::from_int(1), PyValue::from_float(0.5), PyValue::none()}), "[1, 0.5, None]"},
      {make_list({inner, inner}), "[[1, 'a'], [1, 'a']]"},
      {make_tuple({}), "()"},
      {make_tuple({PyValue::from_int(1)}), "(1,)"},
      {make_tuple({make_tuple({})}), "((),)"},
      {make_tuple({PyValue::from_int(1), make_str("x")}), "(1, 'x')"},
      {make_dict({}), "{}"},
      {make_dict({{make_str("k"), PyValue::from_float(1e16)}, {PyValue::from_int(2), make_list({})}}),
       "{'k': 1e+16, 2: []}"},
      {make_set({}), "set()"},
      {make_set({PyValue::from_int(3), PyValue::from_int(1)}), "{3, 1}"},
      {make_list({make_set({}), make_dict({}), make_tuple({})}), "[set(), {}, ()]"},
      {make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return PyValue::none(); }),
       "<function>"},
      {PyValue::from_complex(1.0, 2.0), "(1+2j)"},
  };
  for (const auto& c : cases) EXPECT_EQ(repr_ok(c.v), c.text) << c.text;
  // An empty PyOpt prints like None, and a filled one like the value it holds.
  EXPECT_EQ(value_repr(PyOpt{}).value_or("<error>"), "None");
  EXPECT_EQ(value_repr(PyOpt{PyValue::from_int(7)}).value_or("<error>"), "7");
}

TEST(PyRepr, StrDiffersFromReprOnlyForTextsAndFractions) {
  struct Case {
    PyValue v;
    const char* text;
  };
  // str() applies to the outermost value only: inside a list the items go through repr, which
  // gives ['a', Fraction(1, 2)]. A fraction with denominator 1 prints as a whole number.
  const Case cases[] = {
      {make_str("it's"), "it's"},
      {make_str(""), ""},
      {frac(6, 1), "6"},
      {frac(-3, 4), "-3/4"},
      {frac(-1, 2), "-1/2"},
      {frac(0, 1), "0"},
      {PyValue::none(), "None"},
      {PyValue::from_float(0.1), "0.1"},
      {make_list({make_str("a"), frac(1, 2)}), "['a', Fraction(1, 2)]"},
  };
  for (const auto& c : cases) EXPECT_EQ(str_ok(c.v), c.text) << c.text;
}

TEST(PyRepr, StrReprQuotesAndEscapes) {
  struct Case {
    std::string_view text;
    const char* repr;
  };
  // Double quotes are used only when the text has an apostrophe and no double quote. With both
  // present the quotes are single and the apostrophe is escaped. Printable non-ASCII letters stay
  // as they are.
  const Case cases[] = {
      {"it's", "\"it's\""},
      {"both ' and \"", "'both \\' and \"'"},
      {"say \"hi\"", "'say \"hi\"'"},
      {"\t\n\xc3\xa9", "'\\t\\n\xc3\xa9'"},
      {std::string_view("\x00\x1b\x7f\r\\", 5), "'\\x00\\x1b\\x7f\\r\\\\'"},
      {"", "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(str_repr(c.text), c.repr) << c.repr;
}

// --- Big integers and the 4300-digit limit ---

TEST(PyRepr, BigIntegerDigitLimit) {
  const std::string limit_text =
      "Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to "
      "increase the limit";
  struct Case {
    const char* name;
    mpz_class n;
    std::size_t digits;  // 0: refused
  };
  // The bit count alone cannot decide near the limit: 2^14284 and 10^4300 both have 14285 bits,
  // but the first has 4300 digits and the second 4301. The rows on both sides of the limit pin
  // that the digits themselves are counted.
  const Case cases[] = {
      {"10^4299", pow10(4299), 4300},
      {"10^4300 - 1", pow10(4300) - 1, 4300},
      {"-(10^4300 - 1)", -(pow10(4300) - 1), 4300},
      {"2^14284", pow2(14284), 4300},
      {"2^14284 - 1", pow2(14284) - 1, 4300},
      {"10^4300", pow10(4300), 0},
      {"-10^4300", -pow10(4300), 0},
      {"2^14288 - 1", pow2(14288) - 1, 0},
      {"2^14288", pow2(14288), 0},
      {"2^1000000", pow2(1000000), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto text = bigint_to_decimal(c.n);
    // Unlike bigint_to_decimal, repr does not fail beyond the limit but gives the size in bits,
    // which ignores the sign.
    const std::string repr = repr_ok(int_value_from_big(c.n));
    if (c.digits == 0) {
      ASSERT_FALSE(text.has_value());
      EXPECT_EQ(text.error(), limit_text);
      EXPECT_EQ(repr, "<int of " + std::to_string(mpz_sizeinbase(c.n.get_mpz_t(), 2)) + " bits>");
    } else {
      ASSERT_TRUE(text.has_value());
      // GMP's own conversion serves as the reference, as it knows no digit limit.
      EXPECT_EQ(*text, c.n.get_str());
      // The minus sign takes a character but does not count towards the 4300 digits.
      EXPECT_EQ(text->size(), c.digits + (c.n < 0 ? 1 : 0));
      EXPECT_EQ(repr, *text);
    }
  }
  EXPECT_EQ(repr_ok(int_value_from_big(pow10(4300))), "<int of 14285 bits>");
  EXPECT_EQ(bigint_to_decimal(mpz_class(-12)).value_or(""), "-12");
}

// --- Nesting: a container that holds itself, and very deep nesting ---

const PyError kRecursionError = PyError::other("RecursionError");

// Gives `levels` containers inside one another, the innermost empty, so levels must be at least 1.
// A loop does the building, so depth costs no stack here. A tag other than List gives tuples.
PyValue nested(PyTag tag, int levels) {
  auto wrap = [tag](std::vector<PyValue> items) {
    return tag == PyTag::List ? make_list(std::move(items)) : make_tuple(std::move(items));
  };
  PyValue v = wrap({});
  for (int i = 1; i < levels; ++i) v = wrap({std::move(v)});
  return v;
}

TEST(PyRepr, SelfContainingContainersGiveRecursionError) {
  PyValue list = make_list({PyValue::from_int(1)});
  // The list now holds a reference to itself, which reference counting alone cannot free; that is
  // why the items are cleared at the end.
  list.payload<ListBox>().items.push_back(list);
  PyValue dict = make_dict({});
  dict.payload<DictBox>().items.emplace_back(make_str("me"), dict);
  PyValue set = make_set({});
  set.payload<SetBox>().items.push_back(set);
  // Here the cycle is entered from outside: the outer list and the tuple are not part of it.
  PyValue outer = make_list({make_tuple({list})});

  struct Case {
    const char* name;
    const PyValue& v;
    ContainerBox& box;
  };
  // The last row checks the box of the inner list, because that is the container met again on the
  // way down.
  const Case cases[] = {{"list", list, list.payload<ListBox>()},
                        {"dict", dict, dict.payload<DictBox>()},
                        {"set", set, set.payload<SetBox>()},
                        {"list in a tuple in a list", outer, list.payload<ListBox>()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(value_repr(c.v), std::unexpected(kRecursionError));
    EXPECT_EQ(value_str(c.v), std::unexpected(kRecursionError));
    EXPECT_EQ(c.box.readers, 0u);  // every read access was given back on the way out
  }
  // Break the cycles so that the boxes are freed.
  list.payload<ListBox>().items.clear();
  dict.payload<DictBox>().items.clear();
  set.payload<SetBox>().items.clear();
}

TEST(PyRepr, NestingDepthLimit) {
  struct Case {
    PyTag tag;
    int levels;
    bool ok;
  };
  // The limit is inclusive: exactly kMaxReprDepth levels still print. The rows of 100000 levels
  // check that the walk stops at the limit and does not go on until the stack runs out.
  const Case cases[] = {{PyTag::List, kMaxReprDepth, true},
                        {PyTag::List, kMaxReprDepth + 1, false},
                        {PyTag::Tuple, kMaxReprDepth + 1, false},
                        {PyTag::List, 100000, false},
                        {PyTag::Tuple, 100000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(py_tag_name(c.tag)) + " of " + std::to_string(c.levels) + " levels");
    PyValue v = nested(c.tag, c.levels);
    auto r = value_repr(v);
    if (c.ok) {
      ASSERT_TRUE(r.has_value());
      // Nested lists with nothing else in them print as all the opening brackets followed by all
      // the closing ones.
      EXPECT_EQ(*r, std::string(static_cast<std::size_t>(c.levels), '[') +
                        std::string(static_cast<std::size_t>(c.levels), ']'));
    } else {
      EXPECT_EQ(r, std::unexpected(kRecursionError));
    }
  }
}

TEST(PyRepr, ReadingAContainerBeingChangedIsAnInternalFault) {
  PyValue list = make_list({PyValue::from_int(1)});
  PyValue holder = make_tuple({list});
  // The write access lasts until the end of the test, so the repr below meets the list while it is
  // held. The list sits inside a tuple to check that the conflict is also found below the top
  // level.
  WriteAccess writing(list.payload<ListBox>());
  // The conflict comes out as a C++ exception, not as a PyError in the result.
  EXPECT_THROW((void)value_repr(holder), InternalFault);
}

// --- Big floats ---

// A big float of `prec` bits holding (num / den) × 2^exp, rounded to nearest.
PyValue mpf_value(mpfr_prec_t prec, long num, long den, long exp) {
  auto* box = new MpfBox(prec);
  mpfr_set_si(box->v, num, MPFR_RNDN);
  // This division is the step that can round a small numerator's value; the scaling after it only
  // moves the exponent.
  mpfr_div_si(box->v, box->v, den, MPFR_RNDN);
  mpfr_mul_2si(box->v, box->v, exp, MPFR_RNDN);
  // The value takes over the box, so nothing here deletes it.
  return PyValue::adopt(PyTag::Mpf, box);
}

TEST(PyRepr, MpfToDoubleRoundsTo53BitsThenIntoRange) {
  struct Case {
    const char* name;
    PyValue v;
    double expected;
  };
  // 2^-1075 is half the smallest subnormal: a hair above it rounds up when the hair survives the rounding to
  // 53 bits, and to zero (ties to even) when it does not.
  const Case cases[] = {
      {"one third, 300 bits", mpf_value(300, 1, 3, 0), 1.0 / 3.0},
      {"minus one third, 53 bits", mpf_value(53, -1, 3, 0), -1.0 / 3.0},
      {"1 - 2^-60 carries to 1", mpf_value(128, (1L << 60) - 1, 1L << 60, 0), 1.0},
      {"2^-1075 (1 + 2^-40)", mpf_value(128, (1L << 40) + 1, 1L << 40, -1075), 5e-324},
      {"2^-1075 (1 + 2^-60)", mpf_value(128, (1L << 60) + 1, 1L << 60, -1075), 0.0},
      {"2^1024 overflows", mpf_value(64, 1, 1, 1024), kInf},
      {"-2^1024 overflows", mpf_value(64, -1, 1, 1024), -kInf},
      {"largest double", mpf_value(64, (1L << 53) - 1, 1, 971), 1.7976931348623157e308},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const double got = mpf_to_f64(mpf_of(c.v));
    // Bit patterns are compared because 0.0 == -0.0 holds for doubles and would hide a wrong sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(c.expected)) << got;
  }

  PyValue nan = mpf_value(53, 0, 1, 0);
  mpfr_set_nan(nan.payload<MpfBox>().v);
  // NaN is unequal even to itself, so it is tested apart from the table.
  EXPECT_TRUE(std::isnan(mpf_to_f64(mpf_of(nan))));
  PyValue neg_zero = mpf_value(53, 0, 1, 0);
  mpfr_neg(neg_zero.payload<MpfBox>().v, neg_zero.payload<MpfBox>().v, MPFR_RNDN);
  // The sign of a zero is lost in the conversion: a big float of -0 gives the double +0.0.
  EXPECT_FALSE(std::signbit(mpf_to_f64(mpf_of(neg_zero))));
}

TEST(PyRepr, MpfReprShowsTheNearestDouble) {
  // The 300-bit value is shown with the digits of its nearest double, not with its own.
  EXPECT_EQ(repr_ok(mpf_value(300, 1, 3, 0)), "mpf('0.3333333333333333')");
  // A third kept to 20 bits is a different number, so its digits are taken from the same
  // conversion; the check is that repr wraps exactly that text.
  EXPECT_EQ(repr_ok(mpf_value(20, 1, 3, 0)), "mpf('" + float_repr(mpf_to_f64(mpf_of(mpf_value(20, 1, 3, 0)))) + "')");
}

}  // namespace
}  // namespace qv
