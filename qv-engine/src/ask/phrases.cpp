// Noun phrases: which part of a question says what is asked, and the head and tail words of a phrase.
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/notation_steps.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_words.hpp"

namespace qv {
namespace {

constexpr std::size_t kMaxHeadWords = 8;
constexpr std::size_t kMaxTailWords = 6;

// A dash with a blank before it marks a clause; "5-point" joins a compound.
bool is_clause_mark(const Token& t) {
  return t.kind == TokenKind::Symbol &&
         (t.raw == ":" || t.raw == "," || (t.raw == "-" && t.space_before) || ends_sentence(t));
}

// ">", "≤": a sign at `k` that bounds the value after it.
bool bound_sign_at(const Tokens& tokens, std::size_t k) {
  return tokens[k].kind == TokenKind::Symbol && lex(Lex::bound_words).contains(tokens[k].raw);
}

// "… rate is above 50%", "… rate will be under 0.3", "… is actually below": from `k`, the clause puts what comes
// before on one side of a threshold.
bool puts_on_a_side_at(const Tokens& tokens, std::size_t k, std::size_t end) {
  const auto stress_or_link = [&](const std::string& w) {
    return lex(Lex::linking_verbs).contains(w) || lex(Lex::truth_adverbs).contains(w) || w == "be";
  };
  while (k < end && stress_or_link(tokens[k].text)) ++k;
  return k < end && tokens[k].kind == TokenKind::Word &&
         (lex(Lex::above_words).contains(tokens[k].text) || lex(Lex::below_words).contains(tokens[k].text));
}

// A question without a question verb that states its values first often names what it asks for last, in a
// short phrase of its own: "Beta(2, 2) prior, 7 successes in 10 trials: posterior mean?".
std::optional<std::pair<std::size_t, std::size_t>> closing_phrase(const Tokens& tokens) {
  std::size_t end = tokens.size();
  // "weights? (expected revenue under normal demand)": a remark in brackets after the asked phrase's mark is an
  // aside.
  if (end > 2 && tokens[end - 1].raw == ")") {
    std::size_t open = end - 1;
    while (open > 0 && tokens[open - 1].kind == TokenKind::Word) --open;
    if (open > 1 && open < end - 1 && tokens[open - 1].raw == "(" && ends_sentence(tokens[open - 2])) end = open - 1;
  }
  while (end > 0 && ends_sentence(tokens[end - 1])) --end;
  std::size_t start = end;
  while (start > 0 && !is_clause_mark(tokens[start - 1])) --start;
  // "Exact SD[Y], not the first-order one?": a clause that opens with a negation sets aside what it names; the
  // clause before it is the asked one.
  // "gauss-hermite weights, 5 nodes, for averaging over a normal random effect": a closing clause saying what the
  // result is for sets it aside the same way.
  const bool purpose = start + 1 < end && lex(Lex::purpose_openers).contains(tokens[start].text) &&
                       tokens[start + 1].kind == TokenKind::Word && tokens[start + 1].text.size() > 4 &&
                       tokens[start + 1].text.ends_with("ing");
  // "lower end pls, the upper one I already have": so does a closing clause of what the asker has.
  const bool had = std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(start),
                               tokens.begin() + static_cast<std::ptrdiff_t>(end),
                               [](const Token& t) { return lex(Lex::known_already_words).contains(t.text); });
  if (start > 1 && start < end && (lex(Lex::plain_negations).contains(tokens[start].text) || purpose || had)) {
    end = start - 1;
    for (start = end; start > 0 && !is_clause_mark(tokens[start - 1]);) --start;
  }
  // "…: 95% interval?" opens with the level of what it names.
  const bool level_first = start < end && tokens[start].kind == TokenKind::Number && start + 2 < end &&
                           tokens[start + 1].raw == "%" && tokens[start + 2].kind == TokenKind::Word;
  if (start == 0 || start == end || end - start > kMaxHeadWords ||
      (tokens[start].kind != TokenKind::Word && !level_first))
    return std::nullopt;
  for (std::size_t i = start; i < end; ++i) {
    // A digit after a word labels a group when the word numbers two of them ("rate 2 exceeds rate 1"), and a
    // percentage inside the phrase gives the level of what it names ("lower limit of the 90% credible
    // interval"); any other number states a value ("dimension 3", "mean 3 sd 2").
    const auto numbers_groups = [&](std::size_t word) {
      for (std::size_t k = start; k + 1 < end; ++k)
        if (k != word && tokens[k].text == tokens[word].text && tokens[k + 1].kind == TokenKind::Number) return true;
      return false;
    };
    const bool label = tokens[i].kind == TokenKind::Number && tokens[i].raw.size() == 1 &&
                       tokens[i - 1].kind == TokenKind::Word && numbers_groups(i - 1);
    const bool level = tokens[i].kind == TokenKind::Number && (i > start || level_first) && i + 2 < end &&
                       tokens[i + 1].raw == "%" && tokens[i + 2].kind == TokenKind::Word;
    // "probability of at most 3 clicks": the count a bound is said of is what the asked probability is of.
    const bool bounded = tokens[i].kind == TokenKind::Number && notation::phrase_before(tokens, i, Lex::count_bounds);
    // "chance true rate > 0.8", "chance it's below 0.02": a threshold written after its sign or its word is what the
    // asked probability is of.
    const bool threshold = tokens[i].kind == TokenKind::Number && i > start &&
                           (bound_sign_at(tokens, i - 1) || notation::is_word_in(tokens, i - 1, Lex::above_words) ||
                            notation::is_word_in(tokens, i - 1, Lex::below_words));
    if ((tokens[i].kind == TokenKind::Number && !label && !level && !bounded && !threshold) ||
        tokens[i].kind == TokenKind::List || tokens[i].raw == "=")
      return std::nullopt;
  }
  return std::pair{start, end};
}

// "Posterior Beta(6, 4). Probability of at most 3 successes?": without a question verb, a sentence after the
// first that ends in a question mark is the one that asks.
std::optional<std::pair<std::size_t, std::size_t>> later_question_sentence(const Tokens& tokens) {
  std::size_t end = tokens.size();
  while (end > 0 && tokens[end - 1].raw != "?") --end;
  if (end == 0) return std::nullopt;
  std::size_t start = --end;
  while (start > 0 && !ends_sentence(tokens[start - 1])) --start;
  if (start == 0 || start == end || tokens[start].kind != TokenKind::Word) return std::nullopt;
  return std::pair{start, end};
}

// "Posterior Beta(6, 4): …", "Gamma(1, 1) prior and …", "Prior mean 5, …": opening words that run straight into
// a list of values, or into a number that ends their clause, state those values; they are not what the question
// asks for. A number that more words follow is part of the phrase ("Equal-tailed 80% credible interval") or
// turns it into something ("odds 3 to probability").
bool opens_with_a_statement(const Tokens& tokens, std::size_t first, std::size_t end) {
  std::size_t i = first;
  const LexTable& boundaries = lex(Lex::phrase_boundaries);
  while (i < end && tokens[i].kind == TokenKind::Word && !boundaries.contains(tokens[i].text)) ++i;
  if (i == first || i >= end) return false;
  if (tokens[i].kind == TokenKind::List) return true;
  if (tokens[i].kind != TokenKind::Number && tokens[i].raw != "=") return false;
  std::size_t next = i + 1;
  if (next < end && tokens[next].raw == "%") ++next;
  return next >= end || tokens[next].kind != TokenKind::Word;
}

}  // namespace

