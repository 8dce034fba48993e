// Placing stated values, documented forms, and the reader's result pieces, over small models built here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "qv/ask.hpp"
#include "qv/ask_forms.hpp"

namespace {

using qv::json::Value;

// Joins the words in the order context_words returns them, so a case fixes the order as well as
// the words. Weights are rounded to one decimal, so a change smaller than that can go unseen here;
// the score tests further down compare weights as floats.
std::string context_text(const std::vector<qv::ContextWord>& words) {
  std::string out;
  for (const auto& w : words) {
    char weight[16];
    // snprintf cuts the text off at the buffer's 16 bytes, so an unexpectedly large weight would
    // show as a wrong text and not write past the end.
    std::snprintf(weight, sizeof weight, "%.1f", w.weight);
    out += (out.empty() ? "" : " ") + w.word + ":" + weight;
  }
  return out;
}

// position is the index of the value's token, and span is how many tokens after it still belong to
// the value, such as 1 for a percent sign. Commas count as tokens, so in "alpha 2, beta 3" the
// second value is token 4. The expected words are singular, and a hyphenated word gives each of
// its parts. Before a value the weights fall from 1.5 over 1.0 to 0.8, and six words are kept:
// "one" and "two" drop out of the eight-word row. After it the reach is three places, so "d" is
// lost in "9 a b c d".
TEST(PlacingValues, ContextWords) {
  struct Case {
    const char* text;
    std::size_t position, span;
    const char* words;
  } cases[] = {
      {"alpha 2, beta 3", 4, 0, "beta:1.5"},  // the word right before a value labels it
      {"prior-mean 4 trials", 1, 0, "prior:1.5 mean:1.5 trial:1.5"},
      {"one two three four five six seven eight 9", 8, 0,
       "eight:1.5 seven:1.0 six:0.8 five:0.8 four:0.8 three:0.8"},
      {"9 % of the successes and more", 0, 1, "success:0.5"},  // "of" takes the first place, unkept,
      {"9 a b c d", 0, 0, "b:0.5 c:0.5"},
      {"[1, 2] 3 4", 2, 0, ""},
      {"mean mean 3", 2, 0, "mean:1.5 mean:1.0"},
      // "is", "of", "at" and "=" may stand between a label and its value; an article or any other word may not.
      {"centred at 0.15", 2, 0, "centred:1.5"},
      {"the prevalence is 4 %", 3, 1, "prevalence:1.5"},
      {"weights of a 4-point rule", 3, 0, "weight:0.8 point:1.5 rule:0.5"},
      {"sd = 2", 2, 0, "sd:1.5"},
      {"a sample of 20 bottles", 3, 0, "sample:1.0 bottle:1.5"},  // 20 counts the bottles; "of" labels nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(context_text(qv::context_words(qv::tokenize_question(c.text), c.position, c.span)), c.words) << c.text;

  // The same word can stand near a value more than once. For "mean mean beta 3" the context is
  // beta at 1.5, then mean at 1.0 and again farther off, and only the nearer "mean" is added.
  qv::WordSet set;
  set.extend({"mean", "beta"});
  auto words = qv::context_words(qv::tokenize_question("mean mean beta 3"), 3, 0);
  EXPECT_FLOAT_EQ(qv::context_score(words, set, {}), 1.5f + 1.0f);  // "mean" counts once
  // The map scales the weight of single words, but no factor counts below 0.5: beta's 0.1 is
  // raised, giving 1.0 * 3.0 + 1.5 * 0.5 = 3.75. A NaN factor also ends at 0.5, so it cannot turn
  // the whole score into NaN. A word without an entry keeps its plain weight, as beta does in the
  // NaN line.
  EXPECT_FLOAT_EQ(qv::context_score(words, set, {{"mean", 3.0f}, {"beta", 0.1f}}), 3.0f + 1.5f * 0.5f);
  EXPECT_FLOAT_EQ(qv::context_score(words, set, {{"mean", NAN}}), 0.5f + 1.5f);
  EXPECT_FLOAT_EQ(qv::context_score({}, set, {}), 0.0f);
}

// A word of the meaning, or an everyday word standing alone such as "flips", scores by itself. The
// words of a longer phrase score only when the whole phrase is there, and then add the sum of
// their weights. In "trial count 9" the meaning's "trial" gives 1.0 and the phrase "trial count"
// adds 1.0 + 1.5, so 3.5 in all. In "defects among 40 items" half of "items inspected" is worth
// nothing, and neither reversed order nor a value in the middle makes up the phrase.
TEST(PlacingValues, EverydayWordsOfAnInputCountBesideItsMeaning) {
  qv::ProcedureInput trials;
  trials.symbol = "n";
  trials.meaning = "number of trials";
  trials.words = {"flips", "items inspected", "pre-test count", "trial count"};
  const qv::WordSet words = qv::input_words(trials);
  struct Case {
    const char* text;
    std::size_t position;
    float score;
  } cases[] = {
      {"16 heads in 20 flips", 3, 1.5f},
      {"20 trials", 0, 1.5f},
      // A phrase counts only where its words stand together on one side of the value, on top of its words.
      {"defects among 40 items inspected", 2, 1.5f + 0.5f},
      {"trial count 9", 2, 1.0f + (1.0f + 1.5f)},
      {"defects among 40 items", 2, 0.0f},
      {"items 40 inspected", 1, 0.0f},
      {"the inspected items: 40", 4, 0.0f},
      {"a pre-test count of 7", 4, 0.8f + 0.8f + 1.5f},  // a hyphen's parts are neighbours; "of" takes no place
      {"a pre-test 7 count", 2, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(qv::context_score(qv::context_words(qv::tokenize_question(c.text), c.position, 0), words, {}),
                    c.score)
        << c.text;
}

// Rows are stated values, columns are inputs and each cell is the strength of a claim. A claim is
// placed only if it beats its rivals by the ratio: 2 against 1.9 at 1.25 would need 2.375, so
// nothing is placed. Zero and NaN cells are no claims, which is why NaN beside 1 leaves the 1
// unopposed. Placing can free other claims: once 3.7 has taken its row, the 1.9 in that row no
// longer stands against the 2.3 below it, though 2.3 is less than 1.5 * 1.9 = 2.85.
TEST(PlacingValues, AssignByMargin) {
  struct Case {
    std::vector<std::vector<float>> table;
    float ratio;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    std::vector<std::size_t> free_rows, free_columns;
  } cases[] = {
      // The value placed on input 0 had no clearly stronger claim on it than row 1: row 1 stays unplaced.
      {{{5, 4}, {4, 1}}, 1.25f, {{0, 0}}, {1}, {1}},
      {{{2, 1.9f}}, 1.25f, {}, {0}, {0, 1}},
      {{{0, 0}, {0, 3}}, 1.5f, {{1, 1}}, {0}, {0}},
      {{{1, 0}, {0, 1}}, 1.5f, {{0, 0}, {1, 1}}, {}, {}},
      {{{NAN, 1}}, 1.5f, {{0, 1}}, {}, {0}},
      {{}, 1.5f, {}, {}, {}},
      {{{3, 3}}, 1.0f, {{0, 0}}, {}, {1}},  // a later equal cell does not replace the first
      // "prevalence 0.12, sensitivity 0.8" with "positive" in both inputs' words: 0.12 goes to prevalence
      // first and no longer keeps 0.8 from sensitivity.
      {{{3.7f, 1.9f}, {0, 2.3f}}, 1.5f, {{0, 0}, {1, 1}}, {}, {}},
      // An input given a value by a clearly stronger claim no longer keeps another value from an input ("a
      // sample of 25 parts averaged 10.6": "averaged" settles the sample mean, and "sample" no longer keeps 25
      // from the sample size).
      {{{3.7f, 0}, {2.1f, 2.3f}}, 1.5f, {{0, 0}, {1, 1}}, {}, {}},
  };
  // The vectors are compared element by element, so the order of pairs and of the leftover indexes
  // is part of what is checked. Rows and columns that found no partner must be reported too,
  // because callers would otherwise not learn that a value or an input was left over.
  for (const Case& c : cases) {
    qv::Assignment a = qv::assign_values(c.table, c.ratio);
    EXPECT_EQ(a.pairs, c.pairs);
    EXPECT_EQ(a.free_rows, c.free_rows);
    EXPECT_EQ(a.free_columns, c.free_columns);
  }
}

// The result is a half-open range of token indexes, not a new list. The rows show that an opening
// phrase goes only while a token follows it: "what is" stays whole, whereas in "what is?" the
// question mark lets the opening go and is then trimmed as closing punctuation, leaving an empty
// range. A comma stops the trimming, so "Please, what is the mean?" keeps everything from the
// comma on.
TEST(DocumentedForms, TrimQuestion) {
  struct Case {
    const char* text;
    const char* kept;
  } cases[] = {
      {"Please find the beta prior with mean = 0.3.", "beta prior with mean = 0.3"},
      {"Please, what is the mean?", ", what is the mean"},
      {"what is", "what is"},
      {"what is?", ""},
      {"The the the", "the"},
      {"Can you tell me the mean!?", "mean"},
  };
  for (const Case& c : cases) {
    qv::Tokens t = qv::tokenize_question(c.text);
    auto [first, end] = qv::trim_question(t);
    std::string kept;
    // An empty range has first equal to end, so the loop adds nothing and the text compared is "".
    // The raw spelling is used to show that trimming leaves the kept tokens as they were written.
    for (std::size_t i = first; i < end; ++i) kept += (kept.empty() ? "" : " ") + t[i].raw;
    EXPECT_EQ(kept, c.kept) << c.text;
  }
}

// The forms are prepared against a model without procedures, so what the cases show comes from the
// form's own text, inputs and checks. The argument has to be well-formed JSON, since the parse
// result is dereferenced directly. An empty optional means that the form was refused.
std::optional<qv::PreparedForm> prepare(const char* form_json) {
  static const qv::ModelPack model;
  return qv::index_documented_forms(model, *qv::json::parse(form_json));
}

// Applies trim_question before matching, so a question may differ from the documented one in its
// opening words and closing punctuation. The result is written as JSON to keep 7 and 7.0 apart,
// and to tell a match that reads no values, "{}", from "no match".
std::string read_form(const qv::PreparedForm& form, const char* question) {
  qv::Tokens t = qv::tokenize_question(question);
  auto [first, end] = qv::trim_question(t);
  auto values = qv::match_documented_form(form, qv::Tokens(t.begin() + first, t.begin() + end));
  if (!values) return "no match";
  Value out = Value::object();
  for (const auto& [name, v] : *values) out.set(name, qv::input_value_to_json(v));
  return qv::json::write(out);
}

// A number of the documented question may vary only if it is known which input it feeds. In the
// first form a check changes the mean from 0.3 to 0.51, so 0.4 is read there, while the standard
// deviation is never varied and 0.2 is refused. With no "checks" member, different values suffice:
// Beta(2, 3) reads Beta(4, 5), but in Beta(2, 2) the two numbers cannot be told apart and stay
// fixed. An empty "checks" list confirms nothing, so "mean 4 for x" does not match. A whole-number
// slot also refuses 7.5, and a matrix slot refuses a flat list.
TEST(DocumentedForms, SlotsConfirmedByChecks) {
  struct Case {
    const char* form;
    const char* question;
    const char* read;
  } cases[] = {
      {R"({"q": "Find the beta prior with mean = 0.3 and standard deviation = 0.1.", "key": "k", "outcome": "SOLVED",
           "inputs": {"mean": 0.3, "sd": 0.1},
           "checks": [{"q": "Find the beta prior with mean = 0.51 and standard deviation = 0.1.",
                       "inputs": {"mean": 0.51, "sd": 0.1}}]})",
       "find the beta Prior with mean = 0.4 and standard deviation = 0.1", R"({"mean":0.4,"sd":0.1})"},
      {nullptr, "find the beta prior with mean = 0.4 and standard deviation = 0.2", "no match"},
      {R"({"q": "Given P(A) = 2%, P(B|A) = 95% and P(B|not A) = 10%, what is P(A|B)?", "key": "bayes",
           "outcome": "SOLVED", "inputs": {"p_a": 0.02, "p_b_given_a": 0.95, "p_b_given_not_a": 0.1},
           "checks": [
             {"q": "Given P(A) = 3%, P(B|A) = 95% and P(B|not A) = 10%, what is P(A|B)?",
              "inputs": {"p_a": 0.03, "p_b_given_a": 0.95, "p_b_given_not_a": 0.1}},
             {"q": "Given P(A) = 2%, P(B|A) = 96% and P(B|not A) = 10%, what is P(A|B)?",
              "inputs": {"p_a": 0.02, "p_b_given_a": 0.96, "p_b_given_not_a": 0.1}},
             {"q": "Given P(A) = 2%, P(B|A) = 95% and P(B|not A) = 11%, what is P(A|B)?",
              "inputs": {"p_a": 0.02, "p_b_given_a": 0.95, "p_b_given_not_a": 0.11}}]})",
       "Given P(A) = 3%, P(B|A) = 90% and P(B|not A) = 5%, what is P(A|B)?",
       R"({"p_a":0.03,"p_b_given_a":0.9,"p_b_given_not_a":0.05})"},
      {nullptr, "Given p(a) = 3%, P(B|A) = 90% and P(B|not A) = 5%, what is P(A|B)?", "no match"},
      {R"({"q": "7 successes in 20 trials", "key": "k", "outcome": "SOLVED", "inputs": {"k": 7, "n": 20},
           "checks": [{"q": "8 successes in 20 trials", "inputs": {"k": 8, "n": 20}},
                      {"q": "7 successes in 21 trials", "inputs": {"k": 7, "n": 21}}]})",
       "8 successes in 30 trials", R"({"k":8,"n":30})"},
      {nullptr, "7.5 successes in 20 trials", "no match"},
      {R"j({"q": "prior Beta(2, 2)", "key": "k", "outcome": "SOLVED", "inputs": {"alpha": 2.0, "beta": 2.0}})j",
       "prior Beta(2, 2)", R"({"alpha":2.0,"beta":2.0})"},
      {nullptr, "prior Beta(2, 3)", "no match"},
      {R"j({"q": "prior Beta(2, 3)", "key": "k", "outcome": "SOLVED", "inputs": {"alpha": 2, "beta": 3}})j",
       "prior Beta(4, 5)", R"({"alpha":4,"beta":5})"},
      {R"({"q": "payoffs [[100, -20], [40, 30]]", "key": "k", "outcome": "SOLVED",
           "inputs": {"payoffs": "[[100, -20], [40, 30]]"},
           "checks": [{"q": "payoffs [[1, 2], [3, 5]]", "inputs": {"payoffs": "[[1, 2], [3, 5]]"}}]})",
       "payoffs [[1, 2], [3, 4]]", R"({"payoffs":"[[1, 2], [3, 4]]"})"},
      {nullptr, "payoffs [1, 2, 3]", "no match"},
      {R"({"q": "weights [0.3, 0.7]", "key": "k", "outcome": "SOLVED", "inputs": {"w": "[0.3, 0.7]"},
           "checks": [{"q": "weights [0.2, 0.8]", "inputs": {"w": "[0.2, 0.8]"}}]})",
       "weights (0.4, 0.6)", R"({"w":"[0.4, 0.6]"})"},
      {R"({"q": "mean 3 for x", "key": "k", "outcome": "SOLVED", "inputs": {"m": 3}, "checks": []})",
       "Mean 3 for x", R"({"m":3})"},
      {nullptr, "mean 4 for x", "no match"},
      {nullptr, "mean 3 for X", "no match"},  // a one-letter word is compared with its case
      {nullptr, "MEAN 3 for x", "no match"},  // so is a word with a capital after its first letter
      {R"({"q": "What is the mean when alpha_b is 3.5?", "outcome": "INVALID_INPUT", "key": "k"})",
       "What is the mean when alpha_b is 3.5?", "{}"},
  };
  // Declared outside the loop because a row whose form is null is asked of the form prepared last.
  // Such rows depend on their place in the table and must move together with the row that holds
  // their form.
  std::optional<qv::PreparedForm> form;
  for (const Case& c : cases) {
    if (c.form) form = prepare(c.form);
    ASSERT_TRUE(form.has_value()) << c.question;
    EXPECT_EQ(read_form(*form, c.question), c.read) << c.question;
  }
  // A form documented as a refusal must not be taken for an answerable one: its key is left empty,
  // the capability it mentions is kept in named_key only, and the inputs it lists are dropped.
  auto invalid = prepare(R"({"q": "x 1", "outcome": "INVALID_INPUT", "key": "k", "inputs": {"a": 1}})");
  EXPECT_TRUE(invalid->key.empty());
  EXPECT_EQ(invalid->named_key, "k");
  EXPECT_TRUE(invalid->inputs.empty());
  // A solved form without a key has no capability to answer with, so it is refused and not stored
  // half-filled. The next line leaves out the question as well.
  EXPECT_FALSE(prepare(R"({"q": "x 1", "outcome": "SOLVED", "inputs": {"a": 1}})").has_value());
  EXPECT_FALSE(prepare(R"({"outcome": "SOLVED"})").has_value());
}

