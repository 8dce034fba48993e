// The built-in domain pack against the catalog, the model data and the question reader: every capability of
// the catalog has its texts, named as the catalog names it, listing the model's outputs, with a question
// that reads as that capability, a worked example that the engine solves and explanations that fill from
// that example's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "bayes/model.hpp"
#include "data/catalog.hpp"
#include "data/domain_pack.hpp"
#include "math/math_node.hpp"
#include "qv/ask.hpp"
#include "qv/explain.hpp"
#include "qv/solve.hpp"

namespace desktop {
namespace {

using qv::json::Value;

// The one id under which the catalog row, the pack and the explanations are looked up.
constexpr std::string_view kModel = "bayesian_statistics";

// Returns a pointer into the bundled model's own list, or null for an unknown key. Callers assert
// on it before use.
const qv::Procedure* procedure_of(std::string_view key) {
  const auto& procedures = bayes::bundled_model().procedures;
  auto it = std::ranges::find(procedures, key, &qv::Procedure::key);
  return it == procedures.end() ? nullptr : &*it;
}

// Capability key to catalog title.
std::map<std::string, std::string> catalog_titles() {
  std::map<std::string, std::string> titles;
  const IndexModel* row = find_index_model(kModel);
  // A missing catalog row gives an empty map, which the count check in the first test then
  // reports.
  if (!row) return titles;
  for (const IndexTopic& topic : row->topics)
    for (const IndexCapability& cap : topic.caps) titles.emplace(cap.key, cap.title);
  return titles;
}

// The pack's entries in key order, so failures read the same from run to run.
std::map<std::string, const CapData*> pack_entries() {
  // The map holds pointers to the pack's entries, not copies, so it relies on the shared pack
  // staying in place. The pack is dereferenced without a check and must therefore exist.
  std::map<std::string, const CapData*> entries;
  for (const auto& [key, cap] : domain_pack(kModel)->caps) entries.emplace(key, &cap);
  return entries;
}

// A form value as the computation hands it to the explanation: a number when the text reads as one.
Value typed_value(const std::string& text) {
  // Parsing alone is not enough: "true" is valid JSON but no number, so it stays the text "true".
  auto number = qv::json::parse(text);
  return number && number->is_number() ? *number : Value::string(text);
}

TEST(BuiltinDomainPackContent, HoldsEveryCatalogCapabilityUnderItsTitle) {
  const std::map<std::string, std::string> titles = catalog_titles();
  // Fixes the size of the catalog, so that an empty catalog and an empty pack cannot agree with
  // each other. Adding a capability means changing this number.
  ASSERT_EQ(titles.size(), 78u);
  std::set<std::string> expected_keys;
  for (const auto& [key, title] : titles) expected_keys.insert(key);
  std::set<std::string> keys;
  for (const auto& [key, cap] : pack_entries()) {
    keys.insert(key);
    SCOPED_TRACE(key);
    auto title = titles.find(key);
    // Stops at a key the catalog lacks, because the title is dereferenced next.
    ASSERT_NE(title, titles.end()) << "not a capability of the catalog";
    EXPECT_EQ(cap->name, title->second);
    EXPECT_EQ(cap->kind, "procedure");
  }
  // The loop has shown that each pack key is in the catalog. Comparing the sets also catches a
  // catalog capability that the pack leaves out.
  EXPECT_EQ(keys, expected_keys);
}

TEST(BuiltinDomainPackContent, EachEntryDescribesItsProcedure) {
  for (const auto& [key, cap] : pack_entries()) {
    SCOPED_TRACE(key);
    const qv::Procedure* procedure = procedure_of(key);
    ASSERT_NE(procedure, nullptr);
    EXPECT_FALSE(cap->purpose.empty());
    EXPECT_FALSE(cap->eq.empty());
    // The tree is dereferenced on the next line, so a missing one must end the test here.
    ASSERT_TRUE(cap->math.has_value());
    auto checked = check_math_node(*cap->math);
    EXPECT_TRUE(checked) << "formula tree: " << checked.error();
    for (std::size_t i = 0; i < cap->cond_math.size(); ++i) {
      // A condition may have no tree, and its place in the list is then empty. The index still
      // counts it, so the failure message names the right condition.
      if (!cap->cond_math[i]) continue;
      auto condition = check_math_node(*cap->cond_math[i]);
      EXPECT_TRUE(condition) << "tree of condition " << i << ": " << condition.error();
    }
    EXPECT_FALSE(cap->question.empty());
    EXPECT_FALSE(cap->conditions.empty());
    // The trees are either left out altogether or given one for each condition, since the two
    // lists are matched by index.
    if (!cap->cond_math.empty()) {
      EXPECT_EQ(cap->cond_math.size(), cap->conditions.size());
    }
    EXPECT_FALSE(cap->target.has_value());

    std::vector<std::string> symbols;
    for (const Output& output : cap->outputs) {
      symbols.push_back(output.symbol);
      EXPECT_FALSE(output.meaning.empty()) << output.symbol;
      EXPECT_EQ(output.unit, "") << output.symbol;
    }
    std::vector<std::string> declared;
    for (const qv::ProcedureOutput& output : procedure->outputs) declared.push_back(output.symbol);
    // Vectors are compared, so the same symbols in another order fail as well.
    EXPECT_EQ(symbols, declared) << "the model's outputs in the model's order";

    ASSERT_FALSE(cap->example.empty());
    for (const auto& [symbol, value] : cap->example) {
      // The example is checked in both directions: here each of its symbols must be an input of
      // the procedure, and below each required input must have a value. An optional input may go
      // without one.
      EXPECT_NE(std::ranges::find(procedure->inputs, symbol, &qv::ProcedureInput::symbol), procedure->inputs.end())
          << symbol << " is not an input";
      EXPECT_EQ(value.unit, "") << symbol;
    }
    for (const qv::ProcedureInput& input : procedure->inputs) {
      if (input.required) {
        EXPECT_EQ(cap->example.count(input.symbol), 1u) << "no example value for " << input.symbol;
      }
    }
  }
}

TEST(BuiltinDomainPackContent, ExamplesSolveAndExplanationsFillFromTheirAnswers) {
  for (const auto& [key, cap] : pack_entries()) {
    SCOPED_TRACE(key);
    const qv::Procedure* procedure = procedure_of(key);
    ASSERT_NE(procedure, nullptr);
    // The same example is gathered twice: as texts for the solver, and as typed values with units
    // for filling the explanations. Keeping both in one loop ensures that the explanation speaks
    // of the values that were solved.
    qv::RequestInputs request;
    Value inputs = Value::object();
    Value required_inputs = Value::object();
    for (const qv::ProcedureInput& input : procedure->inputs) {
      auto example = cap->example.find(input.symbol);
      // An optional input without an example value is left out of the request and of both
      // contexts.
      if (example == cap->example.end()) continue;
      request.emplace_back(input.symbol, qv::input_value_from_json(Value::string(example->second.value)));
      Value entry = Value::object({{"value", typed_value(example->second.value)}, {"unit", Value::string("")}});
      // This copy has to come before the next line, which moves the entry away.
      if (input.required) required_inputs.set(input.symbol, entry);
      inputs.set(input.symbol, std::move(entry));
    }
    const qv::Answer answer = qv::solve(bayes::bundled_model(), key, request, std::nullopt);
    // Ends the test early, because the explanations can only be filled from the values of a solved
    // answer.
    ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;

    Value outputs = Value::object();
    // Each output becomes an object of value and unit, the same shape as the inputs above, so both
    // halves of the context read alike.
    for (const qv::OutputItem& item : answer.values)
      outputs.set(item.name, Value::object({{"value", item.value}, {"unit", Value::string(item.unit)}}));
    const Value context = Value::object({{"inputs", inputs}, {"outputs", outputs}});
    // The short text is the fallback when optional inputs were left empty, so it may name required ones only.
    const Value context_without_options = Value::object({{"inputs", required_inputs}, {"outputs", outputs}});

    const Explain* explain = capability_explain(kModel, key);
    ASSERT_NE(explain, nullptr) << "no explanation";
    ASSERT_TRUE(explain->standard.has_value() && !explain->standard->empty());
    ASSERT_TRUE(explain->short_text.has_value() && !explain->short_text->empty());
    // The standard text may refer to any input that has an example value, including optional ones,
    // so it gets the full context. A placeholder without a match there makes the fill fail.
    EXPECT_TRUE(qv::fill_explanation(*explain->standard, context)) << *explain->standard;
    EXPECT_TRUE(qv::fill_explanation(*explain->short_text, context_without_options)) << *explain->short_text;
  }
}

TEST(BuiltinDomainPackContent, EachQuestionReadsAsItsOwnCapability) {
  for (const auto& [key, cap] : pack_entries()) {
    SCOPED_TRACE(cap->question);
    // Only the sentence is passed in. Both the capability and its values have to be read from the
    // words, so a question that resembles another capability's too closely fails here.
    const Value result = qv::ask_question(bayes::bundled_model(), cap->question);
    const Value* read_as = result.find("capability");
    const Value* outcome = result.find("outcome");
    // The members are looked up by name and may be absent, hence the null check before the type
    // check. The whole result is printed, since it shows what was read instead.
    ASSERT_TRUE(read_as && read_as->is_string()) << qv::json::write(result);
    EXPECT_EQ(read_as->as_string(), key);
    ASSERT_TRUE(outcome && outcome->is_string());
    EXPECT_EQ(outcome->as_string(), "SOLVED") << "the question states every value the capability needs";
  }
}

}  // namespace
}  // namespace desktop
