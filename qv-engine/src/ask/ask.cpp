// The question reader's entry: the form road, the candidate road, the choice among readings and the result.
#include "qv/ask.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

#include "qv/ask_forms.hpp"
#include "qv/ask_index.hpp"
#include "qv/ask_reading.hpp"
#include "qv/ask_terms.hpp"
#include "qv/py_error.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace {

constexpr std::size_t kMaxFormMatches = 17;
constexpr std::size_t kMaxScoringWords = 60;
constexpr std::size_t kMaxCandidates = 12;
constexpr std::size_t kMaxTraceLines = 8;
constexpr std::size_t kMaxAlternatives = 4;
// What a required input left empty, a stated value left unplaced, or a word the capability has no place for
// costs a reading's score.
constexpr float kUnfilledCost = 2.0f;
// What each sign that the question speaks of a required input adds to a reading's score: a value placed on it,
// and one of its words said.
constexpr float kSpokenInputGain = 1.5f;
// Two readings whose scores are within this ratio are alike: the words alone do not tell them apart.
constexpr float kAlikeScoreRatio = 1.5f;
// The longest everyday phrase of an input, in kept words.
constexpr std::size_t kMaxPhraseWords = 4;

constexpr std::array<std::string_view, 27> kNegationWords = {
    "no",      "not",     "nor",       "cant",      "dont",     "isnt",     "wont",       "omit",       "never",
    "arent",   "except",  "ignore",    "rather",    "cannot",   "doesnt",   "without",    "neither",    "instead",
    "neglect", "ignoring", "shouldnt", "omitting",  "excluding", "clockwise", "neglecting", "anticlockwise",
    "counterclockwise"};

const char* const kNotAnsweredMessage =
    "This documented question is not answered by the package: see the capability's guide for what it computes.";

json::Value& set_entry(json::Value& result, std::string_view key, json::Value v) {
  result.set(key, std::move(v));
  return result;
}

void remove_answer(json::Value& result) {
  std::erase_if(result.members(), [](const json::Member& m) { return m.first == "answer"; });
}

std::string join(const std::vector<std::string>& texts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? std::string(sep) : "") + texts[i];
  return out;
}