bool defines_a_function(const Tokens& tokens, const std::string& name) {
  for (std::size_t i = 0; i + 5 < tokens.size(); ++i) {
    if (tokens[i].text != name || tokens[i + 1].raw != "(" || tokens[i + 2].kind != TokenKind::Word ||
        tokens[i + 3].raw != ")" || tokens[i + 4].raw != "=")
      continue;
    for (std::size_t k = i + 5; k < tokens.size() && !ends_sentence(tokens[k]); ++k)
      if (tokens[k].kind == TokenKind::Word && tokens[k].text == tokens[i + 2].text) return true;
  }
  return false;
}

// "P(A | B)" is the probability of what the brackets hold, "u(y)" the standard uncertainty of y and "Var(Y)" its
// variance; "u(X)" after "u(x) = 1 - e^(-x/R)" is the question's own function.
std::optional<std::string_view> written_quantity(const Tokens& tokens, std::size_t i) {
  if (tokens[i].kind != TokenKind::Word || i + 1 >= tokens.size() || tokens[i + 1].raw != "(" ||
      tokens[i + 1].space_before)
    return std::nullopt;
  const std::optional<std::string_view> quantity = lex(Lex::quantity_calls).value_of(tokens[i].text);
  if (!quantity || defines_a_function(tokens, tokens[i].text)) return std::nullopt;
  return quantity;
}

std::vector<std::string> written_quantities(const Tokens& tokens) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (std::optional<std::string_view> quantity = written_quantity(tokens, i)) words.emplace_back(*quantity);
  return words;
}

bool is_logarithm(std::string_view w) { return lex(Lex::logarithm_words).contains(w); }

