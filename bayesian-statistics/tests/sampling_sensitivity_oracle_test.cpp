// The Monte Carlo, quadrature, Halton and sensitivity capabilities against NumPy and SciPy over a grid of
// ordinary and extreme inputs (tests/data/sampling_sensitivity_oracle.json, written once by
// tests/oracles/gen_sampling_sensitivity_cases.py). Every case must be solved with a residual of 0 and every
// output must lie within 1e-11 of the reference, relative to the reference or to its "scale"; the largest
// relative difference of each capability is printed.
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

// Outputs are rounded to 12 significant digits, up to 5e-12 of a value.
constexpr double kTolerance = 1e-11;

Value load_cases() { return load_reference_table(QV_TEST_DATA_DIR "/sampling_sensitivity_oracle.json"); }

// The largest difference of `got` from `want`, element by element for lists, relative to `scale` when one
// is given (one number for a whole list, or a list of its own) and else to each reference value; records a
// failure where the shapes differ.
double difference(const Value& got, const Value& want, const Value* scale, const std::string& name) {
  if (want.is_array()) {
    EXPECT_TRUE(got.is_array() && got.items().size() == want.items().size()) << name;
    if (!got.is_array() || got.items().size() != want.items().size()) return INFINITY;
    double worst = 0.0;
    for (std::size_t i = 0; i < want.items().size(); ++i)
      worst = std::max(worst, difference(got.items()[i], want.items()[i],
                                         scale && scale->is_array() ? &scale->items()[i] : scale, name));
    return worst;
  }
  EXPECT_TRUE(got.is_number()) << name << " = " << qv::json::write(got);
  if (!got.is_number()) return INFINITY;
  return relative_difference(number_of(got), number_of(want), scale ? number_of(*scale) : std::fabs(number_of(want)));
}

TEST(SamplingSensitivityOracle, EveryCaseAgreesWithNumPyAndSciPy) {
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
    ASSERT_EQ(s.answer.values.size(), expect.members().size());
    auto& [largest, count] = worst[key];
    ++count;
    for (const qv::OutputItem& out : s.answer.values) {
      const Value* want = expect.find(out.name);
      ASSERT_NE(want, nullptr) << out.name;
      const double d = difference(out.value, *want, c.find("scale")->find(out.name), out.name);
      EXPECT_LE(d, kTolerance) << out.name << " = " << qv::json::write(out.value) << ", reference " << qv::json::write(*want);
      largest = std::max(largest, d);
    }
  }
  std::printf("%-34s %6s  %s\n", "capability", "cases", "largest relative difference from NumPy/SciPy");
  for (const auto& [key, w] : worst) std::printf("%-34s %6d  %.3g\n", key.c_str(), w.second, w.first);
}

}  // namespace
}  // namespace bayes
