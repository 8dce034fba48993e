// Python's case mappings of texts: str.upper(), str.lower() and the word-wise title() of the runtime.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// Full upper case: one character may become several ("ß" gives "SS").
std::string python_upper(std::string_view text);
// Full lower case, with a capital sigma at the end of a word lower-cased to the final sigma.
std::string python_lower(std::string_view text);
// Pieces between single spaces (U+0020): the first character upper-cased, the rest lower-cased.
std::string space_title(std::string_view text);

}  // namespace qv
