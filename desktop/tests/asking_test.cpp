// Asking in words and the capability search, without the question reader's judgement: its result objects
// and hit lists are written here, and the search runs through a counting stand-in.
#include <gtest/gtest.h>

#include "search/asking.hpp"
#include "search/capability_search.hpp"

namespace desktop {
namespace {

using qv::json::Value;

// Dereferences the parse result without checking it, so each literal passed in must be valid JSON.
Value json(std::string_view text) { return *qv::json::parse(text); }

// The text splits only where a complete number is followed by white space and then more text;
// otherwise the whole text is the value and the unit stays empty.
TEST(Asking, SplitNumberUnit) {
  struct Case {
    const char* text;
    const char* value;
    const char* unit;
  };
  const Case cases[] = {{"3 kg", "3", "kg"},          {"4 m/s", "4", "m/s"},     {"1.5e-3 s", "1.5e-3", "s"},
                        {"-2 V", "-2", "V"},           {"3kg", "3kg", ""},        {"0.25", "0.25", ""},
                        {"1, 2, 3", "1, 2, 3", ""},    {"  12  kg ", "12", "kg"}, {"1e5 Pa", "1e5", "Pa"},
                        {"2e kg", "2e kg", ""},        {". kg", ". kg", ""},      {"- 3", "- 3", ""},
                        {"+.5 m", "+.5", "m"},         {"7\u00a0km", "7", "km"},  {"", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [value, unit] = split_number_unit(c.text);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(unit, c.unit);
  }
}

// Only the JSON string is split into number and unit; the other kinds give one text and an empty
// unit.
TEST(Asking, InputTexts) {
  struct Case {
    const char* json;
    const char* value;
    const char* unit;
  };
  // The number 1.50 keeps its final zero, so its text must come from the digits as written and not
  // from a converted double. A flat list is joined with ", " and its strings lose their quotes,
  // whereas a list of lists or an object is printed as compact JSON. Null and an empty list both
  // give an empty value.
  const Case cases[] = {{"null", "", ""},       {"true", "true", ""},        {R"("12 kg")", "12", "kg"},
                        {"12", "12", ""},       {"1.50", "1.50", ""},        {R"(["a", 2, true])", "a, 2, true", ""},
                        {"[]", "", ""},         {"[[1, 2], [3, 4]]", "[[1,2],[3,4]]", ""},
                        {R"({"a": 1})", R"({"a":1})", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto [value, unit] = input_texts(json(c.json));
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(unit, c.unit);
  }
}

// Covers which source wins when a result object offers the same thing twice: the catalog's title
// beats the object's "name", and the request's "inputs" beat the top-level ones, so "ignored" must
// not turn up among the inputs.
TEST(Asking, AReadQuestionBecomesAReading) {
  // Of the alternatives, the capability itself goes and the repeated map_estimate_beta counts
  // once, which leaves seven names: that one and a1 to a6. The cut to six then drops a6. The 3 in
  // "needs" is not a string and is skipped.
  const Value result = json(R"({
    "capability": "beta_binomial_posterior", "name": "ignored when the catalog lists the key",
    "outcome": "NEEDS_INPUT", "message": "Give the number of trials.", "answer": null,
    "needs": ["trials", 3],
    "alternatives": [{"capability": "beta_binomial_posterior", "name": "self"},
                     {"capability": "map_estimate_beta"}, {"capability": "map_estimate_beta"},
                     {"capability": "a1"}, {"capability": "a2"}, {"capability": "a3"}, {"capability": "a4"},
                     {"capability": "a5"}, {"capability": "a6"}, {"capability": 5}],
    "request": {"key": "beta_binomial_posterior", "inputs": {"alpha": "2", "successes": 7}, "target": "post_mean"},
    "inputs": {"ignored": "1"}})");
  const QuestionReading reading = reading_of_result(result, 0.75f);
  ASSERT_TRUE(std::holds_alternative<AskReading>(reading));
  const AskReading& r = std::get<AskReading>(reading);
  EXPECT_EQ(r.hit.key, "beta_binomial_posterior");
  EXPECT_EQ(r.hit.title, "Beta-binomial conjugate posterior");
  EXPECT_EQ(r.hit.topic, "Conjugate priors");
  EXPECT_EQ(r.hit.model_display, "Bayesian Statistics");
  EXPECT_FLOAT_EQ(r.hit.score, 0.75f);
  // The number 7 arrives as the text "7", since inputs are held as value and unit texts whatever
  // their JSON type.
  EXPECT_EQ(r.inputs, (std::vector<ReadInput>{{"alpha", "2", ""}, {"successes", "7", ""}}));
  EXPECT_EQ(r.target, "post_mean");
  ASSERT_EQ(r.alternatives.size(), 6u);  // itself dropped, a repeat listed once, cut to six
  EXPECT_EQ(r.alternatives[0].key, "map_estimate_beta");
  EXPECT_EQ(r.alternatives[1].key, "a1");
  EXPECT_EQ(r.alternatives[1].title, "a1");  // not in the catalog, no name: the key
  EXPECT_EQ(r.outcome, "NEEDS_INPUT");
  EXPECT_FALSE(r.answered);
  EXPECT_EQ(r.message, "Give the number of trials.");
  EXPECT_EQ(r.needs, std::vector<std::string>{"trials"});

  // An "answer" object alone does not make a reading answered: with the outcome AMBIGUOUS the flag
  // stays false, and with SOLVED below it is true even though the object is empty.
  const QuestionReading ambiguous =
      reading_of_result(json(R"({"capability": "rule_of_succession", "outcome": "AMBIGUOUS", "answer": {}})"), 0.0f);
  EXPECT_FALSE(std::get<AskReading>(ambiguous).answered);
  // There is no "request" here, so the top-level "inputs" are read instead, and the blank after
  // the 3 is trimmed.
  const QuestionReading solved =
      reading_of_result(json(R"({"capability": "rule_of_succession", "outcome": "SOLVED", "answer": {},
                                 "inputs": {"successes": "3 "}})"), 0.0f);
  EXPECT_TRUE(std::get<AskReading>(solved).answered);
  EXPECT_EQ(std::get<AskReading>(solved).inputs, (std::vector<ReadInput>{{"successes", "3", ""}}));
}

// A null or absent "capability" turns the result into NotUnderstood. Its message is passed on only
// when the outcome is AMBIGUOUS and the message is not empty; otherwise the fixed advice is shown.
TEST(Asking, AQuestionNothingReadsKeepsOnlyAnAmbiguousMessage) {
  struct Case {
    const char* result;
    const char* message;
    std::size_t closest;
  };
  // The first case names the same capability twice and expects two closest entries, so repeats are
  // kept here, unlike in the alternatives of an AskReading.
  const Case cases[] = {
      {R"({"outcome": "AMBIGUOUS", "capability": null, "message": "Two capabilities read it.",
           "alternatives": [{"capability": "rule_of_succession"}, {"capability": "rule_of_succession"}]})",
       "Two capabilities read it.", 2},
      {R"({"outcome": "OUT_OF_SCOPE", "message": "Outside.", "inputs": {}})",
       "No model reads this question. Try other words, use a worked example's wording, or search on the left.", 0},
      {R"({"outcome": "AMBIGUOUS", "message": ""})",
       "No model reads this question. Try other words, use a worked example's wording, or search on the left.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    const QuestionReading reading = reading_of_result(json(c.result), 0.0f);
    ASSERT_TRUE(std::holds_alternative<NotUnderstood>(reading));
    EXPECT_EQ(std::get<NotUnderstood>(reading).message, c.message);
    EXPECT_EQ(std::get<NotUnderstood>(reading).closest.size(), c.closest);
  }
  // A question of blanks gets a prompt of its own rather than the advice given for words that
  // nothing reads.
  EXPECT_EQ(std::get<NotUnderstood>(read_question("   ")).message, "Type a question, e.g. one of the worked examples.");
}

// The result shown as the answer comes from the result object's "target"; "target_named" says whether the
// question named it. Without a "target" the request's serves (a formula's quantity to find).
TEST(Asking, TheAnswerShownAndWhetherTheQuestionNamedIt) {
  struct Case {
    const char* result;
    std::optional<std::string> target;
    bool named;
  };
  // A null target in the request does not displace the outer "p_next". With a null "target" and no
  // request there is nothing to name, so "target_named": true still ends as false. A target taken
  // from the request counts as not named.
  const Case cases[] = {
      {R"({"capability": "rule_of_succession", "target": "p_next", "target_named": true, "request": {"target": null}})",
       "p_next", true},
      {R"({"capability": "rule_of_succession", "target": "p_next", "target_named": false})", "p_next", false},
      {R"({"capability": "rule_of_succession", "target": null, "target_named": true})", std::nullopt, false},
      {R"({"capability": "rule_of_succession", "request": {"target": "x"}})", "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    const AskReading reading = std::get<AskReading>(reading_of_result(json(c.result), 0.0f));
    EXPECT_EQ(reading.target, c.target);
    EXPECT_EQ(reading.target_named, c.named);
  }
}

// The optional inputs a question names without a value are listed, as the inputs it still needs and the inputs
// worked out from its values are.
TEST(Asking, InputsLeftToTheirDefaultsWorkedOutAndStillNeeded) {
  // std::get throws if the result was not read as an AskReading, so a wrong alternative fails the
  // test at this point. The 3 in "needs" is again left out for not being a string.
  const AskReading reading = std::get<AskReading>(reading_of_result(
      json(R"({"capability": "posterior_from_bayes_factor", "defaults": ["prior"], "needs": ["bayes_factor", 3],)"
           R"( "worked_out": ["alpha_a = 1 + 30 = 31"]})"),
      0.0f));
  EXPECT_EQ(reading.defaults, std::vector<std::string>{"prior"});
  EXPECT_EQ(reading.needs, std::vector<std::string>{"bayes_factor"});
  EXPECT_EQ(reading.worked_out, std::vector<std::string>{"alpha_a = 1 + 30 = 31"});
}

// Higher scores come first and equal scores are ordered by key: the three hits at 0.5 come out as
// map_estimate_beta, rule_of_succession, zz_unknown. Of the seven entries, the two without a
// string key are dropped, and a null score counts as 0, which puts that hit last.
TEST(CapabilitySearch, HitsAreSortedByScoreThenKey) {
  const std::vector<CapabilityHit> hits = hits_from_json(R"([
      {"key": "rule_of_succession", "score": 0.5},
      {"key": "beta_binomial_posterior", "score": 0.9, "name": "x", "topic": "y"},
      {"name": "no key"}, {"key": 3},
      {"key": "zz_unknown", "name": "Unknown one", "topic": "Somewhere", "score": 0.5},
      {"key": "ab_test_probability_beta", "score": null},
      {"key": "map_estimate_beta", "score": 0.5}])");
  std::vector<std::string> keys;
  for (const CapabilityHit& hit : hits) keys.push_back(hit.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"beta_binomial_posterior", "map_estimate_beta", "rule_of_succession",
                                            "zz_unknown", "ab_test_probability_beta"}));
  EXPECT_EQ(hits[0].title, "Beta-binomial conjugate posterior");  // the catalog's title and topic win
  EXPECT_EQ(hits[0].topic, "Conjugate priors");
  EXPECT_EQ(hits[3].title, "Unknown one");
  EXPECT_EQ(hits[3].topic, "Somewhere");
  EXPECT_EQ(hits[4].score, 0.0f);
  // Text that does not parse and JSON that is not an array both give an empty list instead of an
  // error.
  EXPECT_TRUE(hits_from_json("not json").empty());
  EXPECT_TRUE(hits_from_json(R"({"key": "x"})").empty());
}

