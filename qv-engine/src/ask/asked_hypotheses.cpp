// The hypothesis a Bayes factor is asked in favour of, and the one a question says is true: words around the asked
// result that turn BF10 into BF01, or a result about one hypothesis into the same result about the other.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ask/asked_output.hpp"
#include "py/py_str_case.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_notation.hpp"
#include "qv/ask_reading.hpp"

namespace qv::asked {

bool said_after(const Tokens& tokens, std::size_t i, Lex verdicts) {
  std::size_t k = i + 1;
  while (k < tokens.size() && lex(Lex::verdict_links).contains(tokens[k].text)) ++k;
  return k < tokens.size() && lex(verdicts).contains(tokens[k].text);
}

bool is_point_null(const ProcedureInput& in) {
  const Tokens meaning = tokenize_question(in.meaning);
  const LexTable& says = lex(Lex::point_null_meaning_words);
  return std::all_of(says.words().begin(), says.words().end(), [&](const std::string& w) {
    return std::any_of(meaning.begin(), meaning.end(), [&](const Token& t) { return t.text == w; });
  });
}

std::optional<FavouredValue> value_in_favoured_phrase(const Tokens& tokens) {
  constexpr std::size_t kPhraseReach = 8;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const bool against = tokens[i].text == "against";
    if (!against && !lex(Lex::favour_verbs).contains(tokens[i].text)) continue;
    for (std::size_t j = i + 1; j < tokens.size() && j <= i + kPhraseReach; ++j) {
      const Token& t = tokens[j];
      // "in favour of a rate drawn from Beta(2, 2)": a distribution's parameters are no point value.
      if (t.raw == "?" || t.raw == "." || t.raw == "," || t.raw == ";" || t.raw == "(") break;
      if (lex(Lex::negation_words).contains(t.text) || lex(Lex::above_words).contains(t.text) ||
          lex(Lex::below_words).contains(t.text) || lex(Lex::comparatives).contains(t.text))
        break;
      if (t.kind == TokenKind::Number) return FavouredValue{j, against};
    }
  }
  return std::nullopt;
}

namespace {

enum class Hypothesis { Null, Alternative };

std::optional<Hypothesis> hypothesis_named(const Token& t) {
  const std::optional<std::string_view> symbol = lex(Lex::hypothesis_names).value_of(t.text);
  if (symbol == "h0") return Hypothesis::Null;
  if (symbol == "h1") return Hypothesis::Alternative;
  return std::nullopt;
}

bool question_names_a_hypothesis(const Tokens& tokens) {
  return std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return hypothesis_named(t).has_value(); });
}

// "I gave the hypothesis a 30% chance … how likely is it now that the hypothesis is false?": in a question that names
// neither hypothesis (`none_named`), the hypothesis said by its noun alone is the one tested, H1.
std::optional<Hypothesis> hypothesis_meant(const Tokens& tokens, std::size_t i, bool none_named) {
  if (std::optional<Hypothesis> named = hypothesis_named(tokens[i])) return named;
  if (!none_named || !lex(Lex::hypothesis_nouns).contains(tokens[i].text)) return std::nullopt;
  return Hypothesis::Alternative;
}

// The hypothesis a word setting one against another ("vs", "over") names after it: "… vs an alternative".
std::optional<Hypothesis> rival_named_after(const Tokens& tokens, std::size_t at) {
  if (!lex(Lex::hypothesis_comparisons).contains(tokens[at].text)) return std::nullopt;
  std::size_t k = at + 1;
  while (k < tokens.size() && lex(Lex::favour_fillers).contains(tokens[k].text)) ++k;
  return k < tokens.size() ? hypothesis_named(tokens[k]) : std::nullopt;
}

// "the 20% null", "the 0.5 H0": the hypothesis named right after the value it states, at `k`.
std::optional<Hypothesis> hypothesis_after_its_value(const Tokens& tokens, std::size_t k) {
  if (k >= tokens.size() || tokens[k].kind != TokenKind::Number) return std::nullopt;
  const std::size_t name = k + 1 < tokens.size() && tokens[k + 1].raw == "%" ? k + 2 : k + 1;
  return name < tokens.size() ? hypothesis_named(tokens[name]) : std::nullopt;
}