// The alternative held decides how a number is written: a double 2 becomes 2.0 and a 64-bit
// integer 2 becomes 2, which is what lets other tests here see the type of an input that was read.
// JSON has no NaN, so it is written as null.
TEST(AskResult, InputValuesAsJson) {
  struct Case {
    qv::InputValue value;
    const char* json;
  } cases[] = {
      {2.0, "2.0"}, {std::int64_t{2}, "2"}, {NAN, "null"}, {std::string("5 kg"), "\"5 kg\""},
      {Value::array({Value::number(std::int64_t{1})}), "[1]"},
  };
  for (const Case& c : cases) EXPECT_EQ(qv::json::write(qv::input_value_to_json(c.value)), c.json) << c.json;
  // The original is changed only after the clone is made. If the clone shared its array with the
  // original, the copy would be written as [1.0,2.0].
  Value original = Value::array({Value::number(1.0)});
  qv::InputValue copy = qv::clone_input_value(original);
  original.push_back(Value::number(2.0));
  EXPECT_EQ(qv::json::write(qv::input_value_to_json(copy)), "[1.0]");
}

// Ignores the procedure key and needs "a" to be present as a double: at() throws if it is missing
// and std::get throws if it holds another type. The answer therefore depends on the reader passing
// 2.0 on unchanged, and 2.0 comes back as 4.0 under "twice".
void echo_dispatcher(qv::ProcedureOutcome& outcome, std::string_view, const qv::ArgMap& args) {
  const double a = std::get<double>(args.at("a"));
  outcome = qv::ProcedureSolved{{{"twice", Value::number(2 * a)}}, 0.0};
}

