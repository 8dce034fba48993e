// The everyday words of a procedure's outputs in model data: read with the output, lower-case, and each owned by
// one output of the procedure.
#include <gtest/gtest.h>

#include <string>

#include "qv/pack.hpp"

namespace qv {
namespace {

std::string model_with_outputs(const std::string& outputs) {
  return R"({"kinds": {}, "relations": [], "procedures": [{"key": "p", "outputs": [)" + outputs +
         R"(]}], "model": "m"})";
}

TEST(LoadModelPack, OutputWordsAreLowerCaseAndOwnedByOneOutput) {
  struct Case {
    const char* outputs;
    const char* error;  // empty: the model loads
  };
  const Case cases[] = {
      {R"({"symbol": "ce", "words": ["sure amount", "cash equivalent"]}, {"symbol": "rp", "words": ["risk premium"]})",
       ""},
      {R"({"symbol": "ce"}, {"symbol": "rp", "words": []})", ""},
      {R"({"symbol": "ce", "words": ["sure amount"]}, {"symbol": "rp", "words": ["sure amount"]})",
       "p: the word 'sure amount' is given to both ce and rp"},
      {R"({"symbol": "ce", "words": ["Sure amount"]})", "p: the word 'Sure amount' of ce is not lower-case"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outputs);
    auto pack = load_model_pack(model_with_outputs(c.outputs));
    if (*c.error == '\0') {
      ASSERT_TRUE(pack.has_value()) << pack.error();
    } else {
      ASSERT_FALSE(pack.has_value());
      EXPECT_EQ(pack.error(), c.error);
    }
  }
  auto pack = load_model_pack(model_with_outputs(R"({"symbol": "ce", "words": ["sure amount", 3]})"));
  ASSERT_TRUE(pack.has_value()) << pack.error();
  EXPECT_EQ(pack->procedures[0].outputs[0].words, std::vector<std::string>{"sure amount"});  // a non-text is skipped
}

// An input and an output may share a word: they are told apart by where the word stands (a value next to it, or
// the asked phrase).
TEST(LoadModelPack, AnOutputMayShareAWordWithAnInput) {
  auto pack = load_model_pack(R"({"kinds": {}, "relations": [], "procedures": [{"key": "p", )"
                              R"("inputs": [{"symbol": "prevalence", "words": ["base rate"]}], )"
                              R"("outputs": [{"symbol": "p_positive", "words": ["base rate"]}]}], "model": "m"})");
  ASSERT_TRUE(pack.has_value()) << pack.error();
}

}  // namespace
}  // namespace qv