std::vector<std::string> keys_of(const std::vector<const Reading*>& readings) {
  std::vector<std::string> keys;
  for (const Reading* r : readings) keys.push_back(r->key);
  return keys;
}

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char buf[12];
      std::snprintf(buf, sizeof buf, "\\u{%x}", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string debug_list(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + debug_quoted(texts[i]);
  return out + "]";
}

bool debug_trace_on() {
  const char* v = std::getenv("QV_ASK_DEBUG");
  return v && std::string_view(v) == "1";
}

// The documented questions that a form without a capability stands for, worded by what went wrong with the
// values when the form names the capability they were meant for.
std::string not_answered_message(const ModelPack& model, const PreparedForm& form) {
  const std::string name = capability_kind(model, form.named_key).first;
  if (name.empty()) return kNotAnsweredMessage;
  if (form.outcome == "INVALID_INPUT")
    return "This documented question states values that " + name +
           " does not accept: see the capability's guide for the values it takes.";
  if (form.outcome == "NEEDS_INPUT")
    return "This documented question leaves out a value that " + name +
           " needs: see the capability's guide for its inputs.";
  return kNotAnsweredMessage;
}

json::Value form_road(const ModelPack& model, const std::vector<FormMatch>& matches, const Tokens& tokens) {
  std::vector<std::string> keys;
  for (const FormMatch& m : matches) keys.push_back(m.form->key.empty() ? "!" + m.form->outcome : m.form->key);
  sort_strings(keys);
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

  const FormMatch& first = matches.front();
  auto agrees = [&](const FormMatch& m) {
    if (m.form->target != first.form->target || m.values.size() != first.values.size()) return false;
    for (std::size_t i = 0; i < m.values.size(); ++i)
      if (m.values[i].first != first.values[i].first ||
          input_value_to_json(m.values[i].second) != input_value_to_json(first.values[i].second))
        return false;
    return true;
  };
  if (keys.size() == 1 && std::all_of(matches.begin(), matches.end(), agrees)) {
    if (!first.form->key.empty()) {
      Reading reading;
      reading.key = first.form->key;
      reading.inputs = clone_request_inputs(first.values);
      reading.target = first.form->target;
      if (const Procedure* p = find_by_key(model.procedures, reading.key))
        reading.target = read_asked_output(*p, tokens);
      return answer_reading(model, reading, "form", json::Value::array());
    }
    json::Value result = ask_failure(first.form->outcome.empty() ? "UNRECOGNIZED_FORMAT" : first.form->outcome,
                                     not_answered_message(model, *first.form));
    return set_entry(result, "reading", json::Value::string("form"));
  }
  std::erase_if(keys, [](const std::string& k) { return k.starts_with('!'); });
  json::Value result = ask_failure(
      "AMBIGUOUS",
      "This question matches documented questions of different capabilities, or reads its values differently: "
      "choose one.");
  set_entry(result, "alternatives", alternatives_list(model, keys));
  return set_entry(result, "reading", json::Value::string("form"));
}

std::vector<MatchList> question_words(const Tokens& tokens, std::size_t first, std::size_t end) {
  std::vector<MatchList> lists;
  WordSet taken;
  auto take = [&](std::string w) {
    if (lists.size() < kMaxScoringWords && !is_stop_word(w) && !taken.insert(w))
      lists.push_back({WordMatch{std::move(w), 1.0f}});
  };
  for (std::size_t i = first; i < end && lists.size() < kMaxScoringWords; ++i) {
    if (tokens[i].kind != TokenKind::Word) continue;
    const std::string word = without_apostrophes(tokens[i].text);
    take(spell_symbol(word));
    // A joined word ("posterior-mode", "theta_map") also says each of its words, as the capabilities' texts do.
    if (word.find_first_of("-_") == std::string::npos) continue;
    for (std::string_view rest = word;;) {
      const std::size_t at = rest.find_first_of("-_");
      if (utf8_length(rest.substr(0, at)) >= 2) take(spell_symbol(rest.substr(0, at)));
      if (at == std::string_view::npos) break;
      rest.remove_prefix(at + 1);
    }
  }
  return lists;
}

// A misspelt word ("varience", "probabilty", "omision") is read as the one word of the model's vocabulary or of
// its results' everyday names it is a slip away from: one edit (two letters swapped count as one) for a word of six
// or more letters, two for one of nine or more. A word the vocabulary or the inputs' or results' everyday words hold
// ("conversion" of "conversions" is no slip of "inversion"), a short word, or one that two terms are equally
// close to is left as written.
Tokens with_spelling_mended(const CapabilityIndex& index, const Tokens& tokens) {
  Tokens mended = tokens;
  for (Token& t : mended) {
    if (t.kind != TokenKind::Word || t.text.find_first_of("-_'0123456789") != std::string::npos) continue;
    const std::string w = spell_symbol(t.text);
    const std::size_t length = utf8_length(w);
    const bool names_a_result = std::binary_search(index.result_name_words.begin(), index.result_name_words.end(), w);
    if (length < 6 || is_stop_word(w) || index.idf.contains(w) || index.everyday_words.contains(w) || names_a_result)
      continue;
    const float slip = length >= 9 ? 0.5f : 0.65f;
    std::vector<std::string> near;
    float closest = 0.0f;
    MatchList matches = match_word(index, w, false);
    const MatchList result_names = match_word(index.result_name_words, w, false);
    matches.insert(matches.end(), result_names.begin(), result_names.end());
    for (const WordMatch& m : matches) {
      if (m.weight > 0.65f || m.weight < slip) continue;  // prefixes are other words, not slips
      // A slip keeps the word's first letter: "height" is a word of its own, no slip of "weight".
      if (m.term.front() != w.front()) continue;
      if (m.weight > closest) {
        closest = m.weight;
        near.clear();
      }
      if (m.weight == closest && std::find(near.begin(), near.end(), m.term) == near.end()) near.push_back(m.term);
    }
    // "started" is no slip of "stated", nor "failed" of "tailed": two forms of the same ending are two verbs.
    const auto same_ending = [&](std::string_view end) { return w.ends_with(end) && near.front().ends_with(end); };
    if (near.size() == 1 && !same_ending("ed") && !same_ending("ing")) t.text = near.front();
  }
  return mended;
}

// Shorthand for an interval is read written out: "95% CrI", the short form of "credible interval", which no word
// of the model's texts writes, and "the central 95% of the posterior", a share said without its noun.
Tokens with_shorthand_written_out(const Tokens& tokens) {
  const auto word = [](const Token& like, std::string text) {
    Token t = like;
    t.text = t.raw = std::move(text);
    t.space_before = true;
    t.kind = TokenKind::Word;
    t.value = std::numeric_limits<double>::quiet_NaN();
    return t;
  };
  Tokens out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind == TokenKind::Word && t.text == "cri") {
      out.push_back(word(t, "credible"));
      out.push_back(word(t, "interval"));
      continue;
    }
    out.push_back(t);
    const bool share = t.raw == "%" && i >= 2 && tokens[i - 1].kind == TokenKind::Number &&
                       (tokens[i - 2].text == "central" || tokens[i - 2].text == "middle");
    const bool named = i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Word &&
                       (tokens[i + 1].text == "interval" || tokens[i + 1].text == "credible" ||
                        tokens[i + 1].text == "cri" || tokens[i + 1].text == "range");
    if (share && !named) out.push_back(word(t, "interval"));
  }
  return out;
}

// A capability that takes every value the question states and needs no other accounts for the question; one
// that the words point to as well, but whose inputs the values do not fill, reads another question. So among
// capabilities whose words score alike, the one the values fit comes first. A word of the question that the
// capability has no place for ("ratio" to a sum) tells against it in the same way.
float fit_cost(const Reading& r) {
  return kUnfilledCost * static_cast<float>(r.needs.size() + r.unread + r.unaccounted_words);
}

