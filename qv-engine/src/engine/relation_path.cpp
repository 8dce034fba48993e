/*
 * Solves one relation for one quantity and reports the outcome as an Answer. solve_relation
 * converts the given inputs with their units, settles the target, fills in defaults, and checks
 * that exactly the target is left unknown. It then solves, puts the result back into the relation
 * as a check, and withholds a value that lost too many digits. RelationCall carries the state
 * through these steps, and their order matters because each step reads what earlier ones stored
 * there. Refusals at any step are ordinary answers with a status and a message.
 */
#include <algorithm>
#include <cmath>

#include "qv/f64_kernels.hpp"
#include "qv/figures_text.hpp"
#include "qv/names.hpp"
#include "qv/py_repr.hpp"
#include "qv/result_checks.hpp"
#include "qv/solve.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

// "{name} ({kind}{/role}, {unit})" for every quantity, as messages list what a relation takes.
std::string quantity_list(const Relation& relation, const ModelPack& model) {
  std::vector<std::string> texts;
  for (const RelationSymbol& s : relation.symbols) {
    const std::string role = s.role == "plain" ? std::string() : "/" + s.role;
    texts.push_back(s.name + " (" + spaced_name(s.kind) + role + ", " + kind_unit(model, s.kind) + ")");
  }
  return join_texts(texts, ", ");
}

std::string target_label(const RelationSymbol* s) { return s ? symbol_description(*s) : std::string(); }

// Holds references to the model and the relation, so it must not outlive them. The values are
// already converted by unit factor and offset, while given_texts keeps each quantity as it was
// given, for messages.
struct RelationCall {
  const ModelPack& model;
  const Relation& relation;
  std::string key;
  std::string quantities;
  ValueEnv values;
  std::vector<std::string> names;  // given in request order, then defaulted in symbol order
  GivenTexts given_texts;
  std::vector<std::string> assumptions;
  std::optional<std::string> target;

  void put(const std::string& name, double value) {
    // The test has to come before the insertion, or the name would be found there and not be
    // listed. A quantity given twice is listed once.
    if (!values.contains(name)) names.push_back(name);
    insert_named_value(values, name, value);
  }

  // An answer that reports on the target: the status and message with what was solved for and the inputs.
  Answer reported(std::string status, const std::string& text) const {
    Answer a = status_answer(std::move(status), relation.name + ": " + text);
    a.solved_for = target;
    a.si = named_values(names, values);
    return a;
  }
};

// Binds one given quantity with its unit; an answer when it is refused.
std::optional<Answer> bind_given(RelationCall& call, const std::string& item_name, const InputValue& value) {
  auto name = resolve_input_name(call.relation.symbols, call.model, item_name);
  if (!name) {
    return status_answer("INVALID_INPUT", "'" + item_name + "' is not an input of " + call.key +
                                              ". It takes: " + call.quantities + ".");
  }
  const RelationSymbol* symbol = find_symbol(call.relation.symbols, *name);
  auto kind = symbol ? call.model.kinds.find(symbol->kind) : call.model.kinds.end();
  // A quantity of a kind the model lacks is a defect of the model data, not of the request.
  if (kind == call.model.kinds.end()) return internal_error_answer();
  const QuantityKind& k = kind->second;
  // A number without a unit is taken in the kind's own unit.
  auto split = split_quantity(value, k.unit);
  if (!split) return unit_input_error(item_name, value, k);
  auto unit = parse_unit(split->second);
  if (!unit) return unit_input_error(item_name, value, k);
  // Dimensions must agree before the conversion below, since factor and offset would otherwise
  // give a number of the wrong kind.
  if (unit->dim != k.dim) {
    return status_answer("INVALID_INPUT", item_name + " is a " + spaced_name(k.name) +
                                              ": its unit must be like " + k.unit + ", not '" + split->second + "'.");
  }
  // A difference ignores the unit's zero point. With factor 1 and offset 273.15, an input of 10
  // becomes 10 for a difference and 283.15 otherwise.
  const double offset = k.difference ? 0.0 : unit->offset;
  call.put(*name, split->first * unit->factor + offset);
  // Trimming removes the space left at the end when the unit text is empty.
  call.given_texts.insert_or_assign(
      *name, std::string(trim_unicode_space(format_sig(split->first, 6) + " " + split->second)));
  return std::nullopt;
}

