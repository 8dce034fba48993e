// The Dirichlet-multinomial capabilities, through solve: worked examples with their 12-digit values and a
// self-check residual of 0, and every refusal of the shared input check in its order. Checks that the
// engine's own input conversion makes unreachable run on the validator directly.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "body_inputs.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// "x, x, …, x": the list text of `count` equal entries.
std::string repeated(const char* x, int count) {
  std::string text = x;
  for (int i = 1; i < count; ++i) text += std::string(", ") + x;
  return text;
}

TEST(DirichletProcedures, WorkedExamples) {
  struct Case {
    const char* key;
    TextInputs inputs;
    Expected outputs;
  };
  const Case cases[] = {
      {"dirichlet_multinomial_posterior", {{"alpha", "1, 1, 1"}, {"counts", "10, 5, 3"}},
       {{"post_alpha", "[11, 6, 4]"},
        {"posterior_means", "[0.52380952381, 0.285714285714, 0.190476190476]"},
        {"posterior_variances", "[0.0113378684807, 0.00927643784787, 0.00700886415172]"}}},
      // Counts written with a decimal point are whole numbers all the same.
      {"dirichlet_multinomial_posterior", {{"alpha", "0.5, 2"}, {"counts", "3.0, 0"}},
       {{"post_alpha", "[3.5, 2]"}, {"posterior_means", "[0.636363636364, 0.363636363636]"},
        {"posterior_variances", "[0.0356007628735, 0.0356007628735]"}}},
      {"dirichlet_multinomial_evidence", {{"alpha", "1, 1, 1"}, {"counts", "2, 1, 0"}},
       {{"probability", "0.1"}, {"log_probability", "-2.30258509299"}}},
      {"dirichlet_multinomial_evidence", {{"alpha", "0.5, 0.5"}, {"counts", "4, 3"}},
       {{"probability", "0.08544921875"}, {"log_probability", "-2.45983301224"}}},
      // No counts at all: every log-gamma term cancels exactly.
      {"dirichlet_multinomial_evidence", {{"alpha", "0.3, 7, 1.5"}, {"counts", "0, 0, 0"}},
       {{"probability", "1"}, {"log_probability", "0.0"}}},
      // A probability below the smallest double: 0.0, with its logarithm still finite.
      {"dirichlet_multinomial_evidence", {{"alpha", repeated("1e-6", 50)}, {"counts", repeated("40", 50)}},
       {{"probability", "0.0"}, {"log_probability", "-857.715306806"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    expect_solved(solve_texts(c.key, c.inputs), c.outputs);
  }
}

TEST(DirichletProcedures, RefusalsInCheckOrder) {
  struct Case {
    TextInputs inputs;
    const char* message;
  };
  const char* not_positive = "Dirichlet concentrations must be positive";
  const char* not_counts = "counts must be whole numbers >= 0";
  const Case cases[] = {
      {{{"alpha", "1, 1, 1"}, {"counts", "10, 5"}}, "the counts must have 3 values (one per entry of the other list)"},
      // The length comes before the concentrations are tested.
      {{{"alpha", "1, -1, 1"}, {"counts", "1, 2"}}, "the counts must have 3 values (one per entry of the other list)"},
      {{{"alpha", "1, -1, 1"}, {"counts", "2, 1, 0"}}, not_positive},
      {{{"alpha", "1, 0, 1"}, {"counts", "1.5, 0, 0"}}, not_positive},
      {{{"alpha", "1, 1, 1"}, {"counts", "2, 1.5, 0"}}, not_counts},
      {{{"alpha", "1, 1, 1"}, {"counts", "-1, 2, 0"}}, not_counts},
  };
  for (const char* key : {"dirichlet_multinomial_posterior", "dirichlet_multinomial_evidence"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(describe(key, c.inputs));
      const Solved s = solve_texts(key, c.inputs);
      EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
      EXPECT_EQ(s.answer.message, invalid_text(key, c.message));
    }
  }
}

TEST(DirichletProcedures, ChecksBeyondTheEnginesConversion) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    PyValue alpha, counts;
    const char* message;
  };
  const Case cases[] = {
      {"alpha a number", PyValue::from_float(1), floats({1}), "the prior concentrations must be a list of numbers"},
      {"a Bool concentration", qv::make_list({PyValue::from_bool(true), PyValue::from_float(1)}), floats({1, 1}),
       "the prior concentrations must be a finite number"},
      {"one concentration", floats({1}), floats({1}), "the prior concentrations needs at least 2 values"},
      {"counts a text", floats({1, 1}), qv::make_str("1, 1"), "the counts must be a list of numbers"},
      {"a NaN count", floats({1, 1}), floats({1, nan}), "the counts must be a finite number"},
      {"no counts", floats({1, 1}), floats({}), "the counts needs at least 1 values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto result = read_dirichlet_inputs(c.alpha, c.counts);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), qv::PyError::value(c.message));
  }
  auto accepted = read_dirichlet_inputs(floats({1, 1, 1}), floats({10, 5, 3}));
  ASSERT_TRUE(accepted.has_value());
  auto parts = qv::iter_values(*accepted);
  ASSERT_TRUE(parts.has_value());
  ASSERT_EQ(parts->size(), 2u);
  EXPECT_TRUE(qv::py_eq((*parts)[0], floats({1, 1, 1})));
  EXPECT_TRUE(qv::py_eq((*parts)[1], floats({10, 5, 3})));
}

}  // namespace
}  // namespace bayes
