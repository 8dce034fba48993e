/*
 * Answers a request for a capability, which is either a procedure or a relation. For a procedure,
 * the inputs are first bound one by one into a Bound, converted and checked; then missing inputs,
 * whole numbers and conditions are tested, and only then does native code or the procedure's
 * formulas compute the outputs. The first failed check ends the request with an Answer that says
 * what to correct. A relation is handed on to solve_relation. solve_with_work_limit wraps the
 * whole solve in a step budget, and solve_interactive turns an exhausted budget into a message.
 */
#include "qv/solve.hpp"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "qv/decimal.hpp"
#include "qv/expr_checks.hpp"
#include "qv/expr_eval.hpp"
#include "qv/names.hpp"
#include "qv/py_error.hpp"
#include "qv/result_checks.hpp"
#include "qv/units.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

// Marks a value that could not be computed; condition_holds relies on NaN failing its comparisons.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The field is a plain function pointer, so a lambda passed here must not capture anything.
std::string join_fields(const std::vector<ProcedureInput>& inputs, std::string_view sep,
                        std::string (*field)(const ProcedureInput&)) {
  std::string out;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (i) out += sep;
    out += field(inputs[i]);
  }
  return out;
}

// A plain number typed as text: white space anywhere is dropped («1 000»), commas only as thousands
// separators («1,000»; «1,5» is not a number), "a/b" is a quotient, and a text with letters other than an
// exponent's e is not a number. Texts that read as infinite or NaN («1e400»,
// «nan/1») are not numbers either: no procedure takes them.
std::optional<double> plain_number_from_text(std::string_view text) {
  // Works on whole code points, so a multi-byte space is dropped as a unit and other characters
  // are copied with all their bytes.
  std::string compact;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = pos;
    char32_t cp = utf8_next(text, pos);
    if (is_unicode_space(cp)) continue;
    // Refusing letters here keeps words such as "inf" and forms such as "0x10" away from the
    // number reader.
    if (is_unicode_alpha(cp) && cp != 'e' && cp != 'E') return std::nullopt;
    compact.append(text.substr(start, pos - start));
  }
  auto grouped = without_thousands_separators(compact);
  if (!grouped) return std::nullopt;
  compact = std::move(*grouped);
  std::optional<double> value;
  // Both sides of the first slash must be numbers: "3/4" gives 0.75, while "3/" and "3/0" are
  // refused.
  if (auto slash = compact.find('/'); slash != std::string::npos) {
    auto num = read_float_literal(std::string_view(compact).substr(0, slash));
    auto den = read_float_literal(std::string_view(compact).substr(slash + 1));
    if (!num || !den || *den == 0.0) return std::nullopt;
    value = *num / *den;
  } else {
    value = read_float_literal(compact);
  }
  // The quotient can overflow although both parts are finite, as in "1e300/1e-300", so the result
  // is tested and not only the parts.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// JSON booleans count as 1 and 0; other JSON values are not numbers. The final std::get expects a
// string, so a new alternative in InputValue needs its own branch before it.
std::optional<double> plain_number(const InputValue& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* j = std::get_if<json::Value>(&v)) {
    if (j->is_bool()) return j->as_bool() ? 1.0 : 0.0;
    return std::nullopt;
  }
  return plain_number_from_text(std::get<std::string>(v));
}

// A tree's value as a real number: NaN when evaluation fails or the imaginary part is not negligible.
double real_value(const ExprTree& tree, const ValueEnv& env) {
  auto z = eval_tree(tree, env);
  if (!z) return kNaN;
  // The tolerance is relative with a floor of 1: a real part of 1000 allows an imaginary part of
  // 1e-9, a real part of 0.01 allows 1e-12.
  if (std::fabs(z->im) <= 1e-12 * std::max(std::fabs(z->re), 1.0)) return z->re;
  return kNaN;
}

// The comparison is always of the difference with 0. When it cannot be evaluated, real_value gives
// NaN and each operator below yields false, so the condition counts as not met; so does an unknown
// operator.
bool condition_holds(const Condition& c, const ValueEnv& env) {
  const double re = real_value(c.diff, env);
  if (c.op == ">") return re > 0;
  if (c.op == "<") return re < 0;
  if (c.op == ">=") return re >= 0;
  if (c.op == "<=") return re <= 0;
  // A difference within 1e-12 counts as equal, so rounding noise cannot satisfy "!=".
  if (c.op == "!=") return std::fabs(re) > 1e-12;
  return false;
}

// The inputs accepted so far, in the shapes later steps need: values feed the formulas and
// conditions, args holds inputs of every type for native code, and number_names keeps the order
// for the echo.
struct Bound {
  ValueEnv values;
  std::vector<std::string> number_names;
  std::vector<std::pair<std::string, std::string>> texts;
  ArgMap args;
};

