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
  std::string_view model_id = "bayesian_statistics";
  bool is_formula = false;
  friend bool operator==(const CapabilityForm&, const CapabilityForm&) = default;
};

// The unit text of the model's kind of that name; empty when the model has no such kind.
std::string kind_unit_of(std::string_view kind);

// The form of a capability of the built-in model, or none when the model holds no formula or procedure with
// that key.
std::optional<CapabilityForm> capability_form(std::string_view key);

}  // namespace desktop
