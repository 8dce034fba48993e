// Every capability of the built-in model data, run through solve-requests with its structured example, must
// be solved with the primary value recorded in worked_examples.json: adding a capability without recording its
// worked example fails here.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bayes/model.hpp"
#include "qv/json.hpp"

namespace {

using qv::json::Value;

std::string read_file(const char* path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// solve('key', a=1, xs=[1, 2], mode='fast') → {"key": "key", "inputs": {"a": "1", "xs": "[1, 2]", …}}.
Value request_from_example(std::string_view example) {
  const auto open = example.find('(');
  const auto close = example.rfind(')');
  std::string_view args = example.substr(open + 1, close - open - 1);
  std::vector<std::string> parts;
  std::string current;
  int depth = 0;
  bool quoted = false;
  for (char c : args) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && (c == '[' || c == '(')) ++depth;
    if (!quoted && (c == ']' || c == ')')) --depth;
    if (c == ',' && depth == 0 && !quoted) {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  parts.push_back(current);
  auto trim = [](std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  };
  auto unquote = [](std::string s) { return s.size() >= 2 && s.front() == '\'' ? s.substr(1, s.size() - 2) : s; };
  Value inputs = Value::object();
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::string part = trim(parts[i]);
    const auto eq = part.find('=');
    inputs.set(trim(part.substr(0, eq)), Value::string(unquote(trim(part.substr(eq + 1)))));
  }
  return Value::object({{"key", Value::string(unquote(trim(parts[0])))}, {"inputs", inputs}});
}

TEST(SolveRequests, EveryWorkedExampleIsSolved) {
  auto expected = qv::json::parse(read_file(WORKED_EXAMPLES_PATH));
  ASSERT_TRUE(expected.has_value());
  const qv::ModelPack& model = bayes::bundled_model();

  std::string requests;
  for (const qv::Procedure& p : model.procedures) requests += qv::json::write(request_from_example(p.structured_example)) + "\n";
  requests += "not json\n";
  const std::string input_path = testing::TempDir() + "requests.jsonl";
  std::ofstream(input_path) << requests;

  FILE* pipe = popen((std::string(SOLVE_REQUESTS_PATH) + " < " + input_path).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> lines;
  char buf[1 << 16];
  std::string line;
  while (fgets(buf, sizeof buf, pipe)) {
    line += buf;
    if (!line.empty() && line.back() == '\n') {
      line.pop_back();
      lines.push_back(line);
      line.clear();
    }
  }
  ASSERT_EQ(pclose(pipe), 0);
  ASSERT_EQ(lines.size(), model.procedures.size() + 1);

  for (std::size_t i = 0; i < model.procedures.size(); ++i) {
    const qv::Procedure& p = model.procedures[i];
    SCOPED_TRACE(p.key);
    auto out = qv::json::parse(lines[i]);
    ASSERT_TRUE(out.has_value()) << lines[i];
    const Value* answer = out->find("answer");
    ASSERT_NE(answer, nullptr) << lines[i];
    EXPECT_EQ(answer->find("outcome")->as_string(), "SOLVED") << lines[i];
    const Value* want = expected->find(p.key);
    ASSERT_NE(want, nullptr) << "worked_examples.json has no entry for " << p.key;
    const std::string primary = want->find("primary")->as_string();
    EXPECT_EQ(primary, p.primary);
    const Value* values = answer->find("values");
    ASSERT_NE(values, nullptr) << lines[i];
    bool found = false;
    for (const Value& row : values->items()) {
      if (row.items()[0].as_string() != primary) continue;
      found = true;
      EXPECT_EQ(qv::json::write(row.items()[1]), want->find("value")->as_string());
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(out->find("micros")->is_number());
  }
  EXPECT_NE(lines.back().find("\"error\""), std::string::npos);
}

}  // namespace