namespace {

bool changes_a_function(std::string_view w) { return lex(Lex::function_changers).contains(w); }

bool word_at(const Tokens& t, std::size_t i, std::string_view w) {
  return i < t.size() && t[i].kind == TokenKind::Word && t[i].text == w;
}

bool word_at(const Tokens& t, std::size_t i, Lex table) {
  return i < t.size() && t[i].kind == TokenKind::Word && lex(table).contains(t[i].text);
}

bool symbol_at(const Tokens& t, std::size_t i, std::string_view s) {
  return i < t.size() && t[i].kind == TokenKind::Symbol && t[i].raw == s;
}

bool phrase_at(const Tokens& t, std::size_t i, const std::vector<std::string>& phrase) {
  for (std::size_t k = 0; k < phrase.size(); ++k)
    if (!word_at(t, i + k, phrase[k])) return false;
  return true;
}

// The exponential written in words ("exponential of", "e to the", "e raised to the"): the names written in full
// for the choice exp, each as its words.
const std::vector<std::vector<std::string>>& exponential_in_words() {
  static const std::vector<std::vector<std::string>> phrases = [] {
    std::vector<std::vector<std::string>> found;
    for (const auto& [in_full, choice] : lex(Lex::choices_in_full).pairs())
      if (choice == "exp") found.push_back(name_words(in_full));
    return found;
  }();
  return phrases;
}

// The token after the words that write the exponential at `i`, where its argument starts; none when no
// exponential is written there.
std::optional<std::size_t> exponential_argument(const Tokens& t, std::size_t i) {
  if (word_at(t, i, "e") && symbol_at(t, i + 1, "^")) return i + 2;
  if (word_at(t, i, "exp") && symbol_at(t, i + 1, "(")) return i + 1;
  for (const std::vector<std::string>& phrase : exponential_in_words()) {
    if (!phrase_at(t, i, phrase)) continue;
    std::size_t k = i + phrase.size();
    // "e to the power of x": after "to the" the power may be named, and an "of" lead to the argument.
    if (phrase.back() == "the" && word_at(t, k, Lex::exponent_nouns)) ++k;
    if (phrase.back() == "the" && word_at(t, k, "of")) ++k;
    return k;
  }
  return std::nullopt;
}

// Whether token `i` ends the exponential's argument: the end, a mark or a word that starts what follows, after
// the brackets around the exponential close ("u(exp(x))", but not "(e^x)^2").
bool ends_argument(const Tokens& t, std::size_t i) {
  while (symbol_at(t, i, ")")) ++i;
  if (i >= t.size()) return true;
  if (t[i].kind == TokenKind::Symbol) return in(std::array<std::string_view, 6>{"?", ".", ",", ";", ":", "!"}, t[i].raw);
  return t[i].kind == TokenKind::Word && !changes_a_function(t[i].text);
}

}  // namespace

bool writes_an_exponential(const Tokens& tokens, std::size_t i) { return exponential_argument(tokens, i).has_value(); }

std::optional<bool> exponential_stands_alone(const Tokens& t) {
  std::optional<bool> alone;
  for (std::size_t i = 0; i < t.size(); ++i) {
    std::optional<std::size_t> a = exponential_argument(t, i);
    if (!a) continue;
    // "(x)" around the argument writes it as plainly as "x".
    const bool bracketed = symbol_at(t, *a, "(");
    const std::size_t arg = *a + (bracketed ? 1 : 0);
    const std::size_t after = arg + 1 + (bracketed ? 1 : 0);
    const bool plain_argument = arg < t.size() && t[arg].kind == TokenKind::Word &&
                                std::isalpha(static_cast<unsigned char>(t[arg].text.front())) &&
                                !changes_a_function(t[arg].text) && (!bracketed || symbol_at(t, arg + 1, ")"));
    // Before it, past the brackets it opens inside: the start, a word that is no operation nor a letter that
    // multiplies it ("x e^x", but "u(exp(x))" calls u), or a mark.
    std::size_t b = i;
    while (b > 0 && symbol_at(t, b - 1, "(")) --b;
    const bool word_before = b > 0 && t[b - 1].kind == TokenKind::Word && !changes_a_function(t[b - 1].text) &&
                             (b < i || t[b - 1].text.size() > 1 || t[b - 1].text == "a");
    const bool plain_before = b == 0 || word_before || symbol_at(t, b - 1, "=") || symbol_at(t, b - 1, ":") ||
                              symbol_at(t, b - 1, ",");
    alone = alone.value_or(true) && plain_argument && plain_before && ends_argument(t, after);
  }
  return alone;
}

namespace {

// "how much weight", "how many draws", "what alpha": the question word with the noun it asks for; where the noun
// ends.
std::optional<std::size_t> noun_asked_after(const Tokens& tokens, std::size_t start) {
  const bool how_much = start + 2 < tokens.size() && tokens[start].text == "how" &&
                        lex(Lex::amount_words).contains(tokens[start + 1].text) &&
                        tokens[start + 2].kind == TokenKind::Word &&
                        !lex(Lex::auxiliaries).contains(tokens[start + 2].text);
  if (how_much) return start + 3;
  const bool what_noun = start + 1 < tokens.size() && (tokens[start].text == "what" || tokens[start].text == "which") &&
                         tokens[start + 1].kind == TokenKind::Word && !is_stop_word(tokens[start + 1].text) &&
                         !lex(Lex::auxiliaries).contains(tokens[start + 1].text);
  if (what_noun) return start + 2;
  return std::nullopt;
}

// The word at `i` is the "of" of "how much of".
bool takes_part_of(const Tokens& tokens, std::size_t i) {
  return i >= 2 && tokens[i].text == "of" && tokens[i - 1].text == "much" && tokens[i - 2].text == "how";
}

// "…, estimate of the rate": a verb's word that "of" follows at once is a noun; a question word never is.
bool verb_word_before_of(const Tokens& tokens, std::size_t i) {
  return !lex(Lex::question_words).contains(tokens[i].text) && i + 1 < tokens.size() && tokens[i + 1].text == "of";
}

// "tan(x) value": the closing bracket of an argument written by its name right after a function's name, or `i`
// when no such argument opens at `i`.
std::size_t argument_end(const Tokens& tokens, std::size_t i, std::size_t end) {
  if (tokens[i].raw != "(" || tokens[i].space_before || i == 0 || tokens[i - 1].kind != TokenKind::Word) return i;
  std::size_t k = i + 1;
  while (k < end && tokens[k].kind == TokenKind::Word) ++k;
  return k > i + 1 && k < end && tokens[k].raw == ")" ? k : i;
}

// "a spread of about $15, which we know well from other sites. Where should …?": a relative pronoun after a comma,
// in a sentence that tells rather than asks, opens no question when a later sentence asks one.
bool opens_a_told_relative_clause(const Tokens& tokens, std::size_t i) {
  if (i == 0 || tokens[i - 1].raw != "," || !lex(Lex::relative_pronouns).contains(tokens[i].text)) return false;
  std::size_t end = i;
  while (end < tokens.size() && !ends_sentence(tokens[end])) ++end;
  if (end == tokens.size() || tokens[end].raw == "?") return false;
  return std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(end), tokens.end(),
                     [](const Token& t) { return t.raw == "?"; });
}