void bind_number(Bound& b, const std::string& name, double value) {
  // This has to come before the insertion, or the name would never look new. Binding a name again
  // replaces its value but keeps its place in the order.
  if (!b.values.contains(name)) b.number_names.push_back(name);
  insert_named_value(b.values, name, value);
  b.args.insert_or_assign(name, ArgValue(value));
}

// Keeps at most one text per name; a later one overwrites the earlier in place.
void bind_text(Bound& b, const std::string& name, const std::string& text) {
  for (auto& [n, t] : b.texts) {
    if (n == name) {
      t = text;
      return;
    }
  }
  b.texts.emplace_back(name, text);
}

const ProcedureInput* declared_input(const Procedure& p, std::string_view name) {
  for (const ProcedureInput& in : p.inputs)
    if (in.symbol == name) return &in;
  return nullptr;
}

// Binds one request item; an Answer when the item is refused.
std::optional<Answer> bind_item(const ModelPack& model, const Procedure& p, const std::string& name,
                                const InputValue& value, Bound& b) {
  // Nothing is bound until the item has passed its checks, so a refused item leaves b as it was.
  const ProcedureInput* in = declared_input(p, name);
  if (!in) {
    return status_answer("INVALID_INPUT", "'" + clipped_text(name) + "' is not an input of " + p.key + ". It takes: " +
                                              join_fields(p.inputs, ", ", [](const ProcedureInput& i) {
                                                return i.symbol + " (" + i.meaning + ")";
                                              }) +
                                              ".");
  }
  // An empty type means a number. Other types besides "choice" are accepted only for native
  // procedures, as formulas work on numbers alone.
  if (!in->type.empty() && in->type != "number") {
    if (in->type != "choice" && !p.native)
      return status_answer("INVALID_INPUT", name + ": a " + in->type + " input is not supported by this build.");
    auto arg = coerce_input(*in, value);
    if (!arg) {
      // coerce_input may supply its own explanation; otherwise a general one is built from the
      // declared type.
      if (arg.error()) return status_answer("INVALID_INPUT", *arg.error() + ".");
      return status_answer("INVALID_INPUT", name + ": expected a " + in->type + ", got " + input_literal(value) + ".");
    }
    // The text must be copied out before the next line moves arg, because the pointer looks into
    // it.
    if (const auto* text = std::get_if<std::string>(&*arg)) bind_text(b, name, *text);
    b.args.insert_or_assign(name, std::move(*arg));
    return std::nullopt;
  }

  // The kind "number" and a kind the model does not know both lead to a plain number without a
  // unit.
  auto kind = in->kind == "number" ? model.kinds.end() : model.kinds.find(in->kind);
  if (kind == model.kinds.end()) {
    auto x = plain_number(value);
    if (!x) return status_answer("INVALID_INPUT", name + "=" + input_literal(value) + " is not a number.");
    if (auto refused = bound_refusal(*in, *x)) return status_answer("INVALID_INPUT", *refused + ".");
    bind_number(b, name, *x);
    return std::nullopt;
  }
  const QuantityKind& k = kind->second;
  auto split = split_quantity(value, k.unit);
  if (!split) return unit_input_error(name, value, k);
  auto unit = parse_unit(split->second);
  if (!unit) return unit_input_error(name, value, k);
  // A readable unit is not enough: its dimension must match too, so a length given for a mass is
  // refused here and not converted.
  if (unit->dim != k.dim) {
    return status_answer("INVALID_INPUT", name + " is a " + spaced_name(k.name) + ": its unit must be like " +
                                              k.unit + ", not '" + clipped_text(split->second) + "'.");
  }
  // A difference must not be shifted by the zero point of its scale. With factor 1 and offset
  // 273.15, an input of 20 becomes 293.15 as a temperature but stays 20 as a difference.
  const double offset = k.difference ? 0.0 : unit->offset;
  bind_number(b, name, split->first * unit->factor + offset);
  return std::nullopt;
}

// Only numbers are echoed, already converted by bind_item; texts travel separately through
// bound_inputs.
std::vector<SiEntry> echo_of(const Bound& b) {
  std::vector<SiEntry> echo;
  for (const std::string& name : b.number_names) echo.push_back({name, b.values.at(name)});
  return echo;
}

BoundInputs bound_inputs(Bound& b) {
  BoundInputs out;
  out.number_names = b.number_names;
  out.values = b.values;
  out.texts = b.texts;
  return out;
}

