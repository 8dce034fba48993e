// Bayes' theorem, total probability, predictive values, discrete posteriors and repeated tests, through
// solve: worked examples and edge cases with their 12-digit values and a self-check residual of 0, and every
// refusal in check order. Checks that the engine's own input conversion makes unreachable (a value that is
// not a finite number, a negative or fractional count) are run on the computations directly.
#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// Works out Bayes' theorem in its one-event, partition, diagnostic and repeated-test forms and
// compares the answers with fixed texts and messages. Tables of text inputs go through solve in
// the first two tests, one for answers and one for refusals. The third calls the computations with
// PyValue arguments, and the last takes up the largest-element search and its key function by
// themselves. The tests share no state, so they can run in any order.
TEST(BayesTheoremProcedures, WorkedExamplesAndEdgeCases) {
  // The products of prior and likelihood are 0.05, 0.12 and 0.14, their sum 0.31 is the evidence,
  // and 0.14 / 0.31 = 0.4516 makes hypothesis 3 the MAP, although hypothesis 1 has the largest
  // prior. Two rows share the answer to show that lists may be written with or without brackets.
  const Expected fig_case = {{"posterior", "[0.161290322581, 0.387096774194, 0.451612903226]"},
                             {"evidence", "0.31"},
                             {"map_hypothesis", "3"},
                             {"map_probability", "0.451612903226"}};
  // In odds form, 0.01 / 0.99 * (0.9 / 0.05)^2 = 324 / 99 = 3.2727, and 3.2727 / 4.2727 = 0.76596.
  // The row that leaves out negatives expects the same answer as the one giving 0, which fixes the
  // default.
  const Expected two_positives = {{"posterior", "0.765957446809"}, {"posterior_odds", "3.27272727273"}};
  // A posterior of 1 means infinite odds, which JSON cannot write as a number, so null stands in.
  // It is reached exactly with specificity 1, where a false positive is impossible, and through
  // the log-odds limit with 200 positives at 0.99: 200 * ln 99 = 919.
  const Expected proven = {{"posterior", "1.0"}, {"posterior_odds", "null"}};
  const Expected excluded = {{"posterior", "0.0"}, {"posterior_odds", "0.0"}};
  // Bayes' theorem adds two products: 0.3 * 0.8 = 0.24 and 0.7 * 0.1 = 0.07 give P(B) = 0.31, and
  // 0.24 / 0.31 = 0.7742. Predictive values use the same sum with a false positive rate of 1 -
  // specificity: 0.009 + 0.0495 = 0.0585, and 0.009 / 0.0585 = 0.1538. Repeated tests multiply the
  // prior odds by sensitivity / (1 - specificity) per positive and (1 - sensitivity) / specificity
  // per negative: 0.05 / 0.95 * 8.5^2 * (0.15 / 0.9) = 0.6338.
  const SolvedCase cases[] = {
      {"bayes_theorem",
       {{"p_a", "0.3"}, {"p_b_given_a", "0.8"}, {"p_b_given_not_a", "0.1"}},
       {{"p_a_given_b", "0.774193548387"}, {"p_b", "0.31"}, {"p_not_a_given_b", "0.225806451613"}}},
      // The closed checks let 0 and 1 through.
      {"bayes_theorem",
       {{"p_a", "0"}, {"p_b_given_a", "0.7"}, {"p_b_given_not_a", "0.5"}},
       {{"p_a_given_b", "0.0"}, {"p_b", "0.5"}, {"p_not_a_given_b", "1.0"}}},
      {"bayes_theorem",
       {{"p_a", "1"}, {"p_b_given_a", "0.25"}, {"p_b_given_not_a", "0"}},
       {{"p_a_given_b", "1.0"}, {"p_b", "0.25"}, {"p_not_a_given_b", "0.0"}}},
      // P(not A|B) from its own numerator keeps its digits where 1 - P(A|B) would lose them.
      {"bayes_theorem",
       {{"p_a", "0.5"}, {"p_b_given_a", "1"}, {"p_b_given_not_a", "1e-20"}},
       {{"p_a_given_b", "1.0"}, {"p_b", "0.5"}, {"p_not_a_given_b", "1e-20"}}},
      {"total_probability",
       {{"priors", "0.5, 0.3, 0.2"}, {"conditionals", "0.01, 0.02, 0.05"}},
       {{"p_b", "0.021"}, {"joint", "[0.005, 0.006, 0.01]"}}},
      {"total_probability",
       {{"priors", "0.5, 0.3, 0.2"}, {"conditionals", "0, 0, 0"}},
       {{"p_b", "0.0"}, {"joint", "[0.0, 0.0, 0.0]"}}},
      // Priors within 1e-9 of summing to 1 are used as given, not renormalised; a total probability a hair
      // above 1 is shown as 1.
      {"total_probability",
       {{"priors", "0.5, 0.5000000009"}, {"conditionals", "1, 1"}},
       {{"p_b", "1.0"}, {"joint", "[0.5, 0.5000000009]"}}},
      {"total_probability", {{"priors", "1"}, {"conditionals", "0.25"}}, {{"p_b", "0.25"}, {"joint", "[0.25]"}}},
      {"diagnostic_test_predictive_values",
       {{"prevalence", "0.01"}, {"sensitivity", "0.9"}, {"specificity", "0.95"}},
       {{"ppv", "0.153846153846"}, {"npv", "0.998937865109"}, {"p_positive", "0.0585"},
        {"false_discovery_rate", "0.846153846154"}, {"false_omission_rate", "0.00106213489113"}}},
      {"diagnostic_test_predictive_values",
       {{"prevalence", "0"}, {"sensitivity", "0.8"}, {"specificity", "0.9"}},
       {{"ppv", "0.0"}, {"npv", "1.0"}, {"p_positive", "0.1"}, {"false_discovery_rate", "1.0"},
        {"false_omission_rate", "0.0"}}},
      {"discrete_bayes_posterior", {{"priors", "0.5, 0.3, 0.2"}, {"likelihoods", "0.1, 0.4, 0.7"}}, fig_case},
      {"discrete_bayes_posterior", {{"priors", "[0.5, 0.3, 0.2]"}, {"likelihoods", "[0.1, 0.4, 0.7]"}}, fig_case},
      // Equal posteriors: the first of them is the MAP.
      {"discrete_bayes_posterior",
       {{"priors", "0.5, 0.5"}, {"likelihoods", "0.4, 0.4"}},
       {{"posterior", "[0.5, 0.5]"}, {"evidence", "0.4"}, {"map_hypothesis", "1"}, {"map_probability", "0.5"}}},
      {"discrete_bayes_posterior",
       {{"priors", "0.2, 0.3, 0.5"}, {"likelihoods", "0.9, 0.9, 0.9"}},
       {{"posterior", "[0.2, 0.3, 0.5]"}, {"evidence", "0.9"}, {"map_hypothesis", "3"}, {"map_probability", "0.5"}}},
      // A prior of 0 leaves the hypothesis at 0; likelihoods above 1 (densities) are accepted.
      {"discrete_bayes_posterior",
       {{"priors", "0, 0.25, 0.75"}, {"likelihoods", "5, 2, 1"}},
       {{"posterior", "[0.0, 0.4, 0.6]"}, {"evidence", "1.25"}, {"map_hypothesis", "3"}, {"map_probability", "0.6"}}},
      {"sequential_test_posterior",
       {{"prevalence", "0.01"}, {"sensitivity", "0.9"}, {"specificity", "0.95"}, {"positives", "2"}, {"negatives", "0"}},
       two_positives},
      {"sequential_test_posterior",
       {{"prevalence", "0.01"}, {"sensitivity", "0.9"}, {"specificity", "0.95"}, {"positives", "2"}},
       two_positives},
      // One positive result alone gives the positive predictive value.
      {"sequential_test_posterior",
       {{"prevalence", "0.01"}, {"sensitivity", "0.9"}, {"specificity", "0.95"}, {"positives", "1"}},
       {{"posterior", "0.153846153846"}, {"posterior_odds", "0.181818181818"}}},
      {"sequential_test_posterior",
       {{"prevalence", "0.05"}, {"sensitivity", "0.85"}, {"specificity", "0.9"}, {"positives", "2"}, {"negatives", "1"}},
       {{"posterior", "0.387919463087"}, {"posterior_odds", "0.633771929825"}}},
      // Sensitivity and specificity of 0 and 1 are accepted and answer at once.
      {"sequential_test_posterior",
       {{"prevalence", "0.3"}, {"sensitivity", "0"}, {"specificity", "0.9"}, {"positives", "1"}}, excluded},
      {"sequential_test_posterior",
       {{"prevalence", "0.3"}, {"sensitivity", "0.5"}, {"specificity", "1"}, {"positives", "3"}}, proven},
      // Positives are looked at first, and their early answer ends the computation.
      {"sequential_test_posterior",
       {{"prevalence", "0.3"}, {"sensitivity", "1"}, {"specificity", "1"}, {"positives", "1"}, {"negatives", "1"}},
       proven},
      {"sequential_test_posterior",
       {{"prevalence", "0.3"}, {"sensitivity", "1"}, {"specificity", "0.5"}, {"positives", "0"}, {"negatives", "2"}},
       excluded},
      // Log-odds past +-700: the odds become infinite or 0 and the posterior 1 or 0.
      {"sequential_test_posterior",
       {{"prevalence", "0.5"}, {"sensitivity", "0.99"}, {"specificity", "0.99"}, {"positives", "200"}}, proven},
      {"sequential_test_posterior",
       {{"prevalence", "0.5"}, {"sensitivity", "0.99"}, {"specificity", "0.99"}, {"positives", "0"}, {"negatives", "200"}},
       excluded},
      {"sequential_test_posterior",
       {{"prevalence", "0.5"}, {"sensitivity", "0.99"}, {"specificity", "0.99"}, {"positives", "9223372036854775807"},
        {"negatives", "9223372036854775807"}},
       {{"posterior", "0.5"}, {"posterior_odds", "1.0"}}},
  };
  // The last row needs the log terms of positives and negatives to cancel. Each is
  // 9223372036854775807 * ln 99 in size, about 4.2e19, where neighbouring doubles lie 8192 apart,
  // so the smallest mismatch would throw the log-odds far past 700 and the posterior to 0 or 1
  // instead of 0.5.
  expect_all_solved(cases);
}

