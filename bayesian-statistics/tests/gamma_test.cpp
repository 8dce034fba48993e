// The gamma-Poisson and gamma-exponential capabilities and the gamma summaries, through solve: worked
// examples with their 12-digit values and a self-check residual of 0, and every refusal in check order.
// Checks that the engine's own input conversion makes unreachable (an empty list, a Boolean, a negative
// whole number) are run on the computations and bodies directly.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "qv/py_builtins.hpp"
#include "body_inputs.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// The interval cases with shape 1 can be checked by hand, because that gamma is an exponential
// distribution. With rate 2 and level 0.9 each tail holds 0.05, so the lower limit is -ln(0.95)/2
// = 0.0256466471938, the upper is -ln(0.05)/2 = 1.49786613678 and the median is ln(2)/2 =
// 0.34657359028. The Poisson interval with shape 1, rate 1 and the single count 0 has the
// posterior shape 1 and rate 2, and so must give the same limits.
TEST(GammaProcedures, WorkedExamples) {
  struct Case {
    const char* key;
    TextInputs inputs;
    Expected outputs;
  };
  // The posterior adds the sum of the counts to the shape and their number to the rate: 2 + 12 =
  // 14 and 1 + 3 = 4. The mean is then 14/4 = 3.5 and the variance 14/4^2 = 0.875. The same inputs
  // give the MAP (14 - 1)/4 = 3.25 and the MLE 12/3 = 4.
  const Expected post_14_4 = {{"post_shape", "14"}, {"post_rate", "4"}, {"posterior_mean", "3.5"},
                              {"posterior_variance", "0.875"}, {"posterior_sd", "0.935414346693"}};
  // For shape 12 and rate 4 the predictive mean is 12/4 = 3, the variance 3 * (1 + 1/4) = 3.75,
  // and the probability of 2 events 78 * 0.8^12 * 0.2^2 = 0.2144. For waiting times the shape
  // grows by their number and the rate by their sum: 2 + 3 = 5 and 1 + 2.5 = 3.5. With both shapes
  // 1 and rates 1 and 2, the first rate is greater with probability 2/(1 + 2). The rate_ratio_mean
  // is the ratio of the two means, 1/0.5 = 2, and not the mean of the ratio.
  const Case cases[] = {
      {"gamma_poisson_posterior", {{"shape", "2"}, {"rate", "1"}, {"counts", "3, 5, 4"}}, post_14_4},
      {"gamma_poisson_posterior", {{"shape", "2"}, {"rate", "1"}, {"counts", "[3, 5, 4]"}}, post_14_4},
      {"gamma_poisson_posterior",
       {{"shape", "1"}, {"rate", "0.5"}, {"counts", "0, 2, 1, 1"}},
       {{"post_shape", "5"}, {"post_rate", "4.5"}, {"posterior_mean", "1.11111111111"},
        {"posterior_variance", "0.246913580247"}, {"posterior_sd", "0.496903995"}}},
      // Counts written with a decimal point are whole numbers all the same.
      {"gamma_poisson_posterior",
       {{"shape", "2"}, {"rate", "1"}, {"counts", "3.0, 5.0"}},
       {{"post_shape", "10"}, {"post_rate", "3"}, {"posterior_mean", "3.33333333333"},
        {"posterior_variance", "1.11111111111"}, {"posterior_sd", "1.05409255339"}}},
      {"map_gamma_poisson",
       {{"shape", "2"}, {"rate", "1"}, {"counts", "3, 5, 4"}},
       {{"map", "3.25"}, {"mle", "4"}, {"posterior_mean", "3.5"}}},
      {"gamma_poisson_credible_interval",
       {{"shape", "1"}, {"rate", "1"}, {"counts", "0"}, {"level", "0.9"}},
       {{"post_shape", "1"}, {"post_rate", "2"}, {"lower", "0.0256466471938"}, {"upper", "1.49786613678"}}},
      {"gamma_poisson_credible_interval",
       {{"shape", "2"}, {"rate", "1"}, {"counts", "3, 5, 4"}},
       {{"post_shape", "14"}, {"post_rate", "4"}, {"lower", "1.91348256908"}, {"upper", "5.55759897954"}}},
      {"gamma_poisson_predictive",
       {{"shape", "12"}, {"rate", "4"}, {"events", "2"}},
       {{"probability", "0.214404767416"}, {"prob_at_most", "0.448050988319"}, {"predictive_mean", "3"},
        {"predictive_variance", "3.75"}}},
      {"gamma_poisson_predictive",
       {{"shape", "12"}, {"rate", "4"}, {"events", "2.0"}},
       {{"probability", "0.214404767416"}, {"prob_at_most", "0.448050988319"}, {"predictive_mean", "3"},
        {"predictive_variance", "3.75"}}},
      {"gamma_poisson_predictive",
       {{"shape", "3"}, {"rate", "1"}, {"events", "0"}},
       {{"probability", "0.125"}, {"prob_at_most", "0.125"}, {"predictive_mean", "3"}, {"predictive_variance", "6"}}},
      // A geometric distribution with success probability 1/2.
      {"gamma_poisson_predictive",
       {{"shape", "1"}, {"rate", "1"}, {"events", "1"}},
       {{"probability", "0.25"}, {"prob_at_most", "0.75"}, {"predictive_mean", "1"}, {"predictive_variance", "2"}}},
      {"gamma_credible_interval",
       {{"shape", "1"}, {"rate", "2"}, {"level", "0.9"}},
       {{"lower", "0.0256466471938"}, {"upper", "1.49786613678"}, {"median", "0.34657359028"}}},
      {"gamma_credible_interval",
       {{"shape", "1"}, {"rate", "1"}, {"level", "0.9"}},
       {{"lower", "0.0512932943876"}, {"upper", "2.99573227355"}, {"median", "0.69314718056"}}},
      {"gamma_hdi",
       {{"shape", "5"}, {"rate", "2"}, {"level", "0.95"}},
       {{"lower", "0.603480050997"}, {"upper", "4.71510849128"}, {"width", "4.11162844028"}}},
      {"gamma_hdi",
       {{"shape", "5"}, {"rate", "2"}},
       {{"lower", "0.603480050997"}, {"upper", "4.71510849128"}, {"width", "4.11162844028"}}},
      {"gamma_hdi",
       {{"shape", "3"}, {"rate", "0.5"}, {"level", "0.9"}},
       {{"lower", "0.882653790732"}, {"upper", "10.9583494246"}, {"width", "10.0756956339"}}},
      {"gamma_exponential_posterior",
       {{"shape", "2"}, {"rate", "1"}, {"times", "0.5, 1.2, 0.8"}},
       {{"post_shape", "5"}, {"post_rate", "3.5"}, {"posterior_mean", "1.42857142857"},
        {"posterior_variance", "0.408163265306"}, {"posterior_sd", "0.638876565"}}},
      {"gamma_exponential_posterior",
       {{"shape", "1"}, {"rate", "2"}, {"times", "3, 5"}},
       {{"post_shape", "3"}, {"post_rate", "10"}, {"posterior_mean", "0.3"}, {"posterior_variance", "0.03"},
        {"posterior_sd", "0.173205080757"}}},
      {"probability_rate_greater_gamma",
       {{"shape1", "5"}, {"rate1", "1"}, {"shape2", "5"}, {"rate2", "1"}},
       {{"prob_1_greater", "0.5"}, {"prob_2_greater", "0.5"}, {"rate_ratio_mean", "1"}}},
      {"probability_rate_greater_gamma",
       {{"shape1", "1"}, {"rate1", "1"}, {"shape2", "1"}, {"rate2", "2"}},
       {{"prob_1_greater", "0.666666666667"}, {"prob_2_greater", "0.333333333333"}, {"rate_ratio_mean", "2"}}},
  };
  for (const Case& c : cases) {
    // All cases share one loop, so the trace is what names the failing capability and its inputs.
    SCOPED_TRACE(describe(c.key, c.inputs));
    expect_solved(solve_texts(c.key, c.inputs), c.outputs);
  }
}

