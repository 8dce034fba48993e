// What the reader works out of a text, kept per thread. The model's texts (meanings, names, everyday words) are
// read against every capability of every question; a bound keeps questions' own texts from growing a store
// without end.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "qv/word_hash.hpp"

namespace qv {

template <class Value>
class KeptByText {
 public:
  // The value made of `text`, made once. The reference lasts until the next call on the same store.
  template <class Make>
  const Value& get(std::string_view text, Make&& make) {
    if (const auto it = kept_.find(text); it != kept_.end()) return it->second;
    if (kept_.size() >= kBound) kept_.clear();
    return kept_.emplace(std::string(text), make(text)).first->second;
  }

 private:
  static constexpr std::size_t kBound = 16384;
  std::unordered_map<std::string, Value, WordHash, std::equal_to<>> kept_;
};

}  // namespace qv