// Passes all bound arguments to the model's native function and reads the outcome: invalid carries
// a message for the user, solved carries outputs and a residual, and whatever else comes back is
// an internal error.
Answer compute_native(const ModelPack& model, const Procedure& p, Bound& b, std::vector<SiEntry> echo) {
  if (!model.native) return internal_error_answer();
  ProcedureOutcome outcome;
  model.native(outcome, p.key, b.args);
  if (auto* invalid = std::get_if<ProcedureInvalid>(&outcome))
    return invalid_input_answer(p, std::move(echo), invalid->message);
  auto* solved = std::get_if<ProcedureSolved>(&outcome);
  if (!solved) return internal_error_answer();
  std::vector<OutputItem> outputs = collect_outputs(std::move(solved->outputs), p, model);
  return package_answer(p, std::move(outputs), solved->residual, std::move(echo), bound_inputs(b), model);
}

// The largest relative mismatch of the procedure's equations at the computed outputs (0 without equations).
double equations_residual(const Procedure& p, const std::vector<OutputItem>& outputs, const ValueEnv& values) {
  // The outputs join the inputs under their own names so that the equations can refer to both; an
  // output that is not a number enters as NaN.
  ValueEnv env = values;
  for (const OutputItem& item : outputs) {
    double v = item.value.is_number() ? read_finite_double(item.value.number_text()).value_or(kNaN) : kNaN;
    insert_named_value(env, item.name, v);
  }
  double residual = 0.0;
  for (const Equation& e : p.equations) {
    auto lhs = eval_tree(e.lhs, env);
    auto rhs = eval_tree(e.rhs, env);
    // Stays infinite when a side cannot be evaluated, so that failure shows up as the worst
    // possible residual.
    double term = HUGE_VAL;
    // The floor of 1 keeps tiny sides from inflating the ratio. Sides of 100 and 101 give 1/201,
    // about 0.005.
    if (lhs && rhs) term = complex_magnitude({lhs->re - rhs->re, lhs->im - rhs->im}) /
             std::max(complex_magnitude(*lhs) + complex_magnitude(*rhs), 1.0);
    if (!std::isnan(term)) residual = std::max(residual, term);
  }
  return residual;
}

// Evaluates each output from the inputs alone: results go to outputs and not into b.values, so one
// output's expression cannot refer to another. The first output that fails ends the whole answer.
Answer compute_formulas(const ModelPack& model, const Procedure& p, Bound& b, std::vector<SiEntry> echo) {
  std::vector<OutputItem> outputs;
  for (const ProcedureOutput& out : p.outputs) {
    if (!out.expr) return internal_error_answer();
    auto z = eval_tree(*out.expr, b.values);
    if (!z || !std::isfinite(z->re) || !std::isfinite(z->im)) return internal_error_answer();
    // Unlike a failed or infinite evaluation, which is reported as internal, a complex result is
    // blamed on the inputs.
    if (std::fabs(z->im) > 1e-12 * std::max(std::fabs(z->re), 1.0))
      return invalid_input_answer(p, std::move(echo), out.symbol + " has no real value for these inputs");
    if (z->re == 0.0 || std::fpclassify(z->re) == FP_SUBNORMAL) {
      // A zero or subnormal result may be a value far below the range of doubles rather than a true zero.
      const SumAbsorbs estimate = tree_sum_absorbs(*out.expr, b.values);
      // Without a known estimate below the range the zero or subnormal is kept as the result. An
      // estimate of -320.4 is shown as 1e-321.
      if (estimate.known && std::isfinite(estimate.decade) && estimate.decade < -307.0) {
        return invalid_input_answer(
            p, std::move(echo),
            "with these inputs, " + out.symbol + " comes out at about 1e" +
                std::to_string(static_cast<long long>(std::floor(estimate.decade))) +
                ", smaller than the smallest number this program can represent (about 1e-308): it is effectively zero");
      }
    }
    outputs.push_back({out.symbol, json::Value::number(z->re), kind_unit_text(model, out.kind)});
  }
  const double residual = equations_residual(p, outputs, b.values);
  return package_answer(p, std::move(outputs), residual, std::move(echo), bound_inputs(b), model);
}

