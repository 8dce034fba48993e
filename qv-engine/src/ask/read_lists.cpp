// Lists: bracketed lists, items told one by one, functions written per index, probabilities told one by one (one
// value for every item is read beside, in read_same_values.cpp).
#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"

namespace qv::reader {

namespace {

// "[θ_L, θ_U]", "[q_0.10, q_0.90]": a bracket of two names, each opening with a letter, writes the two ends of what
// is asked, and holds no value.
bool names_two_ends(std::string_view bracket) {
  if (bracket.size() < 2 || bracket.front() != '[') return false;
  const std::vector<std::string> items = split_at(bracket.substr(1, bracket.size() - 2), ',');
  // A letter, Latin or of another script ("θ").
  const auto a_name = [](const std::string& item) {
    const std::size_t first = item.find_first_not_of(' ');
    const auto c = first == std::string::npos ? 0u : static_cast<unsigned char>(item[first]);
    return std::isalpha(c) || c >= 0x80;
  };
  return items.size() == 2 && std::all_of(items.begin(), items.end(), a_name);
}

}  // namespace

void ReadingSteps::lists() {
  payoffs_by_numbers();
  payoffs_by_stated_states();
  payoffs_by_stated_actions();
  payoffs_by_runs();
  payoffs_by_cells();
  signal_chances_by_state();
  indexed_function_values();
  const bool reads_runs = takes_lists();
  // "(1, 2), (3, 5)" are points; "(0.1, 0.3, 0.6)" is a list in round brackets, as is a pair given a name
  // ("n_h = (40, 40)", "p(M_k) = (0.3, 0.7)").
  auto is_pair = [&](std::size_t j) {
    if (consumed_[j] || t_[j].kind != TokenKind::List || !t_[j].raw.starts_with('(') || is_distribution_call(j))
      return false;
    if (j >= 2 && (t_[j - 1].raw == "=" || t_[j - 1].raw == ":") &&
        (t_[j - 2].kind == TokenKind::Word || t_[j - 2].raw == ")"))
      return false;
    std::optional<json::Value> list = parse_list_value(t_[j].raw);
    return list && list->items().size() == 2;
  };
  std::size_t pairs = 0;
  for (std::size_t j = 0; j < t_.size(); ++j) pairs += is_pair(j) ? 1 : 0;
  std::vector<ListCandidate> candidates;
  for (std::size_t j = 0; j < t_.size(); ++j) {
    if (consumed_[j]) continue;
    if (t_[j].kind == TokenKind::List) {
      if (pairs >= 2 && is_pair(j))
        doubt("points written as pairs are read only by a documented form");
      std::optional<json::Value> list = parse_list_value(t_[j].raw);
      if (list && is_interval(j, *list)) {
        const std::optional<double> lo = json_finite_number(list->items()[0]);
        const std::optional<double> hi = json_finite_number(list->items()[1]);
        if (!lo || !hi || !range_limits(*lo, *hi)) ++r_.unread;
      } else if (list && is_distribution_call(j)) {
        if (!names_the_standard_normal_worked_under(j, *list) && !written_twice(j, *list)) ++r_.unread;
      } else if (list) {
        candidates.push_back({j, j, std::move(*list)});
      } else if (!is_applied_bracket(j) && !names_two_ends(t_[j].raw)) {
        doubt("a list that is not a list of numbers");
      }
      consumed_[j] = true;
    } else if (t_[j].kind == TokenKind::Number && reads_runs) {
      if (auto rows = rows_in_words(j)) {
        candidates.push_back(std::move(*rows));
        j = candidates.back().last;
        continue;
      }
      if (auto by_place = values_by_place(j)) {
        candidates.push_back(std::move(*by_place));
        j = candidates.back().last;
        continue;
      }
      if (auto by_group = values_by_group(j)) {
        candidates.push_back(std::move(*by_group));
        j = candidates.back().last;
        continue;
      }
      std::vector<std::size_t> run = number_run(j);
      if (run.size() == 1)
        if (const std::optional<std::size_t> second = second_named_measurement(j)) run.push_back(*second);
      // "inputs 1, 2, 3 raised in turn": the numbers name the things, they list no values.
      if (names_a_numbered_thing(run.back())) {
        // The list these numbers number its things by is read by now: later steps would not see it beside them.
        if (numbers_the_things_of_a_list(run.front()))
          for (std::size_t k : run) consumed_[k] = true;
        j = run.back();
        continue;
      }
      if (run.size() >= 3 || (run.size() == 2 && pair_names_a_list(run))) {
        candidates.push_back(read_run(run));
        // "Log evidences: Weibull −120.4, lognormal −118.9, …": a run whose items are named before their numbers
        // is labelled before its first name.
        if (items_named_before(run.front())) candidates.back().token = run.front() - 1 - name_link_before(run.front());
      }
      j = run.back();
    }
  }
  for (ListCandidate& c : told_by_item_) candidates.push_back(std::move(c));
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const ListCandidate& a, const ListCandidate& b) { return a.token < b.token; });
  join_bracketed_rows(candidates);
  place_lists(candidates);
  linear_coefficients();
  linear_map_rows();
  named_terms();
  function_written_unread();
  polynomial_coefficients();
  power_law_product();
  term_coefficients();
  for (const ProcedureInput* in : unset_inputs(Family::List))
    if (in->type == "vector" && text_holds_all(in->meaning, Lex::probability_list_meaning)) {
      probabilities_one_by_one(*in);
      if (!is_assigned(*in)) chances_in_brackets_after_the_states(*in);
      if (!is_assigned(*in)) one_of_two_states(*in);
    }
}

