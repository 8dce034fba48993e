// Payoff tables told in sentences: "drilling earns 50 if there is oil and loses 10 otherwise".
#include <utility>

#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"
#include "py/py_str_case.hpp"

namespace qv::reader {

// The input of `type` whose meaning says every word of a table: "payoff matrix: one row per action", a
// polynomial's "coefficients c0, c1, ... (constant first)".
const ProcedureInput* ReadingSteps::input_meaning(std::string_view type, Lex says) const {
  for (const ProcedureInput& in : p_.inputs)
    if (in.type == type && text_holds_all(python_lower(in.meaning), says)) return &in;
  return nullptr;
}

const ProcedureInput* ReadingSteps::payoff_table() const { return input_meaning("matrix", Lex::payoff_table_meaning); }

const ProcedureInput* ReadingSteps::loss_table() const { return input_meaning("matrix", Lex::loss_table_meaning); }

const ProcedureInput* ReadingSteps::decision_table() const {
  const ProcedureInput* payoffs = payoff_table();
  return payoffs ? payoffs : loss_table();
}

bool is_payoff_verb(std::string_view w) {
  return lex(Lex::gain_verbs).contains(w) || lex(Lex::loss_verbs).contains(w);
}

bool ReadingSteps::is_loss_verb(std::string_view w) { return lex(Lex::loss_verbs).contains(w); }

// "action 1 gives 100 if state 1 and loses 40 if state 2; action 2 gives 20 in state 1 and 10 in state 2":
// payoffs told cell by cell, each action and state named by its number, fill the payoff table when every
// cell of it is told once. The numbers that name actions and states are read as names.
void ReadingSteps::payoffs_by_numbers() {
  const ProcedureInput* table = payoff_table();
  if (!table && !loss_table()) return;
  for (std::size_t k = 0; k + 1 < t_.size(); ++k)
    if (index_after(k, Lex::numbered_action_nouns) || index_after(k, Lex::numbered_state_nouns))
      consumed_[k + 1] = true;
  if (!table || is_assigned(*table)) return;
  std::map<std::pair<std::size_t, std::size_t>, double> cells;
  std::vector<std::size_t> read;
  std::optional<std::size_t> row;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (std::optional<std::size_t> r = index_after(k, Lex::numbered_action_nouns)) {
      row = r;
      ++k;
      continue;
    }
    if (t_[k].kind != TokenKind::Number || consumed_[k] || k + 2 >= t_.size()) continue;
    std::size_t c = k + 1;
    if (t_[c].kind != TokenKind::Word || !lex(Lex::numbered_state_openers).contains(t_[c].text)) continue;
    if (++c < t_.size() && t_[c].text == "the") ++c;
    std::optional<std::size_t> column = index_after(c, Lex::numbered_state_nouns);
    if (!column) continue;
    // A cell outside a named action, or told twice, leaves the table unread.
    if (!row || cells.contains({*row, *column})) return;
    const bool loss = k > 0 && t_[k - 1].kind == TokenKind::Word && is_loss_verb(t_[k - 1].text);
    cells[{*row, *column}] = notation::as_told_lost(t_[k].value, loss);
    read.push_back(k);
    k = c + 1;
  }
  const std::size_t rows = cells.empty() ? 0 : cells.rbegin()->first.first;
  std::size_t columns = 0;
  for (const auto& [at, value] : cells) columns = std::max(columns, at.second);
  if (rows < 2 || columns < 2 || cells.size() != rows * columns) return;
  json::Value payoffs = json::Value::array();
  for (std::size_t r = 1; r <= rows; ++r) {
    json::Value values = json::Value::array();
    for (std::size_t c = 1; c <= columns; ++c) values.push_back(json::Value::number(cells.at({r, c})));
    payoffs.push_back(std::move(values));
  }
  for (std::size_t k : read) consumed_[k] = true;
  assign(table->symbol, std::move(payoffs));
}

