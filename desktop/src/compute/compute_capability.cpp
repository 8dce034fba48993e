/*
 * Runs one capability from a filled form to a displayable result. The form's rows become a JSON
 * request, which is parsed back and given to the solver; the answer is likewise written as text
 * and read again before rows, label, assumptions and explanation are drawn from it. An unsolved
 * answer stops after its outcome and message. A solved one also leaves a copy in a thread-local
 * slot, which has to be read on the thread that computed it.
 */
#include "compute/compute_capability.hpp"

#include <chrono>
#include <cmath>
#include <string_view>

#include "data/domain_pack.hpp"
#include "qv/coerce.hpp"
#include "qv/decimal.hpp"
#include "qv/explain.hpp"
#include "qv/figures.hpp"
#include "qv/json.hpp"
#include "qv/py_error.hpp"
#include "qv/solve.hpp"
#include "qv/utf8.hpp"

namespace desktop {
namespace {

using qv::json::Value;

constexpr std::string_view kStoppedMessage = "This computation stopped unexpectedly. Try other inputs.";

// Filled by a solved answer and emptied by an unsolved one, separately for each thread.
thread_local std::optional<LastSolve> t_last_solve;

bool is_dimensionless(std::string_view kind_unit) { return kind_unit.empty() || kind_unit == "1"; }

bool is_ascii_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Only `a` is lowered, so `b` must be given in lower case.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

}  // namespace

// Tries boolean, whole number and finite float in turn, and keeps the text as a string when none
// applies. "TRUE" is a boolean only for a boolean input, "+007" becomes the number 7, and "1e999"
// stays text because it has no finite value.
Value typed_value(std::string_view text, std::string_view input_type) {
  if (input_type == "boolean") {
    if (equals_ignoring_case(text, "true")) return Value::boolean(true);
    if (equals_ignoring_case(text, "false")) return Value::boolean(false);
  }
  const bool has_sign = !text.empty() && (text[0] == '+' || text[0] == '-');
  const std::string_view body = has_sign ? text.substr(1) : text;
  if (is_ascii_digits(body)) {
    const std::size_t first = body.find_first_not_of('0');
    // `text[0]` exists here, since an empty body is not accepted as digits. The digits are passed
    // on as text, because a double would round whole numbers beyond 2^53.
    std::string digits = text[0] == '-' ? "-" : "";
    digits += first == std::string_view::npos ? std::string_view("0") : body.substr(first);
    return Value::number_text(std::move(digits));
  }
  // Keeps spellings such as "nan" or "0x10" away from the float reader, so they remain text.
  const bool float_chars = !body.empty() && ((body[0] >= '0' && body[0] <= '9') || body[0] == '.') &&
                           body.find_first_not_of("0123456789+-.Ee") == std::string_view::npos;
  if (float_chars) {
    if (std::optional<double> d = qv::read_float_literal(text); d && std::isfinite(*d)) return Value::number(*d);
  }
  return Value::string(std::string(text));
}

namespace {

// Accepts the inputs as an object or as a list of [name, value] pairs; compute_capability writes
// the object form. A malformed list item is not dropped but passed on with an empty name or a
// default value: ["mean"] keeps its name and gets the default value.
qv::RequestInputs request_inputs(const Value& request) {
  qv::RequestInputs inputs;
  const Value* given = request.find("inputs");
  if (given && given->is_object()) {
    for (const auto& [name, value] : given->members()) inputs.emplace_back(name, qv::input_value_from_json(value));
  } else if (given && given->is_array()) {
    for (const Value& item : given->items()) {
      const bool pair = item.is_array() && !item.items().empty();
      std::string name = pair && item.items()[0].is_string() ? item.items()[0].as_string() : std::string();
      Value value = pair && item.items().size() > 1 ? item.items()[1] : Value();
      inputs.emplace_back(std::move(name), qv::input_value_from_json(value));
    }
  }
  return inputs;
}

struct RawOutput {
  std::string name;
  Value value;
  std::string unit;
};

// A non-empty "values" list of [name, value, unit] entries takes precedence over the single
// "value". The single value is named after the answer's target, else the form's target, else
// "value"; when it is absent or null there are no outputs at all.
std::vector<RawOutput> raw_outputs(const Value& answer, const CapabilityForm& form) {
  std::vector<RawOutput> outputs;
  const Value* values = answer.find("values");
  if (values && values->is_array() && !values->items().empty()) {
    for (const Value& item : values->items()) {
      const qv::json::Array empty;
      const qv::json::Array& parts = item.is_array() ? item.items() : empty;
      RawOutput out;
      if (!parts.empty() && parts[0].is_string()) out.name = parts[0].as_string();
      if (parts.size() > 1) out.value = parts[1];
      if (parts.size() > 2 && parts[2].is_string()) out.unit = parts[2].as_string();
      outputs.push_back(std::move(out));
    }
    return outputs;
  }
  const Value* value = answer.find("value");
  if (!value || value->is_null()) return outputs;
  RawOutput out;
  if (const std::string* target = answer.find_string("target")) out.name = *target;
  else out.name = form.target.value_or("value");
  out.value = *value;
  out.unit = answer.string_member("unit");
  outputs.push_back(std::move(out));
  return outputs;
}

// The pack's meaning of the output explains it; an output the pack does not list is an input given back, explained as
// that input. An output may share its symbol with an input of another meaning (a polynomial's "mean" is E[Y], the
// input "mean" is that of X).
std::string meaning_of_output(const CapabilityForm& form, const CapData* cap, std::string_view symbol) {
  if (cap)
    for (const Output& output : cap->outputs)
      if (output.symbol == symbol) return output.meaning;
  for (const FormInput& row : form.inputs)
    if (row.symbol == symbol) return row.meaning;
  return {};
}

OutputRow output_row(const RawOutput& raw, const CapabilityForm& form, const CapData* cap,
                     const qv::Procedure* procedure) {
  OutputRow row;
  row.symbol = raw.name;
  row.meaning = meaning_of_output(form, cap, raw.name);
  if (procedure)
    for (const qv::ProcedureOutput& declared : procedure->outputs)
      if (declared.symbol == raw.name) row.title = declared.title;
  // A value the formatter declines is shown as its JSON text.
  if (raw.value.is_null()) row.display = "none";
  else if (raw.value.is_bool()) row.display = raw.value.as_bool() ? "true" : "false";
  else row.display = qv::format_result_value(raw.value).value_or(qv::json::write(raw.value));
  // `exact` keeps a number's own text and a string without quotes, while other values are written
  // as JSON. A null therefore displays as "none" but has the exact text "null".
  if (raw.value.is_number()) row.exact = raw.value.number_text();
  else if (raw.value.is_string()) row.exact = raw.value.as_string();
  else row.exact = qv::json::write(raw.value);
  // The unit "1" marks a dimensionless value and is not shown.
  row.unit = raw.unit == "1" ? std::string() : raw.unit;
  return row;
}

std::string formula_label(const Value& answer) {
  const std::string name = answer.string_member("name");
  const std::string equation = answer.string_member("equation");
  // Avoids a label that says the same thing twice when the formula's name is its equation.
  if (equation.empty() || equation == name) return name;
  return name + ": " + equation;
}

std::vector<std::string> assumptions_of(const Value& answer) {
  std::vector<std::string> out;
  const Value* list = answer.find("assumptions");
  if (!list || !list->is_array()) return out;
  for (const Value& item : list->items())
    if (item.is_string()) out.push_back(item.as_string());
  return out;
}

// The standard text first, then the short one; the first whose every placeholder fills.
std::optional<std::string> filled_explanation(const Explain& explain, const Value& data) {
  for (const std::optional<std::string>& text : {explain.standard, explain.short_text}) {
    if (!text || text->empty()) continue;
    if (std::optional<std::string> filled = qv::fill_explanation(*text, data)) return filled;
  }
  return std::nullopt;
}

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Joins value and unit with one blank: "3" and "kg" give "3 kg", while a dimensionless row gives
// just "3". A unit without a value gives empty text, which field_problem relies on to recognise an
// unfilled field.
std::string request_input_text(const FormInput& row) {
  const std::string_view value = qv::trim_unicode_space(row.value);
  const std::string_view unit = is_dimensionless(row.kind_unit) ? std::string_view() : qv::trim_unicode_space(row.unit);
  std::string text(value);
  if (!value.empty() && !unit.empty()) text.append(" ").append(unit);
  return text;
}

// Judges the same text that compute_capability would send, because both use request_input_text. An
// empty field is no problem, as it is also left out of the request.
std::optional<std::string> field_problem(const BuiltinModel& model, const CapabilityForm& form, const FormInput& row) {
  std::string text = request_input_text(row);
  if (text.empty()) return std::nullopt;
  return qv::input_refusal(model.model(), form.key, row.symbol, qv::InputValue(std::move(text)));
}

// Returns a reference to the calling thread's own slot, so changes made through it last.
std::optional<LastSolve>& last_solve_slot() { return t_last_solve; }

ComputeResult stopped_unexpectedly_result() {
  ComputeResult r;
  r.outcome = "INTERNAL_ERROR";
  r.message = std::string(kStoppedMessage);
  return r;
}

ComputeOutput compute_capability(const BuiltinModel& model, const CapabilityForm& form) {
  const qv::ModelPack& pack = model.model();

  // The inputs are collected twice: as joined text such as "3 kg" for the solver, and as a typed
  // value with a separate unit for the explanation's placeholders.
  Value inputs = Value::object();
  Value explained_inputs = Value::object();
  for (const FormInput& row : form.inputs) {
    // The row being solved for is the unknown, so text still standing in it is not sent as a
    // given.
    if (form.target && row.symbol == *form.target) continue;
    const std::string_view value = qv::trim_unicode_space(row.value);
    if (value.empty()) continue;
    const std::string_view unit =
        is_dimensionless(row.kind_unit) ? std::string_view() : qv::trim_unicode_space(row.unit);
    inputs.set(row.symbol, Value::string(request_input_text(row)));
    explained_inputs.set(row.symbol, Value::object({{"value", typed_value(value, row.input_type)},
                                                    {"unit", Value::string(std::string(unit))}}));
  }
  const std::optional<std::string>& asked = request_target(form);
  const Value target = asked ? Value::string(*asked) : Value();
  ComputeOutput out;
  // The solver works on what is parsed back from this text, so `request_text` shows exactly what
  // was asked.
  out.request_text =
      qv::json::write(Value::object({{"key", Value::string(form.key)}, {"inputs", inputs}, {"target", target}}));

  // The measured time covers parsing the request, solving and writing the answer, but not building
  // the display rows.
  const auto start = std::chrono::steady_clock::now();
  Value answer_json;
  std::string answer_text;
  if (auto request = qv::json::parse(out.request_text); !request) {
    answer_json = Value::object({{"outcome", Value::string("UNRECOGNIZED_FORMAT")},
                                 {"message", Value::string("not a JSON request: " + request.error().to_string())}});
    answer_text = qv::json::write(answer_json);
  } else {
    const std::string key = request->string_member("key");
    const std::optional<std::string> solve_target =
        request->find_string("target") ? std::optional(request->string_member("target")) : std::nullopt;
    const qv::RequestInputs request_values = request_inputs(*request);
    // The counter is read on both sides of the solve, since the difference is the work of this
    // solve alone.
    const std::uint64_t work_before = qv::read_work_counter();
    qv::Answer answer = qv::solve_interactive(pack, key, request_values, solve_target);
    const std::uint64_t work_after = qv::read_work_counter();
    // The slot gets a clone because the answer itself is still needed for the JSON text below.
    if (answer.outcome == "SOLVED")
      t_last_solve = LastSolve{qv::clone_answer(answer), qv::request_cache_key(*request), work_after - work_before};
    else t_last_solve.reset();
    answer_text = qv::json::write(qv::answer_to_json(answer));
  }
  out.result.elapsed_ms = milliseconds_since(start);

  // Both branches above leave their answer as text, so one reading path serves a refused request
  // and a solver's answer alike. An answer without an outcome counts as INTERNAL_ERROR.
  const Value answer = qv::json::parse(answer_text).value_or(Value());
  ComputeResult& result = out.result;
  const std::string* outcome = answer.find_string("outcome");
  result.outcome = outcome ? *outcome : "INTERNAL_ERROR";
  result.solved = result.outcome == "SOLVED";
  result.message = answer.string_member("message");
  if (!result.solved) return out;

  // Pack data and explanations are looked up for this one model only. Other models still get their
  // rows, with meanings taken from the form's inputs where the symbols match, but no explanation.
  const bool builtin = model.id == "bayesian_statistics";
  const CapData* cap = builtin ? capability_data(model.id, form.key) : nullptr;
  const std::vector<RawOutput> outputs = raw_outputs(answer, form);
  const qv::Procedure* procedure = qv::find_by_key(pack.procedures, form.key);
  for (const RawOutput& raw : outputs) result.rows.push_back(output_row(raw, form, cap, procedure));
  result.label = formula_label(answer);
  result.assumptions = assumptions_of(answer);
  const Explain* explain = builtin ? capability_explain(model.id, form.key) : nullptr;
  if (!explain) return out;
  // The explanation gets raw values and units, so a unit of "1" is still present here although the
  // rows leave it blank.
  Value explained_outputs = Value::object();
  for (const RawOutput& raw : outputs)
    explained_outputs.set(raw.name, Value::object({{"value", raw.value}, {"unit", Value::string(raw.unit)}}));
  // Stays without a value when neither text can be filled completely; the result still counts as
  // solved.
  result.explanation = filled_explanation(
      *explain, Value::object({{"inputs", explained_inputs}, {"outputs", explained_outputs}}));
  return out;
}

}  // namespace desktop
