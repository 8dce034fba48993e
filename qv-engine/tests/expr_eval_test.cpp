#include "qv/expr_eval.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace qv {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kU = 0x1p-52;
constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;
constexpr double kMinusInvE = -0.36787944117144233;  // the double nearest -1/e

ExprTree tree(std::string_view text) {
  auto doc = json::parse(text);
  EXPECT_TRUE(doc.has_value()) << text;
  auto t = read_expr_node(*doc);
  EXPECT_TRUE(t.has_value()) << text << ": " << t.error();
  return t ? std::move(*t) : ExprTree{};
}

std::string show(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

std::string show(Cx z) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.17g, %.17g)", z.re, z.im);
  return buf;
}

// Within `tol` (absolute); a tolerance of 0 asks for the same double, with NaN matching NaN and signed
// zeros told apart.
bool close(double actual, double expected, double tol) {
  if (std::isnan(expected)) return std::isnan(actual);
  if (tol == 0.0 || std::isinf(expected)) return actual == expected && std::signbit(actual) == std::signbit(expected);
  return std::abs(actual - expected) <= tol;
}

const ValueEnv kEnv = {{"x", 4.0}, {"neg", -2.0}, {"small", 1e-30}, {"tiny", 1e-300}};

// A JSON tree and either its value (re, im, within tol) or the message it fails with.
struct EvalCase {
  const char* json;
  double re, im, tol;
  const char* error = nullptr;
};

void check_eval(const EvalCase& c, const std::expected<Cx, std::string>& r) {
  if (c.error) {
    ASSERT_FALSE(r.has_value()) << show(*r);
    EXPECT_EQ(r.error(), c.error);
    return;
  }
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_TRUE(close(r->re, c.re, c.tol) && close(r->im, c.im, c.tol))
      << "got " << show(*r) << ", want " << show(Cx{c.re, c.im});
}

TEST(EvalTree, NodesAndArithmetic) {
  const EvalCase cases[] = {
      {R"({"n": 2.5})", 2.5, 0, 0},
      {R"({"q": [1, 3]})", 1.0 / 3.0, 0, 0},
      {R"({"q": [1, 0]})", kInf, 0, 0},
      {R"({"q": [0, 0]})", kNaN, 0, 0},
      {R"({"c": [1, -2]})", 1, -2, 0},
      {R"({"s": "x"})", 4, 0, 0},
      {R"({"s": "X"})", 0, 0, 0, "no value for X"},
      {R"({"+": []})", 0, 0, 0},
      {R"({"*": []})", 1, 0, 0},
      {R"({"+": [{"n": 1}, {"c": [0, 2]}, {"s": "x"}]})", 5, 2, 0},
      {R"({"+": [{"n": 1}, {"s": "y"}]})", 0, 0, 0, "no value for y"},
      {R"({"*": [{"c": [1, 2]}, {"c": [3, -1]}]})", 5, 5, 0},
      // Real factors multiply as reals: no NaN imaginary part from an infinite factor.
      {R"({"*": [{"q": [1, 0]}, {"n": 2}]})", kInf, 0, 0},
      {R"({"*": [{"s": "neg"}, {"s": "x"}, {"q": [1, 4]}]})", -2, 0, 0},
      {R"({"*": [{"s": "x"}, {"s": "z"}]})", 0, 0, 0, "no value for z"},
  };
  for (const EvalCase& c : cases) {
    SCOPED_TRACE(c.json);
    check_eval(c, eval_tree(tree(c.json), kEnv));
  }
}

