// The interval, quantile and tail capabilities at the edges of their declared ranges — tiny shapes
// (0.001-0.05), huge shapes up to the caps, counts up to 1e9, lopsided pairs, levels 0.5-0.999 — against
// 50-digit mpmath references (tests/data/edge_interval_oracle.json, written once by
// tests/oracles/gen_edge_interval_cases.py, each reference computed two ways). Every shown digit must be
// right: every output within 1e-11 of the reference, relative to the reference (outputs are rounded to 12
// significant digits, up to 5e-12 of a value). Limits below the double range, such as the lower limits of
// highest-density intervals of shapes just above 1, are answered exactly 0; a limit in the subnormal range is
// measured against the smallest normal double.

#include <gtest/gtest.h>

#include "oracle_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

double tolerance(const std::string&) { return 1e-11; }

TEST(EdgeIntervalOracle, EveryShownDigitAgreesWithMpmath) {
  check_reference_table(load_reference_table(QV_TEST_DATA_DIR "/edge_interval_oracle.json"), tolerance, "mpmath");
}

}  // namespace
}  // namespace bayes
