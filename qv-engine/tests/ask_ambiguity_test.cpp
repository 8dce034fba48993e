// When the question reader declines to choose: documented questions that disagree, and an incomplete reading
// far ahead of the complete one. The built-in model's own questions rarely reach these paths, so a small model
// of loans and interest (tests/data/ask_choice_model.json) stages them; its procedures are formulas, so an
// answered question is solved for real.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "fixture_support.hpp"
#include "qv/ask.hpp"

namespace {

using qv::json::Value;

const qv::ModelPack& choice_model() {
  static const qv::ModelPack pack = qv::test_fixtures::load_fixture_model("ask_choice_model.json");
  return pack;
}

Value ask(const std::string& question) { return qv::ask_question(choice_model(), question); }

// The result with the reader's trace of its ranked readings, whose scores a failure should show.
std::pair<Value, std::string> ask_traced(const std::string& question) {
  setenv("QV_ASK_DEBUG", "1", 1);
  testing::internal::CaptureStderr();
  Value result = ask(question);
  std::string trace = testing::internal::GetCapturedStderr();
  unsetenv("QV_ASK_DEBUG");
  return {std::move(result), std::move(trace)};
}

std::string text_of(const Value& result, const char* key) {
  const Value* v = result.find(key);
  return v && v->is_string() ? v->as_string() : v ? qv::json::write(*v) : "<absent>";
}

std::string keys_of(const Value& result) {
  std::string out;
  for (const auto& [k, _] : result.members()) out += (out.empty() ? "" : " ") + k;
  return out;
}

const char* const kFormsDisagree =
    "This question matches documented questions of different capabilities, or reads its values differently: "
    "choose one.";

// Matching documented questions are answered only when they name one capability, read the same values in the
// same order and ask for the same output; otherwise the user chooses among the capabilities they name.
TEST(AskAmbiguity, DocumentedQuestionsThatDisagree) {
  struct Case {
    const char* why;
    const char* question;
    const char* alternatives;
  } cases[] = {
      {"one wording documented for two capabilities: listed in key order, not in the order documented",
       "What does 2000 grow to at 4% over 10 periods?",
       R"([{"capability":"compound_growth","name":"Compound growth"},)"
       R"({"capability":"simple_growth","name":"Simple growth"}])"},
      {"one capability, its values documented in two orders", "Loan payment: 2000, 0.04, 36",
       R"([{"capability":"loan_payment","name":"Amortized loan payment"}])"},
      {"one capability and the same values, two asked outputs", "Growth of 2000 at 4% for 10 periods",
       R"([{"capability":"compound_growth","name":"Compound growth"}])"},
      {"the same number read as the whole 2000 by one form and as 2000.0 by the other",
       "Simple interest on 2000 at 0.04", R"([{"capability":"simple_interest","name":"Simple interest"}])"},
      // A documented refusal is no capability to choose: it is left out of the alternatives.
      {"documented as answered and as refused", "Interest on 1000 at 5% a year",
       R"([{"capability":"simple_interest","name":"Simple interest"}])"},
      {"refused for two different reasons", "Loan payment over 0 periods", "[]"},
  };
  for (const Case& c : cases) {
    Value r = ask(c.question);
    EXPECT_EQ(text_of(r, "outcome"), "AMBIGUOUS") << c.why;
    EXPECT_EQ(text_of(r, "message"), kFormsDisagree) << c.why;
    EXPECT_EQ(text_of(r, "alternatives"), c.alternatives) << c.why;
    EXPECT_EQ(keys_of(r), "outcome capability inputs target message alternatives reading") << c.why;
    EXPECT_EQ(text_of(r, "capability"), "null") << c.why;
    EXPECT_EQ(text_of(r, "reading"), "form") << c.why;
  }

  // Two documentations of one reading agree: answered through the form, with no alternatives.
  Value agreed = ask("Interest of 2000 at 4%");
  EXPECT_EQ(text_of(agreed, "outcome"), "SOLVED") << text_of(agreed, "message");
  EXPECT_EQ(text_of(agreed, "reading"), "form");
  EXPECT_EQ(text_of(agreed, "inputs"), R"({"principal":2000,"rate":0.04})");
  EXPECT_EQ(agreed.find("alternatives"), nullptr);
  ASSERT_NE(agreed.find("answer"), nullptr);
  EXPECT_EQ(text_of(*agreed.find("answer"), "value"), "80.0");
}

// The first complete reading is answered unless an incomplete one scores at least one and a half times as
// much: then the question may well mean the other capability, and the user chooses between the two.
TEST(AskAmbiguity, AnIncompleteReadingFarAhead) {
  // Every word of the loan payment's name is said, and its method's, but its number of periods is not; simple
  // interest takes both stated values and is asked for. The loan payment scores about 1.51 times as much.
  auto [far, far_trace] = ask_traced(
      "For an amortized loan payment by the annuity formula, with principal 1000 and rate 0.05, what is the "
      "interest?");
  EXPECT_EQ(text_of(far, "outcome"), "AMBIGUOUS") << far_trace;
  EXPECT_EQ(text_of(far, "message"), "This could be Amortized loan payment or Simple interest: choose one.");
  EXPECT_EQ(text_of(far, "capability"), "loan_payment");
  EXPECT_EQ(text_of(far, "alternatives"), R"([{"capability":"simple_interest","name":"Simple interest"}])");
  EXPECT_EQ(text_of(far, "needs"), R"(["periods"])");
  // The answer is gone; every other entry keeps its place.
  EXPECT_EQ(keys_of(far), "capability name kind inputs target target_named request reading alternatives outcome needs message");

  // Without "amortized" and the method the loan payment scores about 1.38 times as much: simple interest is answered.
  auto [near, near_trace] = ask_traced("For a loan payment with principal 1000 and rate 0.05, what is the interest?");
  EXPECT_EQ(text_of(near, "outcome"), "SOLVED") << near_trace;
  EXPECT_EQ(text_of(near, "capability"), "simple_interest");
  EXPECT_EQ(text_of(near, "inputs"), R"({"principal":1000.0,"rate":0.05})");
  EXPECT_EQ(near.find("alternatives"), nullptr);
  ASSERT_NE(near.find("answer"), nullptr);
  EXPECT_EQ(text_of(*near.find("answer"), "value"), "50.0");
}

}  // namespace
