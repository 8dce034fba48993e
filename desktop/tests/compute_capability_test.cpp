// Computing one capability from its form: the request text, the rows read back from the answer, and the
// thread's last solve.
#include <algorithm>

#include <gtest/gtest.h>

#include "bayes/model.hpp"
#include "compute/compute_capability.hpp"
#include "data/domain_pack.hpp"

namespace desktop {
namespace {

// Returns a reference to the first built-in model, which every computation in these tests uses.
const BuiltinModel& model() { return builtin_models[0]; }

// Starts from the capability's own form, whose rows already hold the worked example, and
// overwrites only the rows named in values. A symbol that matches no row is dropped silently, so a
// misspelt one leaves the example value in place. The key must exist, because the optional is
// dereferenced without a check.
CapabilityForm filled(std::string_view key, std::initializer_list<std::pair<const char*, const char*>> values) {
  CapabilityForm form = *capability_form(key);
  for (const auto& [symbol, value] : values)
    for (FormInput& row : form.inputs)
      if (row.symbol == symbol) row.value = value;
  return form;
}

TEST(CapabilityForms, RowsFollowTheModelRecord) {
  const std::optional<CapabilityForm> ab = capability_form("ab_test_probability_beta");
  ASSERT_TRUE(ab);
  // The loop below indexes the rows directly, so a wrong count has to end the test here.
  ASSERT_EQ(ab->inputs.size(), 4u);
  const char* symbols[] = {"alpha_a", "beta_a", "alpha_b", "beta_b"};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(symbols[i]);
    const FormInput& row = ab->inputs[i];
    EXPECT_EQ(row.symbol, symbols[i]);
    EXPECT_EQ(row.kind_unit, "1");
    EXPECT_EQ(row.value, "1");
    // The form opens with the example as its value, so it can be computed without any typing.
    EXPECT_EQ(row.example_value, "1");
    EXPECT_EQ(row.input_type, "number");
    EXPECT_EQ(row.unit, "1");  // an example without a unit takes the kind's unit
    EXPECT_EQ(row.example_unit, "1");
    EXPECT_TRUE(row.required);
  }
  EXPECT_FALSE(ab->target);
  EXPECT_FALSE(ab->is_formula);
  EXPECT_EQ(ab->model_id, "bayesian_statistics");