// Rows with several bad inputs fix the order of the checks, since the message must name the first.
// For total_probability that is the sum of the priors, then the length of the conditionals, then
// their range: 0.5, 0.6 against 2, 3, 4 fails all three and is refused for the sum.
TEST(BayesTheoremProcedures, RefusalsInCheckOrder) {
  // P(B) = P(A) P(B|A) + P(not A) P(B|not A) is 0 only when both products are. The three rows
  // reach that with P(A) = 0, with P(A) = 1 and with both conditionals 0. Each input is a valid
  // probability by itself, so only the sum can show it.
  const char* no_b = "P(B) is 0: B cannot occur, so P(A|B) is undefined";
  // One text serves both directions: prevalence 0 with specificity 1 gives P(positive) = 0 * 0.9 +
  // 1 * 0 = 0, and prevalence 1 with sensitivity 1 gives P(negative) = 1 * 0 + 0 * 0.3 = 0. Either
  // leaves a 0 / 0.
  const char* no_predictive_value =
      "a positive (or negative) result is impossible with these values: a predictive value is undefined";
  const char* no_evidence = "the evidence is 0: no hypothesis gives the observation a positive probability";
  // Repeated tests start from the odds prevalence / (1 - prevalence), which divide by 0 at 1 and
  // have no finite log at 0. The predictive values need no odds and accept a prevalence of 0, as a
  // solved row shows.
  const char* strict_prevalence = "prevalence must be strictly between 0 and 1";
  // A partition may miss 1 by up to 1e-9: 0.5 and 0.5000000009 are solved in the test before,
  // while 0.500000002 is 2e-9 off and refused, its sum shown rounded in the message. 1.5 and -0.5
  // sum to 1 exactly, so only the sign check can catch them. Single probabilities get no margin
  // below 0, as -1e-300 is refused.
  const RefusedCase cases[] = {
      {"bayes_theorem", {{"p_a", "-0.1"}, {"p_b_given_a", "1.2"}, {"p_b_given_not_a", "2"}},
       "P(A) must be a probability between 0 and 1"},
      {"bayes_theorem", {{"p_a", "0.3"}, {"p_b_given_a", "1.2"}, {"p_b_given_not_a", "2"}},
       "P(B|A) must be a probability between 0 and 1"},
      {"bayes_theorem", {{"p_a", "0.3"}, {"p_b_given_a", "0.8"}, {"p_b_given_not_a", "-1e-300"}},
       "P(B|not A) must be a probability between 0 and 1"},
      {"bayes_theorem", {{"p_a", "0"}, {"p_b_given_a", "0.8"}, {"p_b_given_not_a", "0"}}, no_b},
      {"bayes_theorem", {{"p_a", "1"}, {"p_b_given_a", "0"}, {"p_b_given_not_a", "0.8"}}, no_b},
      {"bayes_theorem", {{"p_a", "0.4"}, {"p_b_given_a", "0"}, {"p_b_given_not_a", "0"}}, no_b},
      {"total_probability", {{"priors", "0.5, 0.6"}, {"conditionals", "2, 3, 4"}},
       "the probabilities of the partition must sum to 1 (they sum to 1.1)"},
      {"total_probability", {{"priors", "0.5, 0.500000002"}, {"conditionals", "0.1, 0.1"}},
       "the probabilities of the partition must sum to 1 (they sum to 1)"},
      {"total_probability", {{"priors", "1.5, -0.5"}, {"conditionals", "0.1, 0.1"}},
       "the probabilities of the partition must not be negative"},
      {"total_probability", {{"priors", "0.5, 0.3, 0.2"}, {"conditionals", "2, 3"}},
       "the conditional probabilities must have 3 values (one per entry of the other list)"},
      {"total_probability", {{"priors", "0.5, 0.5"}, {"conditionals", "0.5, 1.5"}},
       "the conditional probabilities must be between 0 and 1"},
      {"total_probability", {{"priors", "0.5, 0.5"}, {"conditionals", "-0.5, 0.5"}},
       "the conditional probabilities must be between 0 and 1"},
      {"diagnostic_test_predictive_values", {{"prevalence", "1.01"}, {"sensitivity", "2"}, {"specificity", "2"}},
       "prevalence must be a probability between 0 and 1"},
      {"diagnostic_test_predictive_values", {{"prevalence", "0.5"}, {"sensitivity", "-2"}, {"specificity", "2"}},
       "sensitivity must be a probability between 0 and 1"},
      {"diagnostic_test_predictive_values", {{"prevalence", "0.5"}, {"sensitivity", "0.5"}, {"specificity", "2"}},
       "specificity must be a probability between 0 and 1"},
      // No positive result possible, then no negative one.
      {"diagnostic_test_predictive_values", {{"prevalence", "0"}, {"sensitivity", "0.9"}, {"specificity", "1"}},
       no_predictive_value},
      {"diagnostic_test_predictive_values", {{"prevalence", "1"}, {"sensitivity", "1"}, {"specificity", "0.3"}},
       no_predictive_value},
      {"discrete_bayes_posterior", {{"priors", "0.5, 0.6"}, {"likelihoods", "0.1, 0.2, 0.3"}},
       "the prior probabilities must sum to 1 (they sum to 1.1)"},
      {"discrete_bayes_posterior", {{"priors", "0.5, 0.5"}, {"likelihoods", "0.1, 0.2, 0.3"}},
       "the likelihoods must have 2 values (one per entry of the other list)"},
      // The sign is checked before the evidence, which would be 0 here too.
      {"discrete_bayes_posterior", {{"priors", "0.5, 0.5"}, {"likelihoods", "-0.1, 0"}},
       "the likelihoods must not be negative"},
      {"discrete_bayes_posterior", {{"priors", "0.5, 0.3, 0.2"}, {"likelihoods", "0, 0, 0"}}, no_evidence},
      {"discrete_bayes_posterior", {{"priors", "1, 0"}, {"likelihoods", "0, 0.5"}}, no_evidence},
      {"sequential_test_posterior",
       {{"prevalence", "0"}, {"sensitivity", "2"}, {"specificity", "0.9"}, {"positives", "0"}}, strict_prevalence},
      {"sequential_test_posterior",
       {{"prevalence", "1"}, {"sensitivity", "0.9"}, {"specificity", "0.9"}, {"positives", "1"}}, strict_prevalence},
      {"sequential_test_posterior",
       {{"prevalence", "0.5"}, {"sensitivity", "1.5"}, {"specificity", "2"}, {"positives", "0"}},
       "sensitivity must be a probability between 0 and 1"},
      {"sequential_test_posterior",
       {{"prevalence", "0.5"}, {"sensitivity", "0.5"}, {"specificity", "-1"}, {"positives", "0"}},
       "specificity must be a probability between 0 and 1"},
      {"sequential_test_posterior",
       {{"prevalence", "0.5"}, {"sensitivity", "0.5"}, {"specificity", "0.5"}, {"positives", "0"}},
       "at least one test result is needed"},
      {"sequential_test_posterior",
       {{"prevalence", "0.5"}, {"sensitivity", "0.5"}, {"specificity", "0.5"}, {"positives", "0"}, {"negatives", "0"}},
       "at least one test result is needed"},
      {"sequential_test_posterior",
       {{"prevalence", "0.5"}, {"sensitivity", "0"}, {"specificity", "1"}, {"positives", "1"}},
       "this result is impossible with these values"},
      {"sequential_test_posterior",
       {{"prevalence", "0.5"}, {"sensitivity", "1"}, {"specificity", "0"}, {"positives", "0"}, {"negatives", "1"}},
       "this result is impossible with these values"},
  };
  // The impossible results have probability 0 both with and without the condition: sensitivity 0
  // and specificity 1 for a positive, sensitivity 1 and specificity 0 for a negative, so the ratio
  // is 0 / 0. Where only one of the two is 0, the answer is a posterior of 0 or 1.
  expect_all_refused(cases);
}