void add_defaults(RelationCall& call) {
  for (const RelationSymbol& s : call.relation.symbols) {
    // The target is passed over, or its default would stand in for the result to compute. This is
    // why the target must be settled before this function runs.
    if (!s.default_value || call.values.contains(s.name) || call.target == s.name) continue;
    const SymbolDefault& d = *s.default_value;
    auto unit = parse_unit(d.unit);
    // A default whose unit can't be parsed is not applied, so the symbol stays unknown and is
    // later asked for as missing.
    if (!unit) continue;
    call.put(s.name, d.value * unit->factor + unit->offset);
    call.given_texts.insert_or_assign(s.name, "default: " + d.assumption.value_or(""));
    call.assumptions.push_back(d.assumption ? *d.assumption : "default " + s.name);
  }
}

// The shared message has priority; the texts below are fallbacks for when it is empty.
std::string diagnostic_text(const RelationCall& call, const TargetDiagnostic& d) {
  std::string text = diagnostic_message(call.relation.symbols, call.model, d, call.given_texts);
  if (!text.empty()) return text;
  if (const auto* sign = std::get_if<InputSign>(&d)) {
    const RelationSymbol* s = find_symbol(call.relation.symbols, sign->name);
    return sign->name + " = " + format_sig(sign->value, 6) + " violates '" + (s ? s->sign : "any") + "'.";
  }
  if (const auto* several = std::get_if<SeveralValues>(&d)) {
    return std::to_string(several->values.size()) + " admissible values for " + several->name + " (" +
           join_texts(format_number_list(several->values), ", ") + "); the branch is not determined.";
  }
  if (const auto* c = std::get_if<Cancellation>(&d)) return c->name + " cannot be computed reliably.";
  // The visitor reads name from whichever alternative is held, so a new diagnostic type needs a
  // name member to compile.
  const std::string& name = std::visit([](const auto& v) -> const std::string& { return v.name; }, d);
  return "no admissible real value for " + name + ".";
}

std::string diagnostic_status(const TargetDiagnostic& d) {
  if (std::holds_alternative<SeveralValues>(d)) return "AMBIGUOUS";
  if (std::holds_alternative<OutOfRange>(d) || std::holds_alternative<Cancellation>(d)) return "OUT_OF_SCOPE";
  // Each diagnostic not named above, including one added later, is put down to the input.
  return "INVALID_INPUT";
}

// Digits lost to cancellation: the value is withheld with how many digits remain certain.
Answer digits_lost(const RelationCall& call, const RelationSymbol* symbol, double value, double relative_error) {
  // A relative error of 2e-4 has a logarithm of about -3.7, so 3 digits are certain. An error
  // above 1 would give a negative count and is raised to 0.
  const double digits = std::fmax(0.0, std::floor(-f64_log10(relative_error)));
  const std::string label = target_label(symbol);
  const std::string& target = *call.target;
  const std::string advice =
      " Give the inputs with more significant digits, or check that they are not almost equal by mistake.";
  // With one certain digit or none, the message leaves the value out; above that it shows the
  // value with the count.
  if (digits <= 1.0) {
    return call.reported("OUT_OF_SCOPE", "with these inputs " + label + " (" + target +
                                             ") cannot be computed reliably: nearly equal quantities cancel in the "
                                             "formula." + advice);
  }
  const std::string unit = symbol ? kind_unit(call.model, symbol->kind) : std::string();
  const std::string unit_part = unit_is_plain(unit) ? std::string() : " " + unit;
  return call.reported(
      "OUT_OF_SCOPE", "with these inputs only about " + std::to_string(static_cast<long long>(digits)) +
                          " significant digits of " + label + " (" + target +
                          ") are certain (nearly equal quantities cancel in the formula): " + label + " ≈ " +
                          format_sig(value, 6) + unit_part + "." + advice);
}

}  // namespace

