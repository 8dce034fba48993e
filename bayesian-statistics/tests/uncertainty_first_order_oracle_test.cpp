// The first-order uncertainty capabilities against R over a grid of ordinary and extreme inputs
// (tests/data/uncertainty_first_order_oracle.json, written once by
// tests/oracles/gen_uncertainty_first_order_cases.R from R's symbolic derivatives and matrix algebra).
// Every case must be solved with a residual of 0 and every output must lie within 1e-11 of R's value,
// relative to it: the outputs are rounded to 12 significant digits (up to 5e-12 of a value) and the rest is
// the last bits of the elementary functions. The largest relative difference of each capability is printed.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "oracle_support.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;
using qv::json::Value;

TEST(UncertaintyFirstOrderOracle, EveryCaseAgreesWithR) {
  const Value data = load_reference_table(QV_TEST_DATA_DIR "/uncertainty_first_order_oracle.json");

  std::map<std::string, std::pair<double, int>> worst;  // key -> (largest difference, cases)
  for (const Value& c : data.find("cases")->items()) {
    const std::string key = c.find("key")->as_string();
    TextInputs inputs;
    for (const auto& [name, value] : c.find("inputs")->members()) inputs.emplace_back(name, value.as_string());
    SCOPED_TRACE(describe(key, inputs));
    const Solved s = solve_texts(key, inputs);
    ASSERT_EQ(s.answer.outcome, "SOLVED") << s.answer.message;
    EXPECT_EQ(s.residual, 0.0);
    const Value& expect = *c.find("expect");
    ASSERT_EQ(s.answer.values.size(), expect.members().size());
    auto& [largest, count] = worst[key];
    ++count;
    for (const qv::OutputItem& out : s.answer.values) {
      const Value* want = expect.find(out.name);
      ASSERT_NE(want, nullptr) << out.name;
      ASSERT_TRUE(out.value.is_number()) << out.name << " = " << qv::json::write(out.value);
      const double d = relative_difference(number_of(out.value), number_of(*want), std::fabs(number_of(*want)));
      EXPECT_LE(d, 1e-11) << out.name << " = " << qv::json::write(out.value) << ", R " << qv::json::write(*want);
      largest = std::max(largest, d);
    }
  }
  std::printf("%-34s %6s  %s\n", "capability", "cases", "largest relative difference from R");
  for (const auto& [key, w] : worst) std::printf("%-34s %6d  %.3g\n", key.c_str(), w.second, w.first);
}

}  // namespace
}  // namespace bayes