// The question's kept words, and its phrases of up to four of them standing together: the form in which an
// input's words hold an everyday phrase ("items inspected").
WordSet question_phrases(const Tokens& tokens) {
  std::vector<std::string> words;
  for (const Token& t : tokens)
    if (t.kind == TokenKind::Word)
      for (std::string& part : kept_parts(t.text)) words.push_back(std::move(part));
  WordSet phrases;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string phrase = words[i];
    phrases.insert(phrase);
    for (std::size_t n = 1; n < kMaxPhraseWords && i + n < words.size(); ++n) {
      phrase += ' ';
      phrase += words[i + n];
      phrases.insert(phrase);
    }
  }
  return phrases;
}

// How often the question speaks of the capability's required inputs: once for each that holds a placed value,
// and once for each whose words it says ("goals" beside a list of counts tells counts from waiting times,
// which a list fills alike). A word credits one input only, so that "shape" and "rate" said once do not speak
// for both shapes and both rates of a capability that compares two gamma posteriors.
std::size_t spoken_inputs(const CapabilityIndex& index, const Procedure& p, const Reading& r, const WordSet& said) {
  auto words = index.placing_words.find(p.key);
  if (words == index.placing_words.end() || words->second.size() != p.inputs.size()) return 0;
  std::size_t spoken = 0;
  WordSet credited;
  for (std::size_t i = 0; i < p.inputs.size(); ++i) {
    const ProcedureInput& in = p.inputs[i];
    if (!in.required) continue;
    const bool placed =
        std::any_of(r.inputs.begin(), r.inputs.end(), [&](const auto& v) { return v.first == in.symbol; });
    bool named = false;
    for (const std::string& w : words->second[i]) {
      if (is_generic_noun(w) || !said.contains(w) || credited.insert(w)) continue;
      named = true;
      break;
    }
    spoken += (placed ? 1 : 0) + (named ? 1 : 0);
  }
  return spoken;
}

void sort_readings(std::vector<Reading>& readings) {
  std::stable_sort(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) {
    return a.score != b.score ? a.score > b.score : a.key < b.key;
  });
}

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

