// Exact symbolic expressions and one-variable polynomials: the canonical builders of sums, products, powers
// and function values, printing, numeric evaluation, derivatives and substitution, and the bridge through
// which the value runtime's operators, methods and symbolic module reach them.
//
// The builders take their operands by value (they consume them), never fail and express undefined results
// as the values NaN and ComplexInfinity. Every exact rational is in lowest terms with a positive denominator.
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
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
inline constexpr int kSymFuncCount = 15;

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
// polynomial has none); `sym_coeffs` is present when some coefficient is not rational, and `coeffs` is
// then empty.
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

// --- Leaves and small constructors ---
SymExpr sym_number(mpq_class q);  // q must be canonical
SymExpr make_rational(std::int64_t numerator, std::int64_t denominator);
SymExpr sym_symbol(std::string name);
SymExpr sym_constant(SymKind kind);  // Pi, E, ComplexInfinity or NaN
const char* sym_func_name(SymFunc f);
std::optional<SymFunc> sym_func_by_name(std::string_view name);
// Nodes exactly as given, with no canonical form applied: for the builders that have already put their
// operands in order, and for tests that state inputs the canonical builders would change.
SymExpr sym_list_node(SymKind kind, std::vector<SymExpr> operands);  // Add or Mul
SymExpr sym_pow_node(SymExpr base, SymExpr exponent);
SymExpr sym_func_node(SymFunc f, SymExpr argument);

inline bool is_number(const SymExpr& e) { return e.kind == SymKind::Number; }
inline bool is_zero(const SymExpr& e) { return is_number(e) && sgn(e.number) == 0; }
inline bool is_integer(const SymExpr& e) { return is_number(e) && e.number.get_den() == 1; }
inline bool is_even_integer(const SymExpr& e) { return is_integer(e) && mpz_even_p(e.number.get_num_mpz_t()) != 0; }
bool is_number_value(const SymExpr& e, std::int64_t numerator, std::int64_t denominator = 1);

// --- Order, copies, symbols, coefficients ---
// The one total order of terms and factors; equal means structurally identical.
std::strong_ordering sym_cmp(const SymExpr& a, const SymExpr& b);
SymExpr sym_clone(const SymExpr& e);
void free_symbols(const SymExpr& e, std::vector<std::string>& names);
bool has_no_free_symbols(const SymExpr& e);
bool contains_symbol(const SymExpr& e, std::string_view name);
// x = c * rest.
std::pair<mpq_class, SymExpr> split_coefficient(const SymExpr& x);
bool looks_negative(const SymExpr& x);
// True when zoo or nan occurs anywhere in e.
bool has_undefined(const SymExpr& e);
// The most bits any number of e holds (numerator and denominator together); bounds the size of results.
std::uint64_t max_number_bits(const SymExpr& e);

// --- Canonical builders ---
struct SymLess {
  bool operator()(const SymExpr& a, const SymExpr& b) const { return sym_cmp(a, b) < 0; }
};

// A canonical sum built term by term, for sums too large to list first: like terms are collected as they
// come, so it holds one entry per distinct term. finish() gives what sym_add of all the terms gives.
class SymSumBuilder {
 public:
  void add(SymExpr term);
  // The distinct terms collected so far, the constant aside.
  std::size_t distinct_terms() const { return collected_.size(); }
  SymExpr finish() &&;

 private:
  bool has_nan_ = false;
  std::size_t infinities_ = 0;
  mpq_class constant_ = 0;
  std::map<SymExpr, mpq_class, SymLess> collected_;
};

SymExpr sym_add(std::vector<SymExpr> terms);
SymExpr sym_mul(std::vector<SymExpr> factors);
SymExpr sym_add_pair(SymExpr a, SymExpr b);
SymExpr sym_sub(SymExpr a, SymExpr b);
SymExpr sym_mul_pair(SymExpr a, SymExpr b);
SymExpr sym_neg(SymExpr x);
SymExpr sym_div(SymExpr a, SymExpr b);
SymExpr scale_term(mpq_class c, SymExpr t);
SymExpr sym_pow(SymExpr base, SymExpr exponent);
SymExpr sym_sqrt(SymExpr x);
// a**b for two numbers when it can be written with rationals and roots of integers; none otherwise, and
// none when the exact result would exceed the runtime's big-integer limit (the power then stays a node).
std::optional<SymExpr> exact_rational_power(const SymExpr& a, const SymExpr& b);
// Whether base**n, |n| = exponent_magnitude, would pass the runtime's big-integer limit (estimated from the
// sizes alone; GMP aborts the process when it cannot allocate, so nothing that large is ever computed).
bool exact_power_exceeds_limit(const mpq_class& base, double exponent_magnitude);
// n = r**k * rest, drawing out small prime factors that occur k or more times; k from 2 to below 2**32.
std::pair<mpz_class, mpz_class> perfect_power_split(const mpz_class& n, std::uint64_t k);
SymExpr sym_apply(SymFunc func, SymExpr argument);
std::optional<SymExpr> exact_sin_pi(const mpq_class& q);
std::optional<SymExpr> extract_minus_sign(const SymExpr& x);