// "With high demand the large order earns 120 and the small one 60; with low demand the large order loses 40
// and the small one earns 20": payoffs told state by state, each clause naming its state and then each action
// with its value. Columns follow the clauses and rows the actions in the order the question first names them;
// the table is read only when every clause names the same actions, each once, and every later mention of a
// state (its probability, the asked one) keeps the columns' order, all states named when the capability
// takes their probabilities.
void ReadingSteps::payoffs_by_stated_states() {
  // Losses told so ("if it's busy, a small order costs 500 …") fill a table of losses as told.
  const ProcedureInput* table = decision_table();
  if (!table || is_assigned(*table)) return;
  const bool of_losses = table != payoff_table();
  auto ends_clause = [&](std::size_t k) { return t_[k].raw == ";" || t_[k].raw == "." || t_[k].raw == "?"; };
  struct Cell {
    std::vector<std::string> action;
    double value;
    std::size_t token;
  };
  struct Column {
    std::vector<std::string> state;
    std::vector<std::string> subject;  // "the cohort" of "if the cohort is strong": what the state is said of
    std::vector<Cell> cells;
    bool open = false;  // no "the" or comma ends the state's words: they run on into the first action's
    bool negated = false;  // "with no storm": the state is the other one's denied
    std::optional<std::size_t> chance;  // "If the credit stays (60% chance), …": the state's chance, in brackets
  };
  std::vector<Column> columns;
  std::size_t first = t_.size(), last = 0;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    const bool opens = k == 0 || ends_sentence(t_[k - 1]);
    if (!opens || !lex(Lex::state_openers).contains(t_[k].text)) continue;
    Column column;
    std::size_t j = k + 1;
    // "If the market turns out strong, launching earns …": a state clause closed by a comma is the state's words
    // whole; "If the credit stays (60% chance), …": a bracket with the state's chance may stand before the comma.
    std::size_t comma = j;
    while (comma < t_.size() && t_[comma].kind == TokenKind::Word && !is_payoff_verb(t_[comma].text)) ++comma;
    const std::optional<std::pair<std::size_t, std::size_t>> bracket = chance_in_brackets(comma);
    // "If the catch is good (probability 0.6) a big boat earns …": so is one closed by that bracket alone.
    const bool closed_by_bracket = bracket && comma > j;
    if (bracket) {
      column.chance = bracket->first;
      comma = bracket->second + 1;
    }
    // "If most are strong readers (state 1), …": a bracket that numbers the state says nothing more of it.
    constexpr std::size_t kLabelEnd = 3;  // "(", "state", "1", ")"
    const bool numbered = !bracket && comma + kLabelEnd < t_.size() && t_[comma].raw == "(" &&
                          index_after(comma + 1, Lex::numbered_state_nouns) && t_[comma + kLabelEnd].raw == ")";
    if (numbered) comma += kLabelEnd + 1;
    const bool closed = closed_by_bracket || (comma < t_.size() && t_[comma].raw == "," && comma > j);
    const LexTable& fillers = lex(Lex::state_filler_words);
    for (; j < t_.size() && t_[j].kind == TokenKind::Word && (closed || t_[j].text != "the") &&
           !is_payoff_verb(t_[j].text);
         ++j)
      if (notation::is_word_in(t_, j, Lex::plain_negations)) column.negated = true;
      // "If the cohort is strong, …; if it's weak, …": what the state is said of is no word of the state.
      else if (notation::is_word_in(t_, j, Lex::being_verbs)) column.subject = std::exchange(column.state, {});
      else if (!is_stop_word(t_[j].text) && !fillers.contains(without_apostrophes(t_[j].text)))
        column.state.push_back(t_[j].text);
    if (bracket && j < bracket->first && t_[j].raw == "(") j = bracket->second + 1;
    if (numbered && t_[j].raw == "(") j += kLabelEnd + 1;
    column.open = !closed && j < t_.size() && t_[j].text != "the" && t_[j].raw != ",";
    if (j < t_.size() && t_[j].raw == ",") ++j;
    // Each item: [the] action words [verb] value, items parted by "and" or ",".
    std::vector<std::string> action;
    std::vector<std::size_t> negated_at;
    bool loss = false, gain = false;
    for (; j < t_.size() && !ends_clause(j); ++j) {
      const Token& t = t_[j];
      // "waiting costs nothing": an amount of nothing after its verb is a payoff of 0 ("doing nothing" is an action).
      const bool nothing = notation::is_word_in(t_, j, Lex::nothing_words) && j > 0 && is_payoff_verb(t_[j - 1].text);
      if (t.kind == TokenKind::Number || nothing) {
        if ((action.empty() && !(column.open && column.cells.empty())) || consumed_[j] || is_percent(j)) return;
        if (of_losses && gain) return;
        const double value = nothing ? 0.0 : t.value;
        column.cells.push_back({action, of_losses ? value : notation::as_told_lost(value, loss), j});
        action.clear();
        loss = gain = false;
        // "… holding yields 60 (in $ thousands).": a remark in brackets with no value says nothing of the table.
        j = after_payoff_aside(after_value_unit(notation::after_a_remark(t_, j + 1))) - 1;
        // "stocking up loses 2000 while not stocking up still earns 1000": items joined as payoffs are.
        const bool parted = j + 1 < t_.size() && (ends_clause(j + 1) || t_[j + 1].raw == "," ||
                                                  notation::is_word_in(t_, j + 1, Lex::payoff_joiners));
        if (!parted) return;
        if (!ends_clause(j + 1)) ++j;
      } else if (t.kind != TokenKind::Word) {
        return;
      } else if (is_payoff_verb(t.text)) {
        loss = is_loss_verb(t.text);
        gain = !loss;
      } else if (notation::is_word_in(t_, j, Lex::plain_negations) && action.empty()) {
        // "not stocking up earns 1000": a negated action goes by its negation, read here.
        negated_at.push_back(j);
      } else if (!is_stop_word(t.text) || notation::is_capital_letter(t)) {
        // "A yields 20": a capital letter names an action; the article "a" is written small.
        const bool negated = action.empty() && !negated_at.empty() && negated_at.back() + 1 == j;
        action.push_back(negated ? std::string(kNegatedAction) + t.text : t.text);
      }
    }
    if (column.state.empty() || column.cells.size() < 2 || !action.empty()) return;
    first = std::min(first, k);
    last = j;
    columns.push_back(std::move(column));
    k = j;
  }
  if (columns.size() < 2) return;
  // "In a good market launching now earns 300 …; in a bad market launching now loses 100 …": the state's words
  // end on the first word after its first one that every clause says in the same place ("market"); the words
  // after it are the first action's.
  if (std::any_of(columns.begin(), columns.end(), [&](const Column& c) { return c.open != columns.front().open; }))
    return;
  if (columns.front().open) {
    std::size_t cut = 1;
    auto shared_at = [&](std::size_t i) {
      return std::all_of(columns.begin(), columns.end(), [&](const Column& c) {
        return i < c.state.size() && c.state[i] == columns.front().state[i];
      });
    };
    while (cut < columns.front().state.size() && !shared_at(cut)) ++cut;
    for (Column& column : columns) {
      if (cut + 1 >= column.state.size()) return;
      std::vector<std::string>& action = column.cells.front().action;
      action.insert(action.begin(), column.state.begin() + static_cast<std::ptrdiff_t>(cut + 1), column.state.end());
      column.state.resize(cut + 1);
    }
  }
  std::vector<std::vector<std::string>> actions, states;
  for (const Cell& cell : columns.front().cells) actions.push_back(cell.action);
  for (const Column& column : columns) states.push_back(column.state);
  const std::optional<std::vector<std::string>> action_keys = told_keys(actions);
  std::optional<std::vector<std::string>> state_keys = told_keys(states);
  if (!state_keys) state_keys = state_and_its_denial(columns.front().state, columns.front().negated,
                                                     columns.back().state, columns.back().negated, columns.size());
  if (!action_keys || !state_keys) return;
  // "the large inventory" in one clause is "the large one" in the next: an action goes by its key word, which
  // each clause must say once for one value.
  std::vector<std::vector<ToldCell>> rows(actions.size());
  for (const Column& column : columns) {
    if (column.cells.size() != actions.size()) return;
    for (std::size_t a = 0; a < actions.size(); ++a) {
      const std::string& key = (*action_keys)[a];
      auto says_key = [&](const Cell& c) { return std::find(c.action.begin(), c.action.end(), key) != c.action.end(); };
      if (std::count_if(column.cells.begin(), column.cells.end(), says_key) != 1) return;
      const Cell& cell = *std::find_if(column.cells.begin(), column.cells.end(), says_key);
      rows[a].push_back({cell.value, cell.token});
    }
  }
  // Chances told with every state name the states in the columns' order; of two states, the one told with its
  // chance gives the other's ("If it's sunny (probability 0.6), …; if it rains, …").
  std::vector<std::optional<std::size_t>> chances;
  for (const Column& column : columns) chances.push_back(column.chance);
  const auto told = static_cast<std::size_t>(
      std::count_if(chances.begin(), chances.end(), [](const auto& k) { return k.has_value(); }));
  const bool chances_told = told == chances.size() || (chances.size() == 2 && told == 1);
  std::vector<std::string> first_state = columns.front().subject;
  first_state.insert(first_state.end(), columns.front().state.begin(), columns.front().state.end());
  assign_told_payoffs(*table, *action_keys, *state_keys, rows, {first, last}, first_state, chances_told);
  if (chances_told && is_assigned(*table)) chances_told_with_the_states(chances);
}