  const std::optional<CapabilityForm> decision = capability_form("decision_criteria_under_uncertainty");
  ASSERT_TRUE(decision);
  // The order of the choices is compared too, not just their presence.
  EXPECT_EQ(decision->inputs[1].choices,
            (std::vector<std::string>{"maximin", "maximax", "laplace", "minimax regret", "hurwicz"}));
  EXPECT_EQ(decision->inputs[0].input_type, "matrix");
  // The third input of this capability is optional, unlike the four rows above.
  EXPECT_FALSE(capability_form("beta_credible_interval")->inputs[2].required);
  EXPECT_FALSE(capability_form("no_such_capability"));
  // Keys are matched with their case, so the upper-case spelling finds no form.
  EXPECT_FALSE(capability_form("AB_TEST_PROBABILITY_BETA"));
}

TEST(ComputeCapability, WorkedExampleOfTheAbTest) {
  const CapabilityForm form =
      filled("ab_test_probability_beta", {{"alpha_a", "1"}, {"beta_a", "1"}, {"alpha_b", "1"}, {"beta_b", "1"}});
  // One call yields both the request text and the rows read back from the answer; the checks below
  // take them in that order.
  const ComputeOutput out = compute_capability(model(), form);
  EXPECT_EQ(out.request_text,
            R"({"key":"ab_test_probability_beta","inputs":{"alpha_a":"1","beta_a":"1","alpha_b":"1","beta_b":"1"},"target":null})");
  EXPECT_EQ(out.result.outcome, "SOLVED");
  ASSERT_TRUE(out.result.solved);
  ASSERT_EQ(out.result.rows.size(), 2u);
  EXPECT_EQ(out.result.rows[0].symbol, "prob_a_greater");
  EXPECT_EQ(out.result.rows[1].symbol, "prob_b_greater");
  // Both variants have the same Beta(1, 1) distribution, so neither is favoured and each
  // probability is 1/2.
  EXPECT_EQ(out.result.rows[0].display, "0.5");
  EXPECT_EQ(out.result.rows[0].unit, "");
  EXPECT_EQ(out.result.rows[0].meaning, "P(p_A > p_B)");
  EXPECT_EQ(out.result.rows[1].meaning, "P(p_B > p_A)");
  ASSERT_TRUE(out.result.explanation);
  EXPECT_NE(out.result.explanation->find("0.5"), std::string::npos);
  // A brace left in the text would mean that a placeholder such as {out:prob_a_greater} was not
  // filled.
  EXPECT_EQ(out.result.explanation->find('{'), std::string::npos);
  EXPECT_GE(out.result.elapsed_ms, 0.0);
  // compute_capability filled this slot as a side effect, on the same thread. It must be checked
  // before it is dereferenced.
  ASSERT_TRUE(last_solve_slot());
  EXPECT_EQ(last_solve_slot()->answer.outcome, "SOLVED");
  EXPECT_GT(last_solve_slot()->work, 0u);
  // The key is a compact array of capability, inputs and target, without the field names that the
  // request text carries.
  EXPECT_EQ(last_solve_slot()->request_key,
            R"(["ab_test_probability_beta",{"alpha_a":"1","beta_a":"1","alpha_b":"1","beta_b":"1"},null])");
}

// A result that shares its symbol with an input is explained as the result: the polynomial's mean is E[Y], not the
// mean of X.
TEST(ComputeCapability, AResultNamedLikeAnInputIsExplainedAsTheResult) {
  // The coefficients run from the constant term upwards, so this is Y = X^4. For a normal X with
  // mean 0 and sd 2, E[X^4] = 3 * 2^4 = 48, which is far from the input mean of 0 and so tells the
  // two apart.
  const CapabilityForm form =
      filled("polynomial_of_normal_moments", {{"coefficients", "0, 0, 0, 0, 1"}, {"mean", "0"}, {"sd", "2"}});
  const ComputeOutput out = compute_capability(model(), form);
  ASSERT_TRUE(out.result.solved);
  // Searches by symbol instead of by position, so the test does not depend on the order of the
  // rows.
  const auto mean = std::ranges::find(out.result.rows, "mean", &OutputRow::symbol);
  ASSERT_NE(mean, out.result.rows.end());
  EXPECT_EQ(mean->display, "48");
  EXPECT_EQ(mean->meaning.find("of X"), std::string::npos) << mean->meaning;
}

TEST(ComputeCapability, EveryWorkedExampleSolvesAndExplainsItself) {
  std::size_t explained = 0;
  for (const qv::Procedure& procedure : bayes::bundled_model().procedures) {
    SCOPED_TRACE(procedure.key);
    // The form is used as it comes, with the example values it is prefilled with, so each
    // procedure of the model needs both a form and a complete example.
    const ComputeOutput out = compute_capability(model(), *capability_form(procedure.key));
    EXPECT_EQ(out.result.outcome, "SOLVED") << out.result.message;
    // Adds 1 when there is an explanation and 0 when there is none; the total is compared with the
    // pack after the loop.
    explained += out.result.explanation.has_value();
  }
  // Every explanation text of the pack fills from its worked example.
  EXPECT_EQ(explained, domain_pack("bayesian_statistics")->explain.size());
}

TEST(ComputeCapability, TypedValuesOfTheExplanation) {
  struct Case {
    const char* text;
    const char* type;
    const char* json;
  };
  // A text turns into a JSON number only if it reads as one and fits: 1e999 is beyond the range of
  // a double and stays a string, as do 1/2 and e5. The sign of -000 survives as -0, and the
  // 24-digit integer keeps all its digits although it exceeds 64 bits. The declared type matters
  // too, since TRUE is a boolean for one type and plain text for the other.
  const Case cases[] = {{"007", "number", "7"},       {"+5", "number", "5"},         {"-000", "number", "-0"},
                        {"1.50", "number", "1.5"},    {"2.5e1", "number", "25.0"},   {"1/2", "number", R"("1/2")"},
                        {"TRUE", "boolean", "true"},  {"False", "boolean", "false"}, {"TRUE", "number", R"("TRUE")"},
                        {"1e999", "number", R"("1e999")"}, {".5", "number", "0.5"},  {"e5", "number", R"("e5")"},
                        {"123456789012345678901234", "integer", "123456789012345678901234"}};
  // Comparing the written JSON shows the quotes of a string and the decimal point of 25.0, which a
  // comparison by numeric value would hide.
  for (const Case& c : cases) EXPECT_EQ(qv::json::write(typed_value(c.text, c.type)), c.json) << c.text;
}

TEST(ComputeCapability, RowsThatTakePartInTheRequest) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> values;
    const char* unit_of_alpha_a;
    const char* kind_unit_of_alpha_a;
    std::optional<std::string> target;
    const char* request;
    std::optional<std::string> asked = std::nullopt;
  };
  // Each case lists the filled rows, then the unit and the kind's unit of alpha_a, the target, the
  // expected request and, in the last case, the result asked for. Values and units are trimmed
  // first, so "  2 " is sent as "2" and " kg " as "3 kg". The kind's unit decides whether a unit
  // is sent: with "1" the typed kg is ignored.
  const Case cases[] = {
      {"blank rows are left out", {{"alpha_a", "  2 "}, {"beta_a", " \t"}}, "", "1", std::nullopt,
       R"({"key":"ab_test_probability_beta","inputs":{"alpha_a":"2"},"target":null})"},
      {"a dimensionless row never sends its unit", {{"alpha_a", "3"}}, "kg", "1", std::nullopt,
       R"({"key":"ab_test_probability_beta","inputs":{"alpha_a":"3"},"target":null})"},
      {"a row with a unit sends it after a blank", {{"alpha_a", "3"}}, " kg ", "kg", std::nullopt,
       R"({"key":"ab_test_probability_beta","inputs":{"alpha_a":"3 kg"},"target":null})"},
      {"an empty unit sends the bare value", {{"alpha_a", "3"}}, "  ", "kg", std::nullopt,
       R"({"key":"ab_test_probability_beta","inputs":{"alpha_a":"3"},"target":null})"},
      {"the target's row is left out", {{"alpha_a", "3"}, {"beta_a", "4"}}, "", "1", "alpha_a",
       R"({"key":"ab_test_probability_beta","inputs":{"beta_a":"4"},"target":"alpha_a"})"},
      {"the result a question asked for goes as the target, so the figures follow it", {{"alpha_a", "3"}}, "", "1",
       std::nullopt, R"({"key":"ab_test_probability_beta","inputs":{"alpha_a":"3"},"target":"prob_b_greater"})",
       "prob_b_greater"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CapabilityForm form = *capability_form("ab_test_probability_beta");
    // The form arrives filled with its example, so without this step the untouched rows would
    // appear in every expected request.
    for (FormInput& row : form.inputs) row.value.clear();
    for (const auto& [symbol, value] : c.values)
      for (FormInput& row : form.inputs)
        if (row.symbol == symbol) row.value = value;
    // Row 0 is alpha_a, as the first test of the form's order establishes.
    form.inputs[0].unit = c.unit_of_alpha_a;
    form.inputs[0].kind_unit = c.kind_unit_of_alpha_a;
    form.target = c.target;
    form.asked_output = c.asked;
    // Only the request text is compared. Several cases leave inputs blank on purpose, so whether
    // the request can be solved plays no part.
    EXPECT_EQ(compute_capability(model(), form).request_text, c.request);
  }
}