// "in favour of the null", "favouring H1": the hypothesis the asked factor speaks for. "Against the (point) null"
// speaks for the alternative, unless the question also says which one the factor favours ("Against the point
// null …, what is the Bayes factor in favour of the null?": the test is named, the null favoured); "H0 against
// H1" only names the test, and says nothing of the factor's direction.
std::optional<Hypothesis> favoured_hypothesis(const Tokens& tokens) {
  // "the Bayes factor in favour of the filler being on target (BF01)": a factor's symbol written without a value
  // says which way it is asked, whatever the words around it describe.
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const bool states_a_value =
        i + 1 < tokens.size() && (tokens[i + 1].raw == "=" || tokens[i + 1].kind == TokenKind::Number);
    if (tokens[i].kind != TokenKind::Word || states_a_value) continue;
    if (tokens[i].text == "bf01") return Hypothesis::Null;
    if (tokens[i].text == "bf10") return Hypothesis::Alternative;
  }
  std::optional<Hypothesis> against_null;
  // "the Bayes factor for a fair coin versus p = 0.7": "for" before one side set against another favours that side.
  constexpr std::size_t kSideReach = 6;
  const auto for_one_side = [&](std::size_t i) {
    if (tokens[i].text != "for") return false;
    for (std::size_t j = i + 2; j < tokens.size() && j <= i + kSideReach && !ends_sentence(tokens[j]); ++j)
      if (tokens[j].text != "to" && lex(Lex::hypothesis_comparisons).contains(tokens[j].text)) return true;
    return false;
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& w = tokens[i].text;
    const bool against = w == "against";
    if (!against && !lex(Lex::favour_verbs).contains(w) && !for_one_side(i)) continue;
    std::size_t k = i + 1;
    while (k < tokens.size() && lex(Lex::favour_fillers).contains(tokens[k].text)) ++k;
    if (k >= tokens.size()) break;
    const std::optional<Hypothesis> named = hypothesis_named(tokens[k]);
    if (against && named == Hypothesis::Null && !against_null) against_null = Hypothesis::Alternative;
    if (!against && named) return named;
    // "in favour of the 20% null": the hypothesis named after the value it states.
    const std::optional<Hypothesis> after_its_value = hypothesis_after_its_value(tokens, k);
    if (!against && after_its_value) return after_its_value;
    // "in favour of the rate still being exactly 10%": the favoured phrase describes the null without naming it;
    // denied ("favour 'not exactly half'"), it describes the alternative. "In favour of the supplier's value vs an
    // alternative": a phrase set against one hypothesis named describes the other.
    // "the Bayes factor against an exact 50/50 split": a factor against a phrase that describes the null favours the
    // alternative.
    constexpr std::size_t kPhraseReach = 8;
    bool denied = false;
    for (std::size_t j = k; j < tokens.size() && j < k + kPhraseReach; ++j) {
      if (tokens[j].raw == "?" || tokens[j].raw == "." || tokens[j].raw == "," || tokens[j].raw == ";") break;
      // "no change" is a cue of the null itself, not a denial of it.
      const bool null_cue = lex(Lex::null_cues).contains(tokens[j].text);
      if (!null_cue) denied = denied || lex(Lex::negation_words).contains(tokens[j].text);
      if (against) {
        const bool names_null = null_cue || hypothesis_named(tokens[j]) == Hypothesis::Null;
        if (names_null && !against_null) against_null = denied ? Hypothesis::Null : Hypothesis::Alternative;
        continue;
      }
      if (null_cue) return denied ? Hypothesis::Alternative : Hypothesis::Null;
      if (std::optional<Hypothesis> rival = rival_named_after(tokens, j))
        return *rival == Hypothesis::Null ? Hypothesis::Alternative : Hypothesis::Null;
      // "in favour of the biased coin over the fair one": after the word setting them apart, the rival's phrase;
      // a rival described as the null leaves the alternative favoured.
      if (j > k && lex(Lex::hypothesis_comparisons).contains(tokens[j].text)) {
        constexpr std::size_t kRivalReach = 4;
        for (std::size_t r = j + 1; r < tokens.size() && r <= j + kRivalReach; ++r)
          if (lex(Lex::null_cues).contains(tokens[r].text)) return Hypothesis::Alternative;
        break;
      }
    }
  }
  return against_null;
}