// "worth 5000 to the farm and …", "earns 300 for us;", "costs 30000 in scrap.": the token after a short phrase at
// `at` saying who gets a payoff or what it is paid in, up to the joiner, comma or end of clause after it; `at` itself
// when none stands there.
std::size_t ReadingSteps::after_payoff_aside(std::size_t at) const {
  constexpr std::size_t kLongest = 3;  // "to the whole farm"
  if (!notation::is_word_in(t_, at, Lex::payoff_aside_openers)) return at;
  for (std::size_t k = at + 1; k < t_.size() && k <= at + kLongest + 1; ++k) {
    const bool parts = t_[k].raw == "," || t_[k].raw == ";" || ends_sentence(t_[k]) ||
                       notation::is_word_in(t_, k, Lex::payoff_joiners);
    if (parts) return k > at + 1 ? k : at;
    if (t_[k].kind != TokenKind::Word || is_payoff_verb(t_[k].text)) return at;
  }
  return at;
}

// "worth 12 points", "80 points of gain", "10 science units", "+8 in our rough value units": the token after the unit
// a payoff is counted in, said right after it or in a phrase opened by "in"; `at` itself when none is said there.
std::size_t ReadingSteps::after_value_unit(std::size_t at) const {
  constexpr std::size_t kLongest = 4;  // "in our rough value units"
  // "yields 10 science units", "80 points of gain": a word may say what the units count.
  const auto after_what_is_counted = [&](std::size_t unit) {
    const bool of_what = notation::is_word(t_, unit + 1, "of") && unit + 2 < t_.size() &&
                         t_[unit + 2].kind == TokenKind::Word && !is_payoff_verb(t_[unit + 2].text);
    return of_what ? unit + 3 : unit + 1;
  };
  if (notation::is_word_in(t_, at, Lex::value_units)) return after_what_is_counted(at);
  if (at < t_.size() && t_[at].kind == TokenKind::Word && !is_payoff_verb(t_[at].text) &&
      notation::is_word_in(t_, at + 1, Lex::value_units))
    return at + 2;
  if (!notation::is_word(t_, at, "in")) return at;
  for (std::size_t k = at + 1; k < t_.size() && k <= at + kLongest && t_[k].kind == TokenKind::Word; ++k)
    if (notation::is_word_in(t_, k, Lex::value_units)) return k + 1;
  return at;
}

