// Every documented question of the built-in model data, asked through ask-questions as the ask box asks it,
// must be read back as its own capability with its own values and get its documented outcome.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bayes/model.hpp"
#include "qv/ask_values.hpp"
#include "qv/json.hpp"
#include "tool_output.hpp"

namespace {

using qv::json::Value;

// Sends all questions through one run of the tool, then compares each output line with the form at
// the same index.
TEST(AskQuestions, EveryDocumentedQuestionReadsBackThroughTheTool) {
  const qv::ModelPack& model = bayes::bundled_model();
  // Each question is wrapped in an object, so even a blank one would get an output line and the
  // indexes stay aligned.
  std::string input;
  for (const Value& form : model.forms)
    input += qv::json::write(Value::object({{"q", *form.find("q")}})) + "\n";
  // Two lines that must fail, one at parsing and one for want of a "q" text. They come last so as
  // not to shift the forms' indexes.
  input += "not json\n{\"question\": \"x\"}\n";
  const std::vector<std::string> lines = tools::tool_output_for(ASK_QUESTIONS_PATH, input, "questions.jsonl");
  ASSERT_EQ(lines.size(), model.forms.size() + 2);

  for (std::size_t i = 0; i < model.forms.size(); ++i) {
    const Value& form = model.forms[i];
    SCOPED_TRACE(form.find("q")->as_string());
    auto out = qv::json::parse(lines[i]);
    ASSERT_TRUE(out.has_value()) << lines[i];
    const Value* result = out->find("result");
    ASSERT_NE(result, nullptr) << lines[i];
    const std::string outcome = form.find("outcome")->as_string();
    EXPECT_EQ(result->find("outcome")->as_string(), outcome) << result->find("message")->as_string();
    EXPECT_EQ(result->find("reading")->as_string(), "form");
    // Other outcomes are checked only for outcome and reading, since the checks below expect a
    // solved result.
    if (outcome != "SOLVED") continue;
    EXPECT_EQ(result->find("capability")->as_string(), form.find("key")->as_string());
    const Value* read = result->find("inputs");
    // Only the inputs the form states are compared; further ones in the result do not fail the
    // test.
    for (const auto& [name, stated] : form.find("inputs")->members()) {
      const Value* got = read->find(name);
      ASSERT_NE(got, nullptr) << name;
      EXPECT_TRUE(qv::values_agree(stated, *got, false)) << name << ": " << qv::json::write(*got);
    }
    EXPECT_NE(result->find("answer"), nullptr);
  }
  EXPECT_NE(lines[lines.size() - 2].find("\"error\""), std::string::npos);
  EXPECT_NE(lines.back().find("\"error\""), std::string::npos);
}

}  // namespace
