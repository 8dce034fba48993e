// Entry points of the symbolic algebra that is not built yet (see qv/sym.hpp).
#include "qv/sym.hpp"

namespace qv {

namespace {
// Gives the symbolic entry points bodies that ignore their arguments and, where the return type
// can carry an error, refuse with this message.
constexpr const char* kNotBuilt = "symbolic algebra is not available in this build";
}  // namespace

PyResult<SymExpr> sym_derive(const SymExpr&, std::string_view) { return std::unexpected(PyError::unsupported(kNotBuilt)); }
// The return type has no room for an error, so the expression comes back unsubstituted.
SymExpr sym_subs(const SymExpr& e, const std::vector<SymSubstitution>&) { return e; }
// Shares its signature with the definition in sym_expand.cpp, so one program cannot link both.
PyResult<SymExpr> sym_expand_product(const SymExpr&, const SymExpr&) {
  return std::unexpected(PyError::unsupported(kNotBuilt));
}
PyResult<std::string> expect_variable(const PyValue&) { return std::unexpected(PyError::unsupported(kNotBuilt)); }
PyResult<std::vector<SymSubstitution>> subs_pairs(std::span<const std::pair<PyValue, PyValue>>) {
  return std::unexpected(PyError::unsupported(kNotBuilt));
}
PyResult<PyValue> call_sympy_function(std::string_view, std::span<const PyValue>) {
  return std::unexpected(PyError::unsupported(kNotBuilt));
}

}  // namespace qv