// "(60% chance)", "(p = 0.6)": a bracket opening at `at` that holds one chance, a percentage or a number told as a
// chance; that number's token and the closing bracket's.
std::optional<std::pair<std::size_t, std::size_t>> ReadingSteps::chance_in_brackets(std::size_t at) const {
  const std::optional<std::pair<std::size_t, std::size_t>> found = number_in_brackets(at);
  if (!found || !(is_percent(found->first) || told_as_chance(found->first))) return std::nullopt;
  return found;
}

// "If the credit stays (60% chance), …. If it ends (40% chance), …": the chances told with every state, in the
// order of the table's columns, are the states' probabilities; of two states, one told gives the other's.
void ReadingSteps::chances_told_with_the_states(const std::vector<std::optional<std::size_t>>& told) {
  const ProcedureInput* chances = input_meaning("vector", Lex::state_probabilities_meaning);
  if (!chances || is_assigned(*chances)) return;
  const auto chance_at = [&](std::size_t k) { return is_percent(k) ? t_[k].value / 100 : t_[k].value; };
  json::Value values = json::Value::array();
  for (std::size_t s = 0; s < told.size(); ++s) {
    // The other of two states is the one a state left untold is read from.
    const std::optional<std::size_t>& other = told[told.size() - 1 - s];
    values.push_back(json::Value::number(told[s] ? chance_at(*told[s]) : 1 - chance_at(*other)));
    if (told[s]) consumed_[*told[s]] = true;
  }
  assign(chances->symbol, std::move(values));
}

// "(0.2)", "(we think 0.6 likely)", "(p = 0.6)": the one number a bracket opening at `at` holds among a few other
// tokens, and the closing bracket's token.
std::optional<std::pair<std::size_t, std::size_t>> ReadingSteps::number_in_brackets(std::size_t at) const {
  constexpr std::size_t kLongest = 6;
  if (at >= t_.size() || t_[at].raw != "(") return std::nullopt;
  std::optional<std::size_t> number;
  for (std::size_t b = at + 1; b < t_.size() && b <= at + kLongest; ++b) {
    if (t_[b].raw == ")") return number ? std::optional(std::pair{*number, b}) : std::nullopt;
    if (t_[b].kind != TokenKind::Number) continue;
    if (number) return std::nullopt;
    number = b;
  }
  return std::nullopt;
}

// "| | recession (0.2) | normal (0.5) | boom (0.3) |", "Either it works (we think 0.6 likely) or it doesn't (0.4)": a
// chance in brackets after each state's name, as many as the placed table has columns and adding up to one, gives
// the states' probabilities in the columns' order.
void ReadingSteps::chances_in_brackets_after_the_states(const ProcedureInput& chances) {
  if (!text_holds_all(chances.meaning, Lex::state_probabilities_meaning)) return;
  const ProcedureInput* table = decision_table();
  const auto placed = table ? assigned_.find(table->symbol) : assigned_.end();
  const json::Value* rows = placed == assigned_.end() ? nullptr : std::get_if<json::Value>(&placed->second);
  if (!rows || !rows->is_array() || rows->items().empty() || !rows->items().front().is_array()) return;
  const std::size_t states = rows->items().front().items().size();
  std::vector<std::size_t> told;
  for (std::size_t b = 1; b + 2 < t_.size() && told.size() < states; ++b) {
    const std::optional<std::pair<std::size_t, std::size_t>> bracket = number_in_brackets(b);
    if (!bracket || t_[b - 1].kind != TokenKind::Word || consumed_[bracket->first]) continue;
    const std::size_t k = bracket->first;
    // The chances are told together, before any sentence ends.
    if (!told.empty() && std::any_of(t_.begin() + static_cast<std::ptrdiff_t>(told.back()),
                                     t_.begin() + static_cast<std::ptrdiff_t>(k), ends_sentence))
      told.clear();
    told.push_back(k);
  }
  if (told.size() != states) return;
  constexpr double kTolerance = 1e-9;
  double total = 0;
  json::Value values = json::Value::array();
  for (std::size_t k : told) {
    const double chance = is_percent(k) ? t_[k].value / 100 : t_[k].value;
    if (!(chance > 0 && chance < 1)) return;
    total += chance;
    values.push_back(json::Value::number(chance));
  }
  if (std::fabs(total - 1) > kTolerance) return;
  for (std::size_t k : told) consumed_[k] = true;
  assign(chances.symbol, std::move(values));
}

