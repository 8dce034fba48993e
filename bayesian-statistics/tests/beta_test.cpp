// The beta and beta-binomial capabilities, end to end through solve as the desktop sends them: worked
// examples and edge cases to 12 significant digits with a self-check residual of exactly 0, every refusal
// in check order, the refusals that only a direct caller can provoke, the cap on future trials, and R as
// the outside reference over a grid of ordinary and extreme inputs.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bayes/dispatch.hpp"
#include "bayes/model.hpp"
#include "bayes/procedures.hpp"
#include "beta_oracle_cases.hpp"
#include "qv/py_compare.hpp"
#include "qv/solve.hpp"

namespace bayes {
namespace {

using qv::PyValue;

// --- Solving through the engine, keeping the checked run's residual ---

thread_local double g_residual = std::numeric_limits<double>::quiet_NaN();

void recording_dispatcher(qv::ProcedureOutcome& outcome, std::string_view key, const qv::ArgMap& args) {
  dispatch_procedure(outcome, key, args);
  if (const auto* solved = std::get_if<qv::ProcedureSolved>(&outcome)) g_residual = solved->residual;
}

// The built-in model with a dispatcher that notes the residual of each solved outcome.
const qv::ModelPack& recording_model() {
  static const qv::ModelPack model = [] {
    auto pack = qv::load_model_pack(bundled_model_text());
    pack->native = recording_dispatcher;
    return std::move(*pack);
  }();
  return model;
}

struct Outcome {
  qv::Answer answer;
  double residual;
};

Outcome solve(std::string_view key, const qv::RequestInputs& inputs) {
  g_residual = std::numeric_limits<double>::quiet_NaN();
  qv::Answer answer = qv::solve(recording_model(), key, inputs, std::nullopt);
  return {std::move(answer), g_residual};
}

// Inputs as the desktop sends them: (name, text).
using Texts = std::vector<std::pair<const char*, const char*>>;
qv::RequestInputs request(const Texts& texts) {
  qv::RequestInputs inputs;
  for (const auto& [name, value] : texts) inputs.emplace_back(name, std::string(value));
  return inputs;
}

std::string describe(std::string_view key, const qv::RequestInputs& inputs) {
  std::string text(key);
  for (const auto& [name, value] : inputs) text += " " + name + "=" + std::get<std::string>(value);
  return text;
}

// An output's JSON number text, or "null".
std::string output_text(const qv::OutputItem& item) {
  return item.value.is_null() ? "null" : item.value.number_text();
}

// --- Worked examples and edge cases ---

TEST(BetaFamily, WorkedExamplesAndEdgeCases) {
  struct Case {
    const char* key;
    Texts inputs;
    std::vector<const char*> outputs;  // in the record's output order
  };
  const Case cases[] = {
      {"beta_binomial_posterior", {{"alpha", "2"}, {"beta", "2"}, {"successes", "7"}, {"trials", "10"}},
       {"9.0", "5.0", "0.642857142857", "0.015306122449", "0.123717914826"}},
      // No data leaves the prior as it was; successes may equal trials.
      {"beta_binomial_posterior", {{"alpha", "1"}, {"beta", "1"}, {"successes", "0"}, {"trials", "0"}},
       {"1.0", "1.0", "0.5", "0.0833333333333", "0.288675134595"}},
      {"beta_binomial_posterior", {{"alpha", "2"}, {"beta", "2"}, {"successes", "10"}, {"trials", "10"}},
       {"12.0", "2.0", "0.857142857143", "0.00816326530612", "0.0903507902905"}},
      {"beta_binomial_evidence", {{"alpha", "1"}, {"beta", "1"}, {"successes", "3"}, {"trials", "12"}},
       {"0.0769230769231", "-2.56494935746"}},
      {"beta_binomial_evidence", {{"alpha", "1"}, {"beta", "1"}, {"successes", "0"}, {"trials", "0"}},
       {"1.0", "0.0"}},
      {"map_beta_binomial", {{"alpha", "2"}, {"beta", "2"}, {"successes", "7"}, {"trials", "10"}},
       {"0.666666666667", "0.7", "0.642857142857"}},
      {"map_beta_binomial", {{"alpha", "2"}, {"beta", "3"}, {"successes", "0"}, {"trials", "0"}},
       {"0.333333333333", "null", "0.4"}},
      {"beta_binomial_credible_interval",
       {{"alpha", "1"}, {"beta", "1"}, {"successes", "0"}, {"trials", "0"}, {"level", "0.9"}},
       {"1.0", "1.0", "0.05", "0.95"}},
      {"beta_binomial_credible_interval", {{"alpha", "1"}, {"beta", "1"}, {"successes", "0"}, {"trials", "0"}},
       {"1.0", "1.0", "0.025", "0.975"}},
      {"beta_binomial_predictive", {{"alpha", "1"}, {"beta", "1"}, {"future_trials", "4"}, {"future_successes", "2"}},
       {"0.2", "0.6", "0.4", "2.0"}},
      {"beta_binomial_predictive", {{"alpha", "8"}, {"beta", "4"}, {"future_trials", "5"}, {"future_successes", "3"}},
       {"0.274725274725", "0.516483516484", "0.483516483516", "3.33333333333"}},
      // All future trials successes: the second sum is empty, so the tails are exactly 1 and 0.
      {"beta_binomial_predictive", {{"alpha", "2"}, {"beta", "3"}, {"future_trials", "1"}, {"future_successes", "1"}},
       {"0.4", "1.0", "0.0", "0.4"}},
      {"rule_of_succession", {{"successes", "7"}, {"trials", "10"}}, {"0.666666666667", "0.7"}},
      {"rule_of_succession", {{"successes", "0"}, {"trials", "0"}}, {"0.5", "null"}},
      {"beta_credible_interval", {{"alpha", "1"}, {"beta", "1"}, {"level", "0.9"}}, {"0.05", "0.95", "0.5"}},
      {"beta_credible_interval", {{"alpha", "1"}, {"beta", "1"}}, {"0.025", "0.975", "0.5"}},
      {"beta_credible_interval", {{"alpha", "2"}, {"beta", "1"}, {"level", "0.5"}},
       {"0.5", "0.866025403784", "0.707106781187"}},
      {"beta_posterior_tail_probability", {{"alpha", "1"}, {"beta", "1"}, {"threshold", "0.3"}}, {"0.7", "0.3"}},
      {"beta_posterior_tail_probability",
       {{"alpha", "1"}, {"beta", "1"}, {"threshold", "0.3"}, {"successes", "0"}, {"trials", "0"}},
       {"0.7", "0.3"}},
      {"beta_posterior_tail_probability", {{"alpha", "2"}, {"beta", "1"}, {"threshold", "0.5"}}, {"0.75", "0.25"}},
      {"beta_posterior_tail_probability",
       {{"alpha", "1"}, {"beta", "1"}, {"threshold", "0.5"}, {"successes", "1"}, {"trials", "1"}},
       {"0.75", "0.25"}},
      {"kl_divergence_beta", {{"alpha1", "2"}, {"beta1", "1"}, {"alpha2", "1"}, {"beta2", "1"}}, {"0.19314718056"}},
      {"kl_divergence_beta", {{"alpha1", "8"}, {"beta1", "4"}, {"alpha2", "1"}, {"beta2", "1"}}, {"0.636613566807"}},
      {"kl_divergence_beta", {{"alpha1", "2"}, {"beta1", "2"}, {"alpha2", "3"}, {"beta2", "5"}}, {"0.471132452404"}},
      {"kl_divergence_beta", {{"alpha1", "1"}, {"beta1", "1"}, {"alpha2", "1"}, {"beta2", "1"}}, {"0.0"}},
      {"kl_divergence_beta", {{"alpha1", "3"}, {"beta1", "5"}, {"alpha2", "3"}, {"beta2", "5"}}, {"0.0"}},
      // The limits are pinned to exactly 0 at k = 0 and to exactly 1 at k = n.
      {"jeffreys_interval", {{"successes", "0"}, {"trials", "20"}, {"level", "0.9"}},
       {"0.0", "0.0904764265379", "0.0238095238095"}},
      {"jeffreys_interval", {{"successes", "20"}, {"trials", "20"}, {"level", "0.9"}},
       {"0.909523573462", "1.0", "0.97619047619"}},
      {"jeffreys_interval", {{"successes", "7"}, {"trials", "50"}, {"level", "0.95"}},
       {"0.0648717011505", "0.255325028156", "0.147058823529"}},
      {"laplace_approximation_beta", {{"alpha", "3"}, {"beta", "3"}, {"level", "0.95"}},
       {"0.5", "0.25", "0.010009003865", "0.989990996135"}},
      {"laplace_approximation_beta", {{"alpha", "10"}, {"beta", "4"}},
       {"0.75", "0.125", "0.505004501932", "0.994995498068"}},
      // The unrounded values lie a few units in the last place below 6, 14 and 20.
      {"beta_prior_from_mean_sd", {{"mean", "0.3"}, {"sd", "0.1"}}, {"6.0", "14.0", "20.0"}},
      {"beta_prior_from_mean_sd", {{"mean", "0.8"}, {"sd", "0.05"}}, {"50.4", "12.6", "63.0"}},
      // F(x) = 3x^2 - 2x^3 puts the symmetric interval at F(u) = 0.75.
      {"beta_hdi", {{"alpha", "2"}, {"beta", "2"}, {"level", "0.5"}},
       {"0.326351822333", "0.673648177667", "0.347296355334"}},
      {"beta_hdi", {{"alpha", "2"}, {"beta", "2"}}, {"0.0942993240502", "0.90570067595", "0.8114013519"}},
      {"beta_hdi", {{"alpha", "2"}, {"beta", "2"}, {"level", "0.95"}},
       {"0.0942993240502", "0.90570067595", "0.8114013519"}},
  };
  for (const Case& c : cases) {
    const qv::RequestInputs inputs = request(c.inputs);
    SCOPED_TRACE(describe(c.key, inputs));
    const Outcome out = solve(c.key, inputs);
    ASSERT_EQ(out.answer.outcome, "SOLVED") << out.answer.message;
    EXPECT_EQ(out.residual, 0.0);
    const qv::Procedure* record = qv::find_by_key(recording_model().procedures, c.key);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(out.answer.solved_for, record->primary);
    ASSERT_EQ(out.answer.values.size(), c.outputs.size());
    ASSERT_EQ(record->outputs.size(), c.outputs.size());
    for (std::size_t i = 0; i < c.outputs.size(); ++i) {
      EXPECT_EQ(out.answer.values[i].name, record->outputs[i].symbol);
      EXPECT_EQ(output_text(out.answer.values[i]), c.outputs[i]) << out.answer.values[i].name;
    }
  }
}

// --- Refusals ---

TEST(BetaFamily, RefusalsInCheckOrder) {
  struct Case {
    const char* key;
    Texts inputs;
    const char* message;  // the body's own text, or the engine's whole message when `engine` is set
    bool engine = false;
  };
  const char* kLevel = "the credibility level must be strictly between 0 and 1 (0.95 for 95%)";
  const char* kBoundary = "the posterior mode lies on the boundary (alpha + k <= 1 or beta + n - k <= 1): no interior MAP";
  const char* kUnimodal = "the highest-density interval is computed for unimodal Beta with alpha > 1 and beta > 1";
  const char* kInterior = "the Laplace approximation needs an interior mode: alpha > 1 and beta > 1";
  const char* kVariance = "the variance must be smaller than mean x (1 - mean) for a beta distribution";
  const Case cases[] = {
      {"beta_binomial_posterior", {{"alpha", "0"}, {"beta", "2"}, {"successes", "7"}, {"trials", "10"}},
       "alpha must be positive"},
      {"beta_binomial_posterior", {{"alpha", "2"}, {"beta", "-0.5"}, {"successes", "7"}, {"trials", "10"}},
       "beta must be positive"},
      {"beta_binomial_posterior", {{"alpha", "2"}, {"beta", "2"}, {"successes", "11"}, {"trials", "10"}},
       "successes cannot exceed trials"},
      // A check runs only on what the earlier ones let through.
      {"beta_binomial_posterior", {{"alpha", "0"}, {"beta", "0"}, {"successes", "12"}, {"trials", "10"}},
       "alpha must be positive"},
      {"beta_binomial_posterior", {{"alpha", "2"}, {"beta", "2"}, {"successes", "7"}, {"trials", "-1"}},
       "trials: must be at least 0, got -1.", true},
      {"beta_binomial_posterior", {{"alpha", "inf"}, {"beta", "2"}, {"successes", "7"}, {"trials", "10"}},
       "alpha='inf' is not a number.", true},
      {"beta_binomial_evidence", {{"alpha", "-1"}, {"beta", "2"}, {"successes", "7"}, {"trials", "10"}},
       "alpha must be positive"},
      {"beta_binomial_evidence", {{"alpha", "1"}, {"beta", "1"}, {"successes", "13"}, {"trials", "12"}},
       "successes cannot exceed trials"},
      {"map_beta_binomial", {{"alpha", "1"}, {"beta", "1"}, {"successes", "0"}, {"trials", "10"}}, kBoundary},
      {"map_beta_binomial", {{"alpha", "1.5"}, {"beta", "1"}, {"successes", "10"}, {"trials", "10"}}, kBoundary},
      {"map_beta_binomial", {{"alpha", "1"}, {"beta", "1"}, {"successes", "11"}, {"trials", "10"}},
       "successes cannot exceed trials"},
      {"beta_binomial_credible_interval",
       {{"alpha", "1"}, {"beta", "1"}, {"successes", "0"}, {"trials", "0"}, {"level", "0"}}, kLevel},
      {"beta_binomial_credible_interval",
       {{"alpha", "1"}, {"beta", "1"}, {"successes", "0"}, {"trials", "0"}, {"level", "1"}}, kLevel},
      {"beta_binomial_credible_interval",
       {{"alpha", "1"}, {"beta", "1"}, {"successes", "11"}, {"trials", "10"}, {"level", "95"}},
       "successes cannot exceed trials"},
      {"beta_binomial_credible_interval",
       {{"alpha", "0"}, {"beta", "1"}, {"successes", "1"}, {"trials", "10"}, {"level", "95"}},
       "alpha must be positive"},
      {"beta_binomial_predictive", {{"alpha", "2"}, {"beta", "3"}, {"future_trials", "3"}, {"future_successes", "4"}},
       "future successes cannot exceed future trials"},
      {"beta_binomial_predictive", {{"alpha", "2"}, {"beta", "0"}, {"future_trials", "3"}, {"future_successes", "4"}},
       "beta must be positive"},
      {"beta_binomial_predictive", {{"alpha", "2"}, {"beta", "3"}, {"future_trials", "0"}, {"future_successes", "0"}},
       "future_trials: must be at least 1, got 0.", true},
      // The model data declares the cap, so the engine names it before any check of the procedure runs.
      {"beta_binomial_predictive",
       {{"alpha", "2"}, {"beta", "3"}, {"future_trials", "100001"}, {"future_successes", "0"}},
       "future_trials: must be at most 100000, got 100001.", true},
      {"beta_binomial_predictive",
       {{"alpha", "2"}, {"beta", "3"}, {"future_trials", "9007199254740992"}, {"future_successes", "7"}},
       "future_trials: must be at most 100000, got 9.0072e+15.", true},
      {"beta_binomial_predictive",
       {{"alpha", "0"}, {"beta", "3"}, {"future_trials", "100001"}, {"future_successes", "0"}},
       "future_trials: must be at most 100000, got 100001.", true},
      {"rule_of_succession", {{"successes", "12"}, {"trials", "10"}}, "successes cannot exceed trials"},
      {"beta_credible_interval", {{"alpha", "0"}, {"beta", "1"}, {"level", "0.9"}}, "alpha must be positive"},
      {"beta_credible_interval", {{"alpha", "2"}, {"beta", "1"}, {"level", "95"}}, kLevel},
      {"beta_posterior_tail_probability", {{"alpha", "2"}, {"beta", "1"}, {"threshold", "0.5"}, {"successes", "1"}},
       "successes cannot exceed trials"},
      {"beta_posterior_tail_probability", {{"alpha", "2"}, {"beta", "1"}, {"threshold", "1.5"}},
       "the threshold must be strictly between 0 and 1"},
      {"beta_posterior_tail_probability", {{"alpha", "2"}, {"beta", "1"}, {"threshold", "1"}},
       "the threshold must be strictly between 0 and 1"},
      {"beta_posterior_tail_probability", {{"alpha", "2"}, {"beta", "1"}, {"threshold", "0"}},
       "the threshold must be strictly between 0 and 1"},
      {"beta_posterior_tail_probability",
       {{"alpha", "2"}, {"beta", "1"}, {"threshold", "0"}, {"successes", "3"}, {"trials", "2"}},
       "successes cannot exceed trials"},
      {"beta_posterior_tail_probability", {{"alpha", "0"}, {"beta", "1"}, {"threshold", "0"}},
       "alpha must be positive"},
      {"kl_divergence_beta", {{"alpha1", "2"}, {"beta1", "0"}, {"alpha2", "1"}, {"beta2", "1"}},
       "beta1 must be positive"},
      {"kl_divergence_beta", {{"alpha1", "2"}, {"beta1", "1"}, {"alpha2", "-1"}, {"beta2", "0"}},
       "alpha2 must be positive"},
      {"kl_divergence_beta", {{"alpha1", "2"}, {"beta1", "1"}, {"alpha2", "1"}, {"beta2", "0"}},
       "beta2 must be positive"},
      {"kl_divergence_beta", {{"alpha1", "0"}, {"beta1", "1"}, {"alpha2", "1"}, {"beta2", "0"}},
       "alpha1 must be positive"},
      {"jeffreys_interval", {{"successes", "9"}, {"trials", "5"}, {"level", "0.95"}},
       "successes cannot exceed trials"},
      {"jeffreys_interval", {{"successes", "9"}, {"trials", "5"}, {"level", "2"}}, "successes cannot exceed trials"},
      {"jeffreys_interval", {{"successes", "0"}, {"trials", "5"}, {"level", "1"}}, kLevel},
      {"jeffreys_interval", {{"successes", "0"}, {"trials", "0"}}, "trials: must be at least 1, got 0.", true},
      {"laplace_approximation_beta", {{"alpha", "1"}, {"beta", "4"}}, kInterior},
      {"laplace_approximation_beta", {{"alpha", "4"}, {"beta", "0.5"}}, kInterior},
      {"laplace_approximation_beta", {{"alpha", "1"}, {"beta", "4"}, {"level", "0"}}, kLevel},
      {"laplace_approximation_beta", {{"alpha", "0"}, {"beta", "4"}, {"level", "0"}}, "alpha must be positive"},
      {"beta_prior_from_mean_sd", {{"mean", "0.5"}, {"sd", "0.6"}}, kVariance},
      {"beta_prior_from_mean_sd", {{"mean", "0.5"}, {"sd", "0.5"}}, kVariance},  // the test is <=
      {"beta_prior_from_mean_sd", {{"mean", "0"}, {"sd", "0.1"}}, "the prior mean must be strictly between 0 and 1"},
      {"beta_prior_from_mean_sd", {{"mean", "1"}, {"sd", "0.1"}}, "the prior mean must be strictly between 0 and 1"},
      {"beta_prior_from_mean_sd", {{"mean", "1.5"}, {"sd", "0"}}, "the prior mean must be strictly between 0 and 1"},
      {"beta_prior_from_mean_sd", {{"mean", "0.5"}, {"sd", "0"}}, "the prior standard deviation must be positive"},
      {"beta_hdi", {{"alpha", "1"}, {"beta", "4"}, {"level", "0.9"}}, kUnimodal},
      {"beta_hdi", {{"alpha", "12"}, {"beta", "1"}}, kUnimodal},
      {"beta_hdi", {{"alpha", "0"}, {"beta", "4"}}, "alpha must be positive"},
      {"beta_hdi", {{"alpha", "1"}, {"beta", "4"}, {"level", "0"}}, kLevel},
      {"beta_hdi", {{"alpha", "1"}, {"beta", "4"}, {"level", "1"}}, kLevel},
  };
  for (const Case& c : cases) {
    const qv::RequestInputs inputs = request(c.inputs);
    SCOPED_TRACE(describe(c.key, inputs));
    const Outcome out = solve(c.key, inputs);
    EXPECT_EQ(out.answer.outcome, "INVALID_INPUT");
    const qv::Procedure* record = qv::find_by_key(recording_model().procedures, c.key);
    ASSERT_NE(record, nullptr);
    const std::string expected = c.engine ? std::string(c.message) : record->name + ": " + c.message + ".";
    EXPECT_EQ(out.answer.message, expected);
  }
}

TEST(BetaFamily, MissingInputsNeedInput) {
  const Outcome out = solve("rule_of_succession", request({{"successes", "4"}}));
  EXPECT_EQ(out.answer.outcome, "NEEDS_INPUT");
  EXPECT_EQ(out.answer.message,
            "rule_of_succession needs trials (number of trials n). Example: solve('rule_of_succession', "
            "successes=7, trials=10).");
}

// What solve's own conversions keep from the bodies: Bools, texts, non-finite numbers, counts that are not
// whole or below their minimum, and integers beyond 64 bits. A direct caller still meets the body's checks.
TEST(BetaFamily, BodiesCheckWhatTheEngineAlreadyRefuses) {
  const PyValue T = PyValue::from_bool(true);
  const PyValue inf = PyValue::from_float(std::numeric_limits<double>::infinity());
  const PyValue nan = PyValue::from_float(std::numeric_limits<double>::quiet_NaN());
  auto F = [](double x) { return PyValue::from_float(x); };
  auto I = [](std::int64_t n) { return PyValue::from_int(n); };
  using Kw = std::vector<std::pair<const char*, PyValue>>;
  struct Case {
    ProcedureBody body;
    Kw kwargs;
    const char* message;
  };
  const Case cases[] = {
      {beta_binomial_posterior, {{"alpha", T}, {"beta", I(2)}, {"successes", I(7)}, {"trials", I(10)}},
       "alpha must be a finite number"},
      {beta_binomial_posterior, {{"alpha", I(2)}, {"beta", inf}, {"successes", I(7)}, {"trials", I(10)}},
       "beta must be a finite number"},
      {beta_binomial_posterior, {{"alpha", I(2)}, {"beta", I(2)}, {"successes", qv::make_str("7")}, {"trials", I(10)}},
       "the number of successes must be a finite number"},
      // Both counts invalid: the trials are reported.
      {beta_binomial_evidence, {{"alpha", I(2)}, {"beta", I(2)}, {"successes", F(2.5)}, {"trials", I(-1)}},
       "the number of trials must be a whole number >= 0"},
      {map_beta_binomial, {{"alpha", I(2)}, {"beta", I(2)}, {"successes", F(2.5)}, {"trials", I(10)}},
       "the number of successes must be a whole number >= 0"},
      {beta_binomial_credible_interval,
       {{"alpha", I(2)}, {"beta", I(2)}, {"successes", I(1)}, {"trials", I(10)}, {"level", T}},
       "level must be a finite number"},
      {beta_binomial_predictive, {{"alpha", I(2)}, {"beta", I(2)}, {"future_trials", I(0)}, {"future_successes", I(0)}},
       "the number of future trials must be a whole number >= 1"},
      {beta_binomial_predictive,
       {{"alpha", I(2)}, {"beta", I(2)}, {"future_trials", I(3)}, {"future_successes", F(-1)}},
       "the number of future successes must be a whole number >= 0"},
      // A whole number beyond 64 bits is refused by the cap, not left to fail inside the sums.
      {beta_binomial_predictive,
       {{"alpha", I(2)}, {"beta", I(2)}, {"future_trials", F(1e21)}, {"future_successes", I(1)}},
       "the number of future trials must be at most 100000 (the predictive sums one term per possible number of "
       "successes)"},
      {rule_of_succession, {{"successes", F(0.5)}, {"trials", F(-2)}},
       "the number of trials must be a whole number >= 0"},
      {beta_posterior_tail_probability, {{"alpha", I(2)}, {"beta", I(2)}, {"threshold", nan}},
       "the threshold must be a finite number"},
      {kl_divergence_beta, {{"alpha1", I(2)}, {"beta1", I(2)}, {"alpha2", T}, {"beta2", I(0)}},
       "alpha2 must be a finite number"},
      {jeffreys_interval, {{"successes", I(0)}, {"trials", I(0)}}, "the number of trials must be a whole number >= 1"},
      {jeffreys_interval, {{"successes", F(1.5)}, {"trials", I(3)}, {"level", F(7)}},
       "the number of successes must be a whole number >= 0"},
      {laplace_approximation_beta, {{"alpha", I(3)}, {"beta", I(3)}, {"level", nan}}, "level must be a finite number"},
      {beta_prior_from_mean_sd, {{"mean", qv::make_str("0.3")}, {"sd", F(0.1)}}, "the prior mean must be a finite number"},
      {beta_prior_from_mean_sd, {{"mean", F(0.3)}, {"sd", inf}}, "the prior standard deviation must be a finite number"},
      {beta_hdi, {{"alpha", I(3)}, {"beta", T}}, "beta must be a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::pair<PyValue, PyValue>> pairs;
    for (const auto& [name, value] : c.kwargs) pairs.emplace_back(qv::make_str(name), value);
    auto result = c.body(qv::make_dict(std::move(pairs)));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), qv::PyError::value(c.message));
  }
}

TEST(BetaFamily, AbsentInputsAtTheBody) {
  auto kwargs = [](std::vector<std::pair<const char*, PyValue>> items) {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    for (auto& [name, value] : items) pairs.emplace_back(qv::make_str(name), value);
    return qv::make_dict(std::move(pairs));
  };
  // A required input that is absent is the Key error of its read, before anything is checked.
  auto missing = rule_of_succession(kwargs({{"successes", PyValue::from_int(12)}}));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), qv::PyError::key("'trials'"));

  // Counts that are absent, None, 0, 0.0 or False all mean no data.
  const PyValue base = *beta_posterior_tail_probability(
      kwargs({{"alpha", PyValue::from_int(2)}, {"beta", PyValue::from_int(3)}, {"threshold", PyValue::from_float(0.4)}}));
  for (const PyValue& none : {PyValue::none(), PyValue::from_int(0), PyValue::from_float(0.0), PyValue::from_bool(false)}) {
    auto r = beta_posterior_tail_probability(kwargs({{"alpha", PyValue::from_int(2)},
                                                     {"beta", PyValue::from_int(3)},
                                                     {"threshold", PyValue::from_float(0.4)},
                                                     {"successes", none},
                                                     {"trials", none}}));
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(qv::py_eq(*r, base));
  }
}

