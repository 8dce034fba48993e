// Bayes factors, posteriors from Bayes factors and posterior model probabilities, through solve: worked
// examples and edge cases with their 12-digit values and a self-check residual of 0, every refusal in check
// order, and the log Bayes factors beyond the double range, answered by the log10 Bayes factor. Checks that the
// engine's own input conversion makes unreachable are run on the computations directly, and the weighted
// log-sum-exp on its own.
#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// Runs the Bayes factor computations at two levels and compares what comes back with fixed
// answers. The first three tests pass inputs as text through solve, so input conversion,
// computation and output formatting are all in the path, while the last two call the computations
// with PyValue arguments and look at the returned value or error. Each test builds its own table
// of cases and then walks it, by a shared helper or a loop of its own. The tests share no state,
// so they can run in any order.
TEST(BayesFactorProcedures, WorkedExamplesAndEdgeCases) {
  const Expected even = {{"bf10", "1.0"}, {"log10_bf10", "0.0"}, {"posterior_h1", "0.5"}};
  // Under a uniform prior 2 successes in 2 trials have marginal probability 1/3, and under p0 =
  // 0.5 they have 0.25, so BF10 = 4/3, BF01 = 0.75 and the posterior is (4/3) / (1 + 4/3) = 4/7.
  // Two rows share this answer, one without alpha and beta and one giving both as 1, so a changed
  // default breaks the first only.
  const Expected two_of_two = {{"bf10", "1.33333333333"}, {"bf01", "0.75"}, {"log10_bf10", "0.124938736608"},
                               {"posterior_h1", "0.571428571429"}};
  // For two fixed rates the binomial coefficient cancels and BF10 = (p1/p0)^successes *
  // ((1-p1)/(1-p0))^failures: 14 of 20 with 0.5 against 0.7 gives 1.4^14 * 0.6^6 = 5.184. For the
  // normal mean BF10 = exp(z^2/2 * r/(1+r)) / sqrt(1+r) with r = n tau^2 / sigma^2: a mean of
  // 101.2 has r = 12.5 and z^2 = 0.72, so exp(0.3333) / sqrt(13.5) = 0.3798. In both, posterior_h1
  // = BF10 / (1 + BF10), the case of equal prior odds.
  const SolvedCase cases[] = {
      {"bayes_factor_binomial_simple",
       {{"successes", "1"}, {"trials", "1"}, {"p0", "0.5"}, {"p1", "0.8"}},
       {{"bf10", "1.6"}, {"log10_bf10", "0.204119982656"}, {"posterior_h1", "0.615384615385"}}},
      {"bayes_factor_binomial_simple",
       {{"successes", "14"}, {"trials", "20"}, {"p0", "0.5"}, {"p1", "0.7"}},
       {{"bf10", "5.18441790453"}, {"log10_bf10", "0.714700001797"}, {"posterior_h1", "0.838303294597"}}},
      // Equal hypotheses, whatever the counts; no successes, and no failures.
      {"bayes_factor_binomial_simple", {{"successes", "3"}, {"trials", "9"}, {"p0", "0.3"}, {"p1", "0.3"}}, even},
      {"bayes_factor_binomial_simple",
       {{"successes", "0"}, {"trials", "2"}, {"p0", "0.5"}, {"p1", "0.75"}},
       {{"bf10", "0.25"}, {"log10_bf10", "-0.602059991328"}, {"posterior_h1", "0.2"}}},
      {"bayes_factor_binomial_simple",
       {{"successes", "3"}, {"trials", "3"}, {"p0", "0.5"}, {"p1", "0.25"}},
       {{"bf10", "0.125"}, {"log10_bf10", "-0.903089986992"}, {"posterior_h1", "0.111111111111"}}},
      {"bayes_factor_normal_mean",
       {{"sample_mean", "0"}, {"n", "1"}, {"sigma", "1"}, {"mu0", "0"}, {"prior_sd", "1"}},
       {{"bf10", "0.707106781187"}, {"bf01", "1.41421356237"}, {"log10_bf10", "-0.150514997832"},
        {"posterior_h1", "0.414213562373"}}},
      {"bayes_factor_normal_mean",
       {{"sample_mean", "101.2"}, {"n", "50"}, {"sigma", "10"}, {"mu0", "100"}, {"prior_sd", "5"}},
       {{"bf10", "0.379837591128"}, {"bf01", "2.63270414345"}, {"log10_bf10", "-0.420402056946"},
        {"posterior_h1", "0.275277027942"}}},
      // A sample mean at mu0 favours H0 by sqrt(1 + n tau^2 / sigma^2) = 3 here.
      {"bayes_factor_normal_mean",
       {{"sample_mean", "2"}, {"n", "8"}, {"sigma", "2"}, {"mu0", "2"}, {"prior_sd", "2"}},
       {{"bf10", "0.333333333333"}, {"bf01", "3.0"}, {"log10_bf10", "-0.47712125472"}, {"posterior_h1", "0.25"}}},
      {"bayes_factor_point_null_binomial",
       {{"successes", "1"}, {"trials", "1"}, {"p0", "0.5"}},
       {{"bf10", "1.0"}, {"bf01", "1.0"}, {"log10_bf10", "0.0"}, {"posterior_h1", "0.5"}}},
      {"bayes_factor_point_null_binomial", {{"successes", "2"}, {"trials", "2"}, {"p0", "0.5"}}, two_of_two},
      // Omitted alpha and beta are a uniform prior.
      {"bayes_factor_point_null_binomial",
       {{"successes", "2"}, {"trials", "2"}, {"p0", "0.5"}, {"alpha", "1"}, {"beta", "1"}}, two_of_two},
      {"bayes_factor_point_null_binomial",
       {{"successes", "9"}, {"trials", "20"}, {"p0", "0.25"}, {"alpha", "2"}, {"beta", "2"}},
       {{"bf10", "2.50393380516"}, {"bf01", "0.399371580007"}, {"log10_bf10", "0.398622843535"},
        {"posterior_h1", "0.714606480714"}}},
      {"posterior_from_bayes_factor",
       {{"bayes_factor", "6"}, {"prior", "0.5"}},
       {{"posterior", "0.857142857143"}, {"posterior_odds", "6.0"}, {"posterior_h0", "0.142857142857"}}},
      {"posterior_from_bayes_factor",
       {{"bayes_factor", "3"}},
       {{"posterior", "0.75"}, {"posterior_odds", "3.0"}, {"posterior_h0", "0.25"}}},
      {"posterior_from_bayes_factor",
       {{"bayes_factor", "0.2"}, {"prior", "0.3"}},
       {{"posterior", "0.0789473684211"}, {"posterior_odds", "0.0857142857143"}, {"posterior_h0", "0.921052631579"}}},
      {"posterior_model_probabilities",
       {{"log_evidences", "-1, -1"}},
       {{"posterior", "[0.5, 0.5]"}, {"best_model", "1"}, {"best_probability", "0.5"}}},
      // The lowest index wins a tie.
      {"posterior_model_probabilities",
       {{"log_evidences", "-10, -10, -10"}},
       {{"posterior", "[0.333333333333, 0.333333333333, 0.333333333333]"}, {"best_model", "1"},
        {"best_probability", "0.333333333333"}}},
      {"posterior_model_probabilities",
       {{"log_evidences", "-11, -10, -10"}},
       {{"posterior", "[0.155362403497, 0.422318798252, 0.422318798252]"}, {"best_model", "2"},
        {"best_probability", "0.422318798252"}}},
      {"posterior_model_probabilities",
       {{"log_evidences", "-100, -101"}, {"priors", "0.3, 0.7"}},
       {{"posterior", "[0.538101526224, 0.461898473776]"}, {"best_model", "1"}, {"best_probability", "0.538101526224"}}},
      // Evidences whose exponentials underflow are normalised in log space.
      {"posterior_model_probabilities",
       {{"log_evidences", "-1000, -1001"}},
       {{"posterior", "[0.73105857863, 0.26894142137]"}, {"best_model", "1"}, {"best_probability", "0.73105857863"}}},
      // A model of prior 0 gets exactly 0 and takes no part in the normalisation.
      {"posterior_model_probabilities",
       {{"log_evidences", "-5, -3"}, {"priors", "1, 0"}},
       {{"posterior", "[1.0, 0.0]"}, {"best_model", "1"}, {"best_probability", "1.0"}}},
      {"posterior_model_probabilities",
       {{"log_evidences", "1e300, -1e300, 0"}},
       {{"posterior", "[1.0, 0.0, 0.0]"}, {"best_model", "1"}, {"best_probability", "1.0"}}},
  };
  // The model rows weigh each prior by exp(log evidence) and divide by the total, so only
  // differences between log evidences matter. For -100 and -101 with priors 0.3 and 0.7 the
  // weights are 0.3 and 0.7 * e^-1 = 0.2575, and the first model gets 0.3 / 0.5575 = 0.5381
  // despite its smaller prior. best_model counts from 1.
  expect_all_solved(cases);
}

