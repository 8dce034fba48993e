// A hash for words and short texts, looked up by view, so that a lookup builds no string. It hashes as
// std::hash<std::string> does, so a set of words keeps the order it would have without it.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace qv {

struct WordHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view word) const { return std::hash<std::string_view>{}(word); }
};

}  // namespace qv