// "We can invest (earning 90 if the project succeeds, losing 40 if it fails) or hold cash (20 either way)",
// "drilling earns 500 if there is oil and loses 150 if the well is dry": payoffs told action by action, each
// value with the state it is earned in, or "either way" for every state. An action's values follow one
// another, parted by commas, "and" and verbs; its name is the words before its first value. Each action must
// tell every state once, or one value for all.
void ReadingSteps::payoffs_by_stated_actions() {
  // Losses told so ("running on costs 40 if it's cracked") fill a table of losses as told.
  const ProcedureInput* table = decision_table();
  if (!table || is_assigned(*table)) return;
  const bool of_losses = table != payoff_table();
  struct Cell {
    std::vector<std::string> state;  // empty: every state
    double value;
    std::size_t token;
  };
  struct Row {
    std::vector<std::string> action;
    std::vector<Cell> cells;
    bool loss = false;  // the row's last verb tells a loss
  };
  std::vector<Row> rows;
  std::size_t first = t_.size(), last = 0, previous_end = 0;
  bool chance_with_a_state = false;  // "pays 9 if there's oil (30% chance)"
  // "nothing if the batch is bad": an amount of nothing is a payoff of 0.
  const auto value_at = [&](std::size_t k) -> std::optional<double> {
    if (consumed_[k]) return std::nullopt;
    if (t_[k].kind == TokenKind::Number) return t_[k].value;
    if (notation::is_word_in(t_, k, Lex::nothing_words)) return 0.0;
    return std::nullopt;
  };
  for (std::size_t k = 0; k < t_.size(); ++k) {
    const std::optional<double> value = value_at(k);
    if (!value) continue;
    // "(30% chance)": a chance in brackets after a state is that state's, no payoff.
    if (is_percent(k) && k > 0 && t_[k - 1].raw == "(") continue;
    // "costs the $14,000 either way", "costs us about 300": small words may stand between the verb and its value.
    std::size_t verb_at = k;
    while (verb_at > 0 && verb_at + 2 > k &&
           (notation::is_word_in(t_, verb_at - 1, Lex::articles) ||
            notation::is_word_in(t_, verb_at - 1, Lex::object_pronouns) ||
            notation::is_word_in(t_, verb_at - 1, Lex::approximation_words)))
      --verb_at;
    const bool verb = verb_at > 0 && is_payoff_verb(t_[verb_at - 1].text);
    // "costs 6 h if it has drifted": the unit of a value stands before its state.
    const std::optional<UnitReading> unit = read_unit_after(t_, k);
    std::optional<std::pair<std::vector<std::string>, std::size_t>> said =
        state_told_after(k + 1 + (unit ? unit->token_count : 0));
    // "not drilling pays 0.": one payoff told with its verb and no state, ending its clause, is earned in every
    // state.
    const bool ends_clause = k + 1 == t_.size() || ends_sentence(t_[k + 1]);
    if (!said && verb && ends_clause) said = std::pair{std::vector<std::string>{}, k + 1};
    if (!said) continue;
    if (is_percent(k)) return;
    // "A test says 'good' with probability 0.8 when there is oil": a chance told after the table is no payoff.
    if (k > 0 && notation::is_word_in(t_, k - 1, Lex::probability_nouns)) {
      if (rows.size() >= 2) break;
      return;
    }
    // "pays 9 if there's oil (30% chance) and -2 if it's dry": the state's chance in brackets keeps the row one.
    bool joined = !rows.empty();
    for (std::size_t j = previous_end; joined && j < k; ++j) {
      if (const auto chance = chance_in_brackets(j); chance && j == previous_end) j = chance->second;
      // "costs 6 if the die is cracked (downtime plus a die swap) and 5 if …": a remark says nothing of the row.
      if (const std::size_t after = notation::after_a_remark(t_, j); after != j) j = after - 1;
      joined = t_[j].raw == "," || t_[j].raw == ")" || t_[j].text == "and" || is_payoff_verb(t_[j].text);
    }
    if (!joined) {
      std::size_t b = verb ? verb_at - 1 : k;
      if (b > 0 && t_[b - 1].raw == "(") --b;
      std::vector<std::string> action;
      const LexTable& bounds = lex(Lex::action_name_bounds);
      const auto read_action_before = [&] {
        for (; b > 0 && t_[b - 1].kind == TokenKind::Word && !bounds.contains(t_[b - 1].text); --b) {
          // "drilling … ; not drilling pays 0": a negated action goes by its negation, read here.
          if (notation::is_word_in(t_, b - 1, Lex::plain_negations) && !action.empty()) {
            action.front() = std::string(kNegatedAction) + action.front();
            r_.negations_read.push_back(b - 1);
          } else if (!is_stop_word(t_[b - 1].text)) {
            action.insert(action.begin(), t_[b - 1].text);
          }
        }
      };
      read_action_before();
      // "With a big fleet we make 50 …": the action may be said before the one who takes it.
      if (action.empty() && b > 1 && lex(Lex::clause_subject_words).contains(t_[b - 1].text)) {
        --b;
        read_action_before();
      }
      if (action.empty()) return;
      first = std::min(first, b);
      rows.push_back({std::move(action), {}});
    }
    // "loses 4 if it fails and 2 if ...": a value told without its own verb keeps the row's last one.
    if (verb) rows.back().loss = is_loss_verb(t_[verb_at - 1].text);
    // A table of losses takes no gain.
    if (of_losses && verb && !rows.back().loss) return;
    const double told = of_losses ? *value : notation::as_told_lost(*value, rows.back().loss);
    rows.back().cells.push_back({std::move(said->first), told, k});
    chance_with_a_state = chance_with_a_state || chance_in_brackets(said->second).has_value();
    previous_end = said->second;
    last = said->second;
    k = said->second - 1;
  }
  if (rows.size() < 2) return;
  // "in a good market and -300 in a bad one": a word standing for a noun says the first state's noun again.
  const LexTable& stand_ins = lex(Lex::noun_stand_ins);
  std::optional<std::string> noun;
  for (const Row& row : rows)
    for (const Cell& cell : row.cells)
      if (!noun && !cell.state.empty() && !stand_ins.contains(cell.state.back())) noun = cell.state.back();
  for (Row& row : rows)
    for (Cell& cell : row.cells)
      if (noun && !cell.state.empty() && stand_ins.contains(cell.state.back())) cell.state.back() = *noun;
  // A state goes by the last word of its clause that not every clause says ("succeeds", "fails"; "high" of
  // "demand is high"), in any form of its stem; columns in the order the states are first told.
  std::vector<const std::vector<std::string>*> clauses;
  for (const Row& row : rows)
    for (const Cell& cell : row.cells)
      if (!cell.state.empty()) clauses.push_back(&cell.state);
  auto key_of = [&](const std::vector<std::string>& state) -> std::optional<std::string> {
    for (auto w = state.rbegin(); w != state.rend(); ++w)
      if (!std::all_of(clauses.begin(), clauses.end(), [&](const std::vector<std::string>* c) {
            return std::find(c->begin(), c->end(), *w) != c->end();
          }))
        return *w;
    return std::nullopt;
  };
  std::vector<std::string> state_keys;
  std::vector<std::string> first_state;
  for (const std::vector<std::string>* clause : clauses) {
    const std::optional<std::string> key = key_of(*clause);
    if (!key) return;
    if (std::none_of(state_keys.begin(), state_keys.end(), [&](const std::string& s) { return same_stem(s, *key); })) {
      if (state_keys.empty()) first_state = *clause;
      state_keys.push_back(*key);
    }
  }
  if (state_keys.size() < 2) return;
  std::vector<std::vector<ToldCell>> grid;
  std::vector<std::vector<std::string>> actions;
  for (const Row& row : rows) {
    actions.push_back(row.action);
    std::vector<ToldCell> cells;
    if (row.cells.size() == 1 && row.cells.front().state.empty()) {
      cells.assign(state_keys.size(), ToldCell{row.cells.front().value, row.cells.front().token});
    } else {
      if (row.cells.size() != state_keys.size()) return;
      for (const std::string& key : state_keys) {
        auto in_state = [&](const Cell& c) {
          const std::optional<std::string> own = c.state.empty() ? std::nullopt : key_of(c.state);
          return own && same_stem(*own, key);
        };
        if (std::count_if(row.cells.begin(), row.cells.end(), in_state) != 1) return;
        const Cell& cell = *std::find_if(row.cells.begin(), row.cells.end(), in_state);
        cells.push_back({cell.value, cell.token});
      }
    }
    grid.push_back(std::move(cells));
  }
  const std::optional<std::vector<std::string>> action_keys = told_keys(actions);
  if (!action_keys) return;
  assign_told_payoffs(*table, *action_keys, state_keys, grid, {first, last}, first_state, chance_with_a_state);
}

