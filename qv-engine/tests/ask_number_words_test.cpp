// Numbers written in words: read as numbers where they count, left as words where they name a thing.
#include <gtest/gtest.h>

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
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.text), c.tokens) << c.text;
}

}  // namespace
