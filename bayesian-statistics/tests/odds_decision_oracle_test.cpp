// The odds, payoff-table and decision-criterion capabilities against R over a grid of ordinary and extreme
// inputs (tests/data/odds_decision_oracle.json, written once by tests/oracles/gen_odds_decision_cases.R).
#include <gtest/gtest.h>

#include "oracle_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// Outputs are rounded to 12 significant digits, up to 5e-12 of a value; R's routes differ from ours by a
// few units in the 16th digit of the value or, for expected values and values of information, of the
// table's largest payoff.
double tolerance(const std::string&) { return 1e-11; }

TEST(OddsDecisionOracle, EveryCaseAgreesWithR) {
  check_reference_table(load_reference_table(QV_TEST_DATA_DIR "/odds_decision_oracle.json"), tolerance, "R");
}

}  // namespace
}  // namespace bayes