// Runs the checks in a fixed order, each relying on the one before: conditions, for example, are
// evaluated only once the required inputs are bound and the whole numbers verified.
Answer solve_procedure(const ModelPack& model, const Procedure& p, const RequestInputs& inputs) {
  Bound b;
  for (const auto& [name, value] : inputs)
    if (auto refused = bind_item(model, p, name, value, b)) return std::move(*refused);

  std::vector<const ProcedureInput*> missing;
  // Tested against args and not values, because choices and other non-numeric inputs are bound
  // only there.
  for (const ProcedureInput& in : p.inputs)
    if (in.required && !b.args.contains(in.symbol)) missing.push_back(&in);
  if (!missing.empty()) {
    std::string symbols, meanings;
    for (std::size_t i = 0; i < missing.size(); ++i) {
      symbols += (i ? ", " : "") + missing[i]->symbol;
      meanings += (i ? "; " : "") + missing[i]->meaning;
    }
    return status_answer("NEEDS_INPUT", p.key + " needs " + symbols + " (" + meanings + "). Example: " +
                                            p.structured_example + ".");
  }

  // Taken after all inputs are bound, so refusals from here on can show the user the numbers as
  // they were understood.
  std::vector<SiEntry> echo = echo_of(b);
  for (const ProcedureInput& in : p.inputs) {
    if (in.kind != "integer") continue;
    auto v = b.values.find(in.symbol);
    // An optional integer that was not given is not an error.
    if (v == b.values.end()) continue;
    const double x = v->second;
    // 2.5 differs from its truncation 2 and is refused, as is NaN; an infinite value is not judged
    // here.
    if (std::isnan(x) || (std::isfinite(x) && x != std::trunc(x)))
      return invalid_input_answer(p, std::move(echo), in.symbol + " must be a whole number");
  }
  // Conditions are tried in declared order and only the first that fails is named.
  for (const Condition& c : p.conditions)
    if (!condition_holds(c, b.values))
      return invalid_input_answer(p, std::move(echo), "the condition " + c.text + " does not hold for these inputs");

  if (p.native) return compute_native(model, p, b, std::move(echo));
  return compute_formulas(model, p, b, std::move(echo));
}

}  // namespace

// The example in the message uses the kind's own unit, so it shows a form of input that fits this
// quantity.
Answer unit_input_error(std::string_view name, const InputValue& value, const QuantityKind& kind) {
  return status_answer("INVALID_INPUT", "cannot read " + std::string(name) + "=" + input_literal(value) +
                                            ": give a number and a unit of " + spaced_name(kind.name) +
                                            " (e.g. '3 " + kind.unit + "').");
}

// Returns nullopt when the budget ran out, which is different from an Answer that reports an
// error.
std::optional<Answer> solve_with_work_limit(const ModelPack& model, std::string_view key, const RequestInputs& inputs,
                                            const std::optional<std::string>& target, std::uint64_t steps) {
  // Restores an unlimited budget however the solve ends, an escaping fault included.
  struct Armed {
    explicit Armed(std::uint64_t allowance) {
      // The counter keeps running across solves, so the limit is an absolute mark: a start of 5000
      // and an allowance of 1000 stop at 6000. If the sum would overflow, the limit becomes
      // kNoWorkLimit.
      const std::uint64_t start = read_work_counter();
      // A hit left over from an earlier solve would otherwise make this one look exhausted.
      clear_work_limit_hit();
      set_work_limit(start > kNoWorkLimit - allowance ? kNoWorkLimit : start + allowance);
    }
    ~Armed() { reset_work_limit(); }
  };
  std::optional<Answer> answer;
  {
    // The inner scope ends the budget before the hit flag is read and before the caller does
    // further work.
    Armed limit(steps);
    answer = solve(model, key, inputs, target);
  }
  // An answer produced after the limit was hit may rest on evaluations that were cut short, so it
  // is discarded.
  if (take_work_limit_hit()) return std::nullopt;
  return answer;
}

// Same solve under the fixed interactive budget; the caller always receives an Answer, and the
// limit is quoted in whole millions of steps.
Answer solve_interactive(const ModelPack& model, std::string_view key, const RequestInputs& inputs,
                         const std::optional<std::string>& target) {
  if (auto answer = solve_with_work_limit(model, key, inputs, target, kInteractiveWorkLimit)) return std::move(*answer);
  return status_answer("INVALID_INPUT", "This computation needs more work than one answer may take (" +
                                            std::to_string(kInteractiveWorkLimit / 1'000'000) +
                                            " million steps); try smaller inputs.");
}

// Tests a single value with the same binding code as a real solve, using a throwaway Bound.
// Missing inputs, whole numbers and conditions are not looked at. nullopt means either accepted or
// that the key names no procedure.
std::optional<std::string> input_refusal(const ModelPack& model, std::string_view key, std::string_view name,
                                         const InputValue& value) {
  const Procedure* p = find_by_key(model.procedures, key);
  if (!p) return std::nullopt;
  Bound b;
  std::optional<Answer> refused = bind_item(model, *p, std::string(name), value, b);
  if (!refused) return std::nullopt;
  return std::move(refused->message);
}

// Procedures are looked up first, so a key present in both lists runs the procedure and not the
// relation.
Answer solve(const ModelPack& model, std::string_view key, const RequestInputs& inputs,
             const std::optional<std::string>& target) {
  // Procedures always solve for their primary output; only a relation reads the target.
  if (const Procedure* p = find_by_key(model.procedures, key)) return solve_procedure(model, *p, inputs);
  if (const Relation* r = find_by_key(model.relations, key)) return solve_relation(model, *r, key, inputs, target);
  return status_answer("INVALID_INPUT", "unknown capability '" + std::string(key) + "'");
}

}  // namespace qv
