// The results of a diagnostic test and the condition a question takes as given ("if someone tests positive",
// "for a healthy person", "what fraction of positives are false"), which decide whether a result about the test
// or about the condition is asked.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ask/asked_output.hpp"
#include "ask/notation_steps.hpp"
#include "py/py_str_case.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_reading.hpp"
#include "qv/utf8.hpp"

namespace qv::asked {

// "the probability that she has the condition after both results were negative": a result that is about the
// opposite case ("probability of a positive result") is not asked when the question says only the other one.
std::optional<const ProcedureOutput*> output_for_opposite_case(const Procedure&, const Tokens& tokens,
                                                              const ProcedureOutput* chosen) {
  if (!chosen) return std::nullopt;
  WordSet said;
  for (const std::string& w : split_words(tokens)) said.insert(spell_symbol(w));
  const WordSet own = output_words(*chosen);
  for (const auto& [one, other] : lex(Lex::opposite_cases).pairs())
    for (const auto& [word, opposite] : {std::pair<std::string_view, std::string_view>{one, other}, {other, one}})
      if (own.contains(word) && !own.contains(opposite) && said.contains(opposite) && !said.contains(word))
        return nullptr;
  return std::nullopt;
}

std::optional<const ProcedureOutput*> output_for_condition_without_result(const Procedure&, const Tokens& tokens,
                                                                         const ProcedureOutput* chosen) {
  if (!chosen || chosen->meaning.find('|') != std::string::npos) return std::nullopt;
  const WordSet own = output_words(*chosen);
  const std::vector<std::string>& results = lex(Lex::test_results).words();
  if (std::none_of(results.begin(), results.end(), [&](const std::string& r) { return own.contains(r); }))
    return std::nullopt;
  const auto [start, end] = question_span(tokens);
  bool result_said = false, condition_asked = false;
  std::optional<std::size_t> state_said;
  for (std::size_t k = start; k < end; ++k) {
    const std::string& w = tokens[k].text;
    // "the probability she's clean": a word of absence said as the state asked is no verdict.
    result_said = result_said || (k != state_said && (lex(Lex::test_results).contains(w) ||
                                                      lex(Lex::positive_verdict_words).contains(w) ||
                                                      lex(Lex::negative_verdict_words).contains(w)));
    // "really is one", "it's fraud", "the claim is fraudulent": the state asked, stressed or plainly said.
    if (!lex(Lex::truth_adverbs).contains(w) && !lex(Lex::state_filler_words).contains(without_apostrophes(w)))
      continue;
    std::size_t state = k + 1;
    while (state < end && lex(Lex::being_verbs).contains(tokens[state].text)) ++state;
    if (state >= end) continue;
    // "what's the probability it really is one?": a word standing for the thing named before asks of its condition.
    const bool stands_in = lex(Lex::noun_stand_ins).contains(tokens[state].text);
    const bool absence = lex(Lex::absence_words).contains(tokens[state].text);
    if (absence) state_said = state;
    condition_asked = condition_asked || stands_in || absence || names_the_tested_condition(tokens, tokens[state].text);
  }
  return condition_asked && !result_said ? std::optional<const ProcedureOutput*>(nullptr) : std::nullopt;
}

bool opened_as_given(const Tokens& tokens, std::size_t at, Lex openers) {
  constexpr std::size_t kClauseWords = 5;
  std::size_t seen = 0;
  for (std::size_t k = at; k-- > 0 && seen < kClauseWords;) {
    if (tokens[k].kind != TokenKind::Word) return false;
    if (lex(Lex::repeated_results).contains(tokens[k].text)) return false;
    if (lex(openers).contains(tokens[k].text)) return true;
    // "if a pond's sample comes back positive": a possessive and its noun name one thing.
    if (!tokens[k].raw.ends_with("'s")) ++seen;
  }
  return false;
}

namespace {

// "has the disease", "with a condition": the token of what the word of having at `i` says is had, past its fillers
// and before `stop`.
std::optional<std::size_t> thing_had_after(const Tokens& tokens, std::size_t i, std::size_t stop) {
  if (!lex(Lex::having_words).contains(tokens[i].text)) return std::nullopt;
  std::size_t k = i + 1;
  while (k < stop && lex(Lex::having_fillers).contains(tokens[k].text)) ++k;
  if (k >= stop) return std::nullopt;
  return k;
}

}  // namespace

// "If someone has the disease, how likely is a positive test?", "for a healthy person": a person's condition
// taken as given makes the asked probability of a test result one given that condition (the sensitivity, or one
// minus the specificity), which a result about the test alone is not.
std::optional<const ProcedureOutput*> output_for_condition_given(const Procedure&, const Tokens& tokens,
                                                                const ProcedureOutput* chosen) {
  if (!chosen) return std::nullopt;
  const WordSet own = output_words(*chosen);
  const auto about_the_condition = [&] {
    const std::vector<std::string>& words = lex(Lex::condition_result_words).words();
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return own.contains(w); });
  };
  if (!own.contains("probability") || about_the_condition()) return std::nullopt;
  // "the post-test probability": a result that names no verdict of the test is not a test result's probability.
  const std::vector<std::string>& verdicts = lex(Lex::test_results).words();
  if (std::none_of(verdicts.begin(), verdicts.end(), [&](const std::string& v) { return own.contains(v); }))
    return std::nullopt;
  std::size_t result = tokens.size();
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (lex(Lex::test_results).contains(tokens[i].text) && own.contains(tokens[i].text)) result = i;
  // "We ran the test; how likely is it that they have the disease?": a condition asked about, with no test
  // result said or one said before the question, is no test result's probability.
  const auto [start, end] = question_span(tokens);
  const bool result_before_question = result == tokens.size() || result < start;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::size_t stop = i < result ? result : tokens.size();
    bool status = lex(Lex::condition_states).contains(tokens[i].text);
    if (lex(Lex::having_words).contains(tokens[i].text)) {
      const std::optional<std::size_t> had = thing_had_after(tokens, i, stop);
      status = had && lex(Lex::condition_nouns).contains(tokens[*had].text);
    }
    if (!status) continue;
    // "For a healthy person", "among the sick": a group of people said by their condition is taken as given too.
    const bool given = opened_as_given(tokens, i, Lex::given_openers) || opened_as_given(tokens, i, Lex::group_openers);
    if (i < result && given) return nullptr;
    if (result_before_question && i >= start && i < end) return nullptr;
  }
  return std::nullopt;
}

