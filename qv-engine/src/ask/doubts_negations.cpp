// The doubts that negations raise: a negation the reader cannot account for ("not", "without", "rather than")
// may turn the asked quantity around, so each reading it leaves unread is doubted. One that sets aside what the
// capability does not speak of, names the other of two actions, says the probabilities or an input are unknown,
// or says a complement event the reading asks for, leaves the reading as it is.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ask/asked_output.hpp"
#include "ask/notation_steps.hpp"
#include "candidates.hpp"
#include "py/py_str_case.hpp"
#include "qv/ask_lexicon.hpp"

namespace qv {
namespace {

// The words a capability's texts use: its name, topic, results and inputs, and the everyday words of its inputs.
WordSet capability_words(const Procedure& p) {
  WordSet words;
  words.extend(text_words(p.name));
  words.extend(text_words(p.topic));
  for (const ProcedureOutput& out : p.outputs) {
    words.extend(text_words(out.meaning));
    words.extend(symbol_parts(out.symbol));
  }
  for (const ProcedureInput& in : p.inputs) {
    words.extend(text_words(in.meaning));
    words.extend(symbol_parts(in.symbol));
    for (const std::string& w : in.words) words.extend(text_words(w));
  }
  return words;
}

bool prefers_another(std::string_view w) { return lex(Lex::preference_words).contains(w); }

// "the peak of the posterior, not the average", "the exact sd (not first order)": a plain negation opening a
// clause after a comma, a dash or a bracket sets aside what follows it, as "rather than" does; so does one between
// a name and another thing it names ("need the mode not the mean").
bool contrasts(const Tokens& tokens, std::size_t at) {
  if (at == 0 || !lex(Lex::plain_negations).contains(tokens[at].text)) return false;
  const std::string& before = tokens[at - 1].raw;
  return before == "," || before == "(" || lex(Lex::restating_marks).contains(before) ||
         contrasts_two_names(tokens, at);
}

// "exact moments rather than linearisation", "instead of sampling", "without linearising": the content words
// these words set aside (a way of working), up to the end of their clause; "no further information" adds
// nothing. None when the word there sets nothing aside.
std::optional<std::vector<std::string>> words_set_aside(const Tokens& tokens, std::size_t at) {
  const std::string& w = tokens[at].text;
  // "no further information", "no other data": nothing more is known, which changes nothing asked.
  const bool nothing_more =
      w == "no" && at + 1 < tokens.size() && lex(Lex::further_words).contains(tokens[at + 1].text);
  if (!prefers_another(w) && w != "without" && !nothing_more && !contrasts(tokens, at)) return std::nullopt;
  std::size_t k = at + 1;
  // "rather" may stand apart from its "than" ("rather the exact moments than a linearisation").
  if (w == "rather")
    while (k < tokens.size() && tokens[k].text != "than" && tokens[k].kind != TokenKind::Symbol) ++k;
  if (k >= tokens.size() || (w == "rather" && tokens[k].text != "than")) return std::nullopt;
  if (prefers_another(w)) ++k;  // "than", "of"
  std::vector<std::string> words;
  for (; k < tokens.size() && tokens[k].kind == TokenKind::Word && tokens[k].text != "and"; ++k)
    for (const std::string& part : split_spelled(without_apostrophes(tokens[k].text)))
      if (!part.empty() && !is_stop_word(part) && !is_generic_noun(part)) words.push_back(part);
  return words;
}

// When what these words set aside is nothing the capability speaks of, the question still asks what the
// capability gives; "not", "no" and the rest may turn the asked quantity around, and always doubt.
bool sets_aside_only_other_things(const Tokens& tokens, std::size_t at, const WordSet& capability) {
  const std::optional<std::vector<std::string>> words = words_set_aside(tokens, at);
  if (!words) return false;
  for (const std::string& part : *words)
    if (capability.contains(part)) return false;
  return !words->empty();
}

// The words that name a result: the parts of its symbol and the words of its everyday names.
WordSet result_words(const ProcedureOutput& out) {
  WordSet words;
  words.extend(symbol_parts(out.symbol));
  for (const std::string& name : out.words) words.extend(asked::words_of_result_name(name));
  return words;
}

// "a first-order approximation instead of the exact moments", "the odds not the probability": what is set aside is
// another result of the capability, named by a word that no name of the asked result says (and none only the asked
// result's names say), so the question asks the result it reads.
bool sets_aside_another_result(const Procedure& p, const Reading& r, const Tokens& tokens, std::size_t at) {
  if (!r.target || !(prefers_another(tokens[at].text) || contrasts(tokens, at))) return false;
  const std::optional<std::vector<std::string>> words = words_set_aside(tokens, at);
  if (!words) return false;
  WordSet asked, others;
  for (const ProcedureOutput& out : p.outputs)
    for (const std::string& w : result_words(out)) (out.symbol == *r.target ? asked : others).insert(w);
  // A word both say ("order" of "first-order sd" and "sd with the second-order term") tells neither.
  bool names_another = false;
  for (const std::string& part : *words) {
    if (asked.contains(part) && !others.contains(part)) return false;
    names_another = names_another || (others.contains(part) && !asked.contains(part));
  }
  return names_another;
}

// "the mean corrosion rate itself, not the mean of its log": what is set aside is an input's quantity, named by
// every word of one of its everyday names, not what is asked; "in dollars, not on the log scale": or the scale an
// input is told on, two words or more that its everyday names say.
bool sets_aside_an_input(const Procedure& p, const Tokens& tokens, std::size_t at) {
  if (!contrasts(tokens, at)) return false;
  const std::optional<std::vector<std::string>> words = words_set_aside(tokens, at);
  if (!words || words->empty()) return false;
  const auto said = [&](const std::string& w) {
    return std::find(words->begin(), words->end(), w) != words->end();
  };
  for (const ProcedureInput& in : p.inputs) {
    std::vector<std::string> all_own;
    for (const std::string& name : in.words) {
      std::vector<std::string> own;
      for (const std::string& w : text_words(name))
        if (!is_stop_word(w) && !is_generic_noun(w)) own.push_back(spell_symbol(w));
      if (own.size() >= 2 && std::all_of(own.begin(), own.end(), said)) return true;
      all_own.insert(all_own.end(), own.begin(), own.end());
    }
    const auto its_own = [&](const std::string& w) {
      return std::find(all_own.begin(), all_own.end(), spell_symbol(w)) != all_own.end();
    };
    if (words->size() >= 2 && std::all_of(words->begin(), words->end(), its_own)) return true;
  }
  return false;
}

bool is_negation(std::string_view word) { return lex(Lex::negation_words).contains(word); }

bool is_conjunction(const Token& t) { return lex(Lex::conjunctions).contains(t.text); }

// The negation word a token holds ("don't" holds "dont"), if any. One joined to the word after it by a hyphen
// makes a noun with it: "the no-show rate" negates nothing.
std::optional<std::string> negation_in(const Token& t) {
  if (t.kind != TokenKind::Word) return std::nullopt;
  if (const std::size_t hyphen = t.text.find('-'); hyphen != std::string::npos && is_negation(t.text.substr(0, hyphen)))
    return std::nullopt;
  for (const std::string& part : split_words(Tokens{t}))
    if (is_negation(part)) return part;
  return std::nullopt;
}

bool closes_clause(const Tokens& tokens, std::size_t at) {
  return at >= tokens.size() || tokens[at].kind == TokenKind::Symbol || is_conjunction(tokens[at]);
}

// "pull it or not": the verb at or before `k`, past the small words of its object.
std::size_t action_before(const Tokens& tokens, std::size_t k) {
  while (k > 0 && is_stop_word(tokens[k].text) && tokens[k - 1].kind == TokenKind::Word) --k;
  return k;
}

// The word a negation is said of: the first word after it that is not a small word ("not drill", "don't
// launch", "without the test", "do not treat"); when the negation closes its clause after "or", the word
// before the "or" ("treat or not?").
std::optional<std::string> negated_word(const Tokens& tokens, std::size_t at) {
  for (std::size_t k = at + 1; k < tokens.size() && !closes_clause(tokens, k); ++k) {
    const std::string w = without_apostrophes(tokens[k].text);
    // "doesn't have it": the condition named by a pronoun.
    if (!is_stop_word(w) || lex(Lex::condition_nouns).contains(w)) return w;
  }
  if (at >= 2 && is_conjunction(tokens[at - 1]) && closes_clause(tokens, at + 1) &&
      tokens[at - 2].kind == TokenKind::Word)
    return without_apostrophes(tokens[action_before(tokens, at - 2)].text);
  return std::nullopt;
}

// "drilling" is the action "drill": words of one stem share their first letters.
bool same_action(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  return a.size() >= 3 && b.starts_with(a) && (a.size() == b.size() || b.size() - a.size() <= 3);
}

// "drill or not drill", "launch and don't launch", "treat or not?", "pull it or not?": beside "or" or "and", a
// negation of the action just named names the other of two actions, and says nothing against the question; so does
// the same negation said again of either action ("not drilling earns 0").
std::vector<std::string> actions_and_their_negation(const Tokens& tokens) {
  std::vector<std::string> actions;
  for (std::size_t i = 2; i < tokens.size(); ++i) {
    if (!negation_in(tokens[i])) continue;
    std::size_t conj = i - 1;
    if (tokens[conj].text == "do" && conj > 0) --conj;
    // "launch or not launch", "(launch / dont launch)".
    if (conj == 0 || !(is_conjunction(tokens[conj]) || tokens[conj].raw == "/")) continue;
    if (tokens[conj - 1].kind != TokenKind::Word) continue;
    const std::string action = without_apostrophes(tokens[action_before(tokens, conj - 1)].text);
    const std::optional<std::string> negated = negated_word(tokens, i);
    if (negated && same_action(*negated, action)) actions.push_back(action);
  }
  return actions;
}

// The words that the capability's name and the asked result's meaning negate ("without information", "do not
// treat"): where the question negates the same word, it says what the capability says. An input's meaning
// ("no condition") does not count: said in the asked phrase, it asks for another result.
WordSet negated_by_capability(const Procedure& p, const std::optional<std::string>& target) {
  std::vector<std::string_view> texts{p.name};
  for (const ProcedureOutput& out : p.outputs)
    if (target && out.symbol == *target) texts.push_back(out.meaning);
  WordSet negated;
  for (std::string_view text : texts) {
    const Tokens t = tokenize_question(text);
    for (std::size_t i = 0; i < t.size(); ++i)
      if (negation_in(t[i]))
        if (std::optional<std::string> w = negated_word(t, i)) negated.insert(spell_symbol(*w));
  }
  return negated;
}

// "Neither the mean nor the variance is known": a negation whose clause ends in "known" says "unknown", as the
// capability's name may say itself.
bool says_unknown_as_named(const Procedure& p, const Tokens& tokens, std::size_t at) {
  const LexTable& negated_in_one_word = lex(Lex::one_word_negations);
  std::size_t k = at + 1;
  while (!closes_clause(tokens, k) && !negated_in_one_word.contains(tokens[k].text)) ++k;
  if (closes_clause(tokens, k)) return false;
  const std::vector<std::string> name = text_words(p.name);
  return std::find(name.begin(), name.end(), *negated_in_one_word.value_of(tokens[k].text)) != name.end();
}

// "the probability of not A given B", "that A is not true once B is seen": a negation of an event named by its
// letter, or of its being true, says the complement event, which a reading asked for a complement reads.
bool says_complement_event(const Reading& r, const Tokens& tokens, std::size_t at, const std::string& negated) {
  if (!r.target) return false;
  const std::vector<std::string> parts = symbol_parts(*r.target);
  // "the chance there's no claim", asked of the complement of a probability: any event negated in the asked
  // sentence is the complement it gives.
  const auto [start, end] = question_span(tokens);
  if (std::find(parts.begin(), parts.end(), "complement") != parts.end() && at >= start && at < end) return true;
  if (std::find(parts.begin(), parts.end(), "not") == parts.end()) return false;
  const Token& next = tokens[at + 1];
  const bool letter = next.raw.size() == 1 && next.raw[0] >= 'A' && next.raw[0] <= 'Z';
  return letter || lex(Lex::event_truth_words).contains(negated);
}

// Whether an input of the capability is a probability ("probabilities of the states", "prior probability").
bool takes_probabilities(const Procedure& p) {
  const std::vector<std::string>& stems = lex(Lex::probability_stems).words();
  return std::any_of(p.inputs.begin(), p.inputs.end(), [&](const ProcedureInput& in) {
    return std::any_of(stems.begin(), stems.end(), [&](const std::string& stem) {
      return in.meaning.find(stem) != std::string::npos;
    });
  });
}

// "She has no idea of the weather probabilities", "the chances are not known": the negation at `at` says the
// probabilities are unknown.
bool says_probabilities_unknown(const Tokens& tokens, std::size_t at) {
  const LexTable& probabilities_named = lex(Lex::probabilities_words);
  const LexTable& not_knowing = lex(Lex::not_knowing_words);
  // "the post-test odds, not the probability": a contrast sets another result aside.
  if (contrasts(tokens, at)) return false;
  // "honestly no probabilities for the market": the probabilities themselves denied.
  if (at + 1 < tokens.size() && probabilities_named.contains(tokens[at + 1].text)) return true;
  std::size_t first = at;
  while (first > 0 && !closes_clause(tokens, first - 1)) --first;
  bool probabilities = false;
  bool unknown = false;
  for (std::size_t k = first; !closes_clause(tokens, k); ++k) {
    const std::string& w = tokens[k].text;
    probabilities = probabilities || probabilities_named.contains(w);
    unknown = unknown || not_knowing.contains(w);
  }
  return probabilities && unknown;
}

// "He has no idea how likely each season is, so he averages across them.": a sentence before the asked one
// that states no value tells the story around the question; its negation turns round neither a value nor the
// asked quantity, unless it negates a word of the capability ("she did not test positive").
// So does a sentence after the question, and a clause of the asked sentence before its question, typed without a
// full stop ("they dont look consistant, whats the birge ratio"), when it states no value and takes nothing as given
// ("if it didn't rain, …").
bool in_a_told_sentence_without_values(const WordSet& capability, const Tokens& tokens, std::size_t at) {
  if (const std::optional<std::string> negated = negated_word(tokens, at);
      negated && capability.contains(spell_symbol(*negated)))
    return false;
  const auto [asked_from, asked_end] = question_span(tokens);
  std::size_t last = at;
  while (last < tokens.size() && !ends_sentence(tokens[last])) ++last;
  if (last < asked_from) return true;
  // "… posterior? my textbook doesnt give a formula": a sentence after the question, with no value, as well.
  const auto is_value = [](const Token& t) { return t.kind == TokenKind::Number || t.kind == TokenKind::List; };
  if (at >= asked_end && std::none_of(tokens.begin() + static_cast<std::ptrdiff_t>(sentence_start(tokens, at)),
                                      tokens.begin() + static_cast<std::ptrdiff_t>(last), is_value))
    return true;
  std::size_t clause_end = at;
  while (clause_end < tokens.size() && tokens[clause_end].raw != "," && !ends_sentence(tokens[clause_end]))
    ++clause_end;
  if (clause_end >= asked_from || tokens[clause_end].raw != ",") return false;
  for (std::size_t k = sentence_start(tokens, at); k < clause_end; ++k)
    if (tokens[k].kind != TokenKind::Word || lex(Lex::given_openers).contains(tokens[k].text)) return false;
  return true;
}

// "… more likely in someone who has it than in someone who doesn't?", "0.8 when demand is high and 0.3 when it
// isn't": a negation that ends its clause with nothing after it names the other group of a comparison, the one
// the clause before it denies. Said in the asked sentence it must compare ("than"): there it could deny the asked
// event itself.
bool names_the_other_group(const Tokens& tokens, std::size_t at) {
  if (!closes_clause(tokens, at + 1)) return false;
  const auto [start, end] = question_span(tokens);
  if (at < start || at >= end) return true;
  for (std::size_t k = at; k-- > start;)
    if (lex(Lex::group_comparing_words).contains(tokens[k].text)) return true;
  return false;
}

// "'not a 50/50 split' versus 'exactly 50/50'", "the probability that she isn't a fifty-fifty server": a negation
// of the null hypothesis's value or of the words that describe it names the alternative, which a reading that asks
// for a result in the alternative's favour reads.
bool negates_the_null(const Procedure& p, const Reading& r, const Tokens& tokens, std::size_t at) {
  if (!r.target || (r.target->find("h1") == std::string::npos && r.target->find("bf10") == std::string::npos))
    return false;
  std::size_t k = at + 1;
  while (k < tokens.size() && tokens[k].kind == TokenKind::Word && is_stop_word(tokens[k].text)) ++k;
  if (k >= tokens.size()) return false;
  if (tokens[k].kind == TokenKind::Number || notation::table_phrase_at(tokens, k, Lex::half_share_phrases)) return true;
  const std::string w = without_apostrophes(tokens[k].text);
  return std::any_of(p.inputs.begin(), p.inputs.end(), [&](const ProcedureInput& in) {
    const std::string meaning = python_lower(in.meaning);
    const bool null_value = meaning.find("null") != std::string::npos || meaning.find("h0") != std::string::npos;
    return null_value && std::find(in.words.begin(), in.words.end(), w) != in.words.end();
  });
}

// "how strongly does the evidence favour no effect?", "a shift against no change": "no" before a noun of change
// names the null hypothesis, which a capability that gives Bayes factors weighs.
bool names_the_null_by_no_change(const Procedure& p, const Tokens& tokens, std::size_t at) {
  if (!notation::is_word(tokens, at, "no") || !notation::is_word_in(tokens, at + 1, Lex::null_effect_nouns))
    return false;
  return std::any_of(p.outputs.begin(), p.outputs.end(), asked::is_bayes_factor);
}

// "what fraction of people who screen positive are actually not infected?": a negation beside a word of truth says
// which part of the results is asked, as the asked share of results reads it.
bool turns_the_share_of_results(const Procedure& p, const Reading& r, const Tokens& tokens, std::size_t at) {
  const auto truth_at = [&](std::size_t k) {
    return k < tokens.size() && lex(Lex::truth_adverbs).contains(tokens[k].text);
  };
  if (!r.target || !((at > 0 && truth_at(at - 1)) || truth_at(at + 1))) return false;
  const std::optional<const ProcedureOutput*> asked = share_of_results_asked(p, tokens);
  return asked && *asked && (*asked)->symbol == *r.target;
}

// "if the detector does not fire, what's the chance there's still an incident?": a positive verdict denied is the
// negative result, which the asked result is given.
bool denies_a_verdict_the_result_is_given(const Procedure& p, const Reading& r, const Tokens& tokens, std::size_t at) {
  std::size_t verdict = at + 1;
  while (verdict < tokens.size() && tokens[verdict].kind == TokenKind::Word && is_stop_word(tokens[verdict].text))
    ++verdict;
  if (!r.target || verdict >= tokens.size() || !lex(Lex::positive_verdict_words).contains(tokens[verdict].text) ||
      !asked::verdict_denied(tokens, verdict))
    return false;
  // Read as a question that names no result, which the verdict given picks one for.
  const std::optional<const ProcedureOutput*> given = asked::output_for_result_given(p, tokens, nullptr, false);
  return given && *given && (*given)->symbol == *r.target;
}

// "When it says 'no lynx'": a denial a test says is its negative verdict, which the reader takes as told.
bool said_as_a_verdict(const Tokens& tokens, std::size_t at) {
  std::size_t verb = at;
  while (verb > 0 && tokens[verb - 1].kind == TokenKind::Symbol && !ends_sentence(tokens[verb - 1])) --verb;
  return verb > 0 && asked::says_a_denial(tokens, verb - 1);
}

// "uniform Beta(1, 1) prior" among what the capability assumes.
bool assumes_a_flat_prior(const Procedure& p) {
  return std::any_of(p.assumptions.begin(), p.assumptions.end(), [](const std::string& assumption) {
    const std::vector<std::string> words = text_words(assumption);
    return std::any_of(words.begin(), words.end(), [](const std::string& w) {
      return lex(Lex::flat_prior_words).contains(w);
    });
  });
}

// Whether the negation at `at` leaves the question as this reading reads it.
bool negation_is_read(const Procedure& p, const Reading& r, const Tokens& tokens, std::size_t at,
                      const std::vector<std::string>& actions) {
  if (said_as_a_verdict(tokens, at)) return true;
  // Probabilities said to be unknown are what a capability taking none works with.
  if (says_probabilities_unknown(tokens, at)) return true;
  // "we have no prior info at all": knowing nothing beforehand is the flat prior a capability assumes.
  const bool nothing_known_before =
      at + 1 < tokens.size() && lex(Lex::nothing_believed_words).contains(tokens[at + 1].text);
  if (nothing_known_before && assumes_a_flat_prior(p)) return true;
  const WordSet capability = capability_words(p);
  if (in_a_told_sentence_without_values(capability, tokens, at)) return true;
  if (sets_aside_only_other_things(tokens, at, capability)) return true;
  if (sets_aside_another_result(p, r, tokens, at) || sets_aside_an_input(p, tokens, at)) return true;
  if (says_unknown_as_named(p, tokens, at)) return true;
  // "no more than 3 successes": a bound the asked result is chosen by.
  if (count_bound_read_at(p, tokens, at)) return true;
  if (names_the_other_group(tokens, at)) return true;
  // "the sure amount she would take instead": a word of preference that ends its clause sets aside something
  // told before it, not what is asked.
  if (prefers_another(tokens[at].text) && closes_clause(tokens, at + 1)) return true;
  if (negates_the_null(p, r, tokens, at) || names_the_null_by_no_change(p, tokens, at)) return true;
  if (turns_the_share_of_results(p, r, tokens, at)) return true;
  if (denies_a_verdict_the_result_is_given(p, r, tokens, at)) return true;
  const std::optional<std::string> negated = negated_word(tokens, at);
  if (!negated) return false;
  // "I'm not sure I coded it right": the asker's own doubt.
  if (lex(Lex::unsure_words).contains(*negated)) return true;
  if (says_complement_event(r, tokens, at, *negated)) return true;
  if (std::any_of(actions.begin(), actions.end(), [&](const std::string& a) { return same_action(*negated, a); }))
    return true;
  const WordSet negated_by_it = negated_by_capability(p, r.target);
  // "how likely is it that they really don't have strep?" of "P(no condition | negative)".
  if (negated_by_it.contains("condition") && names_the_tested_condition(tokens, *negated)) return true;
  return negated_by_it.contains(spell_symbol(*negated));
}

}  // namespace

namespace reader {

bool set_aside_by_a_contrast(const Tokens& tokens, std::size_t k) {
  for (std::size_t j = k; j-- > 0 && tokens[j].kind == TokenKind::Word;)
    if (words_set_aside(tokens, j)) return true;
  return false;
}

void add_negation_doubt(const ModelPack& model, const Tokens& tokens, std::vector<Reading>& readings) {
  std::vector<std::size_t> negations;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // "P(B | not A)", "P(B given not A)" and "P(not A | B)" write a complement, not a negation of the question.
    const bool complement = (i >= 1 && tokens[i - 1].raw == "|") ||
                            (i >= 3 && tokens[i - 1].text == "given" && tokens[i - 3].raw == "(") ||
                            (i >= 2 && tokens[i - 1].raw == "(" && !tokens[i - 1].space_before &&
                             (tokens[i - 2].text == "p" || tokens[i - 2].text == "pr"));
    if (!complement && negation_in(tokens[i])) negations.push_back(i);
  }
  // "She refuses to put probabilities on demand": a refusal says the probabilities are unknown as a negation does,
  // and raises no doubt of its own.
  std::vector<std::size_t> refusals;
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].kind == TokenKind::Word && lex(Lex::refusing_verbs).contains(tokens[i].text)) refusals.push_back(i);
  for (Reading& r : readings) {
    const Procedure* p = find_by_key(model.procedures, r.key);
    if (!p || !takes_probabilities(*p)) continue;
    const auto refused = [&](std::size_t i) { return says_probabilities_unknown(tokens, i); };
    if (std::any_of(refusals.begin(), refusals.end(), refused)) {
      r.doubts.push_back("the question says the probabilities this capability takes are unknown");
      r.inputs_said_unknown = true;
    }
  }
  if (negations.empty()) return;
  const std::vector<std::string> actions = actions_and_their_negation(tokens);
  for (Reading& r : readings) {
    const Procedure* p = find_by_key(model.procedures, r.key);
    if (r.inputs_said_unknown) continue;
    for (std::size_t i : negations) {
      if (std::find(r.negations_read.begin(), r.negations_read.end(), i) != r.negations_read.end()) continue;
      // What a capability taking the probabilities lacks, wherever the story says so.
      if (p && takes_probabilities(*p) && says_probabilities_unknown(tokens, i)) {
        r.doubts.push_back("the question says the probabilities this capability takes are unknown");
        r.inputs_said_unknown = true;
        break;
      }
      if (p && negation_is_read(*p, r, tokens, i, actions)) continue;
      r.doubts.push_back("the word '" + *negation_in(tokens[i]) +
                         "' changes the meaning in a way this reader does not read");
      break;
    }
  }
}

}  // namespace reader
}  // namespace qv
