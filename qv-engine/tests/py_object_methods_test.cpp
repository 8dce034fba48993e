/*
 * Checks method calls on expressions, polynomials, patterns and matches through one table of rows,
 * each giving a receiver, a method, its arguments and the outcome wanted. The builders at the top
 * assemble the receivers. run_rows sends a row to py_call_method and compares actual and wanted
 * outcome as text, so values and errors go through the same comparison. Rows that need the
 * symbolic algebra are flagged and run in a test of their own. A last test looks at the receivers
 * after a call and at whether the result is a separate object.
 */
#include <gtest/gtest.h>

#include "method_test_values.hpp"
#include "qv/py_methods.hpp"
#include "qv/py_re.hpp"
#include "qv/sym.hpp"

namespace qv {
namespace {

using namespace method_test;

// --- Expressions built as they stand (no canonical builder is needed to make them) ---

SymExpr num(const char* rational) {
  SymExpr e;
  e.kind = SymKind::Number;
  e.number = mpq_class(rational);
  // mpq_class doesn't reduce text such as "6/4" by itself, and comparing rationals requires lowest
  // terms.
  e.number.canonicalize();
  return e;
}
SymExpr sym(const char* name) { return sym_symbol(name); }
SymExpr constant(SymKind kind) { return sym_constant(kind); }
SymExpr operation(SymKind kind, std::vector<SymExpr> operands) { return sym_list_node(kind, std::move(operands)); }
SymExpr add(std::vector<SymExpr> terms) { return operation(SymKind::Add, std::move(terms)); }
SymExpr mul(std::vector<SymExpr> factors) { return operation(SymKind::Mul, std::move(factors)); }
SymExpr power(SymExpr base, SymExpr exponent) { return sym_pow_node(std::move(base), std::move(exponent)); }
SymExpr apply(SymFunc func, SymExpr argument) { return sym_func_node(func, std::move(argument)); }

PyValue Ex(SymExpr e) { return sym_value(std::move(e)); }

// A rational polynomial in x from its coefficients, lowest degree first.
PyValue Px(std::vector<const char*> coeffs) {
  // Index i holds the coefficient of x**i, so {"-1", "0", "1/3"} is x**2/3 - 1, and an empty list
  // is the zero polynomial.
  Poly p;
  for (const char* c : coeffs) {
    p.coeffs.emplace_back(c);
    p.coeffs.back().canonicalize();
  }
  p.generator = Rc<std::string>::make("x");
  return poly_value(std::move(p));
}

// x**2 + sqrt(2)*x + 1, held by its symbolic coefficients.
PyValue irrational_poly() {
  Poly p;
  p.generator = Rc<std::string>::make("x");
  // The rational list coeffs stays empty and the numbers live only in sym_coeffs. Three entries
  // make degree 2; the middle one is sqrt(2) written as 2**(1/2).
  p.sym_coeffs = Rc<std::vector<SymExpr>>::make(
      std::vector<SymExpr>{num("1"), power(num("2"), num("1/2")), num("1")});
  return poly_value(std::move(p));
}

PyValue Pat(const char* pattern) { return make_pattern_value(*re_compile(pattern)); }
PyValue Mat(const char* pattern, const char* subject) {
  // The double star opens the compile result and then what it holds, while the outer star opens
  // the match outcome. None of them checks for failure, so the pattern must compile and the search
  // must not return an error.
  return *re_match_op(**re_compile(pattern), "search", make_str(subject), 0);
}

std::string expr_text(const SymExpr& e) { return sym_to_string(e); }

// Expressions and polynomials by their contents, everything else by repr; an error in its diagnostic form.
std::string outcome_text(const PyResult<PyValue>& r) {
  if (!r) return debug_py_error(r.error());
  // The Expr( prefix keeps types apart: evaluating at an integer gives Expr(5), while a plain Int
  // 5 would print without it and fail the row.
  if (r->is(PyTag::Expr)) return "Expr(" + expr_text(expr_of(*r)) + ")";
  if (r->is(PyTag::Poly)) {
    const Poly& p = poly_of(*r);
    std::string text = "Poly([";
    // Coefficients print lowest degree first, as 0 and 2 for the derivative 2*x. Only the rational
    // list is read, so symbolic coefficients wouldn't appear here.
    for (std::size_t i = 0; i < p.coeffs.size(); ++i) text += (i ? ", " : "") + p.coeffs[i].get_str();
    return text + "], " + *p.generator + ")";
  }
  return repr_or_error(*r);
}

std::string expected_text(const PyResult<const char*>& want) {
  // Wanted errors pass through the same formatter as actual ones in outcome_text, which makes the
  // two comparable as text.
  return want ? *want : debug_py_error(want.error());
}

struct Case {
  // A label for failure messages only; the call itself is made from the receiver, method and args
  // below.
  const char* call;
  PyValue receiver;
  const char* method;
  std::vector<PyValue> args;
  PyResult<const char*> want;  // outcome_text of the result
  bool algebra = false;        // needs the symbolic algebra
};

// Builds the table afresh on each call. Among the algebra rows, expand multiplies out (x + 1)**2
// and reaches inside sin, but leaves the exponents 65, 1/2 and -2 as powers. subs takes a dict, or
// a variable with its value: a third argument is ignored, yet a dict followed by another argument
// is read as the variable and refused. In {x: 2, 'y': x} the x brought in for y isn't replaced by
// 2 afterwards, so x + y becomes x + 2, not 4.
std::vector<Case> object_cases() {
  const SymExpr x = sym("x"), y = sym("y"), z = sym("z"), one = num("1"), two = num("2");
  const SymExpr x_plus_1 = add({x, one});
  const PyValue x_plus_y = Ex(add({x, y}));
  const char* no_point = "eval() needs a point";
  // has compares whole subexpressions: x + 1 is found inside (2*(x + 1))**3, while the string 'x'
  // and the int 2 match nothing because they aren't expressions. Rational points give exact
  // results, such as 2**70 yielding 2**140 + 1. Float points give Floats, and the infinite ones
  // restrict how the sum is formed: 3 at inf must be 3.0, so inf can't be multiplied by a zero
  // start value, and x**2 + 1 at -inf must be inf, so the absent x term can't be added as 0 *
  // -inf, which is NaN.
  std::vector<Case> cases = {
      // Patterns and matches; python3 made the expectations of the rows that behave as in Python.
#include "object_method_cases.inc"

      // Expressions: has and expand of leaves work on the expression as it stands.
      {"(x + y).has(x)", x_plus_y, "has", {Ex(x)}, Ok("True")},
      {"(x + y).has('x')", x_plus_y, "has", {S("x")}, Ok("False")},
      {"(x + y).has()", x_plus_y, "has", {}, Ok("False")},
      {"(x + y).has(z)", x_plus_y, "has", {Ex(z)}, Ok("False")},
      {"(x + y).has(1, z, y)", x_plus_y, "has", {I(1), Ex(z), Ex(y)}, Ok("True")},
      {"(x + y).has(x + y)", x_plus_y, "has", {Ex(add({x, y}))}, Ok("True")},
      {"x.has(x + y)", Ex(x), "has", {x_plus_y}, Ok("False")},
      {"(x**2).has(2)", Ex(power(x, two)), "has", {Ex(two)}, Ok("True")},
      {"(x**2).has(int 2)", Ex(power(x, two)), "has", {I(2)}, Ok("False")},
      {"sin(x).has(x)", Ex(apply(SymFunc::Sin, x)), "has", {Ex(x)}, Ok("True")},
      {"(2*(x + 1))**3 .has(x + 1)", Ex(power(mul({two, x_plus_1}), num("3"))), "has", {Ex(x_plus_1)}, Ok("True")},
      {"(2*(x + 1)).has(x + 2)", Ex(mul({two, x_plus_1})), "has", {Ex(add({x, two}))}, Ok("False")},
      {"x.expand()", Ex(x), "expand", {}, Ok("Expr(x)")},
      {"(3/2).expand()", Ex(num("3/2")), "expand", {}, Ok("Expr(3/2)")},
      {"pi.expand()", Ex(constant(SymKind::Pi)), "expand", {I(1)}, Ok("Expr(pi)")},
      {"x.subs()", Ex(x), "subs", {}, Err(PyErrorKind::Type, ".subs() missing an argument")},
      {"x.subs(2)", Ex(x), "subs", {I(2)}, Err(PyErrorKind::Type, "subs() arguments")},
      {"x.subs('x')", Ex(x), "subs", {S("x")}, Err(PyErrorKind::Type, "subs() arguments")},
      {"x.subs([('x', 2)])", Ex(x), "subs", {L({T({S("x"), I(2)})})}, Err(PyErrorKind::Type, "subs() arguments")},
      {"x.simplify()", Ex(x), "simplify", {}, Err(PyErrorKind::Unsupported, "expression method .simplify")},
      {"x.Expand()", Ex(x), "Expand", {}, Err(PyErrorKind::Unsupported, "expression method .Expand")},

      // Polynomials with rational coefficients.
      {"Poly(x**2 + 1).degree()", Px({"1", "0", "1"}), "degree", {}, Ok("2")},
      {"Poly(3).degree()", Px({"3"}), "degree", {}, Ok("0")},
      {"Poly(0).degree()", Px({}), "degree", {}, Ok("-inf")},
      {"Poly(x**2 + 1).eval(2)", Px({"1", "0", "1"}), "eval", {I(2)}, Ok("Expr(5)")},
      {"Poly(x**2 + 1).eval(True)", Px({"1", "0", "1"}), "eval", {B(true)}, Ok("Expr(2)")},
      {"Poly(x**2 + 1).eval(2**70)", Px({"1", "0", "1"}), "eval", {Big("1180591620717411303424")},
       Ok("Expr(1393796574908163946345982392040522594123777)")},
      {"Poly(x**2 + 1).eval(Fraction(1, 2))", Px({"1", "0", "1"}), "eval", {make_fraction(mpq_class(1, 2))},
       Ok("Expr(5/4)")},
      {"Poly(x**2 + 1).eval(Rational(-1, 3))", Px({"1", "0", "1"}), "eval", {Ex(num("-1/3"))}, Ok("Expr(10/9)")},
      {"Poly(x**2/3 - 1).eval(3)", Px({"-1", "0", "1/3"}), "eval", {I(3)}, Ok("Expr(2)")},
      {"Poly(x**2 + 1).eval(2.0)", Px({"1", "0", "1"}), "eval", {F(2.0)}, Ok("5.0")},
      {"Poly(x**2 + 1).eval(0.5)", Px({"1", "0", "1"}), "eval", {F(0.5)}, Ok("1.25")},
      {"Poly(x/3).eval(1.0)", Px({"0", "1/3"}), "eval", {F(1.0)}, Ok("0.3333333333333333")},
      {"Poly(x**2 + 1).eval(-inf)", Px({"1", "0", "1"}), "eval", {F(-kInf)}, Ok("inf")},
      {"Poly(x**2 + 1).eval(nan)", Px({"1", "0", "1"}), "eval", {F(kNan)}, Ok("nan")},
      {"Poly(x**2 + 1).eval(1e200)", Px({"1", "0", "1"}), "eval", {F(1e200)}, Ok("inf")},
      {"Poly(0).eval(3)", Px({}), "eval", {I(3)}, Ok("Expr(0)")},
      {"Poly(0).eval(3.0)", Px({}), "eval", {F(3.0)}, Ok("0.0")},
      {"Poly(3).eval(inf)", Px({"3"}), "eval", {F(kInf)}, Ok("3.0")},
      {"Poly(x**2 + 1).eval('2')", Px({"1", "0", "1"}), "eval", {S("2")},
       Err(PyErrorKind::Type, "a number is required")},
      {"Poly(x**2 + 1).eval(1j)", Px({"1", "0", "1"}), "eval", {PyValue::from_complex(0, 1)},
       Err(PyErrorKind::Type, "a number is required")},
      {"Poly(x**2 + 1).eval()", Px({"1", "0", "1"}), "eval", {}, Err(PyErrorKind::Type, no_point)},
      {"Poly(x).roots()", Px({"0", "1"}), "roots", {}, Err(PyErrorKind::Unsupported, "polynomial method .roots")},

      // A polynomial with an irrational coefficient knows only its degree.
      {"Poly(x**2 + sqrt(2)*x + 1).degree()", irrational_poly(), "degree", {I(5)}, Ok("2")},
      {"Poly(x**2 + sqrt(2)*x + 1).monic()", irrational_poly(), "monic", {},
       Err(PyErrorKind::Unsupported, "method .monic of a polynomial with irrational coefficients")},
      {"Poly(x**2 + sqrt(2)*x + 1).eval()", irrational_poly(), "eval", {},
       Err(PyErrorKind::Unsupported, "method .eval of a polynomial with irrational coefficients")},
      {"Poly(x**2 + sqrt(2)*x + 1).roots()", irrational_poly(), "roots", {},
       Err(PyErrorKind::Unsupported, "method .roots of a polynomial with irrational coefficients")},

      // Rows on the symbolic algebra.
      {"((x + 1)**2).expand()", Ex(power(x_plus_1, two)), "expand", {}, Ok("Expr(x**2 + 2*x + 1)"), true},
      {"((x + 1)**65).expand()", Ex(power(x_plus_1, num("65"))), "expand", {}, Ok("Expr((x + 1)**65)"), true},
      {"((x + 1)**(1/2)).expand()", Ex(power(x_plus_1, num("1/2"))), "expand", {}, Ok("Expr(sqrt(x + 1))"), true},
      {"((x + 1)**-2).expand()", Ex(power(x_plus_1, num("-2"))), "expand", {}, Ok("Expr((x + 1)**(-2))"), true},
      {"(2*(x + 1)).expand()", Ex(mul({two, x_plus_1})), "expand", {}, Ok("Expr(2*x + 2)"), true},
      {"((x + 1)*(x - 1)).expand()", Ex(mul({x_plus_1, add({x, num("-1")})})), "expand", {}, Ok("Expr(x**2 - 1)"),
       true},
      {"sin(2*(x + 1)).expand()", Ex(apply(SymFunc::Sin, mul({two, x_plus_1}))), "expand", {},
       Ok("Expr(sin(2*x + 2))"), true},
      {"(x + y).subs({'x': 2})", x_plus_y, "subs", {D({{S("x"), I(2)}})}, Ok("Expr(y + 2)"), true},
      {"(x + y).subs({x: 2, 'y': x})", x_plus_y, "subs", {D({{Ex(x), I(2)}, {S("y"), Ex(x)}})}, Ok("Expr(x + 2)"),
       true},
      {"(x + y).subs('x', 2)", x_plus_y, "subs", {S("x"), I(2)}, Ok("Expr(y + 2)"), true},
      {"(x + y).subs(x, 2, 99)", x_plus_y, "subs", {Ex(x), I(2), I(99)}, Ok("Expr(y + 2)"), true},
      {"(x + y).subs({1: 2})", x_plus_y, "subs", {D({{I(1), I(2)}})},
       Err(PyErrorKind::Type, "a variable is expected"), true},
      {"(x + y).subs({'x': 2}, 1)", x_plus_y, "subs", {D({{S("x"), I(2)}}), I(1)},
       Err(PyErrorKind::Type, "a variable is expected"), true},
      {"(x**2).diff(x)", Ex(power(x, two)), "diff", {Ex(x)}, Ok("Expr(2*x)"), true},
      {"(x**2).diff('x', 2)", Ex(power(x, two)), "diff", {S("x"), I(2)}, Ok("Expr(2)"), true},
      {"(x**2).diff()", Ex(power(x, two)), "diff", {}, Err(PyErrorKind::Type, "diff() needs a variable"), true},
      {"pi.evalf()", Ex(constant(SymKind::Pi)), "evalf", {}, Ok("3.141592653589793"), true},
      {"pi.evalf(50)", Ex(constant(SymKind::Pi)), "evalf", {I(50)}, Ok("3.141592653589793"), true},
      {"Poly(x**2 + 1).diff()", Px({"1", "0", "1"}), "diff", {}, Ok("Poly([0, 2], x)"), true},
      {"Poly(3).diff()", Px({"3"}), "diff", {}, Ok("Poly([], x)"), true},
      {"Poly(2*x**2 + 2).monic()", Px({"2", "0", "2"}), "monic", {}, Ok("Poly([1, 0, 1], x)"), true},
      {"Poly(x/2 + 3).monic()", Px({"3", "1/2"}), "monic", {}, Ok("Poly([6, 1], x)"), true},
      {"Poly(0).monic()", Px({}), "monic", {}, Ok("Poly([], x)"), true},
  };
  return cases;
}

void run_rows(bool algebra) {
  // The returned vector is a temporary that lives as long as the loop, so rows can be held by
  // reference.
  for (Case& c : object_cases()) {
    // Each row belongs to exactly one of the two tests, so running both covers the table without
    // repeats.
    if (c.algebra != algebra) continue;
    SCOPED_TRACE(c.call);
    EXPECT_EQ(outcome_text(py_call_method(c.receiver, c.method, c.args)), expected_text(c.want));
  }
}

TEST(ObjectMethods, Table) { run_rows(false); }

TEST(ObjectMethods, TableRowsOnTheSymbolicAlgebra) {
  run_rows(true);
}

// Methods never change an expression or a polynomial: results are new values.
TEST(ObjectMethods, ReceiversStayAsTheyWere) {
  const PyValue poly = Px({"1", "0", "1"});
  const PyValue expr = Ex(sym("x"));
  auto at = py_call_method(poly, "eval", std::vector<PyValue>{I(2)});
  auto expanded = py_call_method(expr, "expand", {});
  ASSERT_TRUE(at && expanded);
  EXPECT_EQ(outcome_text(poly), "Poly([1, 0, 1], x)");
  // A lone symbol expands to itself, but the result must still be a different object, not the
  // receiver handed back.
  EXPECT_FALSE(py_is(*expanded, expr));
  // A count of 1 means the result alone holds its box, so no other counted holder shares it.
  EXPECT_EQ(expanded->box()->refs, 1u);
}

}  // namespace
}  // namespace qv