namespace {

// "not", "no" ("there's no PE", "has no disease"), or a word ending in "n't".
bool negates(const Token& t) { return lex(Lex::plain_negations).contains(t.text) || ends_in_negation(t.text); }

}  // namespace

bool says_a_denial(const Tokens& tokens, std::size_t verb) {
  if (!lex(Lex::verdict_saying_verbs).contains(tokens[verb].text)) return false;
  std::size_t said = verb + 1;
  while (said < tokens.size() && tokens[said].kind == TokenKind::Symbol && !ends_sentence(tokens[said])) ++said;
  return said < tokens.size() && lex(Lex::plain_negations).contains(tokens[said].text);
}

// "By what factor does a firing signal multiply the odds of a recession?", "when a user is NOT flagged, by what
// factor does that shrink the odds?": the factor a verdict changes the odds by is the likelihood ratio of that
// verdict, whatever the verdict is called.
const ProcedureOutput* output_for_odds_changed_by_verdict(const Procedure& p, const Tokens& tokens) {
  constexpr std::size_t kOddsReach = 3;  // "multiply the odds", "cut our odds"
  const auto [start, end] = question_span(tokens);
  bool changes_odds = false;
  for (std::size_t k = start; k < end && !changes_odds; ++k)
    for (std::size_t j = k + 1; j < end && j <= k + kOddsReach && lex(Lex::odds_change_verbs).contains(tokens[k].text);
         ++j)
      changes_odds = changes_odds || lex(Lex::odds_nouns).contains(tokens[j].text);
  if (!changes_odds) return nullptr;
  // The verdict said in the asked sentence: a negative one, or a positive one denied, is negative.
  std::optional<bool> positive;
  for (std::size_t k = sentence_start(tokens, start); k < end; ++k) {
    const bool denied = k > 0 && negates(tokens[k - 1]);
    std::optional<bool> said;
    if (lex(Lex::positive_verdict_words).contains(tokens[k].text)) said = !denied;
    if (lex(Lex::negative_verdict_words).contains(tokens[k].text)) said = denied;
    if (says_a_denial(tokens, k)) said = false;
    if (!said) continue;
    if (positive && *positive != *said) return nullptr;
    positive = said;
  }
  if (!positive) return nullptr;
  const std::string verdict = *positive ? "positive" : "negative";
  const ProcedureOutput* only = nullptr;
  for (const ProcedureOutput& out : p.outputs) {
    const std::vector<std::string> parts = symbol_parts(out.symbol);
    if (std::find(parts.begin(), parts.end(), verdict) == parts.end()) continue;
    if (only) return nullptr;
    only = &out;
  }
  return only;
}

