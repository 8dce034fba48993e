// The Monte Carlo estimators through solve: worked examples with their 12-digit values and a self-check
// residual of 0, the rounding of the number of draws, and every refusal in check order. Checks that the
// engine's own input conversion answers first (too short a list, a text for a list, a Boolean) are run on
// the bodies and cores directly.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "body_inputs.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// The integral is the width times the mean of the values: for 1 and 3 on [0, 2] it is 2 * 2 = 4,
// with the standard error 2 * sqrt(2)/sqrt(2) = 2, the standard deviation being taken with n - 1.
// The control variate shifts the plain mean by the coefficient times the gap in the control's
// mean: 2 + 1 * (2.5 - 2) = 2.5. The variance_reduction is the share of variance that is left, 1 -
// r^2, so a perfectly correlated control gives 0 and not 1.
TEST(MonteCarloProcedures, WorkedExamples) {
  struct Case {
    const char* key;
    TextInputs inputs;
    Expected outputs;
  };
  // The number of draws is ((z sigma) / E)^2 rounded up: (1.95996 * 10 / 0.5)^2 = 1536.6 gives
  // 1537. The target for the standard error is E / z = 0.5/1.95996 = 0.2551. A plain rounding up
  // would turn the 4.000000000000009 of a later case into 5, so a hair of rounding error must be
  // forgiven before the number is raised.
  const Expected draws_1537 = {{"draws", "1537"}, {"z", "1.95996398454"}, {"standard_error_target", "0.255106728462"}};
  // In the first importance case the weights are 0.5/0.25 = 2 and 0.5/0.75 = 2/3. The estimate
  // divides by their sum, (2/3)/(8/3) = 0.25, the unnormalized one by the number of values,
  // (2/3)/2 = 1/3, and the effective sample size is (8/3)^2 / (4 + 4/9) = 1.6. The stratified
  // estimate is 0.6 * 10 + 0.4 * 20 = 14, with the standard error sqrt(0.36 * 4/30 + 0.16 * 25/20)
  // = 0.498.
  const Case cases[] = {
      {"monte_carlo_integration",
       {{"values", "1, 3"}, {"lower", "0"}, {"upper", "2"}},
       {{"estimate", "4.0"}, {"standard_error", "2.0"}, {"n", "2"}}},
      {"monte_carlo_integration",
       {{"values", "3, 5, 4, 6"}, {"lower", "1"}, {"upper", "4"}},
       {{"estimate", "13.5"}, {"standard_error", "1.9364916731"}, {"n", "4"}}},
      {"monte_carlo_integration",
       {{"values", "2.5, 2.5, 2.5"}, {"lower", "-1"}, {"upper", "1"}},
       {{"estimate", "5.0"}, {"standard_error", "0.0"}, {"n", "3"}}},
      {"monte_carlo_sample_size", {{"sigma", "10"}, {"half_width", "0.5"}, {"level", "0.95"}}, draws_1537},
      {"monte_carlo_sample_size", {{"sigma", "10"}, {"half_width", "0.5"}}, draws_1537},
      {"monte_carlo_sample_size",
       {{"sigma", "2"}, {"half_width", "0.05"}, {"level", "0.99"}},
       {{"draws", "10616"}, {"z", "2.57582930355"}, {"standard_error_target", "0.0194112241565"}}},
      // ((z sigma) / E)^2 is 4.000000000000009 here: a hair above 4 still asks for 4 draws.
      {"monte_carlo_sample_size",
       {{"sigma", "1"}, {"half_width", "0.979981992270026"}},
       {{"draws", "4"}, {"z", "1.95996398454"}, {"standard_error_target", "0.5"}}},
      // An estimate needs a draw however small the square.
      {"monte_carlo_sample_size",
       {{"sigma", "1e-5"}, {"half_width", "1"}},
       {{"draws", "1"}, {"z", "1.95996398454"}, {"standard_error_target", "0.510213456925"}}},
      {"monte_carlo_sample_size",
       {{"sigma", "0.5102"}, {"half_width", "1"}},
       {{"draws", "1"}, {"z", "1.95996398454"}, {"standard_error_target", "0.510213456925"}}},
      {"importance_sampling_estimate",
       {{"values", "0, 1"}, {"target_density", "0.5, 0.5"}, {"proposal_density", "0.25, 0.75"}},
       {{"estimate", "0.25"}, {"unnormalized_estimate", "0.333333333333"}, {"effective_sample_size", "1.6"}}},
      // Equal densities: the plain mean, and as many effective draws as values.
      {"importance_sampling_estimate",
       {{"values", "1, 2, 6"}, {"target_density", "0.3, 0.3, 0.3"}, {"proposal_density", "0.3, 0.3, 0.3"}},
       {{"estimate", "3.0"}, {"unnormalized_estimate", "3.0"}, {"effective_sample_size", "3.0"}}},
      // A zero target density beside a positive one is accepted.
      {"importance_sampling_estimate",
       {{"values", "5, 7"}, {"target_density", "0, 2"}, {"proposal_density", "1, 1"}},
       {{"estimate", "7.0"}, {"unnormalized_estimate", "7.0"}, {"effective_sample_size", "1.0"}}},
      {"stratified_sampling_estimate",
       {{"weights", "0.6, 0.4"}, {"means", "10, 20"}, {"sds", "2, 5"}, {"sizes", "30, 20"}},
       {{"estimate", "14.0"}, {"standard_error", "0.49799598392"}}},
      // Weights within 1e-9 of summing to 1 are used as given; a standard deviation of 0 is accepted.
      {"stratified_sampling_estimate",
       {{"weights", "0.5, 0.5000000005"}, {"means", "2, 4"}, {"sds", "0, 2"}, {"sizes", "4, 1"}},
       {{"estimate", "3.000000002"}, {"standard_error", "1.000000001"}}},
      {"control_variate_estimate",
       {{"y", "1, 2, 3"}, {"c", "1, 2, 3"}, {"control_mean", "2.5"}},
       {{"estimate", "2.5"}, {"coefficient", "1.0"}, {"plain_estimate", "2.0"}, {"variance_reduction", "0.0"}}},
      {"control_variate_estimate",
       {{"y", "1, 2, 2, 3"}, {"c", "0.1, 0.4, 0.5, 0.9"}, {"control_mean", "0.5"}},
       {{"estimate", "2.06106870229"}, {"coefficient", "2.4427480916"}, {"plain_estimate", "2.0"},
        {"variance_reduction", "0.0229007633588"}}},
  };
  for (const Case& c : cases) {
    // Several cases share a key, so the trace gives the inputs too.
    SCOPED_TRACE(describe(c.key, c.inputs));
    expect_solved(solve_texts(c.key, c.inputs), c.outputs);
  }
}

