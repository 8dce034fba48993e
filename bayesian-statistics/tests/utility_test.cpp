// Certainty equivalents under exponential and logarithmic utility, through solve: worked examples and edge
// cases with their 12-digit values and a self-check residual of 0, every refusal in check order, and the
// lottery whose expectation leaves the double range. Checks that the engine's own input conversion makes
// unreachable are run on the computations directly.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// For exponential utility, u(x) = 1 - exp(-x/R) with R the risk tolerance. The certainty
// equivalent is the sure amount with the same utility, -R ln E[exp(-x/R)], and the risk premium is
// the expected value minus it. For logarithmic utility the certainty equivalent is exp(E[ln x]),
// the weighted geometric mean.
TEST(CertaintyEquivalentProcedures, WorkedExamplesAndEdgeCases) {
  // Shared by two cases. With R = 500 the utilities are 1 - exp(-2) = 0.864665 and 0, so the mean
  // is 0.432332. The certainty equivalent is -500 ln(0.567668) = 283.11, and the premium is 500 -
  // 283.11 = 216.89. The second case adds -1e9 at probability 0: its exp(2e6) overflows to
  // infinity, and 0 times infinity is NaN, so that term must not reach the sum.
  const Expected coin_flip = {{"expected_utility", "0.432332358382"}, {"certainty_equivalent", "283.109584758"},
                              {"risk_premium", "216.890415242"}, {"expected_value", "500.0"}};
  // The logarithmic cases can be checked by hand. 100 and 400 at even odds give sqrt(100 * 400) =
  // 200 against a mean of 250, hence a premium of 50. For 1 and 1e300 the answer is 1e150, which
  // vanishes at 12 digits beside the mean 5e299, so premium and mean read the same. That case also
  // covers lists written with brackets.
  const SolvedCase cases[] = {
      {"certainty_equivalent_exponential_utility",
       {{"outcomes", "1000, 0"}, {"probabilities", "0.5, 0.5"}, {"risk_tolerance", "500"}}, coin_flip},
      {"certainty_equivalent_exponential_utility",
       {{"outcomes", "200, 50, -100"}, {"probabilities", "0.3, 0.5, 0.2"}, {"risk_tolerance", "250"}},
       {{"expected_utility", "0.157470994698"}, {"certainty_equivalent", "42.8367974224"},
        {"risk_premium", "22.1632025776"}, {"expected_value", "65.0"}}},
      // An outcome of probability 0 changes nothing, however large its loss.
      {"certainty_equivalent_exponential_utility",
       {{"outcomes", "1000, 0, -1e9"}, {"probabilities", "0.5, 0.5, 0"}, {"risk_tolerance", "500"}}, coin_flip},
      // A sure outcome is its own certainty equivalent.
      {"certainty_equivalent_exponential_utility",
       {{"outcomes", "70, 70"}, {"probabilities", "0.25, 0.75"}, {"risk_tolerance", "3"}},
       {{"expected_utility", "0.999999999926"}, {"certainty_equivalent", "70.0"}, {"risk_premium", "0.0"},
        {"expected_value", "70.0"}}},
      // Losses far beyond exp's range are taken in log-sum-exp form.
      {"certainty_equivalent_exponential_utility",
       {{"outcomes", "-5000, 0"}, {"probabilities", "0.5, 0.5"}, {"risk_tolerance", "10"}},
       {{"expected_utility", "-7.01796108926e216"}, {"certainty_equivalent", "-4993.06852819"},
        {"risk_premium", "2493.06852819"}, {"expected_value", "-2500.0"}}},
      {"certainty_equivalent_log_utility",
       {{"outcomes", "100, 400"}, {"probabilities", "0.5, 0.5"}},
       {{"expected_log_utility", "5.29831736655"}, {"certainty_equivalent", "200.0"}, {"risk_premium", "50.0"},
        {"expected_value", "250.0"}}},
      {"certainty_equivalent_log_utility",
       {{"outcomes", "50, 100, 200"}, {"probabilities", "0.25, 0.5, 0.25"}},
       {{"expected_log_utility", "4.60517018599"}, {"certainty_equivalent", "100.0"}, {"risk_premium", "12.5"},
        {"expected_value", "112.5"}}},
      {"certainty_equivalent_log_utility",
       {{"outcomes", "[1, 1e300]"}, {"probabilities", "[0.5, 0.5]"}},
       {{"expected_log_utility", "345.387763949"}, {"certainty_equivalent", "1e150"}, {"risk_premium", "5e299"},
        {"expected_value", "5e299"}}},
  };
  expect_all_solved(cases);
}

