// The values of hypotheses: "H0: p = 0.5", "simple hypotheses p = 0.5 vs p = 0.65", two probabilities set against
// each other ("for 60% against 50%"), an even split as the null, and the centre of a prior under the alternative.
#include "ask/notation_steps.hpp"

#include <algorithm>
#include <string>

namespace qv::notation {

namespace {

// "vs", "against", "versus": a word at `k` that sets one value against another.
bool sets_against(const Tokens& t, std::size_t k) {
  return is_word_in(t, k, Lex::comparing_words) || is_word_in(t, k, Lex::comparing_abbreviations);
}

}  // namespace

// ---- "H0: p = 0.5", "H1: θ = 0.7": the values of the hypotheses ----

// The token after a sign that bounds a hypothesis's letter without fixing it ("≠", "!=", ">", "<", ">=", "<="), when
// one is at `k`.
std::optional<std::size_t> after_bounding_sign(const Tokens& t, std::size_t k) {
  if (is_symbol(t, k, "≠")) return k + 1;
  if (is_symbol(t, k, "!")) return is_symbol(t, k + 1, "=") ? std::optional(k + 2) : std::nullopt;
  if (!is_symbol(t, k, ">") && !is_symbol(t, k, "<")) return std::nullopt;
  return is_symbol(t, k + 1, "=") ? k + 2 : k + 1;
}

// The value a hypothesis states at `k`, with the token that ends it: a number, or a fraction written "1/3".
std::optional<std::pair<double, std::size_t>> NotationSteps::hypothesis_value_at(std::size_t k) const {
  if (k >= t_.size() || used_[k] || t_[k].kind != TokenKind::Number) return std::nullopt;
  if (fraction_at(t_, k)) return std::pair{t_[k].value / t_[k + 2].value, k + 2};
  return std::pair{t_[k].value, k};
}

// The input of hypothesis `group` ("0", "1") that the letter `named` writes ("mu" of mu0), else the only one it has.
std::optional<std::size_t> NotationSteps::hypothesis_input(const std::string& group, const std::string& named) const {
  std::vector<std::size_t> candidates;
  std::optional<std::size_t> by_name;
  for (std::size_t j = 0; j < roles_.size(); ++j) {
    if (roles_[j].group != group || !roles_[j].qualifier.empty() || !numeric(p_.inputs[j])) continue;
    candidates.push_back(j);
    if (roles_[j].base == named) by_name = j;
  }
  if (!by_name && candidates.size() == 1) return candidates.front();
  return by_name;
}

// "simple hypotheses p = 0.5 vs p = 0.65": two values of one letter listed as the hypotheses are theirs, the null's
// first. Set against each other without the word ("the factor for p = 0.7 against p = 0.5"), the first is the one
// favoured, which other steps read.
void NotationSteps::hypotheses_listed() {
  for (std::size_t k = 1; k + 6 < t_.size(); ++k) {
    if (t_[k].kind != TokenKind::Word || !is_symbol(t_, k + 1, "=")) continue;
    const std::size_t noun = is_symbol(t_, k - 1, ":") && k >= 2 ? k - 2 : k - 1;
    if (!lex(Lex::hypothesis_nouns).contains(spell_symbol(t_[noun].text))) continue;
    const std::optional<std::pair<double, std::size_t>> null = hypothesis_value_at(k + 2);
    if (!null) continue;
    const std::size_t joiner = null->second + 1;
    if (!sets_against(t_, joiner))
      continue;
    if (!is_word(t_, joiner + 1, t_[k].text) || !is_symbol(t_, joiner + 2, "=")) continue;
    const std::optional<std::pair<double, std::size_t>> alternative = hypothesis_value_at(joiner + 3);
    const std::string named = spell_symbol(t_[k].text);
    const std::optional<std::size_t> null_input = hypothesis_input("0", named);
    const std::optional<std::size_t> alternative_input = hypothesis_input("1", named);
    if (!alternative || !null_input || !alternative_input || !free(*null_input) || !free(*alternative_input)) continue;
    give(*null_input, number_for(p_.inputs[*null_input], null->first));
    give(*alternative_input, number_for(p_.inputs[*alternative_input], alternative->first));
    use(k, alternative->second);
    return;
  }
}

// "the Bayes factor for p = 1/6 vs a Beta(1, 1) alternative": a letter's value set against a prior or the
// alternative is the null's.
void NotationSteps::null_set_against_the_alternative() {
  for (std::size_t k = 0; k + 4 < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Word || !is_symbol(t_, k + 1, "=")) continue;
    const std::optional<std::pair<double, std::size_t>> value = hypothesis_value_at(k + 2);
    if (!value) continue;
    const std::size_t joiner = value->second + 1;
    if (!sets_against(t_, joiner))
      continue;
    const std::size_t other = is_word_in(t_, joiner + 1, Lex::articles) ? joiner + 2 : joiner + 1;
    const bool alternative = other < t_.size() && lex(Lex::hypothesis_names).value_of(t_[other].text) == "h1";
    if (!call_at(t_, other) && !alternative) continue;
    const std::optional<std::size_t> input = hypothesis_input("0", spell_symbol(t_[k].text));
    if (!input || !free(*input)) continue;
    give(*input, number_for(p_.inputs[*input], value->first));
    use(k, value->second);
    return;
  }
}

