// Type B standard uncertainty, the Welch-Satterthwaite expanded uncertainty and the inverse-variance weighted
// mean, through solve: worked examples at 12 significant digits with a self-check residual of 0, and every
// refusal in check order. Checks that the engine's own input conversion makes unreachable run on the bodies.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

struct SolvedCase {
  const char* key;
  TextInputs inputs;
  Expected outputs;
};

struct RefusedCase {
  const char* key;
  TextInputs inputs;
  const char* message;
};

void expect_all_solved(std::span<const SolvedCase> cases) {
  for (const SolvedCase& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    expect_solved(solve_texts(c.key, c.inputs), c.outputs);
  }
}

void expect_all_refused(std::span<const RefusedCase> cases) {
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    const Solved s = solve_texts(c.key, c.inputs);
    EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
    EXPECT_EQ(s.answer.message, invalid_text(c.key, c.message));
  }
}

using Kw = std::vector<std::pair<const char*, PyValue>>;
PyValue kwargs(const Kw& items) {
  std::vector<std::pair<PyValue, PyValue>> pairs;
  for (const auto& [name, value] : items) pairs.emplace_back(qv::make_str(name), value);
  return qv::make_dict(std::move(pairs));
}
PyValue F(double x) { return PyValue::from_float(x); }
PyValue floats(std::initializer_list<double> xs) {
  std::vector<PyValue> values;
  for (double x : xs) values.push_back(F(x));
  return qv::make_list(std::move(values));
}
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// --- Type B standard uncertainty ---

TEST(TypeBStandardUncertainty, WorkedExamples) {
  const SolvedCase cases[] = {
      {"type_b_standard_uncertainty", {{"half_width", "0.5"}, {"distribution", "rectangular"}},
       {{"standard_uncertainty", "0.288675134595"}, {"divisor", "1.73205080757"}}},
      {"type_b_standard_uncertainty", {{"half_width", "2"}, {"distribution", "arcsine"}},
       {{"standard_uncertainty", "1.41421356237"}, {"divisor", "1.41421356237"}}},
      {"type_b_standard_uncertainty", {{"half_width", "0.3"}, {"distribution", "triangular"}},
       {{"standard_uncertainty", "0.122474487139"}, {"divisor", "2.44948974278"}}},
      // The quotient is taken with the unrounded divisor: 1 / sqrt(3) to 12 digits, not 1 / 1.73205080757.
      {"type_b_standard_uncertainty", {{"half_width", "1"}, {"distribution", "rectangular"}},
       {{"standard_uncertainty", "0.57735026919"}, {"divisor", "1.73205080757"}}},
      // The engine matches a choice without regard to case and hands the body its declared spelling.
      {"type_b_standard_uncertainty", {{"half_width", "0.5"}, {"distribution", "Rectangular"}},
       {{"standard_uncertainty", "0.288675134595"}, {"divisor", "1.73205080757"}}},
  };
  expect_all_solved(cases);
}

TEST(TypeBStandardUncertainty, Refusals) {
  const RefusedCase cases[] = {
      {"type_b_standard_uncertainty", {{"half_width", "-0.5"}, {"distribution", "rectangular"}},
       "the half-width must be positive"},
      {"type_b_standard_uncertainty", {{"half_width", "0"}, {"distribution", "arcsine"}}, "the half-width must be positive"},
  };
  expect_all_refused(cases);
}

TEST(TypeBStandardUncertainty, BodyChecksWhatTheEngineAlreadyRefuses) {
  struct Case {
    Kw inputs;
    const char* message;
  };
  const Case cases[] = {
      {{{"half_width", PyValue::from_bool(true)}, {"distribution", qv::make_str("rectangular")}},
       "the half-width must be a finite number"},
      {{{"half_width", F(nan)}, {"distribution", qv::make_str("rectangular")}}, "the half-width must be a finite number"},
      // The half-width is checked before the distribution.
      {{{"half_width", F(0)}, {"distribution", qv::make_str("gaussian")}}, "the half-width must be positive"},
      // Names are matched exactly, without regard to case or synonyms.
      {{{"half_width", F(0.5)}, {"distribution", qv::make_str("U-shaped")}},
       "distribution must be rectangular, triangular or arcsine"},
      {{{"half_width", F(0.5)}, {"distribution", qv::make_str("Rectangular")}},
       "distribution must be rectangular, triangular or arcsine"},
      {{{"half_width", F(0.5)}, {"distribution", F(3)}}, "distribution must be rectangular, triangular or arcsine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto result = type_b_standard_uncertainty(kwargs(c.inputs));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), qv::PyError::value(c.message));
  }
  auto missing = type_b_standard_uncertainty(kwargs({{"distribution", qv::make_str("arcsine")}}));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), qv::PyError::key("'half_width'"));
}

// --- Welch-Satterthwaite expanded uncertainty ---

