/*
 * Decodes and encodes UTF-8 one code point at a time and classifies the results. The trimming and
 * lower-casing functions walk a byte offset through utf8_next, which moves it forward, and
 * unicode_lower writes back through utf8_append. ASCII is handled by plain comparisons, while
 * letter, case and print queries beyond it go to one shared locale object. If that object could
 * not be created, those queries answer false and lower-casing leaves such characters as they are.
 */
#include "qv/utf8.hpp"

#include <clocale>
#include <cwctype>
#include <utility>
#include <locale.h>

namespace qv {

// Needs pos < s.size(). On a stray continuation byte, a cut-off sequence or a bad following byte
// it returns U+FFFD and moves one byte only, so a decoding loop still advances and resumes at the
// next byte.
char32_t utf8_next(std::string_view s, std::size_t& pos) {
  auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0 || pos + extra >= s.size()) {
    ++pos;
    return 0xFFFD;
  }
  // The mask keeps the payload bits of the lead byte. For C3 A9, extra is 1 and the mask 0x1F,
  // giving 3; then 3 << 6 | 0x29 is 0xE9.
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    auto b = static_cast<unsigned char>(s[pos + k]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += extra + 1;
  return cp;
}

void utf8_append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Skips continuation bytes instead of decoding, so C3 A9 counts as one character.
std::size_t utf8_length(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool is_unicode_space(char32_t cp) {
  switch (cp) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0x85: case 0xA0:
    case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

namespace {
// glibc's C.UTF-8 locale carries the Unicode character classes; a locale object of our own keeps the
// query thread-safe and independent of the process locale.
locale_t unicode_locale() {
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}
}  // namespace

bool is_unicode_alnum(char32_t cp) {
  // Setting bit 0x20 folds 'A' (0x41) onto 'a' (0x61), so one range test covers both cases.
  if (cp < 0x80) return (cp >= '0' && cp <= '9') || ((cp | 0x20) >= 'a' && (cp | 0x20) <= 'z');
  locale_t loc = unicode_locale();
  if (loc == static_cast<locale_t>(nullptr)) return false;
  return iswalnum_l(static_cast<wint_t>(cp), loc) != 0;
}

bool is_combining_mark(char32_t cp) { return cp >= 0x0300 && cp <= 0x036F; }

bool is_unicode_alpha(char32_t cp) {
  if (cp < 0x80) return (cp | 0x20) >= 'a' && (cp | 0x20) <= 'z';
  locale_t loc = unicode_locale();
  if (loc == static_cast<locale_t>(nullptr)) return false;
  return iswalpha_l(static_cast<wint_t>(cp), loc) != 0;
}

bool is_unicode_upper(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z';
  locale_t loc = unicode_locale();
  if (loc == static_cast<locale_t>(nullptr)) return false;
  return iswupper_l(static_cast<wint_t>(cp), loc) != 0;
}

namespace {
// Format characters (general category Cf), which glibc counts as printable.
bool is_format_character(char32_t cp) {
  static constexpr std::pair<char32_t, char32_t> kRanges[] = {
      {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},     {0x6DD, 0x6DD},   {0x70F, 0x70F},
      {0x890, 0x891},     {0x8E2, 0x8E2},     {0x180E, 0x180E},   {0x200B, 0x200F}, {0x202A, 0x202E},
      {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB}, {0x110BD, 0x110BD},
      {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F},
  };
  for (auto [lo, hi] : kRanges)
    if (cp >= lo && cp <= hi) return true;
  return false;
}
}  // namespace

bool is_unicode_printable(char32_t cp) {
  if (cp < 0x80) return cp >= 0x20 && cp < 0x7F;
  if (is_format_character(cp)) return false;
  locale_t loc = unicode_locale();
  if (loc == static_cast<locale_t>(nullptr)) return false;
  // The space test takes out U+00A0 and its like; the plain space U+0020 was already accepted by
  // the ASCII line.
  return iswprint_l(static_cast<wint_t>(cp), loc) != 0 && !is_unicode_space(cp);
}

// Maps one code point to one code point, though the byte length may change. Malformed bytes come
// out as an encoded U+FFFD.
std::string unicode_lower(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  locale_t loc = unicode_locale();
  std::size_t pos = 0;
  while (pos < s.size()) {
    char32_t cp = utf8_next(s, pos);
    if (cp < 0x80) {
      out += static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp + 32 : cp);
      continue;
    }
    if (loc != static_cast<locale_t>(nullptr)) cp = static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), loc));
    utf8_append(out, cp);
  }
  return out;
}

// The result is a view into s, so it is valid only as long as the bytes behind s.
std::string_view trim_unicode_space(std::string_view s) {
  std::size_t start = 0;
  while (start < s.size()) {
    std::size_t next = start;
    if (!is_unicode_space(utf8_next(s, next))) break;
    start = next;
  }
  std::size_t end = s.size();
  while (end > start) {
    // Backs up from the last byte to its lead byte, so that U+3000 (E3 80 80) is decoded whole.
    std::size_t back = end - 1;
    while (back > start && (static_cast<unsigned char>(s[back]) & 0xC0) == 0x80) --back;
    std::size_t probe = back;
    if (!is_unicode_space(utf8_next(s, probe))) break;
    end = back;
  }
  return s.substr(start, end - start);
}

}  // namespace qv
