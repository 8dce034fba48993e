// The symbolic module's functions by name ("sympy.…" in messages) and the helpers of the methods of Expr
// values: variables, substitution pairs.
#include <cmath>
#include <limits>

#include "qv/py_arith.hpp"
#include "qv/py_iter.hpp"
#include "qv/sym.hpp"
#include "qv/sym_parse.hpp"
#include "qv/try.hpp"

namespace qv {

namespace {

// Looks up a module function by name and runs it on Python values. call_sympy_function admits a
// name through is_module_function, then hands the arguments to a handler or applies the function
// itself; the work is done on SymExpr values, which sym_value wraps again for the caller. Errors
// travel back as PyResult through QV_TRY. This lookup has no value for any symbol, so sign and N
// evaluate expressions without assigning their symbols.
const SymbolValues kNoSymbolValues = [](const std::string&) { return std::optional<double>(); };

PyResult<PyValue> first_arg(std::span<const PyValue> args, std::string_view name) {
  if (args.empty()) return std::unexpected(type_error("sympy." + std::string(name) + "() missing an argument"));
  return args.front();
}

// A derivative count: truncated toward zero, negative or NaN as 0, beyond the unsigned range as its largest.
std::uint64_t derivative_count(double v) {
  // Written as a negated comparison so that NaN, which compares false with everything, also lands
  // here.
  if (!(v > 0.0)) return 0;
  // The bound is 2**64: casting a double that large to uint64_t would be undefined behaviour.
  if (v >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(v);
}

PyResult<PyValue> diff_function(std::span<const PyValue> args) {
  QV_TRY(const PyValue x, first_arg(args, "diff"));
  QV_TRY(SymExpr f, value_to_sym(x));
  if (args.size() < 2) return std::unexpected(type_error("diff() needs a variable"));
  for (std::size_t i = 1; i < args.size(); ++i) {
    QV_TRY(const std::string variable, expect_variable(args[i]));
    std::uint64_t count = 1;
    // A number right after a variable is that variable's count and is skipped below, so the
    // arguments (f, x, 2, y) derive twice by x and once by y. A count of 0 leaves f unchanged,
    // though the variable is still checked.
    if (i + 1 < args.size() && (args[i + 1].is(PyTag::Int) || args[i + 1].is(PyTag::Float))) {
      QV_TRY(const double value, value_to_f64(args[i + 1]));
      count = derivative_count(value);
      ++i;
    }
    for (std::uint64_t k = 0; k < count; ++k) {
      QV_TRY(SymExpr next, sym_derive(f, variable));
      // A derivative equal to its expression (0, exp(x)) stays so: further steps change nothing.
      const bool fixed = sym_cmp(next, f) == 0;
      f = std::move(next);
      // Keeps a count near 2**64 from spinning here once a step returns its own input.
      if (fixed) break;
    }
  }
  return sym_value(std::move(f));
}

PyResult<PyValue> poly_function(std::span<const PyValue> args) {
  QV_TRY(const PyValue x, first_arg(args, "Poly"));
  if (args.size() < 2) return std::unexpected(no_generator_error());
  QV_TRY(const std::string name, expect_variable(args[1]));
  const Rc<std::string> generator = Rc<std::string>::make(name);
  if (x.is(PyTag::Poly)) {
    // The same coefficients, symbolic ones included, under the new generator's name.
    Poly renamed = poly_of(x);
    renamed.generator = generator;
    return poly_value(std::move(renamed));
  }
  QV_TRY(const SymExpr e, value_to_sym(x));
  QV_TRY(auto reading, expr_to_poly(e, generator));
  if (reading) return poly_value(std::move(*reading));
  // Reached when expr_to_poly gave a failure reason instead of a polynomial. Unless that reason is
  // NotPolynomial or no coefficients are found, the coefficients are kept as expressions in
  // sym_coeffs.
  QV_TRY(auto coeffs, poly_coeffs(e, *generator));
  if (reading.error() == PolyFailure::NotPolynomial || !coeffs) {
    return std::unexpected(PyError::other("PolynomialError"));
  }
  while (!coeffs->empty() && is_zero(coeffs->back())) coeffs->pop_back();
  Poly p;
  p.generator = generator;
  p.sym_coeffs = Rc<std::vector<SymExpr>>::make(std::move(*coeffs));
  return poly_value(std::move(p));
}

PyResult<PyValue> sign_function(const PyValue& x) {
  const auto e = value_to_expr(x);
  if (!e) return std::unexpected(type_error("sign() of this value"));
  int sign = 0;
  // An exact number gives its sign without rounding; anything else is evaluated as a double, and a
  // failed evaluation becomes sign_error.
  if (is_number(*e)) {
    sign = sgn(e->number);
  } else {
    const auto v = sym_eval_real(*e, kNoSymbolValues);
    if (!v) return std::unexpected(sign_error());
    sign = *v > 0.0 ? 1 : *v < 0.0 ? -1 : 0;
  }
  return sym_value(make_rational(sign, 1));
}

PyResult<PyValue> prod_function(std::span<const PyValue> args) {
  QV_TRY(const PyValue x, first_arg(args, "prod"));
  QV_TRY(const auto items, iter_values(x));
  // The product starts as a symbolic 1, which is also the result for an empty iterable.
  PyValue product = sym_value(make_rational(1, 1));
  for (const PyValue& item : items) {
    QV_TRY(product, py_mul(product, item));
  }
  return product;
}

PyResult<PyValue> numeric_function(const PyValue& x) {
  if (x.is(PyTag::Int) || x.is(PyTag::Float)) {
    QV_TRY(const double v, value_to_f64(x));
    return PyValue::from_float(v);
  }
  QV_TRY(const SymExpr e, value_to_sym(x));
  const auto v = sym_eval_real(e, kNoSymbolValues);
  if (v) return PyValue::from_float(*v);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A failed evaluation is a NaN value rather than an error, complex when the expression is not
  // real; only a failed conversion is returned as an error.
  if (v.error() == RealEvalFailure::NotReal) return PyValue::from_complex(nan, nan);
  return PyValue::from_float(nan);
}

PyResult<PyValue> parse_function(const PyValue& x) {
  if (x.is(PyTag::Str)) {
    QV_TRY(SymExpr parsed, parse_expression(str_of(x)));
    return sym_value(std::move(parsed));
  }
  // Tested before the conversion, so a polynomial comes back as a polynomial.
  if (x.is(PyTag::Poly)) return x;
  QV_TRY(SymExpr e, value_to_sym(x));
  return sym_value(std::move(e));
}

// Each name listed here needs its own branch in call_sympy_function: a name that falls through
// there is looked up with sym_func_by_name and dereferenced unchecked.
bool is_module_function(std::string_view name) {
  if (name == "sqrt" || name == "diff" || name == "Poly" || name == "sign" || name == "prod" || name == "N" ||
      name == "S") {
    return true;
  }
  return sym_func_by_name(name).has_value();
}

}  // namespace

// Accepts a string as it stands or an expression that is a lone symbol; a compound such as x + 1
// is refused.
PyResult<std::string> expect_variable(const PyValue& v) {
  if (v.is(PyTag::Str)) return str_of(v);
  if (v.is(PyTag::Expr) && expr_of(v).kind == SymKind::Symbol) return *expr_of(v).name;
  return std::unexpected(type_error("a variable is expected"));
}

// Pairs keep their order and duplicate keys stay; the first bad key or value ends the conversion
// with its error.
PyResult<std::vector<SymSubstitution>> subs_pairs(std::span<const std::pair<PyValue, PyValue>> pairs) {
  std::vector<SymSubstitution> out;
  out.reserve(pairs.size());
  for (const auto& [key, value] : pairs) {
    QV_TRY(std::string name, expect_variable(key));
    QV_TRY(SymExpr replacement, value_to_sym(value));
    out.emplace_back(std::move(name), std::move(replacement));
  }
  return out;
}

PyResult<PyValue> call_sympy_function(std::string_view name, std::span<const PyValue> args) {
  if (!is_module_function(name)) return std::unexpected(PyError::unsupported("sympy." + std::string(name)));
  if (name == "diff") return diff_function(args);
  if (name == "Poly") return poly_function(args);
  if (name == "prod") return prod_function(args);
  // From here on only the first argument is read.
  QV_TRY(const PyValue x, first_arg(args, name));
  if (name == "sign") return sign_function(x);
  if (name == "N") return numeric_function(x);
  if (name == "S") return parse_function(x);
  QV_TRY(SymExpr e, value_to_sym(x));
  if (name == "sqrt") return sym_value(sym_sqrt(std::move(e)));
  return sym_value(sym_apply(*sym_func_by_name(name), std::move(e)));
}

}  // namespace qv
