// ask-questions: asks questions in words the way the program's ask box does, one per input line.
//
//   echo '{"q": "Beta prior (2, 2), 7 successes in 10 trials: posterior mean?"}' | ask-questions
//
// Each line of standard input is {"q": "<question>"}; each line of output is {"result": <the AskResult>,
// "micros": <elapsed>}, or {"error": <why the line is not a question>}. The tool never stops early.
#include <chrono>
#include <string>

#include "bayes/model.hpp"
#include "qv/ask.hpp"
#include "qv/json.hpp"
#include "qv/utf8.hpp"
#include "json_lines.hpp"

namespace {

using qv::json::Value;
using tools::error_line;

Value ask_line(const qv::ModelPack& model, const std::string& line) {
  auto request = qv::json::parse(line);
  if (!request) return error_line(request.error().to_string());
  const Value* q = request->is_object() ? request->find("q") : nullptr;
  if (!q || !q->is_string()) return error_line("a line is an object with a \"q\" text");
  const auto start = std::chrono::steady_clock::now();
  // As the ask box passes it: white space trimmed at both ends.
  Value result = qv::ask_question(model, qv::trim_unicode_space(q->as_string()));
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  return Value::object({{"result", std::move(result)}, {"micros", Value::number(static_cast<std::int64_t>(micros))}});
}

}  // namespace

int main() {
  const qv::ModelPack& model = bayes::bundled_model();
  return tools::answer_json_lines([&](const std::string& line) { return ask_line(model, line); });
}
