// Checking solved answers against a table of reference values written once by a script in tests/oracles/:
// every case is solved through the engine with a residual of 0, and every output lies within a tolerance of
// the reference, measured relative to the reference's own size or to the case's "scale" for that output (so a
// reference of 0 without a scale asks for exactly 0).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "solve_support.hpp"

namespace bayes::testing_support {

inline qv::json::Value load_reference_table(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = qv::json::parse(text.str());
  if (!parsed) throw std::runtime_error(path + " does not parse");
  return std::move(*parsed);
}

inline double number_of(const qv::json::Value& v) { return std::strtod(v.number_text().c_str(), nullptr); }

// The largest relative difference of `got` from `want`, element by element for lists (and rows of matrices);
// texts and nulls must be equal. Each number is measured against its `scale`: a number applies to a whole list,
// a list gives each element its own, and without one the reference's own size is used. A failure is recorded
// where kinds or shapes differ.
inline double reference_difference(const qv::json::Value& got, const qv::json::Value& want,
                                   const qv::json::Value* scale, const std::string& name) {
  if (!want.is_number() && !want.is_array()) {
    EXPECT_EQ(got, want) << name;
    return got == want ? 0.0 : INFINITY;
  }
  if (want.is_array()) {
    const bool same_shape = got.is_array() && got.items().size() == want.items().size();
    EXPECT_TRUE(same_shape) << name << " = " << qv::json::write(got);
    if (!same_shape) return INFINITY;
    double worst = 0.0;
    for (std::size_t i = 0; i < want.items().size(); ++i) {
      const qv::json::Value* element_scale = scale && scale->is_array() ? &scale->items()[i] : scale;
      worst = std::max(worst, reference_difference(got.items()[i], want.items()[i], element_scale,
                                                   name + "[" + std::to_string(i) + "]"));
    }
    return worst;
  }
  EXPECT_TRUE(got.is_number()) << name << " = " << qv::json::write(got);
  if (!got.is_number()) return INFINITY;
  // A reference of 0 without a scale stands for a value below the double range (or exactly 0): measured against
  // its own size, any answer but 0 lies infinitely far from it.
  if (!scale && number_of(want) == 0.0) return number_of(got) == 0.0 ? 0.0 : INFINITY;
  return relative_difference(number_of(got), number_of(want), scale ? number_of(*scale) : std::fabs(number_of(want)));
}

// Solves every case of the table {"cases": [{"key", "inputs", "expect", "scale", "tolerance"}, …]}: each must
// be solved with a residual of 0 and each output lie within the tolerance of the reference (the case's own
// "tolerance" where it has one, else the capability's). Prints the largest relative difference per capability,
// the cases with a tolerance of their own counted apart.
inline void check_reference_table(const qv::json::Value& table, const std::function<double(const std::string&)>& tolerance,
                                  const char* reference_name) {
  std::map<std::string, std::pair<double, int>> worst;  // capability -> (largest difference, cases)
  for (const qv::json::Value& c : table.find("cases")->items()) {
    const std::string key = c.find("key")->as_string();
    TextInputs inputs;
    for (const auto& [name, text] : c.find("inputs")->members()) inputs.emplace_back(name, text.as_string());
    SCOPED_TRACE(describe(key, inputs));
    const Solved s = solve_texts(key, inputs);
    ASSERT_EQ(s.answer.outcome, "SOLVED") << s.answer.message;
    EXPECT_EQ(s.residual, 0.0);
    const qv::json::Value& expect = *c.find("expect");
    const qv::json::Value* scales = c.find("scale");
    const qv::json::Value* own_tolerance = c.find("tolerance");
    const double allowed = own_tolerance ? number_of(*own_tolerance) : tolerance(key);
    ASSERT_EQ(s.answer.values.size(), expect.members().size());
    auto& [largest, count] = worst[own_tolerance ? key + " (own tolerance)" : key];
    ++count;
    for (const qv::OutputItem& out : s.answer.values) {
      const qv::json::Value* want = expect.find(out.name);
      ASSERT_NE(want, nullptr) << out.name;
      const qv::json::Value* scale = scales ? scales->find(out.name) : nullptr;
      if (scale && scale->is_null()) scale = nullptr;
      const double d = reference_difference(out.value, *want, scale, out.name);
      EXPECT_LE(d, allowed) << out.name << " = " << qv::json::write(out.value) << ", " << reference_name << " "
                            << qv::json::write(*want);
      largest = std::max(largest, d);
    }
  }
  std::printf("%-50s %6s  largest relative difference from %s\n", "capability", "cases", reference_name);
  for (const auto& [key, w] : worst) std::printf("%-50s %6d  %.3g\n", key.c_str(), w.second, w.first);
}

}  // namespace bayes::testing_support
