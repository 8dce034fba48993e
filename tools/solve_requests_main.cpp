// solve-requests: runs engine requests the way a compute worker of the program does, one per input line.
//
//   echo '{"key": "ab_test_probability_beta", "inputs": {"alpha_a": "21", "beta_a": "81", "alpha_b": "31",
//          "beta_b": "71"}}' | solve-requests
//
// Each line of standard input is a request {"key": …, "inputs": {symbol: value, …}, "target": …}; each line
// of output is {"answer": <the engine's answer JSON>, "micros": <elapsed>, "steps": <work-meter steps>}, or
// {"error": <why the line is not a request>}. The tool never stops early.
#include <chrono>
#include <string>

#include "bayes/model.hpp"
#include "qv/answer.hpp"
#include "qv/json.hpp"
#include "qv/py_error.hpp"
#include "qv/solve.hpp"
#include "json_lines.hpp"

namespace {

using qv::json::Value;
using tools::error_line;

Value run_request(const qv::ModelPack& model, const std::string& line) {
  auto request = qv::json::parse(line);
  if (!request) return error_line(request.error().to_string());
  if (!request->is_object()) return error_line("a request is a JSON object");
  const Value* key = request->find("key");
  if (!key || !key->is_string()) return error_line("the request has no \"key\" text");
  qv::RequestInputs inputs;
  if (const Value* given = request->find("inputs")) {
    if (!given->is_object()) return error_line("\"inputs\" must be an object");
    for (const auto& [name, value] : given->members()) inputs.emplace_back(name, qv::input_value_from_json(value));
  }
  std::optional<std::string> target;
  if (const Value* t = request->find("target"); t && t->is_string()) target = t->as_string();

  const std::uint64_t steps_before = qv::read_work_counter();
  const auto start = std::chrono::steady_clock::now();
  qv::Answer answer;
  try {
    answer = qv::solve_interactive(model, key->as_string(), inputs, target);
  } catch (const std::exception&) {
    // As at the edge of a compute worker: a fault that escapes is the computation's end, not the tool's.
    answer = qv::status_answer("INTERNAL_ERROR", "This computation stopped unexpectedly. Try other inputs.");
  }
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  return Value::object({{"answer", qv::answer_to_json(answer)},
                        {"micros", Value::number(static_cast<std::int64_t>(micros))},
                        {"steps", Value::number(static_cast<std::int64_t>(qv::read_work_counter() - steps_before))}});
}

}  // namespace

int main() {
  const qv::ModelPack& model = bayes::bundled_model();
  return tools::answer_json_lines([&](const std::string& line) { return run_request(model, line); });
}
