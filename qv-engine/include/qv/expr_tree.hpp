// Formula trees stored in model data (procedure outputs, conditions and equations, the forms of formula
// capabilities) and their JSON form. Trees are built once when model data loads and never change.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "qv/json.hpp"

namespace qv {

enum class TreeFunc : std::uint8_t {
  Sin, Cos, Tan, Asin, Acos, Atan, Exp, Expm1, Log, Log1p, Abs, Sinh, Cosh, Tanh,
  LambertW,       // principal branch
  LambertWLower,  // branch -1
};

enum class TreeKind : std::uint8_t { Num, Ratio, Complex, Sym, Add, Mul, Pow, Func };

// One node; every node owns its children. Only the fields of its kind are set:
// Num: a; Ratio: a / b; Complex: a + i b; Sym: name; Add, Mul, Func: children (Func uses the first);
// Pow: children[0] ** children[1].
struct ExprTree {
  TreeKind kind = TreeKind::Num;
  double a = 0.0;
  double b = 0.0;
  std::string name;
  TreeFunc func = TreeFunc::Sin;
  std::vector<ExprTree> children;
};

// Every walk over a tree (reading, evaluation, checks) refuses nodes nested deeper than this, so that no
// formula can exhaust the stack; model formulas are a few levels deep.
inline constexpr int kMaxExprDepth = 200;
inline constexpr const char* kTooDeepMessage = "expression nested too deeply";

std::expected<ExprTree, std::string> read_expr_node(const json::Value& v);
// Reads the elements in order; the first element that fails ends the read with its message.
std::expected<std::vector<ExprTree>, std::string> read_expr_list(std::span<const json::Value> items);
// An array of nodes; "bad list" for any other value.
std::expected<std::vector<ExprTree>, std::string> read_expr_array(const json::Value& v);

}  // namespace qv
