/*
 * Checks how answers are built and written as JSON: status answers, refused inputs, packaged
 * results and copies. The tests draw on a small ModelPack and one Procedure made by the helpers;
 * outputs pass through collect_outputs into package_answer, whose residual argument decides
 * whether the value is shown or withheld. Whole JSON texts are compared, so the order of members
 * counts as well as their values.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "qv/answer.hpp"

namespace qv {
namespace {

ModelPack test_pack() {
  ModelPack pack;
  // The tests below expect the unit "1" of this kind to appear as an empty text in an answer.
  pack.kinds["number"] = {"number", "1", {}, false};
  pack.kinds["speed"] = {"speed", "m/s", {}, false};
  return pack;
}

// The primary output stands second and is the only one of kind "speed". The tests can thus tell
// its unit, "m/s", from the empty unit of the others, and its meaning from that of the first
// output, which becomes the phrase.
Procedure bayes_factor_like() {
  Procedure p;
  p.key = "bf";
  p.name = "Bayes factor";
  p.method = "ratio of marginal likelihoods";
  p.primary = "log10_bf10";
  p.assumptions = {"independent data"};
  p.inputs = {{"x", "speed", "a speed"}, {"n", "number", "a count"}};
  p.outputs = {{std::nullopt, "bf10", "number", "the Bayes factor"},
               {std::nullopt, "log10_bf10", "speed", "its logarithm"},
               {std::nullopt, "posterior_h1", "number", "the posterior"}};
  return p;
}

std::string write(const Answer& a) { return json::write(answer_to_json(a)); }

TEST(Answer, StatusAnswersWriteOnlyTheFirstFourMembers) {
  EXPECT_EQ(write(status_answer("OUT_OF_SCOPE", "No.")),
            R"({"outcome":"OUT_OF_SCOPE","message":"No.","value":null,"unit":null})");
  EXPECT_EQ(internal_error_answer().message, kInternalErrorMessage);
}

TEST(Answer, InvalidInputEchoesInputsAndNamesTheProcedure) {
  // JSON has no infinity, so n is expected as null, but its pair stays in "si".
  Answer a = invalid_input_answer(bayes_factor_like(), {{"x", 2.0}, {"n", std::numeric_limits<double>::infinity()}},
                                  "n must be positive");
  EXPECT_EQ(write(a),
            R"({"outcome":"INVALID_INPUT","message":"Bayes factor: n must be positive.","value":null,)"
            R"("unit":null,"solved_for":"log10_bf10","si":[["x",2.0],["n",null]]})");
}

TEST(Answer, PackagesBySelfCheckResidual) {
  const ModelPack pack = test_pack();
  const Procedure p = bayes_factor_like();
  auto outputs = [&] {
    return collect_outputs({{"bf10", json::Value::number(3.0)},
                            {"log10_bf10", json::Value::number_text("0.47712125472")},
                            {"posterior_h1", json::Value::number(0.75)}},
                           p, pack);
  };
  // Two numeric inputs and one text input; they become the three input_items checked further down.
  BoundInputs bound{{"x", "n"}, {{"x", 2.0}, {"n", 5.0}}, {{"label", "A"}}};

  struct Case {
    double residual;
    bool accepted;
  };
  // 1e-9 is still accepted and 2e-9 is not. NaN needs its own case because it compares false with
  // any limit, so a check written as residual > limit would let it through.
  for (Case c : {Case{0.0, true}, Case{1e-9, true}, Case{2e-9, false},
                 Case{std::numeric_limits<double>::quiet_NaN(), false}}) {
    SCOPED_TRACE(c.residual);
    Answer a = package_answer(p, outputs(), c.residual, {{"x", 2.0}}, bound, pack);
    EXPECT_EQ(a.outcome, c.accepted ? "SOLVED" : "INTERNAL_ERROR");
    EXPECT_EQ(a.message, c.accepted ? "" : kCheckFailedMessage);
    EXPECT_EQ(a.value.has_value(), c.accepted);
    EXPECT_EQ(a.values.size(), c.accepted ? 3u : 0u);
    // Packaged answers carry the texts either way.
    EXPECT_EQ(a.unit, "m/s");
    EXPECT_EQ(a.solved_for, "log10_bf10");
    EXPECT_EQ(a.target, "log10_bf10");
    EXPECT_EQ(a.phrase, "the Bayes factor");  // the first declared output's meaning, not the primary's
    EXPECT_EQ(a.name, "Bayes factor");
    EXPECT_EQ(a.equation, "ratio of marginal likelihoods");
  }

  Answer solved = package_answer(p, outputs(), 0.0, {{"x", 2.0}}, bound, pack);
  EXPECT_EQ(*solved.value, 0.47712125472);
  EXPECT_EQ(solved.values[0].unit, "");  // kind "number" has no unit text
  EXPECT_EQ(solved.values[1].unit, "m/s");
  EXPECT_EQ(write(solved),
            R"({"outcome":"SOLVED","message":"","value":0.47712125472,"unit":"m/s","solved_for":"log10_bf10",)"
            R"("si":[["x",2.0]],"values":[["bf10",3.0,""],["log10_bf10",0.47712125472,"m/s"],)"
            R"(["posterior_h1",0.75,""]],"target":"log10_bf10","phrase":"the Bayes factor",)"
            R"("assumptions":["independent data"],"name":"Bayes factor",)"
            R"("equation":"ratio of marginal likelihoods"})");
  ASSERT_EQ(solved.input_items.size(), 3u);
  EXPECT_EQ(solved.input_items[0].unit, "m/s");
  EXPECT_EQ(solved.input_items[1].unit, "");
  EXPECT_EQ(solved.input_items[2].text, "A");
  // A text item has no number and holds NaN instead. NaN does not equal even itself, hence isnan
  // and not EXPECT_EQ.
  EXPECT_TRUE(std::isnan(solved.input_items[2].value));

  // The withheld form leaves out "values" altogether and writes "value" as null, but keeps the
  // inputs and the descriptive texts.
  Answer withheld = package_answer(p, outputs(), 2e-9, {{"x", 2.0}}, bound, pack);
  EXPECT_EQ(write(withheld),
            R"({"outcome":"INTERNAL_ERROR","message":"I computed a value but it did not pass the checks, so I )"
            R"(am not showing it.","value":null,"unit":"m/s","solved_for":"log10_bf10","si":[["x",2.0]],)"
            R"("target":"log10_bf10","phrase":"the Bayes factor","assumptions":["independent data"],)"
            R"("name":"Bayes factor","equation":"ratio of marginal likelihoods"})");
}

TEST(Answer, PrimaryValueOnlyFromAFiniteNumber) {
  const ModelPack pack = test_pack();
  Procedure p = bayes_factor_like();
  struct Case {
    json::Value value;
    std::optional<double> want;
  };
  // An array, a number beyond the double range and a default Value give no primary value. The
  // 20-digit integer does, rounded to the nearest double.
  const Case cases[] = {
      {json::Value::array({json::Value::number(1.0)}), std::nullopt},
      {json::Value::number_text("1e400"), std::nullopt},
      {json::Value(), std::nullopt},
      {json::Value::number_text("12345678901234567890"), 12345678901234567890.0},
  };
  for (const Case& c : cases) {
    // Only log10_bf10 is supplied, so it lands at index 0 although the procedure declares it
    // second.
    Answer a = package_answer(p, collect_outputs({{"log10_bf10", c.value}}, p, pack), 0.0, {}, {}, pack);
    EXPECT_EQ(a.value, c.want);
    EXPECT_EQ(a.values[0].value, c.value);  // outputs keep their exact JSON
  }
}

TEST(Answer, CloneIsADeepEqualCopy) {
  const ModelPack pack = test_pack();
  const Procedure p = bayes_factor_like();
  Answer a = package_answer(p, collect_outputs({{"bf10", json::Value::number(3.0)}}, p, pack), 0.0,
                            {{"x", 1.0}}, {}, pack);
  Answer b = clone_answer(a);
  EXPECT_EQ(write(a), write(b));
  // Changing a nested value in b alone shows that nothing is shared: with common storage both
  // texts would change and stay equal.
  b.values[0].value = json::Value::number(4.0);
  EXPECT_NE(write(a), write(b));
}

}  // namespace
}  // namespace qv
