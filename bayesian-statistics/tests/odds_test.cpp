// The odds and likelihood-ratio capabilities through solve: worked examples and edge values at 12
// significant digits with a self-check residual of 0, refusals in check order, an overflowing post-test odds
// withheld by the check, and the checks that the engine's conversion leaves to the bodies.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "body_inputs.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// A prior of 0.2 has odds 0.2 / 0.8 = 0.25; a ratio of 6 makes them 1.5, and 1.5 / 2.5 = 0.6 is
// the posterior. Sensitivity 0.9 with specificity 0.8 gives 0.9 / 0.2 = 4.5 and 0.1 / 0.8 = 0.125,
// whose quotient is the diagnostic odds ratio 36.
TEST(OddsProcedures, WorkedExamplesAndEdgeValues) {
  struct Case {
    const char* key;
    TextInputs inputs;
    Expected outputs;
  };
  // Zero is a valid input for the odds, the likelihood ratio and the sensitivity, and the rows
  // with 0 expect ordinary results. Sensitivity 0 still has a finite negative ratio, 1 / 0.8 =
  // 1.25.
  const Case cases[] = {
      {"odds_to_probability", {{"odds", "3"}}, {{"probability", "0.75"}, {"complement", "0.25"}}},
      {"odds_to_probability", {{"odds", "0.25"}}, {{"probability", "0.2"}, {"complement", "0.8"}}},
      {"odds_to_probability", {{"odds", "0"}}, {{"probability", "0.0"}, {"complement", "1.0"}}},
      // The complement comes from 1 + o, so it keeps its digits where 1 - probability would round to 0.
      {"odds_to_probability", {{"odds", "1e20"}}, {{"probability", "1.0"}, {"complement", "1e-20"}}},
      {"probability_to_odds", {{"probability", "0.2"}},
       {{"odds", "0.25"}, {"odds_against", "4.0"}, {"log_odds", "-1.38629436112"}}},
      {"probability_to_odds", {{"probability", "0.75"}},
       {{"odds", "3.0"}, {"odds_against", "0.333333333333"}, {"log_odds", "1.09861228867"}}},
      // log1p keeps ln(1 - p) exact for a tiny p: the log-odds are ln(p) to every digit.
      {"probability_to_odds", {{"probability", "1e-20"}},
       {{"odds", "1e-20"}, {"odds_against", "1e20"}, {"log_odds", "-46.0517018599"}}},
      {"posterior_from_likelihood_ratio", {{"prior", "0.2"}, {"likelihood_ratio", "6"}},
       {{"posterior", "0.6"}, {"prior_odds", "0.25"}, {"posterior_odds", "1.5"}}},
      {"posterior_from_likelihood_ratio", {{"prior", "0.1"}, {"likelihood_ratio", "0.2"}},
       {{"posterior", "0.0217391304348"}, {"prior_odds", "0.111111111111"}, {"posterior_odds", "0.0222222222222"}}},
      {"posterior_from_likelihood_ratio", {{"prior", "0.2"}, {"likelihood_ratio", "0"}},
       {{"posterior", "0.0"}, {"prior_odds", "0.25"}, {"posterior_odds", "0.0"}}},
      {"likelihood_ratios", {{"sensitivity", "0.9"}, {"specificity", "0.8"}},
       {{"lr_positive", "4.5"}, {"lr_negative", "0.125"}, {"diagnostic_odds_ratio", "36.0"}}},
      {"likelihood_ratios", {{"sensitivity", "0.95"}, {"specificity", "0.9"}},
       {{"lr_positive", "9.5"}, {"lr_negative", "0.0555555555556"}, {"diagnostic_odds_ratio", "171.0"}}},
      {"likelihood_ratios", {{"sensitivity", "0"}, {"specificity", "0.8"}},
       {{"lr_positive", "0.0"}, {"lr_negative", "1.25"}, {"diagnostic_odds_ratio", "0.0"}}},
  };
  for (const Case& c : cases) {
    // Labels failures with the key and inputs of the row, as the assertions are shared by the
    // whole table.
    SCOPED_TRACE(describe(c.key, c.inputs));
    expect_solved(solve_texts(c.key, c.inputs), c.outputs);
  }
}

