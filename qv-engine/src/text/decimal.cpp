#include "qv/decimal.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace qv {

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// strtod rounds a decimal text to the nearest double and saturates out-of-range values to infinity or zero;
// the C locale keeps "." the point.
double strtod_c(std::string_view text) {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const std::string copy(text);
  return strtod_l(copy.c_str(), nullptr, c_locale);
}
}  // namespace

std::optional<std::int64_t> read_i64_text(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (!is_digit(c)) return std::nullopt;
  // Accumulated as a negative magnitude so that the most negative value reads too.
  std::int64_t v = 0;
  for (char c : digits)
    if (__builtin_mul_overflow(v, 10, &v) || __builtin_sub_overflow(v, c - '0', &v)) return std::nullopt;
  if (negative) return v;
  if (v == INT64_MIN) return std::nullopt;
  return -v;
}

std::optional<double> read_double_text(std::string_view text) {
  double d = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
  if (text.empty() || end != text.data() + text.size()) return std::nullopt;
  if (ec == std::errc()) return d;
  if (ec != std::errc::result_out_of_range) return std::nullopt;
  // from_chars refuses a value beyond the double range without telling a tiny one from a huge one.
  return strtod_c(text);
}

std::optional<double> read_finite_double(std::string_view text) {
  const auto d = read_double_text(text);
  if (!d || !std::isfinite(*d)) return std::nullopt;
  return d;
}

std::optional<double> read_unsigned_decimal(std::string_view t) {
  std::size_t i = 0, digits = 0;
  while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t start = i;
    while (i < t.size() && is_digit(t[i])) ++i;
    if (i == start) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  return strtod_c(t);
}

std::optional<double> read_float_literal(std::string_view t) {
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  std::string lower(t);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  double d = 0.0;
  if (lower == "inf" || lower == "infinity") {
    d = HUGE_VAL;
  } else if (lower == "nan") {
    return std::nan("");
  } else if (auto read = read_unsigned_decimal(t)) {
    d = *read;
  } else {
    return std::nullopt;
  }
  return negative ? -d : d;
}

}  // namespace qv
