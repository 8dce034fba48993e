// format(value, spec): the mini-language parser, the integer formatter, the one float formatter every other
// number goes through, exact fixed-point fractions, and padding to a width.
#include "qv/py_format.hpp"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "qv/py_fraction.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_repr.hpp"
#include "qv/try.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_align(char32_t c) { return c == U'<' || c == U'=' || c == U'>' || c == U'^'; }

// Adds decimal digit `d` to `value`; false when the result would not fit in 64 bits.
bool push_digit(std::uint64_t& value, char32_t d) {
  const std::uint64_t digit = d - U'0';
  if (value > (UINT64_MAX - digit) / 10) return false;
  value = value * 10 + digit;
  return true;
}

// `sep` before every digit whose distance from the end of `digits` is a multiple of `group`.
std::string insert_separators(std::string_view digits, char sep, std::size_t group) {
  std::string out;
  out.reserve(digits.size() + digits.size() / group);
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % group == 0) out += sep;
    out += digits[k];
  }
  return out;
}

// Groups of three in the leading run of decimal digits, after an optional "-"; the rest is kept as it is.
std::string group_number(std::string_view text, char sep) {
  const std::size_t from = text.starts_with('-') ? 1 : 0;
  std::size_t end = from;
  while (end < text.size() && is_ascii_digit(text[end])) ++end;
  std::string out(text.substr(0, from));
  out += insert_separators(text.substr(from, end - from), sep, 3);
  out.append(text.substr(end));
  return out;
}

PyError precision_too_big() { return PyError::value("precision too big"); }

std::string format_exponent(double x, std::uint64_t decimals) {
  if (!std::isfinite(x)) return format_sig(x, 6);
  std::string buf(decimals + 32, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::scientific,
                         static_cast<int>(decimals));
  buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
  return buf;
}

// The float formatter proper: reads the format text itself, leniently (see format_float_spec).
PyResult<std::string> format_float_inner(double x, std::string_view spec) {
  std::size_t i = 0;
  bool plus = false;
  char group_sep = 0;
  if (i < spec.size() && spec[i] == '+') {
    plus = true;
    ++i;
  }
  // Python groups a float's integer digits with "," or "_" alike.
  if (i < spec.size() && (spec[i] == ',' || spec[i] == '_')) group_sep = spec[i++];

  // The type starts at "%", an ASCII letter or any character beyond ASCII (an unknown type as well).
  std::size_t type_at = i;
  auto starts_type = [](char c) { return c == '%' || is_ascii_letter(c) || static_cast<unsigned char>(c) >= 0x80; };
  while (type_at < spec.size() && !starts_type(spec[type_at])) ++type_at;
  const std::string_view precision_text = spec.substr(i, type_at - i);
  const std::string_view type = spec.substr(type_at);

  // "." and an optional "+", then digits that fit in 64 bits; anything else is no precision at all.
  std::optional<std::uint64_t> precision;
  if (precision_text.starts_with('.')) {
    std::string_view digits = precision_text.substr(1);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::uint64_t value = 0;
    bool ok = !digits.empty();
    for (char c : digits) ok = ok && is_ascii_digit(c) && push_digit(value, static_cast<char32_t>(c));
    if (ok) precision = value;
  }

  auto grouped = [&](std::string text) { return group_sep ? group_number(text, group_sep) : text; };
  auto fixed = [&](double v, std::uint64_t p) { return grouped(format_fixed(v, p, false)); };

  std::string text;
  if (type.empty() || type == "g" || type == "G") {
    const std::uint64_t p = precision.value_or(type.empty() ? 12 : 6);
    if (p > kMaxSignificantPrecision) return std::unexpected(precision_too_big());
    text = grouped(format_sig(x, static_cast<unsigned>(p)));
  } else if (type == "f" || type == "F" || type == "e" || type == "E" || type == "%") {
    const std::uint64_t p = precision.value_or(6);
    if (p > kMaxFixedPrecision) return std::unexpected(precision_too_big());
    if (type == "e" || type == "E") {
      text = format_exponent(x, p);
    } else if (type == "%") {
      text = fixed(x * 100, p) + "%";
    } else {
      text = fixed(x, p);
    }
  } else {
    // A type this formatter does not know gives the repr of the number rather than an error.
    text = float_repr(x);
  }
  if (plus && !text.starts_with('-')) text.insert(0, 1, '+');
  return text;
}

PyError unsupported_spec(std::string_view spec) {
  std::string text = "format spec ";
  text += spec;
  text += " for this value";
  return PyError::unsupported(std::move(text));
}

// An integer value (Bool, Int or BigInt) whose value is n, under a non-empty specification; a type that is
// not an integer type formats the nearest double.
PyResult<std::string> format_int(const PyValue& value, const mpz_class& n, std::string_view spec) {
  if (auto text = format_int_spec(n < 0, abs(n), spec)) return std::move(*text);
  QV_TRY(auto x, value_to_f64(value));
  return format_float_spec(x, spec);
}

PyResult<std::string> decimal_text(const mpz_class& n) {
  auto text = bigint_to_decimal(n);
  if (!text) return std::unexpected(PyError::value(std::move(text.error())));
  return std::move(*text);
}

