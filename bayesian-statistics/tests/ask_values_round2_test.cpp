// Stated values placed on a capability's inputs when the words right before two values are the same: the
// clause each value stands in tells them apart, and where nothing does, the values stay unread.
#include <gtest/gtest.h>

#include <string>

#include "bayes/model.hpp"
#include "qv/ask.hpp"

namespace {

using qv::json::Value;

std::string text_of(const Value& result, const char* key) {
  const Value* v = result.find(key);
  return v && v->is_string() ? v->as_string() : v ? qv::json::write(*v) : "<absent>";
}

struct Case {
  const char* question;
  const char* capability;
  const char* inputs;   // the inputs read, as JSON
  const char* outcome;  // SOLVED when every value is placed and nothing is in doubt
};

void expect_read(const Case& c) {
  const Value r = qv::ask_question(bayes::bundled_model(), c.question);
  EXPECT_EQ(text_of(r, "capability"), c.capability) << c.question;
  EXPECT_EQ(text_of(r, "inputs"), c.inputs) << c.question;
  EXPECT_EQ(text_of(r, "outcome"), c.outcome) << c.question << "\n" << text_of(r, "message");
}

TEST(AskValuesRound2, TheClauseOfAValueTellsTwoAlikeLabelsApart) {
  const Case cases[] = {
      // "has a loss of" labels both values; what each clause opens with says which loss it is.
      {"For a suspected infection, treating a healthy patient has a loss of 3, while failing to treat a sick one "
       "has a loss of 27. The probability of infection is 0.05. Should we treat?",
       "treatment_threshold", R"({"loss_fp":3.0,"loss_fn":27.0,"probability":0.05})", "SOLVED"},
      // Clauses joined by "but".
      {"Treating needlessly has a loss of 1, but failing to treat a real case has a loss of 12. The chance of the "
       "disease is 0.2. Should we treat?",
       "treatment_threshold", R"({"loss_fp":1.0,"loss_fn":12.0,"probability":0.2})", "SOLVED"},
      // Clauses that name neither loss leave both values unread.
      {"The loss is 5 in one case, while the loss is 20 in the other. The probability is 0.3. Should we treat?",
       "treatment_threshold", R"({"probability":0.3})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

}  // namespace