// "If a heavy storm comes, …; with no storm, …": of two states, one told as the other's noun denied goes by that
// noun denied ("not_storm"), the other by the noun.
std::optional<std::vector<std::string>> ReadingSteps::state_and_its_denial(const std::vector<std::string>& first,
                                                                          bool first_denied,
                                                                          const std::vector<std::string>& second,
                                                                          bool second_denied, std::size_t states) {
  if (states != 2 || first_denied == second_denied) return std::nullopt;
  const std::vector<std::string>& denied = first_denied ? first : second;
  const std::vector<std::string>& said = first_denied ? second : first;
  const auto in_said = [&](const std::string& w) { return std::find(said.begin(), said.end(), w) != said.end(); };
  if (denied.empty() || !std::all_of(denied.begin(), denied.end(), in_said)) return std::nullopt;
  const std::string& noun = denied.back();
  const std::string not_noun = std::string(kNegatedAction) + noun;
  return first_denied ? std::vector<std::string>{not_noun, noun} : std::vector<std::string>{noun, not_noun};
}

// "2.4 if the competitor doesn't respond and -0.6 if it does": of two states, one told denied and the other by small
// words alone that stand for it said plainly, goes by its key word denied ("not_respond"), the other by the word.
std::optional<std::vector<std::string>> ReadingSteps::state_and_its_ellipsis(
    const std::vector<std::vector<std::string>>& states) {
  if (states.size() != 2) return std::nullopt;
  const auto denied = [](const std::vector<std::string>& words) {
    return std::any_of(words.begin(), words.end(), [](const std::string& w) { return is_negation(w); });
  };
  const auto small_words_only = [](const std::vector<std::string>& words) {
    return std::all_of(words.begin(), words.end(), [](const std::string& w) { return is_stop_word(w); });
  };
  const std::size_t d = denied(states[0]) ? 0 : 1;
  const std::vector<std::string>& said = states[d];
  if (!denied(said) || denied(states[1 - d]) || !small_words_only(states[1 - d])) return std::nullopt;
  const auto key = std::find_if(said.rbegin(), said.rend(), [](const std::string& w) {
    return !is_negation(w) && !is_stop_word(w);
  });
  if (key == said.rend()) return std::nullopt;
  std::vector<std::string> keys(2, *key);
  keys[d] = std::string(kNegatedAction) + *key;
  return keys;
}