TEST(BetaFamily, PredictiveAcceptsUpToItsCap) {
  const Outcome out = solve("beta_binomial_predictive", request({{"alpha", "2.5"},
                                                                 {"beta", "3.5"},
                                                                 {"future_trials", "100000"},
                                                                 {"future_successes", "50000"}}));
  ASSERT_EQ(out.answer.outcome, "SOLVED") << out.answer.message;
  EXPECT_EQ(out.residual, 0.0);
  EXPECT_EQ(output_text(out.answer.values[3]), "41666.6666667");
}

// --- R as the outside reference ---
//
// Every answer is rounded to 12 significant digits: half a unit in the 12th digit, at most 5e-12 of the
// value. On top of that, each computation brings its own error. Sums and products of a few terms bring a
// few roundings of the result; a logarithm L that sums lgamma and log terms of sizes s_i brings an absolute
// error of a few roundings of S = sum |s_i|, and exp(L) the same relative error; a quantile inherits the
// error of the tail it inverts divided by the density there. kUlps = 32 roundings leave room for the few
// roundings per term and for lgamma's own error of a few units in the last place, as the special-function
// tests do.

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kUlps = 32;
constexpr double kRounding = 5e-12;

double lg(double x) { return std::fabs(std::lgamma(x)); }

// The size of a digamma value, |log x| + 1 / x, and of the terms its recurrence adds.
double psi_size(double x) { return std::fabs(std::log(x)) + 1 / x + (x < 10 ? 10 / x : 0.0); }

