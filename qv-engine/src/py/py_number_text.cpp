// Doubles as text, as Python writes them: repr(x) and format(x, ".{P}g"). Both take the significant digits
// and the decimal exponent from std::to_chars in scientific form (the shortest round-trip digits for repr,
// the exact value correctly rounded to P digits for format) and lay them out by Python's rules.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "qv/py_repr.hpp"

namespace qv {

namespace {

// |x| = 0.D × 10^(E + 1): the significant digits D, trailing zeros removed, and the exponent E of the first.
struct DecimalDigits {
  std::string_view digits;
  int exponent;
};

// Reads to_chars's scientific text "d[.ddd]e±XX" of a positive number in place: the point is dropped by
// moving the first digit onto it, so the digits end up contiguous.
DecimalDigits read_scientific(char* first, char* last) {
  char* e = std::find(first, last, 'e');
  char* digits = first;
  if (e - first > 1 && first[1] == '.') {
    first[1] = first[0];
    digits = first + 1;
  }
  std::string_view d(digits, static_cast<std::size_t>(e - digits));
  while (d.size() > 1 && d.back() == '0') d.remove_suffix(1);
  const char* exp_text = e + 1;
  if (*exp_text == '+') ++exp_text;
  int exponent = 0;
  std::from_chars(exp_text, last, exponent);
  return {d, exponent};
}

// Python's layout of a decimal number: exponent form below 1e-4 or from 10^exp_from on, else positional;
// `point_zero` adds the ".0" that repr gives a whole number.
std::string lay_out(bool negative, DecimalDigits dd, int exp_from, bool point_zero) {
  const std::string_view d = dd.digits;
  const int e = dd.exponent;
  const int n = static_cast<int>(d.size());
  std::string out;
  out.reserve(d.size() + static_cast<std::size_t>(std::abs(e)) + 8);
  if (negative) out += '-';
  if (e < -4 || e >= exp_from) {
    out += d[0];
    if (n > 1) {
      out += '.';
      out.append(d.substr(1));
    }
    out += e < 0 ? "e-" : "e+";
    const int mag = std::abs(e);
    if (mag < 10) out += '0';
    out += std::to_string(mag);
  } else if (e < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-e - 1), '0');
    out.append(d);
  } else if (e + 1 < n) {
    out.append(d.substr(0, static_cast<std::size_t>(e) + 1));
    out += '.';
    out.append(d.substr(static_cast<std::size_t>(e) + 1));
  } else {
    out.append(d);
    out.append(static_cast<std::size_t>(e + 1 - n), '0');
    if (point_zero) out += ".0";
  }
  return out;
}

}  // namespace

std::string float_repr(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  if (x == 0) return std::signbit(x) ? "-0.0" : "0.0";
  std::array<char, 32> buf;
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x), std::chars_format::scientific);
  return lay_out(std::signbit(x), read_scientific(buf.data(), r.ptr), 16, true);
}

std::string complex_part_repr(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  std::string s = float_repr(x);
  if (s.ends_with(".0")) s.resize(s.size() - 2);
  return s;
}

std::string format_sig(double x, unsigned P) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  if (x == 0) return std::signbit(x) ? "-0" : "0";
  // The exact decimal expansion of a double has at most 767 significant digits and an exponent below 309,
  // so every P from 767 on gives the same digits (the rest are zeros, which are dropped) and the same
  // layout (E < P): 800 digits stand for any larger P.
  constexpr unsigned kMaxUsefulDigits = 800;
  const unsigned p = std::clamp(P, 1u, kMaxUsefulDigits);
  std::array<char, kMaxUsefulDigits + 16> buf;
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x), std::chars_format::scientific,
                         static_cast<int>(p) - 1);
  return lay_out(std::signbit(x), read_scientific(buf.data(), r.ptr), static_cast<int>(p), false);
}

}  // namespace qv
