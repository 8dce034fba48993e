#include "data/catalog.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "data/embedded.hpp"
#include "data/record_reader.hpp"
#include "qv/try.hpp"

namespace desktop {
namespace {

using qv::json::Value;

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

std::size_t value_offset(std::string_view text, const RecordPath& path) {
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

qv::json::ParseError located(std::string_view text, const RecordFault& fault) {
  const std::size_t offset = value_offset(text, fault.path);
  const std::string_view before = text.substr(0, offset);
  const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  return {fault.message, static_cast<std::size_t>(std::ranges::count(before, '\n')) + 1, offset - line_start + 1};
}

// ---- Reading the catalog's records ----

template <class Record>
using Field = RecordReader::Field<Record>;

RecordReader::Result<IndexCapability> capability(RecordReader& reader, const Value& v) {
  QV_TRY(const qv::json::Array* items, reader.tuple(v, 3));
  std::string parts[3];
  for (std::size_t i = 0; i < 3; ++i) {
    QV_TRY(parts[i], reader.at(i, [&] { return reader.text((*items)[i]); }));
  }
  return IndexCapability{std::move(parts[0]), std::move(parts[1]), std::move(parts[2])};
}

RecordReader::Result<IndexTopic> topic(RecordReader& reader, const Value& v) {
  static constexpr std::array<Field<IndexTopic>, 2> fields{{
      {"name", text_field<IndexTopic, &IndexTopic::name>},
      {"caps",
       [](RecordReader& r, const Value& value, IndexTopic& out) -> RecordReader::Result<void> {
         QV_TRY(out.caps, r.sequence<IndexCapability>(value, [&](const Value& e) { return capability(r, e); }));
         return {};
       }},
  }};
  return reader.record(v, "struct IndexTopic", fields);
}

RecordReader::Result<IndexModel> model(RecordReader& reader, const Value& v) {
  static constexpr std::array<Field<IndexModel>, 6> fields{{
      {"id", text_field<IndexModel, &IndexModel::id>},
      {"display", text_field<IndexModel, &IndexModel::display>},
      {"field", text_field<IndexModel, &IndexModel::field>},
      {"summary", text_field<IndexModel, &IndexModel::summary>},
      {"version", text_field<IndexModel, &IndexModel::version>},
      {"topics",
       [](RecordReader& r, const Value& value, IndexModel& out) -> RecordReader::Result<void> {
         QV_TRY(out.topics, r.sequence<IndexTopic>(value, [&](const Value& e) { return topic(r, e); }));
         return {};
       }},
  }};
  return reader.record(v, "struct IndexModel", fields);
}

}  // namespace

std::optional<std::size_t> builtin_model_index(std::string_view id) {
  for (std::size_t i = 0; i < builtin_models.size(); ++i)
    if (builtin_models[i].id == id) return i;
  return std::nullopt;
}

std::expected<std::vector<IndexModel>, qv::json::ParseError> read_catalog_document(std::string_view text) {
  QV_TRY(auto document, qv::json::parse(text));
  RecordReader reader;
  auto models = reader.sequence<IndexModel>(document, [&](const Value& v) { return model(reader, v); });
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
