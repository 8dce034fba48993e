/*
 * Runs the dispatcher against a small table of stub procedures instead of the real ones, so each
 * rule of lookup, input binding and checking can be provoked alone. A call passes through the
 * local dispatch helper into dispatch_in, which finds the row, runs its body on the declared
 * inputs, then runs it again on the whole argument map and turns any difference into a residual.
 * Several stubs append to g_seen, which the helper empties before each call, so its entries show
 * how often and with which names a body ran. Because of that reset, the entries must be read
 * before the next dispatch.
 */
#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bayes/dispatch.hpp"
#include "bayes/frame.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_methods.hpp"
#include "qv/py_repr.hpp"
#include "qv/json.hpp"

namespace bayes {
namespace {

using qv::PyError;
using qv::PyValue;

// Test bodies: each records the keyword dictionary it was given.
thread_local std::vector<std::string> g_seen;

// Returns the running call count as n, so the first run gives 1 and the check run 2. Tests using
// this body look at the recorded keys, not at the residual.
qv::PyResult<PyValue> record_keys(const PyValue& kwargs) {
  g_seen.push_back(*qv::value_repr(*qv::py_call_method(kwargs, "keys", {})));
  return qv::make_dict({{qv::make_str("n"), PyValue::from_int(static_cast<std::int64_t>(g_seen.size()))}});
}
qv::PyResult<PyValue> stable(const PyValue& kwargs) {
  g_seen.push_back(*qv::value_repr(*qv::py_call_method(kwargs, "keys", {})));
  return qv::make_dict({{qv::make_str("x"), PyValue::from_float(0.5)}, {qv::make_str("y"), PyValue::none()}});
}
qv::PyResult<PyValue> value_error(const PyValue&) { return std::unexpected(PyError::value("b must be positive")); }
qv::PyResult<PyValue> zero_division(const PyValue&) { return std::unexpected(PyError::zero_division()); }
qv::PyResult<PyValue> not_a_dict(const PyValue&) { return qv::make_list({}); }
qv::PyResult<PyValue> empty_dict(const PyValue&) { return qv::make_dict({}); }
// The first run finds one entry and goes on to stable, which adds a second. The check run
// therefore sees three entries and fails with the key error.
qv::PyResult<PyValue> fails_second_time(const PyValue& kwargs) {
  g_seen.push_back("run");
  if (g_seen.size() > 1) return std::unexpected(PyError::key("'alpha'"));
  return stable(kwargs);
}
// Both runs return the same pairs, a=1 and b=2, but the second returns them in the other order,
// which shows that output order counts in the comparison.
qv::PyResult<PyValue> reorders(const PyValue&) {
  g_seen.push_back("run");
  if (g_seen.size() > 1) return qv::make_dict({{qv::make_str("b"), PyValue::from_int(2)}, {qv::make_str("a"), PyValue::from_int(1)}});
  return qv::make_dict({{qv::make_str("a"), PyValue::from_int(1)}, {qv::make_str("b"), PyValue::from_int(2)}});
}
// NaN is unequal to itself, so two identical runs still disagree.
qv::PyResult<PyValue> nan_result(const PyValue&) { return qv::make_dict({{qv::make_str("x"), PyValue::from_float(NAN)}}); }
qv::PyResult<PyValue> reads_alpha(const PyValue& kwargs) { return qv::py_getitem(kwargs, qv::make_str("alpha")); }

constexpr std::string_view kBetaInputs[] = {"alpha", "beta", "level"};
constexpr std::string_view kNullInputs[] = {"successes", "trials", "p0", "alpha", "beta"};
// With no declared inputs the first run gets nothing bound, whatever arguments the caller passes.
constexpr std::span<const std::string_view> kNone;
constexpr ProcedureEntry kTestTable[] = {
    {"beta_hdi", kBetaInputs, record_keys},
    {"gamma_credible_interval", kNone, stable},
    {"gamma_poisson_posterior", kNone, empty_dict},
    {"bayes_factor_point_null_binomial", kNullInputs, record_keys},
    {"value_error", kNone, value_error},
    {"zero_division", kNone, zero_division},
    {"not_a_dict", kNone, not_a_dict},
    {"fails_second_time", kNone, fails_second_time},
    {"reorders", kNone, reorders},
    {"nan_result", kNone, nan_result},
    {"reads_alpha", kBetaInputs, reads_alpha},
};

qv::ProcedureOutcome dispatch(std::string_view key, const qv::ArgMap& args) {
  g_seen.clear();
  // Starts from a value no stub produces, so an unknown key passes its test only if dispatch_in
  // itself resets the outcome to monostate.
  qv::ProcedureOutcome outcome = qv::ProcedureInvalid{"untouched"};
  dispatch_in(kTestTable, outcome, key, args);
  return outcome;
}

// Clears QV_DEBUG around each test, so neither the surrounding shell nor an earlier test decides
// whether debug lines appear.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override { unsetenv("QV_DEBUG"); }
  void TearDown() override { unsetenv("QV_DEBUG"); }
};

TEST_F(Dispatch, MatchesKeysExactly) {
  const qv::ArgMap args{{"alpha", 2.0}};
  // Near misses: other case, trailing space, cut-off names, the empty key, ten letters like
  // not_a_dict and nan_result, and 41 letters, longer than the longest key at 32.
  const std::string keys[] = {"Beta_hdi", "beta_hdi ", "beta_hd", "", "gamma_c", "abcdefghij", std::string(41, 'a')};
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(dispatch(key, args)));
    EXPECT_TRUE(g_seen.empty());
  }
  EXPECT_TRUE(std::holds_alternative<qv::ProcedureSolved>(dispatch("gamma_credible_interval", args)));
  // An empty dictionary is still a solved result, with no outputs, unlike a body that returns
  // something other than a dictionary.
  EXPECT_EQ(std::get<qv::ProcedureSolved>(dispatch("gamma_poisson_posterior", args)).outputs.size(), 0u);
}

