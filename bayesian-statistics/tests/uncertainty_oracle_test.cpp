// The type B, Welch-Satterthwaite, covariance propagation, weighted mean and normal-moment capabilities
// against exact and 50-digit references over a grid of ordinary and extreme inputs
// (tests/data/uncertainty_oracle.json, written once by tests/oracles/gen_uncertainty_cases.py). Every case
// must be solved with a residual of 0 and every output must lie within its tolerance of the reference; the
// largest relative difference of each capability is printed.

#include <gtest/gtest.h>

#include "oracle_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// Outputs are rounded to 12 significant digits, up to 5e-12 of a value; the computations add a few roundings
// of their terms, measured against the size of the terms where the case gives one. Cases with a "tolerance"
// of their own are the t quantile beyond 2500 degrees of freedom, where its incomplete beta function keeps
// fewer digits (about 4e-15 of the value per degree of freedom).
double tolerance(const std::string&) { return 1e-11; }

TEST(UncertaintyOracle, EveryCaseAgreesWithTheReference) {
  check_reference_table(load_reference_table(QV_TEST_DATA_DIR "/uncertainty_oracle.json"), tolerance,
                        "the exact and 50-digit references");
}

}  // namespace
}  // namespace bayes