// "exact moments rather than linearisation", "instead of sampling", "without linearising": the content words
// these words set aside (a way of working), up to the end of their clause; "no further information" adds
// nothing. None when the word there sets nothing aside.
std::optional<std::vector<std::string>> words_set_aside(const Tokens& tokens, std::size_t at) {
  const std::string& w = tokens[at].text;
  // "no further information", "no other data": nothing more is known, which changes nothing asked.
  const bool nothing_more = w == "no" && at + 1 < tokens.size() &&
                            (tokens[at + 1].text == "further" || tokens[at + 1].text == "other" ||
                             tokens[at + 1].text == "additional" || tokens[at + 1].text == "extra");
  if (w != "rather" && w != "instead" && w != "without" && !nothing_more) return std::nullopt;
  std::size_t k = at + 1;
  if (w == "rather")
    while (k < tokens.size() && tokens[k].text != "than" && tokens[k].kind != TokenKind::Symbol) ++k;
  if (k >= tokens.size() || (w == "rather" && tokens[k].text != "than")) return std::nullopt;
  if (w == "rather" || w == "instead") ++k;  // "than", "of"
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

// "a first-order approximation instead of the exact moments": what is set aside is another result of the
// capability, named by a word of its symbol that the asked result's symbol lacks, so the question asks the
// result it reads.
bool sets_aside_another_result(const Procedure& p, const Reading& r, const Tokens& tokens, std::size_t at) {
  const std::string& w = tokens[at].text;
  if (!r.target || (w != "rather" && w != "instead")) return false;
  const std::optional<std::vector<std::string>> words = words_set_aside(tokens, at);
  if (!words) return false;
  const std::vector<std::string> asked = symbol_parts(*r.target);
  bool names_another = false;
  for (const std::string& part : *words) {
    if (std::find(asked.begin(), asked.end(), part) != asked.end()) return false;
    for (const ProcedureOutput& out : p.outputs) {
      const std::vector<std::string> parts = symbol_parts(out.symbol);
      if (std::find(parts.begin(), parts.end(), part) != parts.end()) names_another = true;
    }
  }
  return names_another;
}

bool is_negation(std::string_view word) {
  return std::find(kNegationWords.begin(), kNegationWords.end(), word) != kNegationWords.end();
}

// The negation word a token holds ("don't" holds "dont"), if any.
std::optional<std::string> negation_in(const Token& t) {
  if (t.kind != TokenKind::Word) return std::nullopt;
  for (const std::string& part : split_words(Tokens{t}))
    if (is_negation(part)) return part;
  return std::nullopt;
}

bool closes_clause(const Tokens& tokens, std::size_t at) {
  return at >= tokens.size() || tokens[at].kind == TokenKind::Symbol || tokens[at].text == "and" ||
         tokens[at].text == "or";
}

// The word a negation is said of: the first word after it that is not a small word ("not drill", "don't
// launch", "without the test", "do not treat"); when the negation closes its clause after "or", the word
// before the "or" ("treat or not?").
std::optional<std::string> negated_word(const Tokens& tokens, std::size_t at) {
  for (std::size_t k = at + 1; k < tokens.size() && !closes_clause(tokens, k); ++k) {
    const std::string w = without_apostrophes(tokens[k].text);
    if (!is_stop_word(w) && w != "do" && w != "to") return w;
  }
  if (at >= 2 && (tokens[at - 1].text == "or" || tokens[at - 1].text == "and") && closes_clause(tokens, at + 1) &&
      tokens[at - 2].kind == TokenKind::Word)
    return without_apostrophes(tokens[at - 2].text);
  return std::nullopt;
}

// "drilling" is the action "drill": words of one stem share their first letters.
bool same_action(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  return a.size() >= 3 && b.starts_with(a) && (a.size() == b.size() || b.size() - a.size() <= 3);
}

// "drill or not drill", "launch and don't launch", "treat or not?": beside "or" or "and", a negation of the
// action just named names the other of two actions, and says nothing against the question; so does the same
// negation said again of either action ("not drilling earns 0").
std::vector<std::string> actions_and_their_negation(const Tokens& tokens) {
  std::vector<std::string> actions;
  for (std::size_t i = 2; i < tokens.size(); ++i) {
    if (!negation_in(tokens[i])) continue;
    std::size_t conj = i - 1;
    if (tokens[conj].text == "do" && conj > 0) --conj;
    if (conj == 0 || (tokens[conj].text != "or" && tokens[conj].text != "and")) continue;
    if (tokens[conj - 1].kind != TokenKind::Word) continue;
    const std::string action = without_apostrophes(tokens[conj - 1].text);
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
  std::size_t k = at + 1;
  while (!closes_clause(tokens, k) && tokens[k].text != "known") ++k;
  const std::vector<std::string> name = text_words(p.name);
  return !closes_clause(tokens, k) && std::find(name.begin(), name.end(), "unknown") != name.end();
}

// "the probability of not A given B", "that A is not true once B is seen": a negation of an event named by its
// letter, or of its being true, says the complement event, which a reading asked for a complement reads.
bool says_complement_event(const Reading& r, const Tokens& tokens, std::size_t at, const std::string& negated) {
  if (!r.target) return false;
  const std::vector<std::string> parts = symbol_parts(*r.target);
  if (std::find(parts.begin(), parts.end(), "not") == parts.end()) return false;
  const Token& next = tokens[at + 1];
  const bool letter = next.raw.size() == 1 && next.raw[0] >= 'A' && next.raw[0] <= 'Z';
  return letter || negated == "true" || negated == "hold" || negated == "occur" || negated == "happen";
}

// "She has no idea of the weather probabilities", "the chances are not known": a negation that says the
// probabilities are unknown is what a capability taking no probabilities works with.
bool says_probabilities_unknown(const Procedure& p, const Tokens& tokens, std::size_t at) {
  const bool takes_probabilities = std::any_of(p.inputs.begin(), p.inputs.end(), [](const ProcedureInput& in) {
    return in.meaning.find("probabilit") != std::string::npos;
  });
  if (takes_probabilities) return false;
  constexpr std::array<std::string_view, 6> kUnknown = {"idea", "clue", "know", "knows", "known", "knowledge"};
  std::size_t first = at;
  while (first > 0 && !closes_clause(tokens, first - 1)) --first;
  bool probabilities = false;
  bool unknown = false;
  for (std::size_t k = first; !closes_clause(tokens, k); ++k) {
    const std::string& w = tokens[k].text;
    probabilities = probabilities || w == "probabilities" || w == "chances" || w == "odds";
    unknown = unknown || in(kUnknown, w);
  }
  return probabilities && unknown;
}

// Whether the negation at `at` leaves the question as this reading reads it.
bool negation_is_read(const Procedure& p, const Reading& r, const Tokens& tokens, std::size_t at,
                      const std::vector<std::string>& actions) {
  if (sets_aside_only_other_things(tokens, at, capability_words(p))) return true;
  if (sets_aside_another_result(p, r, tokens, at)) return true;
  if (says_unknown_as_named(p, tokens, at)) return true;
  if (says_probabilities_unknown(p, tokens, at)) return true;
  // "no more than 3 successes": a bound the asked result is chosen by.
  if (count_bound_read_at(p, tokens, at)) return true;
  const std::optional<std::string> negated = negated_word(tokens, at);
  if (!negated) return false;
  if (says_complement_event(r, tokens, at, *negated)) return true;
  if (std::any_of(actions.begin(), actions.end(), [&](const std::string& a) { return same_action(*negated, a); }))
    return true;
  return negated_by_capability(p, r.target).contains(spell_symbol(*negated));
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
  if (negations.empty()) return;
  const std::vector<std::string> actions = actions_and_their_negation(tokens);
  for (Reading& r : readings) {
    const Procedure* p = find_by_key(model.procedures, r.key);
    for (std::size_t i : negations) {
      if (p && negation_is_read(*p, r, tokens, i, actions)) continue;
      r.doubts.push_back("the word '" + *negation_in(tokens[i]) + "' changes the meaning in a way this reader does not read");
      break;
    }
  }
}

// Among readings that give the asked result alike, a word of one capability's name that the question says and
// the others' names lack ("exponential data" beside a gamma prior) tells which one the question means. It
// decides only between results the question names outright.
std::vector<const Reading*> readings_the_question_names(const ModelPack& model, std::vector<const Reading*> close,
                                                        const WordSet& said) {
  if (close.size() < 2) return close;
  std::vector<WordSet> names;
  for (const Reading* r : close) names.push_back(distinctive_word_set(capability_kind(model, r->key).first));
  std::vector<std::size_t> named(close.size(), 0);
  for (std::size_t i = 0; i < close.size(); ++i)
    for (const std::string& w : names[i]) {
      const bool own = std::none_of(names.begin(), names.end(), [&](const WordSet& other) {
        return &other != &names[i] && other.contains(w);
      });
      if (own && said.contains(w)) ++named[i];
    }
  const std::size_t most = *std::max_element(named.begin(), named.end());
  if (most == 0) return close;
  std::vector<const Reading*> kept;
  for (std::size_t i = 0; i < close.size(); ++i)
    if (named[i] == most) kept.push_back(close[i]);
  const bool outright = std::all_of(kept.begin(), kept.end(), [](const Reading* r) { return r->target_named; });
  return outright ? kept : close;
}

// When nothing reads the question completely, its asker finishes it on a form. Of two capabilities whose
// readings score alike, one that has no place for a word the question says ("the product" to a sum) is about
// another question: the form shown is the best-scoring alike one that mentions every word and takes as many
// of the stated values, when there is one.
const Reading& form_to_show(const std::vector<Reading>& readings) {
  const Reading& best = readings.front();
  if (!best.mentions_a_foreign_word) return best;
  const auto fitting = std::find_if(readings.begin(), readings.end(), [&](const Reading& r) {
    const bool alike = r.score > 0.0f && best.score < kAlikeScoreRatio * r.score;
    return alike && !r.mentions_a_foreign_word && r.unread <= best.unread;
  });
  return fitting == readings.end() ? best : *fitting;
}

json::Value choose(const ModelPack& model, const std::vector<Reading>& readings,
                   const std::vector<ScoredDoc>& scored, const CapabilityIndex& index,
                   const std::vector<std::string>& notes, const WordSet& said) {
  if (readings.empty()) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < scored.size() && i < kMaxAlternatives; ++i)
      keys.push_back(index.entries[scored[i].entry].key);
    // The wording the formula reader could not read is the reason nothing read the question.
    const std::string reasons = notes.empty() ? std::string() : " (" + join(notes, "; ") + ")";
    json::Value result = ask_failure("OUT_OF_SCOPE", "No capability of this model reads this question" + reasons +
                                                         ". Search the capabilities, or use a documented example.");
    return set_entry(result, "alternatives", alternatives_list(model, keys));
  }
  const Reading& best = readings.front();
  auto complete = std::find_if(readings.begin(), readings.end(), is_complete);
  if (complete == readings.end()) {
    const Reading& shown = form_to_show(readings);
    std::vector<std::string> keys;
    for (auto it = readings.begin(); it != readings.end() && keys.size() < kMaxAlternatives; ++it)
      if (it->key != shown.key) keys.push_back(it->key);
    return answer_reading(model, shown, "reader", alternatives_list(model, keys));
  }
  std::vector<const Reading*> rest;
  for (auto it = complete + 1; it != readings.end(); ++it)
    if (is_complete(*it)) rest.push_back(&*it);
  // Among the complete readings that score alike, the question means those that give what it asks most
  // plainly.
  std::vector<const Reading*> close = competing_readings(model, *complete, rest);
  // Readings that name no result are told apart by nothing but their scores: alike, they are all what the
  // question may mean.
  if (!names_its_target(*complete))
    for (const Reading* r : rest)
      if (!names_its_target(*r) && kAlikeScoreRatio * r->score >= complete->score &&
          std::find(close.begin(), close.end(), r) == close.end())
        close.push_back(r);
  close.insert(close.begin(), &*complete);
  close = plainest_readings(model, std::move(close));
  close = readings_the_question_names(model, std::move(close), said);
  const Reading& c = *close.front();
  const std::vector<const Reading*> rivals(close.begin() + 1, close.end());
  if (!rivals.empty()) {
    json::Value result = answer_reading(model, c, "reader", alternatives_list(model, keys_of(rivals)));
    std::vector<std::string> all{c.key};
    for (const std::string& k : keys_of(rivals)) all.push_back(k);
    set_entry(result, "outcome", json::Value::string("AMBIGUOUS"));
    remove_answer(result);
    return set_entry(result, "message",
                     json::Value::string("This question can be read by several capabilities (" + join(all, ", ") +
                                         "): choose one."));
  }
  // A better-scoring reading that finds no asked result among its own and leaves a stated value unplaced is
  // about another question than the complete one, which places every value and gives the asked result.
  const bool best_reads_another = !names_its_target(best) && best.unread > 0;
  if (best.key == c.key || best.score < kAlikeScoreRatio * c.score || best_reads_another)
    return answer_reading(model, c, "reader", json::Value::array());
  json::Value result = answer_reading(model, best, "reader", alternatives_list(model, {c.key}));
  set_entry(result, "outcome", json::Value::string("AMBIGUOUS"));
  remove_answer(result);
  return set_entry(result, "message",
                   json::Value::string("This could be " + capability_kind(model, best.key).first + " or " +
                                       capability_kind(model, c.key).first + ": choose one."));
}