TEST_F(Dispatch, BindsDeclaredInputsInDeclarationOrder) {
  dispatch("beta_hdi", {{"level", 0.9}, {"beta", 2.0}, {"alpha", 2.0}, {"undeclared", 1.0}});
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0], "['alpha', 'beta', 'level']");
  // The check run takes every entry of the map, whatever the procedure declares.
  EXPECT_THAT(g_seen[1], ::testing::HasSubstr("'undeclared'"));

  // A declared input missing from the map is skipped rather than refused: level drops out here,
  // and alpha in the next call, while the others keep their declared order.
  dispatch("beta_hdi", {{"beta", 2.0}, {"alpha", 2.0}});
  EXPECT_EQ(g_seen[0], "['alpha', 'beta']");
  dispatch("bayes_factor_point_null_binomial", {{"beta", 1.0}, {"p0", 0.5}, {"trials", 10.0}, {"successes", 3.0}});
  EXPECT_EQ(g_seen[0], "['successes', 'trials', 'p0', 'beta']");
}

TEST_F(Dispatch, CheckedRunOutcomes) {
  auto solved = std::get<qv::ProcedureSolved>(dispatch("gamma_credible_interval", {}));
  ASSERT_EQ(solved.outputs.size(), 2u);
  EXPECT_EQ(solved.outputs[0].first, "x");
  EXPECT_EQ(qv::json::write(solved.outputs[0].second), "0.5");
  // A None output arrives as a default JSON value and keeps its place among the outputs.
  EXPECT_EQ(solved.outputs[1].second, qv::json::Value());
  EXPECT_EQ(solved.residual, 0.0);

  auto invalid = std::get<qv::ProcedureInvalid>(dispatch("value_error", {}));
  EXPECT_EQ(invalid.message, "b must be positive");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(dispatch("zero_division", {})));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(dispatch("not_a_dict", {})));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(dispatch("reads_alpha", {})));  // Key error on a missing input

  // A failure in the check run alone leaves the outcome solved and makes the residual NaN.
  // Differing outputs give 1.
  EXPECT_TRUE(std::isnan(std::get<qv::ProcedureSolved>(dispatch("fails_second_time", {})).residual));
  EXPECT_EQ(std::get<qv::ProcedureSolved>(dispatch("reorders", {})).residual, 1.0);
  EXPECT_EQ(std::get<qv::ProcedureSolved>(dispatch("nan_result", {})).residual, 1.0);
}

TEST_F(Dispatch, DebugLinesOnlyWhenAsked) {
  struct Case {
    const char* key;
    bool debug;
    std::string lines;
  };
  // An ordinary refusal and a result that is not a dictionary print nothing even in debug mode.
  const Case cases[] = {
      {"value_error", true, ""},
      {"zero_division", false, ""},
      {"zero_division", true, "internal error: ZeroDivision\n"},
      {"not_a_dict", true, ""},
      {"gamma_credible_interval", true, ""},
      {"fails_second_time", true, "check error: Key(\"'alpha'\")\ncheck failed: residual NaN\n"},
      {"reorders", true, "check failed: residual 1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // QV_DEBUG is set to an empty text, so its presence alone must switch the lines on.
    if (c.debug) setenv("QV_DEBUG", "", 1);
    else unsetenv("QV_DEBUG");
    ::testing::internal::CaptureStderr();
    dispatch(c.key, {});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.lines);
  }
}

// Small values are written out without an exponent and whole ones without a decimal point, the
// same style as the residuals in the debug lines above.
TEST(PlainDecimal, WritesResidualsPositionally) {
  EXPECT_EQ(plain_decimal(1.0), "1");
  EXPECT_EQ(plain_decimal(0.5), "0.5");
  EXPECT_EQ(plain_decimal(1.5e-9), "0.0000000015");
  EXPECT_EQ(plain_decimal(NAN), "NaN");
  EXPECT_EQ(plain_decimal(INFINITY), "inf");
}

}  // namespace
}  // namespace bayes
