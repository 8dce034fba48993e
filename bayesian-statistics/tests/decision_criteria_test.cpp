// The decision criteria, the break-even probability and the treatment threshold through solve: worked
// examples and edge values at 12 significant digits with a self-check residual of 0, ties to the first
// action, refusals in check order, checks that the engine's conversion leaves to the bodies, and the
// per-thread list of criterion names.
#include <cmath>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "body_inputs.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_repr.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// Every input and every expected output is text, so a case pins the printed form as well as the
// number. In the payoff matrices each row is an action and each column a state, and `best_action`
// counts rows from 1. `expect_solved` compares what `solve_texts` returns with the case's outputs.
TEST(DecisionCriteria, WorkedExamplesAndEdgeValues) {
  struct Case {
    const char* key;
    TextInputs inputs;
    // A text output keeps its own double quotes, as in "\"treat\"", while an output without a
    // value is written null.
    Expected outputs;
  };
  // Row minima -20, 30, 10 make action 2 the maximin choice, and row maxima 100, 40, 60 make
  // action 1 the maximax choice. Laplace averages each row with equal weights: (100 - 20) / 2 =
  // 40, then 35 and 35.
  const char* three = "[[100, -20], [40, 30], [60, 10]]";
  // Hurwicz weighs a row's maximum by the optimism and its minimum by the rest: 0.6 * 100 + 0.4 *
  // -20 = 52 and 0.6 * 40 + 0.4 * 30 = 36. Optimism 0 therefore gives the maximin scores and 1 the
  // maximax scores. For the break-even, p is the probability of the first column: 120p - 20 = 10p
  // + 30 gives p = 50 / 110 = 0.4545..., and action 1 is preferred above it because its line is
  // steeper.
  const char* two = "[[100, -20], [40, 30]]";
  // Regret is the column's best payoff minus the entry. The column maxima are 5, 3, 3, so row 1
  // has regrets 0, 2, 3 and row 2 has 2, 0, 0. The scores are the largest regrets, 3 and 2, and
  // here the smallest score wins, unlike under the other criteria.
  const char* regrets = "[[5, 1, 0], [3, 3, 3]]";
  // The treatment threshold is loss_fp / (loss_fp + loss_fn), so losses 1 and 9 give 0.1. A
  // probability above it means treat, one below it do not treat, and an equal one indifferent;
  // without a probability the threshold is still given and the decision is null. For two losses of
  // 1e308 the plain sum would be infinite and the quotient 0, so the expected 0.5 holds only if
  // the ratio is formed without that sum.
  const Case cases[] = {
      {"decision_criteria_under_uncertainty", {{"payoffs", three}, {"criterion", "maximin"}},
       {{"scores", "[-20.0, 30.0, 10.0]"}, {"best_action", "2"}, {"criterion_value", "30.0"}}},
      {"decision_criteria_under_uncertainty", {{"payoffs", three}, {"criterion", "maximax"}},
       {{"scores", "[100.0, 40.0, 60.0]"}, {"best_action", "1"}, {"criterion_value", "100.0"}}},
      {"decision_criteria_under_uncertainty", {{"payoffs", three}, {"criterion", "laplace"}},
       {{"scores", "[40.0, 35.0, 35.0]"}, {"best_action", "1"}, {"criterion_value", "40.0"}}},
      {"decision_criteria_under_uncertainty", {{"payoffs", regrets}, {"criterion", "minimax regret"}},
       {{"scores", "[3.0, 2.0]"}, {"best_action", "2"}, {"criterion_value", "2.0"}}},
      // A choice typed in capitals with blanks around it arrives as the declared name.
      {"decision_criteria_under_uncertainty", {{"payoffs", regrets}, {"criterion", "  Minimax REGRET "}},
       {{"scores", "[3.0, 2.0]"}, {"best_action", "2"}, {"criterion_value", "2.0"}}},
      {"decision_criteria_under_uncertainty", {{"payoffs", two}, {"criterion", "hurwicz"}, {"optimism", "0.6"}},
       {{"scores", "[52.0, 36.0]"}, {"best_action", "1"}, {"criterion_value", "52.0"}}},
      {"decision_criteria_under_uncertainty", {{"payoffs", two}, {"criterion", "hurwicz"}, {"optimism", "0"}},
       {{"scores", "[-20.0, 30.0]"}, {"best_action", "2"}, {"criterion_value", "30.0"}}},
      {"decision_criteria_under_uncertainty", {{"payoffs", two}, {"criterion", "hurwicz"}, {"optimism", "1"}},
       {{"scores", "[100.0, 40.0]"}, {"best_action", "1"}, {"criterion_value", "100.0"}}},
      // The coefficient is read only by the Hurwicz criterion.
      {"decision_criteria_under_uncertainty", {{"payoffs", two}, {"criterion", "maximin"}, {"optimism", "1.5"}},
       {{"scores", "[-20.0, 30.0]"}, {"best_action", "2"}, {"criterion_value", "30.0"}}},
      // Ties go to the first row.
      {"decision_criteria_under_uncertainty", {{"payoffs", "[[1, 5], [1, 7]]"}, {"criterion", "maximin"}},
       {{"scores", "[1.0, 1.0]"}, {"best_action", "1"}, {"criterion_value", "1.0"}}},
      {"decision_criteria_under_uncertainty", {{"payoffs", "[[2, 3], [2, 3]]"}, {"criterion", "minimax regret"}},
       {{"scores", "[0.0, 0.0]"}, {"best_action", "1"}, {"criterion_value", "0.0"}}},
      // A single action and a single state.
      {"decision_criteria_under_uncertainty", {{"payoffs", "[[7]]"}, {"criterion", "maximin"}},
       {{"scores", "[7.0]"}, {"best_action", "1"}, {"criterion_value", "7.0"}}},
      {"decision_criteria_under_uncertainty", {{"payoffs", "[[7]]"}, {"criterion", "laplace"}},
       {{"scores", "[7.0]"}, {"best_action", "1"}, {"criterion_value", "7.0"}}},
      {"decision_criteria_under_uncertainty", {{"payoffs", "[[7]]"}, {"criterion", "hurwicz"}, {"optimism", "0.3"}},
       {{"scores", "[7.0]"}, {"best_action", "1"}, {"criterion_value", "7.0"}}},
      {"decision_criteria_under_uncertainty", {{"payoffs", "[[7]]"}, {"criterion", "minimax regret"}},
       {{"scores", "[0.0]"}, {"best_action", "1"}, {"criterion_value", "0.0"}}},
      {"break_even_probability", {{"payoffs", two}},
       {{"break_even", "0.454545454545"}, {"preferred_above", "1"}, {"expected_value_at_break_even", "34.5454545455"}}},
      {"break_even_probability", {{"payoffs", "[[50, 0], [20, 10]]"}},
       {{"break_even", "0.25"}, {"preferred_above", "1"}, {"expected_value_at_break_even", "12.5"}}},
      {"break_even_probability", {{"payoffs", "[[0, 10], [10, 0]]"}},
       {{"break_even", "0.5"}, {"preferred_above", "2"}, {"expected_value_at_break_even", "5.0"}}},
      {"treatment_threshold", {{"loss_fp", "1"}, {"loss_fn", "9"}, {"probability", "0.15"}},
       {{"threshold", "0.1"}, {"decision", "\"treat\""}}},
      {"treatment_threshold", {{"loss_fp", "1"}, {"loss_fn", "9"}, {"probability", "0.05"}},
       {{"threshold", "0.1"}, {"decision", "\"do not treat\""}}},
      // 1 / (1 + 9) and the input 0.1 are the same double.
      {"treatment_threshold", {{"loss_fp", "1"}, {"loss_fn", "9"}, {"probability", "0.1"}},
       {{"threshold", "0.1"}, {"decision", "\"indifferent\""}}},
      {"treatment_threshold", {{"loss_fp", "20"}, {"loss_fn", "80"}}, {{"threshold", "0.2"}, {"decision", "null"}}},
      {"treatment_threshold", {{"loss_fp", "20"}, {"loss_fn", "80"}, {"probability", "0"}},
       {{"threshold", "0.2"}, {"decision", "\"do not treat\""}}},
      {"treatment_threshold", {{"loss_fp", "20"}, {"loss_fn", "80"}, {"probability", "1"}},
       {{"threshold", "0.2"}, {"decision", "\"treat\""}}},
      // Losses whose sum leaves the double range keep their ratio.
      {"treatment_threshold", {{"loss_fp", "1e308"}, {"loss_fn", "1e308"}, {"probability", "0.3"}},
       {{"threshold", "0.5"}, {"decision", "\"do not treat\""}}},
      {"treatment_threshold", {{"loss_fp", "1.5e308"}, {"loss_fn", "0.5e308"}},
       {{"threshold", "0.75"}, {"decision", "null"}}},
  };
  for (const Case& c : cases) {
    // The trace lasts for one pass of the loop, so a failure inside `expect_solved` is reported
    // with the procedure and inputs that caused it.
    SCOPED_TRACE(describe(c.key, c.inputs));
    expect_solved(solve_texts(c.key, c.inputs), c.outputs);
  }
}

