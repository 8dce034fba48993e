// The payoff-table capabilities through solve: expected values and the best action, the Bayes action of a
// loss table, the values of perfect and of sample information, each at 12 significant digits with a
// self-check residual of 0; refusals in check order; the choice of the first best action; and the matrix
// checks that the engine's conversion leaves to the bodies.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "body_inputs.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// Runs the four payoff-table capabilities along two routes. Worked examples and ordinary refusals
// go in as texts through solve_texts, so parsing, the body and the self-check all take part.
// Malformed tables and NaN go straight to the bodies as PyValues, where the raw error is compared
// without the wording the engine adds. Between the two, best_action_index is tested alone, since
// its tie rule decides which action number is reported.
TEST(PayoffTables, WorkedExamplesAndEdgeValues) {
  struct Case {
    const char* key;
    TextInputs inputs;
    Expected outputs;
  };
  // Rows are actions and columns are states. With probabilities 0.4 and 0.6, action 1 is worth 100
  // * 0.4 - 20 * 0.6 = 28 and action 2 is worth 40 * 0.4 + 30 * 0.6 = 34. Knowing the state
  // beforehand gives 100 * 0.4 + 30 * 0.6 = 58, hence a perfect-information value of 58 - 34 = 24.
  const char* example = "[[100, -20], [40, 30]]";
  // For sample information, rows of the likelihoods are signals. With [[0.8, 0.3], [0.2, 0.7]],
  // signal 1 has joint weights 0.32 and 0.18, so action 1 brings 32 - 3.6 = 28.4; signal 2 has
  // 0.08 and 0.42, so action 2 brings 3.2 + 12.6 = 15.8. Together that is 44.2, which is 10.2
  // above the 34 reached without a signal.
  const Case cases[] = {
      {"expected_value_decision", {{"payoffs", example}, {"probabilities", "0.4, 0.6"}},
       {{"expected_values", "[28.0, 34.0]"}, {"best_action", "2"}, {"best_expected_value", "34.0"}}},
      {"expected_value_decision", {{"payoffs", "[[5, 1, 0], [3, 3, 3]]"}, {"probabilities", "0.2, 0.5, 0.3"}},
       {{"expected_values", "[1.5, 3.0]"}, {"best_action", "2"}, {"best_expected_value", "3.0"}}},
      // Equal expected values go to the lower action number.
      {"expected_value_decision", {{"payoffs", "[[1, 1], [1, 1]]"}, {"probabilities", "0.5, 0.5"}},
       {{"expected_values", "[1.0, 1.0]"}, {"best_action", "1"}, {"best_expected_value", "1.0"}}},
      {"expected_value_decision", {{"payoffs", "[[-10, -20], [-15, -12]]"}, {"probabilities", "0.5, 0.5"}},
       {{"expected_values", "[-15.0, -13.5]"}, {"best_action", "2"}, {"best_expected_value", "-13.5"}}},
      {"bayes_action_minimum_expected_loss", {{"losses", "[[0, 10], [5, 0]]"}, {"probabilities", "0.3, 0.7"}},
       {{"expected_losses", "[7.0, 1.5]"}, {"bayes_action", "2"}, {"bayes_risk", "1.5"}}},
      {"bayes_action_minimum_expected_loss",
       {{"losses", "[[0, 4, 8], [2, 2, 2]]"}, {"probabilities", "0.5, 0.3, 0.2"}},
       {{"expected_losses", "[2.8, 2.0]"}, {"bayes_action", "2"}, {"bayes_risk", "2.0"}}},
      {"bayes_action_minimum_expected_loss", {{"losses", "[[1, 1], [1, 1]]"}, {"probabilities", "0.5, 0.5"}},
       {{"expected_losses", "[1.0, 1.0]"}, {"bayes_action", "1"}, {"bayes_risk", "1.0"}}},
      {"expected_value_of_perfect_information", {{"payoffs", example}, {"probabilities", "0.4, 0.6"}},
       {{"evpi", "24.0"}, {"ev_with_perfect_information", "58.0"}, {"best_expected_value", "34.0"}}},
      {"expected_value_of_perfect_information",
       {{"payoffs", "[[5, 1, 0], [3, 3, 3]]"}, {"probabilities", "0.2, 0.5, 0.3"}},
       {{"evpi", "0.4"}, {"ev_with_perfect_information", "3.4"}, {"best_expected_value", "3.0"}}},
      {"expected_value_of_perfect_information", {{"payoffs", "[[3, 7]]"}, {"probabilities", "0.5, 0.5"}},
       {{"evpi", "0.0"}, {"ev_with_perfect_information", "5.0"}, {"best_expected_value", "5.0"}}},
      {"expected_value_of_sample_information",
       {{"payoffs", example}, {"priors", "0.4, 0.6"}, {"likelihoods", "[[0.8, 0.3], [0.2, 0.7]]"}},
       {{"evsi", "10.2"}, {"ev_with_information", "44.2"}, {"ev_without_information", "34.0"},
        {"signal_probabilities", "[0.5, 0.5]"}, {"best_action_per_signal", "[1, 2]"}}},
      {"expected_value_of_sample_information",
       {{"payoffs", "[[50, -10], [0, 0]]"}, {"priors", "0.5, 0.5"}, {"likelihoods", "[[0.9, 0.2], [0.1, 0.8]]"}},
       {{"evsi", "1.5"}, {"ev_with_information", "21.5"}, {"ev_without_information", "20.0"},
        {"signal_probabilities", "[0.55, 0.45]"}, {"best_action_per_signal", "[1, 2]"}}},
      // A signal that cannot occur has no best action and adds nothing.
      {"expected_value_of_sample_information",
       {{"payoffs", example}, {"priors", "0.4, 0.6"}, {"likelihoods", "[[1, 1], [0, 0]]"}},
       {{"evsi", "0.0"}, {"ev_with_information", "34.0"}, {"ev_without_information", "34.0"},
        {"signal_probabilities", "[1.0, 0.0]"}, {"best_action_per_signal", "[2, 0]"}}},
      // The same action after every signal: the test is worth exactly nothing.
      {"expected_value_of_sample_information",
       {{"payoffs", "[[100, 90], [0, 0]]"}, {"priors", "0.3, 0.7"}, {"likelihoods", "[[0.6, 0.1], [0.3, 0.2], [0.1, 0.7]]"}},
       {{"evsi", "0.0"}, {"ev_with_information", "93.0"}, {"ev_without_information", "93.0"},
        {"signal_probabilities", "[0.25, 0.23, 0.52]"}, {"best_action_per_signal", "[1, 1, 1]"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    expect_solved(solve_texts(c.key, c.inputs), c.outputs);
  }
}

// Looks at the written JSON, because an action number that had become a float would be written
// differently although it is numerically equal. The outputs are picked by position, so reordering
// a capability's outputs means changing the indexes here.
TEST(PayoffTables, ChosenActionsAreWholeNumbers) {
  // The rows average 1.5 and 3.5, so action 2 wins.
  const Solved ev = solve_texts("expected_value_decision", {{"payoffs", "[[1, 2], [3, 4]]"}, {"probabilities", "0.5, 0.5"}});
  // Stops the test on a refusal, before the values are indexed.
  ASSERT_EQ(ev.answer.outcome, "SOLVED") << ev.answer.message;
  EXPECT_EQ(qv::json::write(ev.answer.values[1].value), "2");
  // The second signal has likelihood 0 in both states. Its entry must be a whole 0, which can't be
  // confused with an action because actions are numbered from 1.
  const Solved evsi = solve_texts("expected_value_of_sample_information", {{"payoffs", "[[100, -20], [40, 30]]"},
                                                                           {"priors", "0.4, 0.6"},
                                                                           {"likelihoods", "[[1, 1], [0, 0]]"}});
  ASSERT_EQ(evsi.answer.outcome, "SOLVED") << evsi.answer.message;
  EXPECT_EQ(qv::json::write(evsi.answer.values[4].value), "[2,0]");
}

TEST(PayoffTables, RefusalsInCheckOrder) {
  struct Case {
    const char* key;
    TextInputs inputs;
    const char* message;
  };
  const char* example = "[[100, -20], [40, 30]]";
  // Shared by three different faults: a column that sums to 1.1, a negative entry, and a single
  // signal row whose columns reach just 0.8 and 0.3. The matrix with three columns sums to 1 in
  // each of them, so its own message about the column count is due to the shape.
  const char* columns = "each column of the likelihood matrix (P(signal | state)) must sum to 1";
  const Case cases[] = {
      {"expected_value_decision", {{"payoffs", example}, {"probabilities", "0.4, 0.4"}},
       "the state probabilities must sum to 1 (they sum to 0.8)"},
      {"expected_value_decision", {{"payoffs", example}, {"probabilities", "0.3, 0.9"}},
       "the state probabilities must sum to 1 (they sum to 1.2)"},
      {"expected_value_decision", {{"payoffs", "[[5, 1, 0], [3, 3, 3]]"}, {"probabilities", "0.2, 0.8"}},
       "the state probabilities must have 3 values (one per entry of the other list)"},
      {"expected_value_decision", {{"payoffs", example}, {"probabilities", "-0.2, 1.2"}},
       "the state probabilities must not be negative"},
      {"bayes_action_minimum_expected_loss", {{"losses", "[[0, 10], [5, 0]]"}, {"probabilities", "0.3, 0.9"}},
       "the state probabilities must sum to 1 (they sum to 1.2)"},
      {"expected_value_of_perfect_information", {{"payoffs", example}, {"probabilities", "0.2, 0.5, 0.3"}},
       "the state probabilities must have 2 values (one per entry of the other list)"},
      // The priors are named as state probabilities too, and checked before the likelihoods.
      {"expected_value_of_sample_information",
       {{"payoffs", example}, {"priors", "0.4, 0.4"}, {"likelihoods", "[[0.8, 0.3, 0.1], [0.3, 0.7, 0.1]]"}},
       "the state probabilities must sum to 1 (they sum to 0.8)"},
      {"expected_value_of_sample_information",
       {{"payoffs", example}, {"priors", "0.4, 0.6"}, {"likelihoods", "[[0.8, 0.3, 0.1], [0.2, 0.7, 0.9]]"}},
       "the likelihood matrix must have 2 columns"},
      {"expected_value_of_sample_information",
       {{"payoffs", example}, {"priors", "0.4, 0.6"}, {"likelihoods", "[[0.8, 0.3], [0.3, 0.7]]"}}, columns},
      // Columns summing to 1 with a negative entry.
      {"expected_value_of_sample_information",
       {{"payoffs", example}, {"priors", "0.4, 0.6"}, {"likelihoods", "[[1.2, 0.5], [-0.2, 0.5]]"}}, columns},
      {"expected_value_of_sample_information",
       {{"payoffs", example}, {"priors", "0.4, 0.6"}, {"likelihoods", "[[0.8, 0.3]]"}}, columns},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    const Solved s = solve_texts(c.key, c.inputs);
    EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
    // The table holds the bare reason; invalid_text builds the whole answer text from it and the
    // key.
    EXPECT_EQ(s.answer.message, invalid_text(c.key, c.message));
  }
}

// The index counts from 0, whereas the reported actions count from 1. Sign 1 looks for the largest
// value and -1 for the smallest: in 3, 7, 7, 1 the first gives index 1, the earlier of the two
// sevens, and the second gives index 3.
TEST(PayoffTables, BestActionIndexTakesTheFirstBest) {
  struct Case {
    std::vector<double> values;
    std::int64_t sign;
    std::int64_t index;
  };
  const Case cases[] = {
      {{3, 7, 7, 1}, 1, 1},
      {{3, 7, 7, 1}, -1, 3},
      {{2, 2, 2}, 1, 0},
      {{2, 2, 2}, -1, 0},
      {{-5}, -1, 0},
      {{-1, -3, -3}, -1, 1},
  };
  for (const Case& c : cases) {
    std::vector<PyValue> values;
    for (double v : c.values) values.push_back(PyValue::from_float(v));
    auto index = best_action_index(qv::make_list(std::move(values)), PyValue::from_int(c.sign));
    ASSERT_TRUE(index.has_value());
    // The tag is checked before as_int reads the value, and a float index would fail here even if
    // its number were right.
    ASSERT_TRUE(index->is(qv::PyTag::Int));
    EXPECT_EQ(index->as_int(), c.index) << "sign " << c.sign << ", first value " << c.values.front();
  }
  // An empty list is an error, not an index, and its text speaks of min() although sign 1 asks for
  // the largest value.
  auto empty = best_action_index(qv::make_list({}), PyValue::from_int(1));
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(empty.error(), qv::PyError::value("min() arg is an empty sequence"));
}

// The cases hold results, not inputs: every body runs while the table is being built, and the loop
// only compares errors. A crash in a body would therefore come before the first SCOPED_TRACE names
// a case.
TEST(PayoffTables, ChecksBeyondTheEnginesConversion) {
  // A bare number where a list of priors belongs. It is used together with two ragged matrices, so
  // that three inputs are wrong at once and the payoff matrix must be the one reported.
  const PyValue nan = PyValue::from_float(std::numeric_limits<double>::quiet_NaN());
  const PyValue table = rows({floats({100, -20}), floats({40, 30})});
  // Rows of two and one entries. Paired with probabilities 2 and 2, which sum to 4, it shows that
  // the shape of the loss matrix is checked before the probabilities.
  const PyValue ragged = rows({floats({1, 2}), floats({3})});
  // Valid for two states, so where it is passed the refusal must come from another input.
  const PyValue half_half = floats({0.5, 0.5});
  struct Case {
    const char* what;
    qv::PyResult<PyValue> result;
    const char* message;
  };
  // No rows at all and one empty row are told apart: the first is not a matrix, the second is not
  // rectangular.
  const Case cases[] = {
      {"payoffs not rows", expected_value_decision(kwargs({{"payoffs", floats({1, 2})}, {"probabilities", half_half}})),
       "the payoff matrix must be a matrix (rows of numbers)"},
      {"no rows", expected_value_of_perfect_information(kwargs({{"payoffs", rows({})}, {"probabilities", half_half}})),
       "the payoff matrix must be a matrix (rows of numbers)"},
      {"ragged losses, bad probabilities",
       bayes_action_minimum_expected_loss(kwargs({{"losses", ragged}, {"probabilities", floats({2, 2})}})),
       "the loss matrix must be rectangular"},
      {"NaN loss", bayes_action_minimum_expected_loss(kwargs({{"losses", rows({floats({1, NAN})})}, {"probabilities", half_half}})),
       "the loss matrix must be a finite number"},
      {"empty first row", expected_value_decision(kwargs({{"payoffs", rows({floats({})})}, {"probabilities", half_half}})),
       "the payoff matrix must be rectangular"},
      {"probabilities a text", expected_value_decision(kwargs({{"payoffs", table}, {"probabilities", qv::make_str("0.5, 0.5")}})),
       "the state probabilities must be a list of numbers"},
      {"NaN probability", expected_value_decision(kwargs({{"payoffs", table}, {"probabilities", floats({0.5, NAN})}})),
       "the state probabilities must be a finite number"},
      {"ragged payoffs before ragged likelihoods",
       expected_value_of_sample_information(kwargs({{"payoffs", ragged}, {"priors", nan}, {"likelihoods", ragged}})),
       "the payoff matrix must be rectangular"},
      {"ragged likelihoods",
       expected_value_of_sample_information(kwargs({{"payoffs", table}, {"priors", half_half}, {"likelihoods", ragged}})),
       "the likelihood matrix must be rectangular"},
      {"likelihoods not rows",
       expected_value_of_sample_information(kwargs({{"payoffs", table}, {"priors", half_half}, {"likelihoods", floats({1, 1})}})),
       "the likelihood matrix must be a matrix (rows of numbers)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must hold before error() is read, as a result with a value has no error to compare.
    ASSERT_FALSE(c.result.has_value());
    EXPECT_EQ(c.result.error(), qv::PyError::value(c.message));
  }
}

}  // namespace
}  // namespace bayes
