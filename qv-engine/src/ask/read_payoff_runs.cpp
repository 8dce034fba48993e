// Payoff and loss tables told as runs of values, one run per action or one per state: "action 1 loses 0 in
// state 1 and 8 in state 2, action 2 loses 4 and 2", "invest gives 1000 if the market is up and -400 if down,
// savings gives 50 both ways", "a1 = (60, -20), a2 = (10, 10)", "if demand is high they'd be 90, 70 and 50; if
// it is low -20, 5 and 30".
#include <cmath>

#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"
#include "py/py_str_case.hpp"

namespace qv::reader {

namespace {

// The values told in a row, parted only by joiners, verbs and the states they are earned in.
struct Run {
  std::vector<double> values;
  std::vector<std::size_t> tokens;
  std::vector<std::vector<std::string>> states;  // the words of the state each value is told for, if any
  std::vector<std::size_t> negations;             // the negations its action's name is told with
  bool every_state = false;  // one value for every state: "50 either way", "not launching earns 0."
  bool opened_by_state = false;  // the words before its first value name a state: "if demand is high, 90, ..."
  std::vector<std::string> opening_state;  // the words of that state: "if it's legit those cost us 0, …" (legit …)
  std::size_t end = 0;           // the last token of its last value and the state told with it
};

// The scale word told after the run's last figure ("2, 3 or 5 thousand"), if one is.
std::optional<double> scale_told(const Tokens& t, const Run& run) {
  if (run.tokens.empty()) return std::nullopt;
  const std::string& raw = t[run.tokens.back()].raw;
  const std::size_t space = raw.rfind(' ');
  if (space == std::string::npos) return std::nullopt;
  return lex(Lex::number_scales).number_of(python_lower(raw.substr(space + 1)));
}

// "A full hedge costs 2, 3 or 5 thousand …; a half hedge costs 4, 2 and 3": a table is told in one unit, so the
// scale said with some runs is that of the runs told without one, when their figures are of the same size.
void scale_runs_alike(const Tokens& t, std::vector<Run>& runs) {
  constexpr double kSameSize = 10.0;
  std::vector<std::optional<double>> told;
  for (const Run& run : runs) told.push_back(scale_told(t, run));
  std::optional<double> scale;
  double largest_scaled = 0.0;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    if (!told[r]) continue;
    if (scale && *scale != *told[r]) return;
    scale = told[r];
    for (double v : runs[r].values) largest_scaled = std::max(largest_scaled, std::fabs(v) / *scale);
  }
  if (!scale) return;
  const auto same_size = [&](double v) { return std::fabs(v) <= kSameSize * largest_scaled; };
  for (std::size_t r = 0; r < runs.size(); ++r)
    if (!told[r] && !std::all_of(runs[r].values.begin(), runs[r].values.end(), same_size)) return;
  for (std::size_t r = 0; r < runs.size(); ++r)
    if (!told[r])
      for (double& v : runs[r].values) v *= *scale;
}

// Values that could be the chances of two states or more: each between 0 and 1, together 1.
bool could_be_the_chances(const std::vector<double>& values) {
  constexpr double kTolerance = 1e-9;
  if (values.size() < 2) return false;
  double sum = 0.0;
  for (double v : values) {
    if (v < 0.0 || v > 1.0) return false;
    sum += v;
  }
  return std::fabs(sum - 1.0) <= kTolerance;
}

bool ends_a_part(const Token& t) {
  return t.raw == ";" || t.raw == "." || t.raw == ":" || t.raw == "=" || t.raw == "?" || t.raw == "!";
}

}  // namespace

// The value a token tells for a table cell: a number, or "nothing".
std::optional<double> ReadingSteps::cell_value_at(std::size_t k) const {
  if (consumed_[k] || is_percent(k)) return std::nullopt;
  if (t_[k].kind == TokenKind::Number) return t_[k].value;
  if (notation::is_word_in(t_, k, Lex::nothing_words)) return 0.0;
  return std::nullopt;
}

