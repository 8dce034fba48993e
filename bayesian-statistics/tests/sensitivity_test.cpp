// Morris screening and the closed-form Sobol indices through solve: worked examples at 12 digits with a
// self-check residual of 0, every refusal in check order, and the inputs that end as internal errors
// (a zero variance the checks do not exclude, a variance that is not a number). Checks that the engine's
// input conversion answers first are run on the bodies and cores directly.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "body_inputs.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// Each row goes through solve as typed text, and expect_solved then demands a SOLVED outcome, a
// residual of exactly 0 and the same outputs in the same order. A row must therefore list every
// output of its procedure, not just the interesting ones.
TEST(SensitivityProcedures, WorkedExamples) {
  struct Case {
    const char* key;
    TextInputs inputs;
    // Values are JSON text. Numbers compare as doubles with no tolerance, so they have to carry
    // the 12 significant digits of the rounded answer; "25.0" and "25" would be equal.
    Expected outputs;
  };
  // The rows can be checked by hand. Morris: row 1 gives (3 - 1) / 0.5 = 4 and (3 - 2) / 0.5 = 2
  // from the other rows likewise, mean 8/3, and sigma divides by r - 1: sqrt((8/3) / 2) = 1.1547.
  // Linear: (1 * 3)^2 = 9 of 9 + 16 = 25 is 0.36. Interaction: the slope of input 1 is 1 + 0.5 * 1
  // = 1.5, so the parts are 2.25, 1 and 0.0625, summing to 3.3125. G-function with a = 0, 0: each
  // part is 1/3, the variance (4/3)^2 - 1 = 7/9, the first-order index 3/7 and the total one 4/7.
  const Case cases[] = {
      // Effects [4, 2, 2] for input 1 and [2, 8, 0] for input 2.
      {"morris_elementary_effects",
       {{"outputs", "[[1, 3, 4], [2, 3, 7], [0, 1, 1]]"}, {"delta", "0.5"}},
       {{"mu", "[2.66666666667, 3.33333333333]"}, {"mu_star", "[2.66666666667, 3.33333333333]"},
        {"sigma", "[1.15470053838, 4.16333199893]"}}},
      // Effects 2 and -1 of opposite sign: mu below mu_star.
      {"morris_elementary_effects",
       {{"outputs", "[[10, 12], [11, 10]]"}, {"delta", "1"}},
       {{"mu", "[0.5]"}, {"mu_star", "[1.5]"}, {"sigma", "[2.12132034356]"}}},
      {"morris_elementary_effects",
       {{"outputs", "[[1, 2, 3], [4, 5, 6]]"}, {"delta", "1"}},
       {{"mu", "[1.0, 1.0]"}, {"mu_star", "[1.0, 1.0]"}, {"sigma", "[0.0, 0.0]"}}},
      {"sobol_indices_linear_model",
       {{"coefficients", "1, 1"}, {"sds", "3, 4"}},
       {{"first_order", "[0.36, 0.64]"}, {"variance", "25.0"}}},
      {"sobol_indices_linear_model",
       {{"coefficients", "2, 1, 0.5"}, {"sds", "1, 2, 4"}},
       {{"first_order", "[0.333333333333, 0.333333333333, 0.333333333333]"}, {"variance", "12.0"}}},
      {"sobol_indices_linear_model",
       {{"coefficients", "0, -3"}, {"sds", "5, 2"}},
       {{"first_order", "[0.0, 1.0]"}, {"variance", "36.0"}}},
      {"sobol_indices_ishigami",
       {{"a", "7"}, {"b", "0.1"}},
       {{"S1", "0.313905191148"}, {"S2", "0.44241114479"}, {"S3", "0.0"}, {"ST1", "0.55758885521"},
        {"ST2", "0.44241114479"}, {"ST3", "0.243683664062"}, {"variance", "13.8445879407"}}},
      {"sobol_indices_ishigami",
       {{"a", "5"}, {"b", "0.2"}},
       {{"S1", "0.419030077661"}, {"S2", "0.109239042807"}, {"S3", "0.0"}, {"ST1", "0.890760957193"},
        {"ST2", "0.109239042807"}, {"ST3", "0.471730879531"}, {"variance", "28.6069881215"}}},
      {"sobol_indices_ishigami",
       {{"a", "7"}, {"b", "0"}},
       {{"S1", "0.0754716981132"}, {"S2", "0.924528301887"}, {"S3", "0.0"}, {"ST1", "0.0754716981132"},
        {"ST2", "0.924528301887"}, {"ST3", "0.0"}, {"variance", "6.625"}}},
      {"sobol_indices_ishigami",
       {{"a", "0"}, {"b", "0"}},
       {{"S1", "1.0"}, {"S2", "0.0"}, {"S3", "0.0"}, {"ST1", "1.0"}, {"ST2", "0.0"}, {"ST3", "0.0"}, {"variance", "0.5"}}},
      {"sobol_indices_interaction_model",
       {{"a1", "0"}, {"a2", "0"}, {"a12", "1"}, {"mean1", "0"}, {"sd1", "1"}, {"mean2", "0"}, {"sd2", "1"}},
       {{"S1", "0.0"}, {"S2", "0.0"}, {"S12", "1.0"}, {"ST1", "1.0"}, {"ST2", "1.0"}, {"variance", "1.0"}}},
      {"sobol_indices_interaction_model",
       {{"a1", "1"}, {"a2", "2"}, {"a12", "0.5"}, {"mean1", "0"}, {"sd1", "1"}, {"mean2", "1"}, {"sd2", "0.5"}},
       {{"S1", "0.679245283019"}, {"S2", "0.301886792453"}, {"S12", "0.0188679245283"}, {"ST1", "0.698113207547"},
        {"ST2", "0.320754716981"}, {"variance", "3.3125"}}},
      {"sobol_indices_g_function",
       {{"a", "0"}},
       {{"first_order", "[1.0]"}, {"total_order", "[1.0]"}, {"variance", "0.333333333333"}}},
      {"sobol_indices_g_function",
       {{"a", "0, 0"}},
       {{"first_order", "[0.428571428571, 0.428571428571]"}, {"total_order", "[0.571428571429, 0.571428571429]"},
        {"variance", "0.777777777778"}}},
      {"sobol_indices_g_function",
       {{"a", "0, 1, 9, 99"}},
       {{"first_order", "[0.74188230323, 0.185470575808, 0.0074188230323, 7.4188230323e-05]"},
        {"total_order", "[0.806411727423, 0.248126685361, 0.0107164349159, 0.000107517979724]"},
        {"variance", "0.449307567901"}}},
      {"sobol_indices_g_function",
       {{"a", "0.5, 2"}},
       {{"first_order", "[0.776978417266, 0.194244604317]"}, {"total_order", "[0.805755395683, 0.223021582734]"},
        {"variance", "0.190672153635"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    // The fatal assertions inside expect_solved leave that helper only, so a failing row does not
    // keep the later rows from running; the trace above tells which row it was.
    expect_solved(solve_texts(c.key, c.inputs), c.outputs);
  }
}

// Rows with two faults pin the order of the checks: one trajectory with delta 0 is refused for
// delta, and sd1 = 0 with sd2 = 0 is refused for sd1. Reordering the checks in a procedure changes
// which message the user sees and fails here.
TEST(SensitivityProcedures, RefusalsInCheckOrder) {
  struct Case {
    const char* key;
    TextInputs inputs;
    // Given without the procedure's name and the final period, which invalid_text adds.
    const char* message;
  };
  // Shared by two rows that break different halves of the rule: a single trajectory, and two
  // trajectories with one output each, which leave no step to take an effect from.
  const char* too_few_trajectories = "give at least 2 trajectories, each with k + 1 >= 2 outputs";
  // The inputs the two standard deviation rows have in common, all acceptable, so that only the
  // appended sd1 and sd2 can cause a refusal.
  const TextInputs interaction = {{"a1", "1"}, {"a2", "2"}, {"a12", "0.5"}, {"mean1", "0"}};
  // The base is taken by value: each call extends its own copy, and the shared list stays as it is
  // for the next row.
  auto with = [&](TextInputs base, std::initializer_list<std::pair<std::string, std::string>> more) {
    base.insert(base.end(), more);
    return base;
  };
  const Case cases[] = {
      {"morris_elementary_effects", {{"outputs", "[[1, 3, 4]]"}, {"delta", "0"}}, "the step delta must be positive"},
      {"morris_elementary_effects", {{"outputs", "[[1, 3, 4]]"}, {"delta", "0.5"}}, too_few_trajectories},
      {"morris_elementary_effects", {{"outputs", "[[1], [2]]"}, {"delta", "0.5"}}, too_few_trajectories},
      {"sobol_indices_linear_model", {{"coefficients", "2, 1"}, {"sds", "1, 0"}}, "input standard deviations must be positive"},
      {"sobol_indices_linear_model", {{"coefficients", "2, 1"}, {"sds", "-1, 2"}}, "input standard deviations must be positive"},
      {"sobol_indices_linear_model", {{"coefficients", "1, 1"}, {"sds", "1, 2, 3"}},
       "the input standard deviations must have 2 values (one per entry of the other list)"},
      {"sobol_indices_linear_model", {{"coefficients", "0, 0, 0"}, {"sds", "1, 2, 3"}}, "the model has zero variance"},
      // Every term (a s)^2 underflows to 0.
      {"sobol_indices_linear_model", {{"coefficients", "1e-200, 1e-200"}, {"sds", "1, 1"}}, "the model has zero variance"},
      {"sobol_indices_interaction_model", with(interaction, {{"sd1", "0"}, {"mean2", "1"}, {"sd2", "0"}}), "sd1 must be positive"},
      {"sobol_indices_interaction_model", with(interaction, {{"sd1", "1"}, {"mean2", "1"}, {"sd2", "-0.5"}}), "sd2 must be positive"},
      {"sobol_indices_interaction_model",
       {{"a1", "0"}, {"a2", "0"}, {"a12", "0"}, {"mean1", "3"}, {"sd1", "1"}, {"mean2", "2"}, {"sd2", "1"}},
       "the model has zero variance"},
      {"sobol_indices_g_function", {{"a", "0, -1"}}, "the G-function parameters must be >= 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    const Solved s = solve_texts(c.key, c.inputs);
    EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
    // The text is compared in full, because the outcome alone would not show which of the checks
    // answered.
    EXPECT_EQ(s.answer.message, invalid_text(c.key, c.message));
  }
}

// Inputs the checks accept whose result cannot be shown: a G-function whose every factor rounds to 1 (zero
// variance, a division by zero), an Ishigami a so large that a^2 is infinite (indices that are not numbers),
// squares beyond the double range. Refused as inputs of extreme size, not reported as engine defects.
TEST(SensitivityProcedures, ResultsThatCannotBeShownAreRefused) {
  // There is no message field: this test fixes only that the outcome is INVALID_INPUT, not the
  // wording.
  struct Case {
    const char* key;
    TextInputs inputs;
  };
  // How each row leaves the double range or precision: a = 1e8 gives a part of about 1 / (3e16) =
  // 3.3e-17, too small to change 1. For b = 1e154, b^2 = 1e308 still fits, but the variance term
  // b^2 pi^8 / 18 does not. The coefficient 1e200 squares to 1e400. The Morris effects 1e160 and
  // -1e160 have mean 0, and their squared deviations of 1e320 overflow in sigma.
  const Case cases[] = {
      {"sobol_indices_g_function", {{"a", "1e8"}}},
      {"sobol_indices_ishigami", {{"a", "1e200"}, {"b", "0.1"}}},
      {"sobol_indices_ishigami", {{"a", "7"}, {"b", "1e154"}}},
      {"sobol_indices_linear_model", {{"coefficients", "1e200, 1"}, {"sds", "1, 1"}}},
      {"morris_elementary_effects", {{"outputs", "[[0, 1e160], [0, -1e160]]"}, {"delta", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    EXPECT_EQ(solve_texts(c.key, c.inputs).answer.outcome, "INVALID_INPUT");
  }
}

TEST(SensitivityProcedures, ChecksBeyondTheEnginesConversion) {
  const PyValue one = PyValue::from_float(1.0), zero = PyValue::from_float(0.0);
  const PyValue nan = PyValue::from_float(std::numeric_limits<double>::quiet_NaN());
  const PyValue inf = PyValue::from_float(std::numeric_limits<double>::infinity());
  // Python counts a bool as an int, so True could pass for 1 in arithmetic; the rows using it
  // require a refusal instead.
  const PyValue yes = PyValue::from_bool(true);
  // A well-formed 2 by 2 matrix, so that in the rows using it delta is the only fault.
  const PyValue rows = qv::make_list({floats({1, 2}), floats({3, 4})});
  struct Case {
    const char* what;
    // Filled while the table is being built, so every computation has already run before the loop
    // sets its first trace.
    qv::PyResult<PyValue> result;
    const char* message;
  };
  // Several rows hold two faults to fix the order. Ragged rows win over delta 0, while in the
  // refusal test above delta 0 wins over too few trajectories: shape, then delta, then count. An
  // empty sds list is refused for its own length before it is compared with the two coefficients.
  // In the interaction model the arguments run a1, a2, a12, mean1, sd1, mean2, sd2, and a mean2
  // that is not finite is reported ahead of an sd1 that is not positive.
  const Case cases[] = {
      {"outputs a flat list", morris_statistics(floats({1, 2}), one), "the model outputs must be a matrix (rows of numbers)"},
      {"no rows", morris_statistics(qv::make_list({}), one), "the model outputs must be a matrix (rows of numbers)"},
      {"NaN output", morris_statistics(qv::make_list({floats({1, NAN}), floats({3, 4})}), one),
       "the model outputs must be a finite number"},
      {"ragged rows, delta 0", morris_statistics(qv::make_list({floats({1, 2}), floats({3})}), zero),
       "the model outputs must be rectangular"},
      {"empty rows", morris_statistics(qv::make_list({floats({}), floats({})}), one), "the model outputs must be rectangular"},
      {"Bool delta", morris_statistics(rows, yes), "the step delta must be a finite number"},
      {"infinite delta", morris_statistics(rows, inf), "the step delta must be a finite number"},
      {"coefficients a text", sobol_indices_linear_model(kwargs({{"coefficients", qv::make_str("1, 1")}, {"sds", floats({1, 1})}})),
       "the coefficients must be a list of numbers"},
      {"NaN coefficient", sobol_indices_linear_model(kwargs({{"coefficients", floats({1, NAN})}, {"sds", floats({1, 1})}})),
       "the coefficients must be a finite number"},
      {"one coefficient", sobol_indices_linear_model(kwargs({{"coefficients", floats({1})}, {"sds", floats({1})}})),
       "the coefficients needs at least 2 values"},
      {"sds a number", sobol_indices_linear_model(kwargs({{"coefficients", floats({1, 1})}, {"sds", one}})),
       "the input standard deviations must be a list of numbers"},
      {"infinite sd", sobol_indices_linear_model(kwargs({{"coefficients", floats({1, 1})}, {"sds", floats({1, INFINITY})}})),
       "the input standard deviations must be a finite number"},
      {"no sds", sobol_indices_linear_model(kwargs({{"coefficients", floats({1, 1})}, {"sds", floats({})}})),
       "the input standard deviations needs at least 1 values"},
      {"NaN a", sobol_indices_ishigami(kwargs({{"a", nan}, {"b", nan}})), "a must be a finite number"},
      {"Bool b", sobol_indices_ishigami(kwargs({{"a", one}, {"b", yes}})), "b must be a finite number"},
      {"NaN a1", interaction_model_indices(nan, nan, one, one, zero, one, one), "a1 must be a finite number"},
      {"infinite a2", interaction_model_indices(one, inf, one, one, one, one, one), "a2 must be a finite number"},
      {"Bool a12", interaction_model_indices(one, one, yes, one, one, one, one), "a12 must be a finite number"},
      {"NaN mean1", interaction_model_indices(one, one, one, nan, one, one, one), "mean1 must be a finite number"},
      // mean2 is checked before sd1.
      {"NaN mean2, zero sd1", interaction_model_indices(one, one, one, one, zero, nan, one), "mean2 must be a finite number"},
      {"infinite sd1", interaction_model_indices(one, one, one, one, inf, one, one), "sd1 must be a finite number"},
      {"NaN sd2", interaction_model_indices(one, one, one, one, one, one, nan), "sd2 must be a finite number"},
      {"a a text", sobol_indices_g_function(kwargs({{"a", qv::make_str("0")}})), "the parameters a_i must be a list of numbers"},
      {"NaN parameter", sobol_indices_g_function(kwargs({{"a", floats({0, NAN})}})), "the parameters a_i must be a finite number"},
      {"no parameters", sobol_indices_g_function(kwargs({{"a", floats({})}})), "the parameters a_i needs at least 1 values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The error may be read only when there is no value, hence the fatal check. It stands in the
    // test body itself, so a failure here ends the whole test, unlike in the solved examples.
    ASSERT_FALSE(c.result.has_value());
    // The body's bare error is compared, without the name and period that solve puts around it.
    EXPECT_EQ(c.result.error(), qv::PyError::value(c.message));
  }
}

}  // namespace
}  // namespace bayes