TEST(ComputeCapability, AnAnswerThatIsNotSolvedHasNoRowsAndEmptiesTheLastSolve) {
  // Fills the slot first; otherwise finding it empty further down would prove nothing.
  compute_capability(model(), filled("ab_test_probability_beta",
                                     {{"alpha_a", "1"}, {"beta_a", "1"}, {"alpha_b", "1"}, {"beta_b", "1"}}));
  ASSERT_TRUE(last_solve_slot());
  // Only three rows are blanked. alpha_a is not named, so it keeps the example's 1 and the request
  // is incomplete, not empty.
  const ComputeOutput out = compute_capability(
      model(), filled("ab_test_probability_beta", {{"beta_a", ""}, {"alpha_b", " "}, {"beta_b", ""}}));
  EXPECT_EQ(out.result.outcome, "NEEDS_INPUT");
  EXPECT_FALSE(out.result.solved);
  EXPECT_FALSE(out.result.message.empty());
  EXPECT_TRUE(out.result.rows.empty());
  EXPECT_TRUE(out.result.label.empty());
  EXPECT_TRUE(out.result.assumptions.empty());
  EXPECT_FALSE(out.result.explanation);
  // The earlier solve must not survive a failed one, or the slot would describe a request that is
  // no longer the latest.
  EXPECT_FALSE(last_solve_slot());

  // All four values are present here, but a Beta parameter must be positive, so -1 is reported as
  // invalid and not as missing.
  const ComputeOutput invalid = compute_capability(
      model(), filled("ab_test_probability_beta", {{"alpha_a", "-1"}, {"beta_a", "1"}, {"alpha_b", "1"}, {"beta_b", "1"}}));
  EXPECT_EQ(invalid.result.outcome, "INVALID_INPUT");
}

}  // namespace
}  // namespace desktop
