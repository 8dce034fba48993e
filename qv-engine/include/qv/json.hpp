// JSON values that keep what the text said: objects keep their members in document order (duplicates
// included, so a reader of records can name a repeated key), and numbers keep their exact source text, so
// an integer of any size, "1" against "1.0" and "1e400" all survive a read and a write unchanged.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qv::json {

enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

class Value;
using Member = std::pair<std::string, Value>;
using Array = std::vector<Value>;
using Object = std::vector<Member>;

class Value {
 public:
  Value() = default;  // null

  static Value null() { return Value(); }
  static Value boolean(bool b);
  // A number from its decimal text; the text must already be a valid JSON number (not checked here).
  static Value number_text(std::string text);
  static Value number(std::int64_t n);
  // The shortest text that reads back to `d` ("0.1", "1e+22"); a whole number without an exponent keeps
  // ".0" ("1.0"), so it reads back as a float and not as an integer. Null when `d` is not finite, as JSON
  // has no such numbers.
  static Value number(double d);
  static Value string(std::string s);
  static Value array(Array items = {});
  static Value object(Object members = {});

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_bool() const { return kind() == Kind::Bool; }
  bool is_number() const { return kind() == Kind::Number; }
  bool is_string() const { return kind() == Kind::String; }
  bool is_array() const { return kind() == Kind::Array; }
  bool is_object() const { return kind() == Kind::Object; }

  // Accessors require the matching kind.
  bool as_bool() const { return std::get<bool>(data_); }
  const std::string& number_text() const { return std::get<NumberText>(data_).text; }
  const std::string& as_string() const { return std::get<std::string>(data_); }
  const Array& items() const { return std::get<Array>(data_); }
  Array& items() { return std::get<Array>(data_); }
  const Object& members() const { return std::get<Object>(data_); }
  Object& members() { return std::get<Object>(data_); }

  // The first member named `key` of an object, or nullptr (also when this is not an object).
  const Value* find(std::string_view key) const;
  // Appends a member, or replaces the value of the first member named `key`. Requires an object.
  void set(std::string_view key, Value v);
  // Appends to an array. Requires an array.
  void push_back(Value v);

  friend bool operator==(const Value&, const Value&) = default;

 private:
  struct NumberText {
    std::string text;
    friend bool operator==(const NumberText&, const NumberText&) = default;
  };
  std::variant<std::monostate, bool, NumberText, std::string, Array, Object> data_;
};

struct ParseError {
  std::string message;  // what is wrong, e.g. "expected `,` or `}`"
  std::size_t line = 0;    // 1-based
  std::size_t column = 0;  // 1-based, in bytes
  // "<message> at line <line> column <column>"
  std::string to_string() const;
};

// Strict RFC 8259 reading of a whole document: nothing but white space may follow the value. Invalid UTF-8,
// lone surrogate escapes, control characters in strings, leading zeros and the like are faults. Nesting
// deeper than `max_depth` is a fault rather than a stack overflow.
std::expected<Value, ParseError> parse(std::string_view text, std::size_t max_depth = 512);

// Compact, deterministic text: no white space, members in order, number texts as stored, non-ASCII as raw
// UTF-8; only `"`, `\` and control characters are escaped.
std::string write(const Value& v);

// The same with two-space indentation, for readable files.
std::string write_pretty(const Value& v);

}  // namespace qv::json

namespace qv {

// The value of a JSON number when it is finite; none for anything else.
std::optional<double> json_finite_number(const json::Value& value);

}  // namespace qv
