// The form shown when no capability reads a question completely: the asker finishes the question there, so it
// must be the capability the question is about, not one that scores alike on its words but has no place for
// a word the question says.
#include <gtest/gtest.h>

#include <string>

#include "ask_support.hpp"

namespace {

using ask_support::ask;
using ask_support::text_of;

struct Case {
  const char* question;
  const char* capability;
};

TEST(AskFormShown, TheFormShownHasAPlaceForEveryWordTheQuestionSays) {
  const Case cases[] = {
      // The sum's words score as well as the product's, but a sum has no place for "product"; the second
      // value's uncertainty is left out, so that the form is shown.
      {"A speed of 3.0 m/s with standard uncertainty 0.1 m/s and, independently, a time of 20 s. The distance is "
       "their product. What is the standard uncertainty of that product?",
       "uncertainty_product_quotient"},
      {"A count rate of 40 per s with standard uncertainty 2 per s and, independently, a duration of 30 s. The "
       "total count is their product. What is the standard uncertainty of that product?",
       "uncertainty_product_quotient"},
      // "product" as goods: no capability that mentions it scores alike, so the decision's form stays. The
      // seasons' chances are left out.
      {"We could release the product now or delay it. Releasing earns 400 in a good season and -200 in a poor "
       "one; delaying earns 50 either way. What is the most a perfect forecast is worth?",
       "expected_value_of_perfect_information"},
  };
  for (const Case& c : cases) {
    const qv::json::Value r = ask(c.question);
    EXPECT_EQ(text_of(r, "outcome"), "NEEDS_INPUT") << c.question << "\n" << text_of(r, "message");
    EXPECT_EQ(r.find("answer"), nullptr) << c.question;
    EXPECT_EQ(text_of(r, "capability"), c.capability) << c.question << "\n" << text_of(r, "message");
  }
}

// A reading that places every stated value keeps its form over one that places none, even when it has no
// place for one word: the asker would have to type every value again on the other.
TEST(AskFormShown, AFormThatTakesTheStatedValuesIsNotSetAsideForOneWord) {
  const qv::json::Value r =
      ask("What is the Poisson posterior mean for alpha = 4, beta = 6, successes = 3, trials = 9?");
  EXPECT_EQ(text_of(r, "outcome"), "NEEDS_INPUT") << text_of(r, "message");
  EXPECT_EQ(text_of(r, "capability"), "beta_binomial_posterior") << text_of(r, "message");
  EXPECT_NE(text_of(r, "message").find("'poisson'"), std::string::npos) << text_of(r, "message");
}

}  // namespace
