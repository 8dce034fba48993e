// Asking questions in words of the built-in model, as the ask box does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "bayes/model.hpp"
#include "qv/ask.hpp"
#include "qv/py_error.hpp"

namespace {

using qv::json::Value;

Value ask(const std::string& q) { return qv::ask_question(bayes::bundled_model(), q); }

std::string text_of(const Value& result, const char* key) {
  const Value* v = result.find(key);
  return v && v->is_string() ? v->as_string() : v ? qv::json::write(*v) : "<absent>";
}

TEST(AskQuestion, LimitsAndUnreadableQuestions) {
  std::string exactly(1990, 'x');
  exactly += " posterior";  // 2000 characters, one of them multi-byte below
  std::string multibyte = std::string(1998, 'x') + " \u03B2";
  std::string words400;
  for (int i = 0; i < 400; ++i) words400 += "x ";
  struct Case {
    std::string question;
    const char* outcome;
    const char* message;  // empty: not this test's concern
  } cases[] = {
      {std::string(2001, 'x'), "INVALID_INPUT", "The question is longer than 2000 characters."},
      {multibyte + "\u03B2", "INVALID_INPUT", "The question is longer than 2000 characters."},
      {words400, "INVALID_INPUT", "The question is too long to read."},
      {"", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
      {"   ", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
      {"what is the answer?", "UNRECOGNIZED_FORMAT",
       "No capability of this model matches these words. Search the capabilities or use one of the documented "
       "examples."},
      {"zzz qqq", "UNRECOGNIZED_FORMAT", ""},
  };
  for (const Case& c : cases) {
    Value r = ask(c.question);
    EXPECT_EQ(text_of(r, "outcome"), c.outcome) << c.question.substr(0, 40);
    if (*c.message) {
      EXPECT_EQ(text_of(r, "message"), c.message) << c.question.substr(0, 40);
    }
    EXPECT_EQ(text_of(r, "capability"), "null");
  }
  std::string words399;
  for (int i = 0; i < 398; ++i) words399 += "x ";
  words399 += "posterior";
  EXPECT_NE(text_of(ask(words399), "message"), "The question is too long to read.");
  EXPECT_NE(text_of(ask(exactly), "message"), "The question is longer than 2000 characters.");
  EXPECT_NE(text_of(ask(multibyte), "message"), "The question is longer than 2000 characters.");
}

TEST(AskQuestion, DocumentedQuestionTypedExactly) {
  Value r = ask(
      "What is the probability that A beats B when A has posterior alpha 21 and beta 81 and B has posterior alpha 31 "
      "and beta 71?");
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED");
  EXPECT_EQ(text_of(r, "reading"), "form");
  EXPECT_EQ(text_of(r, "capability"), "ab_test_probability_beta");
  EXPECT_EQ(text_of(r, "inputs"), R"({"alpha_a":21.0,"alpha_b":31.0,"beta_a":81.0,"beta_b":71.0})");
  EXPECT_EQ(text_of(r, "message"), "Bayesian A/B test: probability that A beats B.");
  EXPECT_EQ(r.members().back().first, "answer");

  // A documented question whose values the capability refuses.
  Value invalid = ask("What is the probability that A beats B when alpha_b is 3.5, alpha_a 2, beta_a 2 and beta_b 2?");
  EXPECT_EQ(text_of(invalid, "outcome"), "INVALID_INPUT");
  EXPECT_EQ(text_of(invalid, "reading"), "form");
  EXPECT_EQ(text_of(invalid, "capability"), "null");
  // The values are what is wrong, not the capability: the message says so and names it.
  EXPECT_EQ(text_of(invalid, "message"),
            "This documented question states values that Bayesian A/B test: probability that A beats B does not "
            "accept: see the capability's guide for the values it takes.");
  Value missing = ask("What is the probability that variant A beats variant B?");
  EXPECT_EQ(text_of(missing, "outcome"), "NEEDS_INPUT");
  EXPECT_EQ(text_of(missing, "message"),
            "This documented question leaves out a value that Bayesian A/B test: probability that A beats B needs: "
            "see the capability's guide for its inputs.");
}

TEST(AskQuestion, ADocumentedWordingWithOtherValuesIsAnswered) {
  // Both prior values sit in one list; the documented question states them apart, the user may not.
  Value r = ask("Beta prior (2, 2), 7 successes in 10 trials: posterior mean?");
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED");
  EXPECT_EQ(text_of(r, "reading"), "form");
  EXPECT_EQ(text_of(r, "inputs"), R"({"alpha":2.0,"beta":2.0,"successes":7,"trials":10})");
  EXPECT_EQ(text_of(*r.find("answer"), "value"), "0.642857142857");  // (2 + 7) / (2 + 2 + 10)
}

TEST(AskQuestion, NegationWordsMakeEveryReadingIncomplete) {
  struct Case {
    const char* question;
    const char* word;
  } cases[] = {
      {"What is the posterior mean with alpha = 2, beta = 3, successes = 7, trials = 10, not 12?", "not"},
      {"What is the posterior mean with alpha = 2, beta = 3, successes = 7, trials = 10 counter-clockwise?",
       "clockwise"},
  };
  for (const Case& c : cases) {
    Value r = ask(c.question);
    EXPECT_EQ(text_of(r, "outcome"), "NEEDS_INPUT") << c.question;
    EXPECT_NE(text_of(r, "message").find(std::string("the word '") + c.word +
                                         "' changes the meaning in a way this reader does not read"),
              std::string::npos)
        << text_of(r, "message");
  }
}

TEST(AskQuestion, PlacesExplicitAssignmentsAndReadsTheAskedOutput) {
  Value r =
      ask("What is the posterior mean of a beta-binomial with alpha = 2, beta = 3, successes = 7 and trials = 10?");
  EXPECT_EQ(text_of(r, "capability"), "beta_binomial_posterior");
  EXPECT_EQ(text_of(r, "reading"), "reader");
  EXPECT_EQ(text_of(r, "inputs"), R"({"alpha":2.0,"beta":3.0,"successes":7.0,"trials":10.0})");
  EXPECT_EQ(text_of(r, "target"), "posterior_mean");
}

TEST(AskQuestion, TheReadersSolveIsBoundedByAWorkLimit) {
  const qv::ModelPack& m = bayes::bundled_model();
  // The costliest worked examples take about 250 000 steps; the reader's limit leaves ample room.
  const qv::RequestInputs hdi{{"alpha", 2000.5}, {"beta", 3000.5}, {"level", 0.9}};
  qv::Answer within = qv::solve_within_work_limit(m, "beta_hdi", hdi, std::nullopt, qv::kAskSolveWorkLimit);
  EXPECT_EQ(within.outcome, "SOLVED") << within.message;
  qv::Answer over = qv::solve_within_work_limit(m, "beta_hdi", hdi, std::nullopt, 100);
  EXPECT_EQ(over.outcome, "OUT_OF_SCOPE");
  EXPECT_EQ(over.message,
            "This needs more computation than a question in words is given. Open the capability and compute it from "
            "the form.");
  // The budget is unlimited again afterwards.
  EXPECT_EQ(qv::solve(m, "beta_hdi", hdi, std::nullopt).outcome, "SOLVED");
  EXPECT_FALSE(qv::take_work_limit_hit());
}

TEST(AskQuestion, DebugTraceOnlyForExactlyOne) {
  const std::string q = "What is the posterior mean of a beta-binomial with alpha = 2, beta = 3, successes = 7?";
  struct Case {
    const char* value;
    bool traced;
  } cases[] = {{"1", true}, {"true", false}, {"01", false}, {"1 ", false}};
  for (const Case& c : cases) {
    setenv("QV_ASK_DEBUG", c.value, 1);
    testing::internal::CaptureStderr();
    ask(q);
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("QV_ASK_DEBUG");
    if (!c.traced) {
      EXPECT_EQ(err, "") << c.value;
      continue;
    }
    std::size_t lines = std::count(err.begin(), err.end(), '\n');
    EXPECT_GE(lines, 1u);
    EXPECT_LE(lines, 8u);
    EXPECT_EQ(err.substr(0, 40), "beta_binomial_posterior                 ");
    EXPECT_EQ(err.substr(40, 7), " score ");
  }
}

}  // namespace
