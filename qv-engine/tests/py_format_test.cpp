/*
 * Runs py_format() over tables of value, specification and expected result, then over a grid of
 * results recorded from Python. A result is flattened into one line starting with "text " or
 * "error ", so a single string comparison covers success and failure alike. The table tests pass
 * their rows to check(), while parse_format_spec() and the padding, grouping and fraction helpers
 * are also tested directly. In the grid tests a mismatch with Python is parsed again and handed to
 * departure(), and it fails unless that function names a reason.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "format_oracle_cases.hpp"
#include "qv/py_format.hpp"
#include "qv/py_repr.hpp"
#include "qv/py_value.hpp"

namespace qv {
namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

PyValue I(std::int64_t i) { return PyValue::from_int(i); }
PyValue F(double x) { return PyValue::from_float(x); }
PyValue big(const mpz_class& n) { return int_value_from_big(n); }
// The two-argument mpq_class constructor does not reduce, and GMP arithmetic expects lowest terms
// with a positive denominator, hence canonicalize(): 2/4 becomes 1/2. den must not be zero.
PyValue frac(long num, long den) {
  mpq_class q(num, den);
  q.canonicalize();
  return make_fraction(q);
}
mpz_class pow10(unsigned long e) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 10, e);
  return r;
}

// The outcome as one line: the text, or the error's diagnostic form.
std::string outcome(const PyResult<std::string>& r) {
  // The prefix keeps the two kinds apart even if a formatted text happens to read like an error's
  // diagnostic form.
  return r ? "text " + *r : "error " + debug_py_error(r.error());
}

// Rows are filled by position: value, specification, expected line. spec is only a pointer, so it
// must outlive the row; the tables use string literals.
struct Case {
  PyValue value;
  const char* spec;
  std::string expected;  // "text …" or "error Kind(\"…\")", as outcome() writes them
};

// Copies its argument, so a row may pass c_str() of a temporary string, as the rows with get_str()
// and format_fixed() do.
std::string text(const char* t) { return std::string("text ") + t; }
// Goes through debug_py_error() just as outcome() does, so rows name the PyError they want and do
// not depend on how it is printed.
std::string error(const PyError& e) { return "error " + debug_py_error(e); }

// Uses EXPECT, not ASSERT, so one wrong row does not hide the rows after it.
void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    // The repr serves only the failure message. It can fail itself, and "?" then stands in so that
    // the row is still compared.
    const std::string shown = value_repr(c.value).value_or("?");
    EXPECT_EQ(outcome(py_format(c.value, c.spec)), c.expected) << "format(" << shown << ", '" << c.spec << "')";
  }
}

// Width counts the sign and the base prefix: -5 with "05" gives "-0005", and "#010b" leaves eight
// places for digits after "0b". Centring puts the odd fill character on the right: "-1,234,567"
// has 10 characters, so width 13 adds one '*' before and two after. The smallest int64 is included
// because its magnitude, 2**63, does not fit in an int64. A bool shows its name only for the empty
// specification; ">3" already treats it as the number 1.
TEST(PyFormat, IntegersAndBooleans) {
  check({
      {I(5), "", text("5")},
      {I(5), "05", text("00005")},
      {I(-5), "05", text("-0005")},
      {I(5), "+", text("+5")},
      {I(5), " ", text(" 5")},
      {I(255), "#x", text("0xff")},
      {I(255), "#X", text("0XFF")},
      {I(255), "#o", text("0o377")},
      {I(255), "08b", text("11111111")},
      {I(255), "#010b", text("0b11111111")},
      {I(1048575), "_x", text("f_ffff")},
      {I(1234567), ",", text("1,234,567")},
      {I(1234567), "_", text("1_234_567")},
      {I(1234567), "n", text("1234567")},
      {I(-1234567), "*^13,", text("*-1,234,567**")},
      {I(5), ".2f", text("5.00")},
      {I(5), "e", text("5.000000e+00")},
      {I(65), "c", text("A")},
      {I(0xE9), "^3c", text(" \xc3\xa9 ")},
      {I(std::numeric_limits<std::int64_t>::min()), "", text("-9223372036854775808")},
      {I(std::numeric_limits<std::int64_t>::min()), "x", text("-8000000000000000")},
      {PyValue::from_bool(true), "", text("True")},
      {PyValue::from_bool(false), "", text("False")},
      {PyValue::from_bool(true), "d", text("1")},
      {PyValue::from_bool(true), ">3", text("  1")},
      {PyValue::from_bool(false), ".1f", text("0.0")},
  });
}

TEST(PyFormat, BigIntegers) {
  const mpz_class n = pow10(20) + 1;
  // 2**1000 still fits a double, whose range ends just below 2**1024, so it can be written with
  // "g". 2**1100 cannot, so "e" and "%" overflow while "d" stays exact.
  const mpz_class large = mpz_class(1) << 1000;
  const mpz_class huge = mpz_class(1) << 1100;  // beyond the double range
  check({
      {big(n), "", text("100000000000000000001")},
      {big(n), "d", text("100000000000000000001")},
      {big(-n), ",", text("-100,000,000,000,000,000,001")},
      {big(n), ",d", text("100,000,000,000,000,000,001")},
      {big(n), "_", text("100_000_000_000_000_000_001")},
      {big(n), "x", text("56bc75e2d63100001")},
      {big(-n), "+30", text("        -100000000000000000001")},
      {big(n), ".3e", text("1.000e+20")},
      // The nearest double, as float(n) gives it: 2**65 + 2**12 + 1 rounds up to 2**65 + 2**13.
      {big((mpz_class(1) << 65) + 4097), ".20g", text("36893488147419111424")},
      {big(large), "g", text("1.07151e+301")},
      {big(huge), "d", text(huge.get_str().c_str())},
      {big(huge), "e", error(PyError::overflow())},
      {big(-huge), "%", error(PyError::overflow())},
  });
}

TEST(PyFormat, IntegerTextsStopAt4300Digits) {
  const std::string limit =
      "Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to "
      "increase the limit";
  const PyValue within = big(pow10(4300) - 1);   // 4300 digits
  const PyValue beyond = big(pow10(4300));       // 4301 digits
  for (const char* spec : {"", "d", ",", "+d", ">5"}) {
    SCOPED_TRACE(spec);
    auto ok = py_format(within, spec);
    ASSERT_TRUE(ok.has_value()) << debug_py_error(ok.error());
    // 10**4300 - 1 is written as 4300 nines, so counting '9' counts the digits whatever sign or
    // separators the specification adds.
    EXPECT_EQ(std::count(ok->begin(), ok->end(), '9'), 4300);
    EXPECT_EQ(py_format(beyond, spec), PyResult<std::string>(std::unexpected(PyError::value(limit))));
  }
  // Other bases have no limit.
  auto hex = py_format(beyond, "x");
  // 10**4300 needs 14285 bits (4300 * 3.3219 is about 14284.3), and at four bits per hex digit
  // that makes 3572 digits.
  ASSERT_TRUE(hex.has_value());
  EXPECT_EQ(hex->size(), 3572u);
}

// Exact halves round to the even digit: with ".0f" 2.5 gives 2 and 3.5 gives 4, and 0.125 with
// ".2f" gives 0.12. These values are exact in binary, so the ties are real. A type unknown to
// floats, such as 'x', gives the repr but still honours the width. Some rows differ from Python on
// purpose, for example the lower-case exponent for 'E'; departure() lists such rules.
TEST(PyFormat, Floats) {
  check({
      {F(0.1 + 0.2), "", text("0.30000000000000004")},
      {F(0.1 + 0.2), ".12g", text("0.3")},
      {F(2.5), ".6g", text("2.5")},
      {F(1234567.0), ",", text("1,234,567")},
      {F(1234.5), ",.2f", text("1,234.50")},
      {F(1234.5), "_.2f", text("1_234.50")},
      {F(1234.5), "+,.2f", text("+1,234.50")},
      {F(1.25), "-.1f", text("1.2")},
      {F(1.25), "z.1f", text("1.2")},
      {F(1.25), "#.1f", text("1.2")},
      {F(1.25), "#", text("1.25")},
      {F(1234567.0), "_g", text("1.23457e+06")},
      {F(2.5), ".0f", text("2")},
      {F(3.5), ".0f", text("4")},
      {F(0.125), ".2f", text("0.12")},
      {F(-0.0), ".2f", text("-0.00")},
      {F(-0.001), ".2f", text("-0.00")},
      {F(1.5), "e", text("1.500000e+00")},
      {F(1.5), "E", text("1.500000e+00")},
      {F(1.5), ".0e", text("2e+00")},
      {F(-0.0), "e", text("-0.000000e+00")},
      {F(1e100), ".2e", text("1.00e+100")},
      {F(0.25), "%", text("25.000000%")},
      {F(0.25), ".1%", text("25.0%")},
      {F(12345.678), ",.1%", text("1,234,567.8%")},
      {F(kInf), "f", text("inf")},
      {F(-kInf), "F", text("-inf")},
      {F(kInf), "E", text("inf")},
      {F(kNan), "+g", text("+nan")},
      {F(kNan), "%", text("nan%")},
      {F(1.5), "10.2f", text("      1.50")},
      {F(-1.5), "010.2f", text("-000001.50")},
      {F(1.5), "^9.1f", text("   1.5   ")},
      {F(1.5), " .1f", text(" 1.5")},
      {F(-1.5), " .1f", text("-1.5")},
      {F(1.5), "+.1f", text("+1.5")},
      {F(1.5), "*<+8.2f", text("+1.50***")},
      {F(1.5), "=+8.2f", text("+   1.50")},
      {F(1.5), ">8", text("     1.5")},
      {F(0.1 + 0.2), ">22", text("   0.30000000000000004")},
      {F(0.1 + 0.2), "+", text("+0.3")},
      {F(2.0), ".3", text("2")},
      {F(1.5), "#.3g", text("1.5")},
      {F(-0.0), "z.1f", text("-0.0")},
      {F(1.5), "x", text("1.5")},
      {F(1.5), "d", text("1.5")},
      {F(1.5), "n", text("1.5")},
      {F(1.5), "8x", text("     1.5")},
      {F(1.5), ".2fx", text("1.5")},
      {F(1.5), ".2\u00e9", text("1.5")},
      {I(5), "\u00e9", text("5.0")},
  });
}

// Specifications that do not parse are not errors: the float formatter reads what it can.
TEST(PyFormat, UnparsedSpecificationsReachTheFloatFormatter) {
  // A failed parse loses the precision that was written: width 1048577 is one past the limit, so
  // "1048577.2f" falls back to six decimals, whereas ".+2f" still yields two. An integer that ends
  // up here is written as a float, so 7 with "ab" gives "7.0".
  check({
      {F(1.5), "..2f", text("1.500000")},
      {F(1.5), ".f", text("1.500000")},
      {F(1.5), ".+2f", text("1.50")},
      {F(1.5), "1048577.2f", text("1.500000")},
      {F(1.5), ".99999999999999999999f", text("1.500000")},
      {I(7), ".f", text("7.000000")},
      {I(7), "ab", text("7.0")},
  });
}

// For 'f' and 'e' the first refused precision is 65536, for 'g' it is 65537, since 'g' counts the
// digit before the point as well. In fixed notation 0.5 with ".65536g" would take 65536 decimals
// before its trailing zeros are dropped, yet it must succeed.
TEST(PyFormat, PrecisionBeyondTheSupportedRange) {
  check({
      {F(1.5), ".65536f", error(PyError::value("precision too big"))},
      {F(1.5), ".65536e", error(PyError::value("precision too big"))},
      {F(1.5), ".65537g", error(PyError::value("precision too big"))},
      {F(1.5), ".65537", error(PyError::value("precision too big"))},
      {F(0.5), ".65536g", text("0.5")},
  });
  auto wide = py_format(F(0.5), ".65535f");
  ASSERT_TRUE(wide.has_value());
  // The largest accepted precision: "0." plus 65535 decimals makes 65537 characters.
  EXPECT_EQ(wide->size(), 65537u);
}

// The specification applies to each part separately, so "5.1f" pads both to five characters. The
// imaginary part always carries a sign, even for nan, because that sign joins the parts. Only the
// empty specification adds parentheses.
TEST(PyFormat, ComplexNumbers) {
  check({
      {PyValue::from_complex(1, 2), ".1f", text("1.0+2.0j")},
      {PyValue::from_complex(1, 2), "", text("(1+2j)")},
      {PyValue::from_complex(1, -2), ".1f", text("1.0-2.0j")},
      {PyValue::from_complex(0.5, kNan), "g", text("0.5+nanj")},
      {PyValue::from_complex(1, 2), "+.0f", text("+1+2j")},
      {PyValue::from_complex(1, 2), "5.1f", text("  1.0+  2.0j")},
      {PyValue::from_complex(1, 2), ".1e", text("1.0e+00+2.0e+00j")},
  });
}

// The 20 decimals of 22/7 come from the exact ratio; a double would go wrong after about 16
// digits. Three-digit precisions are declined by format_fraction_spec(), so 1/3 with ".100f" goes
// through the double and is compared with format_fixed(). Ties go to even here too: 1/8 gives
// 0.12, 3/8 gives 0.38.
TEST(PyFormat, Fractions) {
  check({
      {frac(1, 3), ".2f", text("0.33")},
      {frac(1, 8), ".2f", text("0.12")},
      {frac(3, 8), ".2f", text("0.38")},
      {frac(-1, 1000), ".2f", text("-0.00")},
      {frac(-5, 2), ".0f", text("-2")},
      {frac(7, 2), ".0f", text("4")},
      {frac(1, 3), ".+2f", text("0.33")},
      {frac(22, 7), ".15f", text("3.142857142857143")},
      {frac(22, 7), ".20f", text("3.14285714285714285714")},
      {frac(1, 3), ".3g", text("0.333")},
      {frac(1, 3), ".100f", text(format_fixed(1.0 / 3.0, 100, false).c_str())},
      {frac(1, 3), "10.2f", text("      0.33")},
      {frac(1, 3), "", text("1/3")},
      {frac(6, 1), "", text("6")},
  });
}

// Even a plain width such as ">5" is refused for a string, and the error quotes the specification
// as written.
TEST(PyFormat, TextsAndOtherValuesTakeOnlyTheEmptySpecification) {
  check({
      {make_str("abc"), "", text("abc")},
      {make_str("abc"), ">5", error(PyError::unsupported("format spec >5 for this value"))},
      {PyValue::none(), "", text("None")},
      {PyValue::none(), "s", error(PyError::unsupported("format spec s for this value"))},
      {make_list({I(1), F(2.5)}), "", text("[1, 2.5]")},
      {make_list({}), ".2f", error(PyError::unsupported("format spec .2f for this value"))},
  });
}

// A precision is refused for being present, not for its value, so ".0d" fails too. Type 'c'
// rejects the surrogate 0xD800 as well as numbers outside the Unicode range, while 0x10FFFF, the
// last code point, gives four UTF-8 bytes.
TEST(PyFormat, IntegerSpecificationErrors) {
  check({
      {I(255), ",x", error(PyError::value("Cannot specify ',' with 'x'."))},
      {I(255), ",b", error(PyError::value("Cannot specify ',' with 'b'."))},
      {I(255), ",X", error(PyError::value("Cannot specify ',' with 'X'."))},
      {I(255), ",o", error(PyError::value("Cannot specify ',' with 'o'."))},
      {I(5), ".2", error(PyError::value("Precision not allowed in integer format specifier"))},
      {I(5), ".0d", error(PyError::value("Precision not allowed in integer format specifier"))},
      {big(pow10(30)), ".2x", error(PyError::value("Precision not allowed in integer format specifier"))},
      {I(-1), "c", error(PyError::value("%c arg not in range(0x110000)"))},
      {I(0x110000), "c", error(PyError::value("%c arg not in range(0x110000)"))},
      {I(0xD800), "c", error(PyError::value("%c arg not in range(0x110000)"))},
      {I(0x10FFFF), "c", text("\xf4\x8f\xbf\xbf")},
  });
}

TEST(PyFormat, ParseFormatSpec) {
  // An expected nullopt means that the specification must not parse.
  struct ParseCase {
    const char* spec;
    std::optional<FormatSpec> expected;
  };
  auto spec = [](char32_t fill, char align, char sign, bool alt, bool zero, std::uint64_t width, char grouping,
                 std::optional<std::uint64_t> precision, std::optional<char32_t> type) {
    // Aggregate initialisation goes by position, so the arguments must stay in the field order of
    // FormatSpec. Swapping the neighbouring bools would still compile.
    return FormatSpec{fill, align, sign, alt, zero, width, grouping, precision, type};
  };
  // An alignment character in second place makes the first one the fill, so "<<" is a left
  // alignment filled with '<'. The '0' flag sets fill '0' and alignment '=' only if no alignment
  // was given: compare "+z#012,.3f" with "x<05". In ",," the second comma is read as the type, but
  // "5,,," has a character left over and fails. A precision may reach the uint64 maximum here;
  // py_format() applies its own, much lower limit.
  const ParseCase cases[] = {
      {"", spec(U' ', 0, '-', false, false, 0, 0, {}, {})},
      {"<", spec(U' ', '<', '-', false, false, 0, 0, {}, {})},
      {"<<", spec(U'<', '<', '-', false, false, 0, 0, {}, {})},
      {"\xc3\xa9^10", spec(U'\u00e9', '^', '-', false, false, 10, 0, {}, {})},
      {"+z#012,.3f", spec(U'0', '=', '+', true, true, 12, ',', 3, U'f')},
      {"x<05", spec(U'x', '<', '-', false, true, 5, 0, {}, {})},
      {" _", spec(U' ', 0, ' ', false, false, 0, '_', {}, {})},
      {"1048576", spec(U' ', 0, '-', false, false, 1048576, 0, {}, {})},
      {".18446744073709551615", spec(U' ', 0, '-', false, false, 0, 0, UINT64_MAX, {})},
      {"\xc3\xa9", spec(U' ', 0, '-', false, false, 0, 0, {}, U'\u00e9')},
      {"1048577", std::nullopt},
      {".18446744073709551616", std::nullopt},
      {".", std::nullopt},
      {".f", std::nullopt},
      {"fx", std::nullopt},
      {",,", spec(U' ', 0, '-', false, false, 0, ',', {}, U',')},
      {"5,,,", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    const auto got = parse_format_spec(c.spec);
    // Once both sides agree on having a value, the check below may skip the pair, and the field
    // comparisons can dereference both.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) continue;
    EXPECT_EQ(got->fill, c.expected->fill);
    EXPECT_EQ(got->align, c.expected->align);
    EXPECT_EQ(got->sign, c.expected->sign);
    EXPECT_EQ(got->alternate, c.expected->alternate);
    EXPECT_EQ(got->zero, c.expected->zero);
    EXPECT_EQ(got->width, c.expected->width);
    EXPECT_EQ(got->grouping, c.expected->grouping);
    EXPECT_EQ(got->precision, c.expected->precision);
    EXPECT_EQ(got->type, c.expected->type);
  }
}

TEST(PyFormat, Helpers) {
  EXPECT_EQ(group_thousands("-1234567.891"), "-1,234,567.891");
  EXPECT_EQ(group_thousands("123"), "123");
  EXPECT_EQ(group_thousands("inf"), "inf");
  EXPECT_EQ(format_fixed(2.675, 2, false), "2.67");  // the double lies below 2.675
  EXPECT_EQ(format_fixed(1e22, 0, true), "10,000,000,000,000,000,000,000");
  EXPECT_EQ(format_fixed(-kInf, 3, true), "-inf");
  // A fresh FormatSpec has no alignment, so the last argument of pad_to_width() decides the side.
  // Once align is '^', it wins over that argument.
  FormatSpec spec;
  spec.width = 7;
  spec.fill = U'\u00b7';
  // Width counts characters, not bytes: sign, prefix and digits take 5 of 7, leaving two fill
  // characters of two bytes each.
  EXPECT_EQ(pad_to_width(spec, "-", "0x", "ff", '>'), "\xc2\xb7\xc2\xb7-0xff");
  spec.align = '^';
  // The literal is split because a hex escape takes in every hex digit that follows, and 'a' and
  // 'b' are hex digits. Of the five fill characters two go left and three right.
  EXPECT_EQ(pad_to_width(spec, "", "", "ab", '<'), "\xc2\xb7\xc2\xb7" "ab" "\xc2\xb7\xc2\xb7\xc2\xb7");
  EXPECT_EQ(pad_to_width(spec, "-", "", "1234567", '<'), "-1234567");
  EXPECT_EQ(format_fraction_spec(mpq_class(1, 3), ".123f"), std::nullopt);
  EXPECT_EQ(format_fraction_spec(mpq_class(1, 3), "+.2f"), std::nullopt);
  EXPECT_EQ(format_fraction_spec(mpq_class(1, 3), ".2e"), std::nullopt);
  // The leading zero is read as part of the number, so "05" means five decimals.
  EXPECT_EQ(format_fraction_spec(mpq_class(1, 3), ".05f"), "0.33333");
}

// --- Python's own results over a grid of specifications ---

// Where the runtime departs from Python on purpose. A mismatch with Python passes only when one of these
// explains it; every other difference fails.
const char* departure(const FormatSpec& spec, std::string_view spec_text, bool integer_value) {
  // Zero stands for no type. The caller only tests the returned reason for null, so the order of
  // the checks affects which reason is given, not whether a mismatch passes.
  const char32_t type = spec.type.value_or(0);
  const bool integer_type = type == 0 || type == U'd' || type == U'n' || type == U'b' || type == U'o' ||
                            type == U'x' || type == U'X' || type == U'c';
  const bool float_type = type == U'e' || type == U'E' || type == U'f' || type == U'F' || type == U'g' ||
                          type == U'G' || type == U'%';
  const bool z_flag = spec_text.find('z') != std::string_view::npos;
  if (integer_value && integer_type) {
    if (type == U'c') return "type c takes a sign, '#', precision and grouping and says Value past 0x10FFFF";
    if (type == U'n' && spec.grouping) return "type n groups like d (Python refuses grouping with n)";
    // Both sides fail here but with different messages: for ",.2x" Python complains about the
    // comma, this runtime about the precision.
    if (spec.precision && spec.grouping == ',' && type != U'd' && type != U'n' && type != 0) {
      return "a precision is refused before ',' with b, o, x or X";
    }
    if (z_flag) return "'z' is accepted without effect for integers";
  } else if (!float_type && !(type == 0 && !integer_value)) {
    return "a type unknown to floats (n included) gives the repr of the number (Python refuses it)";
  } else {
    // Integers with a float type such as 'e' arrive here too, as do floats without a type.
    if (type == U'E' || type == U'F' || type == U'G') return "upper-case types write e, inf and nan in lower case";
    if (type == 0) return "no type: 12 significant digits or the precision, without a forced '.0'";
    if (spec.alternate) return "'#' has no effect on floats";
    if (z_flag) return "'z' has no effect on floats";
  }
  // Without an alignment the parser would have set the fill to '0', so a space here means that one
  // was given, as in "<05".
  if (spec.zero && spec.fill == U' ') return "with an alignment the '0' flag leaves the fill a space";
  // For 1234 with "010," Python writes "00,001,234", while plain zero padding gives "000001,234".
  if (spec.fill == U'0' && spec.align == '=' && spec.grouping && spec.width > 0) {
    return "zero padding is not grouped (Python writes separators into it)";
  }
  // No listed rule applies, so the caller reports the mismatch as a failure.
  return nullptr;
}

// Builds the same line form as outcome(), so the two can be compared as strings. The recorded text
// is unused for Overflow, whose error takes no message.
std::string python_outcome(format_oracle::Outcome kind, const char* text) {
  switch (kind) {
    case format_oracle::Outcome::Text: return std::string("text ") + text;
    case format_oracle::Outcome::Value: return error(PyError::value(text));
    case format_oracle::Outcome::Overflow: return error(PyError::overflow());
  }
  // Reached only for a value outside the enumerators. The empty string equals no line from
  // outcome(), so such a row cannot pass as a match.
  return "";
}

void compare_with_python(const PyValue& value, bool integer_value, const char* spec_text,
                         format_oracle::Outcome kind, const char* expected_text) {
  const std::string python = python_outcome(kind, expected_text);
  const std::string ours = outcome(py_format(value, spec_text));
  if (ours == python) return;
  const auto spec = parse_format_spec(spec_text);
  // departure() needs the parsed fields, so a mismatch on a specification that does not parse
  // fails outright. ASSERT leaves only this helper, and the caller's loop goes on with the next
  // row.
  ASSERT_TRUE(spec.has_value()) << spec_text;
  const char* why = departure(*spec, spec_text, integer_value);
  EXPECT_NE(why, nullptr) << "format(" << value_repr(value).value_or("?") << ", '" << spec_text
                          << "'): ours " << ours << ", Python " << python;
}

TEST(PyFormatOracle, IntegersMatchPythonButForTheListedDepartures) {
  for (const auto& c : format_oracle::kInt) {
    // The string_view makes the comparison with "True" compare characters; on the raw pointer it
    // would compare addresses.
    const std::string_view v = c.value;
    const PyValue value = v == "True" ? PyValue::from_bool(true) : int_value_from_big(mpz_class(c.value));
    compare_with_python(value, true, c.spec, c.outcome, c.text);
  }
}

TEST(PyFormatOracle, FloatsMatchPythonButForTheListedDepartures) {
  for (const auto& c : format_oracle::kFloat) {
    // The doubles are recorded as bit patterns, so the value that Python formatted is restored
    // exactly, with no decimal parsing in between.
    compare_with_python(F(std::bit_cast<double>(c.bits)), false, c.spec, c.outcome, c.text);
  }
}

}  // namespace
}  // namespace qv