// BF10 speaks for H1 over H0, BF01 for H0.
std::optional<Hypothesis> hypothesis_favoured_by(const ProcedureOutput& out) {
  const std::string symbol = python_lower(out.symbol);
  if (symbol.find("bf10") != std::string::npos) return Hypothesis::Alternative;
  if (symbol.find("bf01") != std::string::npos) return Hypothesis::Null;
  return std::nullopt;
}

}  // namespace

bool is_bayes_factor(const ProcedureOutput& out) { return hypothesis_favoured_by(out).has_value(); }

const ProcedureOutput* output_favouring(const std::vector<const ProcedureOutput*>& tied, const Tokens& tokens) {
  const std::optional<Hypothesis> asked = favoured_hypothesis(tokens);
  if (!asked) return nullptr;
  // The factor's logarithm is another result unless a logarithm is asked.
  const auto says_log = [](const std::vector<std::string>& words) {
    return std::any_of(words.begin(), words.end(), [](const std::string& w) { return is_logarithm(w); });
  };
  const bool log_asked = says_log(expanded_asked_words(tokens));
  const ProcedureOutput* only = nullptr;
  for (const ProcedureOutput* out : tied) {
    if (hypothesis_favoured_by(*out) != asked || says_log(text_words(out->meaning)) != log_asked) continue;
    if (only) return nullptr;
    only = out;
  }
  return only;
}

namespace {

// "in favour of an even 50:50 sex ratio", "against p = 0.5": where the capability tests one value, the null's,
// against a spread of alternatives, a value in the phrase a factor is said to favour (or to be against) is the
// null's.
std::optional<Hypothesis> point_null_favoured(const Procedure& p, const Tokens& tokens) {
  if (std::none_of(p.inputs.begin(), p.inputs.end(), is_point_null)) return std::nullopt;
  const std::optional<FavouredValue> value = value_in_favoured_phrase(tokens);
  if (!value) return std::nullopt;
  return value->against ? Hypothesis::Alternative : Hypothesis::Null;
}

}  // namespace

// A Bayes factor asked "in favour of the null" is BF01, whatever words chose BF10: the same factor turned the
// other way, or no answer when the capability does not give it. Nothing to say (nullopt) when the question
// favours no hypothesis or asks for a result that is no Bayes factor.
std::optional<const ProcedureOutput*> output_for_favoured(const Procedure& p, const Tokens& tokens,
                                                          const ProcedureOutput* chosen) {
  if (!chosen) return std::nullopt;
  std::optional<Hypothesis> asked = favoured_hypothesis(tokens);
  if (!asked) asked = point_null_favoured(p, tokens);
  const std::optional<Hypothesis> given = hypothesis_favoured_by(*chosen);
  if (!asked || !given || asked == given) return std::nullopt;
  std::string turned = python_lower(chosen->symbol);
  const std::size_t at = turned.find(*given == Hypothesis::Alternative ? "bf10" : "bf01");
  turned.replace(at, 4, *given == Hypothesis::Alternative ? "bf01" : "bf10");
  for (const ProcedureOutput& out : p.outputs)
    if (python_lower(out.symbol) == turned) return &out;
  return nullptr;
}