TEST(EvalTree, Powers) {
  const EvalCase cases[] = {
      // A 1/3 or -1/3 ratio exponent takes the real cube root of a non-negative real base.
      {R"({"^": [{"n": 8}, {"q": [1, 3]}]})", 2, 0, 0},
      {R"({"^": [{"n": 8}, {"q": [-1, 3]}]})", 0.5, 0, 0},
      {R"({"^": [{"s": "tiny"}, {"q": [1, 3]}]})", 1e-100, 0, 0},
      {R"({"^": [{"s": "small"}, {"q": [1, 3]}]})", 1e-10, 0, 0},
      {R"({"^": [{"n": 0}, {"q": [-1, 3]}]})", kInf, 0, 0},
      {R"({"^": [{"s": "u"}, {"q": [1, 3]}]})", 0, 0, 0, "no value for u"},
      // A negative base gets the principal complex root.
      {R"({"^": [{"n": -8}, {"q": [1, 3]}]})", 1, 1.7320508075688772, 1e-15},
      {R"({"^": [{"n": -8}, {"q": [-1, 3]}]})", 0.25, -0.4330127018922193, 1e-15},
      {R"({"^": [{"n": -8}, {"n": 3}]})", -512, 0, 0},
      {R"({"^": [{"n": -2}, {"n": -1}]})", -0.5, 0, 0},
      {R"({"^": [{"n": 2}, {"n": 0.5}]})", 1.4142135623730951, 0, 0},
      {R"({"^": [{"n": -4}, {"n": 0.5}]})", 0, 2, 1e-15},
      {R"({"^": [{"n": 0}, {"n": -1}]})", kInf, 0, 0},
      {R"({"^": [{"n": 0}, {"n": 0.5}]})", 0, 0, 0},
      {R"({"^": [{"n": 0}, {"n": -0.5}]})", kInf, 0, 0},
      {R"({"^": [{"n": 0}, {"n": 0}]})", 1, 0, 0},
      {R"({"^": [{"n": 0}, {"c": [2, 1]}]})", 0, 0, 0},
      {R"({"^": [{"n": 0}, {"c": [0, 1]}]})", kNaN, 0, 0},
      {R"({"^": [{"n": 10}, {"n": 400}]})", kInf, 0, 0},
      {R"({"^": [{"c": [0, 1]}, {"n": 2}]})", -1, 0, 1e-15},
      {R"({"^": [{"k": "e"}, {"c": [0, 3.141592653589793]}]})", -1, 0, 1e-15},
      {R"({"^": [{"n": 2}, {"s": "w"}]})", 0, 0, 0, "no value for w"},
  };
  for (const EvalCase& c : cases) {
    SCOPED_TRACE(c.json);
    check_eval(c, eval_tree(tree(c.json), kEnv));
  }
}

