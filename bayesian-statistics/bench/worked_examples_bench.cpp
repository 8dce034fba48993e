// Every capability's worked example solved once per iteration, request to answer: the time a self-test or a
// user stepping through the catalog's examples waits for the engine.
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "bayes/model.hpp"
#include "qv/solve.hpp"

namespace {

// Inputs stay as text pairs, in the order the example writes them.
struct Request {
  std::string key;
  qv::RequestInputs inputs;
};

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

// Only the opening quote is tested, so a quoted value must also end with its closing quote; a lone
// quote is returned unchanged.
std::string unquoted(std::string s) { return s.size() >= 2 && s.front() == '\'' ? s.substr(1, s.size() - 2) : s; }

// solve('key', a=1, xs='1, 2', m=[[1, 2]]) as a key and its inputs.
Request request_from_example(std::string_view example) {
  // Cutting at the last ')' keeps parentheses inside argument values.
  const std::string_view args = example.substr(example.find('(') + 1, example.rfind(')') - example.find('(') - 1);
  std::vector<std::string> parts(1);
  int depth = 0;
  bool quoted = false;
  for (char c : args) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == '[') ++depth;
    if (!quoted && c == ']') --depth;
    // Only a comma outside quotes and brackets separates arguments, so the example above yields
    // four parts, with xs='1, 2' and m=[[1, 2]] whole.
    if (c == ',' && depth == 0 && !quoted) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  Request r{unquoted(trimmed(parts[0])), {}};
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // Splitting at the first '=' leaves later ones in the value.
    const auto eq = parts[i].find('=');
    r.inputs.emplace_back(trimmed(parts[i].substr(0, eq)), unquoted(trimmed(parts[i].substr(eq + 1))));
  }
  return r;
}

void BM_AllWorkedExamples(benchmark::State& state) {
  const qv::ModelPack& model = bayes::bundled_model();
  // Parsing happens before the timed loop, so the iterations measure solving alone.
  std::vector<Request> requests;
  for (const qv::Procedure& p : model.procedures) requests.push_back(request_from_example(p.structured_example));
  for (auto _ : state) {
    for (const Request& r : requests) {
      qv::Answer a = qv::solve(model, r.key, r.inputs, std::nullopt);
      // An unsolved example turns the run into an error, so a quick refusal cannot pass as a good
      // time.
      if (a.outcome != "SOLVED") state.SkipWithError((r.key + ": " + a.message).c_str());
      benchmark::DoNotOptimize(a);
    }
  }
  state.counters["examples"] = static_cast<double>(requests.size());
}
BENCHMARK(BM_AllWorkedExamples)->Unit(benchmark::kMillisecond);

}  // namespace