// One procedure object is filled, pushed as a copy, then partly changed and pushed again. The
// second capability therefore keeps whatever is not reassigned in between, such as the inputs and
// the native flag, and a new setting placed before the first push applies to both.
qv::ModelPack echo_model() {
  qv::ModelPack m;
  m.model = "echo";
  qv::Procedure p;
  p.key = "echo";
  p.name = "Echo";
  p.native = true;
  p.primary = "twice";
  for (const char* symbol : {"a", "b"}) {
    qv::ProcedureInput in;
    in.symbol = symbol;
    in.type = "number";
    in.kind = "number";
    p.inputs.push_back(in);
  }
  // With "b" optional, a reading that holds only "a" is complete and can be solved.
  p.inputs[1].required = false;
  // The meanings matter more than the names. "twice a" appears in both capabilities under
  // different output names, so the outputs can be recognised as the same quantity, and the blank
  // meaning gives an output without head words.
  p.outputs = {qv::ProcedureOutput{std::nullopt, "twice", "number", "twice a"},
               qv::ProcedureOutput{std::nullopt, "blank", "number", ""}};
  m.procedures.push_back(p);
  p.key = "echo2";
  p.name = "Echo two";
  // The bracketed "(a)" yields no head words, just as the blank meaning above does, so the two can
  // be compared as equal empty lists.
  p.outputs = {qv::ProcedureOutput{std::nullopt, "double_a", "number", "twice a"},
               qv::ProcedureOutput{std::nullopt, "empty", "number", "(a)"}};
  m.procedures.push_back(p);
  m.kinds["number"] = qv::QuantityKind{"number", "1", {}, false};
  m.native = echo_dispatcher;
  return m;
}

