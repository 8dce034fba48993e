// Judging the value of a formula capability: the given quantities against their declared signs, the
// target from its solved forms (the most accurate stable expression, polished on the relation's residual),
// the residual of the relation at the result, and the plain-English message of every way this can fail.
// Also the small text helpers with which the relation path writes its messages and its answer.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "qv/answer.hpp"
#include "qv/expr_eval.hpp"
#include "qv/pack.hpp"

namespace qv {

// A given quantity violates its own declared sign.
struct InputSign {
  std::string name;
  double value = 0.0;
};
// Every value found violates the target's sign.
struct SignImpossible {
  std::string name;
  std::vector<double> values;
};
// No form gives a real value.
struct NoRealValue {
  std::string name;
};
// Two or more distinct values pass every check.
struct SeveralValues {
  std::string name;
  std::vector<double> values;
};
// The magnitude lies beyond the range of doubles: above it for a positive decade, below for a negative one.
struct OutOfRange {
  std::string name;
  double decade = 0.0;
};
// No digit of the result survives cancellation.
struct Cancellation {
  std::string name;
};
// An out-of-range magnitude of a sign the target may not have.
struct SignImpossibleMagnitude {
  std::string name;
  double sign = 1.0;
  double decade = 0.0;
};

using TargetDiagnostic = std::variant<InputSign, SignImpossible, NoRealValue, SeveralValues, OutOfRange,
                                      Cancellation, SignImpossibleMagnitude>;

struct BoundedValue {
  double value = 0.0;
  double bound = 0.0;  // absolute; may be infinite
};

// Name to the text telling how its value was obtained («2 km», «default: sea level»).
using GivenTexts = std::unordered_map<std::string, std::string>;

std::expected<BoundedValue, TargetDiagnostic> check_input_kind(const Relation& relation, std::string_view target,
                                                              const ValueEnv& given);

// (relative residual, relative bound) of the relation at `values`; none when a term fails or is not finite.
std::optional<std::pair<double, double>> relation_residual(const Relation& relation, const ValueEnv& values);

std::string diagnostic_message(const std::vector<RelationSymbol>& symbols, const ModelPack& pack,
                               const TargetDiagnostic& diagnostic, const GivenTexts& given_texts);

// Four significant digits, then a blank and the unit when there is one.
std::string format_quantity_value(double x, std::string_view unit);
std::vector<std::string> format_number_list(const std::vector<double>& values);
// "{name} ({description}, {unit})" for each name; every name must be a symbol of the relation.
std::vector<std::string> describe_quantities(const std::vector<std::string>& names,
                                             const std::vector<RelationSymbol>& symbols, const ModelPack& pack);
// "{name}='... {unit}'" for every symbol but `leave_out`.
std::vector<std::string> example_arguments(const std::vector<RelationSymbol>& symbols,
                                           const std::optional<std::string>& leave_out, const ModelPack& pack);
std::vector<InputItem> echo_relation_inputs(const std::vector<std::string>& names,
                                            const std::vector<RelationSymbol>& symbols, const ModelPack& pack,
                                            const ValueEnv& values, const GivenTexts& given_texts);
// The kind's unit text ("1" for a plain number), empty for a kind the model does not have.
std::string kind_unit(const ModelPack& pack, std::string_view kind);
// How a quantity is described to a reader: its desc, or its kind in words when it has none.
std::string symbol_description(const RelationSymbol& symbol);
const RelationSymbol* find_symbol(const std::vector<RelationSymbol>& symbols, std::string_view name);
std::vector<SiEntry> named_values(const std::vector<std::string>& names, const ValueEnv& values);
std::vector<std::string> names_except(const std::vector<std::string>& names, const std::optional<std::string>& leave_out);
// Names as words: every "_" a blank ("still_water" -> "still water").
std::string spaced_name(std::string name);
std::vector<std::string> spaced_names(const std::vector<std::string>& names);

}  // namespace qv
