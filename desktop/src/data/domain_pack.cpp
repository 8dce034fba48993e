/*
 * Turns the JSON text of a domain pack into nested records and answers lookups by model id and
 * capability key. Each record type has a table of field rows that one shared reader walks, and a
 * row may call the function of the record nested below it, so the first fault anywhere ends the
 * whole read. A lookup finds the model's index, fills that model's cell on the first call and then
 * searches the maps of the stored pack. Reading keeps the fault message while loading drops it, so
 * the lookups cannot tell an unreadable pack from an empty one.
 */
#include "data/domain_pack.hpp"

#include <array>
#include <mutex>

#include "data/catalog.hpp"
#include "data/record_reader.hpp"

namespace desktop {
namespace {

using qv::json::Value;
using Reader = RecordReader;
template <class T>
using Result = RecordReader::Result<T>;
template <class Record>
using Field = RecordReader::Field<Record>;

// Stands in the `required` place of a field row; a row that leaves it out takes the default of
// true and so must be present in the document.
constexpr bool optional_field = false;

// Null is accepted and gives an empty optional, the same state a missing optional field leaves
// behind, so the two cannot be told apart after reading. A number or any other kind is still an
// error.
Result<std::optional<std::string>> text_or_null(Reader& reader, const Value& v) {
  if (v.is_null()) return std::nullopt;
  return reader.text(v);
}

// A field reader that stores a text, or nothing for null, into `member`.
template <class Record, std::optional<std::string> Record::*member>
Result<void> text_or_null_field(Reader& r, const Value& v, Record& out) {
  QV_TRY(out.*member, text_or_null(r, v));
  return {};
}

// A run is written as a pair, so ["2", 1] is a raised 2. Each half is read through `at`, which
// puts 0 or 1 on the path and lets a fault point to the text or the style. Any style from 0 to 255
// passes here.
Result<StyledRun> styled_run(Reader& reader, const Value& v) {
  QV_TRY(const qv::json::Array* items, reader.tuple(v, 2));
  StyledRun run;
  QV_TRY(run.text, reader.at(0, [&] { return reader.text((*items)[0]); }));
  QV_TRY(run.style, reader.at(1, [&] { return reader.byte((*items)[1]); }));
  return run;
}

// Both halves must be strings: ["5", "kg"] reads, but [5, "kg"] is an error, since the value is
// kept as typed text and not as a number.
Result<ExampleValue> example_value(Reader& reader, const Value& v) {
  QV_TRY(const qv::json::Array* items, reader.tuple(v, 2));
  ExampleValue example;
  QV_TRY(example.value, reader.at(0, [&] { return reader.text((*items)[0]); }));
  QV_TRY(example.unit, reader.at(1, [&] { return reader.text((*items)[1]); }));
  return example;
}

// A formula tree is kept as read; null stands for no tree.
std::optional<Value> tree_or_null(const Value& v) {
  if (v.is_null()) return std::nullopt;
  return v;
}

// With no required field, both {} and [] read as an output of three empty strings, and the array
// ["x"] sets the symbol alone.
Result<Output> output(Reader& reader, const Value& v) {
  static constexpr std::array<Field<Output>, 3> fields{{
      {"symbol", text_field<Output, &Output::symbol>, optional_field},
      {"meaning", text_field<Output, &Output::meaning>, optional_field},
      {"unit", text_field<Output, &Output::unit>, optional_field},
  }};
  return reader.record(v, "struct Output", fields);
}

Result<CapData> cap_data(Reader& reader, const Value& v) {
  // Row order matters: a capability may also be written as an array, and then the row's position
  // picks the field. Keep the rows in the order of the struct's members and add new ones at the
  // end as optional, or existing arrays change meaning. The lambdas capture nothing because
  // `Field::read` is a plain function pointer, so the reader comes in as a parameter.
  static constexpr std::array<Field<CapData>, 11> fields{{
      {"name", text_field<CapData, &CapData::name>},
      {"kind", text_field<CapData, &CapData::kind>, optional_field},
      {"purpose", text_field<CapData, &CapData::purpose>, optional_field},
      {"eq",
       [](Reader& r, const Value& value, CapData& out) -> Result<void> {
         // The inner lambda passes on the same reader, so the path keeps growing: a bad style in
         // the third run ends in 2, 1.
         QV_TRY(out.eq, r.sequence<StyledRun>(value, [&](const Value& e) { return styled_run(r, e); }));
         return {};
       },
       optional_field},
      {"math",
       [](Reader&, const Value& value, CapData& out) -> Result<void> {
         out.math = tree_or_null(value);
         return {};
       },
       optional_field},
      {"conditions",
       [](Reader& r, const Value& value, CapData& out) -> Result<void> {
         // Conditions are not checked for kind; each element is taken over as it stands, null
         // included.
         QV_TRY(out.conditions, r.sequence<Value>(value, [](const Value& e) -> Result<Value> { return e; }));
         return {};
       },
       optional_field},
      {"cond_math",
       [](Reader& r, const Value& value, CapData& out) -> Result<void> {
         // A null element keeps its slot as an empty optional instead of being dropped, so [null,
         // t] leaves t at index 1, beside the second condition.
         QV_TRY(out.cond_math, r.sequence<std::optional<Value>>(
                                   value, [](const Value& e) -> Result<std::optional<Value>> { return tree_or_null(e); }));
         return {};
       },
       optional_field},
      {"outputs",
       [](Reader& r, const Value& value, CapData& out) -> Result<void> {
         QV_TRY(out.outputs, r.sequence<Output>(value, [&](const Value& e) { return output(r, e); }));
         return {};
       },
       optional_field},
      {"question", text_field<CapData, &CapData::question>, optional_field},
      {"target", text_or_null_field<CapData, &CapData::target>, optional_field},
      {"example",
       [](Reader& r, const Value& value, CapData& out) -> Result<void> {
         QV_TRY(out.example, r.map<ExampleValue>(value, [&](const Value& e) { return example_value(r, e); }));
         return {};
       },
       optional_field},
  }};
  return reader.record(v, "struct CapData", fields);
}

Result<Explain> explain(Reader& reader, const Value& v) {
  static constexpr std::array<Field<Explain>, 2> fields{{
      {"standard", text_or_null_field<Explain, &Explain::standard>, optional_field},
      {"short", text_or_null_field<Explain, &Explain::short_text>, optional_field},
  }};
  return reader.record(v, "struct Explain", fields);
}

// Only the id, the display text and the capabilities must be present. The kind is checked before
// the table is used because `record` would otherwise accept an array of fields as well.
Result<DomainPack> pack(Reader& reader, const Value& v) {
  static constexpr std::array<Field<DomainPack>, 6> fields{{
      {"id", text_field<DomainPack, &DomainPack::id>},
      {"dist", text_field<DomainPack, &DomainPack::dist>, optional_field},
      {"display", text_field<DomainPack, &DomainPack::display>},
      {"version", text_field<DomainPack, &DomainPack::version>, optional_field},
      {"caps",
       [](Reader& r, const Value& value, DomainPack& out) -> Result<void> {
         // One malformed capability fails the whole map, and with it the pack; no partial result
         // is kept.
         QV_TRY(out.caps, r.map<CapData>(value, [&](const Value& e) { return cap_data(r, e); }));
         return {};
       }},
      {"explain",
       [](Reader& r, const Value& value, DomainPack& out) -> Result<void> {
         QV_TRY(out.explain, r.map<Explain>(value, [&](const Value& e) { return explain(r, e); }));
         return {};
       },
       optional_field},
  }};
  // Only an object reads as a pack.
  if (!v.is_object()) return std::unexpected(reader.wrong_type(v, "struct DomainPack"));
  return reader.record(v, "struct DomainPack", fields);
}

// One model's pack, filled by the first caller and read without locks afterwards.
struct PackCell {
  // A once_flag can be neither copied nor moved, so cells have to be built in place and stay
  // there.
  std::once_flag filled;
  DomainPack pack;
};

}  // namespace

// Works in two stages, text to JSON tree and tree to records, and either one can fail with its own
// message. The reader's fault also carries a path, which is not passed on.
std::expected<DomainPack, std::string> read_domain_pack(std::string_view text) {
  auto document = qv::json::parse(text);
  if (!document) return std::unexpected(document.error().to_string());
  Reader reader;
  auto read = pack(reader, *document);
  if (!read) return std::unexpected(std::move(read.error().message));
  return std::move(*read);
}

DomainPack load_domain_pack(std::string_view text) {
  // A malformed pack is no fault of the run: its model simply has no texts.
  return read_domain_pack(text).value_or(DomainPack{});
}

// A null result means an unknown id and nothing else; a built-in model whose pack did not read
// still gives a pointer, to an empty pack.
const DomainPack* domain_pack(std::string_view model_id) {
  const std::optional<std::size_t> index = builtin_model_index(model_id);
  if (!index) return nullptr;
  static std::array<PackCell, builtin_models.size()> cells;
  PackCell& cell = cells[*index];
  // Callers that arrive during the first read wait here, and finishing it makes the pack visible
  // to them, which is why later reads need no lock. Nothing may change the pack after this point,
  // since callers hold pointers into it.
  std::call_once(cell.filled, [&] { cell.pack = load_domain_pack(builtin_models[*index].pack_text()); });
  return &cell.pack;
}

const CapData* capability_data(std::string_view model_id, std::string_view key) {
  const DomainPack* pack = domain_pack(model_id);
  if (!pack) return nullptr;
  // The map is keyed by std::string and has no lookup by view, hence the temporary copy of the
  // key.
  auto it = pack->caps.find(std::string(key));
  return it == pack->caps.end() ? nullptr : &it->second;
}

// An entry written as {} gives a non-null result whose two texts are both empty, so callers have
// to test the texts as well as the pointer.
const Explain* capability_explain(std::string_view model_id, std::string_view key) {
  const DomainPack* pack = domain_pack(model_id);
  if (!pack) return nullptr;
  auto it = pack->explain.find(std::string(key));
  return it == pack->explain.end() ? nullptr : &it->second;
}

}  // namespace desktop