// "0.02 under the first supplier, 0.05 under the second and 0.10 under the third", "0.1 if the bird is at site 1,
// 0.4 at site 2 and 0.25 at site 3", "0.05 for A, 0.2 for B": values told one place after another, each with its
// place after it (an ordinal, a noun with its number counting up from one, or a capital letter from A), are a list
// in the places' order. The places' numbers are read as names.
std::optional<ReadingSteps::ListCandidate> ReadingSteps::values_by_place(std::size_t j) {
  constexpr std::size_t kPlaceReach = 7;  // tokens between a value and its place: "if the bird is at site 1"
  constexpr std::size_t kMinItems = 2;
  const LexTable& ordinals = lex(Lex::ordinal_words);
  const auto between_items = [&](std::size_t m) { return t_[m].kind == TokenKind::Word || t_[m].raw == ","; };
  std::vector<std::size_t> values, places;
  for (std::size_t k = j; k < t_.size() && t_[k].kind == TokenKind::Number && !consumed_[k];) {
    const double wanted = static_cast<double>(values.size() + 1);
    std::optional<std::size_t> place;
    for (std::size_t m = k + (is_percent(k) ? 2 : 1); m < t_.size() && m <= k + kPlaceReach && !place; ++m) {
      const Token& w = t_[m];
      if (w.kind == TokenKind::Number) {
        if (t_[m - 1].kind == TokenKind::Word && w.value == wanted) place = m;
        break;
      }
      if (w.kind != TokenKind::Word && w.raw != ",") break;
      if (w.kind == TokenKind::Word && ordinals.number_of(w.text) == wanted) place = m;
      // "0.05 for A, 0.2 for B": capital letters count the places as well.
      const char letter = static_cast<char>('A' + values.size());
      if (w.kind == TokenKind::Word && w.raw.size() == 1 && w.raw[0] == letter) place = m;
    }
    if (!place) break;
    values.push_back(k);
    places.push_back(*place);
    // The next value follows after words and commas only.
    std::size_t next = *place + 1;
    while (next < t_.size() && next <= *place + kPlaceReach && between_items(next)) ++next;
    if (next >= t_.size() || t_[next].kind != TokenKind::Number) break;
    k = next;
  }
  if (values.size() < kMinItems) return std::nullopt;
  for (std::size_t p : places)
    if (t_[p].kind == TokenKind::Number) consumed_[p] = true;
  ListCandidate list = read_run(values);
  list.last = places.back();
  return list;
}

// Whether groups told with their values between `first` and `last` keep the order the rest of the question names
// them in: each by a word of its own (not one every group has, "year"), or a form of it ("seasonality" of "a seasonal
// dip"); groups named nowhere else keep the order told.
bool ReadingSteps::groups_in_the_order_named(const std::vector<std::vector<std::string>>& groups, std::size_t first,
                                             std::size_t last) const {
  std::vector<std::optional<std::size_t>> named_at;
  for (const std::vector<std::string>& group : groups) {
    const auto own = [&](const std::string& w) {
      return std::any_of(groups.begin(), groups.end(), [&](const std::vector<std::string>& other) {
        return &other != &group && std::find(other.begin(), other.end(), w) != other.end();
      });
    };
    const auto names_it = [&](const std::string& said) {
      const auto its_form = [&](const std::string& w) { return same_stem(w, said) && !own(w); };
      return std::any_of(group.begin(), group.end(), its_form);
    };
    std::optional<std::size_t> at;
    for (std::size_t k = 0; k < t_.size() && !at; ++k)
      if ((k < first || k > last) && t_[k].kind == TokenKind::Word && names_it(t_[k].text)) at = k;
    named_at.push_back(at);
  }
  if (std::none_of(named_at.begin(), named_at.end(), [](const auto& at) { return at.has_value(); })) return true;
  for (std::size_t g = 0; g < named_at.size(); ++g)
    if (!named_at[g] || (g > 0 && *named_at[g] <= *named_at[g - 1])) return false;
  return true;
}

