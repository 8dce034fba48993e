/*
 * Builds JSON values of the different kinds and looks up or changes their members. Numbers are
 * held as text: both number() forms end in number_text(), and json_finite_number() converts to a
 * double only when asked.
 */
#include "qv/json.hpp"

#include "qv/decimal.hpp"

#include <charconv>
#include <cmath>

namespace qv::json {

Value Value::boolean(bool b) {
  Value v;
  v.data_ = b;
  return v;
}

Value Value::number_text(std::string text) {
  Value v;
  v.data_ = NumberText{std::move(text)};
  return v;
}

Value Value::number(std::int64_t n) { return number_text(std::to_string(n)); }

Value Value::number(double d) {
  // JSON has no way to write NaN or an infinity, so these become null.
  if (!std::isfinite(d)) return null();
  char buf[32];
  // Without a format or precision, to_chars writes the shortest text that reads back as the same
  // double, which fits well within 32 bytes.
  auto res = std::to_chars(buf, buf + sizeof buf, d);
  std::string text(buf, res.ptr);
  // A whole double keeps a fraction part ("1.0"), so that it reads back as a float and not an integer.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return number_text(std::move(text));
}

Value Value::string(std::string s) {
  Value v;
  v.data_ = std::move(s);
  return v;
}

Value Value::array(Array items) {
  Value v;
  v.data_ = std::move(items);
  return v;
}

Value Value::object(Object members) {
  Value v;
  v.data_ = std::move(members);
  return v;
}

// Searches in order, so the first of several equal keys wins.
const Value* Value::find(std::string_view key) const {
  if (!is_object()) return nullptr;
  for (const auto& [k, val] : members())
    if (k == key) return &val;
  return nullptr;
}

// Replaces the first match where it stands, keeping the member order, or appends a new member.
void Value::set(std::string_view key, Value v) {
  for (auto& [k, val] : members()) {
    if (k == key) {
      val = std::move(v);
      return;
    }
  }
  members().emplace_back(std::string(key), std::move(v));
}

void Value::push_back(Value v) { items().push_back(std::move(v)); }

std::string ParseError::to_string() const {
  return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

}  // namespace qv::json

namespace qv {

std::optional<double> json_finite_number(const json::Value& value) {
  if (!value.is_number()) return std::nullopt;
  return read_finite_double(value.number_text());
}

}  // namespace qv
