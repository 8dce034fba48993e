// The gamma, normal and Dirichlet capabilities against R over a grid of ordinary and extreme inputs
// (tests/data/gamma_normal_dirichlet_oracle.json, written once by tests/oracles/gen_gamma_normal_dirichlet_cases.R).
// Every case must be solved with a residual of 0 and every output must lie within its capability's
// tolerance of R's value; the largest relative difference of each capability is printed.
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

// Relative to the reference (or to its "scale"). Outputs are rounded to 12 significant digits, up to 5e-12
// of a value, and every capability agrees with R to that, the quantiles included, except the highest-density
// interval, whose bisection and quantile solver each stop within a few units in the 11th digit.
double tolerance(const std::string& key) { return key == "gamma_hdi" ? 2e-10 : 1e-11; }

Value load_cases() { return load_reference_table(QV_TEST_DATA_DIR "/gamma_normal_dirichlet_oracle.json"); }

// The largest difference of `got` from `want`, element by element for lists; records a failure where the
// shapes differ.
double difference(const Value& got, const Value& want, double scale, const std::string& name) {
  if (want.is_null()) {
    EXPECT_TRUE(got.is_null()) << name << " = " << qv::json::write(got);
    return 0.0;
  }
  if (want.is_array()) {
    EXPECT_TRUE(got.is_array() && got.items().size() == want.items().size()) << name;
    if (!got.is_array() || got.items().size() != want.items().size()) return INFINITY;
    double worst = 0.0;
    for (std::size_t i = 0; i < want.items().size(); ++i)
      worst = std::max(worst, difference(got.items()[i], want.items()[i], std::fabs(number_of(want.items()[i])), name));
    return worst;
  }
  EXPECT_TRUE(got.is_number()) << name << " = " << qv::json::write(got);
  if (!got.is_number()) return INFINITY;
  return relative_difference(number_of(got), number_of(want), scale);
}

TEST(GammaNormalDirichletOracle, EveryCaseAgreesWithR) {
  const Value data = load_cases();
  std::map<std::string, std::pair<double, int>> worst;  // key -> (largest difference, cases)
  for (const Value& c : data.find("cases")->items()) {
    const std::string key = c.find("key")->as_string();
    TextInputs inputs;
    for (const auto& [name, text] : c.find("inputs")->members()) inputs.emplace_back(name, text.as_string());
    SCOPED_TRACE(describe(key, inputs));
    const Solved s = solve_texts(key, inputs);
    ASSERT_EQ(s.answer.outcome, "SOLVED") << s.answer.message;
    EXPECT_EQ(s.residual, 0.0);
    const Value& expect = *c.find("expect");
    const Value& scales = *c.find("scale");
    ASSERT_EQ(s.answer.values.size(), expect.members().size());
    auto& [largest, count] = worst[key];
    ++count;
    for (const qv::OutputItem& out : s.answer.values) {
      const Value* want = expect.find(out.name);
      ASSERT_NE(want, nullptr) << out.name;
      const Value* scale = scales.find(out.name);
      const double d = difference(out.value, *want, scale ? number_of(*scale) : (want->is_number() ? std::fabs(number_of(*want)) : 0.0),
                                  out.name);
      EXPECT_LE(d, tolerance(key)) << out.name << " = " << qv::json::write(out.value) << ", R " << qv::json::write(*want);
      largest = std::max(largest, d);
    }
  }
  std::printf("%-34s %6s  %s\n", "capability", "cases", "largest relative difference from R");
  for (const auto& [key, w] : worst) std::printf("%-34s %6d  %.3g\n", key.c_str(), w.second, w.first);
}

}  // namespace
}  // namespace bayes
