// Readers of number texts shared by the engine's input and model-data readers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

// An optional single "+" or "-" and ASCII digits only, within the signed 64-bit range.
std::optional<std::int64_t> read_i64_text(std::string_view text);

// The whole text, a decimal number as std::from_chars reads it (general format), as the nearest double: a
// value too small for a double reads as zero and one too large as infinity, each with its sign. None for a
// text that is not such a number.
std::optional<double> read_double_text(std::string_view text);

// As read_double_text, but none for a value that rounds to an infinity or is not a number.
std::optional<double> read_finite_double(std::string_view text);

// An unsigned decimal literal read in full: digits with an optional point (at least one digit), then an
// optional exponent "e"/"E" with an optional sign and digits. Out-of-range values become infinity or zero.
std::optional<double> read_unsigned_decimal(std::string_view text);

// A signed decimal floating-point literal (an optional sign, then an unsigned decimal as above), or the
// words inf, infinity and nan in any letter case.
std::optional<double> read_float_literal(std::string_view text);

}  // namespace qv