// Lists the members in stored order, so the expectations below fix the order of the entries as
// well as their presence.
std::string keys_of(const Value& v) {
  std::string out;
  for (const auto& [k, _] : v.members()) out += (out.empty() ? "" : " ") + k;
  return out;
}

// The same call gives two shapes. A reading without needs, unread values or doubts is solved and
// gets "answer"; any of these turns it into a result with "needs" and a message explaining what is
// open. An empty list of alternatives leaves the "alternatives" entry out altogether.
TEST(AskResult, AnswerReadingShapes) {
  const qv::ModelPack m = echo_model();
  qv::Reading solved{"echo", {{"a", 2.0}}, {}, {}, "twice", 0, 0, 0};
  Value r = qv::answer_reading(m, solved, "reader", Value::array());
  EXPECT_EQ(keys_of(r), "capability name kind inputs target target_named request reading outcome message answer");
  EXPECT_EQ(r.find("message")->as_string(), "Echo.");
  // The request carries a null target even though the reading names "twice", which is the
  // capability's primary output. The result's own "target" entry still shows the name.
  EXPECT_EQ(qv::json::write(*r.find("request")), R"({"key":"echo","inputs":{"a":2.0},"target":null})");
  EXPECT_EQ(r.find("target")->as_string(), "twice");
  EXPECT_EQ(r.find("answer")->find("outcome")->as_string(), "SOLVED");

  // The needs are reported as the reading states them, not worked out again from the model: "b" is
  // optional there and is still listed. The message joins needs, the count of unread values and
  // doubts in that order, separated by semicolons.
  qv::Reading incomplete{"echo", {}, {"a", "b"}, {"the question does not say which quantity it asks for"},
                         std::nullopt, 2, 0, 0};
  Value n = qv::answer_reading(m, incomplete, "reader", qv::alternatives_list(m, {"echo", "nope"}));
  EXPECT_EQ(keys_of(n), "capability name kind inputs target target_named request reading alternatives outcome needs message");
  EXPECT_EQ(n.find("message")->as_string(),
            "This looks like Echo, but the question could not be read completely (it needs: a, b; 2 stated "
            "value(s) could not be placed; the question does not say which quantity it asks for). Check the inputs "
            "and solve it from the form.");
  // A key that the model does not know stays in the list with an empty name; it is neither dropped
  // nor treated as an error.
  EXPECT_EQ(qv::json::write(*n.find("alternatives")),
            R"([{"capability":"echo","name":"Echo"},{"capability":"nope","name":""}])");
  // A doubt alone is enough to withhold the answer, even with every required input present.
  // "needs" is then an empty list and not absent, so its presence marks an unanswered reading.
  qv::Reading doubts_only{"echo", {{"a", 1.0}}, {}, {"a doubt"}, std::nullopt, 0, 0, 0};
  EXPECT_EQ(qv::json::write(*qv::answer_reading(m, doubts_only, "reader", Value::array()).find("needs")), "[]");
  EXPECT_EQ(keys_of(qv::ask_failure("UNRECOGNIZED_FORMAT", "m")), "outcome capability inputs target message");
}

