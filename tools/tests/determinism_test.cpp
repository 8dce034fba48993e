// The engine's results are fixed bit for bit: a few thousand requests (every worked example, perturbations of
// its numbers, extreme values) must give the recorded answer JSON and work-meter step count byte for byte.
// Speed work on the value runtime and the special functions must leave every line as it is.
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_output.hpp"

namespace {

std::vector<std::string> read_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Determinism, RecordedAnswersAndStepCountsAreReproducedExactly) {
  const std::vector<std::string> requests = read_lines(DETERMINISM_REQUESTS_PATH);
  const std::vector<std::string> expected = read_lines(DETERMINISM_ANSWERS_PATH);
  ASSERT_GT(requests.size(), 1000u);
  ASSERT_EQ(requests.size(), expected.size());

  const std::vector<std::string> got = tools::tool_output_lines(SOLVE_REQUESTS_PATH, DETERMINISM_REQUESTS_PATH);
  ASSERT_EQ(got.size(), requests.size());
  // Elapsed time is the one field that may differ from run to run.
  const std::regex elapsed(R"(,"micros":[0-9]+,)");
  int shown = 0;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const std::string line = std::regex_replace(got[i], elapsed, ",");
    if (line == expected[i]) continue;
    ADD_FAILURE() << "request " << i + 1 << ": " << requests[i] << "\n  expected " << expected[i] << "\n  got      "
                  << line;
    if (++shown == 10) break;
  }
}

}  // namespace
