// The normal-model capabilities (known sigma, normal-inverse-gamma, KL divergence of two normals), through
// solve: worked examples with their 12-digit values and a self-check residual of 0, and every refusal in
// check order. Checks that the engine's own input conversion makes unreachable run on the computations.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "qv/py_iter.hpp"
#include "body_inputs.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// The three inputs shared by the known-sigma procedures. Each row adds its data or sample summary
// through with(). Here sigma is the spread of one observation, while prior_sd is the spread of the
// unknown mean.
TextInputs prior(const char* mean, const char* sd, const char* sigma) {
  return {{"prior_mean", mean}, {"prior_sd", sd}, {"sigma", sigma}};
}
// The first argument is taken by value, so a shared base such as summary_sample stays unchanged
// and can be extended again. Entries are appended, not replaced: a name already in the base would
// appear twice.
TextInputs with(TextInputs inputs, const TextInputs& more) {
  inputs.insert(inputs.end(), more.begin(), more.end());
  return inputs;
}

// Precisions add in the known-sigma model. For prior N(10, 2^2), sigma 3 and data 12, 9, 14 the
// posterior precision is 1/4 + 3/9 = 7/12, so the variance is 12/7 = 1.714 and the mean is (10/4 +
// 35/9) * 12/7 = 10.952.
TEST(NormalProcedures, WorkedExamples) {
  struct Case {
    const char* key;
    TextInputs inputs;
    // An output that does not exist is expected as the text "null", as for sigma2_mean when
    // alpha_n is 1 or less.
    Expected outputs;
  };
  // Prior precision 1 and data precision 4/2^2 = 1 weigh equally, so the posterior mean falls
  // halfway between the prior mean 0 and the sample mean 1.
  const TextInputs summary_sample = with(prior("0", "1", "2"), {{"sample_mean", "1"}, {"n", "4"}});
  // Shared by three rows that must agree: no level, level 0.95, and n written as 4.0. The bounds
  // are 0.5 plus and minus 1.96 * 0.7071.
  const Expected summary_0_1_2 = {{"posterior_mean", "0.5"}, {"posterior_sd", "0.707106781187"},
                                  {"lower", "-0.88590382435"}, {"upper", "1.88590382435"}, {"shrinkage", "0.5"}};
  // A prediction adds the observation variance to the posterior variance: 0.5 + 4 = 4.5, sd
  // 2.1213. In the normal-inverse-gamma rows each observation adds 1 to kappa and 1/2 to alpha;
  // data 1, -1 raise beta from 2 to 3, and sigma2_mean is 3 / (3 - 1) = 1.5. The divergence from
  // N(0, 1) to N(1, 2^2) is ln 2 + (1 + 1)/8 - 1/2 = 0.4431, and the reverse direction differs.
  const Case cases[] = {
      {"normal_normal_posterior", with(prior("0", "1", "1"), {{"data", "1.2"}}),
       {{"posterior_mean", "0.6"}, {"posterior_sd", "0.707106781187"}, {"posterior_variance", "0.5"}}},
      {"normal_normal_posterior", with(prior("10", "2", "3"), {{"data", "12, 9, 14"}}),
       {{"posterior_mean", "10.9523809524"}, {"posterior_sd", "1.30930734142"}, {"posterior_variance", "1.71428571429"}}},
      // Without a level the interval is the central 95% one.
      {"normal_normal_summary", summary_sample, summary_0_1_2},
      {"normal_normal_summary", with(summary_sample, {{"level", "0.95"}}), summary_0_1_2},
      {"normal_normal_summary", with(prior("0", "1", "2"), {{"sample_mean", "1"}, {"n", "4.0"}}), summary_0_1_2},
      // A threshold at the posterior mean: both tails exactly one half.
      {"normal_posterior_predictive", with(summary_sample, {{"threshold", "0.5"}}),
       {{"predictive_mean", "0.5"}, {"predictive_sd", "2.12132034356"}, {"prob_above", "0.5"}, {"prob_below", "0.5"}}},
      {"normal_posterior_predictive", with(summary_sample, {{"threshold", "2"}}),
       {{"predictive_mean", "0.5"}, {"predictive_sd", "2.12132034356"}, {"prob_above", "0.239750061093"},
        {"prob_below", "0.760249938907"}}},
      {"normal_inverse_gamma_posterior",
       {{"mu0", "0"}, {"kappa0", "1"}, {"alpha0", "2"}, {"beta0", "2"}, {"data", "1, -1"}},
       {{"mu_n", "0.0"}, {"kappa_n", "3"}, {"alpha_n", "3"}, {"beta_n", "3"}, {"sigma2_mean", "1.5"},
        {"lower", "-1.41272521594"}, {"upper", "1.41272521594"}}},
      // alpha_n exactly 1: the inverse-gamma mean does not exist, the interval does.
      {"normal_inverse_gamma_posterior",
       {{"mu0", "0"}, {"kappa0", "1"}, {"alpha0", "0.5"}, {"beta0", "2"}, {"data", "1"}},
       {{"mu_n", "0.5"}, {"kappa_n", "2"}, {"alpha_n", "1"}, {"beta_n", "2.25"}, {"sigma2_mean", "null"},
        {"lower", "-4.06365238344"}, {"upper", "5.06365238344"}}},
      {"normal_inverse_gamma_posterior",
       {{"mu0", "0"}, {"kappa0", "1"}, {"alpha0", "0.25"}, {"beta0", "2"}, {"data", "3"}, {"level", "0.5"}},
       {{"mu_n", "1.5"}, {"kappa_n", "2"}, {"alpha_n", "0.75"}, {"beta_n", "4.25"}, {"sigma2_mean", "null"},
        {"lower", "0.0312043160788"}, {"upper", "2.96879568392"}}},
      {"kl_divergence_normal", {{"mean1", "0"}, {"sd1", "1"}, {"mean2", "1"}, {"sd2", "1"}},
       {{"kl_1_to_2", "0.5"}, {"kl_2_to_1", "0.5"}}},
      {"kl_divergence_normal", {{"mean1", "0"}, {"sd1", "1"}, {"mean2", "1"}, {"sd2", "2"}},
       {{"kl_1_to_2", "0.44314718056"}, {"kl_2_to_1", "1.30685281944"}}},
      {"kl_divergence_normal", {{"mean1", "2"}, {"sd1", "0.5"}, {"mean2", "0"}, {"sd2", "1"}},
       {{"kl_1_to_2", "2.31814718056"}, {"kl_2_to_1", "8.80685281944"}}},
      {"kl_divergence_normal", {{"mean1", "-3"}, {"sd1", "2"}, {"mean2", "-3"}, {"sd2", "2"}},
       {{"kl_1_to_2", "0.0"}, {"kl_2_to_1", "0.0"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    expect_solved(solve_texts(c.key, c.inputs), c.outputs);
  }
}

// Many rows break several inputs at once and expect the message of the first check only. For the
// normal-inverse-gamma model the order is kappa0, alpha0, beta0, then the level, and each row
// repairs one more input than the one before.
TEST(NormalProcedures, RefusalsInCheckOrder) {
  struct Case {
    const char* key;
    TextInputs inputs;
    const char* message;
  };
  const char* level_message = "the credibility level must be strictly between 0 and 1 (0.95 for 95%)";
  // An upper tail point that rounds to 1 has an infinite quantile, so the interval would have no
  // finite ends. The suggested limit still works: 0.5 * (1 + 0.99999999999999) is
  // 0.999999999999995, which a double keeps apart from 1.
  const char* too_close_to_one =
      "the level is too close to 1 for double precision (its upper tail rounds away): give at most 0.99999999999999";
  // A valid sample summary, so that a refusal in the rows using it comes from the prior, sigma or
  // the level.
  const TextInputs sample = {{"sample_mean", "1"}, {"n", "4"}};
  const Case cases[] = {
      // The prior standard deviation is checked before sigma, sigma before the data.
      {"normal_normal_posterior", with(prior("10", "-2", "0"), {{"data", "12"}}),
       "the prior standard deviation must be positive"},
      {"normal_normal_posterior", with(prior("10", "2", "0"), {{"data", "12"}}), "sigma must be positive"},
      {"normal_normal_summary", with(with(prior("0", "0", "2"), sample), {{"level", "2"}}),
       "the prior standard deviation must be positive"},
      {"normal_normal_summary", with(with(prior("0", "1", "2"), sample), {{"level", "1"}}), level_message},
      {"normal_normal_summary", with(with(prior("0", "1", "2"), sample), {{"level", "0"}}), level_message},
      // Passes the level check, but 0.5 * (1 + level) rounds to 1.0.
      {"normal_normal_summary", with(with(prior("0", "1", "2"), sample), {{"level", "0.9999999999999999"}}),
       too_close_to_one},
      {"normal_posterior_predictive", with(with(prior("10", "3", "0"), sample), {{"threshold", "15"}}),
       "sigma must be positive"},
      {"normal_inverse_gamma_posterior",
       {{"mu0", "10"}, {"kappa0", "0"}, {"alpha0", "0"}, {"beta0", "0"}, {"data", "9"}}, "kappa0 must be positive"},
      {"normal_inverse_gamma_posterior",
       {{"mu0", "10"}, {"kappa0", "1"}, {"alpha0", "-3"}, {"beta0", "0"}, {"data", "9"}}, "alpha0 must be positive"},
      {"normal_inverse_gamma_posterior",
       {{"mu0", "10"}, {"kappa0", "1"}, {"alpha0", "3"}, {"beta0", "0"}, {"data", "9"}, {"level", "7"}},
       "beta0 must be positive"},
      {"normal_inverse_gamma_posterior",
       {{"mu0", "10"}, {"kappa0", "1"}, {"alpha0", "3"}, {"beta0", "4"}, {"data", "9"}, {"level", "7"}}, level_message},
      {"normal_inverse_gamma_posterior",
       {{"mu0", "10"}, {"kappa0", "1"}, {"alpha0", "3"}, {"beta0", "4"}, {"data", "9"}, {"level", "0.9999999999999999"}},
       too_close_to_one},
      {"kl_divergence_normal", {{"mean1", "0"}, {"sd1", "0"}, {"mean2", "1"}, {"sd2", "0"}}, "sd1 must be positive"},
      {"kl_divergence_normal", {{"mean1", "0"}, {"sd1", "1"}, {"mean2", "1"}, {"sd2", "0"}}, "sd2 must be positive"},
  };
  // EXPECT is used in this loop, so a wrong row does not hide the results of the later ones.
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    const Solved s = solve_texts(c.key, c.inputs);
    EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
    EXPECT_EQ(s.answer.message, invalid_text(c.key, c.message));
  }
}

// The unnamed namespace keeps this helper private to the test file, so the same name can be
// defined in another one without a clash at link time.
PyValue num(double x) { return PyValue::from_float(x); }
// Calls the computations directly, with arguments by position. Rows with a second fault pin the
// order: an infinite prior mean wins over sd -1, a NaN sample mean over n = -1, and an empty data
// list over a level of 2.
TEST(NormalProcedures, ChecksBeyondTheEnginesConversion) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  // None in the last place means that no level was given, so the refusal in those rows has to come
  // from an earlier argument.
  const PyValue one = num(1), none = PyValue::none();
  struct Case {
    const char* what;
    qv::PyResult<PyValue> result;
    // The text without any procedure prefix, because the bodies return it before solve has wrapped
    // it.
    const char* message;
  };
  // The sample size goes through two checks with different messages: an infinite n fails as not
  // finite, while 0 and 2.5 are finite but not whole numbers of at least 1.
  const Case cases[] = {
      {"Bool prior mean", compute_normal_normal_posterior(PyValue::from_bool(false), one, one, floats({1})),
       "the prior mean must be a finite number"},
      {"infinite prior mean", compute_normal_normal_posterior(num(inf), num(-1), one, floats({1})),
       "the prior mean must be a finite number"},
      {"NaN prior sd", compute_normal_normal_posterior(one, num(nan), one, floats({1})),
       "the prior standard deviation must be a finite number"},
      {"infinite sigma", compute_normal_normal_posterior(one, one, num(inf), floats({1})), "sigma must be a finite number"},
      {"data a number", compute_normal_normal_posterior(one, one, one, one), "the data must be a list of numbers"},
      {"NaN datum", compute_normal_normal_posterior(one, one, one, floats({1, nan})), "the data must be a finite number"},
      {"no data", compute_normal_normal_posterior(one, one, one, floats({})), "the data needs at least 1 values"},
      {"NaN sample mean", compute_normal_normal_summary(one, one, one, num(nan), num(-1), none),
       "the sample mean must be a finite number"},
      {"n = 0", compute_normal_normal_summary(one, one, one, one, PyValue::from_int(0), none),
       "the sample size must be a whole number >= 1"},
      {"n = 2.5", compute_normal_posterior_predictive(one, one, one, one, num(2.5), one),
       "the sample size must be a whole number >= 1"},
      {"infinite n", compute_normal_posterior_predictive(one, one, one, one, num(inf), one),
       "the sample size must be a finite number"},
      {"NaN level", compute_normal_normal_summary(one, one, one, one, PyValue::from_int(4), num(nan)),
       "level must be a finite number"},
      {"infinite threshold", compute_normal_posterior_predictive(one, one, one, one, PyValue::from_int(4), num(-inf)),
       "the threshold must be a finite number"},
      {"NaN mu0", compute_normal_inverse_gamma_posterior(num(nan), num(0), one, one, floats({1}), none),
       "mu0 must be a finite number"},
      {"no data, bad level", compute_normal_inverse_gamma_posterior(one, one, one, one, floats({}), num(2)),
       "the data needs at least 1 values"},
      // Both means are checked before either standard deviation.
      {"sd1 0, mean2 infinite", compute_kl_divergence_normal(num(0), num(0), num(inf), one), "mean2 must be a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stops the test if a computation accepted the input, since error() has a meaning only for a
    // failed result.
    ASSERT_FALSE(c.result.has_value());
    // Compares the kind of error as well as its text: a value error is required.
    EXPECT_EQ(c.result.error(), qv::PyError::value(c.message));
  }
}

// Pins the form of the result that another caller depends on: a tuple of posterior mean and
// posterior variance, in that order. The mean is (0 * 1 + 1 * 1) / 2 and the variance 1 / 2.
TEST(NormalProcedures, TheConjugateUpdateAsTheBayesFactorReadsIt) {
  // Prior N(0, 1), sigma 2, sample mean 1 from 4 observations: precision 1 + 4/4 = 2.
  auto pair = normal_normal_update(num(0), num(1), num(2), num(1), PyValue::from_int(4));
  ASSERT_TRUE(pair.has_value());
  ASSERT_TRUE(pair->is(qv::PyTag::Tuple));
  auto parts = qv::iter_values(*pair);
  ASSERT_TRUE(parts.has_value());
  // Must be an ASSERT: with fewer than two parts the indexing below would read past the end.
  ASSERT_EQ(parts->size(), 2u);
  EXPECT_EQ((*parts)[0].as_float(), 0.5);  // posterior mean
  // Returning the standard deviation instead would give 0.7071 and fail here.
  EXPECT_EQ((*parts)[1].as_float(), 0.5);  // posterior variance, not a standard deviation
}

}  // namespace
}  // namespace bayes