// A procedure solves for its primary output and gives every output; a question that asks for another output
// is answered with that one, so that "the probability that B beats A" shows P(B > A), not P(A > B).
Answer answer_for_output(const Procedure& p, Answer answer, const std::string& symbol) {
  if (answer.outcome != "SOLVED" || answer.solved_for == symbol) return answer;
  for (const OutputItem& item : answer.values) {
    if (item.name != symbol) continue;
    answer.value = json_finite_number(item.value);
    answer.unit = item.unit;
    answer.solved_for = symbol;
    answer.target = symbol;
    for (const ProcedureOutput& out : p.outputs)
      if (out.symbol == symbol) answer.phrase = out.meaning;
    break;
  }
  return answer;
}

// A capability that only its name tells from a rival is doubted while the rival could be what the question
// means. A rival whose own reading of the question leaves a required input empty, or finds no result the
// question asks where this capability finds one, reads another question: the doubt passes to the next
// rival, or goes.
void set_aside_unfit_rivals(const ModelPack& model, const CapabilityIndex& index, const Tokens& tokens,
                            std::vector<Reading>& readings) {
  struct RivalReading {
    bool fills_inputs, finds_result;
  };
  std::unordered_map<std::string, RivalReading> rivals;
  const auto rival_reading = [&](const std::string& key) {
    if (auto known = rivals.find(key); known != rivals.end()) return known->second;
    RivalReading found{true, true};
    const auto read = std::find_if(readings.begin(), readings.end(), [&](const Reading& r) { return r.key == key; });
    if (read != readings.end()) {
      found = {read->needs.empty(), names_its_target(*read)};
    } else if (const Procedure* rival = find_by_key(model.procedures, key)) {
      const Reading r = read_against_capability(model, index, *rival, tokens);
      found = {r.needs.empty(), names_its_target(r)};
    }
    return rivals[key] = found;
  };
  for (Reading& r : readings) {
    // Reading a rival costs as much as reading the question: it is done only where the rival's doubt is the
    // one thing that keeps a reading from its answer.
    if (r.rival_doubts.empty() || !r.needs.empty() || r.unread != 0 || r.doubts.size() != 1) continue;
    const auto shown = std::find(r.doubts.begin(), r.doubts.end(), r.rival_doubts.front().second);
    if (shown == r.doubts.end()) continue;
    const auto fitting = std::find_if(r.rival_doubts.begin(), r.rival_doubts.end(), [&](const auto& rival) {
      const RivalReading read = rival_reading(rival.first);
      return read.fills_inputs && (read.finds_result || !names_its_target(r));
    });
    if (fitting == r.rival_doubts.end()) r.doubts.erase(shown);
    else *shown = fitting->second;
  }
}

