/*
 * Tests the step that turns the candidate values of a formula into one accepted value or a
 * diagnostic, together with the residual and the message texts around it. The helpers write a
 * small JSON model with a single relation between x and a, load it, and supply a value for a.
 * check_input_kind then evaluates the forms of x, and its result is read either directly or as the
 * text a user would see. The messages here have no relation name in front, because they come
 * straight from diagnostic_message.
 */
#include "qv/result_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace qv {
namespace {

// The gap between 1 and the next double, about 2.2e-16. It serves both as the smallest step above
// 1 for an input and as the unit of the expected rounding bounds.
constexpr double kU = 0x1p-52;

// A model with one relation between x (a length of the given sign) and a (a length), whose forms for x and
// residual terms are given as JSON text (no forms for x when empty).
ModelPack model_with(const std::string& forms_of_x, const std::string& x_sign,
                     const std::string& residual_terms = "[]", const std::string& residual_bounded = "[]") {
  // The symbol a is always declared positive, which the test of a wrongly signed input relies on.
  // Only x has a description, so messages say 'x (span)' but 'a (length)', falling back on the
  // kind. An empty forms_of_x leaves the key x out altogether, which is not the same as an empty
  // array.
  const std::string doc = R"({"kinds": {"length": {"unit": "m", "dim": ["0", "1"]}}, "relations": [{
      "key": "rel", "name": "Rel", "lhs": "x", "order": ["x", "a"], "dimensions_consistent": true,
      "symbols": {"x": {"kind": "length", "desc": "span", "sign": ")" +
                          x_sign + R"("}, "a": {"kind": "length", "sign": "positive"}},
      "forms": {)" + (forms_of_x.empty() ? "" : R"("x": )" + forms_of_x) +
                          R"(}, "residual_terms": )" + residual_terms +
                          R"(, "residual_bounded": )" + residual_bounded + "}]}";
  auto pack = load_model_pack(doc);
  // EXPECT is used because ASSERT macros only work in functions returning void. The streamed
  // operands are evaluated only on failure, so pack.error() is not called on a pack that loaded.
  EXPECT_TRUE(pack.has_value()) << pack.error() << "\n" << doc;
  return pack ? std::move(*pack) : ModelPack{};
}

// Wraps each expression tree as one candidate form with empty term lists and joins them into a
// JSON array. The opening bracket makes the size 1, so a comma is written only from the second
// tree on.
std::string forms(std::initializer_list<std::string> trees) {
  std::string out = "[";
  for (const std::string& t : trees) {
    if (out.size() > 1) out += ", ";
    out += R"({"form": )" + t + R"(, "terms": [], "bounded_terms": []})";
  }
  return out + "]";
}

// Sets a and leaves x without a value; the residual test uses this to show what happens when a
// quantity is missing.
ValueEnv values_of(double a) {
  ValueEnv env;
  insert_named_value(env, "a", a);
  return env;
}

// Gives one string for either result. An unexpected success reads like 'value 5.000000', so the
// failed comparison shows which value was let through.
std::string describe(const std::expected<BoundedValue, TargetDiagnostic>& r, const ModelPack& pack) {
  if (r) return "value " + std::to_string(r->value);
  return diagnostic_message(pack.relations.front().symbols, pack, r.error(), {});
}

TEST(CheckInputKind, DiagnosesEachWayAValueFails) {
  const std::string c = " These inputs cannot all hold at once: check each value and its unit.";
  // -exp(1000) is beyond the range of a double, yet its sign and its power of ten still have to
  // reach the message.
  const std::string neg_exp1000 = R"({"*": [{"n": -1}, {"f": "exp", "a": [{"n": 1000}]}]})";
  struct Case {
    std::string forms;
    const char* sign;
    double a;
    std::string message;
  };
  // Several rows sit just past a limit. An imaginary part of 1e-8 is too large to count as real,
  // and 2 and 2.01 are too far apart to count as one value, whereas two equal candidates of -3 are
  // reported as a single one. For 2e-310 only the decade is shown, hence 1e-310.
  const Case cases[] = {
      {"", "any", 1.0, "with these inputs, no real value of x (span) satisfies the formula (it would need, for "
                         "example, the square root or logarithm of a negative number, or a division by zero)." + c},
      {forms({R"({"n": 2e-310})"}), "any", 1.0,
       "with these inputs, x (span) comes out at about 1e-310 m, smaller than the smallest number this program can "
       "represent (about 1e-308): it is effectively zero."},
      // The double nearest 1e-320 lies just below it.
      {forms({R"({"n": 1e-320})"}), "any", 1.0,
       "with these inputs, x (span) comes out at about 1e-321 m, smaller than the smallest number this program can "
       "represent (about 1e-308): it is effectively zero."},
      {forms({R"({"c": [1, 1e-8]})"}), "any", 1.0,
       "with these inputs, no real value of x (span) satisfies the formula (it would need, for example, the square "
       "root or logarithm of a negative number, or a division by zero)." + c},
      {forms({R"({"n": 2})", R"({"n": 2.01})"}), "any", 1.0,
       "these inputs allow 2 values of x (span): 2 m, 2.01 m. The formula alone cannot choose between them; use a "
       "capability or a condition that tells them apart."},
      {forms({R"({"n": -3})", R"({"n": -3})"}), "nonnegative", 1.0,
       "with these inputs, x (span) would come out as -3 m, which is impossible: it must be zero or more." + c},
      // a - 1 at a = 1 + 2^-52 lies within its own rounding noise: it reads as 0, which "positive" refuses.
      {forms({R"({"+": [{"s": "a"}, {"n": -1}]})"}), "positive", 1.0 + kU,
       "with these inputs, x (span) would come out as 0 m, which is impossible: it must be greater than zero." + c},
      {forms({neg_exp1000}), "nonnegative", 1.0,
       "with these inputs, x (span) would come out at about -1e434 m, which is impossible: it must be zero or "
       "more." + c},
      {forms({R"({"f": "exp", "a": [{"n": 1000}]})"}), "any", 1.0,
       "with these inputs, x (span) comes out at about 1e434 m, larger than the largest number this program can "
       "represent (about 1e308)."},
      // log1p of an exact 0 whose bound is pure rounding noise, with no stable expression to fall back on.
      {forms({R"({"f": "log1p", "a": [{"+": [{"s": "a"}, {"n": -1}]}]})"}), "any", 1.0,
       "with these inputs x (span) cannot be computed reliably: nearly equal quantities cancel in the formula and "
       "no digit of the result survives in double precision. Check each value and its unit."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.forms + " sign " + k.sign);
    const ModelPack pack = model_with(k.forms, k.sign);
    auto r = check_input_kind(pack.relations.front(), "x", values_of(k.a));
    EXPECT_FALSE(r.has_value()) << describe(r, pack);
    // describe() reads the error only when there is no value, so this line is valid even after the
    // expectation above has failed.
    EXPECT_EQ(describe(r, pack), k.message);
  }
}

// Counterparts of the failing rows, on the accepted side of each limit. The noisy a - 1 refused
// under 'positive' is a valid 0 under 'any', and 'nonnegative' removes -2 so that only one
// candidate is left.
TEST(CheckInputKind, AcceptsOneValue) {
  struct Case {
    std::string forms;
    const char* sign;
    double a;
    double value;
  };
  const Case cases[] = {
      {forms({R"({"n": 5})"}), "positive", 1.0, 5.0},
      // An imaginary part of 1e-12 of the value counts as real.
      {forms({R"({"c": [1, 1e-12]})"}), "any", 1.0, 1.0},
      // Values within 1e-6 of each other are one value.
      {forms({R"({"n": 2})", R"({"n": 2.0000005})"}), "any", 1.0, 2.0},
      {forms({R"({"n": -2})", R"({"n": 2})"}), "nonnegative", 1.0, 2.0},
      {forms({R"({"+": [{"s": "a"}, {"n": -1}]})"}), "any", 1.0 + kU, 0.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.forms + " sign " + k.sign);
    const ModelPack pack = model_with(k.forms, k.sign);
    auto r = check_input_kind(pack.relations.front(), "x", values_of(k.a));
    ASSERT_TRUE(r.has_value()) << describe(r, pack);
    // An exact comparison: for 2 and 2.0000005 the result must be the first candidate itself, not
    // an average of the two.
    EXPECT_EQ(r->value, k.value);
  }
}

// The form of x is the constant 1 and does not depend on a, yet a = 0 must still be refused: the
// signs of given quantities are checked too, and the diagnostic names the input instead of x.
TEST(CheckInputKind, GivenQuantityViolatingItsSign) {
  const ModelPack pack = model_with(forms({R"({"n": 1})"}), "any");
  auto r = check_input_kind(pack.relations.front(), "x", values_of(0.0));
  ASSERT_FALSE(r.has_value());
  ASSERT_TRUE(std::holds_alternative<InputSign>(r.error()));
  const auto& symbols = pack.relations.front().symbols;
  // The text the caller typed is preferred, here '0 mm'. Without it the message is built from the
  // stored value and the unit of the kind, '0 m'.
  EXPECT_EQ(diagnostic_message(symbols, pack, r.error(), {{"a", "0 mm"}}),
            "a (length) must be greater than zero, but it was given as 0 mm. Check this input.");
  EXPECT_EQ(diagnostic_message(symbols, pack, r.error(), {}),
            "a (length) must be greater than zero, but it was given as 0 m. Check this input.");
  // A symbol that is not in the relation, or a list without values, gives an empty text instead of
  // a broken sentence.
  EXPECT_EQ(diagnostic_message(symbols, pack, NoRealValue{"nobody"}, {}), "");
  EXPECT_EQ(diagnostic_message(symbols, pack, SeveralValues{"x", {}}, {}), "");
}

TEST(CheckInputKind, PolishingMovesAtMostAThousandthPerStep) {
  // x^2 = a: a form a little off is polished onto the root; one far off is not moved, and fails the residual.
  const std::string residual = R"([{"^": [{"s": "x"}, {"n": 2}]}, {"*": [{"n": -1}, {"s": "a"}]}])";
  // The square root of a, so exactly 2 at a = 4; the factors below push the starting value off it
  // by a known amount.
  const std::string root = R"({"^": [{"s": "a"}, {"q": [1, 2]}]})";
  const ModelPack close = model_with(forms({R"({"*": [{"n": 1.0000001}, )" + root + "]}"}), "any", residual);
  auto polished = check_input_kind(close.relations.front(), "x", values_of(4.0));
  ASSERT_TRUE(polished.has_value());
  // The start is 2.0000002, about 1e-7 off in relative terms. The result must end within two
  // double steps of 2, and its bound must shrink with it.
  EXPECT_NEAR(polished->value, 2.0, 4 * kU);
  EXPECT_LT(polished->bound, 1e-14);

  // Starts at 2.02, where x^2 - a is 0.0804. Reaching the root would take a move of about 1
  // percent, so the candidate is dropped and none remains.
  const ModelPack far = model_with(forms({R"({"*": [{"n": 1.01}, )" + root + "]}"}), "any", residual);
  auto refused = check_input_kind(far.relations.front(), "x", values_of(4.0));
  ASSERT_FALSE(refused.has_value());
  EXPECT_TRUE(std::holds_alternative<NoRealValue>(refused.error()));
}

// The result is a pair: the size of the sum of terms divided by a scale, and the rounding bound
// divided by the same scale. With no bounded terms the scale is the sum of the absolute terms.
TEST(RelationResidual, RelativeToTheLargerScale) {
  const ModelPack plain = model_with("", "any", R"([{"s": "x"}, {"n": -2}])");
  ValueEnv at = values_of(1.0);
  insert_named_value(at, "x", 2.0);
  EXPECT_EQ(relation_residual(plain.relations.front(), at), (std::pair{0.0, kU}));
  insert_named_value(at, "x", 3.0);
  // At x = 3 the terms 3 and -2 add up to 1 and their sizes to 5, so the residual is 1/5.
  EXPECT_EQ(relation_residual(plain.relations.front(), at), (std::pair{1.0 / 5.0, 5 * kU / 5.0}));

  const ModelPack bounded = model_with("", "any", R"([{"s": "x"}, {"n": -2}])", R"([{"n": 10}])");
  // The bounded term 10 exceeds the 5 from the residual terms and becomes the divisor, giving
  // 1/10. The rounding part on top stays at 5 * kU.
  EXPECT_EQ(relation_residual(bounded.relations.front(), at), (std::pair{0.1, 5 * kU / 10.0}));
  EXPECT_FALSE(relation_residual(bounded.relations.front(), values_of(1.0))) << "x has no value";

  const ModelPack empty = model_with("", "any");
  // Without terms both the sum and the scale are zero; the result is defined as 0 with bound 0,
  // not as 0/0.
  EXPECT_EQ(relation_residual(empty.relations.front(), at), (std::pair{0.0, 0.0}));
}

TEST(ResultTexts, Helpers) {
  const ModelPack pack = model_with("", "any");
  const auto& symbols = pack.relations.front().symbols;
  // Single quantities are shown with four significant digits, while the number list below keeps
  // six. An empty unit must not leave a trailing space.
  EXPECT_EQ(format_quantity_value(1234.5678, "m"), "1235 m");
  EXPECT_EQ(format_quantity_value(0.5, ""), "0.5");
  EXPECT_EQ(format_number_list({2.0, 1.0 / 3}), (std::vector<std::string>{"2", "0.333333"}));
  EXPECT_EQ(describe_quantities({"a", "x"}, symbols, pack), (std::vector<std::string>{"a (length, m)", "x (span, m)"}));
  EXPECT_EQ(example_arguments(symbols, std::string("x"), pack), (std::vector<std::string>{"a='... m'"}));
  // Each occurrence of the excluded name goes, not just the first.
  EXPECT_EQ(names_except({"x", "a", "x"}, std::string("x")), (std::vector<std::string>{"a"}));
  EXPECT_EQ(spaced_names({"still_water", "open"}), (std::vector<std::string>{"still water", "open"}));
  EXPECT_EQ(kind_unit(pack, "length"), "m");
  EXPECT_EQ(kind_unit(pack, "time"), "");
  // Compares addresses: the returned pointer refers into symbols itself, so it is usable only as
  // long as the pack lives.
  EXPECT_EQ(find_symbol(symbols, "a"), &symbols[1]);
  EXPECT_EQ(find_symbol(symbols, "b"), nullptr);
}

}  // namespace
}  // namespace qv