namespace {

// The side of a threshold the word at `k` puts what follows it on: 1 above ("exceed"), -1 below ("under"), 0 none.
int side_said_at(const Tokens& tokens, std::size_t k) {
  if (lex(Lex::above_words).contains(tokens[k].text)) return 1;
  return lex(Lex::below_words).contains(tokens[k].text) ? -1 : 0;
}

// "about 10% of soil samples exceed the action limit … how sure can we be that the sample really is under the
// limit?": the asked sentence puts the thing on the other side of a bound the story names the condition by.
bool other_side_of_the_told_bound(const Tokens& tokens, std::size_t start, std::size_t end) {
  constexpr std::size_t kReach = 3;  // "exceed the action limit"
  const auto bound_after = [&](std::size_t k, std::size_t to, const std::string& noun) {
    for (std::size_t j = k + 1; j < to && j <= k + kReach; ++j)
      if (tokens[j].text == noun) return true;
    return false;
  };
  for (std::size_t i = start; i < end; ++i) {
    const int asked = side_said_at(tokens, i);
    if (asked == 0) continue;
    for (std::size_t j = i + 1; j < end && j <= i + kReach; ++j) {
      if (tokens[j].kind != TokenKind::Word || is_stop_word(tokens[j].text)) continue;
      for (std::size_t k = 0; k < start; ++k)
        if (side_said_at(tokens, k) == -asked && bound_after(k, start, tokens[j].text)) return true;
    }
  }
  return false;
}

// "a non-smoker", "a non smoker", "a nonsmoker" at `i` after "positive for 96% of smokers and 3% of non smokers": a
// word the story tells groups by, turned round by a prefix, names the group without the condition.
bool names_the_others_of_the_story(const Tokens& tokens, std::size_t story_end, std::size_t i) {
  constexpr std::size_t kShortestWord = 4;
  const LexTable& prefixes = lex(Lex::negating_prefixes);
  std::optional<std::string_view> named = negated_by_prefix(tokens[i].text);
  // "a non smoker": the prefix written apart from its word.
  if (prefixes.contains(tokens[i].text) && i + 1 < tokens.size() && utf8_length(tokens[i + 1].text) >= kShortestWord)
    named = tokens[i + 1].text;
  // "unhealthy" turns round a word of the condition's absence.
  if (!named || lex(Lex::absence_words).contains(*named)) return false;
  for (std::size_t k = 1; k < story_end; ++k)
    if (!prefixes.contains(tokens[k - 1].text) && same_stem(tokens[k].text, *named)) return true;
  return false;
}

// "how confident can infection control be that the patient isn't carrying it?": after "how sure … that", the clause
// the certainty is of; the one who is sure says nothing of the condition.
std::size_t asked_clause_start(const Tokens& tokens, std::size_t start, std::size_t end) {
  const bool how_sure =
      start + 1 < end && tokens[start].text == "how" && lex(Lex::certainty_adjectives).contains(tokens[start + 1].text);
  if (!how_sure) return start;
  for (std::size_t k = start + 2; k < end; ++k)
    if (tokens[k].text == "that") return k + 1;
  return start;
}

// Whether the asked sentence speaks of the condition's absence: "healthy", "well", "disease-free",
// "heartworm-free", "not sick", "not infected", "under the limit" of samples that exceed it.
bool asks_about_absence(const Tokens& tokens) {
  const auto [span_start, end] = question_span(tokens);
  const std::size_t start = asked_clause_start(tokens, span_start, end);
  if (other_side_of_the_told_bound(tokens, start, end)) return true;
  for (std::size_t i = start; i < end; ++i) {
    const std::string& w = tokens[i].text;
    if (lex(Lex::absence_words).contains(w)) return true;
    const std::size_t dash = w.rfind('-');
    if (dash != std::string::npos && lex(Lex::absence_words).contains(w.substr(dash + 1))) return true;
    if (negates(tokens[i]) && i + 1 < end && lex(Lex::presence_words).contains(tokens[i + 1].text)) return true;
    if (names_the_others_of_the_story(tokens, start, i)) return true;
    // "really not leaking" after "a leak test", "not be infected".
    std::size_t state = i + 1;
    while (state < end && lex(Lex::being_verbs).contains(tokens[state].text)) ++state;
    if (negates(tokens[i]) && state < end && names_the_tested_condition(tokens, tokens[state].text)) return true;
  }
  return false;
}

// Whether the asked sentence speaks of the condition's presence, unnegated: "is sick", "really has caries", "there's
// still an incident" after "the base rate of real incidents".
bool asks_about_presence(const Tokens& tokens) {
  const auto [span_start, end] = question_span(tokens);
  const std::size_t start = asked_clause_start(tokens, span_start, end);
  for (std::size_t i = start; i < end; ++i) {
    if (i > start && negates(tokens[i - 1])) continue;
    if (lex(Lex::presence_words).contains(tokens[i].text)) return true;
    if (tokens[i].kind == TokenKind::Word && !is_stop_word(tokens[i].text) && utf8_length(tokens[i].text) > 3 &&
        names_the_tested_condition(tokens, tokens[i].text))
      return true;
  }
  return false;
}

}  // namespace