// "Prior Beta(2, 5), posterior Beta(3, 3). KL(Beta(2,5) || Beta(3,3))?": a distribution written again, by the same
// name and parameters, states nothing new.
bool ReadingSteps::written_twice(std::size_t j, const json::Value& list) const {
  for (std::size_t m = 1; m < t_.size(); ++m)
    if (m != j && t_[m].kind == TokenKind::List && is_distribution_call(m) && t_[m - 1].text == t_[j - 1].text)
      if (const std::optional<json::Value> other = parse_list_value(t_[m].raw); other && *other == list) return true;
  return false;
}

// "30% in an El Nino year, 10% in a neutral year and 20% in a La Nina year", "5% among the vaccinated and 20% among
// the unvaccinated": chances told one group after another, each with the same preposition and a short name of its
// group after it, are a list in the order told. Amounts so told ("pays 40 in a boom and 10 in a bust") are a table's.
std::optional<ReadingSteps::ListCandidate> ReadingSteps::values_by_group(std::size_t j) {
  constexpr std::size_t kGroupWords = 4;  // "in a La Nina year"
  constexpr std::size_t kMinItems = 2;
  const auto preposition_after = [&](std::size_t k) -> std::optional<std::string> {
    const std::size_t at = k + (is_percent(k) ? 2 : 1);
    if (!notation::is_word_in(t_, at, Lex::group_prepositions)) return std::nullopt;
    return t_[at].text;
  };
  const std::optional<std::string> preposition = preposition_after(j);
  if (!preposition) return std::nullopt;
  std::vector<std::size_t> values;
  std::vector<std::vector<std::string>> groups;  // each value's group words
  std::size_t last = j;
  const auto chance = [&](std::size_t k) { return is_percent(k) || (t_[k].value >= 0 && t_[k].value <= 1); };
  for (std::size_t k = j; k < t_.size() && t_[k].kind == TokenKind::Number && !consumed_[k] && chance(k) &&
                          is_percent(k) == is_percent(j) && preposition_after(k) == preposition;) {
    values.push_back(k);
    groups.emplace_back();
    std::size_t m = k + (is_percent(k) ? 3 : 2);
    while (m < t_.size() && m <= k + kGroupWords + 2 && t_[m].kind == TokenKind::Word && !separates_items(m)) {
      // "under the second valve": places counted by ordinals are read in their own order, elsewhere.
      if (lex(Lex::ordinal_words).contains(t_[m].text)) return std::nullopt;
      if (!is_stop_word(t_[m].text)) groups.back().push_back(t_[m].text);
      ++m;
    }
    last = m - 1;
    if (m < t_.size() && t_[m].kind == TokenKind::Number) return std::nullopt;
    if (m < t_.size() && t_[m].raw == ",") ++m;
    if (separates_items(m)) ++m;
    if (m >= t_.size() || t_[m].kind != TokenKind::Number) break;
    k = m;
  }
  if (values.size() < kMinItems || !groups_in_the_order_named(groups, values.front(), last)) return std::nullopt;
  // "0.85 for a success and 0.25 for a failure, so the likelihoods are [[0.85, 0.25], …]": told again in brackets.
  const auto written_again = [&](const Token& t) {
    const std::optional<json::Value> written = t.kind == TokenKind::List ? parse_list_value(t.raw) : std::nullopt;
    return written && std::all_of(values.begin(), values.end(), [&](std::size_t k) {
             return holds_entry(*written, is_percent(k) ? t_[k].value / 100 : t_[k].value);
           });
  };
  if (std::any_of(t_.begin(), t_.end(), written_again)) return std::nullopt;
  ListCandidate list = read_run(values);
  list.last = last;
  return list;
}

// "for a strong or weak market", "cols = outbreak / no outbreak": the pairs of states a question names as
// alternatives, by their key words (a state and its denial by the noun and the noun denied).
std::vector<std::vector<std::string>> ReadingSteps::states_named_as_alternatives() const {
  const auto named = [&](std::size_t k) {
    return k < t_.size() && t_[k].kind == TokenKind::Word && !is_stop_word(t_[k].text);
  };
  std::vector<std::vector<std::string>> pairs;
  for (std::size_t k = 1; k + 1 < t_.size(); ++k) {
    if (!lex(Lex::alternative_joiners).contains(t_[k].text) || !named(k - 1)) continue;
    const bool first_denied = k >= 2 && notation::is_word_in(t_, k - 2, Lex::plain_negations);
    // "a normal season versus a drought": an article may stand before the second state's name.
    const std::size_t after = notation::is_word_in(t_, k + 1, Lex::articles) ? k + 2 : k + 1;
    const bool second_denied = notation::is_word_in(t_, after, Lex::plain_negations);
    const std::size_t other = second_denied ? after + 1 : after;
    if (!named(other)) continue;
    // "a wet season versus a dry season": of two names that end in one noun, the words before it tell them apart.
    const bool shared_noun = !first_denied && !second_denied && k >= 2 && named(k - 2) && other + 1 < t_.size() &&
                             t_[other + 1].text == t_[k - 1].text;
    const std::size_t first_at = shared_noun ? k - 2 : k - 1;
    const std::vector<std::string> first{t_[first_at].text}, second{t_[other].text};
    if (!first_denied && !second_denied) pairs.push_back({t_[first_at].text, t_[other].text});
    else if (auto keys = state_and_its_denial(first, first_denied, second, second_denied, 2))
      pairs.push_back(std::move(*keys));
  }
  // "(rows corn, soybeans; columns wet, dry)": the two labels a table's columns are given.
  for (std::size_t k = 0; k + 3 < t_.size(); ++k) {
    if (!lex(Lex::column_nouns).contains(spell_symbol(t_[k].text))) continue;
    std::size_t first = k + 1;
    if (t_[first].raw == "=" || t_[first].raw == ":") ++first;
    const std::size_t joiner = first + 1, second = first + 2;
    const bool joined = joiner < t_.size() && (t_[joiner].raw == "," || t_[joiner].text == "and" ||
                                               lex(Lex::alternative_joiners).contains(t_[joiner].text));
    const bool third = second + 2 < t_.size() && t_[second + 1].raw == "," && named(second + 2);
    if (named(first) && joined && named(second) && !third) pairs.push_back({t_[first].text, t_[second].text});
  }
  return pairs;
}

