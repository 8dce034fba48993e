// The first-order uncertainty capabilities against R over a grid of ordinary and extreme inputs
// (tests/data/uncertainty_first_order_oracle.json, written once by
// tests/oracles/gen_uncertainty_first_order_cases.R from R's symbolic derivatives and matrix algebra).
// Every case must be solved with a residual of 0 and every output must lie within 1e-11 of R's value,
// relative to it: the outputs are rounded to 12 significant digits (up to 5e-12 of a value) and the rest is
// the last bits of the elementary functions. The largest relative difference of each capability is printed.

#include <gtest/gtest.h>

#include "oracle_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

double tolerance(const std::string&) { return 1e-11; }

TEST(UncertaintyFirstOrderOracle, EveryCaseAgreesWithR) {
  check_reference_table(load_reference_table(QV_TEST_DATA_DIR "/uncertainty_first_order_oracle.json"), tolerance,
                        "R");
}

}  // namespace
}  // namespace bayes
