// Reading the program's built-in JSON documents (catalog index, domain pack) into records, with one set of
// rules: a record is an object of named fields (unknown keys skipped with their values, a repeated field is
// an error, a missing required field is an error, a missing optional one keeps the record's default) or an
// array of its field values in declaration order (optional values at the end may be left out). Every error
// names what was expected and where in the document reading stopped.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qv/json.hpp"
#include "qv/try.hpp"

namespace desktop {

// Where a value sits in the document: at each level the index of an array element or of an object member
// (members counted in document order, repeats included).
using RecordPath = std::vector<std::size_t>;

struct RecordFault {
  std::string message;
  RecordPath path;
};

// How an error names a value it did not expect: "null", "integer `5`", "string \"x\"", "sequence", ...
std::string describe_json_value(const qv::json::Value& v);

class RecordReader {
 public:
  template <class T>
  using Result = std::expected<T, RecordFault>;

  RecordFault fault(std::string message) const { return {std::move(message), path_}; }

  RecordFault wrong_type(const qv::json::Value& v, std::string_view expected) const {
    return fault("invalid type: " + describe_json_value(v) + ", expected " + std::string(expected));
  }

  // Runs `read` with the path descended into element or member `index`.
  template <class F>
  auto at(std::size_t index, F&& read) {
    path_.push_back(index);
    auto result = read();
    path_.pop_back();
    return result;
  }

  Result<std::string> text(const qv::json::Value& v) const {
    if (!v.is_string()) return std::unexpected(wrong_type(v, "a string"));
    return v.as_string();
  }

  // An unsigned 8-bit integer (0 to 255).
  Result<std::uint8_t> byte(const qv::json::Value& v) const;

  // The elements of an array that must hold exactly `size` of them.
  Result<const qv::json::Array*> tuple(const qv::json::Value& v, std::size_t size) const;

  template <class T, class F>
  Result<std::vector<T>> sequence(const qv::json::Value& v, F&& read_element) {
    if (!v.is_array()) return std::unexpected(wrong_type(v, "a sequence"));
    std::vector<T> out;
    out.reserve(v.items().size());
    for (std::size_t i = 0; i < v.items().size(); ++i) {
      QV_TRY(T element, at(i, [&] { return read_element(v.items()[i]); }));
      out.push_back(std::move(element));
    }
    return out;
  }

  // An object from key to value; a key given twice keeps the later entry.
  template <class T, class F>
  Result<std::unordered_map<std::string, T>> map(const qv::json::Value& v, F&& read_value) {
    if (!v.is_object()) return std::unexpected(wrong_type(v, "a map"));
    std::unordered_map<std::string, T> out;
    const auto& members = v.members();
    for (std::size_t m = 0; m < members.size(); ++m) {
      QV_TRY(T value, at(m, [&] { return read_value(members[m].second); }));
      out.insert_or_assign(members[m].first, std::move(value));
    }
    return out;
  }

  template <class Record>
  struct Field {
    std::string_view name;
    Result<void> (*read)(RecordReader&, const qv::json::Value&, Record&);
    bool required = true;
  };

  template <class Record, std::size_t N>
  Result<Record> record(const qv::json::Value& v, std::string_view record_name,
                        const std::array<Field<Record>, N>& fields) {
    Record out;
    if (v.is_array()) {
      const auto& items = v.items();
      const bool too_short = items.size() < N && std::ranges::any_of(fields.begin() + items.size(), fields.end(),
                                                                     &Field<Record>::required);
      if (items.size() > N || too_short)
        return std::unexpected(fault("invalid length " + std::to_string(items.size()) + ", expected " +
                                     std::string(record_name) + " with " + std::to_string(N) + " elements"));
      for (std::size_t i = 0; i < items.size(); ++i)
        QV_CHECK(at(i, [&] { return fields[i].read(*this, items[i], out); }));
      return out;
    }
    if (!v.is_object()) return std::unexpected(wrong_type(v, record_name));
    std::array<bool, N> seen{};
    const auto& members = v.members();
    for (std::size_t m = 0; m < members.size(); ++m) {
      const auto& [key, value] = members[m];
      auto field = std::ranges::find(fields, key, &Field<Record>::name);
      if (field == fields.end()) continue;  // not a field of this record: skipped with its value
      const std::size_t f = static_cast<std::size_t>(field - fields.begin());
      QV_CHECK(at(m, [&]() -> Result<void> {
        if (seen[f]) return std::unexpected(fault("duplicate field `" + key + "`"));
        seen[f] = true;
        return field->read(*this, value, out);
      }));
    }
    for (std::size_t f = 0; f < N; ++f)
      if (!seen[f] && fields[f].required)
        return std::unexpected(fault("missing field `" + std::string(fields[f].name) + "`"));
    return out;
  }

 private:
  RecordPath path_;
};

// A field reader that stores a text into `member`.
template <class Record, std::string Record::*member>
RecordReader::Result<void> text_field(RecordReader& r, const qv::json::Value& v, Record& out) {
  QV_TRY(out.*member, r.text(v));
  return {};
}

}  // namespace desktop
