// Solving a capability of the built-in model in a test, as a request does, while keeping the self-check
// residual that solve itself only compares with 1e-9; and comparing a solved answer with expected values.
#pragma once

#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "bayes/dispatch.hpp"
#include "body_inputs.hpp"
#include "bayes/model.hpp"
#include "qv/json.hpp"
#include "qv/pack.hpp"
#include "qv/solve.hpp"

namespace bayes::testing_support {

struct Solved {
  qv::Answer answer;
  double residual;  // NaN when the procedure did not reach a solved outcome
};

inline thread_local double last_residual = std::numeric_limits<double>::quiet_NaN();

inline void recording_dispatcher(qv::ProcedureOutcome& outcome, std::string_view key, const qv::ArgMap& args) {
  dispatch_procedure(outcome, key, args);
  if (const auto* solved = std::get_if<qv::ProcedureSolved>(&outcome)) last_residual = solved->residual;
}

// The built-in model data with a dispatcher that records the residual of each solved run.
inline const qv::ModelPack& recording_model() {
  static const qv::ModelPack pack = [] {
    auto loaded = qv::load_model_pack(bundled_model_text());
    if (!loaded) throw std::runtime_error("the built-in model data does not load");
    loaded->native = recording_dispatcher;
    return std::move(*loaded);
  }();
  return pack;
}

// Inputs written as a user types them: name and text.
using TextInputs = std::vector<std::pair<std::string, std::string>>;

inline Solved solve_texts(const std::string& key, const TextInputs& inputs) {
  qv::RequestInputs request;
  for (const auto& [name, text] : inputs) request.emplace_back(name, text);
  last_residual = std::numeric_limits<double>::quiet_NaN();
  qv::Answer answer = qv::solve(recording_model(), key, request, std::nullopt);
  return {std::move(answer), last_residual};
}

inline std::string describe(const std::string& key, const TextInputs& inputs) {
  std::string text = key + "(";
  for (std::size_t i = 0; i < inputs.size(); ++i) text += (i ? ", " : "") + inputs[i].first + "=" + inputs[i].second;
  return text + ")";
}

// The answer's text for a value error `message` of procedure `key`: "<name>: <message>."
inline std::string invalid_text(const std::string& key, const std::string& message) {
  const qv::Procedure* p = qv::find_by_key(bundled_model().procedures, key);
  return (p ? p->name : std::string("?")) + ": " + message + ".";
}

// One expected output: its name and its value as JSON text ("3.5", "null", "[11.0, 6.0]").
using Expected = std::vector<std::pair<std::string, std::string>>;

// Equal after the 12-digit rounding: numbers compare as doubles, lists element by element.
inline void expect_same_value(const qv::json::Value& got, const qv::json::Value& want, const std::string& name) {
  if (want.is_number()) {
    ASSERT_TRUE(got.is_number()) << name << " = " << qv::json::write(got);
    EXPECT_EQ(std::strtod(got.number_text().c_str(), nullptr), std::strtod(want.number_text().c_str(), nullptr))
        << name << ": got " << got.number_text() << ", want " << want.number_text();
  } else if (want.is_array()) {
    ASSERT_TRUE(got.is_array()) << name;
    ASSERT_EQ(got.items().size(), want.items().size()) << name;
    for (std::size_t i = 0; i < want.items().size(); ++i)
      expect_same_value(got.items()[i], want.items()[i], name + "[" + std::to_string(i) + "]");
  } else {
    EXPECT_EQ(got, want) << name;
  }
}

// A solved answer with exactly these outputs, in this order, and a residual of 0.
inline void expect_solved(const Solved& s, const Expected& expected) {
  ASSERT_EQ(s.answer.outcome, "SOLVED") << s.answer.message;
  EXPECT_EQ(s.residual, 0.0);
  ASSERT_EQ(s.answer.values.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(s.answer.values[i].name, expected[i].first);
    auto want = qv::json::parse(expected[i].second);
    ASSERT_TRUE(want.has_value()) << expected[i].second;
    expect_same_value(s.answer.values[i].value, *want, expected[i].first);
  }
}

// A table of requests with their expected outputs, or with the value error each must be refused with.
struct SolvedCase {
  const char* key;
  TextInputs inputs;
  Expected outputs;
};
inline void expect_all_solved(std::span<const SolvedCase> cases) {
  for (const SolvedCase& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    expect_solved(solve_texts(c.key, c.inputs), c.outputs);
  }
}
struct RefusedCase {
  const char* key;
  TextInputs inputs;
  const char* message;
};
inline void expect_all_refused(std::span<const RefusedCase> cases) {
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    const Solved s = solve_texts(c.key, c.inputs);
    EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
    EXPECT_EQ(s.answer.message, invalid_text(c.key, c.message));
  }
}

// Results of computations called directly, each of which must be this value error.
struct ValueErrorCase {
  const char* what;
  qv::PyResult<qv::PyValue> result;
  const char* message;
};
inline void expect_value_errors(std::span<const ValueErrorCase> cases) {
  for (const ValueErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.result.has_value());
    EXPECT_EQ(c.result.error(), qv::PyError::value(c.message));
  }
}

// How far two outputs lie apart, relative to `scale` (the reference's own size unless given).
inline double relative_difference(double got, double want, double scale) {
  if (got == want) return 0.0;
  return std::fabs(got - want) / std::max(scale, 1e-300);
}

}  // namespace bayes::testing_support