// "does not fire", "doesn't flag it", "never alarms", "isn't flagged": a negation right before the verdict at `at`,
// past one small word.
bool verdict_denied(const Tokens& tokens, std::size_t at) {
  if (at >= 1 && negates(tokens[at - 1])) return true;
  return at >= 2 && negates(tokens[at - 2]) && is_stop_word(tokens[at - 1].text);
}

// The result written as one minus `of` ("1 - PPV"), if the capability gives one.
const ProcedureOutput* one_minus(const Procedure& p, const ProcedureOutput& of) {
  for (const ProcedureOutput& out : p.outputs) {
    const Tokens meaning = tokenize_question(out.meaning);
    const bool is_one_minus = meaning.size() == 3 && meaning[0].kind == TokenKind::Number && meaning[0].value == 1.0 &&
                              meaning[1].raw == "-" && python_lower(meaning[2].raw) == of.symbol;
    if (is_one_minus) return &out;
  }
  return nullptr;
}

namespace {

// "a weld flagged as cracked", "a flagged weld": a verdict written as a participle beside the thing it was given
// on describes that thing, as a clause opened by "who" would; "the chance that the alarm fired" asks for it.
bool verdict_said_of_a_thing(const Tokens& tokens, std::size_t i) {
  if (!tokens[i].text.ends_with("ed")) return false;
  const auto article = [&](std::size_t k) { return lex(Lex::articles).contains(tokens[k].text); };
  const auto thing = [&](std::size_t k) {
    return k < tokens.size() && tokens[k].kind == TokenKind::Word && !is_stop_word(tokens[k].text) &&
           !lex(Lex::chance_nouns).contains(tokens[k].text);
  };
  const bool after_it = i >= 2 && article(i - 2) && thing(i - 1) && i + 1 < tokens.size() &&
                        tokens[i + 1].kind == TokenKind::Word;
  const bool before_it = i >= 1 && article(i - 1) && thing(i + 1);
  return after_it || before_it;
}

// "Mine flagged.", "Our sample cleared.": a verdict given before the question on the asker's own thing reports it.
bool verdict_on_own_thing(const Tokens& tokens, std::size_t i) {
  if (i == 0 || !tokens[i].text.ends_with("ed")) return false;
  const LexTable& owners = lex(Lex::possessive_pronouns);
  if (owners.contains(tokens[i - 1].text)) return true;
  const auto owns = [&](const std::string& w) {
    return std::any_of(owners.pairs().begin(), owners.pairs().end(), [&](const auto& p) { return p.second == w; });
  };
  const bool one_noun_after = i >= 2 && tokens[i - 1].kind == TokenKind::Word && !is_stop_word(tokens[i - 1].text);
  return one_noun_after && owns(tokens[i - 2].text);
}

}  // namespace

