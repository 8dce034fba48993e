// Covariance propagation through a linear map, through solve: worked examples at 12 significant digits with a
// self-check residual of 0, the covariance checks at their tolerances, and every refusal in check order.
// Shapes that the engine's own input conversion refuses are checked on the core.
#include <limits>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

const char* kKey = "covariance_propagation_linear";

TEST(CovariancePropagation, WorkedExamples) {
  struct Case {
    const char* matrix;
    const char* covariance;
    Expected outputs;
  };
  const Case cases[] = {
      // The off-diagonal entries are -0.049999999999999996 before rounding.
      {"[[1, 1], [1, -1]]", "[[0.04, 0.01], [0.01, 0.09]]",
       {{"output_covariance", "[[0.15, -0.05], [-0.05, 0.11]]"}, {"uncertainties", "[0.387298334621, 0.331662479036]"}}},
      {"[[2, 1]]", "[[1, 0], [0, 4]]", {{"output_covariance", "[[8.0]]"}, {"uncertainties", "[2.82842712475]"}}},
      {"[[1, 2, 3], [0, 1, 0]]", "[[1, 0.5, 0], [0.5, 2, 0], [0, 0, 3]]",
       {{"output_covariance", "[[38.0, 4.5], [4.5, 2.0]]"}, {"uncertainties", "[6.16441400297, 1.41421356237]"}}},
      // Singular but positive semi-definite: the second pivot is exactly 0.
      {"[[1, 0], [0, 1]]", "[[1, 1], [1, 1]]",
       {{"output_covariance", "[[1.0, 1.0], [1.0, 1.0]]"}, {"uncertainties", "[1.0, 1.0]"}}},
      // Zero pivots with a residual within 1e-9 below them.
      {"[[1, 0], [0, 1]]", "[[0, 1e-10], [1e-10, 0]]",
       {{"output_covariance", "[[0.0, 1e-10], [1e-10, 0.0]]"}, {"uncertainties", "[0.0, 0.0]"}}},
      // A variance just below zero passes and gives an uncertainty of 0.
      {"[[1]]", "[[-1e-13]]", {{"output_covariance", "[[-1e-13]]"}, {"uncertainties", "[0.0]"}}},
      // The symmetry tolerance grows with the diagonal; the answer comes back symmetric.
      {"[[1, 0], [0, 1]]", "[[100, 1], [1.00000000005, 100]]",
       {{"output_covariance", "[[100.0, 1.00000000003], [1.00000000003, 100.0]]"}, {"uncertainties", "[10.0, 10.0]"}}},
      // More outputs than inputs: a rank-one output covariance.
      {"[[1], [2], [-3]]", "[[0.25]]",
       {{"output_covariance", "[[0.25, 0.5, -0.75], [0.5, 1.0, -1.5], [-0.75, -1.5, 2.25]]"},
        {"uncertainties", "[0.5, 1.0, 1.5]"}}},
  };
  for (const Case& c : cases) {
    const TextInputs inputs = {{"matrix", c.matrix}, {"covariance", c.covariance}};
    SCOPED_TRACE(describe(kKey, inputs));
    expect_solved(solve_texts(kKey, inputs), c.outputs);
  }
}

TEST(CovariancePropagation, Refusals) {
  struct Case {
    const char* matrix;
    const char* covariance;
    const char* message;
  };
  const char* psd = "the covariance matrix must be positive semi-definite";
  const char* symmetric = "the covariance matrix must be symmetric";
  const Case cases[] = {
      {"[[1, 0], [0, 1]]", "[[1, 2], [2, 1]]", psd},
      {"[[1, 0], [0, 1]]", "[[0.04, 0.114], [0.01, 0.09]]", symmetric},
      {"[[1, 0], [0, 1]]", "[[0, 1e-8], [1e-8, 0]]", psd},
      {"[[1]]", "[[-2e-12]]", psd},
      // Scale 1: a difference of 2e-12 is beyond the tolerance of 1e-12.
      {"[[1, 0], [0, 1]]", "[[1, 0.5], [0.500000000002, 1]]", symmetric},
      // Symmetry is checked before definiteness.
      {"[[1, 0], [0, 1]]", "[[1, 3], [2, 1]]", symmetric},
      {"[[1, 0, 0]]", "[[1, 0.9, 0.9], [0.9, 1, -0.9], [0.9, -0.9, 1]]", psd},
      {"[[1, 2]]", "[[1, 0], [0, 1], [0, 0]]", "the covariance matrix must have 2 rows"},
      {"[[1, 2]]", "[[1], [0]]", "the covariance matrix must have 2 columns"},
  };
  for (const Case& c : cases) {
    const TextInputs inputs = {{"matrix", c.matrix}, {"covariance", c.covariance}};
    SCOPED_TRACE(describe(kKey, inputs));
    const Solved s = solve_texts(kKey, inputs);
    EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
    EXPECT_EQ(s.answer.message, invalid_text(kKey, c.message));
  }
}

PyValue row(std::initializer_list<double> xs) {
  std::vector<PyValue> values;
  for (double x : xs) values.push_back(PyValue::from_float(x));
  return qv::make_list(std::move(values));
}
PyValue matrix(std::initializer_list<PyValue> rows) { return qv::make_list(std::vector<PyValue>(rows)); }

TEST(CovariancePropagation, CoreChecksWhatTheEngineAlreadyRefuses) {
  const PyValue identity = matrix({row({1, 0}), row({0, 1})});
  const PyValue nan = PyValue::from_float(std::numeric_limits<double>::quiet_NaN());
  struct Case {
    PyValue A, Sigma;
    const char* message;
  };
  const Case cases[] = {
      {matrix({}), identity, "the sensitivity matrix must be a matrix (rows of numbers)"},
      {row({1, 2}), identity, "the sensitivity matrix must be a matrix (rows of numbers)"},
      {matrix({row({})}), identity, "the sensitivity matrix must be rectangular"},
      {matrix({row({1, 2}), row({3})}), identity, "the sensitivity matrix must be rectangular"},
      {matrix({qv::make_list({PyValue::from_bool(true)})}), identity, "the sensitivity matrix must be a finite number"},
      // The sensitivity matrix is reported first, whatever the covariance holds.
      {matrix({row({1, 2}), row({3})}), PyValue::none(), "the sensitivity matrix must be rectangular"},
      {identity, qv::make_str("[[1, 0], [0, 1]]"), "the covariance matrix must be a matrix (rows of numbers)"},
      {identity, matrix({row({1, 0}), qv::make_list({PyValue::from_float(0), nan})}),
       "the covariance matrix must be a finite number"},
      {identity, matrix({row({1, 0}), row({1})}), "the covariance matrix must be rectangular"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto result = covariance_propagation_core(c.A, c.Sigma);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), qv::PyError::value(c.message));
  }
}

}  // namespace
}  // namespace bayes
