#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <span>

#include "qv/py_arith.hpp"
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

// The terms of a sum in x, y, z, t: exponents to the coefficient's text.
std::map<std::array<int, 4>, std::string> monomials(const SymExpr& e) {
  std::map<std::array<int, 4>, std::string> out;
  const std::span<const SymExpr> terms = e.kind == SymKind::Add ? std::span<const SymExpr>(*e.operands)
                                                               : std::span<const SymExpr>(&e, 1);
  for (const SymExpr& term : terms) {
    const auto [c, rest] = split_coefficient(term);
    std::array<int, 4> exponents{};
    const std::span<const SymExpr> factors = rest.kind == SymKind::Mul ? std::span<const SymExpr>(*rest.operands)
                                             : is_number(rest)          ? std::span<const SymExpr>()
                                                                        : std::span<const SymExpr>(&rest, 1);
    for (const SymExpr& f : factors) {
      const SymExpr& symbol = f.kind == SymKind::Pow ? *f.base : f;
      const int power = f.kind == SymKind::Pow ? static_cast<int>(f.exponent->number.get_num().get_si()) : 1;
      exponents[std::string_view("xyzt").find(*symbol.name)] = power;
    }
    out[exponents] = c.get_str();
  }
  return out;
}

// Expanded, the algebra prints what sympy prints for sums in one symbol. Powers of sums in several symbols
// print their terms of equal degree in another order, so their every term and coefficient is compared.
TEST(SymCalculus, ExpansionsAgreeWithSympy) {
  for (const auto& c : sym_oracle::kExpanded) {
    auto expanded = sym_expand(S(c.text));
    ASSERT_TRUE(expanded) << c.text;
    EXPECT_EQ(sym_to_string(*expanded), c.printed) << c.text;
  }
  for (const auto& c : sym_oracle::kExpansions) {
    auto expanded = sym_expand(S(c.text));
    ASSERT_TRUE(expanded) << c.text << ": " << expanded.error().text();
    const auto got = monomials(*expanded);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(c.count)) << c.text;
    for (const auto& m : std::span(c.terms, c.count)) {
      const auto it = got.find({m.x, m.y, m.z, m.t});
      ASSERT_NE(it, got.end()) << c.text << ": no term x**" << m.x << " y**" << m.y << " z**" << m.z << " t**" << m.t;
      EXPECT_EQ(it->second, m.coefficient) << c.text << ": x**" << m.x << " y**" << m.y << " z**" << m.z << " t**" << m.t;
    }
  }
}

