// The keywords of the built-in capabilities: the everyday words people use for a capability, which the search
// and the question reader weigh next to its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bayes/model.hpp"
#include "qv/ask_words.hpp"
#include "qv/utf8.hpp"

namespace {

// A one-letter word is a variable's name ("x", "u", "b"): as a keyword it would pull every question that names
// such a variable towards the capability, as "u-shaped" would through its part "u".
TEST(BuiltInKeywords, EveryCapabilityHasThemAndNoneIsAVariableName) {
  for (const qv::Procedure& p : bayes::bundled_model().procedures) {
    EXPECT_FALSE(p.keywords.empty()) << p.key;
    for (const std::string& keyword : p.keywords) {
      // The reader lower-cases questions: a capital letter could never match.
      EXPECT_TRUE(std::none_of(keyword.begin(), keyword.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
          << p.key << ": '" << keyword << "' is not lower-case";
      const std::vector<std::string> words = qv::text_words(keyword);
      EXPECT_FALSE(words.empty()) << p.key << ": '" << keyword << "' reads as no word";
      for (const std::string& w : words)
        EXPECT_GT(qv::utf8_length(w), 1u) << p.key << ": '" << keyword << "' gives the one-letter word '" << w << "'";
    }
  }
}

}  // namespace
