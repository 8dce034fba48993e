// Exact symbolic expressions and one-variable polynomials, as the value runtime holds and reaches them.
// The algebra itself (canonical builders, printing, evaluation) is not built yet: every operation below that
// would need it reports so — a fallible one with an Unsupported error, an infallible one as an engine defect.
// No capability of the built-in model creates a symbolic value.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmpxx.h>

#include "qv/py_value.hpp"
#include "qv/rc.hpp"

namespace qv {

enum class SymKind : std::uint8_t { Number, Pi, E, Symbol, Add, Mul, Pow, Func, ComplexInfinity, NaN };

enum class SymFunc : std::uint8_t {
  Sin, Cos, Tan, Sec, Csc, Cot, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Log, Abs,
};

// An immutable expression whose children are shared. Only the fields of its kind are set.
struct SymExpr {
  SymKind kind = SymKind::Number;
  mpq_class number;                     // Number: lowest terms, positive denominator
  Rc<std::string> name;                 // Symbol
  Rc<std::vector<SymExpr>> operands;    // Add (terms), Mul (factors), in canonical order
  Rc<SymExpr> base, exponent;           // Pow
  SymFunc func = SymFunc::Sin;          // Func
  Rc<SymExpr> argument;                 // Func
};

// A polynomial in one generator: coefficient i belongs to degree i, trailing zeros trimmed (the zero
// polynomial has none); `sym_coeffs` is present when some coefficient is not rational.
struct Poly {
  std::vector<mpq_class> coeffs;
  Rc<std::string> generator;
  std::optional<Rc<std::vector<SymExpr>>> sym_coeffs;
};

struct ExprBox final : Box {
  SymExpr e;
};
struct PolyBox final : Box {
  Poly p;
};

inline const SymExpr& expr_of(const PyValue& v) { return v.payload<ExprBox>().e; }
inline const Poly& poly_of(const PyValue& v) { return v.payload<PolyBox>().p; }

using SymbolValues = std::function<std::optional<double>(const std::string& name)>;

SymExpr sym_clone(const SymExpr& e);
// The numeric value; none when a symbol has no value or the expression holds zoo or nan.
std::optional<double> sym_evalf(const SymExpr& e, const SymbolValues& values);
void free_symbols(const SymExpr& e, std::vector<std::string>& names);
std::string sym_to_string(const SymExpr& e);
SymExpr poly_as_expr(const Poly& p);
SymExpr sym_neg(const SymExpr& e);
Poly poly_neg(const Poly& p);
PyResult<SymExpr> value_to_sym(const PyValue& v);
PyValue sym_value(SymExpr e);
PyValue poly_value(Poly p);

// --- Builders the expression methods rebuild with ---
// The canonical sum of the terms (flattened, numbers summed).
SymExpr sym_add(std::vector<SymExpr> terms);
// base**exponent with the power's simplification rules.
SymExpr sym_pow(const SymExpr& base, const SymExpr& exponent);
// The function applied to the argument, simplified (exact values at rational multiples of pi, signs pulled out).
SymExpr sym_apply(SymFunc func, const SymExpr& argument);
// Every term of a (its terms when a is a sum) times every term of b, summed with sym_add.
SymExpr sym_expand_product(const SymExpr& a, const SymExpr& b);
// The number numerator/denominator in lowest terms; the denominator is positive.
SymExpr make_rational(std::int64_t numerator, std::int64_t denominator);

// --- Substitution, differentiation and numeric values ---
using SymSubstitution = std::pair<std::string, SymExpr>;  // symbol name, replacement
// Every symbol of a listed name replaced, the expression rebuilt through the builders.
SymExpr sym_subs(const SymExpr& e, const std::vector<SymSubstitution>& substitutions);
// A Str gives its text, an Expr that is a symbol its name; anything else Type "a variable is expected".
PyResult<std::string> expect_variable(const PyValue& v);
// The pairs of a Dict as substitutions: each key through expect_variable, each value through value_to_sym.
PyResult<std::vector<SymSubstitution>> subs_pairs(std::span<const std::pair<PyValue, PyValue>> pairs);
// The module functions by name: "diff" ([expression, variables and counts…]: the derivative as an Expr) and
// "N" ([expression]: its numeric value as a Float, or a Complex).
PyResult<PyValue> call_sympy_function(std::string_view name, std::span<const PyValue> args);

// --- Polynomials ---
// Coefficient i of the derivative is (i + 1) times coefficient i + 1; same generator.
Poly poly_diff(const Poly& p);
// Divided by the leading coefficient; the zero polynomial unchanged.
Poly poly_monic(const Poly& p);

// --- Errors the symbolic methods share ---
inline PyError type_error(std::string text) { return PyError::type(std::move(text)); }
inline PyError eval_needs_point_error() { return PyError::type("eval() needs a point"); }

// The arithmetic operators hand a pair to the algebra first: empty when neither operand is an Expr or a
// Poly (the operator goes on with its own rules), else the result or the error.
std::optional<PyResult<PyValue>> sym_binary_op(const PyValue& a, const PyValue& b, std::string_view op);

}  // namespace qv
