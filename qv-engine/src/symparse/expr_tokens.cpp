// The lexical rules of the runtime's language (Python's) over expression text: names, numbers, strings,
// operators, comments, line joining and bracket depth. The whole lexical syntax is accepted, so that the
// grammar decides what is readable and the builder what is supported.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

#include "qv/sym_parse.hpp"
#include "qv/try.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

// read_operator tries these before the two-character list, so "**=" comes out as one token and not
// as "**" followed by "=".
constexpr std::array<std::string_view, 5> kThreeCharOps = {"**=", "//=", ">>=", "<<=", "..."};
constexpr std::array<std::string_view, 19> kTwoCharOps = {"**", "//", "<<", ">>", "<=", ">=", "==",
                                                           "!=", "->", ":=", "+=", "-=", "*=", "/=",
                                                           "%=", "&=", "|=", "^=", "@="};
// A lone "!" is absent here, so it can be read only as the start of "!=".
constexpr std::string_view kOneCharOps = "+-*/%@&|^~<>()[]{},:.;=";
constexpr std::string_view kStringPrefixLetters = "rRbBuUfF";

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Scans the text once from left to right. run() picks a reader by the character at pos_; the
// reader moves pos_ past what it took and appends to tokens_. run() moves tokens_ out at the end,
// so an instance serves one run only.
class Tokenizer {
 public:
  // Decoding first lets pos_ count characters, so the readers can look ahead without landing
  // inside a multi-byte sequence.
  explicit Tokenizer(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) chars_.push_back(utf8_next(text, pos));
  }

  // The order of the branches matters: ".5" must be caught as a number before read_operator could
  // take the point.
  std::expected<std::vector<ExprToken>, TokenFailure> run() {
    while (pos_ < chars_.size()) {
      const char32_t c = chars_[pos_];
      if (c == '\t' || c == '\f' || c == ' ') {
        ++pos_;
      } else if (c == '\n' || c == '\r') {
        // Inside brackets a line break is mere spacing. At depth zero it ends the expression, so a
        // comment on the next line is accepted and a second operand there fails.
        if (depth_ > 0) {
          ++pos_;
        } else if (rest_is_blank_or_comments()) {
          break;
        } else {
          return std::unexpected(TokenFailure{});
        }
      } else if (c == '#') {
        while (pos_ < chars_.size() && chars_[pos_] != '\n') ++pos_;
      } else if (c == '\\') {
        if (pos_ + 1 >= chars_.size() || (chars_[pos_ + 1] != '\n' && chars_[pos_ + 1] != '\r')) {
          return std::unexpected(TokenFailure{});
        }
        pos_ += 2;
      } else if (is_ascii_digit(c) || (c == '.' && pos_ + 1 < chars_.size() && is_ascii_digit(chars_[pos_ + 1]))) {
        read_number();
      } else if (is_ascii_letter(c) || c == '_' || (c >= 0xAA && is_unicode_alpha(c))) {
        if (!read_name()) return std::unexpected(TokenFailure{});
      } else if (c == '\'' || c == '"') {
        if (!read_string()) return std::unexpected(TokenFailure{});
      } else if (!read_operator()) {
        return std::unexpected(TokenFailure{});
      }
    }
    // A closer without an opener fails in read_operator; this catches the opposite case, such as
    // "(x".
    if (depth_ != 0) return std::unexpected(TokenFailure{});
    tokens_.push_back(ExprToken{ExprTokenKind::End, {}});
    return std::move(tokens_);
  }

 private:
  std::string text_of(std::size_t from, std::size_t to) const {
    std::string out;
    for (std::size_t i = from; i < to; ++i) utf8_append(out, chars_[i]);
    return out;
  }

  // Only blank lines and comment lines may follow a line break outside brackets.
  bool rest_is_blank_or_comments() const {
    std::string rest = text_of(pos_, chars_.size());
    std::size_t start = 0;
    // The <= lets the piece after the last break be examined too; start then becomes rest.size() +
    // 1 and the loop ends.
    while (start <= rest.size()) {
      std::size_t end = rest.find('\n', start);
      if (end == std::string::npos) end = rest.size();
      std::string_view line(rest.data() + start, end - start);
      if (line.ends_with('\r')) line.remove_suffix(1);
      line = trim_unicode_space(line);
      if (!line.empty() && !line.starts_with('#')) return false;
      start = end + 1;
    }
    return true;
  }

  // Takes whatever could belong to a number without judging it: "1.2.3" and "12ab" each become one
  // Number token, and read_number_literal refuses both.
  void read_number() {
    const std::size_t start = pos_++;
    while (pos_ < chars_.size()) {
      const char32_t c = chars_[pos_];
      // A sign belongs to the number only right after an e, so "1e-5" is one token while "1-5"
      // breaks off after "1".
      const bool exponent_sign = (c == '+' || c == '-') && (chars_[pos_ - 1] == 'e' || chars_[pos_ - 1] == 'E');
      if (!(is_ascii_letter(c) || is_ascii_digit(c) || c == '.' || c == '_' || exponent_sign)) break;
      ++pos_;
    }
    tokens_.push_back(ExprToken{ExprTokenKind::Number, text_of(start, pos_)});
  }

  bool read_name() {
    const std::size_t start = pos_++;
    while (pos_ < chars_.size()) {
      const char32_t c = chars_[pos_];
      if (!(is_ascii_letter(c) || is_ascii_digit(c) || c == '_' || is_unicode_alnum(c))) break;
      ++pos_;
    }
    std::string name = text_of(start, pos_);
    const bool quote_follows = pos_ < chars_.size() && (chars_[pos_] == '\'' || chars_[pos_] == '"');
    // One or two prefix letters directly before a quote belong to the string. The prefix is
    // dropped, and pos_ already stands on the quote, where read_string expects it.
    if (quote_follows && name.size() <= 2 &&
        std::ranges::all_of(name, [](char c) { return kStringPrefixLetters.find(c) != std::string_view::npos; })) {
      return read_string();
    }
    tokens_.push_back(ExprToken{ExprTokenKind::Name, std::move(name)});
    return true;
  }

  bool read_string() {
    const char32_t q = chars_[pos_];
    // Two quotes alone take the short form below, where the second one closes an empty string.
    const bool long_string = pos_ + 2 < chars_.size() && chars_[pos_ + 1] == q && chars_[pos_ + 2] == q;
    if (long_string) {
      pos_ += 3;
      while (pos_ < chars_.size()) {
        if (chars_[pos_] == '\\') {
          // Skips the escaped character too, so an escaped quote cannot close the string. After a
          // final backslash pos_ passes the end, and the loop condition turns that into a failure.
          pos_ += 2;
          continue;
        }
        if (pos_ + 2 < chars_.size() && chars_[pos_] == q && chars_[pos_ + 1] == q && chars_[pos_ + 2] == q) {
          pos_ += 3;
          tokens_.push_back(ExprToken{ExprTokenKind::String, {}});
          return true;
        }
        ++pos_;
      }
      return false;
    }
    ++pos_;
    while (pos_ < chars_.size()) {
      const char32_t c = chars_[pos_];
      if (c == '\\') {
        pos_ += 2;
        continue;
      }
      if (c == '\n') return false;
      ++pos_;
      if (c == q) {
        tokens_.push_back(ExprToken{ExprTokenKind::String, {}});
        return true;
      }
    }
    return false;
  }

  bool read_operator() {
    for (const std::size_t width : {3U, 2U}) {
      if (pos_ + width > chars_.size()) continue;
      const std::string candidate = text_of(pos_, pos_ + width);
      // A character outside ASCII takes more than one byte, so such a candidate is longer than
      // width and cannot be an operator.
      if (candidate.size() != width) continue;
      const bool known = width == 3 ? std::ranges::find(kThreeCharOps, candidate) != kThreeCharOps.end()
                                    : std::ranges::find(kTwoCharOps, candidate) != kTwoCharOps.end();
      if (known) {
        pos_ += width;
        tokens_.push_back(ExprToken{ExprTokenKind::Op, candidate});
        return true;
      }
    }
    const char32_t c = chars_[pos_];
    // The range check must precede the cast, which could cut a large code point down to a byte
    // that looks like an operator.
    if (c >= 0x80 || kOneCharOps.find(static_cast<char>(c)) == std::string_view::npos) return false;
    if (c == '(' || c == '[' || c == '{') ++depth_;
    if (c == ')' || c == ']' || c == '}') {
      // A closer with nothing open takes the depth to -1 and fails at once, so "x)(" is refused
      // although its brackets balance in number.
      if (--depth_ < 0) return false;
    }
    ++pos_;
    tokens_.push_back(ExprToken{ExprTokenKind::Op, std::string(1, static_cast<char>(c))});
    return true;
  }

  std::vector<char32_t> chars_;
  std::size_t pos_ = 0;
  std::int64_t depth_ = 0;
  std::vector<ExprToken> tokens_;
};

