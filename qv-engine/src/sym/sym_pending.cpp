// Entry points of the symbolic algebra that is not built yet (see qv/sym.hpp).
#include "qv/sym.hpp"

namespace qv {

namespace {
constexpr const char* kNotBuilt = "symbolic algebra is not available in this build";

[[noreturn]] void not_built() { internal_fault(kNotBuilt); }
}  // namespace

SymExpr sym_clone(const SymExpr& e) { return e; }

std::optional<double> sym_evalf(const SymExpr&, const SymbolValues&) { not_built(); }

void free_symbols(const SymExpr&, std::vector<std::string>&) { not_built(); }
std::string sym_to_string(const SymExpr&) { not_built(); }
SymExpr poly_as_expr(const Poly&) { not_built(); }
SymExpr sym_neg(const SymExpr&) { not_built(); }
Poly poly_neg(const Poly&) { not_built(); }

PyResult<SymExpr> value_to_sym(const PyValue&) { return std::unexpected(PyError::unsupported(kNotBuilt)); }

PyValue sym_value(SymExpr e) {
  auto* box = new ExprBox;
  box->e = std::move(e);
  return PyValue::adopt(PyTag::Expr, box);
}

PyValue poly_value(Poly p) {
  auto* box = new PolyBox;
  box->p = std::move(p);
  return PyValue::adopt(PyTag::Poly, box);
}

SymExpr sym_add(std::vector<SymExpr>) { not_built(); }
SymExpr sym_pow(const SymExpr&, const SymExpr&) { not_built(); }
SymExpr sym_apply(SymFunc, const SymExpr&) { not_built(); }
SymExpr sym_expand_product(const SymExpr&, const SymExpr&) { not_built(); }
SymExpr make_rational(std::int64_t, std::int64_t) { not_built(); }
SymExpr sym_subs(const SymExpr&, const std::vector<SymSubstitution>&) { not_built(); }
Poly poly_diff(const Poly&) { not_built(); }
Poly poly_monic(const Poly&) { not_built(); }

PyResult<std::string> expect_variable(const PyValue&) { return std::unexpected(PyError::unsupported(kNotBuilt)); }
PyResult<std::vector<SymSubstitution>> subs_pairs(std::span<const std::pair<PyValue, PyValue>>) {
  return std::unexpected(PyError::unsupported(kNotBuilt));
}
PyResult<PyValue> call_sympy_function(std::string_view, std::span<const PyValue>) {
  return std::unexpected(PyError::unsupported(kNotBuilt));
}

std::optional<PyResult<PyValue>> sym_binary_op(const PyValue& a, const PyValue& b, std::string_view) {
  auto symbolic = [](const PyValue& v) { return v.is(PyTag::Expr) || v.is(PyTag::Poly); };
  if (!symbolic(a) && !symbolic(b)) return std::nullopt;
  return std::unexpected(PyError::unsupported(kNotBuilt));
}

}  // namespace qv