// The test result the word at `i` says has happened, and whether it was reported as a result by name ("tests
// positive"): a verdict given on the thing ("if a transaction gets flagged", "once a part is cleared", "Mine
// flagged.") or a result named in a clause of what has happened.
std::optional<GivenResult> result_given_at(const Tokens& tokens, std::size_t i) {
  const std::string& said = tokens[i].text;
  // "If a customer's kit says contaminated": a test that says the condition it looks for gives its positive verdict.
  const bool says_condition = i > 0 && lex(Lex::verdict_saying_verbs).contains(tokens[i - 1].text) &&
                              names_the_tested_condition(tokens, said);
  const bool flagged = lex(Lex::positive_verdict_words).contains(said) || says_condition;
  const bool cleared = lex(Lex::negative_verdict_words).contains(said);
  const bool named = lex(Lex::test_results).contains(said);
  if (!named && !flagged && !cleared) return std::nullopt;
  const std::size_t asked_from = question_span(tokens).first;
  // "A patient tests positive; what's the chance of strep?", "someone gets a positive result": a result reported
  // before the question is given too.
  const std::size_t verb = i > 1 && lex(Lex::indefinite_articles).contains(tokens[i - 1].text) ? i - 2 : i - 1;
  // "my dog's test came back negative": a test that comes back with the result reports it.
  const bool came_back = i > 0 && verb >= 2 && tokens[verb].text == "back" &&
                         lex(Lex::returning_verbs).contains(tokens[verb - 1].text) &&
                         lex(Lex::test_nouns).contains(spell_symbol(without_apostrophes(tokens[verb - 2].text)));
  const bool reported = named && i < asked_from && i > 0 &&
                        (lex(Lex::result_reporting_verbs).contains(tokens[verb].text) || came_back);
  const bool own_reported = i < asked_from && verdict_on_own_thing(tokens, i);
  const bool described = (flagged || cleared) && (verdict_said_of_a_thing(tokens, i) || own_reported);
  // "… who truly struggle and correctly clears 85% of those who don't": a verdict given a share of things tells how
  // often the test gives it, no result that has happened.
  const bool rate_told = (flagged || cleared) && i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Number;
  // "When the UT says a weld is clean": a verdict the test says of a thing, in a clause of what has happened.
  constexpr std::size_t kSaidReach = 4;  // "says a weld is clean"
  bool said_by_test = false;
  for (std::size_t k = i; k-- > 0 && i - k <= kSaidReach && !ends_sentence(tokens[k]) && !said_by_test;)
    said_by_test =
        lex(Lex::verdict_saying_verbs).contains(tokens[k].text) && opened_as_given(tokens, k, Lex::given_openers);
  const bool given = reported || described || said_by_test || opened_as_given(tokens, i, Lex::given_openers);
  if (rate_told || !given) return std::nullopt;
  // "if the detector does not fire": a positive verdict denied is the negative result.
  const std::string result = named ? said : flagged && !verdict_denied(tokens, i) ? "positive" : "negative";
  return GivenResult{result, reported};
}

// "P(B|A)" and "P(B|not A)" of a capability that gives "P(A|B)": the inputs that tell how often the evidence B
// of `out` is seen.
std::vector<const ProcedureInput*> likelihoods_of_the_evidence(const Procedure& p, const ProcedureOutput& out) {
  std::vector<const ProcedureInput*> likelihoods;
  for (const std::vector<std::string>& call : written_calls(tokenize_question(out.meaning))) {
    const std::optional<WrittenProbability> asked = conditional_probability(call);
    if (!asked) continue;
    for (const ProcedureInput& in : p.inputs)
      for (const std::vector<std::string>& in_call : written_calls(tokenize_question(in.meaning))) {
        const std::optional<WrittenProbability> likelihood = conditional_probability(in_call);
        if (likelihood && likelihood->event == asked->given) likelihoods.push_back(&in);
      }
  }
  return likelihoods;
}