// The candidate road: the best-scoring capabilities read against the question, then the choice among them.
json::Value read_candidates(const ModelPack& model, const CapabilityIndex& index, const Tokens& tokens,
                            std::size_t first, std::size_t end) {
  const std::vector<ScoredDoc> scored = score_capabilities(index, question_words(tokens, first, end));
  if (scored.empty())
    return ask_failure("UNRECOGNIZED_FORMAT",
                       "No capability of this model matches these words. Search the capabilities or use one of the "
                       "documented examples.");
  // Formula capabilities are read by the model's terms; their readings lead the list.
  std::vector<Reading> readings;
  std::vector<std::string> notes;
  if (!model.relations.empty()) {
    TermsResult terms = read_by_terms(model, index, tokens, scored);
    readings = std::move(terms.readings);
    notes = std::move(terms.notes);
  }
  const float threshold = scored.front().score * 0.3f;
  const WordSet said = question_phrases(tokens);
  for (std::size_t i = 0; i < scored.size() && i < kMaxCandidates; ++i) {
    if (scored[i].score < threshold) break;
    const Procedure* p = find_by_key(model.procedures, index.entries[scored[i].entry].key);
    if (!p) continue;
    Reading r = read_against_capability(model, index, *p, tokens);
    r.score = scored[i].score + r.own_score - fit_cost(r) +
              kSpokenInputGain * static_cast<float>(spoken_inputs(index, *p, r, said));
    // Wording that the model's terms mark as unread concerns every capability, not only the formulas.
    for (const std::string& note : notes)
      if (note.size() >= 11 && note.starts_with("the wording")) r.doubts.push_back(note);
    readings.push_back(std::move(r));
  }
  set_aside_unfit_rivals(model, index, tokens, readings);
  if (readings.size() >= 2) sort_readings(readings);
  add_negation_doubt(model, tokens, readings);
  const bool formula_complete = std::any_of(readings.begin(), readings.end(), [&](const Reading& r) {
    return is_complete(r) && find_by_key(model.relations, r.key);
  });
  if (formula_complete) readings = keep_formula_readings(model, std::move(readings));
  if (debug_trace_on())
    for (std::size_t i = 0; i < readings.size() && i < kMaxTraceLines; ++i) std::cerr << debug_trace_line(readings[i]);
  return choose(model, readings, scored, index, notes, said);
}


}  // namespace