// "with probability 0.8", "the probabilities of the states are 0.35 and 0.65", "p(up) = 0.4", "prob wet = 0.55":
// the number at `k` is told as a chance, in a clause that names one.
bool ReadingSteps::told_as_chance(std::size_t k) const {
  if (t_[k].kind != TokenKind::Number) return false;
  const bool equated = k >= 1 && t_[k - 1].raw == "=";
  if (equated && k >= 2 && t_[k - 2].raw == ")") return true;
  for (std::size_t j = equated ? k - 1 : k; j-- > 0 && !ends_a_part(t_[j]) && t_[j].raw != "," && t_[j].raw != "(";)
    if (notation::is_word_in(t_, j, Lex::probability_nouns)) return true;
  return false;
}

// "line 1 earns 5 or -2": a number between a noun and a payoff verb is the action's number, no value; so is a
// whole number opening a part with its noun before the row's values or verb ("100 units 500 vs 500", "200 units
// gives [200, 1000]").
bool ReadingSteps::names_a_row(std::size_t k) const {
  if (k > 0 && k + 1 < t_.size() && t_[k - 1].kind == TokenKind::Word && !is_stop_word(t_[k - 1].text) &&
      !is_payoff_verb(t_[k - 1].text) && t_[k + 1].kind == TokenKind::Word && is_payoff_verb(t_[k + 1].text))
    return true;
  const bool opens_a_part = k == 0 || ends_a_part(t_[k - 1]) || t_[k - 1].raw == "," ||
                            notation::is_word_in(t_, k - 1, Lex::payoff_joiners);
  if (!opens_a_part || !notation::is_whole(t_[k].value) || k + 2 >= t_.size()) return false;
  const Token& noun = t_[k + 1];
  if (noun.kind != TokenKind::Word || is_stop_word(noun.text) || is_payoff_verb(noun.text) ||
      notation::is_word_in(t_, k + 1, Lex::payoff_joiners) || notation::is_word_in(t_, k + 1, Lex::value_state_openers))
    return false;
  const Token& next = t_[k + 2];
  // "… or 20 across three market states": a number that counts the table's states or actions is no row's value.
  if (next.kind == TokenKind::Number && counts_actions_or_states(k + 2)) return false;
  return next.kind == TokenKind::Number || next.kind == TokenKind::List ||
         (next.kind == TokenKind::Word && is_payoff_verb(next.text));
}

// "three actions", "2 states", "for the three orders": a number of the table's rows or columns, no value of it.
bool ReadingSteps::counts_actions_or_states(std::size_t k) const {
  constexpr double kMostRows = 9;
  if (k + 1 >= t_.size() || t_[k + 1].kind != TokenKind::Word) return false;
  // "three states", "three market states": the noun may have a word of its own before it.
  const auto counts_rows_or_columns = [&](std::size_t at) {
    if (at >= t_.size() || t_[at].kind != TokenKind::Word) return false;
    const std::string noun = spell_symbol(t_[at].text);
    return lex(Lex::numbered_action_nouns).contains(noun) || lex(Lex::numbered_state_nouns).contains(noun);
  };
  if (counts_rows_or_columns(k + 1) || (!is_stop_word(t_[k + 1].text) && counts_rows_or_columns(k + 2))) return true;
  // A few things pointed at: "the three orders", "those two plans".
  const bool pointed_at =
      k > 0 && (lex(Lex::articles).contains(t_[k - 1].text) || lex(Lex::back_references).contains(t_[k - 1].text));
  return pointed_at && notation::is_whole(t_[k].value) && t_[k].value >= 2 && t_[k].value <= kMostRows;
}

// The token after the state a value at `k` is told for, when one follows it: "if there is oil", "in state 2",
// "for low, medium and high demand" up to its joiner, "wet" before "and", "otherwise".
std::size_t ReadingSteps::after_told_state(std::size_t k) const {
  if (k >= t_.size()) return k;
  const auto parts_values = [&](std::size_t j) {
    return ends_a_part(t_[j]) || t_[j].raw == "," || t_[j].raw == "/" || t_[j].raw == "(" || t_[j].raw == ")" ||
           notation::is_word_in(t_, j, Lex::payoff_joiners) || cell_value_at(j).has_value() ||
           t_[j].kind == TokenKind::List;
  };
  if (notation::is_word_in(t_, k, Lex::value_state_openers)) {
    std::size_t j = k + 1;
    while (j < t_.size() && !parts_values(j)) ++j;
    return j;
  }
  if (notation::is_word_in(t_, k, Lex::other_state_words)) return k + 1;
  // "soybeans earn 80 wet and 70 dry": a state's name right after the value.
  const bool named = t_[k].kind == TokenKind::Word && !is_payoff_verb(t_[k].text) && !is_stop_word(t_[k].text) &&
                     (k + 1 == t_.size() || parts_values(k + 1));
  return named && !notation::is_word_in(t_, k, Lex::payoff_joiners) ? k + 1 : k;
}

