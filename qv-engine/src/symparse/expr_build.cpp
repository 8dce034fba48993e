// Parse trees into canonical expressions: the names and functions expression text may use, and the guards
// against division by an exact zero and against powers too large to build.
#include <cmath>

#include "qv/py_fraction.hpp"
#include "qv/py_repr.hpp"
#include "qv/sym_parse.hpp"
#include "qv/try.hpp"

namespace qv {

namespace {

using Built = PyResult<SymExpr>;

constexpr double kExponentLimit = 64.0;

struct KnownFunction {
  std::string_view name;
  std::optional<SymFunc> func;  // none: the square root
};
constexpr KnownFunction kFunctions[] = {
    {"sin", SymFunc::Sin},     {"cos", SymFunc::Cos},   {"tan", SymFunc::Tan},       {"sec", SymFunc::Sec},
    {"csc", SymFunc::Csc},     {"cot", SymFunc::Cot},   {"asin", SymFunc::Asin},     {"arcsin", SymFunc::Asin},
    {"acos", SymFunc::Acos},   {"arccos", SymFunc::Acos}, {"atan", SymFunc::Atan},   {"arctan", SymFunc::Atan},
    {"sinh", SymFunc::Sinh},   {"cosh", SymFunc::Cosh}, {"tanh", SymFunc::Tanh},     {"exp", SymFunc::Exp},
    {"log", SymFunc::Log},     {"ln", SymFunc::Log},    {"sqrt", std::nullopt},
};

PyError unsupported(std::string_view input) { return PyError::value("unsupported syntax in " + str_repr(input)); }

std::optional<SymExpr> known_name(std::string_view name) {
  if (name == "pi") return sym_constant(SymKind::Pi);
  if (name == "e") return sym_constant(SymKind::E);
  if (name == "x" || name == "y" || name == "z" || name == "t") return sym_symbol(std::string(name));
  return std::nullopt;
}

// An exact number raised to an integer is computed in full; one whose result would pass the runtime's
// big-integer limit ("((((2**64)**64)**64)**64)**64") is refused here, before anything is built.
bool exact_power_too_large(const SymExpr& base, const SymExpr& exponent) {
  return is_number(base) && is_integer(exponent) && exact_power_exceeds_limit(base.number, std::fabs(exponent.number.get_d()));
}

Built build_binary(const ParseNode& node, std::string_view input) {
  QV_TRY(SymExpr left, build_from_parse(node.children[0], input));
  QV_TRY(SymExpr right, build_from_parse(node.children[1], input));
  switch (node.op) {
    case '*': return sym_mul_pair(std::move(left), std::move(right));
    case '+': return sym_add_pair(std::move(left), std::move(right));
    case '-': return sym_sub(std::move(left), std::move(right));
    case '/':
      if (is_zero(right)) return std::unexpected(PyError::value("division by zero in the expression"));
      return sym_div(std::move(left), std::move(right));
    default: {
      const auto magnitude = numeric_magnitude(right);
      if (magnitude && *magnitude > kExponentLimit) {
        return std::unexpected(PyError::value("exponents are limited to 64 in size"));
      }
      if (exact_power_too_large(left, right)) return std::unexpected(PyError::value("the expression is too complex"));
      return sym_pow(std::move(left), std::move(right));
    }
  }
}

Built build_call(const ParseNode& node, std::string_view input) {
  const KnownFunction* known = nullptr;
  for (const KnownFunction& f : kFunctions) {
    if (f.name == node.text) known = &f;
  }
  if (!known || node.children.size() != 1 || node.weight != 0) return std::unexpected(unsupported(input));
  QV_TRY(SymExpr argument, build_from_parse(node.children[0], input));
  if (!known->func) return sym_sqrt(std::move(argument));
  return sym_apply(*known->func, std::move(argument));
}

}  // namespace

std::optional<double> numeric_magnitude(const SymExpr& e) {
  if (!has_no_free_symbols(e)) return std::nullopt;
  const auto v = sym_evalf(e, [](const std::string&) { return std::optional<double>(); });
  if (!v) return std::nullopt;
  return std::fabs(*v);
}

PyResult<SymExpr> build_from_parse(const ParseNode& node, std::string_view input) {
  // One work step per node built, so that the builders' work counts toward the computation's budget; a
  // refused step is the meter's own error, never a fault of the text.
  QV_CHECK(tick_work_budget());
  switch (node.kind) {
    case ParseKind::Int: return sym_number(mpq_class(node.integer));
    case ParseKind::Float: {
      auto q = fraction_from_decimal(node.real);
      if (!q) return std::unexpected(unsupported(input));
      return sym_number(std::move(*q));
    }
    case ParseKind::Name: {
      if (auto e = known_name(node.text)) return std::move(*e);
      return std::unexpected(PyError::value("unknown name " + str_repr(node.text) + " (this capability uses x, y, z, t)"));
    }
    case ParseKind::Binary: return build_binary(node, input);
    case ParseKind::Unary: {
      QV_TRY(SymExpr operand, build_from_parse(node.children[0], input));
      return node.op == '-' ? sym_neg(std::move(operand)) : operand;
    }
    case ParseKind::Call: return build_call(node, input);
    case ParseKind::Constant:
    case ParseKind::Opaque: return std::unexpected(unsupported(input));
  }
  return std::unexpected(unsupported(input));
}

}  // namespace qv
