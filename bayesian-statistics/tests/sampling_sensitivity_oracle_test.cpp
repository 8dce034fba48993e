// The Monte Carlo, quadrature, Halton and sensitivity capabilities against NumPy and SciPy over a grid of
// ordinary and extreme inputs (tests/data/sampling_sensitivity_oracle.json, written once by
// tests/oracles/gen_sampling_sensitivity_cases.py). Every case must be solved with a residual of 0 and every
// output must lie within 1e-11 of the reference, relative to the reference or to its "scale"; the largest
// relative difference of each capability is printed.

#include <gtest/gtest.h>

#include "oracle_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// Outputs are rounded to 12 significant digits, up to 5e-12 of a value.
double tolerance(const std::string&) { return 1e-11; }

TEST(SamplingSensitivityOracle, EveryCaseAgreesWithNumPyAndSciPy) {
  check_reference_table(load_reference_table(QV_TEST_DATA_DIR "/sampling_sensitivity_oracle.json"), tolerance,
                        "NumPy/SciPy");
}

}  // namespace
}  // namespace bayes
