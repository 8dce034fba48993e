// The Bayes' theorem, Bayes factor and certainty-equivalent capabilities against R over a grid of ordinary
// and extreme inputs (tests/data/bayes_theorem_factors_utility_oracle.json, written once by
// tests/oracles/gen_bayes_theorem_factors_utility_cases.R). Every case must be solved with a residual of 0 and
// every output must lie within 1e-11 of R's value, relative to the value or to the size the case gives for
// it; the largest relative difference of each capability is printed.

#include <gtest/gtest.h>

#include "oracle_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// Outputs are rounded to 12 significant digits, up to 5e-12 of a value.
double tolerance(const std::string&) { return 1e-11; }

TEST(BayesTheoremFactorsUtilityOracle, EveryCaseAgreesWithR) {
  check_reference_table(load_reference_table(QV_TEST_DATA_DIR "/bayes_theorem_factors_utility_oracle.json"),
                        tolerance, "R");
}

}  // namespace
}  // namespace bayes
