// The gamma, normal and Dirichlet capabilities against R over a grid of ordinary and extreme inputs
// (tests/data/gamma_normal_dirichlet_oracle.json, written once by tests/oracles/gen_gamma_normal_dirichlet_cases.R).
// Every case must be solved with a residual of 0 and every output must lie within its capability's
// tolerance of R's value; the largest relative difference of each capability is printed.

#include <gtest/gtest.h>

#include "oracle_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// Relative to the reference (or to its "scale"). Outputs are rounded to 12 significant digits, up to 5e-12
// of a value, and every capability agrees with R to that, the quantiles included, except the highest-density
// interval, whose bisection and quantile solver each stop within a few units in the 11th digit.
double tolerance(const std::string& key) { return key == "gamma_hdi" ? 2e-10 : 1e-11; }

TEST(GammaNormalDirichletOracle, EveryCaseAgreesWithR) {
  check_reference_table(load_reference_table(QV_TEST_DATA_DIR "/gamma_normal_dirichlet_oracle.json"), tolerance,
                        "R");
}

}  // namespace
}  // namespace bayes
