// The strict JSON reader. It tracks only a byte offset while reading; the line and column of a fault are
// worked out from that offset once, when the fault is reported.
#include <algorithm>
#include <cstdint>

#include "qv/json.hpp"
#include "qv/utf8.hpp"

namespace qv::json {
namespace {

constexpr std::string_view kEndOfInput = "unexpected end of input";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Gives -1 for anything but a hex digit; hex4 uses the same value to stand for the end of input.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the well-formed UTF-8 sequence that starts at s[i], or 0 when there is none there: overlong
// forms, UTF-16 surrogates, code points above U+10FFFF, stray continuation bytes and cut-off sequences are
// all refused.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
  // Reading past the end gives 0, which lies below every allowed continuation byte, so a cut-off
  // sequence fails the range tests without a separate length test.
  auto byte = [&](std::size_t k) -> unsigned {
    return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u;
  };
  const unsigned lead = byte(0);
  std::size_t length = 0;
  unsigned second_min = 0x80, second_max = 0xBF;
  // C0 and C1 could begin only overlong forms, and F5 and above only code points past U+10FFFF, so
  // no branch accepts them.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) second_min = 0xA0;  // below is overlong
    if (lead == 0xED) second_max = 0x9F;  // above is a surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) second_min = 0x90;  // below is overlong
    if (lead == 0xF4) second_max = 0x8F;  // above is beyond U+10FFFF
  } else {
    return 0;
  }
  // Only the second byte has a range that depends on the lead byte. ED A0 80 is refused here
  // because A0 is above 9F.
  if (byte(1) < second_min || byte(1) > second_max) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
  return length;
}

// Every reading step returns false after recording the first fault; the value read so far is dropped.
class Reader {
 public:
  Reader(std::string_view text, std::size_t max_depth) : text_(text), max_depth_(max_depth) {}

  // Reads exactly one value with optional white space around it. For "1 2" the value ends after
  // the 1 and the fault is placed at offset 2, on the 2.
  std::expected<Value, ParseError> document() {
    Value v;
    if (text_.starts_with("\xEF\xBB\xBF")) {
      fail("unexpected byte order mark");
    } else {
      skip_whitespace();
      if (value(v, 0)) {
        skip_whitespace();
        if (pos_ == text_.size()) return v;
        fail("trailing characters");
      }
    }
    return std::unexpected(error());
  }

 private:
  bool at_end() const { return pos_ == text_.size(); }
  // Must not be called at the end of the text; callers test at_end() first.
  char peek() const { return text_[pos_]; }

  // Steps over c if it comes next. A miss moves nothing and records no fault, so optional
  // characters can simply be tried.
  bool consume(char c) {
    if (at_end() || peek() != c) return false;
    ++pos_;
    return true;
  }

  // These four are all the white space JSON allows; other blanks are met as unexpected characters.
  void skip_whitespace() {
    while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++pos_;
  }

  // A fault at the current position; any fault met at the end of the input is reported as such.
  bool fail(std::string_view message) { return fail_at(pos_, at_end() ? kEndOfInput : message); }

  // Takes its own offset so that a fault can point back to where a construct began, as with a lone
  // surrogate. It returns false so that callers can record and leave in one statement.
  bool fail_at(std::size_t offset, std::string_view message) {
    error_offset_ = offset;
    error_message_ = message;
    return false;
  }

  ParseError error() const {
    const std::string_view before = text_.substr(0, error_offset_);
    const std::size_t line_start = before.rfind('\n') + 1;  // npos + 1 == 0 on the first line
    return ParseError{std::string(error_message_),
                      1 + static_cast<std::size_t>(std::ranges::count(before, '\n')),
                      error_offset_ - line_start + 1};
  }

