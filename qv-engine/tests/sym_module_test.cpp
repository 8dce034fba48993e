#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "qv/py_methods.hpp"
#include "qv/py_repr.hpp"
#include "qv/sym_parse.hpp"
#include "sym_oracle_cases.hpp"
#include "sym_test_support.hpp"

namespace qv {
namespace {

using namespace symtest;

SymExpr S(const char* text) {
  auto e = parse_expression(text);
  EXPECT_TRUE(e) << text << ": " << e.error().text();
  return e ? *e : N("0");
}

TEST(SymCalculus, DerivativesSubstitutionsProducts) {
  auto d = [](const char* text, const char* x = "x") { return sym_to_string(*sym_derive(S(text), x)); };
  struct Case {
    std::string got;
    const char* want;
  };
  const std::vector<Case> cases = {
      {d("x^3"), "3*x**2"},
      {d("x^x"), "(log(x) + 1)*x**x"},
      {d("sqrt(x)"), "1/(2*sqrt(x))"},
      {d("sin(2x)"), "2*cos(2*x)"},
      {d("x*y"), "y"},
      {d("y"), "0"},
      {d("pi"), "0"},
      {d("7"), "0"},
      {sym_to_string(*sym_derive(Zoo(), "x")), "nan"},
      {sym_to_string(*sym_derive(Nan(), "x")), "nan"},
      {d("exp(x)"), "exp(x)"},
      {d("log(x)"), "1/x"},
      {sym_to_string(*sym_derive(sym_apply(SymFunc::Abs, X()), "x")), "x/Abs(x)"},
      {d("atan(x)"), "1/(x**2 + 1)"},
      {d("tan(x)"), "tan(x)**2 + 1"},
      {d("asin(x)"), "1/sqrt(-x**2 + 1)"},
      {d("cosh(x)"), "sinh(x)"},
      {sym_to_string(sym_subs(S("x + y"), {{"x", N("1")}})), "y + 1"},
      {sym_to_string(sym_subs(S("x + y"), {{"x", Y()}, {"y", X()}})), "x + y"},
      {sym_to_string(sym_subs(S("sin(x)"), {{"x", Pi()}})), "0"},
      {sym_to_string(sym_subs(S("x**2 + y"), {})), "x**2 + y"},
      {sym_to_string(*sym_expand_product(S("x + 1"), S("x - 1"))), "x**2 - 1"},
      {sym_to_string(*sym_expand_product(N("2"), S("x + 1"))), "2*x + 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// Read from the same text, the algebra prints what sympy prints, and so do the derivatives in x.
TEST(SymCalculus, AgreesWithSympy) {
  for (const auto& c : sym_oracle::kPrinted) EXPECT_EQ(sym_to_string(S(c.text)), c.printed) << c.text;
  for (const auto& c : sym_oracle::kDerivatives) {
    EXPECT_EQ(sym_to_string(*sym_derive(S(c.text), "x")), c.printed) << "d/dx " << c.text;
  }
}

std::string outcome(const PyResult<PyValue>& r) {
  if (!r) return debug_py_error(r.error());
  if (r->is(PyTag::Expr)) return "Expr " + sym_to_string(expr_of(*r));
  return *value_repr(*r);
}

PyValue Str(const char* s) { return make_str(s); }
PyValue Ex(const char* text) { return sym_value(S(text)); }
PyValue I(std::int64_t i) { return PyValue::from_int(i); }
PyValue F(double f) { return PyValue::from_float(f); }

TEST(SymModule, Functions) {
  struct Case {
    const char* name;
    std::vector<PyValue> args;
    const char* want;
  };
  const std::vector<Case> cases = {
      {"sqrt", {I(4)}, "Expr 2"},
      {"sqrt", {I(2)}, "Expr sqrt(2)"},
      {"sin", {Str("x")}, "Type(\"cannot use str as an expression\")"},
      {"cos", {Ex("pi")}, "Expr -1"},
      {"Abs", {I(-3)}, "Expr 3"},
      {"diff", {Ex("x^2")}, "Type(\"diff() needs a variable\")"},
      {"diff", {Ex("x^3"), Str("x"), I(2)}, "Expr 6*x"},
      {"diff", {Ex("x^3"), Str("x"), F(2.9)}, "Expr 6*x"},
      {"diff", {Ex("x^3"), Str("x"), I(-1)}, "Expr x**3"},
      {"diff", {Ex("x^2 y"), Str("x"), Str("y")}, "Expr 2*x"},
      {"diff", {Ex("x^3 y^2"), Ex("x"), I(2), Str("y")}, "Expr 12*x*y"},
      {"diff", {Ex("x"), I(1)}, "Type(\"a variable is expected\")"},
      {"diff", {Ex("x"), Str("x"), PyValue::from_bool(true)}, "Type(\"a variable is expected\")"},
      {"diff", {}, "Type(\"sympy.diff() missing an argument\")"},
      {"Poly", {Ex("x^2 + 1"), Str("x")}, "Poly(x**2 + 1, x, domain='QQ')"},
      {"Poly", {Ex("x*y + x"), Str("x")}, "Poly(x*(y + 1), x, domain='QQ')"},
      {"Poly", {Ex("sin(x)"), Str("x")}, "Other(\"PolynomialError\")"},
      {"Poly", {Ex("x")}, "Unsupported(\"Poly without a generator\")"},
      {"Poly", {Ex("x"), I(1)}, "Type(\"a variable is expected\")"},
      {"sign", {I(-7)}, "Expr -1"},
      {"sign", {Ex("pi - 4")}, "Expr -1"},
      {"sign", {Ex("x")}, "Unsupported(\"sign\")"},
      {"sign", {Str("a")}, "Type(\"sign() of this value\")"},
      {"prod", {make_list({I(2), I(3)})}, "Expr 6"},
      {"prod", {make_list({})}, "Expr 1"},
      {"N", {Ex("pi")}, "3.141592653589793"},
      {"N", {Ex("x")}, "nan"},
      {"N", {sym_value(sym_apply(SymFunc::Asin, N("2")))}, "(nan+nanj)"},
      {"N", {sym_value(Zoo())}, "nan"},
      {"N", {I(3)}, "3.0"},
      {"S", {Str("2x + 1")}, "Expr 2*x + 1"},
      {"S", {Str("1/0")}, "Value(\"division by zero in the expression\")"},
      {"S", {I(5)}, "Expr 5"},
      {"floor", {I(1)}, "Unsupported(\"sympy.floor\")"},
      {"floor", {}, "Unsupported(\"sympy.floor\")"},
      {"N", {}, "Type(\"sympy.N() missing an argument\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(call_sympy_function(c.name, c.args)), c.want) << c.name;

  const PyValue poly = *call_sympy_function("Poly", std::vector<PyValue>{Ex("x^2 + 1"), Str("x")});
  EXPECT_EQ(call_sympy_function("S", std::span<const PyValue>(&poly, 1))->box(), poly.box());
  const PyValue irrational = *call_sympy_function("Poly", std::vector<PyValue>{Ex("x*y + x"), Str("x")});
  EXPECT_EQ(outcome(py_call_method(irrational, "degree", {})), "1");
  EXPECT_EQ(outcome(py_call_method(irrational, "monic", {})),
            "Unsupported(\"method .monic of a polynomial with irrational coefficients\")");
}

// A derivative count near 2**64 ends at a fixed point, or, where the derivatives keep changing, at the work
// limit: one step per differentiation.
TEST(SymModule, HugeDerivativeCountsEnd) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(outcome(call_sympy_function("diff", std::vector<PyValue>{Ex("exp(x)"), Str("x"), F(1e19)})),
            "Expr exp(x)");
  EXPECT_EQ(outcome(call_sympy_function("diff", std::vector<PyValue>{Ex("x^3"), Str("x"), F(1e19)})), "Expr 0");
  set_work_limit(read_work_counter() + 400);
  auto cycling = call_sympy_function("diff", std::vector<PyValue>{Ex("sin(x)"), Str("x"), F(1e19)});
  reset_work_limit();
  clear_work_limit_hit();
  EXPECT_EQ(outcome(cycling), "Unsupported(\"work limit\")");
  EXPECT_LT(std::chrono::steady_clock::now() - start, kHazardBound);
}

// Expansion counts one step per term product and refuses products too large to finish.
TEST(SymModule, ExpansionIsBounded) {
  auto big = py_call_method(Ex("(x + y + z + t + 1)**64"), "expand", {});
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().text(), "the expression is too complex");
  set_work_limit(read_work_counter() + 100);
  auto limited = py_call_method(Ex("(x + y + 1)**20"), "expand", {});
  reset_work_limit();
  clear_work_limit_hit();
  ASSERT_FALSE(limited);
  EXPECT_EQ(limited.error().text(), "work limit");
}

// A refused work step while S builds its expression is the meter's own error, not a fault of the text that a
// procedure would report as bad input.
TEST(SymModule, ParsingAtTheWorkLimitIsNotBadInput) {
  set_work_limit(read_work_counter());
  auto parsed = call_sympy_function("S", std::vector<PyValue>{Str("2x + 1")});
  reset_work_limit();
  EXPECT_TRUE(take_work_limit_hit());
  EXPECT_EQ(outcome(parsed), "Unsupported(\"work limit\")");
  EXPECT_EQ(outcome(call_sympy_function("S", std::vector<PyValue>{Str("2x + 1")})), "Expr 2*x + 1");
}

}  // namespace
}  // namespace qv