// Solves each capability twice, once without a level and once with 0.95, and compares the outputs
// with each other. No expected digits are needed, so the test holds for whatever inputs are
// chosen.
TEST(GammaProcedures, AnAbsentLevelIsNinetyFivePercent) {
  const char* keys[] = {"gamma_poisson_credible_interval", "gamma_credible_interval", "gamma_hdi"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    TextInputs inputs = {{"shape", "3.5"}, {"rate", "2"}};
    // Only this capability takes counts. They are added before the first solve, so both runs have
    // them.
    if (std::string(key) == "gamma_poisson_credible_interval") inputs.emplace_back("counts", "1, 4");
    const Solved without = solve_texts(key, inputs);
    // Added after the first solve, so the level is the one difference between the two runs.
    inputs.emplace_back("level", "0.95");
    const Solved with = solve_texts(key, inputs);
    // Without this check, two refusals that both carry no values would compare as equal and pass.
    ASSERT_EQ(without.answer.outcome, "SOLVED") << without.answer.message;
    // The loop below indexes both lists by the length of one, so the lengths must agree first.
    ASSERT_EQ(without.answer.values.size(), with.answer.values.size());
    for (std::size_t i = 0; i < with.answer.values.size(); ++i)
      EXPECT_EQ(without.answer.values[i].value, with.answer.values[i].value) << with.answer.values[i].name;
  }
}

