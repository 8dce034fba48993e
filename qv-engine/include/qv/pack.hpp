// The loaded model data: capabilities (native procedures and formula relations), documented questions,
// the question reader's terms, kinds of quantities and labels. Built once, then shared read-only by every
// thread; it holds no runtime values.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qv/args.hpp"
#include "qv/expr_tree.hpp"
#include "qv/json.hpp"
#include "qv/units.hpp"

namespace qv {

struct InputBound {
  std::string text;  // as messages quote it: «0», «1.0», «1e-05»
  double value = 0.0;
};

struct ProcedureInput {
  std::string symbol;
  std::string kind;
  std::string meaning;
  std::vector<std::string> words;  // what people call it besides its meaning: "heads", "sample size"
  bool required = true;
  std::string type;  // number, integer, vector, matrix, choice, text, boolean, edges
  // A "number" that the procedure takes only when it is whole (it words its own refusal of other values).
  bool whole = false;
  std::vector<std::string> choices;
  std::optional<InputBound> min, max;
  std::optional<std::uint64_t> min_length, max_length;
};

struct ProcedureOutput {
  std::optional<ExprTree> expr;
  std::string symbol;
  std::string kind;
  std::string meaning;
  std::vector<std::string> words;  // what people call it besides its meaning: "sure amount", "apparent prevalence"
  // Its name standing alone, for an output whose meaning leans on the one before it ("its posterior
  // probability"); a figure's title names it so. Empty when the meaning stands alone.
  std::string title;
};

struct Condition {
  std::string text;
  ExprTree diff;
  std::string op;
};

struct Equation {
  ExprTree lhs, rhs;
};

struct Procedure {
  std::string key, name, method, primary;
  std::vector<ProcedureInput> inputs;
  std::vector<ProcedureOutput> outputs;
  std::vector<Condition> conditions;
  std::vector<Equation> equations;
  std::vector<std::string> assumptions;
  std::string structured_example;
  bool native = false;
  std::string topic;
  std::vector<std::string> keywords, templates, questions;
};

struct SymbolDefault {
  double value = 0.0;
  std::string unit;
  std::optional<std::string> assumption;
  std::vector<std::string> unless;
};

struct RelationSymbol {
  std::string name;
  std::optional<SymbolDefault> default_value;
  std::string role = "plain";
  std::string sign = "any";
  std::string kind;
  std::string desc;
};

struct RelationForm {
  std::optional<ExprTree> alt;
  std::vector<ExprTree> variants;
  ExprTree form;
  std::vector<ExprTree> terms, bounded_terms;
};

struct Relation {
  std::string key, name, equation, lhs;
  std::vector<RelationSymbol> symbols;
  std::unordered_map<std::string, std::vector<RelationForm>> forms;
  std::vector<std::string> assumptions, required_symbols, excludes;  // "requires" is a keyword
  bool dimensions_consistent = false;
  std::vector<ExprTree> residual_terms, residual_bounded;
  std::string family;
  std::vector<std::string> examples;
};

struct QuantityKind {
  std::string name;
  std::string unit;  // "1" for a plain number
  Dimension dim;
  bool difference = false;
};

struct ModelPack {
  std::string model, distribution, version;
  std::vector<Relation> relations;
  std::vector<Procedure> procedures;
  std::vector<json::Value> forms;  // documented questions, verbatim
  json::Value terms;                // the question reader's term tables, verbatim
  std::unordered_map<std::string, QuantityKind> kinds;
  std::unordered_map<std::string, std::pair<std::string, std::string>> labels;  // name -> (kind, role)
  NativeDispatcher native = nullptr;  // set once by the domain model before the pack is shared
};

// Lenient field by field; only structural faults fail, with one plain message.
std::expected<ModelPack, std::string> load_model_pack(std::string_view json_text);

// A procedure's example call, solve('key', a=1, xs=[1, 2], mode='fast'), read as its key and its inputs as
// texts in order ("1", "[1, 2]", "fast"): commas inside brackets, parentheses or quotes do not split it, and
// one pair of enclosing quotes is taken off.
struct ExampleCall {
  std::string key;
  std::vector<std::pair<std::string, std::string>> inputs;
};
ExampleCall read_example_call(std::string_view example);

// The first record whose key equals `key` byte for byte.
template <class Record>
const Record* find_by_key(const std::vector<Record>& records, std::string_view key) {
  for (const Record& r : records)
    if (r.key == key) return &r;
  return nullptr;
}

}  // namespace qv