// "How much would it be worth to know for sure which scenario will happen?": a question word a few words after a
// verb of coming to know, in the sentence a question verb at `asking` already asks, opens the thing known, no new
// question.
bool opens_what_is_known(const Tokens& tokens, std::size_t asking, std::size_t i) {
  constexpr std::size_t kReach = 4;  // "know in advance exactly which"
  if (asking >= i || !lex(Lex::question_words).contains(tokens[i].text)) return false;
  for (std::size_t k = asking + 1; k < i; ++k)
    if (ends_sentence(tokens[k])) return false;
  for (std::size_t k = i; k-- > asking && k + kReach >= i;)
    if (lex(Lex::knowing_verbs).contains(tokens[k].text)) return true;
  return false;
}

// "what is the posterior mode …? want to see how different it is from the MLE": a question word after a verb of
// looking, in a sentence without a question mark that follows the one with it, is a remark on the answer.
bool remark_on_the_answer(const Tokens& tokens, std::size_t i) {
  if (i == 0 || !lex(Lex::looking_verbs).contains(tokens[i - 1].text)) return false;
  std::size_t open = i;
  while (open > 0 && !ends_sentence(tokens[open - 1])) --open;
  if (open == 0 || tokens[open - 1].raw != "?") return false;
  std::size_t close = i;
  while (close < tokens.size() && !ends_sentence(tokens[close])) ++close;
  return close == tokens.size() || tokens[close].raw != "?";
}

// The closing bracket of a short aside of words opened at `i` ("(equal-tailed)"), or `i` when none opens there.
std::size_t aside_end(const Tokens& tokens, std::size_t i, std::size_t end) {
  constexpr std::size_t kAsideTokens = 4;
  if (tokens[i].raw != "(" || !tokens[i].space_before) return i;
  for (std::size_t k = i + 1; k < end && k <= i + kAsideTokens; ++k) {
    if (tokens[k].raw == ")") return k > i + 1 ? k : i;
    if (tokens[k].kind != TokenKind::Word && tokens[k].raw != "-") return i;
  }
  return i;
}

}  // namespace

// The question of whether to act ("Should we put them on it?") in a sentence after `from`, to its question mark.
std::optional<std::pair<std::size_t, std::size_t>> later_question_of_acting(const Tokens& tokens, std::size_t from) {
  for (std::size_t k = from; k + 1 < tokens.size(); ++k) {
    // "If a resident has a 15% chance of infection, should we give prophylaxis?", "For a student with a 25% chance
    // of needing help, should we enrol them?": the clause after a condition's or a group's comma opens the
    // question as a sentence would.
    const std::string& opener = tokens[sentence_start(tokens, k)].text;
    const bool after_condition = k > 0 && tokens[k - 1].raw == "," &&
                                 (lex(Lex::given_openers).contains(opener) || lex(Lex::group_openers).contains(opener));
    // ", so should I put him in or not?": a word that leads a request after a comma or a full stop opens it too.
    const bool led = k > 0 && lex(Lex::verb_leads).contains(tokens[k - 1].text) &&
                     (k == 1 || ends_sentence(tokens[k - 2]) || tokens[k - 2].raw == ",");
    const bool opens_sentence = k == 0 || ends_sentence(tokens[k - 1]) || after_condition || led;
    if (!opens_sentence || !lex(Lex::yes_or_no_choice_openers).contains(tokens[k].text)) continue;
    for (std::size_t j = k + 1; j < tokens.size(); ++j) {
      if (!ends_sentence(tokens[j])) continue;
      if (tokens[j].raw == "?") return std::pair{k, j};
      break;
    }
  }
  return std::nullopt;
}