TEST(BayesTheoremProcedures, ChecksBeyondTheEnginesConversion) {
  // Both are valid wherever they are not the point of the row, so the one odd argument decides the
  // message. one is an integer because it also serves as a count of results.
  const PyValue half = PyValue::from_float(0.5), one = PyValue::from_int(1);
  const PyValue inf = PyValue::from_float(std::numeric_limits<double>::infinity());
  const PyValue nan = PyValue::from_float(std::numeric_limits<double>::quiet_NaN());
  const ValueErrorCase cases[] = {
      {"NaN P(A)", compute_bayes_theorem(nan, half, half), "P(A) must be a finite number"},
      {"Bool P(B|A)", compute_bayes_theorem(half, PyValue::from_bool(true), half), "P(B|A) must be a finite number"},
      {"infinite P(B|not A)", compute_bayes_theorem(half, half, inf), "P(B|not A) must be a finite number"},
      {"priors a text", compute_total_probability(qv::make_str("1"), floats({1})),
       "the probabilities of the partition must be a list of numbers"},
      {"no priors", compute_total_probability(floats({}), floats({})),
       "the probabilities of the partition needs at least 1 values"},
      {"infinite conditional", compute_total_probability(floats({1}), floats({INFINITY})),
       "the conditional probabilities must be a finite number"},
      {"NaN prevalence", compute_diagnostic_test_predictive_values(nan, half, half), "prevalence must be a finite number"},
      {"NaN likelihood", compute_discrete_bayes_posterior(floats({0.5, 0.5}), floats({NAN, 1})),
       "the likelihoods must be a finite number"},
      {"infinite prevalence", sequential_test_core(inf, half, half, one, one), "prevalence must be a finite number"},
      {"negative positives", sequential_test_core(half, half, half, PyValue::from_int(-1), one),
       "the number of positive results must be a whole number >= 0"},
      {"fractional negatives", sequential_test_core(half, half, half, one, PyValue::from_float(0.5)),
       "the number of negative results must be a whole number >= 0"},
      {"Bool negatives", sequential_test_core(half, half, half, one, PyValue::from_bool(false)),
       "the number of negative results must be a finite number"},
  };
  expect_value_errors(cases);
}