Answer solve_within_work_limit(const ModelPack& model, const std::string& key, const RequestInputs& inputs,
                               const std::optional<std::string>& target, std::uint64_t steps) {
  std::optional<Answer> answer;
  try {
    answer = solve_with_work_limit(model, key, inputs, target, steps);
  } catch (const std::exception&) {
    // The reader's solve is the edge of a computation: a fault that escapes ends it, not the program.
    return status_answer("INTERNAL_ERROR", "This computation stopped unexpectedly. Try other inputs.");
  }
  if (!answer)
    return status_answer("OUT_OF_SCOPE",
                         "This needs more computation than a question in words is given. Open the capability and "
                         "compute it from the form.");
  return std::move(*answer);
}

json::Value ask_failure(std::string outcome, std::string message) {
  return json::Value::object({{"outcome", json::Value::string(std::move(outcome))},
                              {"capability", json::Value::null()},
                              {"inputs", json::Value::object()},
                              {"target", json::Value::null()},
                              {"message", json::Value::string(std::move(message))}});
}

std::pair<std::string, std::string> capability_kind(const ModelPack& model, std::string_view key) {
  if (const Relation* r = find_by_key(model.relations, key)) return {r->name, "formula"};
  if (const Procedure* p = find_by_key(model.procedures, key)) return {p->name, "procedure"};
  return {};
}

json::Value alternatives_list(const ModelPack& model, const std::vector<std::string>& keys) {
  json::Value list = json::Value::array();
  for (const std::string& k : keys)
    list.push_back(json::Value::object(
        {{"capability", json::Value::string(k)}, {"name", json::Value::string(capability_kind(model, k).first)}}));
  return list;
}

InputValue clone_input_value(const InputValue& value) { return value; }

RequestInputs clone_request_inputs(const RequestInputs& inputs) {
  RequestInputs copy;
  for (const auto& [name, value] : inputs) copy.emplace_back(name, clone_input_value(value));
  return copy;
}

json::Value strings_to_json(const std::vector<std::string>& texts) {
  json::Value list = json::Value::array();
  for (const std::string& t : texts) list.push_back(json::Value::string(t));
  return list;
}

json::Value answer_reading(const ModelPack& model, const Reading& reading, std::string_view source,
                           json::Value alternatives) {
  auto [name, kind] = capability_kind(model, reading.key);
  const bool formula = kind == "formula";
  json::Value inputs = json::Value::object();
  for (const auto& [input, value] : reading.inputs) inputs.set(input, input_value_to_json(value));
  const json::Value target = reading.target ? json::Value::string(*reading.target) : json::Value::null();
  json::Value request = json::Value::object({{"key", json::Value::string(reading.key)},
                                             {"inputs", inputs},
                                             {"target", formula ? target : json::Value::null()}});
  json::Value result = json::Value::object({{"capability", json::Value::string(reading.key)},
                                            {"name", json::Value::string(name)},
                                            {"kind", json::Value::string(kind)},
                                            {"inputs", inputs},
                                            {"target", target},
                                            {"target_named", json::Value::boolean(reading.target_named)},
                                            {"request", std::move(request)},
                                            {"reading", json::Value::string(std::string(source))}});
  if (!alternatives.items().empty()) result.set("alternatives", std::move(alternatives));
  if (!reading.defaults.empty()) result.set("defaults", strings_to_json(reading.defaults));

  if (!is_complete(reading)) {
    std::vector<std::string> parts;
    if (!reading.needs.empty()) parts.push_back("it needs: " + join(reading.needs, ", "));
    if (reading.unread != 0) parts.push_back(std::to_string(reading.unread) + " stated value(s) could not be placed");
    parts.insert(parts.end(), reading.doubts.begin(), reading.doubts.end());
    result.set("outcome", json::Value::string("NEEDS_INPUT"));
    result.set("needs", strings_to_json(reading.needs));
    result.set("message", json::Value::string("This looks like " + name +
                                              ", but the question could not be read completely (" + join(parts, "; ") +
                                              "). Check the inputs and solve it from the form."));
    return result;
  }
  Answer answer = solve_within_work_limit(model, reading.key, reading.inputs, formula ? reading.target : std::nullopt,
                                          kAskSolveWorkLimit);
  if (const Procedure* p = find_by_key(model.procedures, reading.key); p && reading.target)
    answer = answer_for_output(*p, std::move(answer), *reading.target);
  result.set("outcome", json::Value::string(answer.outcome));
  result.set("message", json::Value::string(answer.outcome == "SOLVED" ? name + "." : answer.message));
  result.set("answer", answer_to_json(answer));
  return result;
}