Answer solve_relation(const ModelPack& model, const Relation& relation, std::string_view key,
                      const RequestInputs& inputs, const std::optional<std::string>& target) {
  // The fields are initialised by position, so this list must follow the order of the members of
  // RelationCall.
  RelationCall call{model, relation, std::string(key), quantity_list(relation, model), {}, {}, {},
                    relation.assumptions, std::nullopt};

  for (const auto& [name, value] : inputs)
    if (auto refused = bind_given(call, name, value)) return std::move(*refused);

  // The target goes through the same name matching as the inputs, so it may be given as a kind,
  // label or description. Inputs are bound first so that the clash test below can see them.
  if (target) {
    auto resolved = resolve_input_name(relation.symbols, model, *target);
    if (!resolved) {
      return status_answer("INVALID_INPUT", "target '" + *target + "' is not a quantity of " + call.key +
                                                ". It has: " + call.quantities + ".");
    }
    if (call.values.contains(*resolved))
      return status_answer("INVALID_INPUT", *resolved + " is given as an input and asked for as the target.");
    call.target = *resolved;
  }

  add_defaults(call);

  std::vector<std::string> unknowns;
  for (const RelationSymbol& s : relation.symbols)
    if (!call.values.contains(s.name)) unknowns.push_back(s.name);
  if (!call.target) {
    // Without a requested target, a single unknown is the one to solve for. With several, the
    // left-hand side is chosen if it is unknown, and the others are then reported as missing.
    if (unknowns.size() == 1) call.target = unknowns.front();
    else if (std::find(unknowns.begin(), unknowns.end(), relation.lhs) != unknowns.end()) call.target = relation.lhs;
  }
  // This is reached only when no target was requested, since a requested one is neither among the
  // inputs nor filled by a default.
  if (unknowns.empty()) {
    return status_answer("INVALID_INPUT", "every quantity of " + call.key +
                                              " is given; leave out the one to compute (or pass target=).");
  }
  const std::vector<std::string> missing = names_except(unknowns, call.target);
  if (!call.target || !missing.empty()) {
    // If the left-hand side is already known and several others aren't, there is no target; the
    // example call then leaves out the left-hand side.
    const std::optional<std::string> left_out = call.target ? call.target : std::optional(relation.lhs);
    return status_answer("NEEDS_INPUT", call.key + " needs " +
                                            join_texts(describe_quantities(missing, relation.symbols, model), ", ") +
                                            ". Example: solve(" + str_repr(call.key) + ", " +
                                            join_texts(example_arguments(relation.symbols, left_out, model), ", ") +
                                            ").");
  }

  const std::string& name = *call.target;
  auto solved = check_input_kind(relation, name, call.values);
  if (!solved) return call.reported(diagnostic_status(solved.error()), diagnostic_text(call, solved.error()));
  const double v = solved->value;

  // The result goes into a copy, so the inputs echoed in the answer don't include it.
  ValueEnv with_target = call.values;
  insert_named_value(with_target, name, v);
  auto residual = relation_residual(relation, with_target);
  if (!residual) {
    return call.reported("INVALID_INPUT",
                         diagnostic_message(relation.symbols, model, NoRealValue{name}, call.given_texts));
  }
  const auto [r, scale] = *residual;
  // The residual may be small relative to the scale of the terms or small outright. With a scale
  // of 1e-9, a residual of 1e-8 exceeds both 4e-9 and 1e-9 and fails. NaN fails both comparisons
  // too.
  const bool residual_passes = r <= 4.0 * scale || r <= 1e-9;
  // A result of exactly zero has no relative error; it counts as 0 here, which avoids the division
  // and means zero isn't withheld for lost digits.
  const double relative_error = v == 0.0 ? 0.0 : solved->bound / std::abs(v);
  const RelationSymbol* symbol = find_symbol(relation.symbols, name);
  // Lost digits are reported only for a result that passed the other checks; a failed check ends
  // as INTERNAL_ERROR below. With a bound of 3e-4 and a value of 1.5, the relative error is 2e-4
  // and the answer is withheld.
  if (residual_passes && relation.dimensions_consistent && relative_error > 1e-5)
    return digits_lost(call, symbol, v, relative_error);
  const bool accepted = residual_passes && relation.dimensions_consistent;

  if (!relation.required_symbols.empty())
    call.assumptions.push_back("the situation is: " + join_texts(spaced_names(relation.required_symbols), ", "));
  Answer a;
  a.outcome = accepted ? "SOLVED" : "INTERNAL_ERROR";
  // A rejected result keeps its value unset, while the other fields are filled in either way.
  if (accepted) a.value = v;
  a.unit = symbol ? kind_unit(model, symbol->kind) : std::string();
  a.solved_for = name;
  a.target = name;
  a.si = named_values(call.names, call.values);
  a.phrase = target_label(symbol);
  a.assumptions = std::move(call.assumptions);
  a.name = relation.name;
  a.equation = relation.equation;
  a.input_items = echo_relation_inputs(call.names, relation.symbols, model, call.values, call.given_texts);
  return a;
}

}  // namespace qv
