// UTF-8 code points and the Unicode character classes the engine's readers need.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// Decodes the code point at `pos` of valid UTF-8 and advances `pos` past it. Texts inside the engine are
// valid UTF-8 (the JSON reader refuses anything else); a stray byte reads as U+FFFD and advances one byte.
char32_t utf8_next(std::string_view s, std::size_t& pos);
void utf8_append(std::string& out, char32_t cp);
std::size_t utf8_length(std::string_view s);  // in code points

// The Unicode White_Space property.
bool is_unicode_space(char32_t cp);
// A letter or a digit in the Unicode sense (general categories L* and Nd/Nl/No).
bool is_unicode_alnum(char32_t cp);
// A letter in the Unicode sense (the Alphabetic property as glibc's tables give it).
bool is_unicode_alpha(char32_t cp);
// A mark of the Combining Diacritical Marks block (U+0300 to U+036F), written over the letter before it: the hat of
// "θ̂", the bar of "x̄".
bool is_combining_mark(char32_t cp);
// An upper-case letter (glibc's `upper` class: the letters that have a lower-case mapping, Greek and the
// like included).
bool is_unicode_upper(char32_t cp);

// Printable in the Unicode sense: not a control, format, separator (other than the space), surrogate,
// private-use or unassigned code point, as glibc's tables classify them.
bool is_unicode_printable(char32_t cp);

// Lower case by the Unicode case mapping of each code point (glibc's C.UTF-8 tables: the simple mapping,
// so the few characters whose full lower case is longer, such as U+0130, map to one code point).
std::string unicode_lower(std::string_view s);

// Removes leading and trailing Unicode white space.
std::string_view trim_unicode_space(std::string_view s);

}  // namespace qv
