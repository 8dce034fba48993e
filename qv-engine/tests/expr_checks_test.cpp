/*
 * Tests the checks that judge an expression tree when its double value overflows, cancels or
 * cannot be computed. Most cases are JSON texts turned into trees by a helper and evaluated
 * against an environment of named values; trees that are too deep or malformed are built by hand,
 * past the reader. The tables compare a tree's magnitude, decade, sign and stability, which may be
 * known independently of each other. The later tests cover the search for log1p, residual sums and
 * the refusal of bad trees.
 */
#include "qv/expr_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace qv {
namespace {

// A text that fails to read is reported with its error and yields a default tree, so the calling
// test runs on. EXPECT is used because ASSERT cannot return from a function with a result.
ExprTree tree(std::string_view text) {
  auto doc = json::parse(text);
  EXPECT_TRUE(doc.has_value()) << text;
  auto t = read_expr_node(*doc);
  EXPECT_TRUE(t.has_value()) << text << ": " << t.error();
  return t ? std::move(*t) : ExprTree{};
}

std::string show(std::optional<double> d) { return d ? std::to_string(*d) : "none"; }

constexpr const char* kExp1000 = R"({"f": "exp", "a": [{"n": 1000}]})";
// This is 1000 / ln 10, the base-10 logarithm of exp(1000). The value itself is beyond the double
// range, which ends near 1.8e308, but its logarithm is an ordinary number.
constexpr double kDecadeExp1000 = 434.2944819032518;

// A chain of `depth` nested sums around the symbol x, built directly so that no reader limit applies.
ExprTree nested_sums(int depth) {
  ExprTree t;
  t.kind = TreeKind::Sym;
  t.name = "x";
  // Each pass moves the tree so far into a new sum as its only child. A one-term sum equals its
  // term, so the depth grows while the value stays x.
  for (int i = 0; i < depth; ++i) {
    ExprTree sum;
    sum.kind = TreeKind::Add;
    sum.children.push_back(std::move(t));
    t = std::move(sum);
  }
  return t;
}

TEST(TreeChecks, DecadeAndSignSurviveOverflow) {
  const std::string big = kExp1000;
  // This is -exp(1000): the same decade as big with the opposite sign, so the two together can
  // cancel.
  const std::string neg_big = R"({"*": [{"n": -1}, )" + big + "]}";
  struct Case {
    std::string tree;
    std::optional<double> magnitude, decade, sign;
  };
  // Magnitude needs a finite nonzero value, but decade is worked out from the parts: exp(1000)
  // squared adds 434.29 twice. For the 17-decade rule, exp(980) lies at decade 425.6, only 8.7
  // below exp(1000), so that sum stays unknown.
  const Case cases[] = {
      {R"({"n": 0})", std::nullopt, std::nullopt, std::nullopt},
      {R"({"n": -100})", 2.0, 2.0, -1.0},
      {big, std::nullopt, kDecadeExp1000, 1.0},
      // The sum overflows, but exp(1000) dominates 1 by far more than 17 decades.
      {R"({"+": [)" + big + R"(, {"n": 1}]})", std::nullopt, kDecadeExp1000, 1.0},
      {R"({"+": [{"n": 1}, )" + neg_big + "]}", std::nullopt, kDecadeExp1000, -1.0},
      // Two terms share the largest decade: nothing can be said of the sum.
      {R"({"+": [)" + big + ", " + neg_big + "]}", std::nullopt, std::nullopt, std::nullopt},
      // Within 17 decades the smaller term may still matter.
      {R"({"+": [)" + big + R"(, {"f": "exp", "a": [{"n": 980}]}]})", std::nullopt, std::nullopt, std::nullopt},
      {R"({"+": []})", std::nullopt, std::nullopt, std::nullopt},
      {R"({"*": []})", 0.0, 0.0, 1.0},
      {R"({"*": [)" + big + ", " + big + "]}", std::nullopt, 2 * kDecadeExp1000, 1.0},
      {R"({"^": [{"n": -2}, {"n": 3}]})", std::log10(8.0), std::log10(8.0), -1.0},
      {R"({"^": [{"n": -2}, {"n": 2}]})", std::log10(4.0), std::log10(4.0), 1.0},
      {R"({"^": [{"n": -2}, {"n": 0.5}]})", std::log10(std::sqrt(2.0)), std::log10(2.0) / 2, std::nullopt},
      // The sign of a power never needs the power's value.
      {R"({"^": [{"n": -10}, {"n": 401}]})", std::nullopt, 401.0, -1.0},
      // A positive base gives a positive sign whatever the exponent.
      {R"({"^": [{"n": 10}, {"c": [1, 1]}]})", 1.0, std::nullopt, 1.0},
      {R"({"f": "exp", "a": [{"n": -1000}]})", std::nullopt, -kDecadeExp1000, 1.0},
      {R"({"f": "exp", "a": [{"s": "nobody"}]})", std::nullopt, std::nullopt, 1.0},
      {R"({"f": "sin", "a": [{"n": 1000}]})", std::log10(std::abs(std::sin(1000.0))),
       std::log10(std::abs(std::sin(1000.0))), 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    const ExprTree t = tree(c.tree);
    // Nothing is bound here, so the symbol "nobody" has no value, yet exp of it still has a
    // positive sign.
    const ValueEnv env;
    // Both must be present or both absent before the numbers are compared. The tolerance is
    // relative above 1 and absolute below, so an expected 0 still allows 1e-12.
    auto near = [](std::optional<double> got, std::optional<double> want) {
      EXPECT_EQ(got.has_value(), want.has_value()) << show(got) << " vs " << show(want);
      if (got && want) {
        EXPECT_NEAR(*got, *want, 1e-12 * std::max(1.0, std::abs(*want)));
      }
    };
    near(tree_magnitude(t, env), c.magnitude);
    near(tree_decade(t, env), c.decade);
    EXPECT_EQ(tree_sign(t, env), c.sign);
    // The sum estimate must be known exactly when the decade is, and must carry the identical
    // double, hence no tolerance.
    const SumAbsorbs estimate = tree_sum_absorbs(t, env);
    EXPECT_EQ(estimate.known, c.decade.has_value());
    if (estimate.known) {
      EXPECT_EQ(estimate.decade, *tree_decade(t, env));
    }
  }
}

TEST(TreeChecks, Stability) {
  struct Case {
    const char* tree;
    bool value_ok, stable;
  };
  // The two flags are independent: 10^400 overflows but is stable, while 10^(1+i) has a usable
  // value but is not stable.
  const Case cases[] = {
      {R"({"n": 0})", true, true},
      {R"({"s": "x"})", true, true},
      // x - 1 at x = 1: an exact 0 whose bound is rounding noise, and no term dominates.
      {R"({"+": [{"s": "x"}, {"n": -1}]})", false, false},
      // A cancelling sum that still has a magnitude is judged by its terms.
      {R"({"+": [{"s": "x"}, {"n": -0.9999999999999999}]})", false, true},
      {kExp1000, false, true},
      {R"({"+": [{"f": "exp", "a": [{"n": 1000}]}, {"n": 1}]})", false, true},
      {R"({"*": [{"+": [{"s": "x"}, {"n": -1}]}, {"n": 2}]})", false, false},
      // A power is stable when its exponent cannot move the result's decade by half a decade.
      {R"({"^": [{"n": 10}, {"n": 400}]})", false, true},
      {R"({"^": [{"n": 10}, {"+": [{"s": "x"}, {"n": -1}]}]})", true, true},
      {R"({"^": [{"n": 10}, {"c": [1, 1]}]})", true, false},
      {R"({"^": [{"+": [{"s": "x"}, {"n": -1}]}, {"n": 2}]})", false, false},
      {R"({"f": "exp", "a": [{"s": "missing"}]})", false, false},
      {R"({"f": "sin", "a": []})", false, false},
  };
  ValueEnv env;
  // With x = 1 the sum x - 1 is exactly 0, which the cancelling cases rely on.
  insert_named_value(env, "x", 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    const ExprTree t = tree(c.tree);
    EXPECT_EQ(tree_value_ok(t, env), c.value_ok);
    EXPECT_EQ(tree_is_stable(t, env), c.stable);
  }
}

// The search goes through function arguments, sums and exponents. It looks for the function
// itself, so log(1 + x) does not count although it is mathematically equal.
TEST(TreeChecks, FindsLog1pAnywhere) {
  EXPECT_TRUE(tree_has_log1p(tree(R"({"f": "sin", "a": [{"f": "log1p", "a": [{"s": "x"}]}]})")));
  EXPECT_TRUE(tree_has_log1p(tree(R"({"^": [{"n": 2}, {"+": [{"f": "log1p", "a": [{"n": 1}]}]}]})")));
  EXPECT_FALSE(tree_has_log1p(tree(R"({"f": "log", "a": [{"+": [{"n": 1}, {"s": "x"}]}]})")));
}

TEST(TreeChecks, ResidualSumBindsOnlyACopy) {
  const std::vector<ExprTree> terms = {tree(R"({"s": "x"})"), tree(R"({"n": -2})")};
  ValueEnv env;
  insert_named_value(env, "x", 7.0);
  auto r = residual_sum_at(terms, env, "x", 2.0);
  ASSERT_TRUE(r);
  // At x = 2 the terms 2 and -2 cancel to exactly 0, but the second number stays at (2 + 2)·2^-52,
  // so cancellation does not hide the rounding error.
  EXPECT_EQ(r->first, 0.0);
  EXPECT_EQ(r->second, 4 * 0x1p-52);
  // The sum was taken at x = 2, yet the caller's binding must still be 7.
  EXPECT_EQ(env.at("x"), 7.0);
  EXPECT_EQ(residual_sum_at({}, env, "x", 2.0), (std::pair{0.0, 0.0}));
  EXPECT_FALSE(residual_sum_at(terms, {}, "y", 2.0)) << "x is unbound";
  EXPECT_FALSE(residual_sum_at({tree(R"({"^": [{"s": "x"}, {"n": 0.5}]})")}, env, "x", -4.0)) << "not real";
  EXPECT_FALSE(residual_sum_at({tree(kExp1000)}, env, "x", 1.0)) << "not finite";
}

TEST(TreeChecks, DeepTreesAreRefusedNotOverflowed) {
  ValueEnv env;
  insert_named_value(env, "x", 3.0);
  // A leaf under exactly kMaxExprDepth sums is still accepted, which pins the limit from below.
  auto shallow = eval_tree(nested_sums(kMaxExprDepth), env);
  ASSERT_TRUE(shallow.has_value()) << shallow.error();
  EXPECT_EQ(shallow->re, 3.0);

  // At this depth the evaluators return the message, while the checks, having no error to return,
  // answer with nullopt or false.
  const ExprTree deep = nested_sums(100000);
  EXPECT_EQ(eval_tree(deep, env).error(), kTooDeepMessage);
  EXPECT_EQ(eval_tree_bounded(deep, env).error(), kTooDeepMessage);
  EXPECT_FALSE(tree_decade(deep, env));
  EXPECT_FALSE(tree_is_stable(deep, env));
  EXPECT_FALSE(tree_sign(deep, env));
  EXPECT_FALSE(tree_has_log1p(deep));

  std::string text = R"({"s": "x"})";
  // One sum more than the accepted case above, which pins the reader's limit from the other side.
  for (int i = 0; i < kMaxExprDepth + 1; ++i) text = R"({"+": [)" + text + "]}";
  // The large second argument lets the JSON parser accept the nesting, so the refusal tested is
  // the one from read_expr_node.
  auto doc = json::parse(text, 100000);
  ASSERT_TRUE(doc.has_value());
  EXPECT_EQ(read_expr_node(*doc).error(), kTooDeepMessage);
}

TEST(TreeChecks, MalformedNodesAreErrors) {
  ExprTree power;
  power.kind = TreeKind::Pow;
  // A power needs a base and an exponent; with one child it must fail before the missing exponent
  // is read.
  power.children.resize(1);
  EXPECT_FALSE(eval_tree(power, {}).has_value());
  EXPECT_FALSE(eval_tree_bounded(power, {}).has_value());
  EXPECT_FALSE(tree_sign(power, {}));
  // A function node with no children has no argument to evaluate, so evaluation fails and the
  // checks report unknown or unstable.
  ExprTree bare_function;
  bare_function.kind = TreeKind::Func;
  bare_function.func = TreeFunc::Exp;
  EXPECT_FALSE(eval_tree(bare_function, {}).has_value());
  EXPECT_FALSE(tree_decade(bare_function, {}));
  EXPECT_FALSE(tree_is_stable(bare_function, {}));
}

}  // namespace
}  // namespace qv
