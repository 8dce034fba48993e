// The conjugate posteriors, evidences, predictives, Bayes factors, KL divergences, the Laplace approximation of
// a beta and the exact A/B test at the edges of their declared ranges, against 50-digit references
// (tests/data/edge_posterior_oracle.json, written once by tests/oracles/gen_edge_posterior_cases.py, each
// reference computed two ways): shapes from 0.001 to 1e8, counts to 1e9, future trials, events and alpha_b to
// their cap of 100,000, lopsided and nearly equal pairs, two simple hypotheses a hair apart, a beta mode a hair
// from 1, and Dirichlet evidences of 10,000 categories. Every output must hold 11 significant digits; a KL
// divergence, a log Bayes factor or a Laplace limit near 0, a small difference of large terms, is measured
// against 1e-4 instead, which asks for an absolute error below 1e-15.

#include <gtest/gtest.h>

#include "oracle_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// Outputs are rounded to 12 significant digits, up to 5e-12 of a value: 1e-11 leaves one rounding more.
double tolerance(const std::string&) { return 1e-11; }

TEST(EdgePosteriorOracle, EveryOutputHoldsElevenDigits) {
  check_reference_table(load_reference_table(QV_TEST_DATA_DIR "/edge_posterior_oracle.json"), tolerance,
                        "the 50-digit reference");
}

}  // namespace
}  // namespace bayes