// Where a case breaks more than one rule, its message fixes the order of the checks. A zero sigma
// is reported before a zero half-width, and that before a level of 2. For importance sampling both
// lengths are checked before any sign: a target of -1 beside a proposal list that is too long
// reports the length. For the strata the sum of the weights comes first, then the signs of the
// weights, the lengths, and last the standard deviations and sizes.
TEST(MonteCarloProcedures, RefusalsInCheckOrder) {
  struct Case {
    const char* key;
    TextInputs inputs;
    const char* message;
  };
  // A level of 95 is refused and not read as a percentage; the message names the form expected.
  const char* level_message = "the credibility level must be strictly between 0 and 1 (0.95 for 95%)";
  // One text answers three faults: a proposal density of 0, which the weights would divide by, a
  // negative target density, and targets that are all 0, which would make the sum of the weights
  // 0.
  const char* bad_densities = "proposal densities must be positive and target densities non-negative (not all zero)";
  // Shared by a negative standard deviation, a size below 1 and a size that is not whole. A
  // standard deviation of exactly 0 is allowed, as a worked example shows.
  const char* bad_strata = "standard deviations must be >= 0 and sample sizes whole numbers >= 1";
  // A constant control would make the coefficient divide by 0, and constant outputs would do the
  // same to the share of variance left.
  const char* no_variation = "the outputs and the control must both vary";
  // The weights 1.5 and -0.5 sum to 1 on purpose: they pass the check of the sum, so the check for
  // negative weights is the one that answers. In the length messages the number is the length of
  // the first list, and the list named is the one that does not match it.
  const Case cases[] = {
      {"monte_carlo_integration", {{"values", "1, 3"}, {"lower", "2"}, {"upper", "2"}},
       "the upper limit must exceed the lower limit"},
      {"monte_carlo_integration", {{"values", "1, 3"}, {"lower", "2"}, {"upper", "0"}},
       "the upper limit must exceed the lower limit"},
      {"monte_carlo_sample_size", {{"sigma", "0"}, {"half_width", "0"}}, "the standard deviation must be positive"},
      {"monte_carlo_sample_size", {{"sigma", "-1"}, {"half_width", "1"}}, "the standard deviation must be positive"},
      {"monte_carlo_sample_size", {{"sigma", "10"}, {"half_width", "0"}, {"level", "2"}}, "the half-width must be positive"},
      {"monte_carlo_sample_size", {{"sigma", "10"}, {"half_width", "0.5"}, {"level", "1"}}, level_message},
      {"monte_carlo_sample_size", {{"sigma", "10"}, {"half_width", "0.5"}, {"level", "0"}}, level_message},
      {"monte_carlo_sample_size", {{"sigma", "10"}, {"half_width", "0.5"}, {"level", "95"}}, level_message},
      {"importance_sampling_estimate",
       {{"values", "0, 1"}, {"target_density", "0.5, 0.5, 0"}, {"proposal_density", "0.25, 0.75, 1"}},
       "the target densities must have 2 values (one per entry of the other list)"},
      {"importance_sampling_estimate",
       {{"values", "0, 1"}, {"target_density", "-1, 0.5"}, {"proposal_density", "0.25, 0.75, 1"}},
       "the proposal densities must have 2 values (one per entry of the other list)"},
      {"importance_sampling_estimate", {{"values", "0, 1"}, {"target_density", "0.5, 0.5"}, {"proposal_density", "0, 1"}},
       bad_densities},
      {"importance_sampling_estimate", {{"values", "0, 1"}, {"target_density", "-0.5, 1"}, {"proposal_density", "1, 1"}},
       bad_densities},
      {"importance_sampling_estimate", {{"values", "0, 1"}, {"target_density", "0, 0"}, {"proposal_density", "1, 1"}},
       bad_densities},
      {"stratified_sampling_estimate",
       {{"weights", "0.6, 0.6"}, {"means", "10, 20, 30"}, {"sds", "-2, 5"}, {"sizes", "30, 20"}},
       "the stratum weights must sum to 1 (they sum to 1.2)"},
      {"stratified_sampling_estimate",
       {{"weights", "1.5, -0.5"}, {"means", "10, 20"}, {"sds", "2, 5"}, {"sizes", "30, 20"}},
       "the stratum weights must not be negative"},
      {"stratified_sampling_estimate",
       {{"weights", "0.6, 0.4"}, {"means", "10, 20, 30"}, {"sds", "2, 5"}, {"sizes", "30, 20"}},
       "the stratum means must have 2 values (one per entry of the other list)"},
      {"stratified_sampling_estimate",
       {{"weights", "0.6, 0.4"}, {"means", "10, 20"}, {"sds", "2, 5, 1"}, {"sizes", "30, 20, 1"}},
       "the stratum standard deviations must have 2 values (one per entry of the other list)"},
      {"stratified_sampling_estimate",
       {{"weights", "0.6, 0.4"}, {"means", "10, 20"}, {"sds", "2, 5"}, {"sizes", "30, 20, 1"}},
       "the stratum sample sizes must have 2 values (one per entry of the other list)"},
      {"stratified_sampling_estimate", {{"weights", "0.6, 0.4"}, {"means", "10, 20"}, {"sds", "-1, 5"}, {"sizes", "30, 20"}},
       bad_strata},
      {"stratified_sampling_estimate", {{"weights", "0.6, 0.4"}, {"means", "10, 20"}, {"sds", "2, 5"}, {"sizes", "0, 20"}},
       bad_strata},
      {"stratified_sampling_estimate", {{"weights", "0.6, 0.4"}, {"means", "10, 20"}, {"sds", "2, 5"}, {"sizes", "30, 0.5"}},
       bad_strata},
      {"stratified_sampling_estimate", {{"weights", "0.6, 0.4"}, {"means", "10, 20"}, {"sds", "2, 5"}, {"sizes", "30, 20.5"}},
       bad_strata},
      {"control_variate_estimate", {{"y", "1, 2, 3"}, {"c", "1, 2, 3, 4"}, {"control_mean", "2.5"}},
       "the control values must have 3 values (one per entry of the other list)"},
      {"control_variate_estimate", {{"y", "1, 2, 3"}, {"c", "1, 1, 1"}, {"control_mean", "2.5"}}, no_variation},
      {"control_variate_estimate", {{"y", "2, 2, 2"}, {"c", "1, 2, 3"}, {"control_mean", "2.5"}}, no_variation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    const Solved s = solve_texts(c.key, c.inputs);
    EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
    // The table leaves out what invalid_text adds for the capability, so the same short text can
    // serve several keys.
    EXPECT_EQ(s.answer.message, invalid_text(c.key, c.message));
  }
}

// Runs the bodies and cores without the engine's conversion in front. The calls with a missing
// level or a single bad input show that each function checks its own arguments and does not rely
// on its caller.
TEST(MonteCarloProcedures, ChecksBeyondTheEnginesConversion) {
  const PyValue one = PyValue::from_float(1.0), two = PyValue::from_float(2.0), zero = PyValue::from_float(0.0);
  const PyValue nan = PyValue::from_float(std::numeric_limits<double>::quiet_NaN());
  const PyValue inf = PyValue::from_float(std::numeric_limits<double>::infinity());
  // Stands for a number in two cases, a limit and the control mean, and must be refused in both.
  const PyValue yes = PyValue::from_bool(true);
  struct Case {
    const char* what;
    qv::PyResult<PyValue> result;
    const char* message;
  };
  // Each list is read, with its own least length, before lengths are compared. An empty target
  // list therefore reports "needs at least 1 values" and not that it must have 2. The outputs of
  // the control variate need 3 values where the other first lists need 2: a line through two
  // points fits exactly, which would always leave a variance share of 0.
  const Case cases[] = {
      // The list is read first, so one function value is reported before the reversed limits.
      {"one value, reversed limits",
       monte_carlo_integration(kwargs({{"values", floats({1})}, {"lower", two}, {"upper", zero}})),
       "the function values needs at least 2 values"},
      {"NaN value", monte_carlo_integration(kwargs({{"values", floats({1, NAN})}, {"lower", zero}, {"upper", one}})),
       "the function values must be a finite number"},
      {"Bool lower", monte_carlo_integration(kwargs({{"values", floats({1, 2})}, {"lower", yes}, {"upper", two}})),
       "the lower limit must be a finite number"},
      {"infinite upper", monte_carlo_integration(kwargs({{"values", floats({1, 2})}, {"lower", zero}, {"upper", inf}})),
       "the upper limit must be a finite number"},
      {"NaN sigma", monte_carlo_sample_size(kwargs({{"sigma", nan}, {"half_width", one}})),
       "the standard deviation must be a finite number"},
      {"infinite half-width", monte_carlo_sample_size(kwargs({{"sigma", one}, {"half_width", inf}})),
       "the half-width must be a finite number"},
      {"NaN level", monte_carlo_sample_size(kwargs({{"sigma", one}, {"half_width", one}, {"level", nan}})),
       "level must be a finite number"},
      {"values a text", importance_sampling_core(qv::make_str("0, 1"), floats({1, 1}), floats({1, 1})),
       "the function values must be a list of numbers"},
      {"one value", importance_sampling_core(floats({1}), floats({1}), floats({1})),
       "the function values needs at least 2 values"},
      {"no target densities", importance_sampling_core(floats({1, 2}), floats({}), floats({1, 1})),
       "the target densities needs at least 1 values"},
      {"NaN proposal", importance_sampling_core(floats({1, 2}), floats({1, 1}), floats({1, NAN})),
       "the proposal densities must be a finite number"},
      {"NaN weight", stratified_sampling_core(floats({0.5, NAN}), floats({1, 2}), floats({1, 1}), floats({2, 2})),
       "the stratum weights must be a finite number"},
      {"no means", stratified_sampling_core(floats({0.5, 0.5}), floats({}), floats({1, 1}), floats({2, 2})),
       "the stratum means needs at least 1 values"},
      {"two outputs", control_variate_core(floats({1, 2}), floats({1, 2}), one), "the outputs needs at least 3 values"},
      {"controls a text", control_variate_core(floats({1, 2, 3}), qv::make_str("1, 2, 3"), one),
       "the control values must be a list of numbers"},
      {"infinite control mean", control_variate_core(floats({1, 2, 3}), floats({1, 2, 4}), inf),
       "the known control mean must be a finite number"},
      {"Bool control mean", control_variate_core(floats({1, 2, 3}), floats({1, 2, 4}), yes),
       "the known control mean must be a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.result.has_value());
    // Kind and text are compared together, so an error of another kind with the same words would
    // fail.
    EXPECT_EQ(c.result.error(), qv::PyError::value(c.message));
  }
}

// Weights whose sums underflow are not excluded by the checks: the division by zero refuses the inputs as
// of extreme size, and no value is shown.
TEST(MonteCarloProcedures, UnderflowingWeightsAreRefused) {
  // Each density is positive and passes the checks, but 1e-300 / 1e300 is 1e-600, far below the
  // smallest double of about 4.9e-324, so both weights become 0 and so does their sum.
  const Solved s = solve_texts("importance_sampling_estimate",
                               {{"values", "1, 2"}, {"target_density", "1e-300, 1e-300"}, {"proposal_density", "1e300, 1e300"}});
  // Only the outcome is fixed here; the wording of the message is left open.
  EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
}

}  // namespace
}  // namespace bayes