void NotationSteps::hypotheses() {
  if (!writes("=") && !writes("≠")) return;
  hypotheses_listed();
  null_set_against_the_alternative();
  for (std::size_t k = 0; k + 3 < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Word) continue;
    // "H0: p = 0.5", and the null said by the test it is ("test p = 0.5 against a Beta(2, 2) alternative").
    const std::optional<std::string_view> hypothesis = lex(Lex::hypothesis_openers).value_of(t_[k].text);
    if (!hypothesis) continue;
    // "H0: mu = 240", "H0 says mu = 240".
    const bool colon = is_symbol(t_, k + 1, ":") || is_word_in(t_, k + 1, Lex::hypothesis_stating_verbs);
    const std::size_t letter = colon ? k + 2 : k + 1;
    // "H0 p = 0.5" without its colon is no hypothesis told.
    const bool named_by_number = t_[k].text == "h" + std::string(*hypothesis);
    if (letter + 2 >= t_.size() || (!colon && named_by_number)) continue;
    if (t_[letter].kind != TokenKind::Word) continue;
    // "H1: μ ≠ 5", "H1: p > 0.5": an alternative bounded by a value states the null's value again, and no other.
    const std::optional<std::size_t> bounded = after_bounding_sign(t_, letter + 1);
    if (!bounded && !is_symbol(t_, letter + 1, "=")) continue;
    const std::optional<std::pair<double, std::size_t>> value = hypothesis_value_at(bounded.value_or(letter + 2));
    if (!value) continue;
    const std::string group = bounded ? "0" : std::string(*hypothesis);
    const std::optional<std::size_t> input = hypothesis_input(group, spell_symbol(t_[letter].text));
    const bool placed = input && free(*input);
    if (placed) give(*input, number_for(p_.inputs[*input], value->first));
    if (placed || bounded) use(letter, value->second);
  }
}

// "What Bayes factor do the results give for 60% against 50%?", "0.3 versus 0.1667": two success probabilities set
// against each other are the alternative's, then the null's, as a factor for the first over the second is BF10.
// The same values said elsewhere ("he wins 60% …, not the coin-flip 50%") say the hypotheses again.
void NotationSteps::probabilities_set_against_each_other() {
  std::optional<std::size_t> null, alternative;
  for (std::size_t j = 0; j < roles_.size(); ++j) {
    if (roles_[j].base != "p" || !roles_[j].qualifier.empty() || !numeric(p_.inputs[j]) || !free(j)) continue;
    if (roles_[j].group == "0") null = j;
    if (roles_[j].group == "1") alternative = j;
  }
  if (!null || !alternative) return;
  // A probability strictly between 0 and 1, with the token that ends it.
  const auto share_at = [&](std::size_t k) -> std::optional<std::pair<double, std::size_t>> {
    const std::optional<std::pair<double, std::size_t>> p = probability_at(k);
    return p && p->first > 0.0 && p->first < 1.0 ? p : std::nullopt;
  };
  for (std::size_t k = 0; k < t_.size(); ++k) {
    const std::optional<std::pair<double, std::size_t>> first = share_at(k);
    if (!first) continue;
    const std::size_t joiner = first->second + 1;
    // "from 40% to 60%" sets no hypotheses against each other: "to" is left out.
    if (!sets_against(t_, joiner))
      continue;
    // "the auditor's 5% over the supplier's 2%": an article and whose value it is may stand before the second.
    std::size_t other = is_word_in(t_, joiner + 1, Lex::articles) ? joiner + 2 : joiner + 1;
    if (other < t_.size() && t_[other].kind == TokenKind::Word && t_[other].text.ends_with("'s")) ++other;
    const std::optional<std::pair<double, std::size_t>> second = share_at(other);
    if (!second || first->first == second->first) continue;
    give(*alternative, number_for(p_.inputs[*alternative], first->first));
    give(*null, number_for(p_.inputs[*null], second->first));
    use(k, second->second);
    for (std::size_t m = 0; m < t_.size(); ++m)
      if (const std::optional<std::pair<double, std::size_t>> again = share_at(m);
          again && (again->first == first->first || again->first == second->first))
        use(m, again->second);
    return;
  }
}

