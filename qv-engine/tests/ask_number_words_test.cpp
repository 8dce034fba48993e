// Numbers written in words: read as numbers where they count, left as words where they name a thing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "qv/ask_words.hpp"

namespace {

// The question's tokens as text, a number read from words shown as "#<value>".
std::string read(const char* text) {
  std::string out;
  for (const qv::Token& t : qv::with_number_words_read(qv::tokenize_question(text))) {
    if (!out.empty()) out += ' ';
    out += t.spelled ? "#" + t.text : t.text;
  }
  return out;
}

TEST(NumberWords, CountsReadAsNumbersAndThingsStayWords) {
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"Twelve customers, nine in the second hour", "#12 customers , #9 in the second hour"},
      {"twenty-five patients and two hundred controls", "#25 patients and #200 controls"},
      {"a thousand trials", "#1000 trials"},
      // A ten and its unit written apart are one number.
      {"thirty one sprouted, forty two failed", "#31 sprouted , #42 failed"},
      {"thirty one-star reviews", "#30 one-star reviews"},
      // A scale word alone after "every" or "per" is its number; elsewhere it stays a word.
      {"twelve in every thousand adults", "#12 in every #1000 adults"},
      {"3 per million doses", "3 per #1000000 doses"},
      {"thousands of users", "thousands of users"},
      // "one" counts in a share only.
      {"one in five days", "#1 in #5 days"},
      {"the small one earns 10", "the small one earns 10"},
      {"one of the boxes", "one of the boxes"},
      // Beside a figure or in brackets a number word names something.
      {"came up six 9 times", "came up six 9 times"},
      {"P(six) = 0.3", "p ( six ) = 0.3"},
      // A lone article is no number.
      {"a hundredth of it", "a hundredth of it"},
      // After "the", a number word followed by a verb or "of" points back at things told before.
      {"the two don't affect each other", "the two don't affect each other"},
      {"the three of them", "the three of them"},
      {"the two groups", "the #2 groups"},
      // A figure with an ordinal's ending is the ordinal, no number.
      {"3rd-down rate, the 2nd test, 21st day, 4 trials", "third - down rate , the second test , 21st day , 4 trials"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text), c.tokens) << c.text;
}

// A part of a unit of money is read in the unit, only in a question that writes amounts with a currency sign.
TEST(NumberWords, PartsOfMoneyInTheUnitOfTheAmounts) {
  struct Case {
    const char* text;
    double value;  // of the figure before "cents"
  } cases[] = {
      {"averages $7 with a standard deviation of 50 cents", 0.5},
      {"costs 7 dollars with a spread of 50 cents", 50.0},
  };
  for (const Case& c : cases) {
    const qv::Tokens read = qv::with_parts_of_money_read(qv::tokenize_question(c.text), c.text);
    const auto cents = std::find_if(read.begin(), read.end(), [](const qv::Token& t) { return t.raw == "50 cents"; });
    const auto figure = std::find_if(read.begin(), read.end(), [](const qv::Token& t) { return t.raw == "50"; });
    const qv::Token& told = cents != read.end() ? *cents : *figure;
    EXPECT_EQ(told.value, c.value) << c.text;
  }
}

}  // namespace