// An integer's digits in base 10 (with Python's 4300-digit limit), 2, 8 or 16.
PyResult<std::string> int_digits(const mpz_class& magnitude, int base, bool upper) {
  if (base == 10) return decimal_text(magnitude);
  return magnitude.get_str(upper ? -base : base);
}

}  // namespace

std::optional<FormatSpec> parse_format_spec(std::string_view text) {
  std::vector<char32_t> cps;
  for (std::size_t pos = 0; pos < text.size();) cps.push_back(utf8_next(text, pos));
  const std::size_t n = cps.size();
  FormatSpec spec;
  std::size_t i = 0;
  if (n >= 2 && is_align(cps[1])) {
    spec.fill = cps[0];
    spec.align = static_cast<char>(cps[1]);
    i = 2;
  } else if (n >= 1 && is_align(cps[0])) {
    spec.align = static_cast<char>(cps[0]);
    i = 1;
  }
  if (i < n && (cps[i] == U'+' || cps[i] == U'-' || cps[i] == U' ')) spec.sign = static_cast<char>(cps[i++]);
  if (i < n && cps[i] == U'z') ++i;  // negative-zero coercion: accepted, without effect
  if (i < n && cps[i] == U'#') {
    spec.alternate = true;
    ++i;
  }
  if (i < n && cps[i] == U'0') {
    spec.zero = true;
    ++i;
  }
  for (; i < n && cps[i] >= U'0' && cps[i] <= U'9'; ++i) {
    if (!push_digit(spec.width, cps[i]) || spec.width > kMaxFormatWidth) return std::nullopt;
  }
  if (i < n && (cps[i] == U',' || cps[i] == U'_')) spec.grouping = static_cast<char>(cps[i++]);
  if (i < n && cps[i] == U'.') {
    ++i;
    std::uint64_t precision = 0;
    const std::size_t digits_from = i;
    for (; i < n && cps[i] >= U'0' && cps[i] <= U'9'; ++i) {
      if (!push_digit(precision, cps[i])) return std::nullopt;
    }
    if (i == digits_from) return std::nullopt;
    spec.precision = precision;
  }
  if (n - i > 1) return std::nullopt;
  if (i < n) spec.type = cps[i];
  if (spec.zero && spec.align == 0) {
    spec.fill = U'0';
    spec.align = '=';
  }
  return spec;
}

std::string pad_to_width(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                         std::string_view body, char default_align) {
  const std::size_t n = utf8_length(body) + utf8_length(prefix) + (sign.empty() ? 0 : 1);
  std::string out;
  if (n >= spec.width) {
    out.append(sign).append(prefix).append(body);
    return out;
  }
  const std::size_t d = spec.width - n;
  std::string fill;
  utf8_append(fill, spec.fill);
  auto add_fill = [&](std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) out += fill;
  };
  switch (spec.align != 0 ? spec.align : default_align) {
    case '<':
      out.append(sign).append(prefix).append(body);
      add_fill(d);
      break;
    case '=':
      out.append(sign).append(prefix);
      add_fill(d);
      out.append(body);
      break;
    case '^':
      add_fill(d / 2);
      out.append(sign).append(prefix).append(body);
      add_fill(d - d / 2);
      break;
    default:
      add_fill(d);
      out.append(sign).append(prefix).append(body);
      break;
  }
  return out;
}

std::string group_thousands(std::string_view text) { return group_number(text, ','); }

std::string format_fixed(double x, std::uint64_t decimals, bool grouping) {
  if (!std::isfinite(x)) return format_sig(x, 6);
  // The integer part of a double has at most 309 digits.
  std::string buf(decimals + 320, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed,
                         static_cast<int>(decimals));
  buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
  return grouping ? group_thousands(buf) : buf;
}

std::optional<PyResult<std::string>> format_int_spec(bool negative, const mpz_class& magnitude,
                                                     std::string_view spec_text) {
  const auto parsed = parse_format_spec(spec_text);
  if (!parsed) return std::nullopt;
  const FormatSpec& spec = *parsed;
  const char32_t type = spec.type.value_or(U'd');
  int base = 10;
  switch (type) {
    case U'd': case U'n': case U'c': base = 10; break;
    case U'b': base = 2; break;
    case U'o': base = 8; break;
    case U'x': case U'X': base = 16; break;
    default: return std::nullopt;
  }
  if (type == U'c') {
    const bool scalar = !negative && magnitude <= 0x10FFFF && !(magnitude >= 0xD800 && magnitude <= 0xDFFF);
    if (!scalar) return std::unexpected(PyError::value("%c arg not in range(0x110000)"));
    std::string body;
    utf8_append(body, static_cast<char32_t>(magnitude.get_ui()));
    return pad_to_width(spec, "", "", body, '<');
  }
  if (spec.precision) return std::unexpected(PyError::value("Precision not allowed in integer format specifier"));
  if (spec.grouping == ',' && base != 10) {
    std::string text = "Cannot specify ',' with '";
    text += static_cast<char>(type);
    text += "'.";
    return std::unexpected(PyError::value(std::move(text)));
  }
  QV_TRY(auto digits, int_digits(magnitude, base, type == U'X'));
  std::string body = spec.grouping ? insert_separators(digits, spec.grouping, base == 10 ? 3 : 4)
                                   : std::move(digits);
  const char* sign = negative ? "-" : spec.sign == ' ' ? " " : spec.sign == '+' ? "+" : "";
  std::string prefix;
  if (spec.alternate && base != 10) {
    prefix = "0";
    prefix += static_cast<char>(type == U'b' ? 'b' : type == U'o' ? 'o' : type);
  }
  return pad_to_width(spec, sign, prefix, body, '>');
}