  // Chooses the reader by the first character and leaves pos_ just after the value. depth is the
  // number of arrays and objects already open around it.
  bool value(Value& out, std::size_t depth) {
    if (at_end()) return fail(kEndOfInput);
    switch (peek()) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"': {
        std::string s;
        if (!string(s)) return false;
        out = Value::string(std::move(s));
        return true;
      }
      case 't': return literal("true", Value::boolean(true), out);
      case 'f': return literal("false", Value::boolean(false), out);
      case 'n': return literal("null", Value::null(), out);
      case '-': return number(out);
      // JSON allows neither start, but both look like a number, so they get the number message and
      // not "expected a value".
      case '+':
      case '.': return fail("invalid number");
      default:
        if (is_digit(peek())) return number(out);
        return fail("expected a value");
    }
  }

  // Matches letter by letter, so the fault falls on the first wrong one: offset 3 in "trux". What
  // follows the word is left to the caller, which refuses the extra letter in "truex".
  bool literal(std::string_view word, Value v, Value& out) {
    for (char c : word) {
      if (!consume(c)) return fail("invalid literal");
    }
    out = std::move(v);
    return true;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, kept as written.
  bool number(Value& out) {
    const std::size_t start = pos_;
    consume('-');
    // A leading zero must stand alone: "01" fails at the 1, while "0.1" and "-0" pass.
    if (consume('0')) {
      if (!at_end() && is_digit(peek())) return fail("invalid number");
    } else if (!digits()) {
      return fail("invalid number");
    }
    // Once the point is consumed a digit is required, so "1." and "1.e5" are refused.
    if (consume('.') && !digits()) return fail("invalid number");
    if (consume('e') || consume('E')) {
      if (!consume('+')) consume('-');
      if (!digits()) return fail("invalid number");
    }
    // The text is stored without conversion, so no digits are lost and no exponent is out of range
    // at this stage.
    out = Value::number_text(std::string(text_.substr(start, pos_ - start)));
    return true;
  }

  // Consumes one or more digits; false when there is none.
  bool digits() {
    const std::size_t start = pos_;
    while (!at_end() && is_digit(peek())) ++pos_;
    return pos_ > start;
  }

  bool string(std::string& out) {
    ++pos_;  // the opening quote
    for (;;) {
      // Plain ASCII is gathered into a run and appended in one go; the loop stops at a quote, a
      // backslash, a control character or a non-ASCII byte.
      const std::size_t run = pos_;
      while (!at_end()) {
        const auto c = static_cast<unsigned char>(peek());
        if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
        ++pos_;
      }
      out.append(text_, run, pos_ - run);
      if (at_end()) return fail(kEndOfInput);
      const auto c = static_cast<unsigned char>(peek());
      if (c == '"') {
        ++pos_;
        return true;
      }
      if (c == '\\') {
        if (!escape(out)) return false;
      } else if (c < 0x20) {
        return fail("control character in string");
      } else {
        const std::size_t length = utf8_sequence_length(text_, pos_);
        if (length == 0) return fail("invalid UTF-8");
        out.append(text_, pos_, length);
        pos_ += length;
      }
    }
  }

  // Entered on the backslash and, on success, leaves pos_ after the whole escape. start is kept
  // for surrogate faults, which are reported at the backslash.
  bool escape(std::string& out) {
    const std::size_t start = pos_;
    ++pos_;  // the backslash
    if (at_end()) return fail(kEndOfInput);
    switch (peek()) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        ++pos_;
        std::uint32_t cp = 0;
        if (!hex4(cp)) return false;
        // A low surrogate is valid only as the second half of a pair, so meeting one first is a
        // fault.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return fail_at(start, "lone surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          // A high surrogate stands only as the first half of an escaped pair.
          if (text_.substr(pos_, 2) != "\\u") return fail_at(start, "lone surrogate");
          pos_ += 2;
          std::uint32_t low = 0;
          if (!hex4(low)) return false;
          if (low < 0xDC00 || low > 0xDFFF) return fail_at(start, "lone surrogate");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        utf8_append(out, cp);
        // Returns at once because hex4 has already moved past its digits; the shared step below is
        // for the one-letter escapes.
        return true;
      }
      default: return fail("invalid escape");
    }
    ++pos_;
    return true;
  }

  // Adds exactly four digits onto cp, which must start at 0. A fault is placed on the first
  // character that is no hex digit.
  bool hex4(std::uint32_t& cp) {
    for (int i = 0; i < 4; ++i) {
      const int digit = at_end() ? -1 : hex_value(peek());
      if (digit < 0) return fail("invalid escape");
      cp = cp * 16 + static_cast<std::uint32_t>(digit);
      ++pos_;
    }
    return true;
  }

  bool array(Value& out, std::size_t depth) {
    // The outermost bracket has depth 1, so a limit of 1 accepts "[]" and refuses "[[]]" at the
    // second bracket. The limit also bounds the recursion through value().
    if (depth > max_depth_) return fail("nesting too deep");
    ++pos_;  // [
    Array items;
    skip_whitespace();
    if (!consume(']')) {
      for (;;) {
        // After a comma the loop comes back here and needs a value, so "[1,]" fails at the
        // bracket.
        if (!value(items.emplace_back(), depth)) return false;
        skip_whitespace();
        if (consume(']')) break;
        if (!consume(',')) return fail("expected `,` or `]`");
        skip_whitespace();
      }
    }
    out = Value::array(std::move(items));
    return true;
  }

  bool object(Value& out, std::size_t depth) {
    if (depth > max_depth_) return fail("nesting too deep");
    ++pos_;  // {
    Object members;
    skip_whitespace();
    if (!consume('}')) {
      for (;;) {
        // The closing brace is offered in the message only before the first member, since after a
        // comma a key must follow.
        if (at_end() || peek() != '"') return fail(members.empty() ? "expected a key or `}`" : "expected a key");
        // Members keep the order of the text, and a repeated key is stored again instead of being
        // refused. Lexicon::parse counts on this to notice a table given twice.
        Member& member = members.emplace_back();
        if (!string(member.first)) return false;
        skip_whitespace();
        if (!consume(':')) return fail("expected `:`");
        skip_whitespace();
        if (!value(member.second, depth)) return false;
        skip_whitespace();
        if (consume('}')) break;
        if (!consume(',')) return fail("expected `,` or `}`");
        skip_whitespace();
      }
    }
    out = Value::object(std::move(members));
    return true;
  }

  // A view of the caller's text, which must stay alive while the reader works.
  std::string_view text_;
  std::size_t max_depth_;
  std::size_t pos_ = 0;
  std::size_t error_offset_ = 0;
  // Also a view, so messages must outlive the reader; those passed in are string literals.
  std::string_view error_message_;
};

}  // namespace

std::expected<Value, ParseError> parse(std::string_view text, std::size_t max_depth) {
  return Reader(text, max_depth).document();
}

}  // namespace qv::json
