// Payoff tables told one cell to a clause, each clause saying both the action and the state it earns its value in:
// "If I cover the bales and it rains I net $900; if I cover and it stays dry I net $700. If I don't cover and it
// rains I net $200, and if I don't cover and it's dry I net $1000.", "build and no flood, -80".
#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>

#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"

namespace qv::reader {

namespace {

// One clause of the telling: its value and the words it says, a word after a negation as that word denied
// ("don't cover": not_cover; "no flood": not_flood).
struct CellClause {
  std::size_t token;
  double value;
  std::vector<std::string> words;
};

using Mask = std::uint32_t;

// A way the clauses fall into classes, each the clauses that say one word: the actions, or the states.
struct Partition {
  std::vector<Mask> classes;
  std::vector<std::string> keys;  // a word each class says, in the order the clauses first say them
};

bool ends_a_clause(const Token& t) { return t.raw == ";" || ends_sentence(t); }

// The ways the clauses fall into two or three classes of equal size, each class the clauses that say one word.
std::vector<Partition> partitions_of(const std::vector<CellClause>& clauses) {
  // Each word's clauses, as a mask.
  std::map<std::string, Mask> said;
  std::vector<std::string> order;
  for (std::size_t c = 0; c < clauses.size(); ++c)
    for (const std::string& w : clauses[c].words) {
      if (!said.contains(w)) order.push_back(w);
      said[w] |= Mask{1} << c;
    }
  const Mask all = (Mask{1} << clauses.size()) - 1;
  std::vector<Partition> partitions;
  for (std::size_t classes : {std::size_t{2}, std::size_t{3}}) {
    if (clauses.size() % classes != 0) continue;
    const auto size = static_cast<int>(clauses.size() / classes);
    std::vector<std::pair<Mask, std::string>> candidates;
    for (const std::string& w : order) {
      const Mask m = said[w];
      const bool fresh =
          std::none_of(candidates.begin(), candidates.end(), [&](const auto& c) { return c.first == m; });
      if (std::popcount(m) == size && fresh) candidates.emplace_back(m, w);
    }
    const auto record = [&](const std::vector<std::size_t>& picked) {
      Partition p;
      for (std::size_t i : picked) {
        p.classes.push_back(candidates[i].first);
        p.keys.push_back(candidates[i].second);
      }
      partitions.push_back(std::move(p));
    };
    for (std::size_t a = 0; a < candidates.size(); ++a)
      for (std::size_t b = a + 1; b < candidates.size(); ++b) {
        const Mask ab = candidates[a].first | candidates[b].first;
        if ((candidates[a].first & candidates[b].first) != 0) continue;
        if (classes == 2) {
          if (ab == all) record({a, b});
          continue;
        }
        for (std::size_t c = b + 1; c < candidates.size(); ++c)
          if ((ab & candidates[c].first) == 0 && (ab | candidates[c].first) == all) record({a, b, c});
      }
  }
  return partitions;
}

}  // namespace

// Clauses parted at semicolons, at the ends of sentences and before "if", leaving out words in brackets; each
// that tells one value, and says the action and the state it is earned in, is a cell of the table. The table is
// read from the first run of four such clauses or more, when the words fall into exactly two crossing ways of
// grouping them: the actions and the states.
void ReadingSteps::payoffs_by_cells() {
  constexpr std::size_t kMostCells = 16;  // the clauses' masks hold one bit each
  const ProcedureInput* table = payoff_table();
  if (!table || is_assigned(*table)) return;
  std::vector<std::vector<std::size_t>> parts(1);
  std::size_t depth = 0;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    const Token& t = t_[k];
    if (t.raw == "(" || t.raw == ")") {
      depth = t.raw == "(" ? depth + 1 : (depth > 0 ? depth - 1 : 0);
      continue;
    }
    if (depth > 0) continue;
    if (t.text == "if" && !parts.back().empty()) parts.emplace_back();
    if (ends_a_clause(t)) {
      if (!parts.back().empty()) parts.emplace_back();
      continue;
    }
    parts.back().push_back(k);
  }
  // The cells of each part, and the first run of parts that each tell one.
  std::vector<CellClause> clauses;
  std::size_t first = 0, last = 0;
  for (const std::vector<std::size_t>& part : parts) {
    std::vector<std::size_t> values;
    for (std::size_t k : part)
      if (t_[k].kind == TokenKind::Number) values.push_back(k);
    const bool cell = values.size() == 1 && !consumed_[values.front()] && !is_percent(values.front()) &&
                      !told_as_chance(values.front());
    if (!cell) {
      if (clauses.size() >= 4) break;
      clauses.clear();
      continue;
    }
    const std::size_t v = values.front();
    const bool lost = (v > 0 && is_loss_verb(t_[v - 1].text)) ||
                      (v > 1 && notation::is_word_in(t_, v - 1, Lex::object_pronouns) && is_loss_verb(t_[v - 2].text));
    CellClause clause{v, notation::as_told_lost(t_[v].value, lost), {}};
    bool negated = false;
    for (std::size_t k : part) {
      const Token& t = t_[k];
      if (t.kind != TokenKind::Word) continue;
      if (is_negation(t.text)) {
        negated = true;
        continue;
      }
      if (is_stop_word(t.text) || is_payoff_verb(t.text) || lex(Lex::state_filler_words).contains(t.text) ||
          lex(Lex::state_openers).contains(t.text))
        continue;
      clause.words.push_back(negated ? std::string(kNegatedAction) + spell_symbol(t.text) : spell_symbol(t.text));
      negated = false;
    }
    if (clauses.empty()) first = part.front();
    last = part.back();
    clauses.push_back(std::move(clause));
  }
  if (clauses.size() < 4 || clauses.size() > kMostCells) return;

