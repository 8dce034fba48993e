// Chances of a test's signal told state by state: "a survey comes back favourable with probability 0.8 when demand
// is strong and 0.3 when it's weak, otherwise unfavourable".
#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"
#include "qv/ask_values.hpp"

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

// The state whose key word follows the chance at `k` within a few words of its clause: "0.3 when it's weak",
// "80% of the time when there is oil".
std::optional<std::size_t> ReadingSteps::state_said_after(std::size_t k,
                                                          const std::vector<std::string>& state_keys) const {
  constexpr std::size_t kNear = 9;
  for (std::size_t j = stated_end(k) + 1; j < t_.size() && j <= k + kNear && !ends_sentence(t_[j]); ++j) {
    if (t_[j].kind == TokenKind::Number) return std::nullopt;
    for (std::size_t s = 0; s < state_keys.size(); ++s)
      if (says_told_key(j, state_keys[s])) return s;
  }
  return std::nullopt;
}

// The states are those a payoff table was told for, or else a pair the question names as alternatives ("columns
// infected / clean"), in the order named.
void ReadingSteps::signal_chances_by_state() {
  const ProcedureInput* table = input_meaning("matrix", Lex::signal_likelihood_meaning);
  if (!table || is_assigned(*table)) return;
  if (!told_state_keys_.empty()) {
    signal_chances_by_state(*table, told_state_keys_);
    return;
  }
  for (const std::vector<std::string>& keys : states_named_as_alternatives())
    if (signal_chances_by_state(*table, keys)) return;
}

// The chance of one signal told for each of two states, in one sentence that speaks of no prior, fills the
// likelihood matrix: that signal's row as told, the other signal's row what is left ("otherwise unfavourable").
// "For a good seller the display comes back positive 80% of the time, for a flop 30%" tells them with each state
// before its chance.
bool ReadingSteps::signal_chances_by_state(const ProcedureInput& table, const std::vector<std::string>& state_keys) {
  if (state_keys.size() != 2) return false;
  for (std::size_t start = 0; start < t_.size();) {
    std::size_t end = start;
    while (end < t_.size() && !ends_sentence(t_[end])) ++end;
    std::vector<std::optional<std::size_t>> told(state_keys.size());
    std::optional<std::size_t> denied;  // "25% of the time when there isn't": the chance told of the other state
    // "(so unfavourable 0.2 and 0.7)", "…, and stays quiet with probability 0.2 if degraded and 0.9 if healthy": the
    // other signal's chances again, in brackets or after every state's chance of the first.
    std::vector<std::size_t> said_again;
    bool read = true, prior = false;
    std::size_t depth = 0;
    for (std::size_t k = start; k < end && read; ++k) {
      prior = prior || notation::is_word_in(t_, k, Lex::prior_words);
      if (t_[k].raw == "(") ++depth;
      if (t_[k].raw == ")" && depth > 0) --depth;
      if (t_[k].kind != TokenKind::Number || consumed_[k]) continue;
      // "P(alarm | wet) = 0.85, P(alarm | dry) = 0.1": chances written as terms are told by their terms, not by the
      // words after them.
      if (k > 0 && t_[k - 1].raw == "=") read = false;
      const bool every_state_told = std::all_of(told.begin(), told.end(), [](const auto& j) { return j.has_value(); });
      if (depth > 0 || every_state_told) {
        said_again.push_back(k);
        continue;
      }
      const double chance = probability_at(k);
      if (chance < 0.0 || chance > 1.0) continue;
      std::optional<std::size_t> state = state_said_after(k, state_keys);
      if (!state && denies_a_state_after(k)) {
        read = !denied;
        denied = k;
        continue;
      }
      if (!state) state = state_said_near(k, state_keys);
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
        other.push_back(json::Value::number(share_left(probability_at(*k))));
      }
      json::Value likelihoods = json::Value::array();
      likelihoods.push_back(std::move(signal));
      likelihoods.push_back(std::move(other));
      // "…, so the likelihoods are [[0.85, 0.25], [0.15, 0.75]]": a matrix written out as well is read from there.
      if (written_in_brackets(likelihoods)) return true;
      // The chances said again must be the other signal's.
      const json::Value& left = likelihoods.items().back();
      const auto says_again = [&](std::size_t k) {
        return std::any_of(left.items().begin(), left.items().end(), [&](const json::Value& v) {
          return json_finite_number(v) == probability_at(k);
        });
      };
      if (!std::all_of(said_again.begin(), said_again.end(), says_again)) return false;
      for (const std::optional<std::size_t>& k : told) consumed_[*k] = true;
      for (std::size_t k : said_again) consumed_[k] = true;
      assign(table.symbol, std::move(likelihoods));
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace qv::reader