// The state whose key word stands in the clause of the probability at `k`, within a few words of it.
std::optional<std::size_t> ReadingSteps::state_said_near(std::size_t k,
                                                         const std::vector<std::string>& state_keys) const {
  constexpr std::size_t kNear = 7;
  const auto ends_clause = [&](std::size_t j) { return ends_sentence(t_[j]); };
  std::optional<std::size_t> said;
  const auto look = [&](std::size_t j) {
    for (std::size_t s = 0; s < state_keys.size(); ++s)
      if (says_told_key(j, state_keys[s])) {
        if (said && *said != s) return false;
        said = s;
      }
    return true;
  };
  for (std::size_t j = k + 1; j < t_.size() && j <= k + kNear && !ends_clause(j); ++j)
    if (!look(j)) return std::nullopt;
  for (std::size_t j = k; j-- > 0 && j + kNear >= k && !ends_clause(j);)
    if (!look(j)) return std::nullopt;
  return said;
}

// "payoffs [[120, -30], [40, 40]] if state 1 has probability 0.35", "the probability of state 2 is 0.6": with
// two states, the one probability stated of a state named by its number gives the other as what is left.
void ReadingSteps::one_of_two_states(const ProcedureInput& in) {
  const ProcedureInput* table = decision_table();
  auto it = table ? assigned_.find(table->symbol) : assigned_.end();
  const auto* payoffs = it == assigned_.end() ? nullptr : std::get_if<json::Value>(&it->second);
  if (!payoffs || !payoffs->is_array() || payoffs->items().empty() ||
      !std::all_of(payoffs->items().begin(), payoffs->items().end(),
                   [](const json::Value& row) { return row.is_array() && row.items().size() == 2; }))
    return;
  std::optional<std::pair<std::size_t, std::size_t>> stated;  // the state's number, the probability's token
  // "Drilling pays 500 if there is oil and -200 if the well is dry … a 30% chance of oil": a state told in words
  // is named by its key word beside its probability, as is one of two a table was told for ("Payoffs for a strong
  // or weak market … a 45% chance of a strong market").
  std::vector<std::vector<std::string>> named_states = states_named_as_alternatives();
  named_states.insert(named_states.begin(), told_state_keys_);
  for (const std::vector<std::string>& state_keys : named_states) {
    for (std::size_t k = 0; k < t_.size() && state_keys.size() == 2; ++k) {
      if (!is_free_probability(k)) continue;
      const std::optional<std::size_t> state = state_said_near(k, state_keys);
      if (!state) continue;
      if (stated) return;
      stated = std::pair{*state + 1, k};
    }
    if (stated) break;
  }
  for (std::size_t k = 0; k + 1 < t_.size(); ++k) {
    std::optional<std::size_t> state = index_after(k, Lex::numbered_state_nouns);
    if (!state) continue;
    std::size_t p = k + 2;
    if (const std::size_t said = phrase_at(t_, p, Lex::state_probability_after)) {
      p += said;
    } else if (notation::phrase_before(t_, k, Lex::state_probability_before) && p < t_.size() &&
               (t_[p].text == "is" || t_[p].raw == "=")) {
      ++p;
    } else {
      continue;
    }
    if (p >= t_.size() || !is_free_probability(p) || *state > 2) continue;
    if (stated) return;  // two statements: the one-by-one reading's business
    stated = std::pair{*state, p};
  }
  if (!stated) return;
  const double x = probability_at(stated->second);
  json::Value values = json::Value::array();
  values.push_back(json::Value::number(stated->first == 1 ? x : share_left(x)));
  values.push_back(json::Value::number(stated->first == 1 ? share_left(x) : x));
  for (std::size_t c = stated->second; c <= stated_end(stated->second); ++c) consumed_[c] = true;
  assign(in.symbol, std::move(values));
}