  const std::vector<Partition> partitions = partitions_of(clauses);
  // Exactly two ways, crossing each other: every class of one meets every class of the other in one clause.
  if (partitions.size() != 2) return;
  for (Mask x : partitions[0].classes)
    for (Mask y : partitions[1].classes)
      if (std::popcount(x & y) != 1) return;
  // The states are the classes whose words the rest of the question says ("a 15% chance of a flood", "at what
  // probability of rain"); the actions those said after the one who acts ("if I cover", "we build").
  const auto said_elsewhere = [&](const Partition& p) {
    return std::any_of(p.keys.begin(), p.keys.end(), [&](const std::string& key) {
      if (key.starts_with(kNegatedAction)) return false;
      for (std::size_t k = 0; k < t_.size(); ++k)
        if ((k < first || k > last) && t_[k].kind == TokenKind::Word && same_stem(spell_symbol(t_[k].text), key))
          return true;
      return false;
    });
  };
  const auto acted = [&](const Partition& p) {
    for (std::size_t k = first; k + 1 <= last && k + 1 < t_.size(); ++k) {
      if (!lex(Lex::acting_persons).contains(t_[k].text)) continue;
      std::size_t next = k + 1;
      if (is_negation(t_[next].text) && next + 1 < t_.size()) ++next;
      const std::string w = spell_symbol(t_[next].text);
      for (const std::string& key : p.keys)
        if ((key.starts_with(kNegatedAction) ? key.substr(kNegatedAction.size()) : key) == w) return true;
    }
    return false;
  };
  std::optional<std::size_t> states;
  const bool first_said = said_elsewhere(partitions[0]), second_said = said_elsewhere(partitions[1]);
  if (first_said != second_said) states = first_said ? 0 : 1;
  if (!states) {
    const bool first_acted = acted(partitions[0]), second_acted = acted(partitions[1]);
    if (first_acted != second_acted) states = first_acted ? 1 : 0;
  }
  if (!states) return;
  const Partition& by_state = partitions[*states];
  const Partition& by_action = partitions[1 - *states];
  std::vector<std::vector<ToldCell>> rows(by_action.classes.size(),
                                          std::vector<ToldCell>(by_state.classes.size(), ToldCell{0, 0}));
  for (std::size_t c = 0; c < clauses.size(); ++c) {
    const Mask bit = Mask{1} << c;
    const auto index_of = [&](const Partition& p) {
      return static_cast<std::size_t>(
          std::find_if(p.classes.begin(), p.classes.end(), [&](Mask m) { return (m & bit) != 0; }) - p.classes.begin());
    };
    rows[index_of(by_action)][index_of(by_state)] = ToldCell{clauses[c].value, clauses[c].token};
  }
  // The first state's words: those of the first clause that says it, but the action's ("the summer is dry").
  std::vector<std::string> first_state;
  const auto says = [](const CellClause& c, const std::string& w) {
    return std::find(c.words.begin(), c.words.end(), w) != c.words.end();
  };
  const auto telling_first =
      std::find_if(clauses.begin(), clauses.end(), [&](const CellClause& c) { return says(c, by_state.keys.front()); });
  for (const std::string& w : telling_first->words)
    if (!w.starts_with(kNegatedAction) &&
        std::none_of(by_action.keys.begin(), by_action.keys.end(), [&](const std::string& key) { return key == w; }))
      first_state.push_back(w);
  assign_told_payoffs(*table, by_action.keys, by_state.keys, rows, {first, last}, first_state, false);
}

}  // namespace qv::reader
