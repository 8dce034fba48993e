// Case mappings as Python's str methods give them. glibc's C.UTF-8 tables hold the one-to-one mapping of
// each character; Python's full mappings (one character to several) and the classes of its final-sigma rule
// come from a table generated from Python (py_str_case_tables.inc).
#include "py_str_case.hpp"

#include <algorithm>
#include <cwctype>
#include <locale.h>
#include <span>

#include "qv/utf8.hpp"

namespace qv {

namespace {

struct FullMapping {
  char32_t cp;
  const char* text;
};
struct CodeRange {
  char32_t first, last;
};

#include "py_str_case_tables.inc"

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kFinalSigma = 0x03C2;

// A locale object of our own keeps the lookups thread-safe and independent of the process locale.
locale_t unicode_locale() {
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

const char* full_mapping(std::span<const FullMapping> table, char32_t cp) {
  auto it = std::lower_bound(table.begin(), table.end(), cp,
                             [](const FullMapping& m, char32_t c) { return m.cp < c; });
  return it != table.end() && it->cp == cp ? it->text : nullptr;
}

bool in_ranges(std::span<const CodeRange> table, char32_t cp) {
  auto it = std::upper_bound(table.begin(), table.end(), cp,
                             [](char32_t c, const CodeRange& r) { return c < r.first; });
  return it != table.begin() && cp <= std::prev(it)->last;
}

void append_upper(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp >= 'a' && cp <= 'z' ? cp - 32 : cp);
  } else if (const char* full = full_mapping(kFullUpper, cp)) {
    out += full;
  } else {
    locale_t loc = unicode_locale();
    utf8_append(out, loc ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), loc)) : cp);
  }
}

// The nearest character in the given direction that is not case-ignorable is cased.
bool cased_neighbour(std::span<const char32_t> text, std::size_t i, bool forward) {
  if (forward) {
    for (std::size_t j = i + 1; j < text.size(); ++j) {
      if (!in_ranges(kCaseIgnorable, text[j])) return in_ranges(kCased, text[j]);
    }
  } else {
    for (std::size_t j = i; j-- > 0;) {
      if (!in_ranges(kCaseIgnorable, text[j])) return in_ranges(kCased, text[j]);
    }
  }
  return false;
}

// The lower case of text[i], which may depend on its neighbours (the final sigma).
void append_lower(std::string& out, std::span<const char32_t> text, std::size_t i) {
  const char32_t cp = text[i];
  if (cp < 0x80) {
    out += static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp + 32 : cp);
  } else if (cp == kCapitalSigma && cased_neighbour(text, i, false) && !cased_neighbour(text, i, true)) {
    utf8_append(out, kFinalSigma);
  } else if (const char* full = full_mapping(kFullLower, cp)) {
    out += full;
  } else {
    locale_t loc = unicode_locale();
    utf8_append(out, loc ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), loc)) : cp);
  }
}

std::u32string decode(std::string_view text) {
  std::u32string cps;
  cps.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) cps.push_back(utf8_next(text, pos));
  return cps;
}

}  // namespace

std::string python_upper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) append_upper(out, utf8_next(text, pos));
  return out;
}

std::string python_lower(std::string_view text) {
  const std::u32string cps = decode(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < cps.size(); ++i) append_lower(out, cps, i);
  return out;
}

std::string space_title(std::string_view text) {
  const std::u32string cps = decode(text);
  std::string out;
  out.reserve(text.size());
  bool word_start = true;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] == U' ') {
      out += ' ';
      word_start = true;
    } else if (word_start) {
      append_upper(out, cps[i]);
      word_start = false;
    } else {
      append_lower(out, cps, i);
    }
  }
  return out;
}

}  // namespace qv