std::pair<std::size_t, std::size_t> question_span(const Tokens& tokens) {
  const LexTable& noun_markers = lex(Lex::noun_markers);
  const LexTable& verb_leads = lex(Lex::verb_leads);
  const LexTable& naming_prepositions = lex(Lex::naming_prepositions);
  const LexTable& auxiliaries = lex(Lex::auxiliaries);
  std::size_t start = 0;
  bool verb = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Word || !is_question_verb(tokens[i].text)) continue;
    // "state probs [0.3, 0.7]", "the probability of state 1": a verb's word that a value follows at once, or
    // that "of", "the", "each" or "per" puts before, is a noun.
    // "what's the 95% interval": a question word is never a noun.
    std::string_view word = tokens[i].text;
    if (word.ends_with("'s")) word.remove_suffix(2);
    // "Give the 95% interval": a verb's word before an article is the verb.
    const bool names_a_value = !lex(Lex::question_words).contains(word) && i + 2 < tokens.size() &&
                               tokens[i + 1].kind == TokenKind::Word &&
                               !lex(Lex::articles).contains(tokens[i + 1].text) &&
                               (tokens[i + 2].kind == TokenKind::Number || tokens[i + 2].kind == TokenKind::List);
    const bool after_noun_mark = i > 0 && noun_markers.contains(tokens[i - 1].text);
    // "the MAP estimate of p", "stratified estimate?": a verb's word after another word and before "of", "for"
    // or the end of the sentence names a quantity.
    const bool named_by_a_word_before = i > 0 && tokens[i - 1].kind == TokenKind::Word &&
                                        !verb_leads.contains(tokens[i - 1].text) &&
                                        !is_question_verb(tokens[i - 1].text) &&
                                        (i + 1 >= tokens.size() || ends_sentence(tokens[i + 1]) ||
                                         naming_prepositions.contains(tokens[i + 1].text));
    // "P(state 1)": a word a call opens with is what the call is of.
    const bool in_call = i > 0 && tokens[i - 1].raw == "(";
    // "Find the probability at which the two actions have equal expected value": after a request's verb, a
    // preposition before "which" opens a clause of the asked phrase, no new question.
    const bool relative = verb && i > 0 && lex(Lex::relative_prepositions).contains(tokens[i - 1].text) &&
                          lex(Lex::relative_pronouns).contains(tokens[i].text);
    // "What's the chance the next match runs over 12 minutes? Need it for the warning.": a request's verb whose
    // object is a pronoun for the result, in a sentence after the asking one, speaks again of the result asked.
    const bool asked_again = verb && i + 1 < tokens.size() && lex(Lex::result_pronouns).contains(tokens[i + 1].text) &&
                             std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(start),
                                         tokens.begin() + static_cast<std::ptrdiff_t>(i), ends_sentence);
    // "Should we give prophylaxis?": a verb's word after "should" and the one who acts is the act asked about.
    const bool act_weighed = i >= 2 && lex(Lex::acting_persons).contains(tokens[i - 1].text) &&
                             lex(Lex::yes_or_no_choice_openers).contains(tokens[i - 2].text);
    // "a kid who does not need it", "if they don't need it": a request's verb is never denied.
    const auto negation = [](std::string_view w) {
      const std::vector<std::string>& endings = lex(Lex::negation_endings).words();
      return lex(Lex::plain_negations).contains(w) ||
             std::any_of(endings.begin(), endings.end(), [&](const std::string& e) { return w.ends_with(e); });
    };
    const bool denied = i > 0 && negation(tokens[i - 1].text);
    // "three stages give x^3", "the two methods give": a verb of giving after a noun of the story tells, asks nothing.
    const bool told_of_a_subject = i > 0 && lex(Lex::telling_verbs).contains(tokens[i].text) &&
                                   tokens[i - 1].kind == TokenKind::Word && !is_stop_word(tokens[i - 1].text) &&
                                   !verb_leads.contains(tokens[i - 1].text) && !is_question_verb(tokens[i - 1].text);
    const bool noun = names_a_value || after_noun_mark || named_by_a_word_before || in_call ||
                      verb_word_before_of(tokens, i) || act_weighed || denied || told_of_a_subject ||
                      opens_a_told_relative_clause(tokens, i) || relative || asked_again ||
                      (verb && opens_what_is_known(tokens, start, i));
    // "How much weight does the posterior mean give the prior mean?", "what alpha does that give me?": after "how
    // much", "how many" or "what" with its noun and an auxiliary, "give" is that question's own verb, not a new
    // request.
    bool verb_of_question = false;
    const std::optional<std::size_t> noun_end = verb ? noun_asked_after(tokens, start) : std::nullopt;
    if (noun_end && !lex(Lex::question_words).contains(tokens[i].text))
      for (std::size_t k = i; k-- > *noun_end - 1 && !verb_of_question && !ends_sentence(tokens[k]);)
        verb_of_question = auxiliaries.contains(tokens[k].text);
    if (!noun && !verb_of_question && !remark_on_the_answer(tokens, i)) {
      start = i;
      verb = true;
    }
  }
  std::size_t end = tokens.size();
  for (std::size_t i = verb ? start + 1 : 1; i < tokens.size(); ++i) {
    if (ends_sentence(tokens[i])) {
      end = i;
      break;
    }
  }
  if (!verb) {
    // "Should we recall the batch? Recalling a good one costs 3, …": with no request's verb anywhere, a question of
    // whether to act is the asked one, before the story or after it.
    if (std::optional<std::pair<std::size_t, std::size_t>> choice = later_question_of_acting(tokens, 0)) return *choice;
    if (std::optional<std::pair<std::size_t, std::size_t>> last = closing_phrase(tokens)) return *last;
    if (std::optional<std::pair<std::size_t, std::size_t>> asked = later_question_sentence(tokens)) return *asked;
  }
  // "… missing a pupil who does need it costs 4. Should we put them on it?": a later question of whether to act is
  // the asked one, whatever verbs the story uses.
  if (std::optional<std::pair<std::size_t, std::size_t>> choice = later_question_of_acting(tokens, end)) return *choice;
  return {start, std::max(start, end)};
}