TEST(CapabilitySearch, OneEntryCacheKeyedByQueryAndLimit) {
  int searches = 0;
  std::string last_text;
  set_capability_finder([&](std::string_view text, std::uint64_t) {
    ++searches;
    last_text = std::string(text);
    return std::string(R"([{"key": "rule_of_succession", "score": 1}, {"key": "map_estimate_beta", "score": 2}])");
  });
  struct Case {
    const char* query;
    std::uint64_t limit;
    int searches_after;
    std::size_t hits;
  };
  // The rows depend on their order, because searches_after is a running total and a row can be
  // served from the entry left by an earlier one. The last row repeats the query from before the
  // blank ones and still expects 3, so the blanks did not replace the entry.
  const Case cases[] = {{"zeta", 60, 1, 2},  {"  zeta", 60, 1, 2},  // a leading blank shares the entry
                        {"zeta ", 60, 2, 2}, {"zeta ", 60, 2, 2},   // a trailing blank is another query
                        {"zeta ", 1, 3, 1},                         // and so is another limit
                        {" \t ", 60, 3, 0},  {"", 60, 3, 0},        // blank: no search, cache untouched
                        {"zeta ", 1, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.query + "\" " + std::to_string(c.limit));
    EXPECT_EQ(search_capabilities(c.query, c.limit).size(), c.hits);
    EXPECT_EQ(searches, c.searches_after);
  }
  EXPECT_EQ(last_text, "zeta ");
  EXPECT_EQ(search_capabilities("zeta ", 1)[0].key, "map_estimate_beta");
  set_capability_finder(nullptr);
}

}  // namespace
}  // namespace desktop