// --- Printing and numeric values ---
std::string sym_to_string(const SymExpr& e);

using SymbolValues = std::function<std::optional<double>(const std::string& name)>;
enum class EvalFailure : std::uint8_t { Undefined, NotReal };
std::expected<double, EvalFailure> sym_evalf(const SymExpr& e, const SymbolValues& values);

enum class RealEvalFailure : std::uint8_t { Pole, NoValue, NotReal };
std::expected<double, RealEvalFailure> sym_eval_real(const SymExpr& e, const SymbolValues& values);

// --- Derivatives, substitution, expansion ---
// Distributed products (polynomial products and powers, reading an expression as a polynomial, expansion)
// refuse a result of more than kSymTermLimit terms, and an operation that would need more than
// kSymTermProductLimit term products, with "the expression is too complex": such results cannot be held or
// would outlast any computation.
inline constexpr std::size_t kSymTermLimit = 1 << 16;
inline constexpr std::uint64_t kSymTermProductLimit = 1 << 22;
// The derivative in the named symbol; ticks the work meter once, so repeated differentiation is bounded.
PyResult<SymExpr> sym_derive(const SymExpr& e, std::string_view variable);
using SymSubstitution = std::pair<std::string, SymExpr>;  // symbol name, replacement
SymExpr sym_subs(const SymExpr& e, const std::vector<SymSubstitution>& substitutions);
// Every term of a (its terms when a is a sum) times every term of b, summed; one work step per term product,
// refused past the limits above.
PyResult<SymExpr> sym_expand_product(const SymExpr& a, const SymExpr& b);
// Sums and products multiplied out, a sum raised to a positive integer up to 64 multiplied out, function
// arguments expanded; every other power keeps its (expanded) base and its exponent. The limits above bound
// the whole expansion: its term products together, and the terms of every distributed product.
PyResult<SymExpr> sym_expand(const SymExpr& e);

// --- Polynomials ---
using CoeffList = std::vector<SymExpr>;
enum class PolyFailure : std::uint8_t { NotPolynomial, Irrational };

Poly poly_new(std::vector<mpq_class> coeffs, Rc<std::string> generator);
Poly poly_add(const Poly& a, const std::vector<mpq_class>& b);
Poly poly_neg(const Poly& p);
// The products tick the work meter once per term product and are refused past the size limits.
PyResult<Poly> poly_mul(const Poly& a, const std::vector<mpq_class>& b);
PyResult<Poly> poly_pow(const Poly& p, std::uint64_t n);
Poly poly_monic(const Poly& p);
Poly poly_diff(const Poly& p);
SymExpr poly_as_expr(const Poly& p);
// The coefficient list of e in g, or none when e is not a polynomial in g.
PyResult<std::optional<CoeffList>> poly_coeffs(const SymExpr& e, std::string_view generator);
PyResult<CoeffList> coeff_list_mul(const CoeffList& a, const CoeffList& b);
PyResult<std::expected<Poly, PolyFailure>> expr_to_poly(const SymExpr& e, const Rc<std::string>& generator);

// --- Values of the runtime ---
PyValue sym_value(SymExpr e);
PyValue poly_value(Poly p);
PyResult<SymExpr> value_to_sym(const PyValue& v);
PyResult<std::optional<Poly>> value_as_poly(const PyValue& v, const Rc<std::string>& generator);
// The arithmetic operators hand a pair to the algebra first: empty when neither operand is an Expr or a
// Poly (the operator goes on with its own rules), else the result or the error.
std::optional<PyResult<PyValue>> sym_binary_op(const PyValue& a, const PyValue& b, std::string_view op);

// --- The symbolic module and the methods' helpers ---
// A Str gives its text, an Expr that is a symbol its name; anything else Type "a variable is expected".
PyResult<std::string> expect_variable(const PyValue& v);
// The pairs of a Dict as substitutions: each key through expect_variable, each value through value_to_sym.
PyResult<std::vector<SymSubstitution>> subs_pairs(std::span<const std::pair<PyValue, PyValue>> pairs);
// The module's functions by name ("sin", "sqrt", "diff", "Poly", "sign", "prod", "N", "S", …).
PyResult<PyValue> call_sympy_function(std::string_view name, std::span<const PyValue> args);

// --- Errors the symbolic methods share ---
inline PyError type_error(std::string text) { return PyError::type(std::move(text)); }
inline PyError eval_needs_point_error() { return PyError::type("eval() needs a point"); }
inline PyError sign_error() { return PyError::unsupported("sign"); }
inline PyError no_generator_error() { return PyError::unsupported("Poly without a generator"); }
// A result the algebra refuses to build because it would be too large to hold.
inline PyError sym_size_error() { return PyError::unsupported("the expression is too complex"); }

}  // namespace qv
