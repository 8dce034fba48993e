/*
 * Builds the `Answer` records that the engine returns and turns them into JSON. Refusals and
 * internal errors start from `status_answer`, which sets just an outcome and a message. A computed
 * result first goes through `collect_outputs`, which attaches a unit to each named value, then
 * through `package_answer`, which uses the residual to decide whether the numbers may be shown.
 * `answer_to_json` writes the finished record. Units are found through the pack's kinds, and a
 * failed lookup gives an empty unit, not an error.
 */
#include "qv/answer.hpp"

#include <cmath>
#include <limits>

namespace qv {

Answer status_answer(std::string status, std::string message) {
  Answer a;
  a.outcome = std::move(status);
  a.message = std::move(message);
  return a;
}

Answer internal_error_answer() { return status_answer("INTERNAL_ERROR", kInternalErrorMessage); }

// The final period is added here, so `message` is passed without one. The echo and the primary
// symbol are kept so that the refusal still shows what was read and what was being solved for.
Answer invalid_input_answer(const Procedure& procedure, std::vector<SiEntry> echo, std::string_view message) {
  Answer a = status_answer("INVALID_INPUT", procedure.name + ": " + std::string(message) + ".");
  a.si = std::move(echo);
  a.solved_for = procedure.primary;
  return a;
}

// A kind that the pack doesn't list gives the same empty text as "number", so a caller can't tell
// an unknown kind from one without a unit.
std::string kind_unit_text(const ModelPack& pack, std::string_view kind) {
  if (kind == "number") return {};
  auto it = pack.kinds.find(std::string(kind));
  return it == pack.kinds.end() ? std::string() : it->second.unit;
}

namespace {

// The result points into `declared`, so it is valid only while that vector is alive and unchanged.
// With duplicate symbols the earliest declaration wins.
template <class Declared>
const Declared* first_with_symbol(const std::vector<Declared>& declared, std::string_view symbol) {
  for (const Declared& d : declared)
    if (d.symbol == symbol) return &d;
  return nullptr;
}

// JSON has no NaN or infinity, so both are written as null.
json::Value number_or_null(double d) { return std::isfinite(d) ? json::Value::number(d) : json::Value(); }

}  // namespace

// An output that the procedure doesn't declare is kept, with an empty unit. The order of the
// outputs is preserved.
std::vector<OutputItem> collect_outputs(std::vector<std::pair<std::string, json::Value>> outputs,
                                        const Procedure& procedure, const ModelPack& pack) {
  std::vector<OutputItem> items;
  items.reserve(outputs.size());
  for (auto& [name, value] : outputs) {
    // The lookup has to come before `name` is moved into the item below.
    const ProcedureOutput* declared = first_with_symbol(procedure.outputs, name);
    std::string unit = declared ? kind_unit_text(pack, declared->kind) : std::string();
    items.push_back({std::move(name), std::move(value), std::move(unit)});
  }
  return items;
}

Answer package_answer(const Procedure& procedure, std::vector<OutputItem> outputs, double residual,
                      std::vector<SiEntry> echo, const BoundInputs& inputs, const ModelPack& pack) {
  // The limit is inclusive: a residual of exactly 1e-9 is accepted, 2e-9 is not.
  const bool accepted = residual <= 1e-9;  // false for NaN
  const ProcedureOutput* primary = first_with_symbol(procedure.outputs, procedure.primary);
  std::optional<double> primary_value;
  // This must run before `outputs` is moved into the answer further down. If no item carries the
  // primary name, the value stays unset even for a solved answer.
  for (const OutputItem& item : outputs) {
    if (item.name == procedure.primary) {
      primary_value = json_finite_number(item.value);
      break;
    }
  }

  Answer a;
  a.outcome = accepted ? "SOLVED" : "INTERNAL_ERROR";
  a.message = accepted ? "" : kCheckFailedMessage;
  // After a failed check both `value` and `values` stay empty, so the rejected numbers are not
  // reported as results.
  if (accepted) a.value = primary_value;
  a.unit = primary ? kind_unit_text(pack, primary->kind) : std::string();
  a.solved_for = procedure.primary;
  a.target = procedure.primary;
  a.si = std::move(echo);
  if (accepted) a.values = std::move(outputs);
  // The phrase comes from the first declared output, which need not be the primary one.
  a.phrase = procedure.outputs.empty() ? std::string() : procedure.outputs.front().meaning;
  a.name = procedure.name;
  a.equation = procedure.method;
  a.assumptions = procedure.assumptions;
  // Number inputs come first, then texts. NaN in the number field marks a name without a bound
  // value, and also fills that field for a text input.
  for (const std::string& name : inputs.number_names) {
    const ProcedureInput* declared = first_with_symbol(procedure.inputs, name);
    auto value = inputs.values.find(name);
    a.input_items.push_back({name, declared ? kind_unit_text(pack, declared->kind) : std::string(),
                             value == inputs.values.end() ? std::numeric_limits<double>::quiet_NaN()
                                                          : value->second,
                             {}});
  }
  for (const auto& [name, text] : inputs.texts)
    a.input_items.push_back({name, {}, std::numeric_limits<double>::quiet_NaN(), text});
  return a;
}

Answer clone_answer(const Answer& a) { return a; }

// Outcome, message, value and unit are written every time, with null for an unset value or unit.
// The other keys are left out when their field is unset or empty, so a reader must not rely on
// them. `input_items` is not written.
json::Value answer_to_json(const Answer& a) {
  json::Value out = json::Value::object();
  out.set("outcome", json::Value::string(a.outcome));
  out.set("message", json::Value::string(a.message));
  out.set("value", a.value ? number_or_null(*a.value) : json::Value());
  out.set("unit", a.unit ? json::Value::string(*a.unit) : json::Value());
  if (a.solved_for) out.set("solved_for", json::Value::string(*a.solved_for));
  if (!a.si.empty()) {
    json::Value si = json::Value::array();
    for (const SiEntry& e : a.si)
      si.push_back(json::Value::array({json::Value::string(e.name), number_or_null(e.value)}));
    out.set("si", std::move(si));
  }
  if (!a.values.empty()) {
    json::Value values = json::Value::array();
    for (const OutputItem& item : a.values)
      values.push_back(
          json::Value::array({json::Value::string(item.name), item.value, json::Value::string(item.unit)}));
    out.set("values", std::move(values));
  }
  if (a.target) out.set("target", json::Value::string(*a.target));
  if (!a.phrase.empty()) out.set("phrase", json::Value::string(a.phrase));
  if (!a.assumptions.empty()) {
    json::Value list = json::Value::array();
    for (const std::string& s : a.assumptions) list.push_back(json::Value::string(s));
    out.set("assumptions", std::move(list));
  }
  if (!a.name.empty()) out.set("name", json::Value::string(a.name));
  if (!a.equation.empty()) out.set("equation", json::Value::string(a.equation));
  return out;
}

}  // namespace qv
