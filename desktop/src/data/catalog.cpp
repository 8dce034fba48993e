#include "data/catalog.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "data/embedded.hpp"
#include "qv/try.hpp"

namespace desktop {
namespace {

using qv::json::Value;

// Where a value sits in the document: at each level the index of an array element or of an object member
// (members counted in document order, repeats included).
using Path = std::vector<std::size_t>;

struct Fault {
  std::string message;
  Path path;
};

// ---- Finding a value's line and column in the (already well-formed) text ----

std::size_t skip_space(std::string_view text, std::size_t pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
    ++pos;
  return pos;
}

// From an opening quote to just after the closing one.
std::size_t skip_string(std::string_view text, std::size_t pos) {
  for (++pos; pos < text.size(); ++pos) {
    if (text[pos] == '\\') ++pos;
    else if (text[pos] == '"') return pos + 1;
  }
  return text.size();
}

std::size_t skip_value(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return pos;
  if (text[pos] == '"') return skip_string(text, pos);
  if (text[pos] == '[' || text[pos] == '{') {
    int depth = 0;
    while (pos < text.size()) {
      char c = text[pos];
      if (c == '"') {
        pos = skip_string(text, pos);
        continue;
      }
      if (c == '[' || c == '{') ++depth;
      if ((c == ']' || c == '}') && --depth == 0) return pos + 1;
      ++pos;
    }
    return pos;
  }
  while (pos < text.size() && std::string_view(",]} \t\r\n").find(text[pos]) == std::string_view::npos) ++pos;
  return pos;
}

std::size_t value_offset(std::string_view text, const Path& path) {
  std::size_t pos = skip_space(text, 0);
  for (std::size_t index : path) {
    if (pos >= text.size()) break;
    const bool object = text[pos] == '{';
    pos = skip_space(text, pos + 1);
    for (std::size_t k = 0; k <= index && pos < text.size(); ++k) {
      if (object) pos = skip_space(text, skip_space(text, skip_string(text, pos)) + 1);  // key and colon
      if (k == index) break;
      pos = skip_space(text, skip_space(text, skip_value(text, pos)) + 1);  // value and comma
    }
  }
  return std::min(pos, text.size());
}

qv::json::ParseError located(std::string_view text, const Fault& fault) {
  const std::size_t offset = value_offset(text, fault.path);
  const std::string_view before = text.substr(0, offset);
  const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  return {fault.message, static_cast<std::size_t>(std::ranges::count(before, '\n')) + 1, offset - line_start + 1};
}

// ---- Reading records from the JSON value ----

std::string describe(const Value& v) {
  switch (v.kind()) {
    case qv::json::Kind::Null: return "null";
    case qv::json::Kind::Bool: return v.as_bool() ? "boolean `true`" : "boolean `false`";
    case qv::json::Kind::Number:
      return v.number_text().find_first_of(".eE") == std::string::npos ? "integer `" + v.number_text() + "`"
                                                                      : "floating point `" + v.number_text() + "`";
    case qv::json::Kind::String: return "string \"" + v.as_string() + "\"";
    case qv::json::Kind::Array: return "sequence";
    case qv::json::Kind::Object: return "map";
  }
  return "value";
}

class Reader {
 public:
  template <class T>
  using Result = std::expected<T, Fault>;

  Fault fault(std::string message) const { return {std::move(message), path_}; }

  Fault wrong_type(const Value& v, std::string_view expected) const {
    return fault("invalid type: " + describe(v) + ", expected " + std::string(expected));
  }

  // Runs `read` with the path descended into element or member `index`.
  template <class F>
  auto at(std::size_t index, F&& read) {
    path_.push_back(index);
    auto result = read();
    path_.pop_back();
    return result;
  }

  Result<std::string> text(const Value& v) const {
    if (!v.is_string()) return std::unexpected(wrong_type(v, "a string"));
    return v.as_string();
  }

  template <class T, class F>
  Result<std::vector<T>> sequence(const Value& v, F&& read_element) {
    if (!v.is_array()) return std::unexpected(wrong_type(v, "a sequence"));
    std::vector<T> out;
    out.reserve(v.items().size());
    for (std::size_t i = 0; i < v.items().size(); ++i) {
      QV_TRY(auto element, at(i, [&] { return read_element(v.items()[i]); }));
      out.push_back(std::move(element));
    }
    return out;
  }