// Several rows carry more than one bad input, and the expected message names the check that comes
// first. Correcting that input in a following row brings out the next check. Moving a check in a
// computation therefore changes a message here, even though the input is refused either way.
TEST(BayesFactorProcedures, RefusalsInCheckOrder) {
  const char* too_many = "successes cannot exceed trials";
  // With p0 = 0 and 3 successes in 3 trials H0 gives the data probability 0, and BF10 would divide
  // by it. The open interval also refuses p0 = 1 where a ratio could still be formed: 3 of 3
  // against p1 = 0.5 would give 0.125.
  const char* strict_p0 = "p0 must be strictly between 0 and 1";
  const RefusedCase cases[] = {
      // The counts are checked before p0, even when p0 is wrong too.
      {"bayes_factor_binomial_simple", {{"successes", "3"}, {"trials", "2"}, {"p0", "0"}, {"p1", "2"}}, too_many},
      {"bayes_factor_binomial_simple", {{"successes", "3"}, {"trials", "3"}, {"p0", "0"}, {"p1", "2"}}, strict_p0},
      {"bayes_factor_binomial_simple", {{"successes", "3"}, {"trials", "3"}, {"p0", "1"}, {"p1", "0.5"}}, strict_p0},
      {"bayes_factor_binomial_simple", {{"successes", "3"}, {"trials", "3"}, {"p0", "0.5"}, {"p1", "1"}},
       "p1 must be strictly between 0 and 1"},
      {"bayes_factor_binomial_simple", {{"successes", "3"}, {"trials", "3"}, {"p0", "0.5"}, {"p1", "-0.5"}},
       "p1 must be strictly between 0 and 1"},
      {"bayes_factor_point_null_binomial", {{"successes", "5"}, {"trials", "4"}, {"p0", "2"}, {"alpha", "0"}}, too_many},
      {"bayes_factor_point_null_binomial", {{"successes", "4"}, {"trials", "4"}, {"p0", "1"}, {"alpha", "0"}}, strict_p0},
      {"bayes_factor_point_null_binomial", {{"successes", "4"}, {"trials", "4"}, {"p0", "0.5"}, {"alpha", "0"}, {"beta", "0"}},
       "alpha must be positive"},
      {"bayes_factor_point_null_binomial", {{"successes", "4"}, {"trials", "4"}, {"p0", "0.5"}, {"beta", "-1"}},
       "beta must be positive"},
      {"bayes_factor_normal_mean", {{"sample_mean", "1"}, {"n", "3"}, {"sigma", "-10"}, {"mu0", "0"}, {"prior_sd", "0"}},
       "sigma must be positive"},
      {"bayes_factor_normal_mean", {{"sample_mean", "1"}, {"n", "3"}, {"sigma", "0"}, {"mu0", "0"}, {"prior_sd", "1"}},
       "sigma must be positive"},
      {"bayes_factor_normal_mean", {{"sample_mean", "1"}, {"n", "3"}, {"sigma", "1"}, {"mu0", "0"}, {"prior_sd", "0"}},
       "the prior standard deviation must be positive"},
      {"posterior_from_bayes_factor", {{"bayes_factor", "-2"}, {"prior", "2"}}, "a Bayes factor must be positive"},
      {"posterior_from_bayes_factor", {{"bayes_factor", "0"}}, "a Bayes factor must be positive"},
      {"posterior_from_bayes_factor", {{"bayes_factor", "2"}, {"prior", "1"}},
       "the prior probability of H1 must be strictly between 0 and 1"},
      {"posterior_from_bayes_factor", {{"bayes_factor", "2"}, {"prior", "0"}},
       "the prior probability of H1 must be strictly between 0 and 1"},
      {"posterior_model_probabilities", {{"log_evidences", "-1, -2"}, {"priors", "0.3, 0.8"}},
       "the prior model probabilities must sum to 1 (they sum to 1.1)"},
      {"posterior_model_probabilities", {{"log_evidences", "-1, -2"}, {"priors", "0.2, 0.3, 0.5"}},
       "the prior model probabilities must have 2 values (one per entry of the other list)"},
      {"posterior_model_probabilities", {{"log_evidences", "-1, -2"}, {"priors", "1.5, -0.5"}},
       "the prior model probabilities must not be negative"},
  };
  // Two of the bad prior lists can be refused by one check alone: 0.2, 0.3, 0.5 sums to 1 with no
  // negative entry, which leaves its length, and 1.5, -0.5 has the right length and sum, which
  // leaves its sign.
  expect_all_refused(cases);
}

