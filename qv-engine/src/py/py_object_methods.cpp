// Methods of compiled patterns, symbolic expressions and polynomials. The pattern methods check and convert
// their arguments and leave the work to the re module; the expression and polynomial methods leave theirs
// to the symbolic algebra. None of them changes its receiver.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "qv/py_compare.hpp"
#include "qv/py_fraction.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_methods.hpp"
#include "qv/py_re.hpp"
#include "qv/sym.hpp"
#include "qv/try.hpp"

namespace qv {

// Picks the operation by name and checks its arguments before the re functions see them. The
// receiver must already be known to be a pattern, as its tag is not tested here. match, search and
// split share one branch because each takes a str first and an optional integer second.
PyResult<PyValue> call_pattern_method(const PyValue& receiver, std::string_view name,
                                      std::span<const PyValue> args) {
  const CompiledPattern& pattern = *pattern_of(receiver);
  if (name == "match" || name == "search" || name == "split") {
    if (args.empty()) return std::unexpected(PyError::type(std::string(name) + "()"));
    if (!args[0].is(PyTag::Str)) return std::unexpected(PyError::type("a str is required"));
    std::int64_t number = 0;  // the start position, or the most splits (0: no limit)
    if (args.size() > 1) {
      QV_TRY(number, int_method_arg(args[1]));
    }
    if (name == "split") return re_split(pattern, str_of(args[0]), number);
    // match and search differ only inside re_match_op, so the name goes along with the arguments.
    return re_match_op(pattern, name, args[0], number);
  }
  if (name == "sub") {
    // A third argument (Python's count) is not read: every match is replaced.
    if (args.size() < 2) return std::unexpected(PyError::type("sub()"));
    // Only the text to be searched is checked here; the replacement in args[0] is passed on with
    // whatever tag it has, so judging it falls to re_sub.
    if (!args[1].is(PyTag::Str)) return std::unexpected(PyError::type("a str is required"));
    return re_sub(pattern, args[0], args[1]);
  }
  return std::unexpected(unknown_method_error("re.", name));
}

// Compares the whole node first and then descends, so an expression has itself. Operands are tried
// one at a time, never in groups: x + y is not found in a sum whose operands are x, y and z.
bool sym_has(const SymExpr& e, const SymExpr& sought) {
  if (sym_eq(e, sought)) return true;
  switch (e.kind) {
    case SymKind::Add:
    case SymKind::Mul:
      for (const SymExpr& operand : *e.operands) {
        if (sym_has(operand, sought)) return true;
      }
      return false;
    case SymKind::Pow: return sym_has(*e.base, sought) || sym_has(*e.exponent, sought);
    case SymKind::Func: return sym_has(*e.argument, sought);
    // The remaining kinds are treated as leaves: the sym_eq above has already decided.
    default: return false;
  }
}

namespace {

// subs(mapping) or subs(old, new).
PyResult<PyValue> expr_subs(const SymExpr& e, std::string_view name, std::span<const PyValue> args) {
  if (args.empty()) {
    std::string text = ".";
    text.append(name).append("() missing an argument");
    return std::unexpected(PyError::type(std::move(text)));
  }
  std::vector<SymSubstitution> substitutions;
  if (args.size() == 1) {
    if (!args[0].is(PyTag::Dict)) return std::unexpected(type_error("subs() arguments"));
    std::vector<std::pair<PyValue, PyValue>> pairs;
    {
      // The block ends the read access once the pairs are copied, so subs_pairs works on the copy
      // while the dict is no longer held.
      DictBox& mapping = args[0].payload<DictBox>();
      ReadAccess read(mapping);
      pairs = mapping.items;
    }
    QV_TRY(substitutions, subs_pairs(pairs));
  } else {
    // With two or more arguments the first must pass as a variable and the second is converted to
    // an expression; further ones are not read. Both forms fill the same list, so the substitution
    // below is shared.
    QV_TRY(auto variable, expect_variable(args[0]));
    QV_TRY(auto replacement, value_to_sym(args[1]));
    substitutions.emplace_back(std::move(variable), std::move(replacement));
  }
  return sym_value(sym_subs(e, substitutions));
}

}  // namespace

PyResult<PyValue> call_expr_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  const SymExpr& e = expr_of(receiver);
  if (name == "subs") return expr_subs(e, name, args);
  if (name == "diff") {
    // The receiver becomes the first argument, so e.diff(x) runs as diff(e, x). It is cloned
    // because e is only a const reference to the receiver's expression.
    std::vector<PyValue> call{sym_value(sym_clone(e))};
    call.insert(call.end(), args.begin(), args.end());
    return call_sympy_function("diff", call);
  }
  if (name == "evalf") {
    const PyValue self = sym_value(sym_clone(e));
    // The span covers the single local value, which outlives the call. Arguments given to evalf
    // are not read.
    return call_sympy_function("N", std::span<const PyValue>(&self, 1));
  }
  if (name == "expand") {
    QV_TRY(auto expanded, sym_expand(e));
    return sym_value(std::move(expanded));
  }
  if (name == "has") {
    // One match is enough. An argument that is not an expression counts as not found, and a call
    // without arguments gives False.
    return PyValue::from_bool(std::any_of(args.begin(), args.end(), [&](const PyValue& arg) {
      return arg.is(PyTag::Expr) && sym_has(e, expr_of(arg));
    }));
  }
  return std::unexpected(unknown_method_error("expression method .", name));
}

