// Documented question forms: the model's example questions prepared once, with the tokens that state a
// varying value marked as slots, and the matching of a user's question against them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "qv/ask_words.hpp"
#include "qv/coerce.hpp"
#include "qv/json.hpp"
#include "qv/pack.hpp"
#include "qv/solve.hpp"

namespace qv {

struct SlotExact {
  bool whole = false;
};
struct SlotPercent {};
struct SlotWithUnit {
  std::string unit_text;
  bool negated = false;
};
struct SlotConverted {
  std::string unit_text;
};
struct SlotListElement {
  std::size_t element = 0;
  bool whole = false;
};
struct SlotListArray {};
struct SlotListText {
  bool bracketed = false;
};
using SlotKind =
    std::variant<SlotExact, SlotPercent, SlotWithUnit, SlotConverted, SlotListElement, SlotListArray, SlotListText>;

struct Slot {
  SlotKind kind;
  std::size_t position = 0;
};

struct PreparedInput {
  std::string name;
  std::variant<json::Value, Slot> value;  // a fixed stated value, or the token that states it
};

struct PreparedForm {
  Tokens tokens;
  std::vector<bool> unit_tokens;
  std::string outcome;
  std::string key;  // empty unless the outcome is "SOLVED"
  std::string named_key;  // the "key" of a form that is not answered: named only in its message
  std::vector<PreparedInput> inputs;
  std::optional<std::string> target;
};

struct FormMatch {
  const PreparedForm* form;
  RequestInputs values;
};

// Request phrases cut off the front ("please", "what is", "the") and final marks off the end.
std::pair<std::size_t, std::size_t> trim_question(const Tokens& tokens);
std::optional<PreparedForm> index_documented_forms(const ModelPack& model, const json::Value& form);
std::optional<RequestInputs> match_documented_form(const PreparedForm& form, const Tokens& tokens);
json::Value input_value_to_json(const InputValue& value);

}  // namespace qv