// Beyond the double range the Bayes factors are null and the log10 Bayes factor and the posterior probability
// answer; an input so large that the log Bayes factor itself is not a number is refused.
TEST(BayesFactorProcedures, LogBayesFactorsBeyondTheDoubleRange) {
  // The largest double is about 1.8e308, so a log10 above 308.25 has no finite factor: 1000 *
  // log10(0.9 / 0.1) = 954.24. For 1 success in 800 the log is log10(1.6) + 799 * log10(0.4) =
  // 0.204 - 317.954 = -317.750. There bf10 is already null, but the posterior is still a subnormal
  // double, which holds only five or six digits, hence the short text 1.7785e-318.
  const SolvedCase cases[] = {
      // ln BF10 about 2197, then about -2197.
      {"bayes_factor_binomial_simple",
       {{"successes", "1000"}, {"trials", "1000"}, {"p0", "0.1"}, {"p1", "0.9"}},
       {{"bf10", "null"}, {"log10_bf10", "954.242509439"}, {"posterior_h1", "1.0"}}},
      {"bayes_factor_binomial_simple",
       {{"successes", "1000"}, {"trials", "1000"}, {"p0", "0.9"}, {"p1", "0.1"}},
       {{"bf10", "null"}, {"log10_bf10", "-954.242509439"}, {"posterior_h1", "0.0"}}},
      // The examples users met: 1 in 800 and 60000 in 100000.
      {"bayes_factor_binomial_simple",
       {{"successes", "1"}, {"trials", "800"}, {"p0", "0.5"}, {"p1", "0.8"}},
       {{"bf10", "null"}, {"log10_bf10", "-317.749946946"}, {"posterior_h1", "1.7785e-318"}}},
      {"bayes_factor_point_null_binomial",
       {{"successes", "60000"}, {"trials", "100000"}, {"p0", "0.5"}},
       {{"bf10", "null"}, {"bf01", "null"}, {"log10_bf10", "872.063434893"}, {"posterior_h1", "1.0"}}},
  };
  for (const SolvedCase& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    const Solved s = solve_texts(c.key, c.inputs);
    ASSERT_EQ(s.answer.outcome, "SOLVED") << s.answer.message;
    for (const auto& [name, text] : c.outputs) {
      for (const auto& item : s.answer.values) {
        if (item.name == name) {
          // The comparison is on JSON text, not on numbers: null is matched like the other values,
          // 1.0 differs from 1, and the rounded digits must agree to the last one.
          EXPECT_EQ(qv::json::write(item.value), text) << name;
        }
      }
    }
  }
  // alpha is finite and positive, so the trouble shows only in the computation. ln Gamma(1e306) is
  // about 1e306 * (704.6 - 1) = 7.0e308, above the largest double, and a difference of two such
  // infinite terms is NaN.
  const Solved huge = solve_texts("bayes_factor_point_null_binomial",
                                  {{"successes", "1"}, {"trials", "2"}, {"p0", "0.5"}, {"alpha", "1e306"}});
  EXPECT_EQ(huge.answer.outcome, "INVALID_INPUT");
}

