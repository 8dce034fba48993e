// One solve of each first-order uncertainty capability, request to answer, as a compute worker runs it: the
// worked examples, and correlated linear combinations of 10 and 100 inputs, whose semi-definiteness check
// grows with the cube of the number of inputs.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bayes/model.hpp"
#include "qv/solve.hpp"

namespace {

// The strings are owned here, since correlated_sum builds its texts in local variables that are
// gone once it returns.
struct Request {
  std::string label;
  std::string key;
  std::vector<std::pair<std::string, std::string>> inputs;
};

// n values with uncertainties 0.1 and the correlation 0.5^|i - j| between inputs i and j.
Request correlated_sum(int n) {
  std::string values, uncertainties, rows;
  for (int i = 0; i < n; ++i) {
    values += (i ? ", " : "") + std::to_string(i + 1);
    uncertainties += i ? ", 0.1" : "0.1";
    std::string row;
    // Six decimals turn entries more than 20 places off the diagonal into "0.000000". The matrix
    // stays symmetric and positive definite: the exact one has eigenvalues above 1/3, and rounding
    // moves them by less than 0.0001 at n = 100.
    for (int j = 0; j < n; ++j) row += (j ? ", " : "") + std::to_string(std::pow(0.5, std::abs(i - j)));
    rows += (i ? ", [" : "[") + row + "]";
  }
  // The outer brackets are added here, so n = 2 gives "[[1.000000, 0.500000], [0.500000,
  // 1.000000]]". No coefficients are passed, unlike in the worked example, so these requests rely
  // on the capability accepting their absence.
  return {"uncertainty_linear_correlated/n=" + std::to_string(n), "uncertainty_linear_correlated",
          {{"values", values}, {"uncertainties", uncertainties}, {"correlation", "[" + rows + "]"}}};
}

std::vector<Request> requests() {
  // Two examples are easy to check by hand: the correlated one gives sqrt(0.09 + 0.16 + 2 * 0.5 *
  // 0.12), about 0.608, and uncertainty_sum gives sqrt(0.09 + 0.16) = 0.5.
  return {
      {"uncertainty_function", "uncertainty_function", {{"x", "2.5"}, {"ux", "0.05"}, {"function", "ln"}}},
      {"uncertainty_linear_correlated", "uncertainty_linear_correlated",
       {{"values", "10, 20"}, {"uncertainties", "0.3, 0.4"}, {"correlation", "[[1, 0.5], [0.5, 1]]"},
        {"coefficients", "1, 1"}}},
      correlated_sum(10),
      correlated_sum(100),
      {"uncertainty_power", "uncertainty_power", {{"x", "3"}, {"ux", "0.1"}, {"exponent", "2"}}},
      {"uncertainty_power_law", "uncertainty_power_law",
       {{"coefficient", "0.5"}, {"values", "2, 3"}, {"exponents", "1, 2"}, {"uncertainties", "0.02, 0.06"}}},
      {"uncertainty_product_correlated", "uncertainty_product_correlated",
       {{"a", "1"}, {"ua", "0.1"}, {"b", "1"}, {"ub", "0.1"}, {"rho", "1"}}},
      {"uncertainty_product_quotient", "uncertainty_product_quotient",
       {{"a", "12"}, {"ua", "0.3"}, {"b", "4"}, {"ub", "0.2"}}},
      {"uncertainty_sum", "uncertainty_sum",
       {{"values", "10, 4"}, {"uncertainties", "0.3, 0.4"}, {"coefficients", "1, -1"}}},
  };
}

void solve_request(benchmark::State& state, const Request& request) {
  const qv::ModelPack& model = bayes::bundled_model();
  qv::RequestInputs inputs;
  for (const auto& [name, text] : request.inputs) inputs.emplace_back(name, text);
  for (auto _ : state) {
    qv::Answer a = qv::solve(model, request.key, inputs, std::nullopt);
    // A request that is refused would otherwise show up as a very fast solve; this reports it as
    // an error with the key and the answer's message.
    if (a.outcome != "SOLVED") state.SkipWithError((request.key + ": " + a.message).c_str());
    benchmark::DoNotOptimize(a);
  }
}

const bool kRegistered = [] {
  // The vector lasts only for this loop, which is enough because RegisterBenchmark keeps its own
  // copy of r and of the name.
  for (const Request& r : requests())
    benchmark::RegisterBenchmark(("BM_Solve/" + r.label).c_str(), solve_request, r)->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