TEST(EvalTree, Functions) {
  const double asin2 = 1.3169578969248166;  // acosh 2
  const EvalCase cases[] = {
      // The log of a positive real power is taken as y·log(x), so an overflowing power keeps its log.
      {R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": 400}]}]})", 921.0340371976183, 0, 0},
      {R"({"f": "log", "a": [{"^": [{"n": -1}, {"n": 2}]}]})", 0, 0, 0},
      {R"({"f": "log", "a": [{"^": [{"n": -8}, {"q": [1, 3]}]}]})", 0.6931471805599453, 1.0471975511965976, 1e-15},
      {R"({"f": "log", "a": [{"^": [{"n": 2}, {"s": "v"}]}]})", 0, 0, 0, "no value for v"},
      {R"({"f": "log", "a": [{"n": -1}]})", 0, kPi, 0},
      {R"({"f": "log", "a": [{"n": 0}]})", -kInf, 0, 0},
      {R"({"f": "sin", "a": [{"n": 0.5}]})", std::sin(0.5), 0, 0},
      {R"({"f": "cos", "a": [{"c": [0, 1]}]})", 1.5430806348152437, 0, 1e-15},
      {R"({"f": "tan", "a": [{"n": 1}]})", 1.5574077246549023, 0, 1e-15},
      {R"({"f": "tan", "a": [{"c": [0, 1]}]})", 0, 0.7615941559557649, 1e-15},
      {R"({"f": "asin", "a": [{"n": 0.5}]})", 0.5235987755982989, 0, 0},
      // Beyond ±1 on the real axis: asin(x) = pi/2 - i acosh x for x > 1, acos = pi/2 - asin.
      {R"({"f": "asin", "a": [{"n": 2}]})", kPi / 2, -asin2, 1e-15},
      {R"({"f": "asin", "a": [{"n": -2}]})", -kPi / 2, asin2, 1e-15},
      {R"({"f": "acos", "a": [{"n": 2}]})", 0, asin2, 1e-15},
      {R"({"f": "acos", "a": [{"n": -1}]})", kPi, 0, 0},
      {R"({"f": "atan", "a": [{"n": 1}]})", kPi / 4, 0, 0},
      {R"({"f": "atan", "a": [{"c": [0, 1]}]})", 0, 0, 0, "complex atan"},
      {R"({"f": "atan", "a": [{"^": [{"n": -1}, {"n": 0.5}]}]})", 0, 0, 0, "complex atan"},
      {R"({"f": "exp", "a": [{"n": 1}]})", kE, 0, 0},
      {R"({"f": "exp", "a": [{"c": [0, 3.141592653589793]}]})", -1, 0, 1e-15},
      {R"({"f": "exp", "a": [{"n": 1000}]})", kInf, 0, 0},
      {R"({"f": "expm1", "a": [{"n": 1e-10}]})", 1.00000000005e-10, 0, 0},
      {R"({"f": "expm1", "a": [{"c": [0, 3.141592653589793]}]})", -2, 0, 1e-15},
      {R"({"f": "log1p", "a": [{"n": 1e-20}]})", 1e-20, 0, 0},
      {R"({"f": "log1p", "a": [{"n": -1}]})", -kInf, 0, 0},
      {R"({"f": "log1p", "a": [{"n": -2}]})", 0, kPi, 0},
      {R"({"f": "log1p", "a": [{"c": [-1, 1]}]})", 0, kPi / 2, 0},
      {R"({"f": "Abs", "a": [{"c": [3, -4]}]})", 5, 0, 0},
      {R"({"f": "Abs", "a": [{"s": "neg"}]})", 2, 0, 0},
      // The hyperbolic functions use the real part only.
      {R"({"f": "sinh", "a": [{"c": [1, 5]}]})", 1.1752011936438014, 0, 0},
      {R"({"f": "cosh", "a": [{"n": 0}]})", 1, 0, 0},
      {R"({"f": "tanh", "a": [{"c": [20, -3]}]})", 1, 0, 0},
      {R"({"f": "LambertW", "a": [{"n": 1}]})", 0.5671432904097838, 0, 1e-16},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}]})", 1.2021678731970429, 0, 4e-16},
      {R"({"f": "LambertW", "a": [{"c": [1, 1e-13]}]})", 0.5671432904097838, 0, 1e-16},
      {R"({"f": "LambertW", "a": [{"c": [1, 1e-11]}]})", 0, 0, 0, "LambertW of a complex number"},
      {R"({"f": "LambertW", "a": [{"n": -0.1}, {"n": -1}]})", -3.5771520639573, 0, 1e-12},
      {R"({"f": "LambertW", "a": [{"n": 0.1}, {"n": -1}]})", 0, 0, 0,
       "the lower branch of LambertW is real only for -1/e <= x < 0"},
      {R"({"f": "LambertW", "a": [{"q": [0, 0]}]})", 0, 0, 0, "LambertW of NaN"},
      // Only the first argument is evaluated.
      {R"({"f": "sin", "a": [{"n": 0}, {"s": "unbound"}]})", 0, 0, 0},
      {R"({"f": "exp", "a": [{"s": "unbound"}]})", 0, 0, 0, "no value for unbound"},
      {R"({"f": "sin", "a": []})", 0, 0, 0, "function without an argument"},
  };
  for (const EvalCase& c : cases) {
    SCOPED_TRACE(c.json);
    check_eval(c, eval_tree(tree(c.json), kEnv));
  }
}