std::optional<std::vector<std::string>> target_head_words(const ModelPack& model, const Reading& reading) {
  const Procedure* p = find_by_key(model.procedures, reading.key);
  if (!p || p->outputs.empty() || !reading.target) return std::nullopt;
  for (const ProcedureOutput& out : p->outputs) {
    if (out.symbol != *reading.target) continue;
    Tokens tokens = tokenize_question(out.meaning);
    std::vector<std::string> words = phrase_words(tokens, 0, tokens.size()).head;
    for (std::string& w : words) w = spell_symbol(w);
    return words;
  }
  return std::nullopt;
}

// How plainly a reading's target is what the question asks: named by its own words, symbol or notation
// first, then the result its capability exists to give. "What is the posterior mean?" names the posterior mean
// of a conjugate update, its headline result, and of a MAP estimate, which gives it beside the mode.
int how_plainly_asked(const ModelPack& model, const Reading& r) {
  if (!names_its_target(r)) return 0;
  const Procedure* p = find_by_key(model.procedures, r.key);
  const bool primary = p && r.target && *r.target == p->primary;
  return 1 + (r.target_named ? 2 : 0) + (primary ? 1 : 0);
}

std::vector<const Reading*> plainest_readings(const ModelPack& model, std::vector<const Reading*> readings) {
  int plainest = 0;
  for (const Reading* r : readings) plainest = std::max(plainest, how_plainly_asked(model, *r));
  std::erase_if(readings, [&](const Reading* r) { return how_plainly_asked(model, *r) < plainest; });
  return readings;
}

std::vector<const Reading*> competing_readings(const ModelPack& model, const Reading& first,
                                               const std::vector<const Reading*>& rest) {
  std::vector<const Reading*> out;
  for (const Reading* x : rest) {
    const bool within_double = x->score + x->score >= first.score;
    if (1.2f * x->score >= first.score) {
      out.push_back(x);
    } else if (x->target && first.target && *x->target == *first.target) {
      if (within_double) out.push_back(x);
    } else if (auto wx = target_head_words(model, *x)) {
      auto wc = target_head_words(model, first);
      if (wc && *wc == *wx && within_double) out.push_back(x);
    }
  }
  return out;
}

std::string debug_trace_line(const Reading& r) {
  char score[32];
  std::snprintf(score, sizeof score, "%7.3f", static_cast<double>(r.score));
  std::string key = r.key;
  if (utf8_length(key) < 40) key.append(40 - utf8_length(key), ' ');
  return key + " score " + score + " complete " + (is_complete(r) ? "true" : "false") + " needs " +
         debug_list(r.needs) + " unread " + std::to_string(r.unread) + " doubt " + debug_list(r.doubts) + " target " +
         (r.target ? "Some(" + debug_quoted(*r.target) + ")" : "None") +
         "\n";
}

json::Value ask_question(const ModelPack& model, std::string_view question) {
  if (utf8_length(question) > kMaxQuestionChars)
    return ask_failure("INVALID_INPUT", "The question is longer than 2000 characters.");
  const Tokens tokens = with_shorthand_written_out(tokenize_question(question));
  if (tokens.size() >= kMaxTokens) return ask_failure("INVALID_INPUT", "The question is too long to read.");
  if (tokens.empty())
    return ask_failure("UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples.");

  std::shared_ptr<const CapabilityIndex> index = capability_index(model);
  auto [first, end] = trim_question(tokens);
  const Tokens trimmed(tokens.begin() + first, tokens.begin() + end);
  std::vector<FormMatch> matches;
  for (const PreparedForm& form : index->forms) {
    if (auto values = match_documented_form(form, trimmed)) matches.push_back({&form, std::move(*values)});
    if (matches.size() == kMaxFormMatches) break;
  }
  if (!matches.empty()) return form_road(model, matches, tokens);
  return read_candidates(model, *index, with_number_words_read(with_spelling_mended(*index, tokens)), first, end);
}

}  // namespace qv
