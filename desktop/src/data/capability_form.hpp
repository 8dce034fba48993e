// The form of one capability: one row per declared input, prefilled with the capability's worked example,
// plus the quantity to find for a formula capability.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct FormInput {
  std::string symbol;
  std::string meaning;
  std::string kind_unit;   // "1" or empty: the input is dimensionless
  std::string input_type;  // "number" when the model leaves it empty
  std::vector<std::string> choices;
  std::string value;
  std::string unit;
  std::string example_value;
  std::string example_unit;
  bool required = true;
  friend bool operator==(const FormInput&, const FormInput&) = default;
};

struct CapabilityForm {
  std::string key;
  std::vector<FormInput> inputs;
  std::optional<std::string> target;
  std::optional<std::string> example_target;
  // The result a question asked for, or the main one the reader chose when it named none; a procedure's
  // request carries it as its target, so the figures follow it. None when no question opened the form.
  std::optional<std::string> asked_output;
  std::string main_output;  // a procedure's main result; empty for a formula
  std::string_view model_id = "bayesian_statistics";
  bool is_formula = false;
  friend bool operator==(const CapabilityForm&, const CapabilityForm&) = default;
};

// The result shown as the answer to a question: the quantity to find; else the asked result, or the main one.
std::string answer_output(const CapabilityForm& form);

// The target a computation's request carries: the quantity to find, else the asked result.
const std::optional<std::string>& request_target(const CapabilityForm& form);

// The unit text of the model's kind of that name; empty when the model has no such kind.
std::string kind_unit_of(std::string_view kind);

// The form of a capability of the built-in model, or none when the model holds no formula or procedure with
// that key.
std::optional<CapabilityForm> capability_form(std::string_view key);

}  // namespace desktop
