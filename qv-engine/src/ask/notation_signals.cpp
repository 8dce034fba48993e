// A test's signal chances written term by term: "P(positive | infected) = 0.9, P(positive | clean) = 0.1,
// P(negative | infected) = 0.1, P(negative | clean) = 0.9", the likelihood matrix of a capability that values a
// test before a decision.
#include <algorithm>

#include "ask/notation_steps.hpp"
#include "qv/ask_values.hpp"

namespace qv::notation {

namespace {

// A signal or a state as a term names it: its words, and whether they are denied ("not capable").
struct Named {
  std::string name;
  bool denied = false;
  bool operator==(const Named&) const = default;
};

std::size_t index_in(std::vector<Named>& seen, const Named& n) {
  const auto it = std::find(seen.begin(), seen.end(), n);
  if (it != seen.end()) return static_cast<std::size_t>(it - seen.begin());
  seen.push_back(n);
  return seen.size() - 1;
}

}  // namespace

// Rows are the signals in the order first written, columns the states in the order the question first names them
// (a state denied after its plain name: "capable / not capable"), which is the order its payoff table and its
// priors are told in. One signal's row alone leaves the other signal what is left of each column.
void NotationSteps::signal_likelihoods_term_by_term() {
  if (!writes("p")) return;
  std::optional<std::size_t> matrix;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j)
    if (p_.inputs[j].type == "matrix" && free(j) &&
        text_holds_all(p_.inputs[j].meaning, Lex::signal_likelihood_meaning))
      matrix = j;
  if (!matrix) return;
  std::vector<Term> terms;
  std::vector<Named> signals, states;
  for (std::size_t i = 0; i < t_.size(); ++i) {
    if (used_[i]) continue;
    const std::optional<Term> term = term_at(i);
    if (!term) continue;
    i = term->last;
    if (!term->value) continue;
    if (term->e.given.empty()) continue;  // a state's own chance: its prior
    index_in(signals, {term->e.event, term->e.complement});
    index_in(states, {term->e.given, term->e.negated});
    terms.push_back(*term);
  }
  constexpr std::size_t kMinStates = 2;
  if (states.size() < kMinStates || signals.size() > 2 || terms.size() != signals.size() * states.size()) return;
  // The states in the order the question first names them.
  const auto first_named = [&](const Named& state) {
    const std::string first_word = state.name.substr(0, state.name.find(' '));
    for (std::size_t k = 0; k < t_.size(); ++k) {
      const bool denied_here = k > 0 && is_negation(t_, k - 1);
      if (t_[k].kind == TokenKind::Word && t_[k].text == first_word && denied_here == state.denied) return k;
    }
    return t_.size();
  };
  std::vector<std::size_t> order(states.size());
  for (std::size_t s = 0; s < order.size(); ++s) order[s] = s;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return first_named(states[a]) < first_named(states[b]); });
  std::vector<std::vector<std::optional<double>>> grid(signals.size(),
                                                       std::vector<std::optional<double>>(states.size()));
  for (const Term& term : terms) {
    const std::size_t row = index_in(signals, {term.e.event, term.e.complement});
    const std::size_t state = index_in(states, {term.e.given, term.e.negated});
    const std::size_t column = static_cast<std::size_t>(std::find(order.begin(), order.end(), state) - order.begin());
    if (grid[row][column] || *term.value < 0.0 || *term.value > 1.0) return;
    grid[row][column] = *term.value;
  }
  if (signals.size() == 1) {
    std::vector<std::optional<double>> other;
    for (const std::optional<double>& x : grid.front()) other.emplace_back(share_left(*x));
    grid.push_back(std::move(other));
  }
  json::Value likelihoods = json::Value::array();
  for (const std::vector<std::optional<double>>& row : grid) {
    json::Value values = json::Value::array();
    for (const std::optional<double>& x : row) values.push_back(json::Value::number(*x));
    likelihoods.push_back(std::move(values));
  }
  for (const Term& term : terms) use(term.first, term.last);
  give(*matrix, InputValue{std::move(likelihoods)});
}

}  // namespace qv::notation
