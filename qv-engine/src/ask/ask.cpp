// The question reader's entry: the form road (documented questions), the candidate road (the best-scoring
// capabilities read against the question) and the pieces of the result. The choice among the candidate road's
// readings is in choice.cpp, the doubts that negations raise in doubts_negations.cpp.
#include "qv/ask.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <limits>
#include <optional>
#include <ranges>
#include <string>
#include <tuple>

#include "ask/asked_output.hpp"
#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"
#include "ask/story_shapes.hpp"
#include "candidates.hpp"
#include "qv/ask_forms.hpp"
#include "qv/ask_index.hpp"
#include "qv/ask_lexicon.hpp"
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
// What a required input left empty, a stated value left unplaced, or a word the capability has no place for
// costs a reading's score.
constexpr float kUnfilledCost = 2.0f;
// What each sign that the question speaks of a required input adds to a reading's score: a value placed on it,
// and one of its words said.
constexpr float kSpokenInputGain = 1.5f;
// The longest everyday phrase of an input, in kept words.
constexpr std::size_t kMaxPhraseWords = 4;

const char* const kNotAnsweredMessage =
    "This documented question is not answered by the package: see the capability's guide for what it computes.";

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
    return reader::set_entry(result, "reading", json::Value::string("form"));
  }
  std::erase_if(keys, [](const std::string& k) { return k.starts_with('!'); });
  json::Value result = ask_failure(
      "AMBIGUOUS",
      "This question matches documented questions of different capabilities, or reads its values differently: "
      "choose one.");
  reader::set_entry(result, "alternatives", alternatives_list(model, keys));
  return reader::set_entry(result, "reading", json::Value::string("form"));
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
    // "E[e^X]", "exp(X)": an exponential written as notation says the word the capabilities' texts use for it.
    if (writes_an_exponential(tokens, i)) take("exponential");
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

// "E[μ | y]", "Var(θ | data)": a moment of a parameter given the data, written as its posterior's moment of it.
Tokens with_conditional_moments_written_out(const Tokens& tokens) {
  Tokens out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    const auto called = t.kind == TokenKind::Word ? lex(Lex::conditional_moment_calls).value_of(t.text) : std::nullopt;
    const bool glued = called && i + 1 < tokens.size() && !tokens[i + 1].space_before;
    // The call's argument: in square brackets, one token of its own; in round ones, the tokens up to ")".
    Tokens argument;
    std::size_t last = i + 1;
    if (glued && tokens[i + 1].kind == TokenKind::List && tokens[i + 1].raw.starts_with('[')) {
      argument = tokenize_question(tokens[i + 1].raw.substr(1, tokens[i + 1].raw.size() - 2));
    } else if (glued && tokens[i + 1].raw == "(") {
      constexpr std::size_t kReach = 6;
      for (last = i + 2; last < tokens.size() && last < i + kReach && tokens[last].raw != ")"; ++last)
        argument.push_back(tokens[last]);
      if (last >= tokens.size() || tokens[last].raw != ")") argument.clear();
    }
    const bool given = argument.size() >= 3 && argument[0].kind == TokenKind::Word && argument[1].raw == "|";
    if (!given) {
      out.push_back(t);
      continue;
    }
    for (const auto part : std::views::split(*called, ' '))
      out.push_back(written_word(t, std::string(std::string_view(part))));
    out.push_back(written_word(t, "of"));
    out.push_back(argument[0]);
    i = last;
  }
  return out;
}

// The words a call at `call` is made on, "u(area)" or "u(loss ratio)", up to three of them and none a symbol's name
// ("u(x_1)", "Var(X)"); none when the call is on anything else.
std::size_t words_called(const Tokens& tokens, std::size_t call) {
  constexpr std::size_t kMostWords = 3;
  if (call + 1 >= tokens.size() || tokens[call + 1].raw != "(" || tokens[call + 1].space_before) return 0;
  std::size_t letters = 0;
  for (std::size_t k = call + 2; k < tokens.size() && k <= call + 1 + kMostWords + 1; ++k) {
    if (tokens[k].raw == ")") return letters >= 3 ? k - call - 2 : 0;
    if (tokens[k].kind != TokenKind::Word || tokens[k].text.find_first_of("0123456789_") != std::string::npos) return 0;
    letters += utf8_length(tokens[k].text);
    if (k == call + 2 && utf8_length(tokens[k].text) < 3) return 0;
  }
  return 0;
}