// Off the real axis the kernels agree with the C library's complex functions (no branch cut is crossed).
TEST(ComplexKernels, MatchTheCLibraryOffTheRealAxis) {
  using C = std::complex<double>;
  struct Kernel {
    const char* name;
    Cx (*ours)(Cx);
    C (*reference)(const C&);
    double tol;  // relative to max(|value|, 1)
  };
  // The logarithmic form of asin and acos loses a few digits to cancellation far from the origin.
  const Kernel kernels[] = {
      {"exp", cx_exp, [](const C& z) { return std::exp(z); }, 1e-14},
      {"log", cx_log, [](const C& z) { return std::log(z); }, 1e-14},
      {"sin", cx_sin, [](const C& z) { return std::sin(z); }, 1e-14},
      {"cos", cx_cos, [](const C& z) { return std::cos(z); }, 1e-14},
      {"asin", cx_asin, [](const C& z) { return std::asin(z); }, 1e-13},
      {"acos", cx_acos, [](const C& z) { return std::acos(z); }, 1e-13},
  };
  const Cx points[] = {{0.5, 0.25}, {-1.5, 2}, {3, -0.75}, {-0.2, -4}, {0, 1}, {1e-3, -1e-3}, {10, 0.5}};
  for (const Kernel& k : kernels) {
    for (Cx z : points) {
      SCOPED_TRACE(std::string(k.name) + show(z));
      Cx got = k.ours(z);
      C want = k.reference(C(z.re, z.im));
      double tol = k.tol * std::max(std::abs(want), 1.0);
      EXPECT_NEAR(got.re, want.real(), tol);
      EXPECT_NEAR(got.im, want.imag(), tol);
    }
  }
  const Cx exponents[] = {{0.5, 0}, {-2.5, 0}, {0, 1}, {1.5, -0.5}};
  for (Cx z : points) {
    for (Cx w : exponents) {
      SCOPED_TRACE("pow" + show(z) + show(w));
      Cx got = cx_pow(z, w);
      C want = std::pow(C(z.re, z.im), C(w.re, w.im));
      double tol = 1e-13 * std::max(std::abs(want), 1.0);
      EXPECT_NEAR(got.re, want.real(), tol);
      EXPECT_NEAR(got.im, want.imag(), tol);
    }
  }
}

// A real argument inside the real domain gives an imaginary part of exactly 0.
TEST(ComplexKernels, RealArgumentsStayReal) {
  const double xs[] = {-3.5, -1, -0.25, 0, 0.75, 1, 2, 40};
  for (double x : xs) {
    SCOPED_TRACE(x);
    EXPECT_EQ(cx_exp({x, 0}).im, 0.0);
    EXPECT_EQ(cx_sin({x, 0}).im, 0.0);
    EXPECT_EQ(cx_cos({x, 0}).im, 0.0);
    EXPECT_EQ(cx_pow({x, 0}, {3, 0}).im, 0.0);
    if (x > 0) {
      EXPECT_EQ(cx_log({x, 0}).im, 0.0);
    }
    if (std::abs(x) <= 1) {
      EXPECT_EQ(cx_asin({x, 0}).im, 0.0);
      EXPECT_EQ(cx_acos({x, 0}).im, 0.0);
    }
  }
}

