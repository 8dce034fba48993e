// The runtime's Expr and Poly values: conversions between values and expressions or polynomials, and the
// operators "+", "-", "*", "/" and "**" whenever an operand is symbolic.
#include "qv/py_iter.hpp"
#include "qv/sym.hpp"
#include "qv/try.hpp"

namespace qv {

namespace {

// Gives runtime values symbolic arithmetic, with sym_binary_op choosing the route by operand tags.
// A Poly on either side first tries an exact polynomial result; if there is none, both operands
// become expressions and meet in combine, the same end point as for Expr operands. Both routes
// check operand sizes before combine, and the result is boxed as a new value.
bool is_rational_poly(const PyValue& v) { return v.is(PyTag::Poly) && !poly_of(v).sym_coeffs; }

// Exact sums and products of numbers are computed in full; refuse one whose numbers GMP could not hold.
PyResult<void> check_operand_sizes(const SymExpr& l, const SymExpr& r) {
  if (max_number_bits(l) + max_number_bits(r) > kBigIntBitLimit) {
    return std::unexpected(PyError::unsupported("an integer beyond 64 bits"));
  }
  return {};
}

// Whatever is not one of the four tested operators is taken as a power, so callers must pass only
// the five known ones.
SymExpr combine(SymExpr l, SymExpr r, std::string_view op) {
  if (op == "+") return sym_add_pair(std::move(l), std::move(r));
  if (op == "-") return sym_sub(std::move(l), std::move(r));
  if (op == "*") return sym_mul_pair(std::move(l), std::move(r));
  // The zero test comes before the operands are moved; x / 0 gives zoo instead of an error.
  if (op == "/") return is_zero(r) ? sym_constant(SymKind::ComplexInfinity) : sym_div(std::move(l), std::move(r));
  return sym_pow(std::move(l), std::move(r));
}

// The exponent of Poly ** n as a polynomial power: an exact integer from 0 to 512.
std::optional<std::uint64_t> small_power(const PyValue& v) {
  const auto e = value_to_expr(v);
  // The bounds are checked before get_ui, which would otherwise drop the sign or the high bits. So
  // -1, 1/2 and 513 all give no value.
  if (!e || !is_integer(*e) || sgn(e->number) < 0 || e->number > 512) return std::nullopt;
  return e->number.get_num().get_ui();
}

// An empty result means that no polynomial rule applies, and the caller falls back to expressions;
// errors travel separately. At least one operand must be a Poly, since it supplies the generator,
// the left one first.
PyResult<std::optional<Poly>> polynomial_rule(const PyValue& a, const PyValue& b, std::string_view op) {
  const Rc<std::string>& g = a.is(PyTag::Poly) ? poly_of(a).generator : poly_of(b).generator;
  if (op == "+" || op == "-" || op == "*") {
    QV_TRY(auto L, value_as_poly(a, g));
    QV_TRY(auto R, value_as_poly(b, g));
    if (!L || !R) return std::nullopt;
    if (op == "+") return poly_add(*L, R->coeffs);
    if (op == "-") return poly_add(*L, poly_neg(*R).coeffs);
    QV_TRY(auto product, poly_mul(*L, R->coeffs));
    return product;
  }
  if (op == "**" && is_rational_poly(a)) {
    if (const auto n = small_power(b)) {
      QV_TRY(auto power, poly_pow(poly_of(a), *n));
      return power;
    }
  }
  return std::nullopt;
}

PyResult<PyValue> polynomial_case(const PyValue& a, const PyValue& b, std::string_view op) {
  QV_TRY(auto poly, polynomial_rule(a, b, op));
  if (poly) return poly_value(std::move(*poly));
  QV_TRY(auto l, value_to_sym(a));
  QV_TRY(auto r, value_to_sym(b));
  QV_CHECK(check_operand_sizes(l, r));
  return sym_value(combine(std::move(l), std::move(r), op));
}

PyResult<PyValue> expression_case(const PyValue& a, const PyValue& b, std::string_view op) {
  auto l = value_to_expr(a);
  auto r = value_to_expr(b);
  if (!l || !r) return std::unexpected(PyError::type("unsupported operand for " + std::string(op)));
  QV_CHECK(check_operand_sizes(*l, *r));
  return sym_value(combine(std::move(*l), std::move(*r), op));
}

}  // namespace

PyValue sym_value(SymExpr e) {
  auto* box = new ExprBox;
  box->e = std::move(e);
  // The raw box is handed to adopt, and nothing here deletes it.
  return PyValue::adopt(PyTag::Expr, box);
}

PyValue poly_value(Poly p) {
  auto* box = new PolyBox;
  box->p = std::move(p);
  return PyValue::adopt(PyTag::Poly, box);
}

PyResult<SymExpr> value_to_sym(const PyValue& v) {
  if (v.is(PyTag::Poly)) return poly_as_expr(poly_of(v));
  if (auto e = value_to_expr(v)) return std::move(*e);
  return std::unexpected(PyError::type("cannot use " + std::string(py_tag_name(v.tag())) + " as an expression"));
}

// Reads v as a polynomial in the given generator; no value means it cannot be read that way, while
// an error comes only from expr_to_poly.
PyResult<std::optional<Poly>> value_as_poly(const PyValue& v, const Rc<std::string>& generator) {
  if (v.is(PyTag::Poly)) {
    const Poly& p = poly_of(v);
    // Symbolic coefficients have no rational list to compute with; such a polynomial takes part through
    // its expression.
    if (p.sym_coeffs) return std::nullopt;
    if (*p.generator == *generator) return p;
    // With at most one coefficient the generator does not occur, so the constant 5 in y can serve
    // as 5 in x. y + 1 has two coefficients and is refused.
    if (p.coeffs.size() <= 1) return Poly{p.coeffs, generator, std::nullopt};
    return std::nullopt;
  }
  const auto e = value_to_expr(v);
  if (!e) return std::nullopt;
  QV_TRY(auto reading, expr_to_poly(*e, generator));
  if (!reading) return std::nullopt;
  return std::move(*reading);
}

// No value means that neither operand is symbolic; an error inside the value means the operator
// was handled here and failed.
std::optional<PyResult<PyValue>> sym_binary_op(const PyValue& a, const PyValue& b, std::string_view op) {
  if (a.is(PyTag::Poly) || b.is(PyTag::Poly)) return polynomial_case(a, b, op);
  if (a.is(PyTag::Expr) || b.is(PyTag::Expr)) return expression_case(a, b, op);
  return std::nullopt;
}

}  // namespace qv