// Each row calls its computation while the table is being built and keeps the result beside the
// expected message. For counts the finite check comes before the whole-number check: NaN trials
// get the first message, 0 and 2.5 the second. A Bool is refused as not being a number, where
// Python arithmetic would take True as 1.
TEST(BayesFactorProcedures, ChecksBeyondTheEnginesConversion) {
  const PyValue half = PyValue::from_float(0.5), one = PyValue::from_int(1), none = PyValue::none();
  const PyValue inf = PyValue::from_float(std::numeric_limits<double>::infinity());
  const PyValue nan = PyValue::from_float(std::numeric_limits<double>::quiet_NaN());
  const ValueErrorCase cases[] = {
      {"NaN trials", bayes_factor_binomial_simple_core(one, nan, half, half), "the number of trials must be a finite number"},
      {"no trials", bayes_factor_binomial_simple_core(PyValue::from_int(0), PyValue::from_int(0), half, half),
       "the number of trials must be a whole number >= 1"},
      {"fractional trials", bayes_factor_point_null_binomial_core(one, PyValue::from_float(2.5), half, none, none),
       "the number of trials must be a whole number >= 1"},
      {"Bool successes", bayes_factor_binomial_simple_core(PyValue::from_bool(true), one, half, half),
       "the number of successes must be a finite number"},
      {"negative successes", bayes_factor_point_null_binomial_core(PyValue::from_int(-1), one, half, none, none),
       "the number of successes must be a whole number >= 0"},
      {"infinite p0", bayes_factor_binomial_simple_core(one, one, inf, half), "p0 must be a finite number"},
      {"NaN p1", bayes_factor_binomial_simple_core(one, one, half, nan), "p1 must be a finite number"},
      {"infinite alpha", bayes_factor_point_null_binomial_core(one, one, half, inf, none), "alpha must be a finite number"},
      {"NaN beta", bayes_factor_point_null_binomial_core(one, one, half, none, nan), "beta must be a finite number"},
      {"infinite sample mean", bayes_factor_normal_mean_core(inf, one, one, half, one), "the sample mean must be a finite number"},
      {"NaN sample size", bayes_factor_normal_mean_core(half, nan, one, half, one), "the sample size must be a finite number"},
      {"no observations", bayes_factor_normal_mean_core(half, PyValue::from_int(0), one, half, one),
       "the sample size must be a whole number >= 1"},
      {"NaN sigma", bayes_factor_normal_mean_core(half, one, nan, half, one), "sigma must be a finite number"},
      {"infinite mu0", bayes_factor_normal_mean_core(half, one, one, inf, one), "mu0 must be a finite number"},
      {"NaN prior sd", bayes_factor_normal_mean_core(half, one, one, half, nan),
       "the prior standard deviation must be a finite number"},
      {"infinite Bayes factor", posterior_from_bayes_factor(qv::make_dict({{qv::make_str("bayes_factor"), inf}})),
       "the Bayes factor must be a finite number"},
      {"NaN prior",
       posterior_from_bayes_factor(qv::make_dict({{qv::make_str("bayes_factor"), one}, {qv::make_str("prior"), nan}})),
       "the prior probability of H1 must be a finite number"},
      {"log evidences a text", posterior_model_probabilities_core(qv::make_str("-1, -2"), none),
       "the log marginal likelihoods must be a list of numbers"},
      {"infinite log evidence", posterior_model_probabilities_core(floats({-1, -INFINITY}), none),
       "the log marginal likelihoods must be a finite number"},
      {"one log evidence", posterior_model_probabilities_core(floats({-1}), none),
       "the log marginal likelihoods needs at least 2 values"},
      {"priors a number", posterior_model_probabilities_core(floats({-1, -2}), half),
       "the prior model probabilities must be a list of numbers"},
      {"NaN prior", posterior_model_probabilities_core(floats({-1, -2}), floats({NAN, 0.5})),
       "the prior model probabilities must be a finite number"},
      {"one prior", posterior_model_probabilities_core(floats({-1, -2}), floats({1})),
       "the prior model probabilities must have 2 values (one per entry of the other list)"},
  };
  expect_value_errors(cases);
}

