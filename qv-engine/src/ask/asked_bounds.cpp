// The bound on a count that the asked result states: "the probability of at most 3 successes", "3 or fewer", "more
// than 3", or a count asked without one ("the chance of 3 goals" is of exactly 3).
#include <algorithm>
#include <string_view>
#include <vector>

#include "ask/asked_output.hpp"
#include "ask/notation_steps.hpp"
#include "py/py_str_case.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_notation.hpp"
#include "qv/ask_reading.hpp"

namespace qv::asked {

namespace {

// "at most 3", "3 or fewer", "more than 3": the wordings of a bound on a count, each with the bound it states, which
// tells which side of a count a probability is about.
const std::vector<PhrasePair>& bound_wordings() {
  static const std::vector<PhrasePair> wordings = phrase_pairs(lex(Lex::count_bounds));
  return wordings;
}

// The wording of a bound that begins at `at`, if any.
const PhrasePair* bound_wording_at(const Tokens& tokens, std::size_t at) {
  return phrase_pair_at(bound_wordings(), tokens, at);
}

// The bounds a text states, each once; a wording is read whole, and a shorter one inside it is not read again.
std::vector<std::string_view> bounds_stated(const Tokens& tokens) {
  std::vector<std::string_view> found;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const PhrasePair* b = bound_wording_at(tokens, i);
    if (!b) continue;
    if (std::find(found.begin(), found.end(), b->value) == found.end()) found.push_back(b->value);
    i += b->words.size() - 1;
  }
  return found;
}

// The bound whose wording begins at `at`, if any.
std::optional<std::string_view> bound_at(const Tokens& tokens, std::size_t at) {
  const PhrasePair* b = bound_wording_at(tokens, at);
  return b ? std::optional(b->value) : std::nullopt;
}

// The bound a count told plainly states: "exactly".
std::string_view count_bound_exactly() {
  const std::optional<std::string_view> exactly = lex(Lex::count_bounds).value_of("exactly");
  return exactly.value_or("exactly");
}

// Whether the asked sentence, after a chance, tells a whole count of things with no bound: "the probability I get
// zero pages", "the chance of 3 goals".
bool counts_asked_bare(const Tokens& tokens) {
  const auto [start, end] = question_span(tokens);
  bool chance = false;
  for (std::size_t i = start; i < end; ++i) {
    if (lex(Lex::chance_nouns).contains(tokens[i].text)) chance = true;
    const bool count = tokens[i].kind == TokenKind::Number && notation::is_whole(tokens[i].value) &&
                       tokens[i].value >= 0 && i + 1 < end && tokens[i + 1].kind == TokenKind::Word &&
                       !is_stop_word(tokens[i + 1].text);
    if (chance && count) return true;
  }
  return false;
}

// Whether the asked sentence bounds a count of tries: "at least four of his next ten", "no more than 2 of them".
bool bounds_a_count_asked(const Tokens& tokens) {
  const auto [start, end] = question_span(tokens);
  for (std::size_t i = start; i < end; ++i) {
    const PhrasePair* b = bound_wording_at(tokens, i);
    if (!b) continue;
    const std::size_t count = i + b->words.size();
    if (count + 1 < end && tokens[count].kind == TokenKind::Number &&
        lex(Lex::count_connectors).contains(tokens[count + 1].text))
      return true;
  }
  return false;
}

// "the rate is at most 3", "lambda is no more than 2": a bound on a parameter of the distribution (a non-count
// input, or the parameter by name) is a bound on no count of events, whatever its number would fill.
bool bounds_a_parameter(const Procedure& p, const Tokens& tokens) {
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    if (!bound_at(tokens, i)) continue;
    std::size_t k = i - 1;
    while (k > 0 && lex(Lex::bound_subject_links).contains(tokens[k].text)) --k;
    if (tokens[k].kind != TokenKind::Word) continue;
    const std::string subject = spell_symbol(tokens[k].text);
    if (lex(Lex::parameter_words).contains(subject)) return true;
    if (std::any_of(p.inputs.begin(), p.inputs.end(), [&](const ProcedureInput& in) {
          return in.type != "integer" && spell_symbol(python_lower(in.symbol)) == subject;
        }))
      return true;
  }
  return false;
}