// Some cases break several rules at once, and the expected message then shows which check runs
// first. With loss_fp 0, loss_fn 0 and probability 1.5 the false-positive loss is reported; once
// that loss is 1, the false-negative loss is reported ahead of the probability.
TEST(DecisionCriteria, RefusalsInCheckOrder) {
  struct Case {
    const char* key;
    TextInputs inputs;
    const char* message;
  };
  const char* no_crossing = "one action is at least as good for every probability: there is no break-even point in (0, 1)";
  // Lines are parallel when both rows have the same difference between their columns: 10 - 0 and 5
  // - (-5) are both 10. Two identical rows get this message as well.
  const char* parallel = "the two actions' expected values never cross (parallel lines)";
  const char* fp_positive = "the loss of a false positive must be positive";
  const Case cases[] = {
      {"decision_criteria_under_uncertainty", {{"payoffs", "[[100, -20], [40, 30]]"}, {"criterion", "hurwicz"}},
       "the Hurwicz criterion needs the optimism coefficient alpha (0 to 1)"},
      {"decision_criteria_under_uncertainty",
       {{"payoffs", "[[100, -20], [40, 30]]"}, {"criterion", "hurwicz"}, {"optimism", "1.5"}},
       "the optimism coefficient must be a probability between 0 and 1"},
      {"decision_criteria_under_uncertainty",
       {{"payoffs", "[[100, -20], [40, 30]]"}, {"criterion", "hurwicz"}, {"optimism", "-0.1"}},
       "the optimism coefficient must be a probability between 0 and 1"},
      {"break_even_probability", {{"payoffs", "[[100, 50], [40, 30]]"}}, no_crossing},
      {"break_even_probability", {{"payoffs", "[[10, 0], [10, 5]]"}}, no_crossing},
      {"break_even_probability", {{"payoffs", "[[10, 0], [5, -5]]"}}, parallel},
      {"break_even_probability", {{"payoffs", "[[3, 4], [3, 4]]"}}, parallel},
      {"break_even_probability", {{"payoffs", "[[1, 2], [3, 4], [5, 6]]"}}, "the payoff matrix must have 2 rows"},
      {"break_even_probability", {{"payoffs", "[[1, 2, 3], [4, 5, 6]]"}}, "the payoff matrix must have 2 columns"},
      {"treatment_threshold", {{"loss_fp", "0"}, {"loss_fn", "0"}, {"probability", "1.5"}}, fp_positive},
      {"treatment_threshold", {{"loss_fp", "-1"}, {"loss_fn", "9"}}, fp_positive},
      {"treatment_threshold", {{"loss_fp", "1"}, {"loss_fn", "0"}, {"probability", "1.5"}},
       "the loss of a false negative must be positive"},
      {"treatment_threshold", {{"loss_fp", "1"}, {"loss_fn", "9"}, {"probability", "1.5"}},
       "the probability of the condition must be a probability between 0 and 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    const Solved s = solve_texts(c.key, c.inputs);
    EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
    // The expected answer is built by `invalid_text` from the key and the case's message, so the
    // table holds only the part that differs between refusals.
    EXPECT_EQ(s.answer.message, invalid_text(c.key, c.message));
  }
}

// An underscore does not stand for the space in "minimax regret", although capitals and
// surrounding blanks are accepted.
TEST(DecisionCriteria, TheEngineRefusesACriterionThatIsNotDeclared) {
  const Solved s = solve_texts("decision_criteria_under_uncertainty",
                               {{"payoffs", "[[1, 2], [3, 4]]"}, {"criterion", "minimax_regret"}});
  EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
  // This text is compared as it stands, without `invalid_text`: it starts with the input's name
  // and quotes the rejected value, unlike the message the body gives for an unknown criterion.
  EXPECT_EQ(s.answer.message,
            "criterion: one of maximin, maximax, laplace, minimax regret, hurwicz; got 'minimax_regret'.");
}

TEST(DecisionCriteria, ChecksBeyondTheEnginesConversion) {
  const PyValue nan = PyValue::from_float(std::numeric_limits<double>::quiet_NaN());
  const PyValue inf = PyValue::from_float(std::numeric_limits<double>::infinity());
  // A valid matrix, so that a refusal in the cases using it can come only from the criterion or
  // the optimism.
  const PyValue table = rows({floats({100, -20}), floats({40, 30})});
  const PyValue ragged = rows({floats({1, 2}), floats({3})});
  struct Case {
    const char* what;
    // Holds the outcome, not the call: all the bodies run while the array is being filled, before
    // the loop sets its first trace.
    qv::PyResult<PyValue> result;
    const char* message;
  };
  // Two cases fix an order by being wrong in more than one way: the ragged matrix is reported
  // ahead of the unknown criterion and the NaN optimism, and the infinite false-positive loss
  // ahead of the NaN false-negative one. The Bool case matters because true taken as the number 1
  // would pass the range check from 0 to 1.
  const Case cases[] = {
      {"unknown criterion", apply_decision_criterion(table, qv::make_str("median"), PyValue::none()),
       "criterion must be one of maximin, maximax, laplace, minimax regret, hurwicz"},
      // Names compare exactly in the body: the engine has already normalised the text.
      {"criterion in capitals", apply_decision_criterion(table, qv::make_str("Maximin"), PyValue::none()),
       "criterion must be one of maximin, maximax, laplace, minimax regret, hurwicz"},
      {"ragged matrix before an unknown criterion", apply_decision_criterion(ragged, qv::make_str("median"), nan),
       "the payoff matrix must be rectangular"},
      {"NaN optimism", apply_decision_criterion(table, qv::make_str("hurwicz"), nan),
       "the optimism coefficient must be a finite number"},
      {"Bool optimism", apply_decision_criterion(table, qv::make_str("hurwicz"), PyValue::from_bool(true)),
       "the optimism coefficient must be a finite number"},
      {"not a matrix", break_even_probability(kwargs({{"payoffs", floats({1, 2})}})),
       "the payoff matrix must be a matrix (rows of numbers)"},
      {"infinite payoff", break_even_probability(kwargs({{"payoffs", rows({floats({1, INFINITY}), floats({1, 2})})}})),
       "the payoff matrix must be a finite number"},
      {"ragged break-even matrix", break_even_probability(kwargs({{"payoffs", ragged}})),
       "the payoff matrix must be rectangular"},
      {"infinite false-positive loss",
       treatment_threshold(kwargs({{"loss_fp", inf}, {"loss_fn", nan}})), "the loss of a false positive must be a finite number"},
      {"NaN false-negative loss",
       treatment_threshold(kwargs({{"loss_fp", PyValue::from_float(1)}, {"loss_fn", nan}})),
       "the loss of a false negative must be a finite number"},
      {"NaN probability",
       treatment_threshold(kwargs({{"loss_fp", PyValue::from_float(1)}, {"loss_fn", PyValue::from_float(9)}, {"probability", nan}})),
       "the probability of the condition must be a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // ASSERT rather than EXPECT, because the next line reads the error, which exists only when the
    // body refused. A failure here ends the test, leaving the later cases unchecked.
    ASSERT_FALSE(c.result.has_value());
    EXPECT_EQ(c.result.error(), qv::PyError::value(c.message));
  }
}

// `py_is` compares identity, not content, so a list rebuilt on each call would fail even with
// equal names.
TEST(DecisionCriteria, EachThreadKeepsOneListOfCriterionNames) {
  const PyValue here = decision_criterion_names();
  EXPECT_TRUE(qv::py_is(here, decision_criterion_names()));
  // Fixes the order of the names too, which is the order the refusal messages list them in.
  EXPECT_EQ(qv::value_repr(here).value(), "['maximin', 'maximax', 'laplace', 'minimax regret', 'hurwicz']");
  std::string elsewhere;
  bool same_there = false;
  // The thread's own list stays inside the lambda; only a bool and a string leave it. `join` has
  // to come before both are read, since the lambda writes them by reference, and a thread object
  // destroyed while still joinable would end the program.
  std::thread([&] {
    const PyValue there = decision_criterion_names();
    same_there = qv::py_is(there, decision_criterion_names());
    elsewhere = qv::value_repr(there).value();
  }).join();
  EXPECT_TRUE(same_there);
  // Between threads the lists are compared by their printed text, whereas identity is checked only
  // within one thread.
  EXPECT_EQ(elsewhere, qv::value_repr(here).value());
}

}  // namespace
}  // namespace bayes