// Many cases break several rules at once, and the message shows which check comes first. Shape 0,
// rate 0 and count -1 together must report the shape; with the shape mended the rate is reported,
// and only then the counts. The level comes after the counts. Changing the order of the checks in
// a procedure fails here even when every check is still present.
TEST(GammaProcedures, RefusalsInCheckOrder) {
  struct Case {
    const char* key;
    TextInputs inputs;
    const char* message;
  };
  const char* level_message = "the credibility level must be strictly between 0 and 1 (0.95 for 95%)";
  const char* not_counts = "Poisson counts must be whole numbers >= 0";
  // The mode is (shape + sum - 1) / rate, so the limit itself is refused: shape 1 with the count 0
  // gives 1 + 0 - 1 = 0. Shape 0.5 with two zero counts would even give a negative number.
  const char* no_map = "the posterior mode is at 0 (shape + sum of counts <= 1): no interior MAP";
  // At shape 1 or below the density has no peak inside the range, and shape 1 itself is refused.
  // This check comes after the level: shape 0.5 with level 1.5 reports the level.
  const char* not_unimodal = "the highest-density interval is computed for a unimodal gamma with shape > 1";
  // The level 1e-300 passes the range check, being strictly between 0 and 1. This refusal
  // therefore rests on the interval that was found and not on an input alone. The mode it has to
  // contain is (1.001 - 1)/1 = 0.001.
  const char* beyond_precision =
      "the highest-density interval at this level is beyond double precision for this shape: choose a level "
      "further from 0 and 1";
  // The four parameters of the rate comparison are checked as shape1, rate1, shape2, rate2: four
  // zeros report shape1, and a negative shape2 is reported before a zero rate2. A waiting time of
  // 0 is refused, whereas a count of 0 is accepted in the worked examples.
  const Case cases[] = {
      {"gamma_poisson_posterior", {{"shape", "0"}, {"rate", "0"}, {"counts", "-1"}}, "the prior shape must be positive"},
      {"gamma_poisson_posterior", {{"shape", "2"}, {"rate", "0"}, {"counts", "-1"}}, "the prior rate must be positive"},
      {"gamma_poisson_posterior", {{"shape", "2"}, {"rate", "1"}, {"counts", "3, -5, 4"}}, not_counts},
      {"gamma_poisson_posterior", {{"shape", "2"}, {"rate", "1"}, {"counts", "2.5"}}, not_counts},
      {"gamma_poisson_posterior", {{"shape", "2"}, {"rate", "1"}, {"counts", "3, 5.5"}}, not_counts},
      {"map_gamma_poisson", {{"shape", "-2"}, {"rate", "1"}, {"counts", "0"}}, "the prior shape must be positive"},
      {"map_gamma_poisson", {{"shape", "2"}, {"rate", "1"}, {"counts", "1.5"}}, not_counts},
      {"map_gamma_poisson", {{"shape", "0.5"}, {"rate", "1"}, {"counts", "0, 0"}}, no_map},
      {"map_gamma_poisson", {{"shape", "1"}, {"rate", "1"}, {"counts", "0"}}, no_map},
      {"gamma_poisson_credible_interval", {{"shape", "2"}, {"rate", "0"}, {"counts", "3"}, {"level", "2"}},
       "the prior rate must be positive"},
      {"gamma_poisson_credible_interval", {{"shape", "2"}, {"rate", "1"}, {"counts", "-3"}, {"level", "2"}},
       not_counts},
      {"gamma_poisson_credible_interval", {{"shape", "2"}, {"rate", "1"}, {"counts", "3"}, {"level", "1"}},
       level_message},
      {"gamma_poisson_predictive", {{"shape", "-1"}, {"rate", "0"}, {"events", "0"}}, "the shape must be positive"},
      {"gamma_poisson_predictive", {{"shape", "1"}, {"rate", "0"}, {"events", "0"}}, "the rate must be positive"},
      {"gamma_credible_interval", {{"shape", "0"}, {"rate", "-2"}}, "the shape must be positive"},
      {"gamma_credible_interval", {{"shape", "5"}, {"rate", "-2"}}, "the rate must be positive"},
      {"gamma_credible_interval", {{"shape", "5"}, {"rate", "2"}, {"level", "0"}}, level_message},
      {"gamma_credible_interval", {{"shape", "5"}, {"rate", "2"}, {"level", "1"}}, level_message},
      {"gamma_hdi", {{"shape", "-1"}, {"rate", "1"}}, "the shape must be positive"},
      {"gamma_hdi", {{"shape", "0.5"}, {"rate", "0"}}, "the rate must be positive"},
      {"gamma_hdi", {{"shape", "0.5"}, {"rate", "0.5"}, {"level", "1.5"}}, level_message},
      {"gamma_hdi", {{"shape", "0.5"}, {"rate", "0.5"}, {"level", "0.9"}}, not_unimodal},
      {"gamma_hdi", {{"shape", "1"}, {"rate", "2"}}, not_unimodal},
      // Levels too small to resolve: the search returns an interval that misses the mode, or is reversed.
      {"gamma_hdi", {{"shape", "1.001"}, {"rate", "1"}, {"level", "1e-300"}}, beyond_precision},
      {"gamma_exponential_posterior", {{"shape", "0"}, {"rate", "1"}, {"times", "-1"}}, "the prior shape must be positive"},
      {"gamma_exponential_posterior", {{"shape", "1"}, {"rate", "-1"}, {"times", "-1"}}, "the prior rate must be positive"},
      {"gamma_exponential_posterior", {{"shape", "1"}, {"rate", "2"}, {"times", "3, -5"}},
       "exponential observations must be positive"},
      {"gamma_exponential_posterior", {{"shape", "1"}, {"rate", "2"}, {"times", "0, 2"}},
       "exponential observations must be positive"},
      {"probability_rate_greater_gamma", {{"shape1", "0"}, {"rate1", "0"}, {"shape2", "0"}, {"rate2", "0"}},
       "shape1 must be positive"},
      {"probability_rate_greater_gamma", {{"shape1", "5"}, {"rate1", "0"}, {"shape2", "5"}, {"rate2", "1"}},
       "rate1 must be positive"},
      {"probability_rate_greater_gamma", {{"shape1", "5"}, {"rate1", "1"}, {"shape2", "-5"}, {"rate2", "0"}},
       "shape2 must be positive"},
      {"probability_rate_greater_gamma", {{"shape1", "5"}, {"rate1", "1"}, {"shape2", "5"}, {"rate2", "-1"}},
       "rate2 must be positive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    const Solved s = solve_texts(c.key, c.inputs);
    EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
    // The table holds the bare text of the procedure; invalid_text builds from it and the key the
    // full message that solve is expected to give.
    EXPECT_EQ(s.answer.message, invalid_text(c.key, c.message));
  }
}

// The model data declares the cap on the events, so the engine refuses beyond it, naming it, before the
// procedure runs; even a count one step from the 64-bit limit never reaches the sum.
TEST(GammaProcedures, EventsBeyondTheDeclaredCapAreRefusedByName) {
  // The first value is one past the cap, the second is 2^63 - 1. The expected messages also pin
  // how the number is shown: 100001 in full, the larger one in six significant digits.
  const struct {
    const char* events;
    const char* message;
  } cases[] = {{"100001", "events: must be at most 100000, got 100001."},
               {"9223372036854775807", "events: must be at most 100000, got 9.22337e+18."}};
  for (const auto& c : cases) {
    const Solved s = solve_texts("gamma_poisson_predictive", {{"shape", "1"}, {"rate", "1"}, {"events", c.events}});
    EXPECT_EQ(s.answer.outcome, "INVALID_INPUT") << c.events;
    // Compared without invalid_text, because this message comes from the input check and not from
    // the procedure.
    EXPECT_EQ(s.answer.message, c.message);
  }
}

// The counterpart of the refusal above: exactly 100000 must still be accepted.
TEST(GammaProcedures, TheLargestAcceptedNumberOfEventsIsSolved) {
  // The predictive mean is 2.5/0.00005 = 50000, so the cap lies at twice the mean and the
  // probability of at most that many events covers a long run of counts that matter.
  const Solved s = solve_texts("gamma_poisson_predictive", {{"shape", "2.5"}, {"rate", "0.00005"}, {"events", "100000"}});
  ASSERT_EQ(s.answer.outcome, "SOLVED") << s.answer.message;
  // No digits are listed for this case; the self-check residual is what vouches for the answer.
  EXPECT_EQ(s.residual, 0.0);
}

// Calls the readers, computations and bodies with values built by hand. A Boolean is refused even
// though it could pass for the number 1, and infinities and NaN are refused for each kind of input
// tried here.
TEST(GammaProcedures, ChecksBeyondTheEnginesConversion) {
  const PyValue two = PyValue::from_float(2.0), one = PyValue::from_float(1.0);
  const PyValue inf = PyValue::from_float(std::numeric_limits<double>::infinity());
  const PyValue nan = PyValue::from_float(std::numeric_limits<double>::quiet_NaN());
  struct Case {
    const char* what;
    // An error is carried as a value, so the calls can run while the table is built and be
    // examined in the loop afterwards.
    qv::PyResult<PyValue> result;
    const char* message;
  };
  // The messages are made of the input's name and a fixed ending, which is why "the counts needs
  // at least 1 values" reads oddly. They are compared exactly, so rewording one means changing the
  // check and this table together.
  const Case cases[] = {
      {"Bool shape", read_gamma_poisson_inputs(PyValue::from_bool(true), one, floats({1})),
       "the prior shape must be a finite number"},
      {"infinite rate", read_gamma_poisson_inputs(two, inf, floats({1})), "the prior rate must be a finite number"},
      {"counts a text", read_gamma_poisson_inputs(two, one, qv::make_str("3, 5")), "the counts must be a list of numbers"},
      {"NaN count", read_gamma_poisson_inputs(two, one, floats({1, NAN})), "the counts must be a finite number"},
      {"no counts", read_gamma_poisson_inputs(two, one, floats({})), "the counts needs at least 1 values"},
      {"NaN level", compute_gamma_poisson_credible_interval(two, one, floats({1}), nan), "level must be a finite number"},
      {"negative events",
       gamma_poisson_predictive(kwargs({{"shape", one}, {"rate", one}, {"events", PyValue::from_int(-1)}})),
       "the number of events must be a whole number >= 0"},
      {"fractional events",
       gamma_poisson_predictive(kwargs({{"shape", one}, {"rate", one}, {"events", PyValue::from_float(1.5)}})),
       "the number of events must be a whole number >= 0"},
      {"no times", gamma_exponential_posterior(kwargs({{"shape", one}, {"rate", one}, {"times", floats({})}})),
       "the observed times needs at least 1 values"},
      {"NaN rate2", compute_probability_rate_greater_gamma(one, one, one, nan), "rate2 must be a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.result.has_value());
    // Compares the whole error, so it must be a value error as well as carry the right text.
    EXPECT_EQ(c.result.error(), qv::PyError::value(c.message));
  }
}

// The function returns a callable that gives the log probability of one count, and the test calls
// it as the engine's values are called, through py_call.
TEST(GammaProcedures, NegativeBinomialLogProbabilities) {
  // Shape 1 and rate 1: a geometric distribution with success probability 1/2.
  const PyValue pmf = negative_binomial_log_pmf(PyValue::from_float(1.0), PyValue::from_float(1.0));
  // The probability of k events is (1/2)^(k + 1): 1/2, 1/4 and 1/8 for k = 0, 1 and 2.
  const double expected[] = {std::log(0.5), std::log(0.25), std::log(0.125)};
  for (std::int64_t k = 0; k < 3; ++k) {
    // Arguments are passed as an array, here of the single count.
    const std::array<PyValue, 1> arg{PyValue::from_int(k)};
    auto value = qv::py_call(pmf, arg);
    ASSERT_TRUE(value.has_value());
    // Allows 4 units in the last place, since logarithms reached by different routes may differ in
    // their last bits.
    EXPECT_DOUBLE_EQ(value->as_float(), expected[k]) << k;
  }
}

}  // namespace
}  // namespace bayes