// "If someone screens positive, how likely is it that they have the condition?": a test result said in a clause
// of what has happened ("if", "who", "once" …) is what the asked probability is given, not its event. A result
// that is the probability of that test result, or one given the other result, is then not asked; the one written
// as given it ("P(condition | positive)") is, when the capability has exactly one. Whether the condition's presence
// or absence is asked picks between that result and one minus it: "He tested negative; how likely is he to be
// healthy?" asks "P(no condition | negative)", "...; how likely is it that he has it?" one minus that. A question
// that says neither asks for the condition's presence.
std::optional<const ProcedureOutput*> output_for_result_given(const Procedure& p, const Tokens& tokens,
                                                              const ProcedureOutput* chosen, bool named_outright) {
  // A question that names no result asks about the capability's main one.
  if (!chosen) chosen = primary_of(p);
  if (!chosen) return std::nullopt;
  const WordSet own = output_words(*chosen);
  const std::vector<std::string>& results = lex(Lex::test_results).words();
  if (std::none_of(results.begin(), results.end(), [&](const std::string& r) { return own.contains(r); }))
    return std::nullopt;
  const std::size_t asked_from = question_span(tokens).first;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::optional<GivenResult> given = result_given_at(tokens, i);
    if (!given) continue;
    if (named_outright && i < sentence_start(tokens, asked_from) && !given->reported) continue;
    const std::string& result = given->result;
    const ProcedureOutput* given_it = nullptr;
    bool of_absence = false;
    for (const ProcedureOutput& out : p.outputs)
      for (const std::vector<std::string>& call : written_calls(tokenize_question(out.meaning))) {
        const std::optional<WrittenProbability> written = conditional_probability(call);
        if (!written || std::find(written->given.begin(), written->given.end(), result) == written->given.end())
          continue;
        if (given_it && given_it != &out) return nullptr;
        given_it = &out;
        of_absence = std::any_of(written->event.begin(), written->event.end(),
                                 [](const std::string& w) { return lex(Lex::negation_words).contains(w); });
      }
    if (!given_it) return nullptr;
    // "If positive, chance it's a false alarm?": the complement of the given verdict's result, named outright, stays.
    if (named_outright && chosen == one_minus(p, *given_it)) return chosen;
    if (asks_about_absence(tokens)) return of_absence ? given_it : one_minus(p, *given_it);
    if (asks_about_presence(tokens)) return of_absence ? one_minus(p, *given_it) : given_it;
    // Neither said: the result the question names, or the chance of the condition ("what's the chance of strep?").
    return own.contains(result) || !of_absence ? given_it : nullptr;
  }
  return std::nullopt;
}

}  // namespace qv::asked