TEST(WelchSatterthwaite, WorkedExamples) {
  const char* key = "welch_satterthwaite_expanded_uncertainty";
  const SolvedCase cases[] = {
      {key, {{"uncertainties", "1"}, {"dof", "10"}, {"level", "0.95"}},
       {{"combined_uncertainty", "1"}, {"effective_dof", "10"}, {"coverage_factor", "2.22813885199"},
        {"expanded_uncertainty", "2.22813885199"}}},
      // Without a level the coverage is 95%; nu_eff is not a whole number and the quantile is taken there.
      {key, {{"uncertainties", "0.3, 0.2"}, {"dof", "4, 9"}},
       {{"combined_uncertainty", "0.360555127546"}, {"effective_dof", "7.67213114754"},
        {"coverage_factor", "2.3232707457"}, {"expanded_uncertainty", "0.83766718004"}}},
      {key, {{"uncertainties", "0.1, 0.1, 0.05"}, {"dof", "5, 10, 50"}, {"level", "0.99"}},
       {{"combined_uncertainty", "0.15"}, {"effective_dof", "16.8049792531"}, {"coverage_factor", "2.90239466463"},
        {"expanded_uncertainty", "0.435359199694"}}},
      // One component keeps its own degrees of freedom.
      {key, {{"uncertainties", "0.7"}, {"dof", "3.5"}, {"level", "0.9"}},
       {{"combined_uncertainty", "0.7"}, {"effective_dof", "3.5"}, {"coverage_factor", "2.22243349365"},
        {"expanded_uncertainty", "1.55570344555"}}},
      // Few degrees of freedom: the quantile lies far out but within the search's reach.
      {key, {{"uncertainties", "1"}, {"dof", "0.2"}},
       {{"combined_uncertainty", "1"}, {"effective_dof", "0.2"}, {"coverage_factor", "768848.479701"},
        {"expanded_uncertainty", "768848.479701"}}},
      // The largest effective degrees of freedom accepted (R: qt(0.975, 1e6) = 1.95996635681411).
      {key, {{"uncertainties", "1"}, {"dof", "1000000"}},
       {{"combined_uncertainty", "1"}, {"effective_dof", "1000000"}, {"coverage_factor", "1.95996635681"},
        {"expanded_uncertainty", "1.95996635681"}}},
  };
  expect_all_solved(cases);
}

TEST(WelchSatterthwaite, Refusals) {
  const char* key = "welch_satterthwaite_expanded_uncertainty";
  const char* positive = "uncertainty components and degrees of freedom must be positive";
  const char* level_message = "the credibility level must be strictly between 0 and 1 (0.95 for 95%)";
  const char* too_many = "the effective degrees of freedom must be at most 1000000 (beyond that, use the normal "
                         "quantile as the coverage factor)";
  const char* too_few = "the coverage factor lies beyond 1e12: too few effective degrees of freedom for this level";
  const RefusedCase cases[] = {
      {key, {{"uncertainties", "0.3, 0.2"}, {"dof", "5, 0"}}, positive},
      {key, {{"uncertainties", "0.3, 0"}, {"dof", "5, 4"}}, positive},
      {key, {{"uncertainties", "-0.3, 0.2"}, {"dof", "-5, 4"}}, positive},
      {key, {{"uncertainties", "0.3, 0.2"}, {"dof", "5, 4, 3"}},
       "the degrees of freedom must have 2 values (one per entry of the other list)"},
      // The level is read before the entries are checked.
      {key, {{"uncertainties", "0.3, 0"}, {"dof", "5, 4"}, {"level", "95"}}, level_message},
      {key, {{"uncertainties", "0.3"}, {"dof", "5"}, {"level", "1"}}, level_message},
      {key, {{"uncertainties", "0.3"}, {"dof", "5"}, {"level", "0"}}, level_message},
      // Beyond a million effective degrees of freedom the t quantile no longer holds its digits.
      {key, {{"uncertainties", "1"}, {"dof", "1000000.1"}}, too_many},
      {key, {{"uncertainties", "1, 2"}, {"dof", "1e9, 1e12"}}, too_many},
      {key, {{"uncertainties", "1"}, {"dof", "1e15"}}, too_many},
      // The quantile lies beyond the search's end, or the tails underflow: no coverage factor to give.
      {key, {{"uncertainties", "1"}, {"dof", "0.1"}}, too_few},
      {key, {{"uncertainties", "1"}, {"dof", "0.2"}, {"level", "0.999999"}}, too_few},
      {key, {{"uncertainties", "1"}, {"dof", "1e-300"}, {"level", "0.5"}}, too_few},
  };
  expect_all_refused(cases);
}