// The token after a note of the unit in brackets at `k` ("700 (thousand) if wet", "-2 ($M)"), of what the value is
// per ("420 an acre in a wet year") or of its unit ("8.5 QALYs if …"), or `k` when none stands there.
std::size_t ReadingSteps::after_unit_note(std::size_t k) const {
  constexpr std::size_t kLongestNote = 4;
  const bool per_unit = notation::is_word_in(t_, k, Lex::per_unit_openers) && k + 2 < t_.size() &&
                        t_[k + 1].kind == TokenKind::Word && notation::is_word_in(t_, k + 2, Lex::value_state_openers);
  if (per_unit) return k + 2;
  // "8.5 QALYs if the cancer is localised": a noun of the value's unit right before the state it is told for.
  const bool unit_noun = k + 1 < t_.size() && t_[k].kind == TokenKind::Word && !is_stop_word(t_[k].text) &&
                         notation::is_word_in(t_, k + 1, Lex::value_state_openers);
  if (unit_noun) return k + 1;
  if (k >= t_.size() || t_[k].raw != "(") return k;
  for (std::size_t j = k + 1; j < t_.size() && j <= k + kLongestNote + 1; ++j) {
    if (t_[j].raw == ")") return j > k + 1 ? j + 1 : k;
    if (t_[j].kind != TokenKind::Word && !lex(Lex::currency_signs).contains(t_[j].raw)) return k;
  }
  return k;
}