PyResult<std::string> format_float_spec(double x, std::string_view spec_text) {
  if (spec_text.empty()) return float_repr(x);
  const auto parsed = parse_format_spec(spec_text);
  if (!parsed) return format_float_inner(x, spec_text);
  // The float formatter reads only "+", the grouping, the precision and the type, in that order; the flags
  // it does not read ("-", "z", "#", "0") are left out so that they cannot hide the precision from it.
  const FormatSpec& spec = *parsed;
  std::string inner;
  if (spec.sign == '+') inner += '+';
  if (spec.grouping) inner += spec.grouping;
  if (spec.precision) {
    inner += '.';
    inner += std::to_string(*spec.precision);
  }
  if (spec.type) utf8_append(inner, *spec.type);
  auto text = inner.empty() ? PyResult<std::string>(float_repr(x)) : format_float_inner(x, inner);
  if (!text || (spec.width == 0 && spec.align == 0 && spec.sign != ' ')) return text;
  // Padding: the sign and the body are placed apart.
  std::string_view body = *text;
  std::string_view sign = spec.sign == ' ' ? " " : "";
  if (body.starts_with('-') || body.starts_with('+')) {
    sign = body.substr(0, 1);
    body.remove_prefix(1);
  }
  return pad_to_width(spec, sign, "", body, '>');
}

std::optional<std::string> format_fraction_spec(const mpq_class& q, std::string_view spec) {
  if (!spec.starts_with('.') || !spec.ends_with('f')) return std::nullopt;
  std::string_view digits = spec.substr(1, spec.size() - 2);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 2 || !is_ascii_digit(digits[0]) || !is_ascii_digit(digits.back())) {
    return std::nullopt;
  }
  const unsigned long decimals = digits.size() == 1 ? digits[0] - '0' : (digits[0] - '0') * 10 + (digits[1] - '0');
  // The integer nearest to |q| * 10^decimals, ties to even.
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, decimals);
  const mpz_class num = abs(q.get_num()) * scale;
  const mpz_class& den = q.get_den();
  mpz_class quotient, remainder;
  mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
  const int half = cmp(2 * remainder, den);
  if (half > 0 || (half == 0 && mpz_odd_p(quotient.get_mpz_t()))) ++quotient;
  std::string text = quotient.get_str();
  if (text.size() < decimals + 1) text.insert(0, decimals + 1 - text.size(), '0');
  if (decimals > 0) text.insert(text.size() - decimals, 1, '.');
  if (q < 0) text.insert(0, 1, '-');
  return text;
}

PyResult<std::string> py_format(const PyValue& value, std::string_view spec) {
  switch (value.tag()) {
    case PyTag::Bool:
      if (spec.empty()) return std::string(value.as_bool() ? "True" : "False");
      return format_int(value, mpz_class(value.as_bool() ? 1 : 0), spec);
    case PyTag::Int:
      if (spec.empty()) return std::to_string(value.as_int());
      return format_int(value, mpz_class(static_cast<long>(value.as_int())), spec);
    case PyTag::BigInt: {
      // Plain decimal, grouped or not, is written without parsing the format text.
      const mpz_class& n = bigint_of(value);
      if (spec.empty() || spec == "d") return decimal_text(n);
      if (spec == "," || spec == ",d") {
        QV_TRY(auto text, decimal_text(n));
        return group_thousands(text);
      }
      return format_int(value, n, spec);
    }
    case PyTag::Float:
      return format_float_spec(value.as_float(), spec);
    case PyTag::Complex: {
      if (spec.empty()) return value_repr(value);
      // Bound in place: moving the texts out trips a false -Wmaybe-uninitialized in GCC 12's std::string.
      QV_TRY(auto&& re, format_float_spec(value.real(), spec));
      QV_TRY(auto&& im, format_float_spec(value.imag(), spec));
      // A "+" joins the parts unless the imaginary text brings its own sign.
      if (!im.starts_with('-') && !im.starts_with('+')) im.insert(0, 1, '+');
      return re + im + "j";
    }
    case PyTag::Fraction: {
      if (spec.empty()) return value_str(value);
      const mpq_class& q = fraction_of(value);
      if (auto text = format_fraction_spec(q, spec)) return std::move(*text);
      return format_float_spec(rational_to_f64(q), spec);
    }
    case PyTag::Str:
      if (spec.empty()) return str_of(value);
      return std::unexpected(unsupported_spec(spec));
    default:
      if (spec.empty()) return value_str(value);
      return std::unexpected(unsupported_spec(spec));
  }
}

}  // namespace qv