// The number of "action 2", "state 1", after a noun of the table: a name, not a value.
std::optional<std::size_t> ReadingSteps::index_after(std::size_t k, Lex nouns) const {
  if (k + 1 >= t_.size() || t_[k].kind != TokenKind::Word || !lex(nouns).contains(t_[k].text) ||
      t_[k + 1].kind != TokenKind::Number)
    return std::nullopt;
  const double x = t_[k + 1].value;
  if (!(x >= 1 && x <= 9 && std::floor(x) == x) || is_percent(k + 1)) return std::nullopt;
  return static_cast<std::size_t>(x);
}

// `first`: the first item of the run, whose label the later items may leave out.
std::optional<ReadingSteps::ItemPair> ReadingSteps::item_pair_at(std::size_t a, const ItemPair* first) const {
  auto free_number = [&](std::size_t k) {
    return k < t_.size() && t_[k].kind == TokenKind::Number && !consumed_[k] && !is_percent(k);
  };
  auto word_at = [&](std::size_t k) -> std::string {
    if (k >= t_.size() || t_[k].kind != TokenKind::Word) return {};
    std::vector<std::string> parts = kept_parts(t_[k].text);
    return parts.empty() ? std::string() : parts.front();
  };
  // "4.0 cm with ...", "0.021 °C with ...": one unit after each item's value, the same for every item, written in
  // words or opened by its sign.
  auto unit_after = [&](std::size_t k) -> std::pair<std::string, std::size_t> {
    if (k + 1 >= t_.size() || (t_[k + 1].kind != TokenKind::Word && t_[k + 1].raw != "°")) return {};
    std::optional<UnitReading> unit = read_unit_after(t_, k);
    return unit ? std::pair{unit->unit_text, unit->token_count} : std::pair<std::string, std::size_t>{};
  };
  if (!free_number(a) || a + 1 >= t_.size()) return std::nullopt;
  auto [unit, unit_tokens] = unit_after(a);
  // "0.12 points with 9 degrees of freedom": a word of the question's own between a value and "with" is its unit.
  if (unit.empty() && a + 2 < t_.size() && t_[a + 1].kind == TokenKind::Word && !is_stop_word(t_[a + 1].text) &&
      t_[a + 2].text == "with") {
    unit = t_[a + 1].text;
    unit_tokens = 1;
  }
  std::size_t k = a + 1 + unit_tokens;
  if (k >= t_.size()) return std::nullopt;
  if (t_[k].text == "with") {
    ++k;
    if (k < t_.size() && lex(Lex::indefinite_articles).contains(t_[k].text)) ++k;
    // "0.4 with 6 degrees of freedom": the label after the second value.
    if (std::string label = word_at(k + 1); free_number(k) && !label.empty() && unit_after(k).first.empty())
      return ItemPair{a, k, k + 1, unit + "|" + label};
    // "0.12 with 5 degrees of freedom, 0.08 with 12 and 0.05 with 50": once said, the label is understood, and so
    // is the unit ("0.12 points with 9 degrees of freedom, … 0.08 with 4").
    const bool label_left_out = k + 1 >= t_.size() || t_[k + 1].kind != TokenKind::Word || is_stop_word(t_[k + 1].text);
    const std::string understood = first ? "|" + word_at(first->other + 1) : std::string();
    const bool same_label = first && (first->label == unit + understood ||
                                      (unit.empty() && first->label.ends_with(understood)));
    if (same_label && free_number(k) && label_left_out) return ItemPair{a, k, k, first->label};
    // "4.0 cm with a standard uncertainty of 0.12": the label before it.
    constexpr std::size_t kMaxLabelWords = 4;
    std::string label;
    std::size_t b = k;
    for (; b < t_.size() && b < k + kMaxLabelWords && t_[b].kind == TokenKind::Word; ++b)
      if (std::string w = word_at(b); !w.empty()) label += " " + w;
    if (b < t_.size() && (t_[b].raw == "=" || t_[b].raw == ":")) ++b;
    if (label.empty() || !free_number(b)) return std::nullopt;
    const auto [other_unit, other_tokens] = unit_after(b);
    return ItemPair{a, b, b + other_tokens, unit + "|" + label + "|" + other_unit};
  }
  if (t_[k].raw != "(") return std::nullopt;
  // "0.12 (9 dof)": the second value before its label in the brackets.
  if (std::string label = word_at(k + 2); free_number(k + 1) && !label.empty() && k + 3 < t_.size() &&
                                           t_[k + 3].raw == ")")
    return ItemPair{a, k + 1, k + 3, unit + "|" + label};
  // "1200 (standard error 150), 1350 (se 200)": a label of a few words, said again by its initials.
  constexpr std::size_t kBracketLabelWords = 3;
  std::string label, initials;
  std::size_t b = k + 1;
  for (; b < t_.size() && b <= k + kBracketLabelWords && t_[b].kind == TokenKind::Word; ++b)
    if (std::string w = word_at(b); !w.empty()) {
      label += (label.empty() ? "" : " ") + w;
      initials += w.front();
    }
  if (b < t_.size() && (t_[b].raw == "=" || t_[b].raw == ":")) ++b;
  if (label.empty() || !free_number(b) || b + 1 >= t_.size() || t_[b + 1].raw != ")") return std::nullopt;
  if (label.find(' ') != std::string::npos) label = initials;
  return ItemPair{a, b, b + 1, unit + "|" + label};
}