TEST(WelchSatterthwaite, BodyChecksWhatTheEngineAlreadyRefuses) {
  struct Case {
    Kw inputs;
    const char* message;
  };
  const Case cases[] = {
      {{{"uncertainties", F(0.3)}, {"dof", floats({4})}}, "the uncertainty components must be a list of numbers"},
      {{{"uncertainties", floats({0.3, nan})}, {"dof", floats({4})}}, "the uncertainty components must be a finite number"},
      {{{"uncertainties", floats({})}, {"dof", floats({})}}, "the uncertainty components needs at least 1 values"},
      {{{"uncertainties", floats({0.3})}, {"dof", qv::make_str("4")}}, "the degrees of freedom must be a list of numbers"},
      // Infinitely many degrees of freedom are not a number that the formula takes.
      {{{"uncertainties", floats({0.3})}, {"dof", floats({inf})}}, "the degrees of freedom must be a finite number"},
      {{{"uncertainties", floats({0.3})}, {"dof", floats({})}}, "the degrees of freedom needs at least 1 values"},
      {{{"uncertainties", floats({0.3})}, {"dof", floats({4})}, {"level", PyValue::from_bool(true)}},
       "level must be a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto result = welch_satterthwaite_expanded_uncertainty(kwargs(c.inputs));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), qv::PyError::value(c.message));
  }
}

// --- Inverse-variance weighted mean ---

TEST(InverseVarianceWeightedMean, WorkedExamples) {
  const char* key = "inverse_variance_weighted_mean";
  const SolvedCase cases[] = {
      // chi_square is slightly below 2 before rounding.
      {key, {{"values", "5.1, 4.9"}, {"uncertainties", "0.1, 0.1"}},
       {{"weighted_mean", "5.0"}, {"uncertainty", "0.0707106781187"}, {"chi_square", "2.0"},
        {"birge_ratio", "1.41421356237"}}},
      {key, {{"values", "10.2, 9.8, 10.5"}, {"uncertainties", "0.2, 0.1, 0.4"}},
       {{"weighted_mean", "9.90952380952"}, {"uncertainty", "0.0872871560944"}, {"chi_square", "5.4880952381"},
        {"birge_ratio", "1.65651671258"}}},
      {key, {{"values", "3, 3"}, {"uncertainties", "1, 2"}},
       {{"weighted_mean", "3.0"}, {"uncertainty", "0.894427191"}, {"chi_square", "0.0"}, {"birge_ratio", "0.0"}}},
  };
  expect_all_solved(cases);
}

TEST(InverseVarianceWeightedMean, Refusals) {
  const char* key = "inverse_variance_weighted_mean";
  const RefusedCase cases[] = {
      {key, {{"values", "10.2, 9.8"}, {"uncertainties", "0.2, 0"}}, "uncertainties must be positive"},
      {key, {{"values", "10.2, 9.8"}, {"uncertainties", "-0.2, 0.1"}}, "uncertainties must be positive"},
      // The length is checked before the entries.
      {key, {{"values", "10.2, 9.8, 10.5"}, {"uncertainties", "0.2, 0"}},
       "the uncertainties must have 3 values (one per entry of the other list)"},
  };
  expect_all_refused(cases);
}

TEST(InverseVarianceWeightedMean, CoreChecksWhatTheEngineAlreadyRefuses) {
  struct Case {
    PyValue values, uncertainties;
    const char* message;
  };
  const Case cases[] = {
      // The measurements are reported first, whatever the uncertainties hold.
      {F(5), floats({0}), "the measurements must be a list of numbers"},
      {floats({5, inf}), floats({}), "the measurements must be a finite number"},
      {floats({5}), floats({0.1}), "the measurements needs at least 2 values"},
      {floats({5, 6}), qv::make_str("0.1"), "the uncertainties must be a list of numbers"},
      {floats({5, 6}), qv::make_list({F(0.1), PyValue::from_bool(true)}), "the uncertainties must be a finite number"},
      {floats({5, 6}), floats({}), "the uncertainties needs at least 1 values"},
      {floats({5, 6}), floats({0.1}), "the uncertainties must have 2 values (one per entry of the other list)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto result = weighted_mean_core(c.values, c.uncertainties);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), qv::PyError::value(c.message));
  }
}

// Squares of uncertainties that leave the double range fail in the runtime; the answer refuses the inputs
// as of extreme size.
TEST(InverseVarianceWeightedMean, RuntimeRangeErrorsRefuseTheInputs) {
  struct Case {
    const char* uncertainties;
    qv::PyErrorKind kind;
  };
  const Case cases[] = {{"1e-200, 1", qv::PyErrorKind::ZeroDivision}, {"1e200, 1", qv::PyErrorKind::Overflow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uncertainties);
    EXPECT_EQ(solve_texts("inverse_variance_weighted_mean", {{"values", "1, 2"}, {"uncertainties", c.uncertainties}})
                  .answer.outcome,
              "INVALID_INPUT");
    std::vector<PyValue> u;
    for (double x : {std::strtod(c.uncertainties, nullptr), 1.0}) u.push_back(F(x));
    auto result = weighted_mean_core(floats({1, 2}), qv::make_list(std::move(u)));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, c.kind);
  }
}

}  // namespace
}  // namespace bayes