bool contrasts_two_names(const Tokens& tokens, std::size_t at) {
  if (at == 0 || at + 1 >= tokens.size() || !lex(Lex::plain_negations).contains(tokens[at].text)) return false;
  const bool after_a_name = tokens[at - 1].kind == TokenKind::Word && !is_stop_word(tokens[at - 1].text);
  return after_a_name && lex(Lex::contrasted_determiners).contains(tokens[at + 1].text);
}

PhraseWords phrase_words(const Tokens& tokens, std::size_t start, std::size_t end) {
  const LexTable& boundaries = lex(Lex::phrase_boundaries);
  const LexTable& tail_fillers = lex(Lex::tail_fillers);
  PhraseWords words;
  std::vector<std::string> named_fillers;
  end = std::min(end, tokens.size());
  std::size_t i = start;
  for (; i < end && words.head.size() < kMaxHeadWords; ++i) {
    const Token& t = tokens[i];
    if (words.head.empty()) {
      if (t.kind == TokenKind::Number) continue;
      if (t.kind == TokenKind::Symbol && (t.raw == "'" || t.raw == "%")) continue;
      // "5-node Gauss-Hermite weights": a number joined to the noun after it describes the thing asked about.
      if (t.raw == "-" && !t.space_before && i > start && tokens[i - 1].kind == TokenKind::Number) continue;
      if (t.kind != TokenKind::Word) break;
      if (std::optional<std::string_view> named = written_quantity(tokens, i)) {
        words.head.emplace_back(*named);
        break;
      }
      std::string w = without_apostrophes(t.text);
      // "How much of the variance is due to x1", "how much of Var(y)": what follows is the whole the asked
      // part is taken from, which names no result.
      if (takes_part_of(tokens, i)) break;
      // "the expected value of each action", "value of the chosen action": fillers that name a quantity are the
      // head themselves when a boundary word follows them at once.
      if (boundaries.contains(w) && !named_fillers.empty()) {
        words.head = std::move(named_fillers);
        break;
      }
      if (lex(Lex::leading_fillers).contains(w)) {
        if (lex(Lex::naming_fillers).contains(w)) named_fillers.push_back(w);
        continue;
      }
      words.head.push_back(std::move(w));
      continue;
    }
    // "the central 95% interval": a level stated inside the phrase leaves its noun the head.
    if (t.kind == TokenKind::Number && i + 2 < end && tokens[i + 1].raw == "%" && tokens[i + 2].kind == TokenKind::Word) {
      ++i;
      continue;
    }
    // The function's argument belongs to its name; the phrase goes on after it.
    if (const std::size_t close = argument_end(tokens, i, end); close != i) {
      i = close;
      continue;
    }
    // "Central (equal-tailed) 95% credible interval": a few words in brackets say again what the phrase names.
    if (const std::size_t close = aside_end(tokens, i, end); close != i) {
      i = close;
      continue;
    }
    if (t.kind != TokenKind::Word) break;
    // "log p(k | n)", "ln P(D | M)": the logarithm of a written quantity. "evidence P(D)", "the posterior
    // P(H | D)": a quantity written after another name for it writes it again, and ends the phrase.
    if (std::optional<std::string_view> named = written_quantity(tokens, i); named && words.head.back() != *named) {
      if (is_logarithm(words.head.back())) words.head.emplace_back(*named);
      break;
    }
    std::string w = without_apostrophes(t.text);
    // "the probability their true home win rate is above 50%", "the chance it's actually below 0.35": the clause's
    // subject is what the chance is of.
    if (lex(Lex::chance_nouns).contains(words.head.front()) && puts_on_a_side_at(tokens, i, end)) {
      words.head.resize(1);
      break;
    }
    // "the odds now": a word of when the value stands ends the phrase that names it.
    if (boundaries.contains(w) || lex(Lex::now_words).contains(w) || contrasts_two_names(tokens, i)) break;
    // "chance true rate > 0.8": so does the quantity a sign compares with a threshold, which the asked chance is of;
    // the words after the chance describe that quantity.
    if (i + 1 < end && bound_sign_at(tokens, i + 1)) {
      if (lex(Lex::chance_nouns).contains(words.head.front())) words.head.resize(1);
      break;
    }
    words.head.push_back(std::move(w));
  }
  if (i >= end || tokens[i].kind != TokenKind::Word ||
      !lex(Lex::phrase_connectors).contains(without_apostrophes(tokens[i].text)))
    return words;
  words.connector = without_apostrophes(tokens[i].text);
  for (++i; i < end && words.tail.size() < kMaxTailWords && tokens[i].kind == TokenKind::Word; ++i) {
    std::string w = without_apostrophes(tokens[i].text);
    if (tail_fillers.contains(w)) continue;
    if (boundaries.contains(w)) break;
    words.tail.push_back(std::move(w));
  }
  // "How many draws for the mean to be within 10?": what follows "for" is the subject of what the asked thing is
  // wanted for, and names nothing asked (a chance "for the rate to exceed 0.5" is still of the rate).
  const bool purpose = words.connector == "for" && i + 1 < end && tokens[i].text == "to" &&
                       tokens[i + 1].kind == TokenKind::Word && !words.head.empty() &&
                       !lex(Lex::chance_nouns).contains(words.head.front());
  if (purpose) words.tail.clear();
  return words;
}

namespace {

bool is_linking_verb(std::string_view w) { return lex(Lex::linking_verbs).contains(w); }

}  // namespace