void ReadingSteps::item_lists() {
  if (unset_inputs(Family::List).size() < 2) return;
  for (std::size_t i = 0; i < t_.size(); ++i) {
    std::vector<ItemPair> items;
    for (std::size_t k = i; k < t_.size();) {
      std::optional<ItemPair> item = item_pair_at(k, items.empty() ? nullptr : &items.front());
      if (!item || (!items.empty() && item->label != items.front().label)) break;
      items.push_back(std::move(*item));
      // The next item starts at the next number of the sentence.
      for (k = items.back().last + 1; k < t_.size() && t_[k].kind != TokenKind::Number; ++k)
        if (t_[k].kind == TokenKind::List || t_[k].raw == "." || t_[k].raw == "?" || t_[k].raw == "!" ||
            t_[k].raw == ";")
          break;
    }
    if (items.size() < 2) continue;
    json::Value values = json::Value::array(), others = json::Value::array();
    for (const ItemPair& item : items) {
      values.push_back(json::Value::number(t_[item.value].value));
      others.push_back(json::Value::number(t_[item.other].value));
      consumed_[item.value] = consumed_[item.other] = true;
    }
    told_by_item_.push_back({items.front().value, items.front().value, std::move(values)});
    told_by_item_.push_back({items.front().other, items.front().other, std::move(others)});
    i = items.back().last;
  }
}

// "sd(x1) = 1, sd(x2) = 3", "u(x1) = 0.02 and u(x2) = 0.05": a quantity written of each numbered variable is
// the list of the input that quantity names, in the variables' order, when every number from 1 up is given.
void ReadingSteps::indexed_function_values() {
  struct Entry {
    std::size_t index, value, first;
  };
  std::map<std::string, std::vector<Entry>> by_name;
  for (std::size_t k = 0; k + 5 < t_.size(); ++k) {
    if (t_[k].kind != TokenKind::Word || t_[k + 1].raw != "(" || t_[k + 1].space_before || t_[k + 3].raw != ")")
      continue;
    std::optional<std::size_t> index = term_index(k + 2);
    const std::size_t v = k + 4 + (t_[k + 4].raw == "=" || t_[k + 4].raw == ":" ? 1 : 0);
    if (!index || v >= t_.size() || t_[v].kind != TokenKind::Number || consumed_[v] || is_percent(v)) continue;
    by_name[t_[k].text].push_back({*index, v, k});
  }
  for (auto& [name, entries] : by_name) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.index < b.index; });
    bool numbered = entries.size() >= 2;
    for (std::size_t e = 0; e < entries.size(); ++e) numbered = numbered && entries[e].index == e + 1;
    if (!numbered) continue;
    const ProcedureInput* target = list_input_written_as(entries.front().first);
    if (!target || target->type != "vector" || is_assigned(*target)) continue;
    json::Value values = json::Value::array();
    for (const Entry& e : entries) {
      values.push_back(json::Value::number(t_[e.value].value));
      for (std::size_t k = e.first; k <= e.value; ++k) consumed_[k] = true;
    }
    assign(target->symbol, std::move(values));
  }
}