// The state a value is told in, from token `at`: "if the project succeeds", "in a boom", or "either way",
// "in both cases", "regardless" for every state (an empty phrase); with the token after the clause. A clause
// of a probability ("with probability 0.4") tells no state.
std::optional<std::pair<std::vector<std::string>, std::size_t>> ReadingSteps::state_told_after(std::size_t at) const {
  if (const std::size_t every = phrase_at(t_, at, Lex::every_state_phrases))
    return std::pair{std::vector<std::string>{}, at + every};
  if (at >= t_.size() || !lex(Lex::state_openers).contains(t_[at].text)) return std::nullopt;
  const LexTable& joiners = lex(Lex::list_joiners);
  const LexTable& fillers = lex(Lex::state_filler_words);
  std::vector<std::string> state;
  std::size_t k = at + 1;
  for (; k < t_.size() && t_[k].kind == TokenKind::Word && !joiners.contains(t_[k].text); ++k) {
    const std::string& w = t_[k].text;
    if (lex(Lex::probability_nouns).contains(w)) return std::nullopt;
    if (!is_stop_word(w) && !fillers.contains(w)) state.push_back(w);
  }
  if (state.empty() || (k < t_.size() && t_[k].kind == TokenKind::Number)) return std::nullopt;
  return std::pair{std::move(state), k};
}


// The word that tells one action (state) from the others: the first one their phrases do not share, or the last
// one (`from_end`: "market up" and "down" go by "up" and "down").
std::optional<std::vector<std::string>> ReadingSteps::told_keys(const std::vector<std::vector<std::string>>& phrases,
                                                                bool from_end) {
  std::vector<std::string> keys;
  for (const std::vector<std::string>& phrase : phrases) {
    auto shared = [&](const std::string& w) {
      return std::all_of(phrases.begin(), phrases.end(), [&](const std::vector<std::string>& other) {
        return std::find(other.begin(), other.end(), w) != other.end();
      });
    };
    const auto first = std::find_if_not(phrase.begin(), phrase.end(), shared);
    const auto last = std::find_if_not(phrase.rbegin(), phrase.rend(), shared);
    if (first == phrase.end()) return std::nullopt;
    const std::string& key = from_end ? *last : *first;
    // "budget A" and "budget B" go by their letters, which label them after a word they share.
    const bool label = utf8_length(key) == 1 && key != phrase.front();
    if ((utf8_length(key) < 2 && !label) || std::find(keys.begin(), keys.end(), key) != keys.end()) return std::nullopt;
    keys.push_back(key);
  }
  return keys;
}