TEST(EvalTreeBounded, ValuesAndBounds) {
  struct Case {
    const char* json;
    double re, im;
    double bound;  // compared within 1e-12 relative; infinities exactly
    const char* error = nullptr;
  };
  const double sqrt2u = 2.1073424255447017e-08;  // sqrt(2·2^-52)
  const Case cases[] = {
      {R"({"n": 3})", 3, 0, 3 * kU},
      {R"({"n": -0.0})", -0.0, 0, 0},
      {R"({"s": "neg"})", -2, 0, 2 * kU},
      {R"({"q": [1, 4]})", 0.25, 0, 0.25 * kU},
      {R"({"c": [3, 4]})", 3, 4, 5 * kU},
      {R"({"s": "none"})", 0, 0, 0, "no value for none"},
      {R"({"+": []})", 0, 0, 0},
      {R"({"+": [{"n": 1}, {"n": 2}]})", 3, 0, 6 * kU},
      {R"({"+": [{"n": 1}, {"n": -1}]})", 0, 0, 4 * kU},
      {R"({"*": []})", 1, 0, kU},
      {R"({"*": [{"n": 2}, {"n": 3}]})", 6, 0, 18 * kU},
      // A factor of magnitude 0 contributes its bound times the other factors' magnitudes.
      {R"({"*": [{"+": [{"n": 1}, {"n": -1}]}, {"n": 3}]})", 0, 0, 12 * kU},
      {R"({"*": [{"n": 2}, {"s": "none"}]})", 0, 0, 0, "no value for none"},
      {R"({"^": [{"n": 2}, {"n": 3}]})", 8, 0, 48.63553233343869 * kU},
      {R"({"^": [{"+": [{"n": 1}, {"n": -1}]}, {"n": 2}]})", 0, 0, 16 * kU * kU},
      {R"({"^": [{"+": [{"n": 1}, {"n": -1}]}, {"n": -1}]})", kInf, 0, kInf},
      {R"({"^": [{"n": 0}, {"n": -1}]})", kInf, 0, kInf},
      {R"({"^": [{"n": 0}, {"n": 0.5}]})", 0, 0, 0},
      // Every power goes through the complex power here: no real cube root.
      // (u + (u/3)·|ln 1e-30| + (1e-30·u)·(1/3)/1e-30)·z
      {R"({"^": [{"s": "small"}, {"q": [1, 3]}]})", 1.0000000000000013e-10, 0,
       (1 + 69.07755278982137 / 3 + 1.0 / 3) * 1.0000000000000013e-10 * kU},
      // A bound that comes out NaN (infinite over infinite, infinite times 0) counts as unknown: +infinity.
      {R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": 400}]}]})", 921.0340371976183, 0, kInf},
      {R"({"q": [0, 0]})", kNaN, 0, kInf},
      {R"({"f": "exp", "a": [{"n": 1}]})", kE, 0, 3 * kE * kU},
      {R"({"f": "sin", "a": [{"n": 0.5}]})", std::sin(0.5), 0, (0.5 + 2 * std::sin(0.5)) * kU},
      {R"({"f": "log", "a": [{"n": 2}]})", 0.6931471805599453, 0, (1 + 2 * 0.6931471805599453) * kU},
      {R"({"f": "atan", "a": [{"n": 1}]})", kPi / 4, 0, (0.5 + 2 * kPi / 4) * kU},
      {R"({"f": "tan", "a": [{"n": 0}]})", 0, 0, 0},
      {R"({"f": "sinh", "a": [{"n": 1}]})", 1.1752011936438014, 0,
       (1.5430806348152437 + 2 * 1.1752011936438014) * kU},
      {R"({"f": "log1p", "a": [{"n": 1}]})", 0.6931471805599453, 0, (0.5 + 2 * 0.6931471805599453) * kU},
      {R"({"f": "log1p", "a": [{"n": -1}]})", -kInf, 0, kInf},
      {R"({"f": "expm1", "a": [{"n": 1}]})", 1.718281828459045, 0, (kE + 2 * 1.718281828459045) * kU},
      // At ±1 the derivative of asin is infinite; the square-root form bounds the error.
      {R"({"f": "asin", "a": [{"n": 1}]})", kPi / 2, 0, sqrt2u + kPi * kU},
      {R"({"f": "asin", "a": [{"n": 0.6}]})", 0.6435011087932844, 0, (0.6 / 0.8 + 2 * 0.6435011087932844) * kU},
      // At the branch point of LambertW likewise: sqrt(2e·(1/e)·u).
      {R"({"f": "LambertW", "a": [{"n": -0.36787944117144233}]})", -1, 0, sqrt2u + 2 * kU},
      {R"({"f": "LambertW", "a": [{"n": 0}]})", 0, 0, 0},
      {R"({"f": "LambertW", "a": [{"n": -1}]})", 0, 0, 0, "LambertW below -1/e has no real value"},
      {R"({"f": "cos", "a": [{"s": "none"}]})", 0, 0, 0, "no value for none"},
      {R"({"f": "cos", "a": []})", 0, 0, 0, "function without an argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto r = eval_tree_bounded(tree(c.json), kEnv);
    if (c.error) {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error(), c.error);
      continue;
    }
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_TRUE(close(r->value.re, c.re, 0) && close(r->value.im, c.im, 0)) << show(r->value);
    EXPECT_TRUE(close(r->bound, c.bound, 1e-12 * c.bound)) << "bound " << show(r->bound);
  }
}

