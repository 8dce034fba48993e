// What the parts of the `re` module share: UTF-8 stepping, position conversion and one engine search.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qv/py_re.hpp"

namespace qv::re_detail {

// The byte length of the code point that starts at byte i (1 for a stray byte, so every walk advances).
std::size_t utf8_length_at(std::string_view text, std::size_t i);
// A position in code points as the byte offset where that code point begins (the end past the last one).
std::size_t byte_offset_of(std::string_view text, std::int64_t code_points);
// The number of code points in the first `bytes` bytes.
std::int64_t code_points_before(std::string_view text, std::size_t bytes);

// "re.error: " and the engine's message for an error code.
PyError engine_error(int code);

// Engine searches of one text, each from a byte offset (the engine sees the whole text). The UTF-8 check of
// the text is done by the first search only.
class Searcher {
 public:
  Searcher(const CompiledPattern& pattern, std::string_view text);
  ~Searcher();
  Searcher(const Searcher&) = delete;
  Searcher& operator=(const Searcher&) = delete;

  // The captures of the first match at or after `start`, nothing when there is none, or the engine's error.
  // `anchored` accepts only a match that starts at `start`.
  PyResult<std::optional<Captures>> find(const pcre2_code* form, std::size_t start, bool anchored = false);

 private:
  const CompiledPattern& pattern_;
  std::string_view text_;
  pcre2_match_data* data_;
  bool checked_utf_ = false;
  bool failed_ = false;
};

// A new Match value for one set of captures of `subject` (a Str).
PyValue make_match_value(const CompiledPattern& pattern, Captures spans, const PyValue& subject);

}  // namespace qv::re_detail