// "How big is the ratio", "how many draws": the degree word asks about the noun phrase after it.
std::size_t after_degree_words(const Tokens& tokens, std::size_t i, std::size_t end) {
  if (i >= end || tokens[i].kind != TokenKind::Word || !lex(Lex::degree_words).contains(tokens[i].text)) return i;
  std::size_t k = i + 1;
  if (k < end && tokens[k].kind == TokenKind::Word && is_linking_verb(tokens[k].text)) ++k;
  return k < end && tokens[k].kind == TokenKind::Word ? k : i;
}

// "How likely is the flu now?": what is likely is the phrase after the verb, read as the probability's subject.
void add_probable_subject(const Tokens& tokens, std::size_t head_start, std::size_t end, PhraseWords& words) {
  if (words.head.size() != 1 || !words.tail.empty() || spell_symbol(words.head.front()) != "probability") return;
  std::size_t i = head_start + 1;
  if (i >= end || tokens[i].kind != TokenKind::Word || !is_linking_verb(tokens[i].text)) return;
  for (++i; i < end && words.tail.size() < kMaxTailWords && tokens[i].kind == TokenKind::Word; ++i) {
    std::string w = without_apostrophes(tokens[i].text);
    if (lex(Lex::tail_fillers).contains(w)) continue;
    if (lex(Lex::phrase_boundaries).contains(w)) break;
    words.tail.push_back(std::move(w));
  }
}

// "H1", "the null", "the alternative hypothesis": a word that names a hypothesis.
bool names_a_hypothesis(std::string_view word) {
  return lex(Lex::hypothesis_names).contains(word) || lex(Lex::hypothesis_nouns).contains(word);
}

// "How wide is the interval" asks for its width, as "how long" asks for a length and "how uncertain" for an
// uncertainty: a degree word that is a measure's adjective makes the measure the head, and what is measured its
// tail.
std::optional<std::string_view> measure_named_by(std::string_view degree_word) {
  return lex(Lex::measure_adjectives).value_of(degree_word);
}

bool mean_said_before(const Tokens& tokens, std::size_t start) {
  std::size_t end = start;
  if (end > 0 && tokens[end - 1].raw == ",") --end;
  const std::size_t opening = sentence_start(tokens, start);
  for (const std::string& phrase : lex(Lex::mean_adverbials).words()) {
    const std::size_t words = static_cast<std::size_t>(std::count(phrase.begin(), phrase.end(), ' ')) + 1;
    if (end >= opening + words && phrase_length_at(tokens, end - words, phrase) == words) return true;
  }
  return false;
}

std::optional<std::size_t> measured_phrase_start(const Tokens& tokens) {
  if (tokens.empty()) return std::nullopt;
  const auto [start, end] = question_span(tokens);
  if (tokens[start].text != "how") return std::nullopt;
  const std::size_t head_start = after_degree_words(tokens, start + 1, end);
  if (head_start == start + 1 || !measure_named_by(tokens[start + 1].text)) return std::nullopt;
  return head_start;
}

std::size_t auxiliary_from(const Tokens& tokens, std::size_t from, std::size_t end) {
  while (from < end && tokens[from].kind == TokenKind::Word && !lex(Lex::auxiliaries).contains(tokens[from].text))
    ++from;
  return from;
}

// "What does the first-order formula give?", "what sd does that approach yield?": the phrase after the auxiliary
// names the way the asked value is come by, and its words before its own noun say which result that is; they go
// before the words of the phrase after "what", if any. None when the question is not put that way.
std::optional<PhraseWords> asked_of_a_way(const Tokens& tokens, std::size_t start, std::size_t end) {
  if (tokens[start].text != "what" || end < start + 4 || !lex(Lex::giving_verbs).contains(tokens[end - 1].text))
    return std::nullopt;
  const std::size_t aux = auxiliary_from(tokens, start + 1, end);
  if (aux + 2 >= end || tokens[aux].kind != TokenKind::Word) return std::nullopt;
  std::vector<std::string> way;
  for (std::size_t k = aux + 1; k + 1 < end; ++k) {
    if (tokens[k].kind != TokenKind::Word) return std::nullopt;
    // "the exact formula": only the articles and pointers are no words of the way.
    if (!lex(Lex::tail_fillers).contains(tokens[k].text) && tokens[k].text != "that")
      way.push_back(without_apostrophes(tokens[k].text));
  }
  if (way.size() < 2) return std::nullopt;
  way.pop_back();
  PhraseWords words = phrase_words(tokens, start + 1, aux);
  words.head.insert(words.head.begin(), way.begin(), way.end());
  if (words.head.size() > kMaxHeadWords) words.head.resize(kMaxHeadWords);
  return words;
}

namespace {

// "Expressed as odds, what is that?", "what is that, written as odds?": of a question that names nothing it asks
// for, a clause of its sentence that says in what form the value is wanted names it.
std::optional<PhraseWords> asked_form_in_its_sentence(const Tokens& tokens, std::size_t start) {
  std::size_t k = sentence_start(tokens, start);
  for (; k + 2 < tokens.size() && !ends_sentence(tokens[k]); ++k) {
    if (!lex(Lex::expressing_words).contains(tokens[k].text) || tokens[k + 1].text != "as") continue;
    PhraseWords form;
    for (std::size_t j = k + 2; j < tokens.size() && tokens[j].kind == TokenKind::Word; ++j)
      form.head.push_back(without_apostrophes(tokens[j].text));
    if (!form.head.empty()) return form;
  }
  return std::nullopt;
}

}  // namespace