namespace {

// "Posterior P(H0)?", "P(H1 | data)": a probability of the hypothesis written without a value is the chance
// that it is true; "P(H1) = 0.4" states a value instead.
bool asked_probability_of(const Tokens& tokens, std::size_t i) {
  const bool opens = i >= 2 && tokens[i - 1].raw == "(" && is_probability_call(tokens[i - 2].text);
  if (!opens) return false;
  std::size_t close = i + 1;
  while (close < tokens.size() && tokens[close].raw != ")") ++close;
  if (close >= tokens.size()) return false;
  const std::size_t after = close + 1;
  return after >= tokens.size() || (tokens[after].raw != "=" && tokens[after].kind != TokenKind::Number);
}

Hypothesis other_hypothesis(Hypothesis h) { return h == Hypothesis::Null ? Hypothesis::Alternative : Hypothesis::Null; }

// "the probability that the null is true", "how likely is it that H0 holds": the hypothesis the question says
// is true.
std::optional<Hypothesis> hypothesis_said_true(const Tokens& tokens) {
  std::optional<Hypothesis> said;
  const bool none_named = !question_names_a_hypothesis(tokens);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    std::optional<Hypothesis> named = hypothesis_meant(tokens, i, none_named);
    const bool said_false = named && said_after(tokens, i, Lex::false_verdicts);
    const bool said_true = named && said_after(tokens, i, Lex::true_verdicts);
    if (!named || !(said_true || said_false || asked_probability_of(tokens, i))) continue;
    if (said_false) named = other_hypothesis(*named);
    // "the opposite of H1 is true" says the other hypothesis is.
    std::size_t before = i;
    const auto passed_over = [](const Token& t) {
      return t.text == "the" || lex(Lex::hypothesis_nouns).contains(t.text);
    };
    while (before > 0 && passed_over(tokens[before - 1])) --before;
    if (before >= 2 && tokens[before - 1].text == "of" && lex(Lex::opposite_words).contains(tokens[before - 2].text))
      named = other_hypothesis(*named);
    if (said && said != named) return std::nullopt;
    said = named;
  }
  return said;
}

// "What's the chance that the old model is still the right one?": the asked sentence says something is true or
// false without naming either hypothesis, so which one it speaks of is not read.
bool truth_said_of_an_unnamed_one(const Tokens& tokens) {
  const auto [start, end] = question_span(tokens);
  bool verdict = false;
  const bool none_named = !question_names_a_hypothesis(tokens);
  for (std::size_t i = start; i < end; ++i) {
    if (hypothesis_meant(tokens, i, none_named)) return false;
    verdict = verdict || lex(Lex::true_verdicts).contains(tokens[i].text) ||
              lex(Lex::false_verdicts).contains(tokens[i].text);
  }
  return verdict;
}

// The one hypothesis an output's meaning speaks of ("posterior probability of H0"); none for both ("posterior
// odds H1 : H0") or neither.
std::optional<Hypothesis> hypothesis_of(const ProcedureOutput& out) {
  std::optional<Hypothesis> found;
  for (const Token& t : tokenize_question(out.meaning)) {
    const std::optional<Hypothesis> named = hypothesis_named(t);
    if (!named) continue;
    if (found && found != named) return std::nullopt;
    found = named;
  }
  return found;
}

}  // namespace

// A result about one hypothesis asked of the other one that the question says is true is the same result for
// that hypothesis (posterior_h0 for posterior), or none when the capability does not give it.
std::optional<const ProcedureOutput*> output_for_true_hypothesis(const Procedure& p, const Tokens& tokens,
                                                                 const ProcedureOutput* chosen) {
  if (!chosen) return std::nullopt;
  const std::optional<Hypothesis> own = hypothesis_of(*chosen);
  if (own && truth_said_of_an_unnamed_one(tokens)) return nullptr;
  const std::optional<Hypothesis> said = hypothesis_said_true(tokens);
  if (!own || !said || own == said) return std::nullopt;
  const auto without_hypothesis = [](const ProcedureOutput& out) {
    std::vector<std::string> words;
    for (const Token& t : tokenize_question(out.meaning))
      if (t.kind == TokenKind::Word && !hypothesis_named(t)) words.push_back(t.text);
    return words;
  };
  for (const ProcedureOutput& out : p.outputs)
    if (hypothesis_of(out) == said && without_hypothesis(out) == without_hypothesis(*chosen)) return &out;
  return nullptr;
}

}  // namespace qv::asked
