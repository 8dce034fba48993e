// Python's format(value, spec) and its mini-language [[fill]align][sign][z][#][0][width][grouping][.precision]
// [type], as the procedures use it ("", ".12g", ".6g" above all). Integers, floats, complex numbers and
// fractions are formatted; every number that is not formatted as an integer goes through one shared float
// formatter, which answers a type letter it does not know with the repr of the number rather than an error.
// Texts and the other variants accept the empty specification only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <gmpxx.h>

#include "qv/py_value.hpp"

namespace qv {

// The widest field a specification may ask for, in code points.
inline constexpr std::uint64_t kMaxFormatWidth = 1048576;
// The largest precision formatted: fixed and exponent forms write that many digits after the point; the
// general forms stop at this many significant digits.
inline constexpr std::uint64_t kMaxFixedPrecision = 65535;
inline constexpr std::uint64_t kMaxSignificantPrecision = 65536;

struct FormatSpec {
  char32_t fill = U' ';
  char align = 0;     // '<', '>', '=', '^', or 0 for none
  char sign = '-';    // '+', '-' or ' '
  bool alternate = false;
  bool zero = false;
  std::uint64_t width = 0;
  char grouping = 0;  // ',', '_', or 0 for none
  std::optional<std::uint64_t> precision;
  std::optional<char32_t> type;
};

// format(value, spec) as text. Errors: Value for integer specifications Python refuses and for integer texts
// beyond 4300 digits, Overflow for a big integer beyond the double range under a float type, Unsupported
// "format spec {} for this value" for a non-empty specification of a non-number.
PyResult<std::string> py_format(const PyValue& value, std::string_view spec);

// The parsed specification, or none when the text does not follow the mini-language.
std::optional<FormatSpec> parse_format_spec(std::string_view spec);

// An integer (sign and magnitude) under an integer type (none, d, n, b, o, x, X, c). None when the
// specification does not parse or has another type: the caller formats the number as a double instead.
std::optional<PyResult<std::string>> format_int_spec(bool negative, const mpz_class& magnitude,
                                                     std::string_view spec);

// A double under any specification; reads what it can of one that does not parse. Fails only for a
// precision beyond the supported range (Value "precision too big").
PyResult<std::string> format_float_spec(double x, std::string_view spec);

// A fraction under ".Nf" (N of one or two digits, optionally written ".+N"), exactly with ties to even;
// none for every other specification.
std::optional<std::string> format_fraction_spec(const mpq_class& q, std::string_view spec);

// x with exactly `decimals` digits after the point (exact value, ties to even); "inf", "-inf", "nan" when x
// is not finite.
std::string format_fixed(double x, std::uint64_t decimals, bool grouping);

// Commas between groups of three in the leading run of digits (after an optional "-").
std::string group_thousands(std::string_view text);

// Fills `body` (after sign and prefix) to the format's width by its alignment, else `default_align`.
std::string pad_to_width(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                         std::string_view body, char default_align);

}  // namespace qv