// Values agree with eval_tree wherever no cube-root rule applies; functions are evaluated by eval_tree.
TEST(EvalTreeBounded, SameValueAsEvalTree) {
  const char* trees[] = {
      R"({"+": [{"*": [{"s": "x"}, {"c": [1, -1]}]}, {"f": "exp", "a": [{"s": "neg"}]}]})",
      R"({"f": "log", "a": [{"^": [{"n": 10}, {"n": 400}]}]})",
      R"({"f": "asin", "a": [{"^": [{"s": "x"}, {"q": [1, 2]}]}]})",
      R"({"^": [{"f": "cos", "a": [{"c": [0.5, 2]}]}, {"c": [-0.5, 0.25]}]})",
      R"({"f": "LambertW", "a": [{"*": [{"s": "neg"}, {"q": [1, 10]}]}, {"n": -1}]})",
  };
  for (const char* json : trees) {
    SCOPED_TRACE(json);
    ExprTree t = tree(json);
    auto plain = eval_tree(t, kEnv);
    auto bounded = eval_tree_bounded(t, kEnv);
    ASSERT_TRUE(plain && bounded);
    EXPECT_TRUE(close(bounded->value.re, plain->re, 0) && close(bounded->value.im, plain->im, 0));
    EXPECT_GE(bounded->bound, 0.0);
  }
}

TEST(ValueEnv, InsertReplacesABinding) {
  ValueEnv env;
  insert_named_value(env, "x", 1.0);
  insert_named_value(env, "x", 2.0);
  insert_named_value(env, "x ", 3.0);
  EXPECT_EQ(env.size(), 2u);
  auto r = eval_tree(tree(R"({"s": "x"})"), env);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->re, 2.0);
}