TEST(BayesFactorProcedures, WeightedLogSumExp) {
  struct Case {
    const char* what;
    PyValue values, weights;
    double expected;
  };
  // 0.5 * e + 0.5 * e^2 = 5.0537, whose log is 1.6201. Three rows expect it, two of them with an
  // extra value of 100 that has to drop out: with weight 1 it would pull the result to about 100,
  // and with weight -1 left in, the sum would be negative and have no log.
  const double mixed = std::log(0.5 * std::exp(1.0) + 0.5 * std::exp(2.0));
  // Values past the end of the weights are ignored, so 3 and 5 with the single weight 1 give
  // ln(e^3) = 3. An empty weight list is the exception: it means ones, as None does, and 0 and 0
  // give ln(1 + 1) = 0.693.
  const Case cases[] = {
      {"weighted", floats({1, 2}), floats({0.5, 0.5}), mixed},
      // A value of weight 0 takes part neither in the maximum nor in the sum.
      {"zero weight", floats({1, 2, 100}), floats({0.5, 0.5, 0}), mixed},
      {"negative weight", floats({1, 2, 100}), floats({0.5, 0.5, -1}), mixed},
      {"single value", floats({-123.456}), PyValue::none(), -123.456},
      {"empty weights mean ones", floats({0, 0}), floats({}), std::log(2.0)},
      {"no overflow", floats({1000, 1000}), PyValue::none(), 1000 + std::log(2.0)},
      {"pairs as long as the weights", floats({3, 5}), floats({1}), 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = weighted_log_sum_exp(c.values, c.weights);
    ASSERT_TRUE(r.has_value());
    // The tolerance is relative, just under two machine epsilons: about 4e-13 at 1000.693 and
    // 2.8e-16 at 0.693. fabs keeps it positive for -123.456. An expected value of 0 would demand
    // an exact match.
    EXPECT_NEAR(r->as_float(), c.expected, 4e-16 * std::fabs(c.expected));
  }
  // A single value must come back bit for bit, which the tolerance in the loop does not show: m is
  // the value itself, and ln(1 * exp(0)) adds exactly 0.
  EXPECT_EQ(weighted_log_sum_exp(floats({-123.456}), PyValue::none())->as_float(), -123.456);
  // With all weights 0 no term is left to take the log of, so the answer is an error of kind Value
  // and not minus infinity.
  EXPECT_EQ(weighted_log_sum_exp(floats({1, 2}), floats({0, 0})).error().kind, qv::PyErrorKind::Value);
}

}  // namespace
}  // namespace bayes
