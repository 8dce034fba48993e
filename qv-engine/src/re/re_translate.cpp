// Python's pattern syntax rewritten for PCRE2 in one pass over the code points.
#include <algorithm>

#include "re/re_internal.hpp"

namespace qv {

namespace {

// Python's "$" without the multi-line flag: the end of the text, or just before a line feed that ends it.
// It is written so under every flag, so that a pattern's "$" never depends on an inline "(?m)".
constexpr std::string_view kDollar = "(?:\\z|(?=\\n\\z))";

bool all_digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Python's counted repetition: {n}, {n,}, {n,m} or {,m}; anything else between braces is literal text.
bool is_repetition(std::string_view r) {
  std::size_t comma = r.find(',');
  if (comma == std::string_view::npos) return !r.empty() && all_digits(r);
  std::string_view lo = r.substr(0, comma), hi = r.substr(comma + 1);
  return all_digits(lo) && all_digits(hi) && !(lo.empty() && hi.empty());
}

}  // namespace

PyResult<std::string> translate_pattern(std::string_view p) {
  std::string out;
  out.reserve(p.size() + 16);
  bool in_class = false;
  std::size_t i = 0;
  while (i < p.size()) {
    char c = p[i];
    if (c == '\\') {
      if (i + 1 >= p.size()) return std::unexpected(PyError::other("re.error: bad escape (end of pattern)"));
      char e = p[i + 1];
      // Python's \N{NAME} is a named character, PCRE2's \N is "any character but a line feed": refused
      // rather than letting a character name silently match anything.
      if (e == 'N') {
        return std::unexpected(PyError::other("re.error: bad escape \\N (character names are not supported)"));
      }
      std::size_t len = 1 + re_detail::utf8_length_at(p, i + 1);
      if (e == 'Z' && !in_class) {
        out += "\\z";
      } else if (e == 'v') {
        out += "\\x0b";  // Python's \v is the vertical tab alone; PCRE2's is every vertical space
      } else {
        out.append(p.substr(i, len));
      }
      i += len;
      continue;
    }
    if (in_class) {
      if (c == '[') {
        out += "\\[";
      } else {
        if (c == ']') in_class = false;
        out += c;
      }
      ++i;
      continue;
    }
    switch (c) {
      case '$':
        out += kDollar;
        ++i;
        break;
      case '[':
        // A "]" right after the opening bracket (or after "[^") is a literal in Python.
        out += '[';
        ++i;
        if (i < p.size() && p[i] == '^') out += p[i++];
        if (i < p.size() && p[i] == ']') {
          out += "\\]";
          ++i;
        }
        in_class = true;
        break;
      case '{': {
        std::size_t close = p.find('}', i + 1);
        std::string_view r =
            close == std::string_view::npos ? std::string_view{} : p.substr(i + 1, close - i - 1);
        if (close != std::string_view::npos && is_repetition(r)) {
          out += '{';
          if (r.front() == ',') out += '0';  // PCRE2 reads "{,m}" as literal text
          out += r;
          out += '}';
          i = close + 1;
        } else {
          out += "\\{";
          ++i;
        }
        break;
      }
      case '}':
        out += "\\}";
        ++i;
        break;
      default:
        out += c;  // bytes of a multi-byte code point pass through one by one
        ++i;
    }
  }
  return out;
}

}  // namespace qv