// A payoff or loss table told as runs of values: each run is one action's values, state by state, or, when
// every run opens with the state it is told for, one state's values, action by action. Runs are parted by a
// sentence's marks or by an action's name; one value told "either way", or nothing earned alone in its clause, is
// earned in every state. The table is read when every run tells as many values, its actions and states two or
// more.
void ReadingSteps::payoffs_by_runs() {
  const ProcedureInput* table = decision_table();
  const ProcedureInput* payoffs = payoff_table();
  if (!table || is_assigned(*table)) return;
  std::vector<Run> runs;
  std::vector<std::size_t> row_names;  // "line 1 earns …": the numbers that name rows
  bool negate = false, parted = true;
  std::size_t part_start = 0;
  // "losses if demand is low: 0, 4, 9": the clause before a colon that the values follow right away opens their run.
  std::size_t colon = t_.size(), before_colon = 0;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    const Token& t = t_[k];
    if (ends_a_part(t)) {
      parted = true;
      negate = false;
      colon = t.raw == ":" ? k : t_.size();
      before_colon = part_start;
      part_start = k + 1;
      continue;
    }
    // "my profit is 500, 200 or -100" tells gains, which no loss table holds.
    if (!payoffs && t.kind == TokenKind::Word && lex(Lex::payoff_nouns).contains(t.text)) return;
    if (t.kind == TokenKind::Word && is_payoff_verb(t.text)) {
      negate = payoffs && is_loss_verb(t.text);
      // "approving earns 1200 …" tells gains, which no loss table holds.
      if (!payoffs && !is_loss_verb(t.text)) return;
      continue;
    }
    std::vector<double> values;
    if (t.kind == TokenKind::List && !consumed_[k]) {
      const std::optional<json::Value> list = parse_list_value(t.raw);
      if (!list) return;
      for (const json::Value& v : list->items()) {
        const std::optional<double> x = json_finite_number(v);
        if (!x) return;
        values.push_back(*x);
      }
    } else if (const std::optional<double> x = cell_value_at(k); x && !counts_actions_or_states(k)) {
      if (names_a_row(k)) {
        row_names.push_back(k);
        continue;
      }
      // "or a $100 loss": a loss told by its noun is a negative payoff.
      const bool lost = payoffs && k + 1 < t_.size() && lex(Lex::loss_nouns).contains(t_[k + 1].text);
      values.push_back(notation::as_told_lost(*x, lost));
    } else {
      // A word standing for an action's name after a comma or joiner parts the runs: ", medium 10 / 40 / 60".
      if (t.kind == TokenKind::Word && !is_stop_word(t.text) && !notation::is_word_in(t_, k, Lex::payoff_joiners)) {
        parted = true;
        negate = false;
      }
      continue;
    }
    // "A test says 'good' with probability 0.8": a chance told after the table is no payoff.
    if (told_as_chance(k)) {
      if (runs.size() >= 2) break;
      runs.clear();
      parted = true;
      continue;
    }
    if (parted) {
      Run run;
      std::size_t said_of = 0;  // the words of the opening before its verb of being
      for (std::size_t j = k == colon + 1 ? before_colon : part_start; j < k; ++j) {
        const bool names_state = run.opened_by_state && t_[j].kind == TokenKind::Word && !is_stop_word(t_[j].text) &&
                                 !lex(Lex::state_filler_words).contains(t_[j].text) && !is_payoff_verb(t_[j].text);
        if (names_state) run.opening_state.push_back(t_[j].text);
        const std::string& w = t_[j].text;
        const bool pronoun_is = w.ends_with("'s") && is_stop_word(w.substr(0, w.size() - 2));
        if (run.opened_by_state && (lex(Lex::being_verbs).contains(w) || pronoun_is))
          said_of = run.opening_state.size();
        run.opened_by_state = run.opened_by_state || notation::is_word_in(t_, j, Lex::value_state_openers);
        // "not treating costs 0 …": a negated action goes by its negation.
        if (notation::is_word_in(t_, j, Lex::plain_negations)) run.negations.push_back(j);
      }
      // "if demand is low", "if it's high": what the state is said of is no word of the state ("our profits are"
      // says nothing of it).
      if (said_of < run.opening_state.size()) {
        const auto state_from = run.opening_state.begin() + static_cast<std::ptrdiff_t>(said_of);
        run.opening_state.erase(run.opening_state.begin(), state_from);
      }
      runs.push_back(std::move(run));
      parted = false;
    }
    Run& run = runs.back();
    for (double v : values) run.values.push_back(notation::as_told_lost(v, negate));
    run.tokens.push_back(k);
    // "50 either way", "4 in every case": one value for every state, else the state the value is told for.
    const std::size_t noted = after_unit_note(k + 1);
    const std::size_t every = phrase_at(t_, noted, Lex::every_state_phrases);
    run.every_state = run.every_state || every > 0;
    std::size_t after = every ? noted + every : after_told_state(noted);
    std::vector<std::string> state;
    for (std::size_t j = noted; j < after && !every; ++j)
      if (t_[j].kind == TokenKind::Word && !lex(Lex::articles).contains(t_[j].text) &&
          !notation::is_word_in(t_, j, Lex::value_state_openers) && !lex(Lex::state_filler_words).contains(t_[j].text))
        state.push_back(t_[j].text);
    run.states.push_back(std::move(state));
    // "not launching earns 0.": nothing earned, alone in its clause, is earned in every state.
    const bool nothing_alone = after == noted && after < t_.size() && ends_a_part(t_[after]) &&
                               run.values.size() == 1 && run.values.front() == 0.0 && !run.opened_by_state;
    run.every_state = run.every_state || nothing_alone;
    part_start = after;
    run.end = after - 1;
    k = after - 1;
  }
  // "2 actions, payoffs a1: 500 / -100, ...": a lone number before the table counts its rows.
  while (!runs.empty() && runs.front().values.size() == 1 && !runs.front().every_state) runs.erase(runs.begin());
  // "We can stock 100, 200 or 300 units. … 100 units 500 vs 500, 200 units …": a run of the numbers that name the
  // rows lists the actions.
  if (!runs.empty() && runs.front().values.size() == row_names.size() && row_names.size() >= 2) {
    bool lists_the_rows = true;
    for (std::size_t r = 0; r < row_names.size() && lists_the_rows; ++r)
      lists_the_rows = runs.front().values[r] == t_[row_names[r]].value && runs.front().tokens[r] < row_names.front();
    if (lists_the_rows) {
      for (std::size_t k : runs.front().tokens) consumed_[k] = true;
      runs.erase(runs.begin());
    }
  }
  // "…; budget B returns 25 and 5. Using the Hurwicz rule with optimism 0.6, …": a lone value in a sentence after
  // the table's is another input's.
  const auto in_a_later_sentence = [&](std::size_t r) {
    return std::any_of(t_.begin() + static_cast<std::ptrdiff_t>(runs[r - 1].end),
                       t_.begin() + static_cast<std::ptrdiff_t>(runs[r].tokens.front()), ends_sentence);
  };
  while (runs.size() > 2 && runs.back().values.size() == 1 && !runs.back().every_state &&
         in_a_later_sentence(runs.size() - 1))
    runs.pop_back();
  // "… No cover gives 1, -5 and -30. Our model puts the three seasons at 0.6, 0.3 and 0.1.": a last run in a
  // sentence of its own that could be the states' chances is, for a table of payoffs that takes them.
  const bool takes_chances = input_meaning("vector", Lex::state_probabilities_meaning) != nullptr;
  if (takes_chances && runs.size() > 2 && in_a_later_sentence(runs.size() - 1) &&
      could_be_the_chances(runs.back().values) && !could_be_the_chances(runs.front().values))
    runs.pop_back();
  // "ordering 100, 200 or 300 plants. If demand is low my profit is 500, 200 or -100; if it is high …": a run before
  // runs that each open with their state names the actions.
  // "if I carry it, 0 if rain and -2 if dry; if I don't, …", "If we order big we make 80 when demand is high and
  // lose 20 when it's low", "if we hold off we get 10 either way": a run whose every value is told with its state,
  // or told for every state, is an action's row, whatever its opening "if" says.
  const auto each_state_told = [](const Run& r) {
    return r.states.size() == r.values.size() &&
           std::none_of(r.states.begin(), r.states.end(), [](const auto& w) { return w.empty(); });
  };
  const auto opened_by_state = [&](const Run& r) {
    return r.opened_by_state && !each_state_told(r) && !r.every_state;
  };
  if (runs.size() > 2 && !runs.front().opened_by_state && std::all_of(runs.begin() + 1, runs.end(), opened_by_state)) {
    for (std::size_t k : runs.front().tokens) consumed_[k] = true;
    runs.erase(runs.begin());
  }
  if (runs.size() < 2) return;
  std::size_t width = 0;
  for (const Run& run : runs) width = std::max(width, run.values.size());
  const bool by_states = std::all_of(runs.begin(), runs.end(), opened_by_state);
  const bool by_actions = std::none_of(runs.begin(), runs.end(), opened_by_state);
  if (width < 2 || (!by_states && !by_actions)) return;
  for (const Run& run : runs)
    if (run.values.size() != width && !(run.values.size() == 1 && run.every_state && by_actions)) return;
  scale_runs_alike(t_, runs);
  std::vector<std::vector<double>> rows;
  for (const Run& run : runs)
    rows.push_back(run.values.size() == width ? run.values : std::vector<double>(width, run.values.front()));
  if (by_states) {
    std::vector<std::vector<double>> turned(width, std::vector<double>(rows.size()));
    for (std::size_t s = 0; s < rows.size(); ++s)
      for (std::size_t a = 0; a < width; ++a) turned[a][s] = rows[s][a];
    rows = std::move(turned);
  }
  // The states' chances, when read already, number the columns.
  const std::size_t states = rows.front().size();
  for (const auto& [symbol, value] : r_.inputs) {
    const ProcedureInput* in = find_input(p_, symbol);
    if (!in || in->type != "vector" || !text_holds_all(in->meaning, Lex::state_probabilities_meaning)) continue;
    const json::Value* chances = std::get_if<json::Value>(&value);
    if (!chances || chances->items().size() != states) return;
  }
  // "…; option 2 = 100 if up, 50 if down": the table's telling ends with its last state.
  const std::size_t first = runs.front().tokens.front(), last = runs.back().end;
  json::Value matrix = json::Value::array();
  for (const std::vector<double>& row : rows) {
    json::Value values = json::Value::array();
    for (double v : row) values.push_back(json::Value::number(v));
    matrix.push_back(std::move(values));
  }
  // "invest gives 1000 if the market is up and -400 if down": the states told with an action's values name the
  // columns, for the chances told of them.
  const auto told_every_state = [&](const Run& run) {
    return run.states.size() == states && std::none_of(run.states.begin(), run.states.end(),
                                                       [](const auto& words) { return words.empty(); });
  };
  const auto named = std::find_if(runs.begin(), runs.end(), told_every_state);
  if (by_actions && named != runs.end()) {
    // "in a dry year and 50 in a wet one": the noun "one" stands for is no state's own word.
    std::vector<std::vector<std::string>> told = named->states;
    const auto ends_in_stand_in = [](const std::vector<std::string>& words) {
      return lex(Lex::noun_stand_ins).contains(words.back());
    };
    if (std::any_of(told.begin(), told.end(), ends_in_stand_in))
      for (std::vector<std::string>& words : told) words.pop_back();
    const bool named_apart = std::none_of(told.begin(), told.end(), [](const auto& words) { return words.empty(); });
    std::optional<std::vector<std::string>> keys = named_apart ? state_and_its_ellipsis(told) : std::nullopt;
    if (!keys && named_apart) keys = told_keys(told, true);
    if (keys) {
      if (!states_named_in_column_order(*keys, {first, last})) return;
      told_state_keys_ = *keys;
      first_state_words_ = named->states.front();
    }
  } else if (by_states) {
    // "If it's legit those cost us $0, $15 and $35; if it's fraud …": each run's opening names its state.
    std::vector<std::vector<std::string>> opened;
    for (const Run& run : runs) opened.push_back(run.opening_state);
    const auto unnamed = [](const std::vector<std::string>& words) { return words.empty(); };
    const bool named_apart = std::none_of(opened.begin(), opened.end(), unnamed);
    if (const std::optional<std::vector<std::string>> keys = named_apart ? told_keys(opened, false) : std::nullopt)
      told_state_keys_ = *keys;
  } else if (by_actions) {
    // "Profit if the economy is strong vs weak: radio 50 vs 10, …": the states listed once before the rows.
    if (const std::optional<std::vector<std::string>> keys = states_listed_before(first, states)) {
      if (!states_named_in_column_order(*keys, {first, last})) return;
      told_state_keys_ = *keys;
    }
  }
  for (const Run& run : runs)
    for (std::size_t k : run.tokens) consumed_[k] = true;
  for (std::size_t k : row_names) consumed_[k] = true;
  for (const Run& run : runs)
    r_.negations_read.insert(r_.negations_read.end(), run.negations.begin(), run.negations.end());
  // "A1: 10, 5; A2: 7, 6": the rows' own labels are the table's names for its actions; they ask about nothing.
  for (std::size_t k = 0; k <= last; ++k)
    if (t_[k].kind == TokenKind::Word && is_numbered_label(t_[k].raw)) notation_tokens_[k] = true;
  assign(table->symbol, std::move(matrix));
}

// "if the economy is strong vs weak: radio 50 vs 10": `count` words joined by "vs", "/" or "or" right before the
// colon that opens the table's rows, which start at token `first`.
std::optional<std::vector<std::string>> ReadingSteps::states_listed_before(std::size_t first, std::size_t count) const {
  std::size_t colon = first;
  while (colon > 0 && t_[colon - 1].raw != ":" && !ends_sentence(t_[colon - 1])) --colon;
  if (colon == 0 || t_[colon - 1].raw != ":") return std::nullopt;
  std::vector<std::string> keys;
  std::size_t k = colon - 1;  // the colon; the words and their joiners stand before it
  while (keys.size() < count) {
    if (k == 0 || t_[k - 1].kind != TokenKind::Word) return std::nullopt;
    keys.insert(keys.begin(), t_[--k].text);
    if (keys.size() == count) break;
    if (k == 0 || !lex(Lex::pair_joiners).contains(t_[k - 1].text)) return std::nullopt;
    --k;
  }
  return keys;
}

}  // namespace qv::reader
