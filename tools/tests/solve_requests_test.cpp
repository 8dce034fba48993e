// Every capability of the built-in model data, run through solve-requests with its structured example, must
// be solved with the primary value recorded in worked_examples.json: adding a capability without recording its
// worked example fails here.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bayes/model.hpp"
#include "qv/json.hpp"
#include "tool_output.hpp"
#include "worked_example.hpp"

namespace {

using qv::json::Value;

// A file that cannot be opened raises no error here; the result is an empty string, left to the
// caller's checks.
std::string read_file(const char* path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SolveRequests, EveryWorkedExampleIsSolved) {
  auto expected = qv::json::parse(read_file(WORKED_EXAMPLES_PATH));
  ASSERT_TRUE(expected.has_value());
  const qv::ModelPack& model = bayes::bundled_model();

  std::string requests;
  for (const qv::Procedure& p : model.procedures) requests += qv::json::write(tools::request_from_example(p.structured_example)) + "\n";
  // The malformed line goes last so that output line i still pairs with procedure i. The helper
  // also expects exit status 0, so one bad request must not fail the whole run.
  requests += "not json\n";
  const std::vector<std::string> lines = tools::tool_output_for(SOLVE_REQUESTS_PATH, requests, "requests.jsonl");
  // Fatal because the loop indexes lines by procedure: 3 procedures need 4 lines, the last
  // answering the malformed request.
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
      // A row holds a name, then its value. Rows other than the primary are skipped unchecked.
      if (row.items()[0].as_string() != primary) continue;
      found = true;
      // Compares JSON text, not numbers, so a change in number formatting fails too.
      EXPECT_EQ(qv::json::write(row.items()[1]), want->find("value")->as_string());
    }
    // Without this flag, an answer lacking the primary row would pass, since the loop would have
    // compared nothing.
    EXPECT_TRUE(found);
    EXPECT_TRUE(out->find("micros")->is_number());
  }
  EXPECT_NE(lines.back().find("\"error\""), std::string::npos);
}

}  // namespace
