// The ways one value is written in a question: percent words, thousands separators, fractions and counts in
// words.
#include <gtest/gtest.h>

#include <string>

#include "qv/ask_words.hpp"

namespace {

// The tokens of a text as "kind:raw" pieces, a number with its value.
std::string token_text(const qv::Tokens& tokens) {
  std::string out;
  for (const qv::Token& t : tokens) {
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case qv::TokenKind::Number: out += "N:" + t.raw + "=" + std::to_string(static_cast<long long>(t.value)); break;
      case qv::TokenKind::List: out += "L:" + t.raw; break;
      case qv::TokenKind::Word: out += "W:" + t.raw; break;
      default: out += "S:" + t.raw;
    }
  }
  return out;
}

TEST(AskValueForms, PercentWordsAndThousandsSeparators) {
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      // A percentage in words is the percent sign, however it is spelled.
      {"20 percent", "N:20=20 S:%"},
      {"20 Per Cent of them", "N:20=20 S:% W:of W:them"},
      {"5 pct", "N:5=5 S:%"},
      // Not after a number: the word stays a word ("per" and "percent" are then ordinary words).
      {"the percent chance", "W:the W:percent W:chance"},
      {"3 per day", "N:3=3 W:per W:day"},
      {"4 per centimetre", "N:4=4 W:per W:centimetre"},
      // Groups of three digits after commas are one number.
      {"pays 50,000 or 1,250,000", "W:pays N:50000=50000 W:or N:1250000=1250000"},
      {"-2,500 loss", "N:-2500=-2500 W:loss"},
      {"1,000.5", "N:1000.5=1000"},
      // A run written with commas is a list of numbers, not one number.
      {"counts 3,5,8", "W:counts N:3=3 S:, N:5=5 S:, N:8=8"},
      {"100,200,30", "N:100=100 S:, N:200=200 S:, N:30=30"},
      {"10,000,5", "N:10=10 S:, N:000=0 S:, N:5=5"},
      {"0,500", "N:0=0 S:, N:500=500"},
      {"1234,567", "N:1234=1234 S:, N:567=567"},
      {"5, 000", "N:5=5 S:, N:000=0"},
      // So are they in a list whose items a comma and a space part; a list written without spaces keeps its commas.
      {"[-20,000, 10,000, 1,250.5]", "L:[-20000, 10000, 1250.5]"},
      {"[[1,200, -300], [400, 450]]", "L:[[1200, -300], [400, 450]]"},
      {"{-20,000, 10,000}", "L:(-20000, 10000)"},
      {"[100,200,300]", "L:[100,200,300]"},
      {"(0.25, 0.5,0.25)", "L:(0.25, 0.5, 0.25)"},
      // A fraction in words is its number; a count or an ordinal before a part word is not one.
      {"one half", "N:0.5=0"},
      {"Two Thirds of", "N:0.666666666666667=0 W:of"},
      {"three quarters", "N:0.75=0"},
      {"the third quarter", "W:the W:third W:quarter"},
      {"one and a half", "W:one W:and W:a W:half"},
      {"one halfway", "W:one W:halfway"},
      // A sign right after a power sign belongs to the exponent; elsewhere it is an operation.
      {"x^-2", "W:x S:^ N:-2=-2"},
      {"x-2", "W:x S:- N:2=2"},
      // The possessive of a number that names a group is the number.
      {"store 1's rate", "W:store N:1=1 W:rate"},
      {"than store 2's?", "W:than W:store N:2=2 S:?"},
  };
  for (const Case& c : cases) EXPECT_EQ(token_text(qv::tokenize_question(c.text)), c.tokens) << c.text;
}

// The lexicon holds each fraction's number to the last bit, so that "one third" is read as 1/3 itself.
TEST(AskValueForms, FractionsInWordsHoldTheirExactNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"one half", 1.0 / 2.0}, {"one quarter", 1.0 / 4.0}, {"three quarters", 3.0 / 4.0},
      {"one third", 1.0 / 3.0}, {"two thirds", 2.0 / 3.0},
  };
  for (const Case& c : cases) {
    const qv::Tokens tokens = qv::tokenize_question(c.text);
    ASSERT_EQ(tokens.size(), 1u) << c.text;
    EXPECT_EQ(tokens[0].value, c.value) << c.text;
  }
}

TEST(AskValueForms, CountsInWords) {
  struct Case {
    const char* word;
    std::optional<std::int64_t> value;
  } cases[] = {
      // "fourty" is how the ten is often misspelt.
      {"zero", 0},        {"one", 1},         {"twelve", 12},       {"nineteen", 19},     {"twenty", 20},       {"forty", 40},
      {"ninety", 90},     {"twenty-five", 25},  {"ninety-nine", 99},  {"thirty-one", 31},   {"fourty", 40},
      {"twenty-ten", std::nullopt},             {"five-twenty", std::nullopt},              {"hundred", std::nullopt},
      {"single", std::nullopt},                 {"twenty-", std::nullopt},                  {"twenty-zero", std::nullopt},
      {"-five", std::nullopt},                  {"ten-five", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(qv::number_in_words(c.word), c.value) << c.word;
}

}  // namespace