// Shorthand is read written out: "95% CrI", the short form of "credible interval", which no word of the model's texts
// writes, "an 80% credible range", a range said at a level, "the central 95% of the posterior", a share said without
// its noun, "u(area)", a quantity's call, "how sure can we be that …", which asks how likely it is, "total ±?", its
// uncertainty, "tops 20", a value exceeded, and "more" before a word of a higher rate ("the more dangerous one"), a
// comparison of rates.
Tokens with_shorthand_written_out(const Tokens& tokens) {
  const auto word = written_word;
  const LexTable& short_forms = lex(Lex::question_short_forms);
  const LexTable& central_share = lex(Lex::central_share_words);
  const LexTable& interval_named = lex(Lex::interval_words);
  // Whether the token at `i`, just before a range noun, ends a level: "80%", "80% credible".
  const auto at_a_level = [&](std::size_t i) {
    if (i >= 1 && tokens[i].raw != "%" && interval_named.contains(tokens[i].text)) --i;
    return i >= 1 && tokens[i].raw == "%" && tokens[i - 1].kind == TokenKind::Number;
  };
  // "how sure can we be that", "how certain are we that": a certainty asked of a clause that follows; "How sure
  // should I be now?": a sentence of its own on small words asks it of what the story holds ("…, and how sure can
  // we be?" after another ask is how sure that answer is).
  // "What percent sure should I be now?" asks it as "how sure" does.
  const auto percent_asked = [&](std::size_t i) {
    return i >= 2 && tokens[i - 2].text == "what" && lex(Lex::percent_words).contains(tokens[i - 1].text);
  };
  const auto certainty_asked = [&](std::size_t i) {
    constexpr std::size_t kReach = 4;
    if (i == 0 || (tokens[i - 1].text != "how" && !percent_asked(i)) ||
        !lex(Lex::certainty_adjectives).contains(tokens[i].text))
      return false;
    const std::size_t opener = percent_asked(i) ? i - 2 : i - 1;
    const bool own_sentence = sentence_start(tokens, opener) == opener;
    // "How sure can we be it's a bot?": the clause may open without its "that", with its subject after "be".
    const auto opens_clause = [&](std::size_t k) {
      if (tokens[k].text == "that") return true;
      if (k == 0 || !lex(Lex::certainty_clause_links).contains(tokens[k - 1].text) || tokens[k].kind != TokenKind::Word)
        return false;
      const std::string& w = tokens[k].text;
      return lex(Lex::subject_openers).contains(w.substr(0, w.find('\'')));
    };
    for (std::size_t k = i + 1; k < tokens.size() && k <= i + kReach + 1; ++k) {
      if (opens_clause(k) && k <= i + kReach) return true;
      if (ends_sentence(tokens[k])) return own_sentence;
      if (!is_stop_word(tokens[k].text) && !lex(Lex::now_words).contains(tokens[k].text)) return false;
    }
    return false;
  };
  Tokens out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (certainty_asked(i)) {
      if (percent_asked(i)) {
        out.resize(out.size() - 2);
        out.push_back(word(tokens[i - 2], "how"));
      }
      out.push_back(word(t, "likely"));
      continue;
    }
    // "total ±?": a sign of uncertainty asked after a quantity's name asks for its uncertainty.
    const bool asked_sign = t.raw == "±" && i > 0 && tokens[i - 1].kind == TokenKind::Word &&
                            (i + 1 == tokens.size() || tokens[i + 1].raw == "?");
    if (asked_sign) {
      out.push_back(word(t, "uncertainty"));
      continue;
    }
    // "tops $7,000": a verb of going past the number after it.
    if (const auto exceeds = lex(Lex::exceeding_synonyms).value_of(t.text);
        exceeds && i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Number) {
      out.push_back(word(t, std::string(*exceeds)));
      continue;
    }
    // "the more dangerous intersection": a comparison of the rates counted.
    if (t.text == "more" && i + 1 < tokens.size() && lex(Lex::rate_raising_adjectives).contains(tokens[i + 1].text)) {
      out.push_back(word(t, "higher"));
      continue;
    }
    const bool two_words = i + 1 < tokens.size() && t.kind == TokenKind::Word && tokens[i + 1].kind == TokenKind::Word;
    if (const auto joined = two_words ? lex(Lex::words_written_apart).value_of(t.text + " " + tokens[i + 1].text)
                                      : std::nullopt) {
      out.push_back(word(t, std::string(*joined)));
      ++i;
      continue;
    }
    if (const auto written_out = t.kind == TokenKind::Word ? short_forms.value_of(t.text) : std::nullopt) {
      for (const auto part : std::views::split(*written_out, ' '))
        out.push_back(word(t, std::string(std::string_view(part))));
      continue;
    }
    // "the conductance 1/R", "uncertainty of 1/x": one over a lone letter, written with a slash, is its reciprocal.
    const auto ends_the_letter = [&](std::size_t k) {
      return k >= tokens.size() || tokens[k].kind != TokenKind::Symbol || ends_sentence(tokens[k]) ||
             tokens[k].raw == "," || tokens[k].raw == ")";
    };
    const bool one_over_a_letter = t.kind == TokenKind::Number && t.raw == "1" && i + 2 < tokens.size() &&
                                   tokens[i + 1].raw == "/" && !tokens[i + 1].space_before &&
                                   tokens[i + 2].kind == TokenKind::Word && !tokens[i + 2].space_before &&
                                   utf8_length(tokens[i + 2].raw) == 1 && ends_the_letter(i + 3);
    if (one_over_a_letter) {
      out.push_back(word(t, "one"));
      out.push_back(word(t, "over"));
      ++i;
      continue;
    }
    // "the combined u", "-> u", "u of x^3": a lone small "u" where a quantity is asked is the uncertainty;
    // "Mann-Whitney U" names a statistic, and "u = 0.2", "u(x)" state or call one.
    const bool asked_next = i + 1 == tokens.size() || ends_sentence(tokens[i + 1]) || tokens[i + 1].text == "of";
    if (t.kind == TokenKind::Word && t.raw == "u" && asked_next) {
      out.push_back(word(t, lex(Lex::uncertainty_words).words().front()));
      continue;
    }
    // "u(area)", "Var(revenue)": a quantity's call on a word is that quantity of it, unless the call is given a value;
    // a probability's call is read as notation, and letters written together ("u(AB)") as a product.
    const auto called = t.kind == TokenKind::Word ? lex(Lex::quantity_calls).value_of(t.text) : std::nullopt;
    const std::size_t call_words = called ? words_called(tokens, i) : 0;
    const std::size_t after_call = i + call_words + 3;
    const bool given = after_call < tokens.size() && tokens[after_call].raw == "=" &&
                       !(after_call + 1 < tokens.size() && tokens[after_call + 1].raw == "?");
    if (call_words > 0 && !asked::is_probability_call(t.text) && !given) {
      out.push_back(word(t, std::string(*called)));
      out.push_back(word(t, "of"));
      for (std::size_t k = i + 2; k < i + 2 + call_words; ++k) out.push_back(tokens[k]);
      i += call_words + 2;
      continue;
    }
    // "σ_Laplace", "var_post": a short form with a word as its subscript is that quantity of what the word names.
    const std::size_t bar = t.kind == TokenKind::Word ? t.text.find('_') : std::string::npos;
    const auto subscripted = bar == std::string::npos ? std::nullopt
                                                      : lex(Lex::one_word_short_forms).value_of(t.text.substr(0, bar));
    const std::string subscript = subscripted ? t.text.substr(bar + 1) : std::string();
    if (subscripted && subscript.size() >= 3 && in_small_latin_letters(subscript)) {
      out.push_back(word(t, subscript));
      out.push_back(word(t, std::string(*subscripted)));
      continue;
    }
    // "β′", "alpha'": a parameter's name primed is the parameter after the data, its updated value.
    const bool primed = t.kind == TokenKind::Word && i + 1 < tokens.size() && !tokens[i + 1].space_before &&
                        (tokens[i + 1].raw == "′" || tokens[i + 1].raw == "'") &&
                        (i + 2 >= tokens.size() || tokens[i + 2].kind != TokenKind::Word || tokens[i + 2].space_before);
    const std::string spelled = primed ? spell_symbol(t.text) : std::string();
    if (primed && spelled.size() >= 2 && lex(Lex::parameter_names).contains(spelled)) {
      out.push_back(word(t, lex(Lex::updated_words).words().front()));
      out.push_back(t);
      ++i;
      continue;
    }
    // "In a given month dispersers cross the highway 60% of the time": "given" after "a" or "any" is an adjective of
    // the noun after it, no condition; "A given B" speaks of events named by letters.
    const bool given_as_adjective = t.kind == TokenKind::Word && t.text == "given" && i >= 1 &&
                                    lex(Lex::any_one_determiners).contains(tokens[i - 1].text) &&
                                    i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Word &&
                                    utf8_length(tokens[i + 1].text) > 1;
    if (given_as_adjective) {
      out.push_back(word(t, "particular"));
      continue;
    }
    if (t.kind == TokenKind::Word && lex(Lex::range_nouns).contains(t.text) && i >= 1 && at_a_level(i - 1)) {
      out.push_back(word(t, "interval"));
      continue;
    }
    out.push_back(t);
    const bool share = t.raw == "%" && i >= 2 && tokens[i - 1].kind == TokenKind::Number &&
                       central_share.contains(tokens[i - 2].text);
    const bool named = i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Word &&
                       interval_named.contains(tokens[i + 1].text);
    if (share && !named) out.push_back(word(t, "interval"));
  }
  return out;
}

