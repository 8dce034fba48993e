// The results of a diagnostic test and the condition a question takes as given ("if someone tests positive",
// "for a healthy person", "what fraction of positives are false"), which decide whether a result about the test
// or about the condition is asked.
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/asked_output.hpp"
#include "py/py_str_case.hpp"
#include "qv/ask_reading.hpp"

namespace qv::asked {

// "the probability that she has the condition after both results were negative": a result that is about the
// opposite case ("probability of a positive result") is not asked when the question says only the other one.
std::optional<const ProcedureOutput*> output_for_opposite_case(const Procedure&, const Tokens& tokens,
                                                              const ProcedureOutput* chosen) {
  constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kOpposites = {
      {{"positive", "negative"}, {"upper", "lower"}, {"above", "below"}}};
  if (!chosen) return std::nullopt;
  WordSet said;
  for (const std::string& w : split_words(tokens)) said.insert(spell_symbol(w));
  const WordSet own = output_words(*chosen);
  for (const auto& [one, other] : kOpposites)
    for (const auto& [word, opposite] : {std::pair{one, other}, std::pair{other, one}})
      if (own.contains(word) && !own.contains(opposite) && said.contains(opposite) && !said.contains(word))
        return nullptr;
  return std::nullopt;
}

namespace {

// A clause of what is taken as given ("if", "who", "once" …) opens within a few words before token `at`.
bool opened_as_given(const Tokens& tokens, std::size_t at, std::span<const std::string_view> openers) {
  // "after two positive tests": results counted are several, which no result of one test is given.
  constexpr std::array<std::string_view, 6> kCounts = {"both", "all", "two", "three", "several", "repeated"};
  constexpr std::size_t kClauseWords = 5;
  std::size_t seen = 0;
  for (std::size_t k = at; k-- > 0 && seen < kClauseWords;) {
    if (tokens[k].kind != TokenKind::Word) return false;
    if (in(kCounts, tokens[k].text)) return false;
    if (std::find(openers.begin(), openers.end(), tokens[k].text) != openers.end()) return true;
    ++seen;
  }
  return false;
}

constexpr std::array<std::string_view, 7> kGivenOpeners = {"if", "when", "who", "whose", "once", "after", "given"};

}  // namespace

// "If someone has the disease, how likely is a positive test?", "for a healthy person": a person's condition
// taken as given makes the asked probability of a test result one given that condition (the sensitivity, or one
// minus the specificity), which a result about the test alone is not.
std::optional<const ProcedureOutput*> output_for_condition_given(const Procedure&, const Tokens& tokens,
                                                                const ProcedureOutput* chosen) {
  constexpr std::array<std::string_view, 5> kStates = {"healthy", "sick", "ill", "infected", "diseased"};
  constexpr std::array<std::string_view, 4> kConditions = {"disease", "condition", "illness", "it"};
  constexpr std::array<std::string_view, 4> kHaving = {"has", "have", "having", "with"};
  // "For a healthy person", "among the sick": a group of people said by their condition is taken as given too.
  constexpr std::array<std::string_view, 2> kGroupOpeners = {"for", "among"};
  if (!chosen) return std::nullopt;
  const WordSet own = output_words(*chosen);
  if (!own.contains("probability") || own.contains("condition")) return std::nullopt;
  std::size_t result = tokens.size();
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if ((tokens[i].text == "positive" || tokens[i].text == "negative") && own.contains(tokens[i].text)) result = i;
  // "We ran the test; how likely is it that they have the disease?": a condition asked about, with no test
  // result said or one said before the question, is no test result's probability.
  const auto [start, end] = question_span(tokens);
  const bool result_before_question = result == tokens.size() || result < start;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::size_t stop = i < result ? result : tokens.size();
    bool status = in(kStates, tokens[i].text);
    if (in(kHaving, tokens[i].text)) {
      std::size_t k = i + 1;
      while (k < stop && (tokens[k].text == "the" || tokens[k].text == "a")) ++k;
      status = k < stop && in(kConditions, tokens[k].text);
    }
    if (!status) continue;
    const bool given = opened_as_given(tokens, i, kGivenOpeners) || opened_as_given(tokens, i, kGroupOpeners);
    if (i < result && given) return nullptr;
    if (result_before_question && i >= start && i < end) return nullptr;
  }
  return std::nullopt;
}

namespace {

// Whether the asked sentence speaks of the condition's absence: "healthy", "well", "disease-free", "not sick".
bool asks_about_absence(const Tokens& tokens) {
  constexpr std::array<std::string_view, 4> kAbsent = {"healthy", "well", "disease-free", "free"};
  constexpr std::array<std::string_view, 6> kPresent = {"have", "has", "sick", "ill", "infected", "diseased"};
  const auto [start, end] = question_span(tokens);
  for (std::size_t i = start; i < end; ++i) {
    if (in(kAbsent, tokens[i].text)) return true;
    const bool negated = tokens[i].text == "not" || tokens[i].text.ends_with("n't");
    if (negated && i + 1 < end && in(kPresent, tokens[i + 1].text)) return true;
  }
  return false;
}

}  // namespace

