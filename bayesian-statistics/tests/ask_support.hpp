// Asking the built-in model a question in a test, as the ask box does, and reading a field of the result.
#pragma once

#include <string>

#include "bayes/model.hpp"
#include "qv/ask.hpp"
#include "qv/json.hpp"

namespace ask_support {

inline qv::json::Value ask(const std::string& q) { return qv::ask_question(bayes::bundled_model(), q); }

// A text field as its text, any other field as JSON, a missing one as "<absent>".
inline std::string text_of(const qv::json::Value& result, const char* key) {
  const qv::json::Value* v = result.find(key);
  return v && v->is_string() ? v->as_string() : v ? qv::json::write(*v) : "<absent>";
}

}  // namespace ask_support