// The allowed gap depends on what the readings ask for. In general the other score must lie within
// a factor of about 1.2: against 10, a score of 8.4 competes and 8.3 does not. For the same
// output, or outputs whose meanings read alike, the factor is 2, so 6 competes and 4 does not.
// Equal names are enough for this, as "t" is an output of neither capability, but a missing target
// on one side matches nothing.
TEST(AskResult, CompetingReadings) {
  const qv::ModelPack m = echo_model();
  auto reading = [](const char* key, float score, std::optional<std::string> target) {
    qv::Reading r;
    r.key = key;
    r.score = score;
    r.target = std::move(target);
    return r;
  };
  struct Case {
    float first, other;
    std::optional<std::string> first_target, other_target;
    const char* other_key;
    bool competes;
  } cases[] = {
      {10, 8.4f, std::nullopt, std::nullopt, "x", true},
      {10, 8.3f, std::nullopt, std::nullopt, "x", false},
      {10, 6, "t", "t", "x", true},
      {10, 4, "t", "t", "x", false},
      // Different output names whose meanings read alike compete within a factor 2.
      {10, 6, "twice", "double_a", "echo2", true},
      {10, 4, "twice", "double_a", "echo2", false},
      {10, 6, "twice", "empty", "echo2", false},
      // Two meanings without head words read alike: an empty list is a list, and two empty lists are equal.
      {10, 6, "blank", "empty", "echo2", true},
      {10, 6, "twice", std::nullopt, "echo2", false},
  };
  for (const Case& c : cases) {
    qv::Reading first = reading("echo", c.first, c.first_target);
    qv::Reading other = reading(c.other_key, c.other, c.other_target);
    // The readings are passed by pointer, so they are named locals that live until the result has
    // been examined.
    EXPECT_EQ(qv::competing_readings(m, first, {&other}).size(), c.competes ? 1u : 0u) << c.first << " " << c.other;
  }
  EXPECT_EQ(qv::target_head_words(m, reading("echo", 1, "twice")), (std::vector<std::string>{"twice", "a"}));
  // An output that the capability does not have gives no list at all, which differs from the empty
  // list of a blank meaning. The "blank" and "empty" row above relies on that difference: two
  // empty lists are equal.
  EXPECT_EQ(qv::target_head_words(m, reading("echo", 1, "nope")), std::nullopt);
}

