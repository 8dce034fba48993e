// Chances of a test's signal told state by state: "a survey comes back favourable with probability 0.8 when demand
// is strong and 0.3 when it's weak, otherwise unfavourable".
#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"

namespace qv::reader {

// "0.25 when there isn't", "30% if it doesn't": a negation after the chance at `k`, in its clause, with no state
// said, tells the other state.
bool ReadingSteps::denies_a_state_after(std::size_t k) const {
  constexpr std::size_t kNear = 8;  // "25% of the time when there isn't"
  for (std::size_t j = stated_end(k) + 1; j < t_.size() && j <= k + kNear && !ends_sentence(t_[j]); ++j) {
    if (t_[j].kind == TokenKind::Number) return false;
    if (t_[j].kind == TokenKind::Word && is_negation(t_[j].text)) return true;
  }
  return false;
}

// The told state whose key word follows the chance at `k` within a few words of its clause: "0.3 when it's weak",
// "80% of the time when there is oil".
std::optional<std::size_t> ReadingSteps::told_state_after(std::size_t k) const {
  constexpr std::size_t kNear = 9;
  for (std::size_t j = stated_end(k) + 1; j < t_.size() && j <= k + kNear && !ends_sentence(t_[j]); ++j) {
    if (t_[j].kind == TokenKind::Number) return std::nullopt;
    for (std::size_t s = 0; s < told_state_keys_.size(); ++s)
      if (says_told_key(j, told_state_keys_[s])) return s;
  }
  return std::nullopt;
}

// The chance of one signal told for each of a payoff table's two states, in one sentence that speaks of no prior,
// fills the likelihood matrix: that signal's row as told, the other signal's row what is left ("otherwise
// unfavourable"). "For a good seller the display comes back positive 80% of the time, for a flop 30%" tells them
// with each state before its chance.
void ReadingSteps::signal_chances_by_state() {
  const ProcedureInput* table = input_meaning("matrix", Lex::signal_likelihood_meaning);
  if (!table || is_assigned(*table) || told_state_keys_.size() != 2) return;
  for (std::size_t start = 0; start < t_.size();) {
    std::size_t end = start;
    while (end < t_.size() && !ends_sentence(t_[end])) ++end;
    std::vector<std::optional<std::size_t>> told(told_state_keys_.size());
    std::optional<std::size_t> denied;  // "25% of the time when there isn't": the chance told of the other state
    std::vector<std::size_t> in_brackets;  // "(so unfavourable 0.2 and 0.7)": the other signal's chances again
    bool read = true, prior = false;
    std::size_t depth = 0;
    for (std::size_t k = start; k < end && read; ++k) {
      prior = prior || notation::is_word_in(t_, k, Lex::prior_words);
      if (t_[k].raw == "(") ++depth;
      if (t_[k].raw == ")" && depth > 0) --depth;
      if (t_[k].kind != TokenKind::Number || consumed_[k]) continue;
      if (depth > 0) {
        in_brackets.push_back(k);
        continue;
      }
      const double chance = probability_at(k);
      if (chance < 0.0 || chance > 1.0) continue;
      std::optional<std::size_t> state = told_state_after(k);
      if (!state && denies_a_state_after(k)) {
        read = !denied;
        denied = k;
        continue;
      }
      if (!state) state = told_state_said_near(k);
      if (!state) continue;
      read = !told[*state];
      told[*state] = k;
    }
    if (denied) {
      const auto untold = std::find_if(told.begin(), told.end(), [](const auto& k) { return !k.has_value(); });
      const bool one_left = std::count_if(told.begin(), told.end(), [](const auto& k) { return !k.has_value(); }) == 1;
      if (one_left) *untold = denied;
    }
    const bool every_state = std::all_of(told.begin(), told.end(), [](const auto& k) { return k.has_value(); });
    if (read && !prior && every_state) {
      json::Value signal = json::Value::array(), other = json::Value::array();
      for (const std::optional<std::size_t>& k : told) {
        signal.push_back(json::Value::number(probability_at(*k)));
        // What is left, rounded as the told chance is written: 1 - 0.8 is 0.2, not 0.19999999999999996.
        constexpr double kDigits = 1e12;
        other.push_back(json::Value::number(std::round((1.0 - probability_at(*k)) * kDigits) / kDigits));
      }
      json::Value likelihoods = json::Value::array();
      likelihoods.push_back(std::move(signal));
      likelihoods.push_back(std::move(other));
      // "…, so the likelihoods are [[0.85, 0.25], [0.15, 0.75]]": a matrix written out as well is read from there.
      if (written_in_brackets(likelihoods)) return;
      // The chances in brackets must be the other signal's, said again.
      const json::Value& left = likelihoods.items().back();
      const auto says_again = [&](std::size_t k) {
        return std::any_of(left.items().begin(), left.items().end(), [&](const json::Value& v) {
          return json_finite_number(v) == probability_at(k);
        });
      };
      if (!std::all_of(in_brackets.begin(), in_brackets.end(), says_again)) return;
      for (const std::optional<std::size_t>& k : told) consumed_[*k] = true;
      for (std::size_t k : in_brackets) consumed_[k] = true;
      assign(table->symbol, std::move(likelihoods));
      return;
    }
    start = end + 1;
  }
}

}  // namespace qv::reader
