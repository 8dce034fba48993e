// Cutting a question into tokens. Characters are Unicode scalar values; the digits of numbers and lists are
// ASCII only, so a number never depends on the reader's locale.
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "py/py_str_case.hpp"
#include "qv/ask_words.hpp"
#include "qv/decimal.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kParenScanLimit = 4000;
constexpr std::size_t kBracketScanLimit = 4001;
constexpr std::size_t kMaxListPieces = 2000;

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// The first 2000 characters, with typographic dashes, quotes, products and comparisons in their ASCII form.
std::u32string normalise(std::string_view text) {
  std::u32string out;
  std::size_t pos = 0;
  for (std::size_t n = 0; pos < text.size() && n < kMaxQuestionChars; ++n) {
    char32_t c = utf8_next(text, pos);
    switch (c) {
      case 0x00A0: out += U' '; break;
      case 0x00B7: case 0x00D7: case 0x22C5: out += U'*'; break;
      case 0x2013: case 0x2014: case 0x2212: out += U'-'; break;
      case 0x2018: case 0x2019: out += U'\''; break;
      case 0x201C: case 0x201D: out += U'"'; break;
      case 0x2264: out += U"<="; break;
      case 0x2265: out += U">="; break;
      default: out += c;
    }
  }
  return out;
}

std::string encode(std::u32string_view chars) {
  std::string out;
  for (char32_t c : chars) utf8_append(out, c);
  return out;
}

std::u32string_view trim_chars(std::u32string_view s) {
  while (!s.empty() && is_unicode_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_unicode_space(s.back())) s.remove_suffix(1);
  return s;
}

bool is_number_piece(std::u32string_view piece) {
  bool digit = false;
  for (char32_t c : piece) {
    if (is_ascii_digit(c)) {
      digit = true;
    } else if (c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') {
      return false;
    }
  }
  return digit && read_float_literal(encode(piece)).has_value();
}

// A parenthesised list of two or more numbers starting at k: its normalised text and the index of ")".
std::optional<std::pair<std::string, std::size_t>> number_list_at(const std::u32string& s, std::size_t k) {
  std::size_t close = std::u32string::npos;
  for (std::size_t j = k + 1; j < s.size() && j - (k + 1) < kParenScanLimit; ++j) {
    if (s[j] == '(') return std::nullopt;
    if (s[j] == ')') {
      close = j;
      break;
    }
  }
  if (close == std::u32string::npos) return std::nullopt;
  std::u32string_view inner(s.data() + k + 1, close - k - 1);
  std::vector<std::u32string_view> pieces;
  for (;;) {
    std::size_t comma = inner.find(U',');
    pieces.push_back(trim_chars(inner.substr(0, comma)));
    if (pieces.size() > kMaxListPieces || comma == std::u32string_view::npos) break;
    inner.remove_prefix(comma + 1);
  }
  if (pieces.size() < 2 || pieces.size() > kMaxListPieces) return std::nullopt;
  std::string text = "(";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (!is_number_piece(pieces[i])) return std::nullopt;
    if (i > 0) text += ", ";
    text += encode(pieces[i]);
  }
  text += ")";
  return std::pair{std::move(text), close};
}

std::optional<std::size_t> matching_bracket(const std::u32string& s, std::size_t k) {
  int depth = 0;
  for (std::size_t j = k; j < s.size() && j - k < kBracketScanLimit; ++j) {
    if (s[j] == '[') ++depth;
    if (s[j] == ']' && --depth == 0) return j;
  }
  return std::nullopt;
}

bool starts_number(const std::u32string& s, std::size_t k) {
  auto digit_at = [&](std::size_t i) { return i < s.size() && is_ascii_digit(s[i]); };
  if (digit_at(k)) return true;
  if (s[k] == '.') return digit_at(k + 1);
  if (s[k] != '+' && s[k] != '-') return false;
  if (!(digit_at(k + 1) || (k + 1 < s.size() && s[k + 1] == '.' && digit_at(k + 2)))) return false;
  if (k == 0) return true;
  char32_t before = s[k - 1];
  return is_unicode_space(before) || std::u32string_view(U"([{,=:;<>").find(before) != std::u32string_view::npos;
}