// The key is padded to 40 columns, 4 letters and 36 blanks here, and the score is right-aligned in
// seven columns with three decimals, so 12.500 and 4.250 line up in a trace of several readings.
// Quotes inside a doubt are escaped, which keeps each list entry readable as one string.
TEST(AskResult, DebugTraceLine) {
  qv::Reading r{"echo", {}, {"a"}, {"say \"x\""}, "twice", 1, 12.5f, 0};
  EXPECT_EQ(qv::debug_trace_line(r),
            std::string("echo") + std::string(36, ' ') +
                " score  12.500 complete false needs [\"a\"] unread 1 doubt [\"say \\\"x\\\"\"]"
                " target Some(\"twice\")\n");
  r.score = 4.25f;
  r.target.reset();
  EXPECT_NE(qv::debug_trace_line(r).find(" score   4.250 "), std::string::npos);
  EXPECT_NE(qv::debug_trace_line(r).find(" target None\n"), std::string::npos);
}

}  // namespace

namespace {

// The kind is fixed to "number", the only kind the models below register, so that type, meaning
// and choices are what set the inputs apart.
qv::ProcedureInput declared(const char* symbol, const char* type, const char* meaning, bool required = true,
                            std::vector<std::string> choices = {}) {
  qv::ProcedureInput in;
  in.symbol = symbol;
  in.type = type;
  in.kind = "number";
  in.meaning = meaning;
  in.required = required;
  in.choices = std::move(choices);
  return in;
}

// The model has no native dispatcher because its readings are compared and never solved. One
// capability takes single numbers and a choice, the other takes lists, so the placing rules for
// both can be tried through the same index.
qv::ModelPack reading_model() {
  qv::ModelPack m;
  m.model = "reading";
  qv::Procedure p;
  p.key = "binomial_posterior";
  p.name = "Binomial posterior";
  p.primary = "post_mean";
  p.inputs = {declared("alpha", "number", "prior alpha"), declared("beta", "number", "prior beta"),
              declared("trials", "integer", "number of trials"),
              declared("successes", "integer", "number of successes"),
              declared("side", "choice", "alternative", false, {"two-sided", "less"}),
              declared("level", "number", "credible level", false)};
  // Both meanings begin with "posterior" on purpose: a question that says only this word cannot
  // decide between them by wording, and the primary output has to settle it.
  p.outputs = {qv::ProcedureOutput{std::nullopt, "post_mean", "number", "posterior mean"},
               qv::ProcedureOutput{std::nullopt, "post_sd", "number", "posterior standard deviation"}};
  m.procedures.push_back(p);
  qv::Procedure lists;
  lists.key = "weighted_mean";
  lists.name = "Weighted mean";
  lists.primary = "mean";
  lists.inputs = {declared("xs", "vector", "data values"), declared("w", "vector", "weights"),
                  declared("costs", "matrix", "cost matrix", false), declared("n", "integer", "sample size", false)};
  lists.outputs = {qv::ProcedureOutput{std::nullopt, "mean", "number", "weighted mean"}};
  m.procedures.push_back(lists);
  m.kinds["number"] = qv::QuantityKind{"number", "1", {}, false};
  return m;
}

// Parts that are empty leave no trace, so a case expecting only name=value pairs also states that
// there are no needs, defaults, unread values or doubts. Each part ends in a blank, and the last
// one is removed at the end.
std::string reading_text(const qv::Reading& r) {
  std::string out;
  for (const auto& [name, v] : r.inputs) out += name + "=" + qv::json::write(qv::input_value_to_json(v)) + " ";
  for (const auto& n : r.needs) out += "needs:" + n + " ";
  for (const auto& d : r.defaults) out += "default:" + d + " ";
  if (r.unread) out += "unread:" + std::to_string(r.unread) + " ";
  for (const auto& d : r.doubts) out += "[" + d + "] ";
  if (!out.empty()) out.pop_back();
  return out;
}

// A value tied to its input by "=" stays a float, so "trials = 10" gives 10.0, while one placed by
// the words around it takes the input's type: "10 trials" and "10.0 trials" both give 10. A value
// that does not fit is not rounded: 2.5 trials leaves "trials" needed and one number unread. For a
// repeated name the last value is kept and a doubt is added. A percentage is read as a fraction,
// 95% as 0.95.
TEST(ReadingAgainstCapability, PlacesStatedValues) {
  static const qv::ModelPack m = reading_model();
  auto index = qv::capability_index(m);
  struct Case {
    const char* key;
    const char* question;
    const char* reading;
  } cases[] = {
      {"binomial_posterior", "What is the posterior mean for alpha = 2, beta = 3, trials = 10, successes = 7?",
       "alpha=2.0 beta=3.0 trials=10.0 successes=7.0"},
      {"binomial_posterior",
       "What is the posterior mean for alpha = 2 and alpha = 3, beta = 1, trials = 4, successes = 1?",
       "alpha=3.0 beta=1.0 trials=4.0 successes=1.0 [alpha is given twice]"},
      {"binomial_posterior", "What is the posterior mean for alpha = 2, beta = 3, trials = 10, successes = 7, n = 40?",
       "alpha=2.0 beta=3.0 trials=10.0 successes=7.0 unread:1"},
      {"binomial_posterior", "What is the posterior mean with prior alpha 2, prior beta 3, 7 successes in 10 trials?",
       "alpha=2.0 beta=3.0 trials=10 successes=7"},
      {"binomial_posterior", "What is the posterior mean with prior alpha 2, prior beta 3, 7 successes in 10.0 trials?",
       "alpha=2.0 beta=3.0 trials=10 successes=7"},
      {"binomial_posterior", "What is the posterior mean with prior alpha 2, prior beta 3, 7 successes in 2.5 trials?",
       "alpha=2.0 beta=3.0 successes=7 needs:trials unread:1"},
      // Beyond the 64-bit range a whole number is not read as an integer input: doubted, not saturated.
      {"binomial_posterior", "What is the posterior mean with prior alpha 2, prior beta 3, 7 successes in 1e30 trials?",
       "alpha=2.0 beta=3.0 successes=7 needs:trials unread:1"},
      {"binomial_posterior",
       "What is the two-sided posterior mean for alpha = 2, beta = 3, trials = 10, successes = 7?",
       "alpha=2.0 beta=3.0 trials=10.0 successes=7.0 side=\"two-sided\""},
      {"binomial_posterior",
       "What is the two-sided or less posterior mean for alpha = 2, beta = 3, trials = 10, successes = 7?",
       "alpha=2.0 beta=3.0 trials=10.0 successes=7.0 [several values of side are written]"},
      // An optional input the question names without a value takes its default.
      {"binomial_posterior",
       "What is the posterior mean for alpha = 2, beta = 3, trials = 10, successes = 7 at a credible level?",
       "alpha=2.0 beta=3.0 trials=10.0 successes=7.0 default:level"},
      // A distribution of another family than the capability's states no values of it, even by name.
      {"binomial_posterior", "What is the posterior mean for a Beta(2, 3) prior with 7 successes in 10 trials?",
       "alpha=2.0 beta=3.0 trials=10 successes=7"},
      {"binomial_posterior",
       "What is the posterior mean for a Gamma(alpha = 2, beta = 3) prior with 7 successes in 10 trials?",
       "trials=10 successes=7 needs:alpha needs:beta unread:2"},
      // A terse question writes the parameters after the name without brackets; a percentage after them is none.
      {"binomial_posterior", "posterior mean, beta prior 2,5 , 7 successes in 10 trials",
       "alpha=2.0 beta=5.0 trials=10 successes=7"},
      {"binomial_posterior", "beta 2 3 95% posterior mean, 7 of our last 10 trials were successes",
       "alpha=2.0 beta=3.0 trials=10 successes=7 level=0.95"},
      {"binomial_posterior", "posterior mean for beta 2 3 4, 7 successes in 10 trials",
       "beta=2.0 trials=10 successes=7 needs:alpha unread:2"},
      {"weighted_mean", "What is the weighted mean of data values [1, 2, 3] with weights [3, 2, 1]?",
       "xs=[1,2,3] w=[3,2,1]"},
      // A set of numbers in braces is a list.
      {"weighted_mean", "What is the weighted mean of data values {1, 2, 3} with weights [3, 2, 1]?",
       "xs=[1,2,3] w=[3,2,1]"},
      {"weighted_mean", "What is the weighted mean of data values 1, 2 and 3 with weights [3, 2, 1]?",
       "xs=[1.0,2.0,3.0] w=[3,2,1]"},
      {"weighted_mean", "What is the weighted mean of the points (1, 2) (3, 4)?",
       "xs=[1,2] w=[3,4] [points written as pairs are read only by a documented form] [points written as "
       "pairs are read only by a documented form]"},
  };
  for (const Case& c : cases) {
    const qv::Procedure& p = *qv::find_by_key(m.procedures, c.key);
    // The index is built from the same model that is passed here, since a capability is read with
    // regard to the others it could be confused with.
    qv::Reading r = qv::read_against_capability(m, *index, p, qv::tokenize_question(c.question));
    // Wording doubts of the model's few words are not this test's concern: only the value steps' doubts.
    std::erase_if(r.doubts, [](const std::string& d) {
      // Doubts starting with "the question mentions" are kept although the rest of that family is
      // removed. No case expects one, so its appearance fails the comparison.
      return d.starts_with("the question") && !d.starts_with("the question mentions");
    });
    std::erase_if(r.doubts,
                  [](const std::string& d) { return d.starts_with("the asked") || d.starts_with("the result"); });
    EXPECT_EQ(reading_text(r), c.reading) << c.question;
  }
}

// own_score is checked beside the asked output because the two go together: where no output is
// recognised, as in "Verify the alpha", it is 0. Naming the capability in full earns nothing extra
// here: "the binomial posterior" scores the same 2.5 as "the posterior".
TEST(ReadingAgainstCapability, AskedOutputAndOwnScore) {
  static const qv::ModelPack m = reading_model();
  auto index = qv::capability_index(m);
  const qv::Procedure& p = m.procedures[0];
  struct Case {
    const char* question;
    std::optional<std::string> target;
    float own_score;
  } cases[] = {
      {"What is the posterior mean?", "post_mean", 3.5f},
      {"What is the posterior standard deviation?", "post_sd", 3.0f},
      {"Verify the alpha", std::nullopt, 0.0f},
      // Both outputs hold the head word "posterior" and as many asked words: the primary output is meant.
      {"What is the posterior?", "post_mean", 2.5f},
      {"What is the binomial posterior for 7 successes?", "post_mean", 2.5f},
  };
  for (const Case& c : cases) {
    qv::Tokens t = qv::tokenize_question(c.question);
    EXPECT_EQ(qv::read_asked_output(p, t), c.target) << c.question;
    EXPECT_FLOAT_EQ(qv::read_against_capability(m, *index, p, t).own_score, c.own_score) << c.question;
  }
}

}  // namespace