// The search returns a position counted from 0, where map_hypothesis counts from 1: 0.4, 0.4 gives
// 0 here, and equal posteriors give 1 in the solved table. Ties go to the first position, so a
// comparison that let an equal element replace the best would break two rows.
TEST(BayesTheoremProcedures, ListItemKeyFindsTheFirstLargestElement) {
  struct Case {
    PyValue list;
    std::int64_t index;
  };
  // The list of negative numbers makes sure the search does not start from a best of 0, which none
  // of its elements would beat.
  const Case cases[] = {
      {floats({0.1, 0.7, 0.2}), 1},
      {floats({0.4, 0.4}), 0},
      {floats({0.1, 0.45, 0.45}), 1},
      {floats({-3, -1, -2}), 1},
      {floats({2}), 0},
  };
  for (const Case& c : cases) {
    auto best = largest_item_index(c.list);
    ASSERT_TRUE(best.has_value());
    EXPECT_TRUE(qv::py_eq(*best, PyValue::from_int(c.index))) << c.index;
  }
  // The key is the element itself, a negative index counting from the end.
  const PyValue key = list_item_key(floats({0.1, 0.7, 0.2}));
  // Negative positions count back as in Python: -1 means 3 - 1 = 2, the element 0.2.
  const std::array<PyValue, 1> last{PyValue::from_int(-1)};
  auto value = qv::py_call(key, last);
  ASSERT_TRUE(value.has_value());
  // Exact equality holds because the element is handed back without arithmetic.
  EXPECT_EQ(value->as_float(), 0.2);
  // Valid positions for three elements run from -3 to 2, so 3 is the first one past the end. The
  // failure comes back in the result with the kind of Python's IndexError.
  const std::array<PyValue, 1> beyond{PyValue::from_int(3)};
  EXPECT_EQ(qv::py_call(key, beyond).error().kind, qv::PyErrorKind::Index);
}

}  // namespace
}  // namespace bayes