bool is_decimal_digits(std::string_view s) {
  return !s.empty() && std::ranges::all_of(s, [](char c) { return c >= '0' && c <= '9'; });
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::expected<std::vector<ExprToken>, TokenFailure> tokenize_expression(std::string_view text) {
  return Tokenizer(text).run();
}

// Gives an exact integer, a double or an ImaginaryLiteral. Lower-casing comes first, so the later
// tests need to know only 'e' and 'j'. A text such as "0x1f" fits neither decimal form and fails.
std::expected<NumberLiteral, TokenFailure> read_number_literal(std::string_view token) {
  std::string text(token);
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (text.ends_with('j')) {
    QV_CHECK(read_number_literal(std::string_view(text).substr(0, text.size() - 1)));
    return ImaginaryLiteral{};
  }
  // With an underscore ruled out at both ends, text[i - 1] and text[i + 1] below stay in range.
  // The neighbour test also refuses "1__0".
  if (text.starts_with('_') || text.ends_with('_')) return std::unexpected(TokenFailure{});
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_') {
      plain += text[i];
      continue;
    }
    if (!is_hex_digit(text[i - 1]) || !is_hex_digit(text[i + 1])) return std::unexpected(TokenFailure{});
  }
  if (is_decimal_digits(plain)) {
    const bool all_zero = plain.find_first_not_of('0') == std::string::npos;
    // As in Python, "00" reads as 0 and "012" is refused, while "012.5" is not all digits and goes
    // on to the double branch.
    if (plain.size() >= 2 && plain.front() == '0' && !all_zero) return std::unexpected(TokenFailure{});
    return mpz_class(plain, 10);
  }
  const std::size_t e = plain.find('e');
  const std::string_view mantissa = std::string_view(plain).substr(0, e);
  if (e != std::string::npos) {
    std::string_view exponent = std::string_view(plain).substr(e + 1);
    if (exponent.starts_with('+') || exponent.starts_with('-')) exponent.remove_prefix(1);
    // "1e" and "1e+" leave an empty exponent, which is_decimal_digits refuses.
    if (!is_decimal_digits(exponent)) return std::unexpected(TokenFailure{});
  }
  const auto points = std::ranges::count(mantissa, '.');
  // "1." and ".5" pass; "." alone has no digit, and "1.2.3" has two points.
  const bool mantissa_ok = !mantissa.empty() && mantissa != "." && points <= 1 &&
                           std::ranges::all_of(mantissa, [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
  if (!mantissa_ok) return std::unexpected(TokenFailure{});
  // strtod rounds to nearest and gives infinity beyond the double range, zero below it.
  return std::strtod(plain.c_str(), nullptr);
}

}  // namespace qv
