// The request of a capability's worked example, read from its example call
// solve('key', a=1, xs=[1, 2], mode='fast') as {"key": "key", "inputs": {"a": "1", "xs": "[1, 2]", …}}.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qv/json.hpp"

namespace tools {

inline qv::json::Value request_from_example(std::string_view example) {
  using qv::json::Value;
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

}  // namespace tools