double beta_log_pdf(double a, double b, double x) {
  return (a - 1) * std::log(x) + (b - 1) * std::log1p(-x) - (std::lgamma(a) + std::lgamma(b) - std::lgamma(a + b));
}

// The sizes of the terms of the beta prefactor exp(a log x + b log(1 - x) - log B(a, b)) at x.
double beta_scale(double a, double b, double x) {
  auto term = [](double c, double v) { return c == 0 || std::isinf(v) ? 0.0 : std::fabs(c * v); };
  return 1 + term(a, std::log(x)) + term(b, std::log1p(-x)) + lg(a) + lg(b) + lg(a + b);
}

// The error of the member of a tail pair that is computed directly (below the switch point, the lower
// tail), and one rounding more for the member formed as 1.0 minus it.
double tail_error(double direct_member, double scale, bool subtracted) {
  return kUlps * kEps * scale * direct_member + (subtracted ? kEps : 0.0);
}

bool lower_direct(double a, double b, double x) { return x < (a + 1) / (a + b + 2); }

// Where Newton steps fail, the root finder bisects [0, 1]: its 400 halvings resolve a quantile to 2^-400
// (about 3.9e-121) and no finer.
const double kFinderResolution = std::ldexp(1.0, -400);

// The error of the beta quantile x at probability p: the finder solves on the lower tail for p <= 0.5, else
// on the upper one; the error of that tail divided by the density, plus the finder's own few roundings.
double quantile_error(double a, double b, double p, double x) {
  if (x <= 0 || x >= 1) return kUlps * kEps + kFinderResolution;
  const bool direct = lower_direct(a, b, x);
  const double error = tail_error(direct ? p : 1 - p, beta_scale(a, b, x), (p <= 0.5) != direct);
  return kUlps * kEps * x + error / std::exp(beta_log_pdf(a, b, x)) + kFinderResolution;
}

