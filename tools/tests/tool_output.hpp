// Running a request tool the way a caller does: a file of request lines on its standard input, its output
// lines collected; the tool must exit with status 0.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tools {

inline std::vector<std::string> tool_output_lines(const std::string& program, const std::string& input_path) {
  std::vector<std::string> lines;
  FILE* pipe = popen((program + " < " + input_path).c_str(), "r");
  EXPECT_NE(pipe, nullptr) << program;
  if (!pipe) return lines;
  std::string line;
  char buf[1 << 16];
  while (fgets(buf, sizeof buf, pipe)) {
    line += buf;
    if (line.back() != '\n') continue;
    line.pop_back();
    lines.push_back(line);
    line.clear();
  }
  EXPECT_EQ(pclose(pipe), 0) << program;
  return lines;
}

// The same for request lines given as text, written first to `file_name` in the test's temporary folder.
inline std::vector<std::string> tool_output_for(const std::string& program, const std::string& input,
                                                const std::string& file_name) {
  const std::string input_path = testing::TempDir() + file_name;
  std::ofstream(input_path) << input;
  return tool_output_lines(program, input_path);
}

}  // namespace tools