// Most inputs here break more than one rule, and the expected message names the rule that must be
// checked first. For probabilities the length and the signs come before the sum, and for
// logarithmic utility the sign of the outcomes comes last.
TEST(CertaintyEquivalentProcedures, RefusalsInCheckOrder) {
  const char* not_positive = "logarithmic utility needs positive outcomes (wealth levels)";
  // The faulty lists are chosen so that the sum check alone would not catch them: 0.5, 0.25, 0.25
  // and 1.5, -0.5 both add up to 1. Logarithmic utility refuses an outcome of 0 even at
  // probability 0, whereas the exponential form ignores an outcome that has no weight.
  const RefusedCase cases[] = {
      // The risk tolerance is checked only after both lists.
      {"certainty_equivalent_exponential_utility",
       {{"outcomes", "1, 2"}, {"probabilities", "0.79, 0.5"}, {"risk_tolerance", "-5"}},
       "the probabilities must sum to 1 (they sum to 1.29)"},
      {"certainty_equivalent_exponential_utility",
       {{"outcomes", "1, 2"}, {"probabilities", "0.5, 0.25, 0.25"}, {"risk_tolerance", "-5"}},
       "the probabilities must have 2 values (one per entry of the other list)"},
      {"certainty_equivalent_exponential_utility",
       {{"outcomes", "1, 2"}, {"probabilities", "1.5, -0.5"}, {"risk_tolerance", "-5"}},
       "the probabilities must not be negative"},
      {"certainty_equivalent_exponential_utility",
       {{"outcomes", "1, 2"}, {"probabilities", "0.5, 0.5"}, {"risk_tolerance", "-5"}},
       "the risk tolerance must be positive"},
      {"certainty_equivalent_exponential_utility",
       {{"outcomes", "1, 2"}, {"probabilities", "0.5, 0.5"}, {"risk_tolerance", "0"}},
       "the risk tolerance must be positive"},
      {"certainty_equivalent_log_utility", {{"outcomes", "-100, 400"}, {"probabilities", "0.5, 0.6"}},
       "the probabilities must sum to 1 (they sum to 1.1)"},
      {"certainty_equivalent_log_utility", {{"outcomes", "-100, 400"}, {"probabilities", "0.5, 0.5"}}, not_positive},
      // Also an outcome that cannot happen.
      {"certainty_equivalent_log_utility", {{"outcomes", "100, 0"}, {"probabilities", "1, 0"}}, not_positive},
  };
  expect_all_refused(cases);
}

// L = ln E[exp(-x/R)] beyond 709: the expected utility is below the double range and null, while the
// certainty equivalent is an ordinary number.
TEST(CertaintyEquivalentProcedures, AnExpectedUtilityBeyondTheDoubleRangeIsNull) {
  struct Case {
    TextInputs inputs;
    const char* certainty_equivalent;
  };
  // In the first case L = 1000 - ln 2 = 999.306853, and with R = 1 the certainty equivalent is -L.
  // In the second the exponents are -500 and 750, so the gain adds nothing visible: L = 750 - ln 2
  // = 749.306853, and -2L = -1498.613706.
  const Case cases[] = {
      {{{"outcomes", "-1000, 0"}, {"probabilities", "0.5, 0.5"}, {"risk_tolerance", "1"}}, "-999.306852819"},
      {{{"outcomes", "1000, -1500"}, {"probabilities", "0.5, 0.5"}, {"risk_tolerance", "2"}}, "-1498.61370564"},
  };
  for (const Case& c : cases) {
    const Solved s = solve_texts("certainty_equivalent_exponential_utility", c.inputs);
    // Fatal on purpose of the lines below, which index into the values: a refused case must stop
    // the test before they are read.
    ASSERT_EQ(s.answer.outcome, "SOLVED") << s.answer.message;
    // The values are read by position, expected utility first and certainty equivalent second.
    // Comparing the written JSON checks both the null and the 12-digit rounding.
    EXPECT_EQ(qv::json::write(s.answer.values[0].value), "null");
    EXPECT_EQ(qv::json::write(s.answer.values[1].value), c.certainty_equivalent);
  }
}

TEST(CertaintyEquivalentProcedures, ChecksBeyondTheEnginesConversion) {
  // Valid arguments shared by the cases, so that each call has a single argument at fault and its
  // message can only come from that one.
  const PyValue lottery = floats({1, 2}), even = floats({0.5, 0.5}), one = PyValue::from_float(1.0);
  const PyValue nan = PyValue::from_float(std::numeric_limits<double>::quiet_NaN());
  // The minimum lengths differ: outcomes need two values, probabilities only one. A single
  // probability of 1 therefore passes its own minimum and its sum, and is refused for not matching
  // the two outcomes. An infinite probability is reported as not finite rather than as a bad sum,
  // and a Bool is refused as a risk tolerance although true could be read as 1.
  const ValueErrorCase cases[] = {
      {"outcomes a number", compute_certainty_equivalent_log_utility(one, even), "the outcomes must be a list of numbers"},
      {"NaN outcome", compute_certainty_equivalent_exponential_utility(floats({NAN, 1}), even, one),
       "the outcomes must be a finite number"},
      {"one outcome", compute_certainty_equivalent_log_utility(floats({1}), floats({1})),
       "the outcomes needs at least 2 values"},
      {"infinite probability", compute_certainty_equivalent_log_utility(lottery, floats({INFINITY, 0})),
       "the probabilities must be a finite number"},
      {"no probabilities", compute_certainty_equivalent_exponential_utility(lottery, floats({}), one),
       "the probabilities needs at least 1 values"},
      {"one probability", compute_certainty_equivalent_exponential_utility(lottery, floats({1}), one),
       "the probabilities must have 2 values (one per entry of the other list)"},
      {"NaN risk tolerance", compute_certainty_equivalent_exponential_utility(lottery, even, nan),
       "the risk tolerance must be a finite number"},
      {"Bool risk tolerance", compute_certainty_equivalent_exponential_utility(lottery, even, PyValue::from_bool(true)),
       "the risk tolerance must be a finite number"},
  };
  expect_value_errors(cases);
}

}  // namespace
}  // namespace bayes
