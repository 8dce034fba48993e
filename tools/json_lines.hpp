// The loop of the request tools: each line of standard input is one JSON request and gets one JSON line on
// standard output, flushed at once so that a caller can converse with the tool. Blank lines are skipped and
// no line stops the tool; a line that is not a request is answered with {"error": <why>}.
#pragma once

#include <iostream>
#include <string>

#include "qv/json.hpp"

namespace tools {

inline qv::json::Value error_line(std::string why) {
  return qv::json::Value::object({{"error", qv::json::Value::string(std::move(why))}});
}

// answer(line) gives the output of one non-blank input line.
template <class Answer>
int answer_json_lines(const Answer& answer) {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::cout << qv::json::write(answer(line)) << '\n' << std::flush;
  }
  return 0;
}

}  // namespace tools
