// Payoffs told state first, one action's amount to a clause: "If the container is held, waiting costs us $40,000; if
// it clears, waiting costs nothing. The air option costs $14,000 either way." The clauses are read as the same
// amounts told with their states after them: "waiting costs us $40,000 if the container is held, costs nothing if it
// clears".
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ask/reading_steps.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_reading.hpp"
#include "qv/ask_words.hpp"

namespace qv {

namespace {

// One clause "if <state>, <action> <verb> [us] [about] <amount> [a few words]", by its tokens; or "if we <action>
// and <state>, [we] <verb> <amount>", the action told inside the clause of its state.
struct StateFirstClause {
  std::size_t opener;     // "if"
  std::size_t state_end;  // one past the state's last word: the comma after it, or the action's first word
  std::size_t action;     // the action's first word
  std::size_t verb;       // the verb of the amount
  std::size_t amount;
  std::size_t end;        // one past the clause's last token
  std::size_t state = 0;  // the state's first word
  std::size_t inner_action = 0, inner_action_end = 0;  // the action told inside the state's clause, if it is
};

bool ends_a_clause(const Token& t) { return ends_sentence(t) || t.raw == ";" || t.raw == ","; }

std::optional<StateFirstClause> clause_at(const Tokens& t, std::size_t i) {
  constexpr std::size_t kLongestState = 10;
  constexpr std::size_t kLongestAction = 5;
  constexpr std::size_t kWordsAfterTheAmount = 4;  // "in lost sales"
  if (!lex(Lex::state_first_openers).contains(t[i].text)) return std::nullopt;
  const bool opens = i == 0 || ends_a_clause(t[i - 1]) || lex(Lex::list_joiners).contains(t[i - 1].text);
  if (!opens) return std::nullopt;
  StateFirstClause c{i, i + 1, 0, 0, 0, 0};
  while (c.state_end < t.size() && c.state_end <= i + kLongestState && t[c.state_end].kind == TokenKind::Word)
    ++c.state_end;
  const auto finds_the_verb = [&](std::size_t from, std::size_t reach) {
    c.verb = from;
    while (c.verb < t.size() && c.verb <= from + reach && t[c.verb].kind == TokenKind::Word &&
           !reader::is_payoff_verb(t[c.verb].text))
      ++c.verb;
    return c.verb < t.size() && reader::is_payoff_verb(t[c.verb].text);
  };
  if (c.state_end > i + 1 && c.state_end < t.size() && t[c.state_end].raw == ",") {
    c.action = c.state_end + 1;
    if (!finds_the_verb(c.action, kLongestAction)) return std::nullopt;
  } else {
    // "if demand is high the promo makes 50k", "if it doesn't I lose $300": without a comma, the action opens at the
    // last word before its verb that opens a subject.
    if (!finds_the_verb(i + 1, kLongestState + kLongestAction)) return std::nullopt;
    c.action = c.verb;
    while (c.action > i + 2 && !lex(Lex::subject_openers).contains(t[c.action - 1].text)) --c.action;
    if (c.action <= i + 2) return std::nullopt;
    c.state_end = --c.action;
  }
  c.amount = c.verb + 1;
  if (c.amount < t.size() && lex(Lex::object_pronouns).contains(t[c.amount].text)) ++c.amount;
  if (c.amount < t.size() && lex(Lex::approximation_words).contains(t[c.amount].text)) ++c.amount;
  const bool told = c.amount < t.size() && (t[c.amount].kind == TokenKind::Number ||
                                            lex(Lex::nothing_words).contains(t[c.amount].text));
  if (!told) return std::nullopt;
  c.end = c.amount + 1;
  while (c.end < t.size() && c.end <= c.amount + kWordsAfterTheAmount && t[c.end].kind == TokenKind::Word) ++c.end;
  // "…, the booth nets $90,000 and the webinars $30,000": a clause that goes on to another action's amount tells
  // more than one action's.
  if (c.end < t.size() && !ends_a_clause(t[c.end])) return std::nullopt;
  c.state = i + 1;
  // "If we skip it and the lot turns out weak": what the one who decides does, joined by "and" to the state.
  if (lex(Lex::deciding_persons).contains(t[i + 1].text))
    for (std::size_t a = i + 3; a + 1 < c.state_end; ++a)
      if (t[a].text == "and") {
        c.inner_action = i + 2;
        c.inner_action_end = a;
        c.state = a + 1;
        break;
      }
  return c;
}

// The tokens of a clause's action: the words before its verb, or those told inside its state's clause, where "don't
// isolate" and "do not isolate" are written "not isolate", as a negated action is.
Tokens action_tokens(const Tokens& t, const StateFirstClause& c) {
  if (c.inner_action == c.inner_action_end)
    return {t.begin() + static_cast<std::ptrdiff_t>(c.action), t.begin() + static_cast<std::ptrdiff_t>(c.verb)};
  Tokens action;
  for (std::size_t k = c.inner_action; k < c.inner_action_end; ++k) {
    if (lex(Lex::auxiliaries).contains(t[k].text)) continue;
    action.push_back(t[k]);
    const bool contracted = t[k].text != "not" && is_negation(without_apostrophes(t[k].text));
    if (contracted) action.back().text = action.back().raw = "not";
  }
  return action;
}

// The action's words of a clause, without its small words: none for a pronoun.
std::vector<std::string> action_of(const Tokens& t, const StateFirstClause& c) {
  std::vector<std::string> words;
  for (const Token& w : action_tokens(t, c))
    if (!is_stop_word(w.text) && !lex(Lex::clause_subject_words).contains(w.text)) words.push_back(w.text);
  return words;
}

// Only the marks and joiners that part two clauses: "; ", ", and ", ". ".
bool only_parts_clauses(const Tokens& t, std::size_t from, std::size_t to) {
  for (std::size_t k = from; k < to; ++k)
    if (!ends_a_clause(t[k]) && !lex(Lex::list_joiners).contains(t[k].text)) return false;
  return true;
}

}  // namespace

Tokens with_states_told_first_moved_after(const Tokens& tokens) {
  std::vector<StateFirstClause> clauses;
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (const std::optional<StateFirstClause> c = clause_at(tokens, i)) {
      clauses.push_back(*c);
      i = c->end - 1;
    }
  // One action told state by state: two clauses or more, each later one of the same action or of a pronoun.
  if (clauses.size() < 2) return tokens;
  const std::vector<std::string> action = action_of(tokens, clauses.front());
  if (action.empty()) return tokens;
  for (std::size_t n = 1; n < clauses.size(); ++n) {
    const std::vector<std::string> own = action_of(tokens, clauses[n]);
    if (!own.empty() && own != action) return tokens;
  }
  Tokens read;
  std::size_t k = 0;
  for (std::size_t n = 0; n < clauses.size(); ++n) {
    const StateFirstClause& c = clauses[n];
    // One action's amounts are one run: a comma parts them, as "earns 90 if dry, loses 20 if wet".
    if (n > 0 && k < c.opener && only_parts_clauses(tokens, k, c.opener)) {
      read.push_back(tokens[k]);
      read.back().text = read.back().raw = ",";
    } else {
      read.insert(read.end(), tokens.begin() + static_cast<std::ptrdiff_t>(k),
                  tokens.begin() + static_cast<std::ptrdiff_t>(c.opener));
    }
    // The action is named once, before its first amount; the words between the verb and the amount ("costs us
    // about") and after it ("in lost sales") say whom it falls to and what it is, and go.
    if (n == 0) {
      const Tokens action = action_tokens(tokens, c);
      read.insert(read.end(), action.begin(), action.end());
    }
    read.push_back(tokens[c.verb]);
    read.push_back(tokens[c.amount]);
    read.push_back(tokens[c.opener]);
    read.insert(read.end(), tokens.begin() + static_cast<std::ptrdiff_t>(c.state),
                tokens.begin() + static_cast<std::ptrdiff_t>(c.state_end));
    k = c.end;
  }
  read.insert(read.end(), tokens.begin() + static_cast<std::ptrdiff_t>(k), tokens.end());
  return read;
}

}  // namespace qv
