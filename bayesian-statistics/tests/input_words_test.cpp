// The everyday words of the built-in capabilities' inputs, as the question reader reads them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "bayes/model.hpp"
#include "qv/ask_reading.hpp"

namespace {

// The loader compares the words as written; the reader compares them spelled and without stop words, where
// "trial" and "trials", or "rate of a" and "rate", become one word. Either way a word must name one input.
TEST(BuiltInInputWords, EveryCapabilityHasThemAndTheReaderGivesEachToOneInput) {
  for (const qv::Procedure& p : bayes::bundled_model().procedures) {
    std::size_t inputs_with_words = 0;
    std::map<std::string, std::string> owner;
    for (const qv::ProcedureInput& in : p.inputs) {
      if (!in.words.empty()) ++inputs_with_words;
      for (const std::string& word : in.words) {
        qv::ProcedureInput only;  // no meaning and no symbol: the word alone, as the reader holds it
        only.words = {word};
        const qv::WordSet read = qv::input_words(only);
        ASSERT_EQ(read.size(), 1u) << p.key << "." << in.symbol << ": '" << word << "' reads as no word";
        const std::string& as_read = *read.begin();
        auto [it, fresh] = owner.emplace(as_read, in.symbol);
        EXPECT_TRUE(fresh || it->second == in.symbol)
            << p.key << ": '" << as_read << "' is read for both " << it->second << " and " << in.symbol;
      }
    }
    EXPECT_GT(inputs_with_words, 0u) << p.key;
  }
}

}  // namespace
