// The question reader's lexicon: the built-in one loads and answers lookups by table shape, and the loader refuses
// data that does not hold exactly the tables the code names, each well formed.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "qv/ask_lexicon.hpp"
#include "qv/json.hpp"

namespace qv {
namespace {

json::Value built_in_source() {
  std::ifstream in(QV_LEXICON_PATH);
  std::ostringstream text;
  text << in.rdbuf();
  return json::parse(text.str()).value();
}

json::Value& table(json::Value& lexicon, std::string_view name) {
  for (auto& [key, value] : lexicon.members())
    if (key == "tables")
      for (auto& [table_name, entry] : value.members())
        if (table_name == name) return entry;
  throw std::runtime_error("no table " + std::string(name));
}

void remove_member(json::Value& object, std::string_view key) {
  std::erase_if(object.members(), [&](const json::Member& m) { return m.first == key; });
}

TEST(Lexicon, BuiltInTablesAnswerByShape) {
  EXPECT_TRUE(lex(Lex::operation_nouns).contains("quotient"));
  EXPECT_FALSE(lex(Lex::operation_nouns).contains("times"));
  ASSERT_NE(lex(Lex::operation_kin).group_of("times"), nullptr);
  EXPECT_TRUE(lex(Lex::operation_kin).group_of("times")->front() == "times");
  EXPECT_EQ(lex(Lex::operation_kin).group_of("posterior"), nullptr);
  EXPECT_EQ(lex(Lex::choices_in_full).value_of("natural logarithm"), "ln");
  EXPECT_EQ(lex(Lex::choices_in_full).value_of("ln"), std::nullopt);  // keys only, not values
  ASSERT_NE(lex(Lex::distribution_subjects).words_of("gamma"), nullptr);
  EXPECT_EQ(lex(Lex::distribution_subjects).words_of("normal"), nullptr);
  EXPECT_EQ(lex(Lex::repetition_words).number_of("twice"), 2.0);
  EXPECT_EQ(lex(Lex::repetition_words).number_of("two"), std::nullopt);
  // Keys need not be letters: a sign states a bound as its words do.
  EXPECT_EQ(lex(Lex::bound_words).value_of("≥"), "least");
  EXPECT_EQ(lex(Lex::bound_words).value_of("exceed"), "more");
  EXPECT_TRUE(lex(Lex::bound_words).contains("<"));
  // Opposite senses come in pairs of groups.
  EXPECT_EQ(lex(Lex::opposite_senses).groups().size() % 2, 0u);
  EXPECT_EQ(lex(Lex::number_words).number_of("twelve"), 12.0);
  EXPECT_EQ(lex(Lex::number_words).number_of("dozen"), std::nullopt);
  // A lookup in a table of another shape finds nothing rather than something else.
  EXPECT_EQ(lex(Lex::operation_nouns).value_of("ratio"), std::nullopt);
  EXPECT_EQ(lex(Lex::operation_nouns).group_of("ratio"), nullptr);
}

// The reader tries the phrases of these tables in data order and reads the first one written: a phrase after one
// it begins with ("to the power" before "to the power of") could never be read.
TEST(Lexicon, PhrasesTriedInOrderCanEachBeRead) {
  for (const Lex table : {Lex::power_phrases, Lex::question_openers}) {
    const std::vector<std::string>& phrases = lex(table).words();
    for (std::size_t i = 0; i < phrases.size(); ++i)
      for (std::size_t j = i + 1; j < phrases.size(); ++j)
        EXPECT_FALSE(phrases[j].starts_with(phrases[i] + " ")) << phrases[i] << " hides " << phrases[j];
  }
}

TEST(Lexicon, LoaderRefusesFaultyData) {
  struct Case {
    const char* fault;
    std::function<void(json::Value&)> change;
    const char* error;
  };
  const Case cases[] = {
      {"a table the code names is missing",
       [](json::Value& l) { remove_member(*const_cast<json::Value*>(l.find("tables")), "operation_nouns"); },
       "table \"operation_nouns\" is missing"},
      {"a table the code does not name",
       [](json::Value& l) {
         const_cast<json::Value*>(l.find("tables"))
             ->set("spare", json::Value::object({{"about", json::Value::string("x")},
                                                 {"words", json::Value::array({json::Value::string("x")})}}));
       },
       "table \"spare\" is not one the reader uses"},
      {"no about text", [](json::Value& l) { remove_member(table(l, "operation_nouns"), "about"); },
       "table \"operation_nouns\" needs an \"about\" text"},
      {"the wrong shape",
       [](json::Value& l) {
         remove_member(table(l, "operation_nouns"), "words");
         table(l, "operation_nouns").set("pairs", json::Value::object({{"sum", json::Value::string("plus")}}));
       },
       "table \"operation_nouns\" needs a non-empty \"words\" list"},
      {"an upper-case word",
       [](json::Value& l) {
         const_cast<json::Value*>(table(l, "operation_nouns").find("words"))->push_back(json::Value::string("Total"));
       },
       "table \"operation_nouns\" holds \"Total\", which is not lower-case"},
      {"a word twice",
       [](json::Value& l) {
         const_cast<json::Value*>(table(l, "operation_nouns").find("words"))->push_back(json::Value::string("sum"));
       },
       "table \"operation_nouns\" holds \"sum\" twice"},
      {"a word in two groups",
       [](json::Value& l) {
         const_cast<json::Value*>(table(l, "operation_kin").find("groups"))
             ->push_back(json::Value::array({json::Value::string("ratio")}));
       },
       "table \"operation_kin\" holds \"ratio\" twice"},
      {"blanks around a phrase",
       [](json::Value& l) { table(l, "choices_in_full").set("pairs", json::Value::object({{"e to the ", json::Value::string("exp")}})); },
       "table \"choices_in_full\" holds \"e to the \", with blanks around or doubled"},
      {"a keyed entry without words",
       [](json::Value& l) {
         table(l, "distribution_subjects").set("keyed", json::Value::object({{"beta", json::Value::array()}}));
       },
       "table \"distribution_subjects\" gives \"beta\" no list of words"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    json::Value lexicon = built_in_source();
    ASSERT_TRUE(Lexicon::parse(json::write(lexicon)).has_value());
    c.change(lexicon);
    const auto parsed = Lexicon::parse(json::write(lexicon));
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error(), c.error);
  }
  EXPECT_FALSE(Lexicon::parse("{\"tables\": ").has_value());
}

}  // namespace
}  // namespace qv