// "P(X ≤ 3)", "P(X > 5)", "P(N = 2)": a new count compared with a number inside a probability is the bound the
// words "at most 3", "more than 5", "exactly 2" state, which the reader reads as it reads them said in words.
Tokens with_compared_values_in_words(const Tokens& tokens) {
  const LexTable& in_words = lex(Lex::compared_values_in_words);
  Tokens out;
  out.reserve(tokens.size() + 4);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    out.push_back(tokens[i]);
    const bool call = i + 5 < tokens.size() && tokens[i].kind == TokenKind::Word &&
                      lex(Lex::quantity_calls).value_of(tokens[i].text) == "probability" && tokens[i + 1].raw == "(" &&
                      !tokens[i + 1].space_before && tokens[i + 2].kind == TokenKind::Word;
    if (!call) continue;
    const std::size_t sign = i + 3;
    const bool two_marks = tokens[sign + 1].kind == TokenKind::Symbol && !tokens[sign + 1].space_before;
    const std::string written = tokens[sign].raw + (two_marks ? tokens[sign + 1].raw : "");
    const std::size_t value = sign + (two_marks ? 2 : 1);
    const std::optional<std::string_view> words = in_words.value_of(written);
    // Only a count is bounded so: "P(Y > 0.3)" is read as written.
    if (!words || tokens[sign].kind != TokenKind::Symbol || value + 1 >= tokens.size() ||
        tokens[value].kind != TokenKind::Number || tokens[value + 1].raw != ")" ||
        !(tokens[value].value >= 0 && std::floor(tokens[value].value) == tokens[value].value))
      continue;
    out.push_back(tokens[i + 1]);
    out.push_back(tokens[i + 2]);
    for (const auto part : std::views::split(*words, ' '))
      out.push_back(written_word(tokens[sign], std::string(std::string_view(part))));
    i = value - 1;
  }
  return out;
}

