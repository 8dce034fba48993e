// The parts of finding which output a question asks for (find_asked_output), shared between the files that read
// them: the output's own names (asked_named.cpp), the head word of the asked phrase and the capability's name
// (asked_head_word.cpp), the qualifiers that turn the asked result into another one (asked_qualifiers.cpp), the
// test results and conditions a question takes as given (asked_test_results.cpp) and the ends of a choice
// (asked_choices.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qv/ask_lexicon.hpp"
#include "qv/ask_words.hpp"
#include "qv/pack.hpp"

namespace qv::asked {

// ---- shared by every part (asked_output.cpp) ----

// An output's meaning with its short forms written out, as questions say them.
const std::string& meaning_of(const ProcedureOutput& out);
// The head words of the asked phrase, short forms written out and symbols spelled.
std::vector<std::string> expanded_asked_words(const Tokens& tokens);
// "beta prior", "gamma posterior", "beta shape parameters": how many words from `k` on name a whole distribution, its
// name followed by a noun of what it is, its parameters, or both; 0 where they name none.
std::size_t whole_distribution_words(const std::vector<std::string>& words, std::size_t k);
// "Which beta parameters match?", "which beta shape parameters": whether the asked phrase names a distribution's
// parameters all together, in the plural, where one of the capability's results goes by the distribution's name.
bool asks_the_named_parameters(const Procedure& p, const Tokens& tokens);
// The words of an output's meaning and symbol.
WordSet output_words(const ProcedureOutput& out);
// 2: the head of the output's meaning is the word; 1: a part of its symbol is; 0: neither.
int names_head(const ProcedureOutput& out, const std::string& h);
// The capability's main result, or its only one.
const ProcedureOutput* primary_of(const Procedure& p);
// A phrase of a pairs table ("no more than": "at most"), cut into its words, with the word it stands for.
struct PhrasePair {
  std::vector<std::string> words;
  std::string_view value;
};
// Every phrase of a pairs table in data order.
std::vector<PhrasePair> phrase_pairs(const LexTable& table);
// Whether the tokens from `i` on are the phrase's words. Inline: it is asked at every token of every meaning.
inline bool says_phrase_at(const Tokens& tokens, std::size_t i, const std::vector<std::string>& words) {
  if (i + words.size() > tokens.size()) return false;
  for (std::size_t k = 0; k < words.size(); ++k)
    if (tokens[i + k].text != words[k]) return false;
  return true;
}
// The first phrase of `phrases` whose words stand at `i`, if any.
inline const PhrasePair* phrase_pair_at(const std::vector<PhrasePair>& phrases, const Tokens& tokens, std::size_t i) {
  for (const PhrasePair& phrase : phrases)
    if (says_phrase_at(tokens, i, phrase.words)) return &phrase;
  return nullptr;
}
// A word that ends in a negation: "isn't", "doesn't".
bool ends_in_negation(std::string_view w);
// "p" and "pr", which write a probability as a call ("P(A | B)").
bool is_probability_call(std::string_view name);
bool holds_run(const std::vector<std::string>& words, const std::vector<std::string>& run);
// "Which action minimises the loss" asks for an action: after "which" the first word is the head.
bool asks_which(const Tokens& tokens);
// The question asks for one value per item.
bool asks_for_several(const Tokens& tokens);
// An output whose meaning names its quantity in the plural is a list.
bool is_plural(const ProcedureOutput& out);
// A result given for each item is a list, as a plural one is.
bool is_list_output(const ProcedureOutput& out);

// Whether the question asks a quantity "of" something the name (a meaning's, a capability's) does not say it of.
bool asked_of_another_thing(std::string_view name, const Tokens& tokens);

// ---- outputs named outright (asked_named.cpp) ----

// The question's words, articles left out and hyphenated words in parts.
std::vector<std::string> words_written(const Tokens& tokens);
// The outputs named outright by the longest name the question holds.
std::vector<const ProcedureOutput*> outputs_named_outright(const Procedure& p, const Tokens& tokens);
// The calls written in a text ("KL(N1 || N2)"), each as its tokens' lower-cased texts from the name to the
// closing bracket; a call given a value states an input, and is left out.
std::vector<std::vector<std::string>> written_calls(const Tokens& t);
// A conditional probability as written, "P(event | conditions)": the event's words and the names of the
// conditions, values given with "=" left out ("p(k = 17 | n = 30)": event k, given n).
struct WrittenProbability {
  std::vector<std::string> event, given;
};
std::optional<WrittenProbability> conditional_probability(const std::vector<std::string>& call);
// The one output whose meaning writes a call the question writes too; `loosely` takes a conditional probability
// given fewer of its conditions, with their values, for the same.
const ProcedureOutput* output_by_written_call(const Procedure& p, const Tokens& tokens, bool loosely);
// "beta = ?", "α = ?": the result whose own symbol the question writes with "= ?".
const ProcedureOutput* output_asked_by_symbol(const Procedure& p, const Tokens& tokens);
// A divergence written with its distributions the other way round from the order they fill the inputs in, which
// no result of the capability states.
bool divergence_order_unplaced(const Tokens& tokens);
bool divergence_between_untold_names(const Tokens& tokens);
bool divergence_turned_round(const Procedure& p, const Tokens& tokens);

// ---- the head word of the asked phrase and the capability's name (asked_head_word.cpp) ----

bool asks_for_capability(const Procedure& p, const Tokens& tokens);
bool says_the_kind_of_head(std::string_view text, const Tokens& tokens);
const ProcedureOutput* output_by_head_word(const Procedure& procedure, const Tokens& tokens,
                                           const std::vector<const ProcedureOutput*>& among);
bool any_meaning_names_head(const Procedure& procedure, const Tokens& tokens);
bool says_the_name(const Procedure& p, const Tokens& tokens);
bool names_capability_head(const Procedure& procedure, const Tokens& tokens);
const ProcedureOutput* limit_of_interval_asked(const Procedure& p, const Tokens& tokens);
const ProcedureOutput* output_by_shared_words(const Procedure& p, const Tokens& tokens);
const ProcedureOutput* list_when_several_asked(const Procedure& p, const Tokens& tokens,
                                              const ProcedureOutput* chosen);

// "How high does the 95% interval go?": the limit a degree asked of an interval names, or none.
const ProcedureOutput* output_for_interval_end_degree(const Procedure& p, const Tokens& tokens,
                                                      const ProcedureOutput* chosen);
const ProcedureOutput* output_for_interval_end_side(const Procedure& p, const Tokens& tokens,
                                                    const ProcedureOutput* chosen);

// ---- qualifiers ----
// Each takes the output chosen so far (or none) and says nothing (nullopt), that no output answers (nullptr), or
// which output is asked instead.
using Qualified = std::optional<const ProcedureOutput*>;

// asked_qualifiers.cpp
Qualified output_for_bound(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
// "at least 5" answered by "P(more than j)": the count input to move one down, when the asked bound is the result's
// bound one count away.
std::optional<std::string> count_moved_by_the_bound(const Procedure& p, const Tokens& tokens,
                                                    const ProcedureOutput& target);
Qualified output_for_favoured(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_true_hypothesis(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_complement(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_logarithm(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_information_unit(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_percent_asked(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_time_after(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_noun_said_as_one(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_updated_parameter(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_odds_against(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_division_written(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_threshold_side(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_compared_variable(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
// asked_test_results.cpp
// A clause of what is taken as given, opened by one of `openers` ("if", "who", "once" …), opens within a few words
// before token `at`. Results counted as several ("after two positive tests") are no result of one test given.
bool opened_as_given(const Tokens& tokens, std::size_t at, Lex openers);
Qualified output_for_opposite_case(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_condition_given(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
// "What's the chance a valve is really leaking?": the tested condition asked of, with no test result said in the
// asked sentence, is not the chance of a test result ("probability of a positive result").
Qualified output_for_condition_without_result(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
struct GivenResult {
  std::string result;  // "positive" or "negative"
  bool reported = false;
};
std::optional<GivenResult> result_given_at(const Tokens& tokens, std::size_t i);
// The result written as one minus `of` ("1 - PPV"), if the capability gives one.
const ProcedureOutput* one_minus(const Procedure& p, const ProcedureOutput& of);
std::vector<const ProcedureInput*> likelihoods_of_the_evidence(const Procedure& p, const ProcedureOutput& out);
// `named_outright`: the question names `chosen` by its own words, which a result said only to describe the
// things a stated value is of ("prevalence among alerts 0.1. What's the NPV?") does not override.
Qualified output_for_result_given(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen,
                                  bool named_outright);
// "does not fire", "isn't flagged": a negation right before the verdict word at `at` denies it.
bool verdict_denied(const Tokens& tokens, std::size_t at);
// asked_choices.cpp
Qualified output_for_superlative(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
const ProcedureOutput* extreme_of_written_call(const Procedure& p, const Tokens& tokens, const ProcedureOutput* called);
Qualified output_for_stated_case(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_merit(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_better_item(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_asked_probability(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_how_probable(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_choice_of_another_kind(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_course_taken(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
Qualified output_for_quantity_per_unit(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);

// ---- choosing among tied outputs, and the order of a comparison (asked_qualifiers.cpp) ----

// Whether the output is a Bayes factor, one that speaks for one hypothesis over the other (BF10, BF01).
bool is_bayes_factor(const ProcedureOutput& out);

// The one tied Bayes factor that speaks for the hypothesis the question favours.
const ProcedureOutput* output_favouring(const std::vector<const ProcedureOutput*>& tied, const Tokens& tokens);
// An input that is the one value a null hypothesis holds, tested against a spread of alternatives ("null value p0").
bool is_point_null(const ProcedureInput& in);
// "in favour of an even 50:50 split", "against the 3% value": the value a phrase a Bayes factor is said to favour
// (or to be against) states, unless the phrase sets it aside or compares with it ("not 0.5", "above 0.5").
struct FavouredValue {
  std::size_t token;
  bool against;
};
std::optional<FavouredValue> value_in_favoured_phrase(const Tokens& tokens);
// "H0 is true", "the null hypothesis holds", "H1 is false": whether the word after token `i` and the linking words
// that follow it ("is", "being", "hypothesis") is one of the verdicts (true_verdicts or false_verdicts).
bool said_after(const Tokens& tokens, std::size_t i, Lex verdicts);
// The group an output's meaning puts first in a comparison.
std::optional<std::string> leader_of(const ProcedureOutput& out);
// Whether the question leaves the order of its comparison unread, where some result of the capability states an
// order: it states one, or asks of a group the story tells where the results come in both orders ("P(λ1 > λ2)"
// beside "P(λ2 > λ1)").
bool order_in_doubt(const Procedure& p, const Tokens& tokens);
// Among outputs that state a comparison, the one that puts first what the question puts first.
const ProcedureOutput* output_in_order(const Procedure& p, const Tokens& tokens, const ProcedureOutput* chosen);
enum class Side { Above, Below };
// The side of a threshold an output's symbol states: prob_above, prob_below.
std::optional<Side> side_of(const ProcedureOutput& out);

// The words of a result's everyday name, without the "probable" of "most probable".
const std::vector<std::string>& words_of_result_name(const std::string& phrase);
// "when it says 'no lynx'": whether the word at `verb` is a verb a test says its verdict by, with a denial after it
// (past any quote marks), which makes the verdict negative.
bool says_a_denial(const Tokens& tokens, std::size_t verb);
// The likelihood ratio of the verdict whose change of the odds the question asks for, if it asks so.
const ProcedureOutput* output_for_odds_changed_by_verdict(const Procedure& p, const Tokens& tokens);
// The words of the whole a part is asked of after "how much of", if the asked sentence opens so.
std::optional<Tokens> whole_a_part_is_asked_of(const Tokens& tokens);
// The one result an everyday name of two content words or more names with other words between them.
const ProcedureOutput* output_named_with_words_between(const Procedure& p, const Tokens& tokens);
// The result said of the one before it ("its expected payoff" after the best action), if any.
const ProcedureOutput* result_said_of(const Procedure& p, const ProcedureOutput& choice);
// The result said of a choice that the asked phrase names after "of" or "for" ("the worst regret for the best
// choice"), when the results named are values of the items.
const ProcedureOutput* said_of_the_choice_named_after(const Procedure& p, const Tokens& tokens,
                                                      const std::vector<const ProcedureOutput*>& named);

}  // namespace qv::asked