namespace {

PyValue exact_number(mpq_class q) {
  SymExpr number;
  number.kind = SymKind::Number;
  number.number = std::move(q);
  return sym_value(std::move(number));
}

// The value at x: exact for an exact number (a Float is never taken as one), else in doubles.
PyResult<PyValue> poly_eval(const Poly& p, const PyValue& x) {
  if (!x.is(PyTag::Float)) {
    // A failed conversion is no error yet: x then goes on to value_to_f64 below, whose error is
    // the one reported.
    if (auto point = value_to_expr(x); point && point->kind == SymKind::Number) {
      return exact_number(poly_eval_exact(p.coeffs, point->number));
    }
  }
  QV_TRY(auto point, value_to_f64(x));
  // No coefficients means the zero polynomial; back() below needs at least one.
  if (p.coeffs.empty()) return PyValue::from_float(0.0);
  // Horner's scheme from the leading coefficient down, so an infinite point never meets 0 * inf.
  double value = rational_to_f64(p.coeffs.back());
  // Coefficients are stored from the constant term up. For {1, 2, 3} at 2.0 the value goes 3, then
  // 3 * 2 + 2 = 8, then 8 * 2 + 1 = 17.
  for (std::size_t i = p.coeffs.size() - 1; i-- > 0;) value = value * point + rational_to_f64(p.coeffs[i]);
  return PyValue::from_float(value);
}

}  // namespace

PyResult<PyValue> call_poly_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  const Poly& p = poly_of(receiver);
  // Must come before the other branches, which read p.coeffs; here the coefficients are in
  // sym_coeffs, and degree is the one method answered from them.
  if (p.sym_coeffs) {
    if (name == "degree") return PyValue::from_int(static_cast<std::int64_t>((*p.sym_coeffs)->size()) - 1);
    return std::unexpected(
        PyError::unsupported("method ." + std::string(name) + " of a polynomial with irrational coefficients"));
  }
  if (name == "degree") {
    // The zero polynomial has degree minus infinity, which only a Float can hold; other degrees
    // are Ints, such as 2 for three coefficients.
    if (p.coeffs.empty()) return PyValue::from_float(-std::numeric_limits<double>::infinity());
    return PyValue::from_int(static_cast<std::int64_t>(p.coeffs.size()) - 1);
  }
  if (name == "diff") return poly_value(poly_diff(p));
  if (name == "monic") return poly_value(poly_monic(p));
  if (name == "eval") {
    if (args.empty()) return std::unexpected(eval_needs_point_error());
    return poly_eval(p, args[0]);
  }
  return std::unexpected(unknown_method_error("polynomial method .", name));
}

}  // namespace qv