// "What's the chance it's spam?", "the probability the rate is above 5%", "the chance they have strep": after a
// noun of chance the "that" opening the event's clause is often left out. It is written back when a subject and
// then a verb follow within a few words, so the clause reads as said in full.
Tokens with_left_out_that_restored(const Tokens& tokens) {
  constexpr std::size_t kSubjectWords = 4;
  const LexTable& chance = lex(Lex::chance_nouns);
  const LexTable& compounds = lex(Lex::chance_compounds);
  const LexTable& openers = lex(Lex::subject_openers);
  const LexTable& verbs = lex(Lex::clause_verbs);
  // "it's", "they're": a subject and its verb in one word.
  const auto says_its_verb = [](const Token& t) { return t.text.ends_with("'s") || t.text.ends_with("'re"); };
  Tokens out;
  out.reserve(tokens.size() + 1);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    out.push_back(tokens[i]);
    if (tokens[i].kind != TokenKind::Word || !chance.contains(spell_symbol(tokens[i].text))) continue;
    const std::size_t first = i + 1;
    if (first >= tokens.size() || tokens[first].kind != TokenKind::Word) continue;
    const Token& opener = tokens[first];
    if (compounds.contains(opener.text) || (is_stop_word(opener.text) && !openers.contains(opener.text) && !says_its_verb(opener)))
      continue;
    bool clause = says_its_verb(opener);
    for (std::size_t k = first + 1; !clause && k < tokens.size() && k <= first + kSubjectWords; ++k) {
      if (tokens[k].kind != TokenKind::Word) break;
      clause = verbs.contains(tokens[k].text);
      if (!clause && is_stop_word(tokens[k].text)) break;
    }
    if (clause) out.push_back(written_word(tokens[i], "that"));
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

// The candidate road: the best-scoring capabilities read against the question, then the choice among them.
json::Value read_candidates(const ModelPack& model, const CapabilityIndex& index, const Tokens& tokens,
                            std::size_t first, std::size_t end) {
  const std::vector<ScoredDoc> scored = score_capabilities(index, question_words(tokens, first, end));
  const auto says_a_result_name = [&](const Token& t) {
    return t.kind == TokenKind::Word && index.result_name_keys.contains(spell_symbol(t.text));
  };
  if (scored.empty() && std::none_of(tokens.begin(), tokens.end(), says_a_result_name))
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
  const float threshold = scored.empty() ? 0.0f : scored.front().score * 0.3f;
  const WordSet said = question_phrases(tokens);
  const auto read_candidate = [&](const Procedure& p, float search_score) {
    Reading r = read_against_capability(model, index, p, tokens);
    r.score = search_score + r.own_score - fit_cost(r) +
              kSpokenInputGain * static_cast<float>(spoken_inputs(index, p, r, said));
    // Wording that the model's terms mark as unread concerns every capability, not only the formulas.
    for (const std::string& note : notes)
      if (note.size() >= 11 && note.starts_with("the wording")) r.doubts.push_back(note);
    readings.push_back(std::move(r));
  };
  for (std::size_t i = 0; i < scored.size() && i < kMaxCandidates; ++i) {
    if (scored[i].score < threshold) break;
    if (const Procedure* p = find_by_key(model.procedures, index.entries[scored[i].entry].key))
      read_candidate(*p, scored[i].score);
  }
  // "30% of users are on iOS; 80% of iOS users and 10% of the others have push on": shares told of groups are read
  // by the capabilities of conditional chances, whatever the story's words.
  const auto read_too = [&](const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      const bool read = std::any_of(readings.begin(), readings.end(), [&](const Reading& r) { return r.key == key; });
      const Procedure* p = find_by_key(model.procedures, key);
      if (!read && p) read_candidate(*p, 0.0f);
    }
  };
  if (story::tells_shares_of_groups(tokens) || story::writes_a_conditional_probability(tokens) ||
      story::tells_priors_and_likelihoods(tokens) || story::tells_chances_with_and_without(tokens) ||
      story::tells_a_partition_and_chances_under_it(tokens) || story::tells_chances_among_groups(tokens))
    read_too(index.conditional_keys);
  // A formula written with letters is read by the capabilities that compute a formula, and by those whose names
  // say the kind its signs make ("Uncertainty of a sum …" for "y = x1 - x2").
  if (const std::optional<std::vector<std::string>> kinds = story::formula_of_letters(tokens)) {
    read_too(index.formula_keys);
    for (const std::string& kind : *kinds)
      if (const auto named = index.formula_kind_keys.find(kind); named != index.formula_kind_keys.end())
        read_too(named->second);
  }
  if (story::writes_a_normal_logarithm(tokens)) read_too(index.lognormal_keys);
  // What each action earns or loses, told as a story, is read by the capabilities that take a decision table.
  if (story::tells_payoffs(tokens)) read_too(index.decision_keys);
  // Successes told out of their trials, in a question of what is still to come ("19 mornings out of the last 20 …
  // the chance it starts tomorrow"), are read by the capabilities that take such counts.
  const auto to_come = [](const Token& t) { return reader::says_what_is_to_come(t.text); };
  if (story::tells_a_count(tokens) && std::any_of(tokens.begin(), tokens.end(), to_come)) read_too(index.count_keys);
  // "has the higher closure rate": a comparison of two groups is read by the capabilities that compare two.
  const auto compares = [](const Token& t) { return lex(Lex::leading_comparisons).contains(t.text); };
  if (std::any_of(tokens.begin(), tokens.end(), compares)) read_too(index.comparison_keys);
  // "logit of 0.35": a word only a result's everyday names say is read by the capabilities that give the result.
  for (const Token& t : tokens)
    if (t.kind == TokenKind::Word)
      if (const auto named = index.result_name_keys.find(spell_symbol(t.text)); named != index.result_name_keys.end())
        read_too(named->second);
  // "… which fund has the best worst case?": a phrase that chooses a value of a capability's choice input is read by
  // that capability.
  const std::vector<std::string> words = reader::without_articles(split_words(tokens));
  for (const auto& [phrase, keys] : index.choice_phrase_keys)
    if (std::search(words.begin(), words.end(), phrase.begin(), phrase.end()) != words.end()) read_too(keys);
  // "whats the best combined value?": a result's everyday name of two words or more that few capabilities give is
  // read by them, wherever the search ranks them; a name many give ("posterior mean") tells the search nothing new.
  constexpr std::size_t kFewCapabilities = 3;
  for (auto at = words.begin(); at != words.end(); ++at)
    if (const auto named = index.result_phrase_keys.find(*at); named != index.result_phrase_keys.end())
      for (const auto& [phrase, keys] : named->second)
        if (keys.size() <= kFewCapabilities && static_cast<std::size_t>(words.end() - at) >= phrase.size() &&
            std::equal(phrase.begin(), phrase.end(), at))
          read_too(keys);
  // "the single most probable failure rate": a result's everyday name with the quantity said in place of "value".
  constexpr std::size_t kQuantityReach = 2;  // "most probable crit rate"
  for (const auto& [lead, keys] : index.value_name_keys)
    for (auto at = std::search(words.begin(), words.end(), lead.begin(), lead.end()); at != words.end();
         at = std::search(at + 1, words.end(), lead.begin(), lead.end())) {
      const auto after = at + static_cast<std::ptrdiff_t>(lead.size());
      const auto until = after + std::min<std::ptrdiff_t>(kQuantityReach, words.end() - after);
      if (std::any_of(after, until, [](const std::string& w) { return lex(Lex::quantity_stand_ins).contains(w); }))
        read_too(keys);
    }
  reader::set_aside_unfit_rivals(model, index, tokens, readings);
  if (readings.size() >= 2) reader::sort_readings(readings);
  reader::add_negation_doubt(model, tokens, readings);
  const bool formula_complete = std::any_of(readings.begin(), readings.end(), [&](const Reading& r) {
    return is_complete(r) && find_by_key(model.relations, r.key);
  });
  if (formula_complete) readings = keep_formula_readings(model, std::move(readings));
  if (debug_trace_on())
    for (std::size_t i = 0; i < readings.size() && i < kMaxTraceLines; ++i) std::cerr << debug_trace_line(readings[i]);
  return reader::choose(model, readings, scored, index, notes, said);
}

}  // namespace