TEST(LambertW, EdgeCases) {
  struct Case {
    double x;
    bool lower;
    double want, tol;
    const char* error = nullptr;
  };
  const char* kLowerOnlyNegative = "the lower branch of LambertW is real only for -1/e <= x < 0";
  const char* kBelow = "LambertW below -1/e has no real value";
  const Case cases[] = {
      {0, false, 0, 0},
      {-0.0, false, 0, 0},
      {0, true, 0, 0, kLowerOnlyNegative},
      {kE, false, 1, 0x1p-50},
      // At -1/e both branches meet; the double nearest -1/e lies a rounding below it.
      {kMinusInvE, false, -1, 0},
      {kMinusInvE, true, -1, 0},
      {-0.36787944, false, -0.99992019848481, 1e-13},
      {-0.36787944, true, -1.00007980576094, 1e-13},
      {-0.5, false, 0, 0, kBelow},
      {-0.5, true, 0, 0, kBelow},
      {-0.3678794411714424, false, -1, 0},
      {-0.367879441171443, true, 0, 0, kBelow},
      {-kInf, false, 0, 0, kBelow},
      {-0.1, true, -3.5771520639573, 1e-12},
      {-0.1, false, -0.1118325591590, 1e-12},
      {kInf, false, kInf, 0},
      {kInf, true, 0, 0, kLowerOnlyNegative},
      {1e-300, true, 0, 0, kLowerOnlyNegative},
      {kNaN, false, 0, 0, "LambertW of NaN"},
      {kNaN, true, 0, 0, "LambertW of NaN"},
      // Near the top of the double range the iterate's w·e^w overflows before it settles.
      {1.7976931348623157e308, false, 0, 0, "LambertW did not converge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.x) + (c.lower ? " lower" : " principal"));
    auto r = lambert_w(c.x, c.lower);
    if (c.error) {
      ASSERT_FALSE(r.has_value()) << show(*r);
      EXPECT_EQ(r.error(), c.error);
      continue;
    }
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_TRUE(close(*r, c.want, c.tol)) << show(*r);
  }
}

// W of a double x to 200 bits, rounded to a double: bisection on the branch's monotone piece of w·e^w
// brackets the root, then Newton's iteration makes the error relative (W itself may be as small as x).
double reference_lambert_w(double x, bool lower) {
  mpfr_t lo, hi, w, f, df, xm;
  mpfr_inits2(200, lo, hi, w, f, df, xm, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(xm, x, MPFR_RNDN);
  mpfr_set_d(lo, lower ? -800.0 : -1.0, MPFR_RNDN);
  mpfr_set_d(hi, lower ? -1.0 : 710.0, MPFR_RNDN);
  for (int i = 0; i < 220; ++i) {
    mpfr_add(w, lo, hi, MPFR_RNDN);
    mpfr_div_2ui(w, w, 1, MPFR_RNDN);
    mpfr_exp(f, w, MPFR_RNDN);
    mpfr_mul(f, f, w, MPFR_RNDN);
    // w·e^w rises on the principal branch and falls on the lower one.
    if (mpfr_less_p(f, xm) != lower) {
      mpfr_set(lo, w, MPFR_RNDN);
    } else {
      mpfr_set(hi, w, MPFR_RNDN);
    }
  }
  for (int i = 0; i < 8; ++i) {
    mpfr_exp(df, w, MPFR_RNDN);
    mpfr_mul(f, df, w, MPFR_RNDN);
    mpfr_sub(f, f, xm, MPFR_RNDN);
    mpfr_add_ui(lo, w, 1, MPFR_RNDN);
    mpfr_mul(df, df, lo, MPFR_RNDN);
    if (mpfr_zero_p(df)) break;
    mpfr_div(f, f, df, MPFR_RNDN);
    mpfr_sub(w, w, f, MPFR_RNDN);
  }
  double result = mpfr_get_d(w, MPFR_RNDN);
  mpfr_clears(lo, hi, w, f, df, xm, static_cast<mpfr_ptr>(nullptr));
  return result;
}

// Against the 200-bit reference, allowing a few roundings of x scaled by W's condition number 1/(1 + W),
// which grows without bound at the branch point.
TEST(LambertW, MatchesHighPrecisionReference) {
  std::vector<std::pair<double, bool>> points = {
      {-0.3678794411714423, false}, {-0.367879441171442, false}, {-0.36787944, false}, {-0.3678, false},
      {-0.3219, false}, {-0.3, false}, {-0.1, false}, {-1e-5, false}, {-1e-300, false}, {1e-300, false},
      {1e-10, false}, {0.5, false}, {1, false}, {2.9999, false}, {3, false}, {10, false}, {1e3, false},
      {1e10, false}, {1e100, false}, {1e308, false}, {1.795e308, false},
      {-0.3678794411714423, true}, {-0.367879441171442, true}, {-0.36787944, true}, {-0.3678, true},
      {-0.35, true}, {-0.3219, true}, {-0.3, true}, {-0.2, true}, {-0.1, true}, {-1e-3, true},
      {-1e-10, true}, {-1e-100, true}, {-1e-300, true}, {-1e-310, true}, {-5e-324, true},
  };
  // A sweep over both branches: x = -1/e + 10^k on the piece near the branch point, then ±10^k.
  for (double k = -15; k <= 0; k += 0.25) {
    points.push_back({kMinusInvE + std::pow(10.0, k) * 0.36, false});
    points.push_back({kMinusInvE + std::pow(10.0, k) * 0.36, true});
  }
  for (double k = -300; k <= 300; k += 7.5) points.push_back({std::pow(10.0, k), false});
  for (double k = -300; k <= -1; k += 7.5) {
    points.push_back({-std::pow(10.0, k), false});
    points.push_back({-std::pow(10.0, k), true});
  }
  for (auto [x, lower] : points) {
    if (x >= 0 && lower) continue;
    SCOPED_TRACE(show(x) + (lower ? " lower" : " principal"));
    auto r = lambert_w(x, lower);
    ASSERT_TRUE(r.has_value()) << r.error();
    double want = reference_lambert_w(x, lower);
    double condition = 1.0 + 1.0 / std::abs(1.0 + want);
    // Below the normal range e^W loses digits (it is 0 for the smallest x), and the iteration's closing
    // test, floored at 1e-300, accepts the estimate; x itself carries up to half its value in rounding.
    double tol = std::abs(x) < 0x1p-1022 ? 1e-6 : 4 * kU * condition;
    EXPECT_LE(std::abs(*r - want), tol * std::abs(want)) << "got " << show(*r) << ", want " << show(want);
  }
}

}  // namespace
}  // namespace qv
