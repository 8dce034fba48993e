// The domain pack of a built-in model: the texts, formulas, worked examples and explanations the desktop shows
// for each capability and that the model data does not hold. Each model's pack is read once, on first use,
// and shared read-only by every thread; a pack that does not read is the empty pack, without a message.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "qv/json.hpp"

namespace desktop {

// A stretch of a formula written as a text run.
struct StyledRun {
  std::string text;
  // 0 ordinary, 1 raised (superscript), 2 lowered (subscript); any other style is shown as ordinary.
  std::uint8_t style = 0;
  friend bool operator==(const StyledRun&, const StyledRun&) = default;
};

struct Output {
  std::string symbol;  // as the model data names the output
  std::string meaning;
  std::string unit;
  friend bool operator==(const Output&, const Output&) = default;
};

// A worked-example input as a user types it into the form, with its unit text.
struct ExampleValue {
  std::string value;
  std::string unit;
  friend bool operator==(const ExampleValue&, const ExampleValue&) = default;
};

struct CapData {
  std::string name;
  std::string kind;
  std::string purpose;
  std::vector<StyledRun> eq;
  std::optional<qv::json::Value> math;  // a formula tree, held as read
  std::vector<qv::json::Value> conditions;
  std::vector<std::optional<qv::json::Value>> cond_math;  // position by position with `conditions`
  std::vector<Output> outputs;
  std::string question;
  std::optional<std::string> target;
  std::unordered_map<std::string, ExampleValue> example;  // by input symbol
};

// Explanation texts with {in:…}, {out:…}, {val:…} and {unit:…} placeholders.
struct Explain {
  std::optional<std::string> standard;
  std::optional<std::string> short_text;  // the "short" text
};

struct DomainPack {
  std::string id;
  std::string dist;
  std::string display;
  std::string version;
  std::unordered_map<std::string, CapData> caps;      // by capability key; iteration order is not defined
  std::unordered_map<std::string, Explain> explain;   // by capability key; iteration order is not defined
};

// Reads a whole pack document (nothing but white space after the object); the error names the first fault.
std::expected<DomainPack, std::string> read_domain_pack(std::string_view text);

// The pack of a document, or the empty pack when the document does not read.
DomainPack load_domain_pack(std::string_view text);

// The pack of a built-in model, read on first use; nullptr when no built-in model has this id.
const DomainPack* domain_pack(std::string_view model_id);

// A capability's entry in its model's pack, or nullptr.
const CapData* capability_data(std::string_view model_id, std::string_view key);

// A capability's explanation texts in its model's pack, or nullptr when it has none.
const Explain* capability_explain(std::string_view model_id, std::string_view key);

}  // namespace desktop