// The end (exclusive) of the number that starts at k.
std::size_t number_end(const std::u32string& s, std::size_t k) {
  std::size_t j = k;
  if (s[j] == '+' || s[j] == '-') ++j;
  const std::size_t whole = j;
  while (j < s.size() && is_ascii_digit(s[j])) ++j;
  // "1,000 impressions", "150,000": a comma before each group of exactly three digits separates thousands. A
  // leading 0 ("0,500") is a decimal comma, which is not read.
  if (j - whole >= 1 && j - whole <= 3 && s[whole] != '0') {
    const auto digit_at = [&](std::size_t i) { return i < s.size() && is_ascii_digit(s[i]); };
    while (j < s.size() && s[j] == ',' && digit_at(j + 1) && digit_at(j + 2) && digit_at(j + 3) && !digit_at(j + 4))
      j += 4;
  }
  if (j + 1 < s.size() && s[j] == '.' && is_ascii_digit(s[j + 1])) {
    ++j;
    while (j < s.size() && is_ascii_digit(s[j])) ++j;
  }
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
    std::size_t e = j + 1;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
    if (e < s.size() && is_ascii_digit(s[e])) {
      while (e < s.size() && is_ascii_digit(s[e])) ++e;
      // "2e5kg" is the number 2 and the word "e5kg": an exponent must not run into a word.
      if (e == s.size() || !is_unicode_alpha(s[e])) j = e;
    }
  }
  return j;
}

double number_value(std::string_view raw) {
  bool negative = !raw.empty() && raw.front() == '-';
  if (!raw.empty() && (raw.front() == '-' || raw.front() == '+')) raw.remove_prefix(1);
  std::string digits(raw);
  std::erase(digits, ',');
  std::optional<double> v = read_unsigned_decimal(digits);
  if (!v) return kNaN;
  return negative ? -*v : *v;
}

bool word_char(char32_t c) { return c == '_' || is_unicode_alnum(c) || is_ascii_digit(c); }

std::size_t word_end(const std::u32string& s, std::size_t k) {
  std::size_t j = k + 1;
  while (j < s.size()) {
    if (word_char(s[j])) {
      ++j;
    } else if ((s[j] == '-' || s[j] == '\'') && j + 1 < s.size() && is_unicode_alpha(s[j + 1])) {
      ++j;
    } else {
      break;
    }
  }
  return j;
}

Token make_token(std::string raw, TokenKind kind, bool space_before, double value = kNaN) {
  std::string text = python_lower(raw);
  return Token{std::move(text), std::move(raw), value, space_before, kind};
}

}  // namespace

Tokens tokenize_question(std::string_view text) {
  const std::u32string s = normalise(text);
  Tokens tokens;
  std::size_t k = 0;
  while (k < s.size() && tokens.size() < kMaxTokens) {
    const char32_t c = s[k];
    if (is_unicode_space(c)) {
      ++k;
      continue;
    }
    const bool space_before = k == 0 || is_unicode_space(s[k - 1]);
    if (c == '(' && k + 1 < s.size()) {
      if (auto list = number_list_at(s, k)) {
        std::string raw = list->first;
        tokens.push_back(Token{raw, std::move(raw), kNaN, space_before, TokenKind::List});
        k = list->second + 1;
        continue;
      }
    }
    if (c == '[') {
      if (auto close = matching_bracket(s, k)) {
        tokens.push_back(make_token(encode(std::u32string_view(s).substr(k, *close - k + 1)), TokenKind::List,
                                    space_before));
        k = *close + 1;
        continue;
      }
    }
    if (starts_number(s, k)) {
      std::size_t end = number_end(s, k);
      std::string raw = encode(std::u32string_view(s).substr(k, end - k));
      double value = number_value(raw);
      tokens.push_back(make_token(std::move(raw), TokenKind::Number, space_before, value));
      k = end;
      continue;
    }
    if (c == '_' || is_unicode_alpha(c)) {
      std::size_t end = word_end(s, k);
      tokens.push_back(make_token(encode(std::u32string_view(s).substr(k, end - k)), TokenKind::Word,
                                  space_before));
      k = end;
      continue;
    }
    tokens.push_back(make_token(encode(std::u32string_view(s).substr(k, 1)), TokenKind::Symbol, space_before));
    ++k;
  }
  return tokens;
}

}  // namespace qv