// "The probabilities are 0.8 that the lot is good and 0.2 that it is bad", "the chance of oil is 0.25 (and of
// a dry well 0.75)", "a 25% chance of rain and a 75% chance of sun": probabilities written one by one, the
// first named as the input's, the others in the same sentence naming no other input, are its list when
// together they make 1. Percentages naming no input that split the whole ("rain comes 30% of the time and
// sun 70%") are shares of the states as well, and so are shares told of the whole ("the lower bowl is 0.3 of the
// stadium, club level 0.1 and the upper deck 0.6").
void ReadingSteps::probabilities_one_by_one(const ProcedureInput& in) {
  const auto of_the_whole = [&](std::size_t j) {
    return notation::is_word(t_, j + 1, "of") && notation::is_word_in(t_, j + 2, Lex::articles) && j + 3 < t_.size() &&
           t_[j + 3].kind == TokenKind::Word;
  };
  for (std::size_t j = 0; j < t_.size(); ++j) {
    if (!is_free_probability(j)) continue;
    const std::vector<ContextWord> context = list_context_words(t_, j, stated_end(j), false);
    // "60% chance of a ridge, 30% chance of a trough …" beside "chance of rain under each …": words that name this
    // input no less than any other name it, when it alone takes shares of a whole, which the run must make up.
    const auto alone_takes_shares = [&] {
      return std::none_of(p_.inputs.begin(), p_.inputs.end(),
                          [&](const ProcedureInput& other) { return &other != &in && of_shares(other); });
    };
    const bool named = names_best(context, in) || (names_as_well_as_any(context, in) && alone_takes_shares());
    if (!named && !((is_percent(j) || of_the_whole(j)) && !names_any(context))) continue;
    std::vector<std::size_t> parts{j};
    double sum = probability_at(j);
    for (std::size_t k = stated_end(j) + 1; k < t_.size() && !close_within(sum, 1.0, 1e-9); ++k) {
      const Token& t = t_[k];
      if (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";" || t.kind == TokenKind::List) break;
      if (t.kind != TokenKind::Number || consumed_[k]) continue;  // "state 2 0.6": a name already read
      if (!is_free_probability(k) || (!named && is_percent(k) != is_percent(j)) || is_stated_anew(k)) break;
      if (names_any(context_words(t_, k, stated_end(k) - k), &in)) break;
      parts.push_back(k);
      sum += probability_at(k);
    }
    if (parts.size() < 2 || !close_within(sum, 1.0, 1e-9)) continue;
    json::Value values = json::Value::array();
    for (std::size_t k : in_the_states_order(parts)) values.push_back(json::Value::number(probability_at(k)));
    for (std::size_t k : parts)
      for (std::size_t c = k; c <= stated_end(k); ++c) consumed_[c] = true;
    assign(in.symbol, std::move(values));
    return;
  }
}

// "Profit for low / high demand: …. High demand has probability 0.4 and low demand 0.6": chances told state by state
// take the order the question first lists the states in ("low / high", "dry, normal or wet"), when each chance is
// told with one of them; else the order they are told in.
std::vector<std::size_t> ReadingSteps::in_the_states_order(const std::vector<std::size_t>& parts) const {
  constexpr std::size_t kStateReach = 5;  // tokens before a chance where its state is said
  const auto joins = [&](std::size_t k) {
    return t_[k].raw == "/" || t_[k].raw == "," || t_[k].text == "or" || t_[k].text == "and";
  };
  for (std::size_t first = 0; first + 2 < parts.front(); ++first) {
    // A list of words joined by slashes, commas, "or" or "and", as long as the chances told.
    std::vector<std::string> states;
    std::size_t k = first;
    while (k < parts.front() && t_[k].kind == TokenKind::Word && !is_stop_word(t_[k].text)) {
      states.push_back(t_[k].text);
      if (k + 2 >= parts.front() || !joins(k + 1)) break;
      k += (k + 2 < t_.size() && joins(k + 2) && t_[k + 2].kind == TokenKind::Word) ? 3 : 2;
    }
    if (states.size() != parts.size()) continue;
    const auto state_at = [&](std::size_t j) -> std::optional<std::size_t> {
      for (std::size_t s = 0; s < states.size(); ++s)
        if (t_[j].text == states[s]) return s;
      return std::nullopt;
    };
    // The state said before the chance ("high demand has probability 0.4"), or after it ("a 40% chance demand is
    // high and 60% it stays low") when the first chance has none before it: every chance is told the same way.
    const auto said_before = [&](std::size_t part) {
      std::optional<std::size_t> said;
      for (std::size_t j = part; j-- > 0 && part - j <= kStateReach && t_[j].kind != TokenKind::Number;)
        if (const std::optional<std::size_t> s = state_at(j)) said = s;
      return said;
    };
    const auto said_after = [&](std::size_t part) -> std::optional<std::size_t> {
      const std::size_t from = stated_end(part) + 1;
      for (std::size_t j = from; j < t_.size() && j <= from + kStateReach; ++j) {
        if (t_[j].kind == TokenKind::Number || ends_sentence(t_[j])) break;
        if (const std::optional<std::size_t> s = state_at(j)) return s;
      }
      return std::nullopt;
    };
    const bool told_after = !said_before(parts.front()) && said_after(parts.front());
    std::vector<std::size_t> ordered(parts.size(), t_.size());
    for (std::size_t part : parts) {
      const std::optional<std::size_t> said = told_after ? said_after(part) : said_before(part);
      if (!said || ordered[*said] != t_.size()) break;
      ordered[*said] = part;
    }
    if (std::find(ordered.begin(), ordered.end(), t_.size()) == ordered.end()) return ordered;
  }
  // "… if it's fraud they cost $420 … fraud at 12% (so 88% legit)": the states a payoff table was told for, each
  // said beside one chance.
  if (told_state_keys_.size() == parts.size()) {
    std::vector<std::size_t> ordered(parts.size(), t_.size());
    for (std::size_t part : parts) {
      const std::optional<std::size_t> said = told_state_beside(part);
      if (!said || ordered[*said] != t_.size()) return parts;
      ordered[*said] = part;
    }
    return ordered;
  }
  return parts;
}