  Result<IndexCapability> capability(const Value& v) {
    constexpr std::string_view expected = "a tuple of size 3";
    if (!v.is_array()) return std::unexpected(wrong_type(v, expected));
    const auto& items = v.items();
    if (items.size() != 3)
      return std::unexpected(fault("invalid length " + std::to_string(items.size()) + ", expected " +
                                   std::string(expected)));
    std::string parts[3];
    for (std::size_t i = 0; i < 3; ++i) {
      QV_TRY(parts[i], at(i, [&] { return text(items[i]); }));
    }
    return IndexCapability{std::move(parts[0]), std::move(parts[1]), std::move(parts[2])};
  }

  template <class Record>
  struct Field {
    std::string_view name;
    Result<void> (*read)(Reader&, const Value&, Record&);
  };

  // A record is an object of named fields or an array of the field values in declaration order.
  template <class Record, std::size_t N>
  Result<Record> record(const Value& v, std::string_view record_name, const std::array<Field<Record>, N>& fields) {
    Record out;
    if (v.is_array()) {
      const auto& items = v.items();
      if (items.size() != N)
        return std::unexpected(fault("invalid length " + std::to_string(items.size()) + ", expected " +
                                     std::string(record_name) + " with " + std::to_string(N) + " elements"));
      for (std::size_t i = 0; i < N; ++i) {
        QV_CHECK(at(i, [&] { return fields[i].read(*this, items[i], out); }));
      }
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
      if (!seen[f]) return std::unexpected(fault("missing field `" + std::string(fields[f].name) + "`"));
    return out;
  }

  Result<IndexTopic> topic(const Value& v);
  Result<IndexModel> model(const Value& v);

 private:
  Path path_;
};

template <class Record>
using Field = Reader::Field<Record>;

// A field reader that stores a text into `member`.
template <class Record, std::string Record::*member>
Reader::Result<void> text_field(Reader& r, const Value& v, Record& out) {
  QV_TRY(out.*member, r.text(v));
  return {};
}

Reader::Result<IndexTopic> Reader::topic(const Value& v) {
  static constexpr std::array<Field<IndexTopic>, 2> fields{{
      {"name", text_field<IndexTopic, &IndexTopic::name>},
      {"caps",
       [](Reader& r, const Value& value, IndexTopic& out) -> Result<void> {
         QV_TRY(auto caps, r.sequence<IndexCapability>(value, [&](const Value& e) { return r.capability(e); }));
         out.caps = std::move(caps);
         return {};
       }},
  }};
  return record(v, "struct IndexTopic", fields);
}

Reader::Result<IndexModel> Reader::model(const Value& v) {
  static constexpr std::array<Field<IndexModel>, 6> fields{{
      {"id", text_field<IndexModel, &IndexModel::id>},
      {"display", text_field<IndexModel, &IndexModel::display>},
      {"field", text_field<IndexModel, &IndexModel::field>},
      {"summary", text_field<IndexModel, &IndexModel::summary>},
      {"version", text_field<IndexModel, &IndexModel::version>},
      {"topics",
       [](Reader& r, const Value& value, IndexModel& out) -> Result<void> {
         QV_TRY(auto topics, r.sequence<IndexTopic>(value, [&](const Value& e) { return r.topic(e); }));
         out.topics = std::move(topics);
         return {};
       }},
  }};
  return record(v, "struct IndexModel", fields);
}

}  // namespace

std::optional<std::size_t> builtin_model_index(std::string_view id) {
  for (std::size_t i = 0; i < builtin_models.size(); ++i)
    if (builtin_models[i].id == id) return i;
  return std::nullopt;
}

std::expected<std::vector<IndexModel>, qv::json::ParseError> read_catalog_document(std::string_view text) {
  QV_TRY(auto document, qv::json::parse(text));
  Reader reader;
  auto models = reader.sequence<IndexModel>(document, [&](const Value& v) { return reader.model(v); });
  if (!models) return std::unexpected(located(text, models.error()));
  return std::move(*models);
}

std::vector<IndexModel> load_catalog_index(std::string_view text) {
  auto models = read_catalog_document(text);
  if (!models) {
    std::fprintf(stderr, "the bundled index is valid: %s\n", models.error().to_string().c_str());
    std::fflush(stderr);
    std::abort();
  }
  std::erase_if(*models, [](const IndexModel& m) { return !builtin_model_index(m.id); });
  return std::move(*models);
}

const std::vector<IndexModel>& catalog_index() {
  static const std::vector<IndexModel> rows = load_catalog_index(embedded_catalog_text());
  return rows;
}

const IndexModel* find_index_model(std::string_view id) {
  const auto& rows = catalog_index();
  auto it = std::ranges::find(rows, id, &IndexModel::id);
  return it == rows.end() ? nullptr : &*it;
}

}  // namespace desktop