namespace qv {

bool is_share_word(std::string_view w) { return lex(Lex::share_words).contains(w); }

bool names_the_tested_condition(const Tokens& tokens, std::string_view word) {
  constexpr std::size_t kStem = 5;
  const LexTable& conditions = lex(Lex::tested_condition_words);
  if (conditions.contains(word) || lex(Lex::presence_words).contains(word)) return true;
  // "a leak test … not leaking": a form of the word a test is named by.
  const auto form_of_test_name = [&](std::size_t i) {
    return i + 1 < tokens.size() && lex(Lex::test_nouns).contains(tokens[i + 1].text) &&
           !is_stop_word(tokens[i].text) && same_stem(tokens[i].text, word);
  };
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (form_of_test_name(i)) return true;
  // "the base rate of real incidents is 3%", "flags 85% of rotten beams": the thing a rate of the condition, or
  // the share of things a test flags, is of.
  const auto share_flagged_at = [&](std::size_t i) {
    const bool share = lex(Lex::positive_verdict_words).contains(tokens[i].text) && i + 2 < tokens.size() &&
                       tokens[i + 1].kind == TokenKind::Number && tokens[i + 2].raw == "%";
    return share ? i + 3 : i;
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::size_t rate_words = notation::table_phrase_at(tokens, i, Lex::condition_rate_phrases);
    // "PE prevalence is about 12.5%": the condition named right before the word of its rate.
    if (rate_words > 0 && i > 0 && tokens[i - 1].kind == TokenKind::Word && !is_stop_word(tokens[i - 1].text) &&
        same_stem(tokens[i - 1].text, word))
      return true;
    std::size_t k = i + rate_words;
    if (k == i) k = share_flagged_at(i);
    if (k == i || k >= tokens.size() || tokens[k].text != "of") continue;
    ++k;
    while (k < tokens.size() && (lex(Lex::true_result_words).contains(tokens[k].text) || is_stop_word(tokens[k].text)))
      ++k;
    if (k < tokens.size() && tokens[k].kind == TokenKind::Word && same_stem(tokens[k].text, word)) return true;
  }
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (const std::optional<std::size_t> had = asked::thing_had_after(tokens, i, tokens.size());
        had && tokens[*had].text == word)
      return true;
  if (word.size() < kStem) return false;
  return std::any_of(tokens.begin(), tokens.end(), [&](const Token& t) {
    return conditions.contains(t.text) && t.text.starts_with(word.substr(0, kStem));
  });
}

namespace {

// "the share of flagged ones that are actually fraud", "of the cleared ones that are really healthy": the state
// said after a word of truth is the condition's presence or its absence, turned round by a negation, and the
// results it makes true are the positive ones for a presence, the negative ones for an absence. Nothing to say
// when the asked part between `from` and `end` says no word of truth, or no state after it that it knows.
std::optional<bool> truth_told_by_the_condition(const Tokens& tokens, std::size_t from, std::size_t end,
                                                const std::string& side) {
  std::size_t k = from;
  while (k < end && !lex(Lex::truth_adverbs).contains(tokens[k].text)) ++k;
  bool negated = false;
  for (++k; k < end && tokens[k].kind == TokenKind::Word; ++k) {
    const std::string& w = tokens[k].text;
    if (asked::negates(tokens[k])) negated = !negated;
    if (is_stop_word(w) || asked::negates(tokens[k])) continue;
    if (lex(Lex::absence_words).contains(w)) return negated == (side == "positive");
    if (names_the_tested_condition(tokens, w)) return negated != (side == "positive");
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

// "What fraction of positive tests are false positives?", "the share of negatives that are true": the part of one
// test result that is true is the probability of the case given that result ("P(condition | positive)"), and the
// part that is false the result written as one minus it ("1 - PPV"). Nothing to say (nullopt) when the question
// does not ask so; nullptr when the capability gives no such result.
std::optional<const ProcedureOutput*> share_of_results_asked(const Procedure& p, const Tokens& tokens) {
  using namespace asked;
  // "positives" are positive results, and the flagged or cleared ones the test's verdicts.
  const auto side_of_word = [](const Token& t) -> std::optional<std::string> {
    const std::string_view w = t.text;
    if (lex(Lex::test_results).contains(w)) return t.text;
    if (w.ends_with('s') && lex(Lex::test_results).contains(w.substr(0, w.size() - 1)))
      return std::string(w.substr(0, w.size() - 1));
    if (lex(Lex::positive_verdict_words).contains(w)) return "positive";
    if (lex(Lex::negative_verdict_words).contains(w)) return "negative";
    return std::nullopt;
  };
  const auto [start, end] = question_span(tokens);
  std::optional<std::string> side;
  std::size_t k = start;
  // "the chance that a positive is real" asks as "the share of positives that are true" does.
  const auto chance_of_one = [&](std::size_t i) {
    return spell_symbol(tokens[i].text) == "probability" && lex(Lex::chance_fillers).contains(tokens[i + 1].text);
  };
  for (; k + 2 < end && !side; ++k) {
    const bool share = is_share_word(tokens[k].text) && tokens[k + 1].text == "of";
    if (tokens[k].kind != TokenKind::Word || !(share || chance_of_one(k))) continue;
    std::size_t at = k + 1;
    while (at < end && at <= k + 3 && lex(Lex::share_fillers).contains(tokens[at].text)) ++at;
    if (at < end) side = side_of_word(tokens[at]);
    // "what fraction of people who screen positive": the group told by a clause of its result.
    constexpr std::size_t kVerbWords = 2;  // "who come back positive"
    if (!side && at + 2 < end && lex(Lex::relative_pronouns).contains(tokens[at + 1].text))
      for (std::size_t v = at + 2; v < end && v <= at + 2 + kVerbWords && tokens[v].kind == TokenKind::Word && !side;
           ++v)
        side = side_of_word(tokens[v]);
  }
  if (!side) return std::nullopt;
  std::optional<bool> truth = truth_told_by_the_condition(tokens, k, end, *side);
  for (; k < end && !truth; ++k) {
    const bool is_false = lex(Lex::false_result_words).contains(tokens[k].text);
    if (!is_false && !lex(Lex::true_result_words).contains(tokens[k].text)) continue;
    truth = !is_false;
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
  return one_minus(p, *given_side);
}

}  // namespace qv