// Multiplied out on exponents or term by term, an expansion is the canonical sum of every term product built
// through the builders, and books one work step per term product.
TEST(SymCalculus, ExpansionIsTheSumOfTermProducts) {
  auto terms = [](const SymExpr& e) {
    return e.kind == SymKind::Add ? *e.operands : std::vector<SymExpr>{e};
  };
  auto distributed = [&](const SymExpr& a, const SymExpr& b) {
    std::vector<SymExpr> products;
    for (const SymExpr& u : terms(a)) {
      for (const SymExpr& v : terms(b)) products.push_back(sym_mul_pair(u, v));
    }
    return sym_add(std::move(products));
  };
  struct Case {
    const char* base;
    const char* other;  // a product with this, or, when empty, the base to the power n
    unsigned n;
  };
  const Case cases[] = {
      {"x + y", "x - y", 0},
      {"2x + 3y - 1/2", "x^2 - y + pi", 0},
      {"x + 1/x", "x - 1/x", 0},
      {"x^2 y + pi*x - 3", "y^3 - x*y + 2", 0},
      {"sin(x) + x", "sin(x) - cos(x)", 0},
      {"sqrt(x) + y", "sqrt(x) - y", 0},
      {"x^(2/3) - 1/x", "x^(1/6) + 2", 0},
      {"sqrt(2) + x", "sqrt(2) - x", 0},
      {"x + sqrt(x + 1)", "x - sqrt(x + 1)", 0},
      {"e + x", "e - x", 0},
      {"t + 1", "7", 0},
      {"x", "y", 0},
      {"x + y + z + 1", "", 6},
      {"x - y", "", 7},
      {"x + 1/x", "", 5},
      {"sin(x) + cos(x) + 1", "", 4},
      {"2pi*x - y/3", "", 5},
      {"x^(1/3) + sqrt(x) + 1", "", 6},
      {"sqrt(sin(x)) + sqrt(pi) - 1/sqrt(t)", "", 4},
      {"x + sqrt(x + 1)", "", 3},
      {"e + x", "", 3},
  };
  for (const Case& c : cases) {
    const SymExpr base = S(c.base);
    const SymExpr other = *c.other ? S(c.other) : sym_pow(base, make_rational(c.n, 1));
    SymExpr want = make_rational(1, 1);
    std::uint64_t products = 0;
    if (*c.other) {
      want = distributed(base, other);
      products = terms(base).size() * terms(other).size();
    } else {
      // The base is expanded first, its products of factors each a step.
      const std::uint64_t start = read_work_counter();
      ASSERT_TRUE(sym_expand(base));
      products = read_work_counter() - start;
      for (unsigned k = 0; k < c.n; ++k) {
        products += terms(want).size() * terms(base).size();
        want = distributed(want, base);
      }
    }
    const std::uint64_t before = read_work_counter();
    const auto got = *c.other ? sym_expand_product(base, other) : sym_expand(other);
    EXPECT_EQ(read_work_counter() - before, products) << c.base << " / " << c.other << " ^" << c.n;
    ASSERT_TRUE(got) << c.base;
    EXPECT_EQ(sym_cmp(*got, want), std::strong_ordering::equal)
        << c.base << " / " << c.other << " ^" << c.n << ": " << sym_to_string(*got) << " vs " << sym_to_string(want);
  }
  // (x + y + 1)**52 multiplies 1, 3, 6, ... terms by 3 in turn: 3 * C(54, 3) term products.
  const SymExpr power = S("(x + y + 1)**52");
  const std::uint64_t before = read_work_counter();
  ASSERT_TRUE(sym_expand(power));
  EXPECT_EQ(read_work_counter() - before, 74412u);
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

// Expansion counts one step per term product and refuses results too large to hold: (x + y + z + t + 1)**64
// has 814,385 terms, past the limit of 65,536 (its refusal is timed in sym_bench).
TEST(SymModule, ExpansionIsBounded) {
  auto big = py_call_method(Ex("(x + y + z + t + 1)**64"), "expand", {});
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error().text(), "the expression is too complex");
  EXPECT_EQ(big.error().kind, PyErrorKind::Unsupported);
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

// Real evaluation: a pole (zero to a negative power, csc and cot where the sine is 0) fails as a Pole, which
// "N" answers with NaN and "sign" refuses; log(0) is negative infinity, a value, so "N" gives -inf and "sign"
// gives -1.
TEST(SymModule, PolesAndTheLogarithmOfZero) {
  const auto none = [](const std::string&) { return std::optional<double>(); };
  struct Case {
    const char* label;
    SymExpr e;
    const char* n;
    const char* sign;
  };
  const Case cases[] = {
      {"0**-1", raw_pow(N("0"), N("-1")), "nan", "Unsupported(\"sign\")"},
      {"0**(-1/3)", raw_pow(N("0"), N("-1/3")), "nan", "Unsupported(\"sign\")"},
      {"0**(-pi)", raw_pow(N("0"), sym_neg(Pi())), "nan", "Unsupported(\"sign\")"},
      {"csc(0)", raw_func(SymFunc::Csc, N("0")), "nan", "Unsupported(\"sign\")"},
      {"cot(0)", raw_func(SymFunc::Cot, N("0")), "nan", "Unsupported(\"sign\")"},
      {"x + 1/0", raw_list(SymKind::Add, {X(), raw_pow(N("0"), N("-1"))}), "nan", "Unsupported(\"sign\")"},
      {"log(0)", raw_func(SymFunc::Log, N("0")), "-inf", "Expr -1"},
      {"-log(0)", raw_list(SymKind::Mul, {N("-1"), raw_func(SymFunc::Log, N("0"))}), "inf", "Expr 1"},
  };
  for (const Case& c : cases) {
    const auto real = sym_eval_real(c.e, none);
    if (std::string_view(c.n) == "nan") {
      ASSERT_FALSE(real) << c.label;
      // The symbol of x + 1/0 is met first: no value, before the pole.
      EXPECT_EQ(real.error(), std::string_view(c.label) == "x + 1/0" ? RealEvalFailure::NoValue : RealEvalFailure::Pole)
          << c.label;
    }
    const PyValue v = sym_value(c.e);
    EXPECT_EQ(outcome(call_sympy_function("N", std::span<const PyValue>(&v, 1))), c.n) << c.label;
    EXPECT_EQ(outcome(call_sympy_function("sign", std::span<const PyValue>(&v, 1))), c.sign) << c.label;
  }
}

// "Poly" of a polynomial gives the same coefficients under the new generator, symbolic ones included.
TEST(SymModule, PolyRenamesItsGenerator) {
  const PyValue rational = *call_sympy_function("Poly", std::vector<PyValue>{Ex("2x^2 - 1/2"), Str("x")});
  const PyValue irrational = *call_sympy_function("Poly", std::vector<PyValue>{Ex("x*y + x"), Str("x")});
  const PyValue zero = *call_sympy_function("Poly", std::vector<PyValue>{Ex("0"), Str("x")});
  struct Case {
    const PyValue& poly;
    PyValue generator;
    const char* want;
  };
  const Case cases[] = {
      {rational, Str("t"), "Poly(2*t**2 - 1/2, t, domain='QQ')"},
      {rational, Ex("z"), "Poly(2*z**2 - 1/2, z, domain='QQ')"},
      {rational, Str("x"), "Poly(2*x**2 - 1/2, x, domain='QQ')"},
      {irrational, Str("t"), "Poly(t*(y + 1), t, domain='QQ')"},
      {zero, Str("y"), "Poly(0, y, domain='QQ')"},
      {rational, I(1), "Type(\"a variable is expected\")"},
  };
  for (const Case& c : cases) {
    const auto renamed = call_sympy_function("Poly", std::vector<PyValue>{c.poly, c.generator});
    EXPECT_EQ(outcome(renamed), c.want) << c.want;
  }
  // The renamed polynomial computes in its new generator.
  const PyValue in_t = *call_sympy_function("Poly", std::vector<PyValue>{rational, Str("t")});
  EXPECT_EQ(outcome(py_call_method(in_t, "diff", {})), "Poly(4*t, t, domain='QQ')");
  EXPECT_EQ(outcome(py_mul(in_t, Ex("t"))), "Poly(2*t**3 - t/2, t, domain='QQ')");
}

}  // namespace
}  // namespace qv