// "If someone screens positive, how likely is it that they have the condition?": a test result said in a clause
// of what has happened ("if", "who", "once" …) is what the asked probability is given, not its event. A result
// that is the probability of that test result is then not asked; the one written as given it
// ("P(condition | positive)") is, when the capability has exactly one.
std::optional<const ProcedureOutput*> output_for_result_given(const Procedure& p, const Tokens& tokens,
                                                              const ProcedureOutput* chosen) {
  constexpr std::array<std::string_view, 2> kResults = {"positive", "negative"};
  // "A patient tests positive; what's the chance of strep?": a result reported before the question is given too.
  constexpr std::array<std::string_view, 4> kReported = {"tests", "tested", "screens", "screened"};
  if (!chosen) return std::nullopt;
  const WordSet own = output_words(*chosen);
  const std::size_t asked_from = question_span(tokens).first;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& result = tokens[i].text;
    if (!in(kResults, result)) continue;
    const bool reported = i < asked_from && i > 0 && in(kReported, tokens[i - 1].text);
    if (!own.contains(result) || !(reported || opened_as_given(tokens, i, kGivenOpeners))) continue;
    // "He tested positive; how likely is he to be healthy?": the chance of the condition's absence, which the
    // result written as given the test result is not.
    if (asks_about_absence(tokens)) return nullptr;
    const ProcedureOutput* given_it = nullptr;
    for (const ProcedureOutput& out : p.outputs)
      for (const std::vector<std::string>& call : written_calls(tokenize_question(out.meaning))) {
        const std::optional<WrittenProbability> written = conditional_probability(call);
        if (!written || std::find(written->given.begin(), written->given.end(), result) == written->given.end())
          continue;
        if (given_it && given_it != &out) return nullptr;
        given_it = &out;
      }
    return given_it;
  }
  return std::nullopt;
}

}  // namespace qv::asked

namespace qv {

bool is_share_word(std::string_view w) {
  constexpr std::array<std::string_view, 6> kShareWords = {"fraction", "proportion", "share", "percentage", "percent",
                                                           "many"};
  return in(kShareWords, w);
}

// "What fraction of positive tests are false positives?", "the share of negatives that are true": the part of one
// test result that is true is the probability of the case given that result ("P(condition | positive)"), and the
// part that is false the result written as one minus it ("1 - PPV"). Nothing to say (nullopt) when the question
// does not ask so; nullptr when the capability gives no such result.
std::optional<const ProcedureOutput*> share_of_results_asked(const Procedure& p, const Tokens& tokens) {
  using namespace asked;
  const auto side_of_word = [](const Token& t) -> std::optional<std::string> {
    if (t.text == "positive" || t.text == "positives") return "positive";
    if (t.text == "negative" || t.text == "negatives") return "negative";
    return std::nullopt;
  };
  const auto [start, end] = question_span(tokens);
  std::optional<std::string> side;
  std::size_t k = start;
  // "the chance that a positive is real" asks as "the share of positives that are true" does.
  const auto chance_of_one = [&](std::size_t i) {
    return spell_symbol(tokens[i].text) == "probability" && (tokens[i + 1].text == "that" || tokens[i + 1].text == "a");
  };
  for (; k + 2 < end && !side; ++k) {
    const bool share = is_share_word(tokens[k].text) && tokens[k + 1].text == "of";
    if (tokens[k].kind != TokenKind::Word || !(share || chance_of_one(k))) continue;
    std::size_t at = k + 1;
    while (at < end && at <= k + 3 && (tokens[at].text == "of" || tokens[at].text == "that" || tokens[at].text == "the" ||
                                       tokens[at].text == "all" || tokens[at].text == "a"))
      ++at;
    if (at < end) side = side_of_word(tokens[at]);
  }
  if (!side) return std::nullopt;
  constexpr std::array<std::string_view, 4> kTrue = {"true", "real", "genuine", "correct"};
  std::optional<bool> truth;
  for (; k < end && !truth; ++k) {
    if (!in(kTrue, tokens[k].text) && tokens[k].text != "false") continue;
    truth = tokens[k].text != "false";
    // "false negatives" among the positives is no part of the positives.
    const std::optional<std::string> said = k + 1 < end ? side_of_word(tokens[k + 1]) : std::nullopt;
    if (said && *said != *side) return nullptr;
  }
  if (!truth) return std::nullopt;
  const ProcedureOutput* given_side = nullptr;
  for (const ProcedureOutput& out : p.outputs)
    for (const std::vector<std::string>& call : written_calls(tokenize_question(out.meaning)))
      if (const std::optional<WrittenProbability> w = conditional_probability(call);
          w && w->given == std::vector<std::string>{*side})
        given_side = &out;
  if (!given_side || *truth) return given_side;
  for (const ProcedureOutput& out : p.outputs) {
    const Tokens meaning = tokenize_question(out.meaning);
    const bool one_minus = meaning.size() == 3 && meaning[0].kind == TokenKind::Number && meaning[0].value == 1.0 &&
                           meaning[1].raw == "-" && python_lower(meaning[2].raw) == given_side->symbol;
    if (one_minus) return &out;
  }
  return nullptr;
}

}  // namespace qv