// The key word of a told action or state at token `k`, in any form of its stem: "succeeds" is named again by
// "success", "fails" by "failure".
bool ReadingSteps::says_told_key(std::size_t k, const std::string& key) const {
  if (key.starts_with(kNegatedAction))
    return notation::is_word_in(t_, k, Lex::plain_negations) && k + 1 < t_.size() &&
           says_told_key(k + 1, key.substr(kNegatedAction.size()));
  // A letter that labels an action is written as a capital, which the article "a" is not.
  if (utf8_length(key) == 1) return t_[k].kind == TokenKind::Word && t_[k].raw == python_upper(key);
  return t_[k].kind == TokenKind::Word && same_stem(t_[k].text, key);
}

// Every state named outside the table's telling (its probability, the asked one) is named in the columns' order,
// and all of them when the capability takes the states' probabilities (of two, one names the other's chance),
// unless the telling gave every state its chance.
bool ReadingSteps::states_named_in_column_order(const std::vector<std::string>& state_keys,
                                                std::pair<std::size_t, std::size_t> told, bool chances_told) const {
  std::vector<std::size_t> mentioned;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (k >= told.first && k <= told.second) continue;
    for (std::size_t s = 0; s < state_keys.size(); ++s)
      if (says_told_key(k, state_keys[s]) && std::find(mentioned.begin(), mentioned.end(), s) == mentioned.end())
        mentioned.push_back(s);
  }
  // "the chance of failure is 0.7 and of success 0.3" against columns of success and failure.
  if (!std::is_sorted(mentioned.begin(), mentioned.end())) return false;
  const bool takes_probabilities = input_meaning("vector", Lex::state_probabilities_meaning) != nullptr;
  // Of two states, the one named gives the other's chance too: "a 40% chance on the market responding".
  const bool all_named = mentioned.size() == state_keys.size() || (state_keys.size() == 2 && mentioned.size() == 1);
  // "… at 0.6, 0.3 and 0.1": three chances or more told without a state's name are told in the columns' order.
  const bool listed_in_order = mentioned.empty() && state_keys.size() > 2;
  return !takes_probabilities || all_named || listed_in_order || chances_told;
}

// A payoff table told in words: rows in the order the actions are first named, which the telling must keep, and
// the states named in the columns' order.
void ReadingSteps::assign_told_payoffs(const ProcedureInput& table, const std::vector<std::string>& action_keys,
                                       const std::vector<std::string>& state_keys,
                                       const std::vector<std::vector<ToldCell>>& rows,
                                       std::pair<std::size_t, std::size_t> told,
                                       const std::vector<std::string>& first_state, bool chances_told) {
  // "whether to set … or keep mixed classes. … setting is worth 12": an action may be first named by the bare verb
  // its key word is a form of, its last letter doubled or not.
  const auto bare_verb_of = [](std::string_view word, std::string_view key) {
    constexpr std::size_t kShortestVerb = 3;
    if (word.size() < kShortestVerb || !key.starts_with(word)) return false;
    std::string_view rest = key.substr(word.size());
    if (!rest.empty() && rest.front() == word.back()) rest.remove_prefix(1);
    return lex(Lex::verb_endings).contains(rest);
  };
  auto first_named = [&](const std::string& key) {
    std::size_t k = 0;
    while (k < t_.size() && !says_told_key(k, key) &&
           !(t_[k].kind == TokenKind::Word && bare_verb_of(t_[k].text, key)))
      ++k;
    return k;
  };
  for (std::size_t a = 0; a + 1 < action_keys.size(); ++a)
    if (first_named(action_keys[a]) >= first_named(action_keys[a + 1])) return;
  if (!states_named_in_column_order(state_keys, told, chances_told)) return;
  // "…, so the payoffs are [[500, -150], [60, 60]]": a table written out after its telling is read from the
  // brackets.
  for (const Token& t : t_) {
    if (t.kind != TokenKind::List) continue;
    std::optional<json::Value> list = parse_list_value(t.raw);
    const bool restates = list && std::all_of(rows.begin(), rows.end(), [&](const std::vector<ToldCell>& row) {
      return std::all_of(row.begin(), row.end(), [&](const ToldCell& c) { return holds_entry(*list, std::fabs(c.value)); });
    });
    if (restates) return;
  }
  json::Value payoffs = json::Value::array();
  for (const std::vector<ToldCell>& row : rows) {
    json::Value values = json::Value::array();
    for (const ToldCell& cell : row) values.push_back(json::Value::number(cell.value));
    payoffs.push_back(std::move(values));
  }
  for (const std::vector<ToldCell>& row : rows)
    for (const ToldCell& cell : row) consumed_[cell.token] = true;
  // "-120 if it doesn't": a negation inside the telling names a state or an action, read with the table.
  for (std::size_t k = told.first; k <= told.second && k < t_.size(); ++k)
    if (t_[k].kind == TokenKind::Word && is_negation(t_[k].text)) r_.negations_read.push_back(k);
  first_state_words_ = first_state;
  told_state_keys_ = state_keys;
  assign(table.symbol, std::move(payoffs));
}

}  // namespace qv::reader
