/*
 * Holds the parts of the record reader that need no template: the wording for unexpected values
 * and the checks for small integers and fixed-size arrays. Wrong kinds and wrong values get
 * different messages.
 */
#include "data/record_reader.hpp"

namespace desktop {

using qv::json::Value;

namespace {

// Judges the spelling and not the value, so 1e2 and 2.0 both count as floating point.
bool is_integer_text(const std::string& number) { return number.find_first_of(".eE") == std::string::npos; }

}  // namespace

std::string describe_json_value(const Value& v) {
  switch (v.kind()) {
    case qv::json::Kind::Null: return "null";
    case qv::json::Kind::Bool: return v.as_bool() ? "boolean `true`" : "boolean `false`";
    case qv::json::Kind::Number:
      return is_integer_text(v.number_text()) ? "integer `" + v.number_text() + "`"
                                              : "floating point `" + v.number_text() + "`";
    case qv::json::Kind::String: return "string \"" + v.as_string() + "\"";
    case qv::json::Kind::Array: return "sequence";
    case qv::json::Kind::Object: return "map";
  }
  return "value";
}

RecordReader::Result<std::uint8_t> RecordReader::byte(const Value& v) const {
  constexpr std::string_view expected = "u8";
  if (!v.is_number() || !is_integer_text(v.number_text())) return std::unexpected(wrong_type(v, expected));
  // The length test comes before the conversion, so std::stoi never sees a number too long for an
  // int. For example, 300 passes the length test but fails the limit of 255, while 2.0 has already
  // been refused as a wrong type.
  const std::string& digits = v.number_text();
  // JSON integers have no leading zeros, so more than three digits (or a sign) is out of range.
  const bool in_range = digits.front() != '-' && digits.size() <= 3 && std::stoi(digits) <= 255;
  if (!in_range) return std::unexpected(fault("invalid value: integer `" + digits + "`, expected " + std::string(expected)));
  return static_cast<std::uint8_t>(std::stoi(digits));
}

// The result points at the value's own array, so it is usable only while `v` lives.
RecordReader::Result<const qv::json::Array*> RecordReader::tuple(const Value& v, std::size_t size) const {
  const std::string expected = "a tuple of size " + std::to_string(size);
  if (!v.is_array()) return std::unexpected(wrong_type(v, expected));
  if (v.items().size() != size)
    return std::unexpected(fault("invalid length " + std::to_string(v.items().size()) + ", expected " + expected));
  return &v.items();
}

}  // namespace desktop