namespace reader {

json::Value& set_entry(json::Value& result, std::string_view key, json::Value v) {
  result.set(key, std::move(v));
  return result;
}

std::string join(const std::vector<std::string>& texts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? std::string(sep) : "") + texts[i];
  return out;
}

}  // namespace reader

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
  if (!reading.worked_out.empty()) result.set("worked_out", strings_to_json(reading.worked_out));

  if (!is_complete(reading)) {
    std::vector<std::string> parts;
    if (!reading.needs.empty()) parts.push_back("it needs: " + reader::join(reading.needs, ", "));
    if (reading.unread != 0) parts.push_back(std::to_string(reading.unread) + " stated value(s) could not be placed");
    parts.insert(parts.end(), reading.doubts.begin(), reading.doubts.end());
    result.set("outcome", json::Value::string("NEEDS_INPUT"));
    result.set("needs", strings_to_json(reading.needs));
    result.set("message", json::Value::string("This looks like " + name +
                                              ", but the question could not be read completely (" +
                                              reader::join(parts, "; ") +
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

std::string debug_trace_line(const Reading& r) {
  char score[32];
  std::snprintf(score, sizeof score, "%7.3f", static_cast<double>(r.score));
  std::string key = r.key;
  if (utf8_length(key) < 40) key.append(40 - utf8_length(key), ' ');
  return key + " score " + score + " complete " + (is_complete(r) ? "true" : "false") + " needs " +
         debug_list(r.needs) + " unread " + std::to_string(r.unread) + " doubt " + debug_list(r.doubts) + " target " +
         (r.target ? "Some(" + debug_quoted(*r.target) + ")" : "None") + (r.target_named ? " named" : "") +
         (r.target_by_default ? " by default" : "") + "\n";
}

json::Value ask_question(const ModelPack& model, std::string_view question) {
  if (utf8_length(question) > kMaxQuestionChars)
    return ask_failure("INVALID_INPUT", "The question is longer than 2000 characters.");
  std::shared_ptr<const CapabilityIndex> index = capability_index(model);
  const Tokens tokens = with_shorthand_written_out(with_conditional_moments_written_out(
      with_formula_names_read(with_named_uncertainties_paired(
          with_numbered_values_listed(with_chained_equalities_split(with_dates_as_words(tokenize_question(question))),
                                      index->input_symbols)))));
  if (tokens.size() >= kMaxTokens) return ask_failure("INVALID_INPUT", "The question is too long to read.");
  if (tokens.empty())
    return ask_failure("UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples.");

  auto [first, end] = trim_question(tokens);
  const Tokens trimmed(tokens.begin() + first, tokens.begin() + end);
  std::vector<FormMatch> matches;
  for (const PreparedForm& form : index->forms) {
    if (auto values = match_documented_form(form, trimmed)) matches.push_back({&form, std::move(*values)});
    if (matches.size() == kMaxFormMatches) break;
  }
  if (!matches.empty()) return form_road(model, matches, tokens);
  // Words are mended and written back only for the reader: a documented form is matched as the user typed it. A
  // slip is mended first, so that "whats the probabilty the rate is under 0.7" has its "that" written back too.
  // A formula's name is read again once slips are mended: "densty = mass/volume … the uncertainty of the denisty".
  const Tokens mended = with_formula_names_read(
      reader::with_spelling_mended(*index, with_symbol_values_in_calls(with_operations_named(tokens))));
  const Tokens named = with_subscript_groups_lettered(with_powers_of_measured_values_read(
      with_the_measured_quantity_read_as_x(with_variable_names_read(mended))));
  const Tokens grouped = with_normal_variables_lettered(
      with_group_aliases_read(with_group_letters_read(with_numbered_groups_lettered(named))));
  const Tokens restored = with_compared_values_in_words(with_left_out_that_restored(grouped));
  // Numbers in words ("two hundred", "$2.5 million") join tokens: the question is trimmed once they are read.
  const Tokens in_figures = with_parts_of_money_read(with_number_words_read(restored), question);
  const Tokens read = with_states_told_first_moved_after(
      with_losses_said_after_read(with_event_definitions_read(with_years_read_as_names(in_figures))));
  std::tie(first, end) = trim_question(read);
  return read_candidates(model, *index, read, first, end);
}

}  // namespace qv
