/*
 * Turns unit text such as "kg*m/s^2" into eight rational dimension exponents, a scale factor and
 * an offset. parse_unit first rewrites typographic symbols to plain ASCII operators, then splits
 * the text into tokens, and a recursive-descent reader combines them while it parses, with no tree
 * in between. Names resolve through a static table, a few special cases, then one leading prefix.
 * Exponents stay exact fractions throughout, computed in 128 bits and reduced after each step,
 * while factors are ordinary doubles. Failures travel back as error strings rather than
 * exceptions.
 */
#include "qv/try.hpp"
#include "qv/units.hpp"

#include <charconv>
#include <numeric>
#include <vector>

#include "qv/decimal.hpp"
#include "qv/f64_kernels.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

__extension__ typedef __int128 Wide;

// Exponent arithmetic is exact in 128 bits and must land back in 64 bits; crafted texts whose exponents
// outgrow that are refused as not a unit rather than wrapping.
std::optional<Ratio64> make_ratio(Wide num, Wide den) {
  if (den == 0) return std::nullopt;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  // Euclid's algorithm leaves the greatest common divisor in a: 6/-4 becomes -6/4 above, a ends at
  // 2, and the result is -3/2. A zero numerator leaves a equal to den, so zero always reduces to
  // 0/1.
  Wide a = num < 0 ? -num : num, b = den;
  while (b != 0) {
    Wide t = a % b;
    a = b;
    b = t;
  }
  if (a > 1) {
    num /= a;
    den /= a;
  }
  // The range is tested only after reduction, so a large intermediate fraction that cancels down
  // to 64-bit terms is still accepted.
  if (num > INT64_MAX || num < INT64_MIN || den > INT64_MAX) return std::nullopt;
  return Ratio64{static_cast<std::int64_t>(num), static_cast<std::int64_t>(den)};
}

}  // namespace

std::optional<Ratio64> parse_rational(std::string_view text) {
  std::string_view t = trim_unicode_space(text);
  if (t.empty()) return std::nullopt;
  if (auto slash = t.find('/'); slash != std::string_view::npos) {
    auto num = read_i64_text(trim_unicode_space(t.substr(0, slash)));
    auto den = read_i64_text(trim_unicode_space(t.substr(slash + 1)));
    if (!num || !den || *den == 0) return std::nullopt;
    return make_ratio(*num, *den);
  }
  if (auto point = t.find('.'); point != std::string_view::npos) {
    // The sign is taken from the whole text and reapplied at the end, because the integer part of
    // "-0.5" alone would read as 0 and lose it. Here digits becomes "05", giving -5/10 and then
    // -1/2.
    bool negative = t.front() == '-';
    std::string_view whole = t.substr(0, point);
    if (!whole.empty() && (whole.front() == '-' || whole.front() == '+')) whole.remove_prefix(1);
    std::string_view frac = t.substr(point + 1);
    // Eighteen places keep den at 10^18 or less, which fits in 64 bits; a nineteenth would
    // overflow the multiplication loop below.
    if (frac.size() > 18) return std::nullopt;
    std::string digits(whole);
    digits += frac;
    if (digits.empty()) return std::nullopt;
    auto n = read_i64_text(digits);
    // One leading sign was already removed, so a sign still in front means text like "+-1.5" or
    // ".-5", which must not reach the result as a number.
    if (!n || digits.front() == '+' || digits.front() == '-') return std::nullopt;
    std::int64_t den = 1;
    for (std::size_t k = 0; k < frac.size(); ++k) den *= 10;
    return make_ratio(negative ? -static_cast<Wide>(*n) : *n, den);
  }
  auto n = read_i64_text(t);
  if (!n) return std::nullopt;
  return Ratio64{*n, 1};
}

