// The result of every solve: outcome status, message, the main output's value and unit, the inputs as
// understood, the computed outputs and the capability's texts; its builders and its JSON form.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qv/json.hpp"
#include "qv/pack.hpp"

namespace qv {

struct SiEntry {
  std::string name;
  double value = 0.0;  // coherent SI units
};

struct OutputItem {
  std::string name;
  json::Value value;
  std::string unit;
};

struct InputItem {
  std::string name;
  std::string unit;
  double value = 0.0;  // NaN for a text input
  std::string text;    // empty for a number input
};

struct Answer {
  std::string outcome;
  std::string message;
  std::optional<double> value;
  std::optional<std::string> unit;
  std::optional<std::string> solved_for;
  std::vector<SiEntry> si;
  std::vector<OutputItem> values;
  std::optional<std::string> target;
  std::string phrase;
  std::vector<std::string> assumptions;
  std::string name;
  std::string equation;
  std::vector<InputItem> input_items;  // in memory only, never written
};

inline constexpr const char* kInternalErrorMessage =
    "Internal error: this is a defect in the engine, not a property of your question. Please report it "
    "with the question.";
inline constexpr const char* kCheckFailedMessage =
    "I computed a value but it did not pass the checks, so I am not showing it.";

Answer status_answer(std::string status, std::string message);
Answer internal_error_answer();
Answer invalid_input_answer(const Procedure& procedure, std::vector<SiEntry> echo, std::string_view message);
std::string kind_unit_text(const ModelPack& pack, std::string_view kind);
std::vector<OutputItem> collect_outputs(std::vector<std::pair<std::string, json::Value>> outputs,
                                        const Procedure& procedure, const ModelPack& pack);

// Number inputs as used (name to SI value) and text inputs (name to text), as solve collected them.
struct BoundInputs {
  std::vector<std::string> number_names;  // in the order first given
  std::unordered_map<std::string, double> values;
  std::vector<std::pair<std::string, std::string>> texts;
};

// The final answer of a computed procedure; a residual above 1e-9 (or NaN) withholds the result.
Answer package_answer(const Procedure& procedure, std::vector<OutputItem> outputs, double residual,
                      std::vector<SiEntry> echo, const BoundInputs& inputs, const ModelPack& pack);

Answer clone_answer(const Answer& a);

json::Value answer_to_json(const Answer& a);

}  // namespace qv