PhraseWords asked_phrase(const Tokens& tokens) {
  if (tokens.empty()) return {};
  auto [start, end] = question_span(tokens);
  if (std::optional<PhraseWords> words = asked_of_a_way(tokens, start, end)) return *words;
  if (tokens[start].kind == TokenKind::Word && is_question_verb(tokens[start].text) &&
      !verb_word_before_of(tokens, start)) {
    std::size_t head_start = after_degree_words(tokens, start + 1, end);
    std::optional<std::string_view> measure;
    if (head_start != start + 1 && tokens[start].text == "how") measure = measure_named_by(tokens[start + 1].text);
    // "Which of the three models is best" asks as "which model is best" does: for one of them.
    const bool one_of = tokens[start].text == "which" && head_start < end && tokens[head_start].text == "of";
    if (one_of) {
      ++head_start;
      if (head_start < end && lex(Lex::one_of_fillers).contains(tokens[head_start].text)) ++head_start;
      if (head_start < end && number_in_words(tokens[head_start].text)) ++head_start;
    }
    PhraseWords words = phrase_words(tokens, head_start, end);
    if (one_of && !words.head.empty()) words.head.front() = spell_symbol(words.head.front());
    if (measure && !words.head.empty()) {
      words.tail = std::move(words.head);
      if (words.tail.size() > kMaxTailWords) words.tail.resize(kMaxTailWords);
      words.head = {std::string(*measure)};
      words.connector = "of";
      return words;
    }
    // "How uncertain is the total?": the measure of a thing no word names but a filler is the head alone.
    if (measure) {
      words.head = {std::string(*measure)};
      return words;
    }
    add_probable_subject(tokens, head_start, end, words);
    if (words.head.empty())
      if (std::optional<PhraseWords> form = asked_form_in_its_sentence(tokens, start)) return *form;
    return words;
  }
  // "Where does the 90% credible interval lie?", "For 2 dimensions, where does the sequence put point 5?":
  // without a question verb, a sentence or a clause after a comma opening with "where" and its verb asks about
  // the phrase that follows them.
  for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
    const bool opens = i == 0 || ends_sentence(tokens[i - 1]) || tokens[i - 1].raw == ",";
    if (tokens[i].kind != TokenKind::Word || tokens[i].text != "where" || !opens ||
        tokens[i + 1].kind != TokenKind::Word || !is_linking_verb(tokens[i + 1].text))
      continue;
    std::size_t stop = i + 2;
    while (stop < tokens.size() && !ends_sentence(tokens[stop])) ++stop;
    // "where does the interval lie?": a verb that only places the phrase somewhere is no part of it.
    if (stop > i + 3 && lex(Lex::placed_verbs).contains(tokens[stop - 1].text)) --stop;
    // "where does the sequence put the 5th point": what is put somewhere is asked, not what puts it.
    std::size_t first = i + 2;
    bool left = false;
    for (std::size_t k = first; k + 1 < stop; ++k) {
      left = lex(Lex::leaving_verbs).contains(tokens[k].text);
      if (left || lex(Lex::putting_verbs).contains(tokens[k].text)) {
        first = k + 1;
        break;
      }
    }
    PhraseWords words = phrase_words(tokens, first, stop);
    // "Where does that leave H1?" asks how the hypothesis stands now: how probable it is.
    if (left && words.tail.empty() && !words.head.empty() && names_a_hypothesis(words.head.back())) {
      words.tail = std::move(words.head);
      words.head = {"probability"};
      words.connector = "of";
    }
    return words;
  }
  if (start > 0) return phrase_words(tokens, start, end);  // a closing phrase
  // "95% credible interval for ...", "5-node Gauss-Hermite weights": a level or a number that describes the thing
  // before the first word leaves that word the phrase's start.
  const auto describes = [&](std::size_t k) {
    return tokens[k].kind == TokenKind::Number || tokens[k].raw == "%" ||
           (tokens[k].raw == "-" && !tokens[k].space_before && k > 0 && tokens[k - 1].kind == TokenKind::Number);
  };
  std::size_t first = 0;
  while (first < tokens.size() && describes(first)) ++first;
  if (first < tokens.size() && tokens[first].kind == TokenKind::Word &&
      !lex(Lex::statement_openers).contains(tokens[first].text) &&
      !opens_with_a_statement(tokens, first, end))
    return phrase_words(tokens, start, end);
  return {};
}

std::vector<std::string> asked_words(const Tokens& tokens) { return asked_phrase(tokens).head; }

std::optional<std::string> last_head_word(std::string_view text) {
  Tokens tokens = tokenize_question(text);
  std::vector<std::string> head = phrase_words(tokens, 0, tokens.size()).head;
  if (head.empty()) return std::nullopt;
  return spell_symbol(head.back());
}

std::optional<std::size_t> output_position_by_word(const std::vector<ProcedureOutput>& outputs,
                                                   std::string_view word) {
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    if (last_head_word(outputs[i].meaning) == word) return i;
    for (const std::string& part : symbol_parts(outputs[i].symbol))
      if (part == word) return i;
  }
  return std::nullopt;
}

}  // namespace qv