// A row with two bad inputs expects only the message of the check that runs first, so reordering
// checks in a procedure shows up here even if each check still works.
TEST(OddsProcedures, RefusalsInCheckOrder) {
  struct Case {
    const char* key;
    TextInputs inputs;
    const char* message;
  };
  // The bounds themselves are refused along with values outside them: at 1 the odds would divide
  // by zero, and at 0 the odds against would.
  const char* strict_probability = "the probability must be strictly between 0 and 1";
  const char* strict_prior = "the pre-test probability must be strictly between 0 and 1";
  // Specificity 1 makes the positive ratio divide by 0, and specificity 0 does the same to the
  // negative one. Sensitivity 1 makes the negative ratio 0, which leaves the diagnostic odds ratio
  // without a finite value.
  const char* unbounded = "sensitivity and specificity must be below 1 (and specificity above 0) for finite ratios";
  const Case cases[] = {
      {"odds_to_probability", {{"odds", "-2"}}, "odds must not be negative"},
      {"probability_to_odds", {{"probability", "0"}}, strict_probability},
      {"probability_to_odds", {{"probability", "1"}}, strict_probability},
      {"probability_to_odds", {{"probability", "1.5"}}, strict_probability},
      // The prior is checked before the ratio.
      {"posterior_from_likelihood_ratio", {{"prior", "1"}, {"likelihood_ratio", "-1"}}, strict_prior},
      {"posterior_from_likelihood_ratio", {{"prior", "0"}, {"likelihood_ratio", "6"}}, strict_prior},
      {"posterior_from_likelihood_ratio", {{"prior", "0.2"}, {"likelihood_ratio", "-1"}},
       "a likelihood ratio must not be negative"},
      // Each input's range before the pair is judged, the sensitivity first.
      {"likelihood_ratios", {{"sensitivity", "1.33"}, {"specificity", "1.5"}},
       "sensitivity must be a probability between 0 and 1"},
      {"likelihood_ratios", {{"sensitivity", "-0.1"}, {"specificity", "0.8"}},
       "sensitivity must be a probability between 0 and 1"},
      {"likelihood_ratios", {{"sensitivity", "1"}, {"specificity", "1.5"}},
       "specificity must be a probability between 0 and 1"},
      {"likelihood_ratios", {{"sensitivity", "0.9"}, {"specificity", "1"}}, unbounded},
      {"likelihood_ratios", {{"sensitivity", "1"}, {"specificity", "0.8"}}, unbounded},
      {"likelihood_ratios", {{"sensitivity", "0.9"}, {"specificity", "0"}}, unbounded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    const Solved s = solve_texts(c.key, c.inputs);
    EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
    // The expected text is built from the key and the bare message, so the rows need to hold only
    // the part that the procedure itself words.
    EXPECT_EQ(s.answer.message, invalid_text(c.key, c.message));
  }
}

// Prior odds of about 9 times 1e308 exceed the double maximum of about 1.8e308. Both inputs are
// finite and in range, so the checks on the inputs let them through and the failure appears only
// in the result.
TEST(OddsProcedures, OverflowingPostTestOddsAreWithheld) {
  // Infinite post-test odds make the posterior infinity over infinity: not a number, never shown.
  const Solved s = solve_texts("posterior_from_likelihood_ratio", {{"prior", "0.9"}, {"likelihood_ratio", "1e308"}});
  EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
  // The refusal must also carry no partial results, not even the prior odds, which are finite
  // here.
  EXPECT_TRUE(s.answer.values.empty());
}

// Each computation takes one dict of named inputs, built by kwargs. Where both inputs are bad, as
// with a NaN prior and an infinite ratio, the message must name the first one.
TEST(OddsProcedures, ChecksBeyondTheEnginesConversion) {
  const PyValue nan = PyValue::from_float(std::numeric_limits<double>::quiet_NaN());
  const PyValue inf = PyValue::from_float(std::numeric_limits<double>::infinity());
  // As a number True would be 1 and fail the range check. The row expects the "finite number"
  // message instead, so the type is judged before the range.
  const PyValue yes = PyValue::from_bool(true);
  // A valid first input, so that the check of the second one is reached.
  const PyValue half = PyValue::from_float(0.5);
  struct Case {
    const char* what;
    // Filled while the table is initialised, so every computation has already run when the loop
    // begins to compare.
    qv::PyResult<PyValue> result;
    const char* message;
  };
  const Case cases[] = {
      {"infinite odds", odds_to_probability(kwargs({{"odds", inf}})), "the odds must be a finite number"},
      {"Bool probability", probability_to_odds(kwargs({{"probability", yes}})),
       "the probability must be a finite number"},
      {"NaN prior", posterior_from_likelihood_ratio(kwargs({{"prior", nan}, {"likelihood_ratio", inf}})),
       "the pre-test probability must be a finite number"},
      {"infinite ratio", posterior_from_likelihood_ratio(kwargs({{"prior", half}, {"likelihood_ratio", inf}})),
       "the likelihood ratio must be a finite number"},
      {"NaN sensitivity", likelihood_ratios(kwargs({{"sensitivity", nan}, {"specificity", nan}})),
       "sensitivity must be a finite number"},
      {"infinite specificity", likelihood_ratios(kwargs({{"sensitivity", half}, {"specificity", inf}})),
       "specificity must be a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Ends the test at the first input that is wrongly accepted, before error() is read from a
    // result that has none.
    ASSERT_FALSE(c.result.has_value());
    EXPECT_EQ(c.result.error(), qv::PyError::value(c.message));
  }
}

}  // namespace
}  // namespace bayes