// The input of a null hypothesis's success probability (p0), when it is still open.
std::optional<std::size_t> NotationSteps::open_null_probability() const {
  for (std::size_t j = 0; j < roles_.size(); ++j)
    if (roles_[j].base == "p" && roles_[j].group == "0" && numeric(p_.inputs[j]) && free(j)) return j;
  return std::nullopt;
}

// "the town is split exactly 50-50", "a 50/50 split versus anything else", "is support basically a coin flip
// (exactly half)", "a fair coin": to a capability of a null success probability, an even split names the null's one
// half, and every time it is said it is that value, never counts ("50 of 50") nor the prior odds its results assume.
// Marked before those are read; the value is given once the steps that write the null in notation ("H0: p = 0.5")
// have had their turn.
void NotationSteps::even_splits() {
  if (!open_null_probability()) return;
  // "A coin is either fair or biased", "H0 is fair" of coin flips: a fair coin's heads come up half the time,
  // unless the question writes that half itself ("a fair coin with P(heads) = 0.5").
  const auto writes_one_half = [&] {
    for (std::size_t k = 0; k < t_.size(); ++k)
      if (t_[k].kind == TokenKind::Number && (t_[k].value == 0.5 || (t_[k].value == 50 && is_symbol(t_, k + 1, "%"))))
        return true;
    return false;
  };
  const bool two_sided = writes_a_word_of(Lex::two_sided_things) && !writes_one_half();
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (used_[k]) continue;
    if (two_sided && is_word_in(t_, k, Lex::fairness_words)) {
      even_split_said_ = true;
      continue;
    }
    const std::size_t words = halves_written_at(k) ? 3 : table_phrase_at(t_, k, Lex::half_share_phrases);
    // "50/50 prior odds" gives the hypotheses an even prior chance; it says no null.
    if (words == 0 || is_word_in(t_, k + words, Lex::prior_words)) continue;
    use(k, k + words - 1);
    even_split_said_ = true;
  }
}

void NotationSteps::even_split_null() {
  const std::optional<std::size_t> null = open_null_probability();
  if (even_split_said_ && null) give(*null, number_for(p_.inputs[*null], 0.5));
}

// "Under the alternative the true mean is normal around 0 with SD 10": the prior under H1 of a capability that
// centres it on the null value states that value, when nothing else does.
void NotationSteps::alternative_centred_on_the_null() {
  std::optional<std::size_t> centre;
  for (std::size_t k = 0; k + 1 < t_.size() && !centre; ++k) {
    if (!is_word_in(t_, k, Lex::centre_links)) continue;
    std::size_t v = k + 1;
    if (is_word(t_, v, "at") || is_word(t_, v, "on")) ++v;
    if (v < t_.size() && t_[v].kind == TokenKind::Number && !used_[v]) centre = v;
  }
  if (!centre) return;
  std::optional<std::size_t> null_value;
  bool centred_on_it = false;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
    if (numeric(p_.inputs[j]) && meaning_holds(p_.inputs[j], {"null"})) null_value = j;
    centred_on_it = centred_on_it || meaning_holds(p_.inputs[j], {"prior", "h1"});
  }
  if (!null_value || !free(*null_value) || !centred_on_it) return;
  give(*null_value, number_for(p_.inputs[*null_value], t_[*centre].value));
  use(*centre, *centre);
}

}  // namespace qv::notation
