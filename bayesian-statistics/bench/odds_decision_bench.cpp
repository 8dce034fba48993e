// One solve of each odds, payoff-table and decision-criterion capability's worked example, request to answer,
// as a compute worker runs it; and the value of sample information and minimax regret on larger tables,
// whose work grows as actions x states x signals and actions x states.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bayes/model.hpp"
#include "qv/solve.hpp"

namespace {

// Every digit of the double, so that n copies of 1/n still sum to 1.
std::string full(double x) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

struct Request {
  std::string label;
  const char* key;
  std::vector<std::pair<const char*, std::string>> inputs;
};

// A rows x cols matrix text of varied payoffs, or, with `columns_sum_to_one`, of columns that are
// probability distributions.
std::string matrix_text(int rows, int cols, bool columns_sum_to_one) {
  std::string text = "[";
  for (int r = 0; r < rows; ++r) {
    text += r ? ", [" : "[";
    for (int c = 0; c < cols; ++c) {
      const double x = columns_sum_to_one ? 1.0 / rows : ((r * 37 + c * 11) % 101) - 50.0;
      text += (c ? ", " : "") + full(x);
    }
    text += "]";
  }
  return text + "]";
}

std::string uniform_probabilities(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? ", " : "") + full(1.0 / n);
  return text;
}

std::vector<Request> requests() {
  const std::string example = "[[100, -20], [40, 30]]";
  std::vector<Request> r = {
      {"bayes_action_minimum_expected_loss", "bayes_action_minimum_expected_loss",
       {{"losses", "[[0, 10], [5, 0]]"}, {"probabilities", "0.3, 0.7"}}},
      {"break_even_probability", "break_even_probability", {{"payoffs", example}}},
      {"decision_criteria_under_uncertainty", "decision_criteria_under_uncertainty",
       {{"payoffs", "[[100, -20], [40, 30], [60, 10]]"}, {"criterion", "maximin"}}},
      {"expected_value_decision", "expected_value_decision", {{"payoffs", example}, {"probabilities", "0.4, 0.6"}}},
      {"expected_value_of_perfect_information", "expected_value_of_perfect_information",
       {{"payoffs", example}, {"probabilities", "0.4, 0.6"}}},
      {"expected_value_of_sample_information", "expected_value_of_sample_information",
       {{"payoffs", example}, {"priors", "0.4, 0.6"}, {"likelihoods", "[[0.8, 0.3], [0.2, 0.7]]"}}},
      {"likelihood_ratios", "likelihood_ratios", {{"sensitivity", "0.9"}, {"specificity", "0.8"}}},
      {"odds_to_probability", "odds_to_probability", {{"odds", "3"}}},
      {"posterior_from_likelihood_ratio", "posterior_from_likelihood_ratio", {{"prior", "0.2"}, {"likelihood_ratio", "6"}}},
      {"probability_to_odds", "probability_to_odds", {{"probability", "0.2"}}},
      {"treatment_threshold", "treatment_threshold", {{"loss_fp", "1"}, {"loss_fn", "9"}, {"probability", "0.15"}}},
  };
  for (int n : {10, 30}) {
    const std::string size = std::to_string(n);
    r.push_back({"expected_value_of_sample_information/" + size + "x" + size + "x" + size,
                 "expected_value_of_sample_information",
                 {{"payoffs", matrix_text(n, n, false)}, {"priors", uniform_probabilities(n)},
                  {"likelihoods", matrix_text(n, n, true)}}});
    r.push_back({"decision_criteria_under_uncertainty/minimax_regret/" + size + "x" + size,
                 "decision_criteria_under_uncertainty", {{"payoffs", matrix_text(n, n, false)}, {"criterion", "minimax regret"}}});
  }
  return r;
}

void solve_request(benchmark::State& state, const Request& request) {
  const qv::ModelPack& model = bayes::bundled_model();
  qv::RequestInputs inputs;
  for (const auto& [name, text] : request.inputs) inputs.emplace_back(name, text);
  for (auto _ : state) {
    qv::Answer a = qv::solve(model, request.key, inputs, std::nullopt);
    if (a.outcome != "SOLVED") state.SkipWithError((request.key + std::string(": ") + a.message).c_str());
    benchmark::DoNotOptimize(a);
  }
}

const bool kRegistered = [] {
  for (const Request& r : requests())
    benchmark::RegisterBenchmark((std::string("BM_Solve/") + r.label).c_str(), solve_request, r)
        ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