namespace {

// A bound on a count is read by any of its wordings, word for word: the asked result is the one whose meaning
// states the same bound, and a bound no result states is no result of the capability.
TEST(ReadingAgainstCapability, AskedOutputByTheBoundOnACount) {
  // The bounds are known to the reader only through the two meanings, "exactly k" and "at most k".
  // No output states a lower bound, so "at least 3" has to give no target; falling back on the
  // primary output would answer a different question.
  qv::Procedure p;
  p.key = "binomial_probabilities";
  p.name = "Binomial probabilities";
  p.primary = "prob_exactly";
  p.inputs = {declared("n", "integer", "number of trials"), declared("k", "integer", "number of successes"),
              declared("p", "number", "success probability")};
  p.outputs = {qv::ProcedureOutput{std::nullopt, "prob_exactly", "number", "probability of exactly k successes", {}},
               qv::ProcedureOutput{std::nullopt, "prob_at_most", "number", "probability of at most k successes", {}}};
  struct Case {
    const char* question;
    std::optional<std::string> target;
  } cases[] = {
      {"What is the probability of exactly 3 successes?", "prob_exactly"},
      {"What is the probability of at most 3 successes?", "prob_at_most"},
      {"What is the probability of no more than 3 successes?", "prob_at_most"},
      {"What is the probability of 3 or fewer successes?", "prob_at_most"},
      {"What is the probability of up to 3 successes?", "prob_at_most"},
      {"What is the probability of at least 3 successes?", std::nullopt},
      {"What is the probability of more than 3 successes?", std::nullopt},
      {"What is the probability of 3 or more successes?", std::nullopt},
      // Two bounds leave the asked one in doubt; a bound on a parameter bounds no count.
      {"What is the probability of at most 3 and at least 1 successes?", std::nullopt},
      {"Lambda is at most 3: what is the probability of at most 3 successes?", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(qv::read_asked_output(p, qv::tokenize_question(c.question)), c.target) << c.question;

  // Read at the first word of a wording only, and only where the whole wording is written.
  const qv::Tokens t = qv::tokenize_question("no more than 3 or fewer than 5, not more 2");
  // One entry for each token, the comma included. "no more than" is read at 0 and the shorter
  // "more than" inside it at 1; "or fewer" is read at 4 and "fewer than" at 5. The "more" at index
  // 10 is followed by 2 and not by "than", so it is no bound.
  const std::vector<bool> read_at = {true, true, false, false, true, true, false, false, false, false, false, false};
  // Must stop the test on a mismatch, because the loop below indexes read_at by token position.
  ASSERT_EQ(t.size(), read_at.size());
  for (std::size_t i = 0; i < t.size(); ++i) EXPECT_EQ(qv::count_bound_read_at(p, t, i), read_at[i]) << t[i].raw;
}

TEST(ReadingAgainstCapability, PluralsInTheQuestionSayTheCapabilitysSpelledWords) {
  static const qv::ModelPack m = [] {
    qv::ModelPack pack;
    pack.model = "plurals";
    qv::Procedure odds;
    odds.key = "odds_to_probability";
    odds.name = "Probability from odds";
    odds.primary = "probability";
    odds.inputs = {declared("odds", "number", "odds in favour")};
    odds.outputs = {qv::ProcedureOutput{std::nullopt, "probability", "number", "probability"}};
    // Starts as a copy, so every field that tells the two capabilities apart has to be replaced. A
    // name or input left over from "odds" would give the rival the very word the test depends on.
    qv::Procedure factor = odds;
    factor.key = "posterior_from_factor";
    factor.name = "Posterior from a factor";
    factor.primary = "posterior";
    factor.inputs = {declared("factor", "number", "Bayes factor")};
    factor.outputs = {qv::ProcedureOutput{std::nullopt, "posterior", "number", "posterior probability"}};
    pack.procedures = {odds, factor};
    pack.kinds["number"] = qv::QuantityKind{"number", "1", {}, false};
    return pack;
  }();
  auto index = qv::capability_index(m);
  // "odds" is spelled "odd" in the capability's name and meanings: the rival check and the check of the
  // words after the asked phrase both accept the plural the question writes.
  qv::Reading r = qv::read_against_capability(m, *index, m.procedures[0],
                                              qv::tokenize_question("What is the probability for odds 4?"));
  // The doubts are not filtered here, unlike in the placing test, so the exact text also proves
  // that the plural raised no wording doubt.
  EXPECT_EQ(reading_text(r), "odds=4.0");
  // The rival's own input is spoken of, so the rival could be meant.
  qv::Reading unsaid = qv::read_against_capability(m, *index, m.procedures[0],
                                                   qv::tokenize_question("What is the figure for a factor 4?"));
  // Searches for this one doubt among whatever others the vague wording "the figure" brings. The
  // sentence quotes the word in its singular spelling, 'odd', and names the rival by its display
  // name, so changing either in the model changes the expected text.
  EXPECT_NE(std::find(unsaid.doubts.begin(), unsaid.doubts.end(),
                      "the question does not say 'odd', which tells this capability from Posterior from a factor"),
            unsaid.doubts.end())
      << reading_text(unsaid);
}

}  // namespace
