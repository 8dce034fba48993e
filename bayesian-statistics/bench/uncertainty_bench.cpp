// One solve of each type B, Welch-Satterthwaite, covariance propagation, weighted mean and normal-moment
// capability, request to answer, as a compute worker runs it: the worked examples, and covariance propagation
// through larger maps, whose work grows as m n^2 + m^2 n + n^3 with the matrix sizes that the user types.
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bayes/model.hpp"
#include "qv/solve.hpp"

namespace {

struct Request {
  std::string label;
  const char* key;
  std::vector<std::pair<const char*, std::string>> inputs;
};

// An n by n matrix text: `diagonal` on the diagonal and `off` elsewhere (positive definite for off < diagonal / n).
std::string square_matrix(int n, const char* diagonal, const char* off) {
  std::string text = "[";
  for (int i = 0; i < n; ++i) {
    text += i ? ", [" : "[";
    for (int j = 0; j < n; ++j) text += std::string(j ? ", " : "") + (i == j ? diagonal : off);
    text += "]";
  }
  return text + "]";
}

std::vector<Request> requests() {
  std::vector<Request> list = {
      {"covariance_propagation_linear", "covariance_propagation_linear",
       {{"matrix", "[[1, 1], [1, -1]]"}, {"covariance", "[[0.04, 0.01], [0.01, 0.09]]"}}},
      {"inverse_variance_weighted_mean", "inverse_variance_weighted_mean",
       {{"values", "5.1, 4.9"}, {"uncertainties", "0.1, 0.1"}}},
      {"lognormal_propagation", "lognormal_propagation", {{"mu", "0"}, {"sigma", "1"}}},
      {"polynomial_of_normal_moments", "polynomial_of_normal_moments",
       {{"coefficients", "1, 2, 3"}, {"mean", "0"}, {"sd", "1"}}},
      {"polynomial_of_normal_moments/degree=6", "polynomial_of_normal_moments",
       {{"coefficients", "1, -1, 0.5, -0.25, 0.125, -0.0625, 0.03125"}, {"mean", "2"}, {"sd", "0.5"}}},
      {"product_of_normals_exact_moments", "product_of_normals_exact_moments",
       {{"mean_x", "0"}, {"sd_x", "1"}, {"mean_y", "0"}, {"sd_y", "1"}}},
      {"type_b_standard_uncertainty", "type_b_standard_uncertainty", {{"half_width", "0.5"}, {"distribution", "rectangular"}}},
      {"welch_satterthwaite_expanded_uncertainty", "welch_satterthwaite_expanded_uncertainty",
       {{"uncertainties", "0.3, 0.2"}, {"dof", "4, 9"}}},
  };
  for (int n : {10, 30, 60}) {
    list.push_back({"covariance_propagation_linear/n=" + std::to_string(n), "covariance_propagation_linear",
                    {{"matrix", square_matrix(n, "1", "0.5")}, {"covariance", square_matrix(n, "2", "0.01")}}});
  }
  return list;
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
  static const std::vector<Request> kRequests = requests();
  for (const Request& r : kRequests)
    benchmark::RegisterBenchmark(("BM_Solve/" + r.label).c_str(), solve_request, r)->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
