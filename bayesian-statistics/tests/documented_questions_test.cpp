// The documented questions of the built-in model data, each proved: prepared by the reader, its question and
// every check read back their own values, solve gives the documented outcome, asking it answers through that
// form alone. And every capability's example question (the domain pack's) reads as its own capability.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "bayes/model.hpp"
#include "qv/ask.hpp"
#include "qv/ask_forms.hpp"
#include "qv/ask_index.hpp"
#include "qv/ask_values.hpp"

namespace {

using qv::json::Value;

// trim_question gives a half-open range of token positions, and only that slice is kept, because
// the forms are matched here directly, without going through ask_question.
qv::Tokens trimmed_tokens(const std::string& q) {
  qv::Tokens all = qv::tokenize_question(q);
  auto [first, end] = qv::trim_question(all);
  return qv::Tokens(all.begin() + first, all.begin() + end);
}

// Empty when every stated value agrees with the value read.
std::string disagreement(const Value& stated, const qv::RequestInputs& read) {
  // Values read are converted to JSON first, so both sides are compared in the same
  // representation, by name and regardless of order.
  std::map<std::string, Value> got;
  for (const auto& [name, v] : read) got[name] = qv::input_value_to_json(v);
  std::string out;
  for (const auto& [name, v] : stated.members()) {
    auto it = got.find(name);
    if (it == got.end()) out += name + " not read; ";
    else if (!qv::values_agree(v, it->second, false)) out += name + " read as " + qv::json::write(it->second) + "; ";
  }
  // Catches inputs that were read but never stated. If a and b are stated but a and c are read,
  // the sizes agree, yet b has already been reported above.
  if (got.size() != stated.members().size()) out += "other inputs read; ";
  return out;
}

// A result without an inputs object gives an empty list, which disagreement then reports as every
// stated name not read.
qv::RequestInputs inputs_of(const Value& result) {
  qv::RequestInputs out;
  if (const Value* in = result.find("inputs"); in && in->is_object())
    for (const auto& [name, v] : in->members()) out.emplace_back(name, qv::input_value_from_json(v));
  return out;
}

TEST(DocumentedQuestions, EveryFormIsProvedAndMatchesAlone) {
  const qv::ModelPack& model = bayes::bundled_model();
  auto index = qv::capability_index(model);
  std::map<std::string, int> answered_per_capability;
  for (const Value& form : model.forms) {
    const std::string q = form.find("q")->as_string();
    SCOPED_TRACE(q);
    auto prepared = qv::index_documented_forms(model, form);
    ASSERT_TRUE(prepared.has_value()) << "the reader leaves the form out";
    const std::string outcome = form.find("outcome")->as_string();
    const qv::Tokens tokens = trimmed_tokens(q);

    // The question is tried against every form in the index, not just its own. Several forms may
    // match it, provided they lead to the same result.
    for (const qv::PreparedForm& other : index->forms) {
      auto values = qv::match_documented_form(other, tokens);
      if (!values) continue;
      if (outcome != "SOLVED") {
        // A question documented as not solved may match only forms that carry no capability and
        // have the same outcome, or it could be answered after all.
        EXPECT_TRUE(other.key.empty() && other.outcome == outcome) << "also matches a form of " << other.key;
        continue;
      }
      EXPECT_EQ(other.key, prepared->key) << "also matches a form of another capability";
      EXPECT_EQ(disagreement(*form.find("inputs"), *values), "") << "also matches a form that reads other values";
    }

    const Value result = qv::ask_question(model, q);
    EXPECT_EQ(result.find("outcome")->as_string(), outcome) << result.find("message")->as_string();
    EXPECT_EQ(result.find("reading")->as_string(), "form");
    // Forms with another outcome end here, since the key, inputs and checks read below are needed
    // only for solved ones.
    if (outcome != "SOLVED") continue;

    const std::string key = form.find("key")->as_string();
    ++answered_per_capability[key];
    auto own = qv::match_documented_form(*prepared, tokens);
    ASSERT_TRUE(own.has_value()) << "its own question does not match it";
    EXPECT_EQ(disagreement(*form.find("inputs"), *own), "");
    // Solving directly from the matched values separates a fault in the procedure from one in the
    // path through ask_question, which is compared next.
    EXPECT_EQ(qv::solve(model, key, *own, std::nullopt).outcome, "SOLVED");
    EXPECT_EQ(result.find("capability")->as_string(), key);
    EXPECT_EQ(disagreement(*form.find("inputs"), inputs_of(result)), "");

    for (const Value& check : form.find("checks")->items()) {
      const std::string cq = check.find("q")->as_string();
      // Check questions go through the same prepared form and are compared with their own inputs,
      // so the form has to take its values from the wording it is given.
      auto read = qv::match_documented_form(*prepared, trimmed_tokens(cq));
      ASSERT_TRUE(read.has_value()) << "check does not match: " << cq;
      EXPECT_EQ(disagreement(*check.find("inputs"), *read), "") << "check: " << cq;
    }
  }
  // Looking up a capability with no solved form inserts a count of 0, so it fails here instead of
  // being passed over.
  for (const qv::Procedure& p : model.procedures)
    EXPECT_GE(answered_per_capability[p.key], 3) << p.key << " has fewer than three answered questions";
}

// A file that cannot be opened yields an empty text without an error, which leaves detection to
// the caller's check on parsing.
std::string read_pack_text() {
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/../../../desktop/data/domain_pack.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(DocumentedQuestions, EveryExampleQuestionReadsAsItsOwnCapability) {
  const qv::ModelPack& model = bayes::bundled_model();
  auto pack = qv::json::parse(read_pack_text());
  ASSERT_TRUE(pack.has_value());
  std::size_t own = 0;
  for (const auto& [key, cap] : pack->find("caps")->members()) {
    const std::string q = cap.find("question")->as_string();
    const Value result = qv::ask_question(model, q);
    const Value* capability = result.find("capability");
    // The capability can be absent or not a string, so both are tested before its text is read.
    const bool read_as_own = capability && capability->is_string() && capability->as_string() == key &&
                             result.find("outcome")->as_string() == "SOLVED";
    EXPECT_TRUE(read_as_own) << key << ": " << q << " -> " << result.find("message")->as_string();
    own += read_as_own ? 1 : 0;
  }
  // Also catches a capability missing from the pack: every question present could pass the loop
  // while the total stays below the number of procedures.
  EXPECT_EQ(own, model.procedures.size());
}

}  // namespace

namespace {

std::string read_paraphrases_text() {
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/paraphrases.json");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Two questions a capability, written fresh and not documented: the candidate road must read them. Most are
// still read incompletely (the reader doubts what it cannot account for); the share read is held from falling.
TEST(DocumentedQuestions, ParaphrasesGoThroughTheReader) {
  const qv::ModelPack& model = bayes::bundled_model();
  auto paraphrases = qv::json::parse(read_paraphrases_text());
  ASSERT_TRUE(paraphrases.has_value());
  std::size_t read = 0;
  std::map<std::string, int> per_capability;
  for (const Value& p : paraphrases->items()) {
    const std::string key = p.find("key")->as_string();
    const std::string q = p.find("q")->as_string();
    ++per_capability[key];
    const Value result = qv::ask_question(model, q);
    // A paraphrase that matched a form would bypass the reader this test is meant to exercise.
    EXPECT_NE(result.find("reading")->as_string(), "form") << "a paraphrase matches a documented question: " << q;
    const Value* capability = result.find("capability");
    // Unsolved questions and those read as another capability are not failures by themselves; they
    // only lower the count checked at the end.
    if (result.find("outcome")->as_string() != "SOLVED" || !capability->is_string() || capability->as_string() != key)
      continue;
    // Once the right capability has answered, the inputs must agree as well: a wrong value fails
    // the test outright, whatever the total.
    EXPECT_EQ(disagreement(*p.find("inputs"), inputs_of(result)), "") << q;
    ++read;
  }
  for (const qv::Procedure& proc : model.procedures) EXPECT_EQ(per_capability[proc.key], 2) << proc.key;
  // Stores the count in the test report, so a rise or fall above the limit is visible even when
  // the test passes.
  RecordProperty("paraphrases_read", static_cast<int>(read));
  // This is a lower limit, not an exact count: 147 correct readings pass and 146 fail, while
  // improvements need no change here.
  EXPECT_GE(read, 147u) << "of " << paraphrases->items().size();
}

}  // namespace
