// A small model for the figure tests: a beta summary (two numbers, a yes/no output), a length scaled by a
// chosen factor (four outputs of one unit), and a procedure answering with a matrix and lists. Its dispatcher
// spends work steps like a real procedure, so the sampling budget measures and limits it.
#pragma once

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "fixture_support.hpp"
#include "qv/figures.hpp"
#include "qv/py_error.hpp"

namespace qv::figures_test {

inline constexpr int kStepsPerSolve = 3000;

inline bool spend_steps(int n) {
  for (int i = 0; i < n; ++i)
    if (!tick_work_budget()) return false;
  return true;
}

inline void figures_dispatcher(ProcedureOutcome& outcome, std::string_view key, const ArgMap& args) {
  if (!spend_steps(kStepsPerSolve)) return;  // the work limit: no outcome, as a stopped procedure gives
  using json::Value;
  if (key == "beta_summary") {
    const double a = std::get<double>(args.at("a"));
    const double b = std::get<double>(args.at("b"));
    if (a <= 0.0 || b <= 0.0) {
      outcome = ProcedureInvalid{"a and b must be positive"};
      return;
    }
    const double mean = a / (a + b);
    const double var = a * b / ((a + b) * (a + b) * (a + b + 1.0));
    outcome = ProcedureSolved{{{"mean", Value::number(mean)}, {"var", Value::number(var)},
                               {"favours_a", Value::boolean(mean > 0.5)}},
                              0.0};
  } else if (key == "scaled") {
    const std::string& factor = std::get<std::string>(args.at("factor"));
    const double f = factor == "double" ? 2.0 : factor == "triple" ? 3.0 : 1.0;
    const double a = std::get<double>(args.at("x")) * f;
    outcome = ProcedureSolved{{{"a", Value::number(a)}, {"b", Value::number(20.0 * a)}, {"c", Value::number(a / 5.0)},
                               {"d", Value::number(100.0 * a)}},
                              0.0};
  } else if (key == "tables") {
    const auto n = std::get<std::int64_t>(args.at("n"));
    json::Array xs, density;
    for (std::int64_t i = 0; i < n; ++i) {
      xs.push_back(Value::number(static_cast<double>(i)));
      density.push_back(Value::number(1.0 / static_cast<double>(n) + 0.05 * static_cast<double>(i % 2)));
    }
    const Value cov = Value::array({Value::array({Value::number(1.0), Value::number(-0.5)}),
                                    Value::array({Value::number(-0.5), Value::number(2.0)})});
    outcome = ProcedureSolved{{{"cov", cov}, {"x", Value::array(xs)}, {"density", Value::array(density)}}, 0.0};
  }
}

inline const ModelPack& figures_model() {
  static const ModelPack model = test_fixtures::load_fixture_model("figures/figures_model.json", figures_dispatcher);
  return model;
}


// A body framed as the one figure of a result, so a golden is a whole document that a renderer can read.
inline std::string framed(std::string body) {
  std::vector<Figure> figures;
  frame_figure("", "golden", figures, FigureDraft{"Golden", std::move(body), "A golden figure."});
  return figures.front().svg;
}

// Compares with a golden file beside the tests; QV_UPDATE_GOLDENS=1 rewrites it instead.
inline void expect_golden(const std::string& name, const std::string& actual) {
  if (std::getenv("QV_UPDATE_GOLDENS")) std::ofstream(std::string(QV_TEST_DATA_DIR) + "/figures/" + name) << actual;
  EXPECT_EQ(test_fixtures::read_fixture_text("figures/" + name), actual) << "golden " << name;
}

}  // namespace qv::figures_test