std::string num(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// The worst difference over a table: as a share of the value and of the tolerance. The share of the value
// leaves out values below 1e-100, where the absolute resolutions of the searches (2^-400 for a quantile,
// 2^-200 for the bisection of the highest-density interval) dwarf the value itself.
struct Worst {
  double relative = 0.0;
  double of_tolerance = 0.0;
  void add(double ours, double reference, double tolerance) {
    const double diff = std::fabs(ours - reference);
    if (std::fabs(reference) > 1e-100) relative = std::max(relative, diff / std::fabs(reference));
    of_tolerance = std::max(of_tolerance, tolerance > 0 ? diff / tolerance : (diff == 0 ? 0.0 : INFINITY));
  }
  void record(const char* name) const {
    char text[96];
    std::snprintf(text, sizeof text, "%.3g of the value, %.3g of the tolerance", relative, of_tolerance);
    testing::Test::RecordProperty(std::string(name) + "_largest_difference", text);
  }
};

// Solves and compares each output with R's value within its tolerance.
struct Expected {
  double value;
  double tolerance;  // absolute
};
void check_against_r(Worst& worst, const char* key, const qv::RequestInputs& inputs,
                     const std::vector<Expected>& expected) {
  SCOPED_TRACE(describe(key, inputs));
  const Outcome out = solve(key, inputs);
  ASSERT_EQ(out.answer.outcome, "SOLVED") << out.answer.message;
  EXPECT_EQ(out.residual, 0.0);
  ASSERT_EQ(out.answer.values.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const qv::OutputItem& item = out.answer.values[i];
    ASSERT_TRUE(item.value.is_number()) << item.name;
    const double ours = std::strtod(item.value.number_text().c_str(), nullptr);  // stod refuses subnormals
    EXPECT_NEAR(ours, expected[i].value, expected[i].tolerance) << item.name;
    worst.add(ours, expected[i].value, expected[i].tolerance);
  }
}

// A value of a few roundings: rounding to 12 digits and kUlps roundings of the value itself.
Expected close(double x) { return {x, (kRounding + kUlps * kEps) * std::fabs(x)}; }
// A value with an absolute error `error` of its own besides the rounding.
Expected within(double x, double error) { return {x, kRounding * std::fabs(x) + error}; }

qv::RequestInputs named(std::vector<std::pair<const char*, double>> values) {
  qv::RequestInputs inputs;
  for (const auto& [name, x] : values) inputs.emplace_back(name, num(x));
  return inputs;
}

TEST(BetaAgainstR, Posterior) {
  Worst worst;
  for (const auto& c : beta_oracle::kPosterior) {
    check_against_r(worst, "beta_binomial_posterior",
                    named({{"alpha", c.alpha}, {"beta", c.beta}, {"successes", c.successes}, {"trials", c.trials}}),
                    {close(c.post_alpha), close(c.post_beta), close(c.mean), close(c.variance), close(c.sd)});
  }
  worst.record("beta_binomial_posterior");
}

TEST(BetaAgainstR, Evidence) {
  Worst worst;
  for (const auto& c : beta_oracle::kEvidence) {
    const double k = c.successes, n = c.trials, pa = c.alpha + k, pb = c.beta + n - k;
    const double S = lg(n + 1) + lg(k + 1) + lg(n - k + 1) + lg(pa) + lg(pb) + lg(pa + pb) + lg(c.alpha) + lg(c.beta) +
                     lg(c.alpha + c.beta);
    const double log_error = kUlps * kEps * S;
    check_against_r(worst, "beta_binomial_evidence",
                    named({{"alpha", c.alpha}, {"beta", c.beta}, {"successes", k}, {"trials", n}}),
                    {within(c.marginal, log_error * c.marginal), within(c.log_marginal, log_error)});
  }
  worst.record("beta_binomial_evidence");
}

TEST(BetaAgainstR, Map) {
  Worst worst;
  for (const auto& c : beta_oracle::kMap) {
    check_against_r(worst, "map_beta_binomial",
                    named({{"alpha", c.alpha}, {"beta", c.beta}, {"successes", c.successes}, {"trials", c.trials}}),
                    {close(c.map), close(c.mle), close(c.mean)});
  }
  worst.record("map_beta_binomial");
}

TEST(BetaAgainstR, TailProbability) {
  Worst worst;
  for (const auto& c : beta_oracle::kTail) {
    const double pa = c.alpha + c.successes, pb = c.beta + c.trials - c.successes;
    const bool direct = lower_direct(pa, pb, c.threshold);
    const double scale = beta_scale(pa, pb, c.threshold);
    const double member = direct ? c.below : c.above;
    check_against_r(worst, "beta_posterior_tail_probability",
                    named({{"alpha", c.alpha}, {"beta", c.beta}, {"threshold", c.threshold},
                           {"successes", c.successes}, {"trials", c.trials}}),
                    {within(c.above, tail_error(member, scale, direct)), within(c.below, tail_error(member, scale, !direct))});
  }
  worst.record("beta_posterior_tail_probability");
}

TEST(BetaAgainstR, CredibleInterval) {
  Worst worst;
  for (const auto& c : beta_oracle::kInterval) {
    const double p_lower = 0.5 * (1 - c.level), p_upper = 0.5 * (1 + c.level);
    check_against_r(worst, "beta_credible_interval",
                    named({{"alpha", c.alpha}, {"beta", c.beta}, {"level", c.level}}),
                    {within(c.lower, quantile_error(c.alpha, c.beta, p_lower, c.lower)),
                     within(c.upper, quantile_error(c.alpha, c.beta, p_upper, c.upper)),
                     within(c.median, quantile_error(c.alpha, c.beta, 0.5, c.median))});
  }
  worst.record("beta_credible_interval");
}

TEST(BetaAgainstR, BinomialCredibleInterval) {
  Worst worst;
  for (const auto& c : beta_oracle::kBinomialInterval) {
    const double pa = c.post_alpha, pb = c.post_beta;
    const double p_lower = 0.5 * (1 - c.level), p_upper = 0.5 * (1 + c.level);
    check_against_r(worst, "beta_binomial_credible_interval",
                    named({{"alpha", c.alpha}, {"beta", c.beta}, {"successes", c.successes}, {"trials", c.trials},
                           {"level", c.level}}),
                    {close(pa), close(pb), within(c.lower, quantile_error(pa, pb, p_lower, c.lower)),
                     within(c.upper, quantile_error(pa, pb, p_upper, c.upper))});
  }
  worst.record("beta_binomial_credible_interval");
}

TEST(BetaAgainstR, JeffreysInterval) {
  Worst worst;
  for (const auto& c : beta_oracle::kJeffreys) {
    const double a = c.successes + 0.5, b = c.trials - c.successes + 0.5;
    check_against_r(worst, "jeffreys_interval",
                    named({{"successes", c.successes}, {"trials", c.trials}, {"level", c.level}}),
                    {within(c.lower, quantile_error(a, b, 0.5 * (1 - c.level), c.lower)),
                     within(c.upper, quantile_error(a, b, 0.5 * (1 + c.level), c.upper)), close(c.mean)});
  }
  worst.record("jeffreys_interval");
}

TEST(BetaAgainstR, LaplaceApproximation) {
  Worst worst;
  for (const auto& c : beta_oracle::kLaplace) {
    // The limits subtract and add z sd to the mode: roundings of both terms, whatever the limit's size.
    const double spread = kUlps * kEps * (std::fabs(c.mode) + std::fabs(c.upper - c.mode));
    check_against_r(worst, "laplace_approximation_beta", named({{"alpha", c.alpha}, {"beta", c.beta}, {"level", c.level}}),
                    {close(c.mode), close(c.sd), within(c.lower, spread), within(c.upper, spread)});
  }
  worst.record("laplace_approximation_beta");
}

TEST(BetaAgainstR, KlDivergence) {
  Worst worst;
  for (const auto& c : beta_oracle::kKl) {
    // A sum of log-beta differences and digamma products: roundings of each term's size, whatever the sum's.
    const double S = lg(c.alpha2) + lg(c.beta2) + lg(c.alpha2 + c.beta2) + lg(c.alpha1) + lg(c.beta1) +
                     lg(c.alpha1 + c.beta1) + std::fabs(c.alpha1 - c.alpha2) * psi_size(c.alpha1) +
                     std::fabs(c.beta1 - c.beta2) * psi_size(c.beta1) +
                     std::fabs(c.alpha2 - c.alpha1 + c.beta2 - c.beta1) * psi_size(c.alpha1 + c.beta1);
    check_against_r(worst, "kl_divergence_beta",
                    named({{"alpha1", c.alpha1}, {"beta1", c.beta1}, {"alpha2", c.alpha2}, {"beta2", c.beta2}}),
                    {within(c.kl, kUlps * kEps * S)});
  }
  worst.record("kl_divergence_beta");
}

TEST(BetaAgainstR, PriorFromMeanSd) {
  Worst worst;
  for (const auto& c : beta_oracle::kPrior) {
    // t = m(1 - m) / sd^2 - 1 cancels as sd nears its largest value: the error grows by m(1 - m) / (sd^2 t).
    const double amplification = c.mean * (1 - c.mean) / (c.sd * c.sd) / c.size;
    const double relative = kRounding + kUlps * kEps * amplification;
    check_against_r(worst, "beta_prior_from_mean_sd", named({{"mean", c.mean}, {"sd", c.sd}}),
                    {{c.alpha, relative * c.alpha}, {c.beta, relative * c.beta}, {c.size, relative * c.size}});
  }
  worst.record("beta_prior_from_mean_sd");
}

TEST(BetaAgainstR, RuleOfSuccession) {
  Worst worst;
  for (const auto& c : beta_oracle::kSuccession) {
    const qv::RequestInputs inputs = named({{"successes", c.successes}, {"trials", c.trials}});
    if (c.trials == 0) {
      const Outcome out = solve("rule_of_succession", inputs);
      ASSERT_EQ(out.answer.outcome, "SOLVED");
      EXPECT_TRUE(out.answer.values[1].value.is_null());
      continue;
    }
    check_against_r(worst, "rule_of_succession", inputs, {close(c.p_next), close(c.mle)});
  }
  worst.record("rule_of_succession");
}

TEST(BetaAgainstR, Predictive) {
  Worst worst;
  for (const auto& c : beta_oracle::kPredictive) {
    const double a = c.alpha, b = c.beta, m = c.future_trials;
    // Every term is exp of a sum of lgamma values, none larger than these.
    const double S = lg(m + 1) + 2 * std::max(lg(a), lg(a + m)) + 2 * std::max(lg(b), lg(b + m)) + 2 * lg(a + b + m) +
                     lg(a + b) + 3;
    const double relative = kUlps * kEps * S;
    check_against_r(worst, "beta_binomial_predictive",
                    named({{"alpha", a}, {"beta", b}, {"future_trials", m}, {"future_successes", c.future_successes}}),
                    {within(c.probability, relative * c.probability), within(c.at_most, relative * c.at_most),
                     within(c.more, relative * c.more), close(c.mean)});
  }
  worst.record("beta_binomial_predictive");
}

TEST(BetaAgainstR, HighestDensityInterval) {
  Worst worst;
  for (const auto& c : beta_oracle::kHdi) {
    const double a = c.alpha, b = c.beta, l = c.lower, u = c.upper;
    // The bisection ends where the computed gap log f(u) - log f(l) changes sign. Its error, roundings of
    // the log densities' terms plus the slope times the error of u, moves l by that error over the gap's
    // slope d/dl = (log f)'(u) - (log f)'(l) (the densities of the two ends being equal); u follows l one
    // for one and adds its own quantile error. Two floors: u lies on the grid of doubles, so l can only be
    // placed to the probability f(u) ulp(u) that one step of u holds, divided by f(l) (next to 1, where a
    // shape near 1 leaves the density high, that step is large); and 200 halvings of [0, hi] resolve l to
    // 2^-200 hi, hi <= 1.
    auto slope = [&](double x) { return (a - 1) / x - (b - 1) / (1 - x); };
    const double D = std::fabs(slope(u) - slope(l));
    const double log_terms = beta_scale(a, b, l) + beta_scale(a, b, u);
    const double u_error = quantile_error(a, b, 1 - (1 - c.level) / 2, u);
    const double u_step = u < 1 ? std::nextafter(u, 2.0) - u : kEps / 2;
    const double grid = u < 1 && l > 0 ? std::exp(beta_log_pdf(a, b, u) - beta_log_pdf(a, b, l)) * u_step : 0.0;
    const double l_error = (kUlps * kEps * log_terms + std::fabs(slope(u)) * u_error) / D + kUlps * kEps * l +
                           2 * grid + std::ldexp(1.0, -200);
    check_against_r(worst, "beta_hdi", named({{"alpha", a}, {"beta", b}, {"level", c.level}}),
                    {within(l, l_error), within(u, l_error + u_error), within(c.width, 2 * l_error + u_error)});
  }
  worst.record("beta_hdi");
}

}  // namespace
}  // namespace bayes