// The told state whose key word stands beside the chance at `k`, with no other value between: before it ("fraud at
// 12%"), else after it ("88% legit").
std::optional<std::size_t> ReadingSteps::told_state_beside(std::size_t k) const {
  constexpr std::size_t kReach = 4;
  const auto said_at = [&](std::size_t j) -> std::optional<std::size_t> {
    for (std::size_t s = 0; s < told_state_keys_.size(); ++s)
      if (says_told_key(j, told_state_keys_[s])) return s;
    return std::nullopt;
  };
  for (std::size_t j = k; j-- > 0 && j + kReach >= k && t_[j].kind != TokenKind::Number && !ends_sentence(t_[j]);)
    if (const std::optional<std::size_t> s = said_at(j)) return s;
  for (std::size_t j = stated_end(k) + 1; j < t_.size() && j <= stated_end(k) + kReach; ++j) {
    if (t_[j].kind == TokenKind::Number || ends_sentence(t_[j])) break;
    if (const std::optional<std::size_t> s = said_at(j)) return s;
  }
  return std::nullopt;
}

// "... and the budget is 0.7": a number with its own verb or sign before it starts a statement of its own.
bool ReadingSteps::is_stated_anew(std::size_t k) const {
  if (k == 0) return false;
  const Token& before = t_[k - 1];
  return before.raw == "=" || before.raw == ":" || lex(Lex::stating_verbs).contains(before.text);
}

std::size_t ReadingSteps::stated_end(std::size_t k) const { return is_percent(k) ? k + 1 : k; }

double ReadingSteps::probability_at(std::size_t k) const { return is_percent(k) ? t_[k].value / 100 : t_[k].value; }

bool ReadingSteps::is_free_probability(std::size_t k) const {
  if (t_[k].kind != TokenKind::Number || consumed_[k] || (k > 0 && t_[k - 1].raw == "^")) return false;
  const double x = probability_at(k);
  return x > 0.0 && x < 1.0 && (is_percent(k) || !read_unit_after(t_, k));
}

// "Yields came out 7.9, 8.4, … and the simulated rainfall was 560, 610, …; the true mean rainfall is 600 mm": a
// known mean of what one list holds ("known mean of the control") lies among that list's values. Two lists of one
// length placed by their words or order, not written with their symbols, go the other way round when the known mean
// lies among the other list's values only.
void ReadingSteps::lists_by_their_known_mean() {
  const auto list_at = [&](const ProcedureInput& in) -> const json::Value* {
    const auto it = assigned_.find(in.symbol);
    const json::Value* list = it == assigned_.end() ? nullptr : std::get_if<json::Value>(&it->second);
    return list && list->is_array() && !list->items().empty() ? list : nullptr;
  };
  const auto range_holds = [](const json::Value& list, double x) {
    const auto below = [&](const json::Value& v) { return json_finite_number(v).value_or(NAN) <= x; };
    const auto above = [&](const json::Value& v) { return json_finite_number(v).value_or(NAN) >= x; };
    return std::any_of(list.items().begin(), list.items().end(), below) &&
           std::any_of(list.items().begin(), list.items().end(), above);
  };
  const auto written_with_value = [&](const ProcedureInput& in) {
    for (std::size_t k = 0; k + 1 < t_.size(); ++k)
      if (spell_symbol(t_[k].text) == in.symbol && (t_[k + 1].raw == "=" || t_[k + 1].raw == ":")) return true;
    return false;
  };
  for (const ProcedureInput& mean : p_.inputs) {
    const auto told = assigned_.find(mean.symbol);
    const double* known = told == assigned_.end() ? nullptr : std::get_if<double>(&told->second);
    if (!known) continue;
    // "known mean of the control": the words after "of" name the list it is the mean of.
    const std::vector<std::string> meaning = split_words(tokenize_question(mean.meaning));
    const auto of = std::find(meaning.begin(), meaning.end(), "of");
    const auto is_mean = [](const std::string& w) { return lex(Lex::mean_nouns).contains(w); };
    if (of == meaning.end() || std::none_of(meaning.begin(), of, is_mean)) continue;
    WordSet of_what;
    of_what.extend(std::vector<std::string>(of + 1, meaning.end()));
    for (const ProcedureInput& own : p_.inputs) {
      const std::vector<std::string> own_words = text_words(own.meaning);
      const json::Value* own_list = list_at(own);
      if (!own_list || std::none_of(own_words.begin(), own_words.end(), [&](const std::string& w) {
            return of_what.contains(w);
          }))
        continue;
      for (const ProcedureInput& other : p_.inputs) {
        const json::Value* other_list = &other == &own ? nullptr : list_at(other);
        if (!other_list || other_list->items().size() != own_list->items().size() || written_with_value(own) ||
            written_with_value(other))
          continue;
        if (!range_holds(*own_list, *known) && range_holds(*other_list, *known))
          std::swap(assigned_[own.symbol], assigned_[other.symbol]);
      }
    }
  }
}

}  // namespace qv::reader