// "Beta(8, 2) posterior; 5 more trials. Chance at least one fails?": the asked count is of failures, where nothing
// else in the question says the rate is one of failures ("a failure rate"): the bounded results count successes.
bool counts_failures_only_where_asked(const Tokens& tokens) {
  const auto [start, end] = question_span(tokens);
  const auto failure = [](const Token& t) { return lex(Lex::failure_words).contains(t.text); };
  const auto asked_begin = tokens.begin() + static_cast<std::ptrdiff_t>(start);
  const auto asked_end = tokens.begin() + static_cast<std::ptrdiff_t>(end);
  return std::any_of(asked_begin, asked_end, failure) && std::none_of(tokens.begin(), asked_begin, failure) &&
         std::none_of(asked_end, tokens.end(), failure);
}

}  // namespace

// Outputs that are probabilities of a count on one side of a bound answer only a question about that side:
// "the probability of at most 3 successes" is not the probability of exactly 3, and a side no output gives is no
// result of the capability unless it is another output's side one count away ("at least 3" is "more than 2").
// Nothing to say (nullopt) when the capability has no such outputs and the asked sentence bounds no count, the
// question states no bound or it asks for another result; nullptr when no output answers it.
std::optional<const ProcedureOutput*> output_for_bound(const Procedure& p, const Tokens& tokens,
                                                       const ProcedureOutput* chosen) {
  std::vector<std::pair<std::string_view, const ProcedureOutput*>> bounded;
  for (const ProcedureOutput& out : p.outputs) {
    const std::vector<std::string_view> b = bounds_stated(tokenize_question(out.meaning));
    if (b.size() == 1) bounded.emplace_back(b.front(), &out);
  }
  const bool asks_another =
      chosen && std::none_of(bounded.begin(), bounded.end(), [&](const auto& b) { return b.second == chosen; });
  std::vector<std::string_view> asked = bounds_stated(tokens);
  // "the probability he makes at least four of his next ten": a bound on a count of tries, asked, wants a result on
  // one side of it, which a capability that gives none does not answer.
  if (bounded.empty() && bounds_a_count_asked(tokens)) return nullptr;
  // "What's the probability I get zero pages next week?": a count asked without a bound is that count exactly.
  if (asked.empty() && !chosen && counts_asked_bare(tokens)) asked.push_back(count_bound_exactly());
  if (bounded.empty() || asked.empty() || asks_another) return std::nullopt;
  if (asked.size() > 1 || bounds_a_parameter(p, tokens) || counts_failures_only_where_asked(tokens)) return nullptr;
  for (const auto& [bound, out] : bounded)
    if (bound == asked.front()) return out;
  // "at least 5" of a capability that gives "more than j": the same result, of the count one less.
  const std::optional<std::string_view> shifted = lex(Lex::count_bound_shifts).value_of(asked.front());
  for (const auto& [bound, out] : bounded)
    if (shifted && bound == *shifted) return out;
  return nullptr;
}

std::optional<std::string> count_moved_by_the_bound(const Procedure& p, const Tokens& tokens,
                                                    const ProcedureOutput& target) {
  const std::vector<std::string_view> asked = bounds_stated(tokens);
  const Tokens meaning = tokenize_question(target.meaning);
  const std::vector<std::string_view> own = bounds_stated(meaning);
  if (asked.size() != 1 || own.size() != 1 || lex(Lex::count_bound_shifts).value_of(asked.front()) != own.front())
    return std::nullopt;
  // "P(more than j)": the letter after the result's bound names the count input ("number of future successes j").
  for (std::size_t i = 0; i + 1 < meaning.size(); ++i) {
    const PhrasePair* b = bound_wording_at(meaning, i);
    if (!b) continue;
    if (i + b->words.size() >= meaning.size()) return std::nullopt;
    const std::string& letter = meaning[i + b->words.size()].raw;
    for (const ProcedureInput& in : p.inputs) {
      const Tokens words = tokenize_question(in.meaning);
      if (in.type == "integer" && !words.empty() && words.back().raw == letter) return in.symbol;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace qv::asked

namespace qv {

bool count_bound_read_at(const Procedure& procedure, const Tokens& tokens, std::size_t at) {
  using namespace asked;
  if (!bound_at(tokens, at)) return false;
  return std::any_of(procedure.outputs.begin(), procedure.outputs.end(), [](const ProcedureOutput& out) {
    return bounds_stated(tokenize_question(out.meaning)).size() == 1;
  });
}

}  // namespace qv