namespace {

// The entry holds the exponents in the column order of the header below, the factor to SI base
// units, and whether a prefix may precede the name. Mass is counted in kilograms, hence 0.001 for
// "g"; "kg" has its own row and takes no further prefix.
struct TableRow {
  std::string_view name;
  UnitEntry entry;
};

//                                 kg  m  s  A  K mol cd rad
constexpr std::array<TableRow, 50> kUnitTable{{
    {"%", {{0, 0, 0, 0, 0, 0, 0, 0}, 0.01, false}},
    {"A", {{0, 0, 0, 1, 0, 0, 0, 0}, 1, true}},
    {"C", {{0, 0, 1, 1, 0, 0, 0, 0}, 1, true}},
    {"F", {{-1, -2, 4, 2, 0, 0, 0, 0}, 1, true}},
    {"H", {{1, 2, -2, -2, 0, 0, 0, 0}, 1, true}},
    {"J", {{1, 2, -2, 0, 0, 0, 0, 0}, 1, true}},
    {"K", {{0, 0, 0, 0, 1, 0, 0, 0}, 1, true}},
    {"L", {{0, 3, 0, 0, 0, 0, 0, 0}, 0.001, true}},
    {"N", {{1, 1, -2, 0, 0, 0, 0, 0}, 1, true}},
    {"S", {{-1, -2, 3, 2, 0, 0, 0, 0}, 1, true}},
    {"T", {{1, 0, -2, -1, 0, 0, 0, 0}, 1, true}},
    {"V", {{1, 2, -3, -1, 0, 0, 0, 0}, 1, true}},
    {"W", {{1, 2, -3, 0, 0, 0, 0, 0}, 1, true}},
    {"g", {{1, 0, 0, 0, 0, 0, 0, 0}, 0.001, true}},
    {"h", {{0, 0, 1, 0, 0, 0, 0, 0}, 3600, false}},
    {"m", {{0, 1, 0, 0, 0, 0, 0, 0}, 1, true}},
    {"s", {{0, 0, 1, 0, 0, 0, 0, 0}, 1, true}},
    {"t", {{1, 0, 0, 0, 0, 0, 0, 0}, 1000, false}},
    {"kg", {{1, 0, 0, 0, 0, 0, 0, 0}, 1, false}},
    {"cd", {{0, 0, 0, 0, 0, 0, 1, 0}, 1, false}},
    {"hr", {{0, 0, 1, 0, 0, 0, 0, 0}, 3600, false}},
    {"Pa", {{1, -1, -2, 0, 0, 0, 0, 0}, 1, true}},
    {"Hz", {{0, 0, -1, 0, 0, 0, 0, 0}, 1, true}},
    {"\u03A9", {{1, 2, -3, -2, 0, 0, 0, 0}, 1, true}},
    {"Wb", {{1, 2, -2, -1, 0, 0, 0, 0}, 1, true}},
    {"eV", {{1, 2, -2, 0, 0, 0, 0, 0}, 1.602176634e-19, true}},
    {"Wh", {{1, 2, -2, 0, 0, 0, 0, 0}, 3600, true}},
    {"Nm", {{1, 2, -2, 0, 0, 0, 0, 0}, 1, false}},
    {"ft", {{0, 1, 0, 0, 0, 0, 0, 0}, 0.3048, false}},
    {"mi", {{0, 1, 0, 0, 0, 0, 0, 0}, 1609.344, false}},
    {"yd", {{0, 1, 0, 0, 0, 0, 0, 0}, 0.9144, false}},
    {"hp", {{1, 2, -3, 0, 0, 0, 0, 0}, 745.6998715822702, false}},
    {"yr", {{0, 0, 1, 0, 0, 0, 0, 0}, 31557600, false}},
    {"VA", {{1, 2, -3, 0, 0, 0, 0, 0}, 1, true}},
    {"mol", {{0, 0, 0, 0, 0, 1, 0, 0}, 1, true}},
    {"rad", {{0, 0, 0, 0, 0, 0, 0, 1}, 1, true}},
    {"min", {{0, 0, 1, 0, 0, 0, 0, 0}, 60, false}},
    {"day", {{0, 0, 1, 0, 0, 0, 0, 0}, 86400, false}},
    {"atm", {{1, -1, -2, 0, 0, 0, 0, 0}, 101325, false}},
    {"bar", {{1, -1, -2, 0, 0, 0, 0, 0}, 100000, true}},
    {"ohm", {{1, 2, -3, -2, 0, 0, 0, 0}, 1, true}},
    {"mph", {{0, 1, -1, 0, 0, 0, 0, 0}, 0.44704, false}},
    {"cal", {{1, 2, -2, 0, 0, 0, 0, 0}, 4.184, true}},
    {"Cal", {{1, 2, -2, 0, 0, 0, 0, 0}, 4184, false}},
    {"rpm", {{0, 0, -1, 0, 0, 0, 0, 1}, 0.10471975511965977, false}},
    {"var", {{1, 2, -3, 0, 0, 0, 0, 0}, 1, true}},
    {"VAr", {{1, 2, -3, 0, 0, 0, 0, 0}, 1, true}},
    {"mho", {{-1, -2, 3, 2, 0, 0, 0, 0}, 1, false}},
    {"mmHg", {{1, -1, -2, 0, 0, 0, 0, 0}, 133.322387415, false}},
    // The decilitre of clinical concentrations ("mg/dL"); no other unit takes the deci prefix.
    {"dL", {{0, 3, 0, 0, 0, 0, 0, 0}, 0.0001, false}},
}};

struct Prefix {
  std::string_view text;
  double scale;
};
// Each prefix must be a single code point, since unit_of_name splits off exactly one before
// comparing. Micro has three spellings: the letter u, the micro sign and the Greek mu.
constexpr std::array<Prefix, 11> kPrefixes{{
    {"G", 1e9}, {"M", 1e6}, {"k", 1e3}, {"c", 1e-2}, {"m", 1e-3}, {"u", 1e-6},
    {"\u00B5", 1e-6}, {"\u03BC", 1e-6}, {"n", 1e-9}, {"p", 1e-12}, {"f", 1e-15},
}};

// Measured on the normalised text, so "²" counts as the two characters of "^2". The cap also
// bounds how deep nested parentheses can drive the reader's recursion.
constexpr std::size_t kMaxUnitChars = 60;
// These two indices must match the rad and K columns of kUnitTable.
constexpr int kPlaneAngle = 7;
constexpr int kTemperature = 4;

Unit unit_from_entry(const UnitEntry& e) {
  Unit u;
  for (std::size_t i = 0; i < 8; ++i) u.dim.exp[i] = {e.exp[i], 1};
  u.factor = e.factor;
  return u;
}

Unit base_unit(int index, double factor, double offset = 0.0) {
  Unit u;
  u.dim.exp[index] = {1, 1};
  u.factor = factor;
  u.offset = offset;
  return u;
}

// Digits are left out on purpose of the grammar: "m2" is refused, and a power needs "^". The
// degree sign counts as a letter so that "°C" stays one token.
bool is_name_char(char32_t cp) {
  return (cp < 0x80 && ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z')) || cp == 0xB0 || cp == 0xB5 ||
         cp == 0x3A9 || cp == 0x3BC;
}

bool is_ascii_digit(char32_t cp) { return cp >= '0' && cp <= '9'; }

enum class TokenKind { Open, Close, Times, Divide, Percent, One, Name, Power };

struct Token {
  TokenKind kind;
  std::string text;  // the name, or the whole power from "^"
};

// "^" then digits ("^2", "^-1", "^2.5") or a parenthesised ratio ("^( -3 / 2 )"); returns the end position.
std::optional<std::size_t> scan_power(std::string_view s, std::size_t pos) {
  std::size_t i = pos + 1;
  auto digits = [&](std::size_t& k) {
    std::size_t start = k;
    while (k < s.size() && is_ascii_digit(static_cast<unsigned char>(s[k]))) ++k;
    return k > start;
  };
  auto blanks = [&](std::size_t& k) {
    while (k < s.size()) {
      std::size_t next = k;
      if (!is_unicode_space(utf8_next(s, next))) break;
      k = next;
    }
  };
  if (i < s.size() && s[i] == '(') {
    ++i;
    blanks(i);
    if (i < s.size() && s[i] == '-') ++i;
    if (!digits(i)) return std::nullopt;
    blanks(i);
    if (i < s.size() && s[i] == '/') {
      ++i;
      blanks(i);
      if (!digits(i)) return std::nullopt;
      blanks(i);
    }
    if (i >= s.size() || s[i] != ')') return std::nullopt;
    return i + 1;
  }
  if (i < s.size() && s[i] == '-') ++i;
  if (!digits(i)) return std::nullopt;
  // The dot is consumed only when digits follow. In "^2." the scan stops before the dot, which
  // tokenize then refuses. Decimals are accepted only in this form, not inside parentheses.
  if (i < s.size() && s[i] == '.') {
    std::size_t k = i + 1;
    if (digits(k)) i = k;
  }
  return i;
}

std::optional<std::vector<Token>> tokenize(std::string_view s) {
  std::vector<Token> tokens;
  std::size_t pos = 0;
  while (pos < s.size()) {
    std::size_t next = pos;
    char32_t cp = utf8_next(s, next);
    if (is_unicode_space(cp)) {
      pos = next;
      continue;
    }
    switch (cp) {
      case '(': tokens.push_back({TokenKind::Open, "("}); pos = next; continue;
      case ')': tokens.push_back({TokenKind::Close, ")"}); pos = next; continue;
      case '*': tokens.push_back({TokenKind::Times, "*"}); pos = next; continue;
      case '/': tokens.push_back({TokenKind::Divide, "/"}); pos = next; continue;
      case '%': tokens.push_back({TokenKind::Percent, "%"}); pos = next; continue;
      default: break;
    }
    // The only number allowed outside a power is a lone 1, as in "1/s". Looking one character
    // ahead refuses "10", "1.5" and "1m" instead of reading a 1 and leaving the rest.
    if (cp == '1') {
      std::size_t after = next;
      char32_t follow = after < s.size() ? utf8_next(s, after) : 0;
      if (after == next || !(is_unicode_alnum(follow) || follow == '.' || follow == '_')) {
        tokens.push_back({TokenKind::One, "1"});
        pos = next;
        continue;
      }
      return std::nullopt;
    }
    if (cp == '^') {
      auto end = scan_power(s, pos);
      if (!end) return std::nullopt;
      tokens.push_back({TokenKind::Power, std::string(s.substr(pos, *end - pos))});
      pos = *end;
      continue;
    }
    if (is_name_char(cp)) {
      std::size_t end = next;
      while (end < s.size()) {
        std::size_t k = end;
        if (!is_name_char(utf8_next(s, k))) break;
        end = k;
      }
      tokens.push_back({TokenKind::Name, std::string(s.substr(pos, end - pos))});
      pos = end;
      continue;
    }
    return std::nullopt;
  }
  return tokens;
}

// combine_units handles "*" and "/" with equal precedence from left to right, so "J/kg/K" divides
// by both. It calls parse_unit_expr for each operand, which calls back into it for parentheses.
// Both advance pos_ past what they consume. original_ only views the caller's text, which must
// outlive the reader, and is quoted in errors.
class UnitReader {
 public:
  UnitReader(std::vector<Token> tokens, std::string_view original)
      : tokens_(std::move(tokens)), original_(original) {}

  std::expected<Unit, std::string> read_all() {
    QV_TRY(auto u, combine_units());
    // Leftover tokens are an error, which is how "kg m" (no implied product), a stray ")" and a
    // second power in "m^2^3" are refused.
    if (pos_ != tokens_.size()) return not_a_unit();
    return u;
  }

 private:
  std::unexpected<std::string> not_a_unit() const {
    return std::unexpected("not a unit: " + std::string(original_));
  }

  std::expected<Unit, std::string> combine_units() {
    QV_TRY(auto acc, parse_unit_expr());
    while (pos_ < tokens_.size() &&
           (tokens_[pos_].kind == TokenKind::Times || tokens_[pos_].kind == TokenKind::Divide)) {
      bool divide = tokens_[pos_].kind == TokenKind::Divide;
      ++pos_;
      QV_TRY(auto rhs, parse_unit_expr());
      // A scale with a shifted zero has no meaning in a product, so "degC/m" fails, while "degC"
      // alone or in parentheses passes.
      if (acc.offset != 0.0 || rhs.offset != 0.0)
        return std::unexpected(std::string("an offset unit cannot be combined with another unit"));
      for (std::size_t i = 0; i < 8; ++i) {
        const Ratio64 a = acc.dim.exp[i], b = rhs.dim.exp[i];
        // Adds or subtracts over a common denominator: 1/2 - 1/3 gives (1*3 - 1*2)/(2*3) = 1/6.
        // Each product of 64-bit terms stays within 2^126, so the sum cannot overflow Wide.
        Wide cross = static_cast<Wide>(b.num) * a.den;
        Wide num = static_cast<Wide>(a.num) * b.den + (divide ? -cross : cross);
        auto r = make_ratio(num, static_cast<Wide>(a.den) * b.den);
        if (!r) return not_a_unit();
        acc.dim.exp[i] = *r;
      }
      acc.factor = divide ? acc.factor / rhs.factor : acc.factor * rhs.factor;
      acc.offset = 0.0;
    }
    return acc;
  }

  std::expected<Unit, std::string> parse_unit_expr() {
    if (pos_ >= tokens_.size()) return not_a_unit();
    const Token& tok = tokens_[pos_];
    Unit u;
    switch (tok.kind) {
      case TokenKind::One:
        ++pos_;
        break;
      case TokenKind::Open: {
        ++pos_;
        QV_TRY(auto inner, combine_units());
        if (pos_ >= tokens_.size() || tokens_[pos_].kind != TokenKind::Close)
          return std::unexpected(std::string("unbalanced parenthesis"));
        ++pos_;
        u = inner;
        break;
      }
      case TokenKind::Close: case TokenKind::Times: case TokenKind::Divide: case TokenKind::Power:
        return not_a_unit();
      case TokenKind::Name: case TokenKind::Percent: {
        QV_TRY(auto named, unit_of_name(tok.text));
        ++pos_;
        u = named;
        break;
      }
    }
    // The power applies to the operand just read, so "m/s^2" squares only the second, whereas
    // "(m/s)^2" squares the group.
    if (pos_ < tokens_.size() && tokens_[pos_].kind == TokenKind::Power) {
      QV_TRY(auto raised, apply_power(u, tokens_[pos_].text));
      ++pos_;
      u = raised;
    }
    return u;
  }

  static std::expected<Unit, std::string> unit_of_name(const std::string& name) {
    if (auto row = lookup_unit(name)) return unit_from_entry(*row);
    // These names are not in kUnitTable, so lookup_unit does not find them and no prefix can be
    // put before them: "mdeg" is unknown.
    if (name == "\u00B0" || name == "deg") return base_unit(kPlaneAngle, 0.017453292519943295);
    if (name == "rev") return base_unit(kPlaneAngle, 6.283185307179586);
    if (name == "\u00B0C" || name == "degC") return base_unit(kTemperature, 1.0, 273.15);
    std::size_t first = 0;
    utf8_next(name, first);
    if (first < name.size()) {
      for (const Prefix& p : kPrefixes) {
        // Only an exact match of the first code point counts. For "kWh" the rest is "Wh", which is
        // prefixable, so the factor is 1e3 * 3600 = 3.6e6.
        if (name.compare(0, first, p.text) != 0) continue;
        auto row = lookup_unit(std::string_view(name).substr(first));
        if (row && row->prefixable) {
          Unit u = unit_from_entry(*row);
          u.factor = p.scale * row->factor;
          return u;
        }
      }
    }
    return std::unexpected("unknown unit: " + name);
  }

  std::expected<Unit, std::string> apply_power(Unit u, std::string_view power) const {
    std::string exponent;
    std::string_view body = power.substr(1);
    // Reduces "( -3 / 2 )" to "-3/2". Other Unicode blanks can remain only around the numbers,
    // where parse_rational trims them. A zero denominator passes scan_power and is refused there.
    for (char c : body)
      if (c != '(' && c != ')' && c != ' ') exponent += c;
    auto p = parse_rational(exponent);
    if (!p) return not_a_unit();
    if (u.offset != 0.0) return std::unexpected(std::string("an offset unit cannot be raised to a power"));
    // The factor must be raised along with the exponents: "km^2" has factor 1000^2 = 1e6 and
    // length exponent 2.
    u.factor = f64_pow(u.factor, static_cast<double>(p->num) / static_cast<double>(p->den));
    for (Ratio64& e : u.dim.exp) {
      auto r = make_ratio(static_cast<Wide>(e.num) * p->num, static_cast<Wide>(e.den) * p->den);
      if (!r) return not_a_unit();
      e = *r;
    }
    return u;
  }

  std::vector<Token> tokens_;
  std::string_view original_;
  std::size_t pos_ = 0;
};

// Two passes are needed: the first maps symbols, so "kg·m²" becomes "kg*m^2", and the second turns
// "**" into "^", so "m**2" becomes "m^2".
std::string normalise_unit_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = pos;
    char32_t cp = utf8_next(text, pos);
    switch (cp) {
      case 0xB2: out += "^2"; break;
      case 0xB3: out += "^3"; break;
      case 0xB7: case 0x22C5: out += '*'; break;
      case 0x2212: out += '-'; break;
      default: out.append(text.substr(start, pos - start));
    }
  }
  std::string collapsed;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '*' && i + 1 < out.size() && out[i + 1] == '*') {
      collapsed += '^';
      ++i;
    } else {
      collapsed += out[i];
    }
  }
  return std::string(trim_unicode_space(collapsed));
}

}  // namespace

std::optional<UnitEntry> lookup_unit(std::string_view name) {
  for (const TableRow& row : kUnitTable)
    if (row.name == name) return row.entry;
  return std::nullopt;
}

std::expected<Unit, std::string> parse_unit(std::string_view text) {
  std::string normal = normalise_unit_text(text);
  if (normal.empty() || utf8_length(normal) > kMaxUnitChars)
    return std::unexpected(std::string("empty or oversized unit"));
  auto tokens = tokenize(normal);
  // The message quotes the text as given, not its normalised form.
  if (!tokens) return std::unexpected("not a unit: " + std::string(text));
  return UnitReader(std::move(*tokens), text).read_all();
}

}  // namespace qv
