// The steps of reading a question against one procedure, and what they share: the tokens, the values assigned so
// far, the reading being built. Each step lives in a file of its own; this class is the working state they pass on.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "py/py_str_case.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_notation.hpp"
#include "qv/ask_reading.hpp"
#include "qv/ask_values.hpp"
#include "qv/utf8.hpp"

namespace qv::reader {

enum class Family { Number, List, Choice };

bool in_family(const ProcedureInput& in, Family f);

std::size_t depth_wanted(const ProcedureInput& in);

// The phrases, as words, that choose `choice` when the question holds one of them: its own name, and the names
// people write in full for it ("the cosine of 0.9 rad" chooses "cos").
std::vector<std::vector<std::string>> choice_phrases(const std::string& choice);
std::vector<std::string> without_articles(std::vector<std::string> words);

// "inverse sine", "hyperbolic cosine": a word that makes another function of a named one.
bool makes_another_function(std::string_view w);

bool is_operation_word(std::string_view w);

// The nouns that name an arithmetic result ("the product of", "their ratio"), unlike "times" or "total",
// which also count and sum up.
bool is_operation_noun(std::string_view w);

// The words for the operation a word names: a capability that speaks of a product also speaks of "times", one of a
// sum of a "total". The word alone when it names no operation.
std::vector<std::string_view> operation_kin(std::string_view w);
// An input whose values must add up to 1 ("weights of the strata, summing to 1").
bool of_shares(const ProcedureInput& in);

// The operation a written sign stands for; "|" stands for none.
std::optional<std::string_view> operation_of_sign(std::string_view sign);

// "the log rate", "the ratio rate", "the relative error": a word before a quantity that makes another quantity
// of it.
bool changes_the_quantity(std::string_view w);

// Counts written as words ("the two states") name no subject.
bool is_number_word(std::string_view w);

// The everyday names of what the procedure's distributions describe: a beta posterior is the posterior of a
// proportion ("the defect rate", "the share who respond"), a gamma posterior that of a rate of events.
WordSet subject_words(const Procedure& p);

// "the alternative", "the null": the hypotheses H1 and H0 by their everyday names.
std::optional<std::string_view> hypothesis_symbol(std::string_view word);
bool means_the_same_under_h1_and_h0(const ProcedureInput& h1, const ProcedureInput& h0);

// "even prior odds", "equal odds": odds of 1, which a capability speaking of odds states itself. The word for
// the odds, when the tokens from `i` on say so.
std::optional<std::string_view> odds_of_one_at(const Tokens& t, std::size_t i);

// "over", "against", "versus", "vs": a word that sets one value or hypothesis against another.
bool is_comparing(std::string_view w);

bool is_acronym(const Token& t);

// "Hypotheses H1, H2, H3", "models M1 to M4", "0.5 x1 + 0.3 x2 + 0.2 x3": a letter numbered three times or more
// labels the items of a list, and names no subject of its own.
// "A1", "x2": a letter and a number that label one item of several.
bool is_numbered_label(std::string_view raw);
bool labels_a_series(const Tokens& tokens, const Token& t);

// What may follow a word value of an explicit assignment: the end of a clause.
bool is_clause_end(const Token& t);

std::string quoted(std::string_view text);

// A plane angle is a pure number in radians: "x = 0.3 rad" or "30 deg" gives a number input its value.
bool is_plane_angle(const Dimension& d);

bool is_pure_number_unit(const UnitReading& u);

double in_pure_number(double x, const UnitReading& u);

// Lookups of the question's words in the lexicon's tables.

// "4 in 100", "3 out of 20": the token of the whole the number at `k` is a part of, if any.
std::optional<std::size_t> whole_of_part(const Tokens& t, std::size_t k);

// A share the number at `k` tells: "12%", "4 in 100", or a probability told in words ("with probability 0.9",
// "a 0.7 chance", "0.4 of smokers"); its value as a probability and the last token that writes it.
struct ShareValue {
  double value;
  std::size_t last;
};
std::optional<ShareValue> told_share_at(const Tokens& t, std::size_t k);

// The number of tokens from `k` on that write a phrase of the table ("out of", "in either case"), the longest
// one; 0 when they write none.
std::size_t phrase_at(const Tokens& t, std::size_t k, Lex table);

// Whether the word begins with a stem of the table ("favour" of "favouring", "correlat" of "correlated").
bool starts_with_any(std::string_view w, Lex stems);

// "the standard uncertainties of the outputs": whether the word at `k` of an asked phrase is the kind an uncertainty
// after it is unless said otherwise, which a capability whose words (`known`) do not say the other kind gives.
bool says_the_default_uncertainty_kind(const std::vector<std::string>& head, std::size_t k, const WordSet& known);

// Whether one of the words is a word of the table.
bool holds_any(const std::vector<std::string>& words, Lex table);
bool holds_any(const WordSet& words, Lex table);
bool part_of_highest_density_name(const std::string& word);
// "the exact sd of the power, rather than the first-order one": whether token `k` is among the words a preference
// or a contrasting negation before it in its phrase sets aside.
bool set_aside_by_a_contrast(const Tokens& tokens, std::size_t k);
// "tomorrow", "next": a word that speaks of what is still to come or of a new observation.
bool says_what_is_to_come(std::string_view w);
// The input of `p` whose symbol is `symbol`; none when it has no such input.
const ProcedureInput* find_input(const Procedure& p, std::string_view symbol);
// "earns", "loses": a verb that tells what an action gains or costs.
bool is_payoff_verb(std::string_view w);
// The mark of a denied key of a payoff table's action or state: "not drilling" goes by "not_drilling", told apart
// from "drilling"; "no flood" by "not_flood".
inline constexpr std::string_view kNegatedAction = "not_";

// Whether the words hold every word of the phrase, wherever they stand: a question that says "standard" and
// "deviation" says "standard deviation".
bool says_every_word(const WordSet& words, std::string_view phrase);

// Whether the text holds every word or phrase of the table, each anywhere and as part of a longer word too
// ("payoff" of "payoffs").

class ReadingSteps {
 public:
  ReadingSteps(const ModelPack& model, const CapabilityIndex& index, const Procedure& procedure, const Tokens& tokens);
  Reading run();

 private:
  // A formula token: "e^" reads as "exp", so that "1 - e^(-x/R)" and "1 - exp(-x/R)" are one formula.
  struct FormulaToken {
    Token token;
    std::size_t source;  // its index among the tokens it was cut from
    std::string key;     // what must be written alike: a symbol or word as it is written
  };
  struct ListCandidate {
    std::size_t token;
    std::size_t last;  // its last token: the closing bracket, or the last number of a run (or its "%")
    json::Value value;
  };
  // "the repeatability component is 0.4 with 6 degrees of freedom and the reference standard 0.3 with 20
  // degrees of freedom", "components 1.2 (nu = 4) and 0.8 (nu = 9)": values told item by item, each with a
  // second value under one label, are two lists in the order of the items, placed as other lists are.
  struct ItemPair {
    std::size_t value, other, last;
    std::string label;
  };
  struct ToldCell {
    double value;
    std::size_t token;
  };
  struct Term {
    double coefficient;
    std::vector<std::string> variables;
  };
  struct PowerProduct {
    double constant;
    json::Value exponents;  // by the variables' numbers
    std::string letters;    // the variables' name before their numbers
    std::vector<std::string> factors;  // single letters ("E = 0.5 m v^2"), in the order written
  };
  static constexpr float kPlacingMargin = 1.5f;
  struct StatedNumber {
    std::size_t token;
    std::optional<UnitReading> unit;
    bool pct;
    std::size_t span;
    std::optional<std::string> slot;  // what is written before it to state its place in a result
    double value;  // the number, or the share "1 in 100" states
    bool share_of_a_whole = false;  // "1 in 100", "4/60"
  };
  // An output's meaning may write an input's letter after a word: "P(at most k events)", "chance that p is below
  // c". A number written straight after that word ("at most 3", "is below 0.25") is that input's value, and
  // the words before it name the result only because the result is defined by it.
  static constexpr float kSlotScore = 3.0f;
  // What a list of counts of the things named after it adds to the input of a sample's sizes.
  static constexpr float kCountedThingsScore = 3.0f;

  // reading.cpp
  const QuantityKind* kind_of(const ProcedureInput& in) const;
  bool has_dimension(const ProcedureInput& in) const;
  void doubt(std::string text);
  void unaccounted_word(std::string text);
  bool classical_method_named();
  const WordSet& words_of(const ProcedureInput& in);
  std::optional<std::string> list_named_before(std::size_t k, const ProcedureInput& unread);
  void names_given_as_inputs();
  void assign(const std::string& symbol, InputValue v);
  bool is_assigned(const ProcedureInput& in) const;
  std::vector<const ProcedureInput*> unset_inputs(Family f) const;

  // read_notation.cpp: Notation, written formulas and explicit assignments ("k = 7", "Beta(2, 3)", "7 successes in 10 trials").
  void notation();
  static std::vector<FormulaToken> formula_tokens(const Tokens& tokens, bool open_brackets);
  void written_formulas();
  const ProcedureInput* letter_input(const FormulaToken& f);
  bool alike(const FormulaToken& q, const FormulaToken& text);
  bool read_formula_at(const std::vector<FormulaToken>& q, std::size_t a, const std::vector<FormulaToken>& text,
                       std::size_t m);
  const ProcedureInput* input_named(const Token& name);
  const ProcedureInput* input_by_greek_initial(const std::string& name) const;
  const std::optional<std::string>& name_letter(const ProcedureInput& in);
  std::vector<std::size_t> stated_failures();
  void trials_from_failures(const std::vector<std::size_t>& failures);
  std::optional<Tokens> counts_as_figures() const;
  bool unit_said_of_another_value(std::size_t value, const std::string& unit_text) const;
  void explicit_assignments();
  void runs_after_written_calls();
  const ProcedureInput* list_input_written_as(std::size_t at) const;
  const ProcedureInput* number_input_lettered(const Token& name) const;
  const ProcedureInput* null_value_written_as(std::size_t name_at) const;
  void stated_calls();
  void symbols_called_on_letters();
  const ProcedureInput* input_of_the_noun_after(std::size_t value_at);
  bool rows_named_by_number(std::size_t first_name);
  static bool writes_name(const ProcedureInput& in, const Token& name);

  // read_lists.cpp: Lists: bracketed lists, items told one by one, functions written per index, probabilities told one by one.
  void lists();
  void lists_by_their_known_mean();
  void same_value_for_every_item();
  // read_losses.cpp: Losses of a choice to act, told clause by clause.
  // The loss of acting for nothing and the loss of not acting when it was needed, if the capability takes them.
  std::pair<const ProcedureInput*, const ProcedureInput*> losses_of_acting() const;
  void losses_by_condition();
  void loss_told_as_a_multiple();
  // read_signals.cpp: Chances of a test's signal told state by state.
  void signal_chances_by_state();
  bool signal_chances_by_state(const ProcedureInput& table, const std::vector<std::string>& state_keys);
  std::optional<std::size_t> state_said_after(std::size_t k, const std::vector<std::string>& state_keys) const;
  bool denies_a_state_after(std::size_t k) const;
  void one_of_two_states(const ProcedureInput& in);
  std::optional<std::size_t> told_state_beside(std::size_t k) const;
  std::optional<std::size_t> state_said_near(std::size_t k, const std::vector<std::string>& state_keys) const;
  std::vector<std::vector<std::string>> states_named_as_alternatives() const;
  std::vector<std::size_t> in_the_states_order(const std::vector<std::size_t>& parts) const;
  std::optional<ItemPair> item_pair_at(std::size_t a, const ItemPair* first) const;
  void item_lists();
  // read_records.cpp: Records told one by one, several labelled values of each item.
  const ProcedureInput* list_input_labelling(std::size_t k, const std::vector<const ProcedureInput*>& lists);
  void values_beside_labelled_ones(const std::vector<const ProcedureInput*>& lists,
                                   const std::map<const ProcedureInput*, std::vector<std::size_t>>& told,
                                   std::size_t items);
  void records_told_one_by_one();
  void unlabelled_value_of_each_record(const std::vector<const std::vector<std::size_t>*>& records,
                                       const std::vector<const ProcedureInput*>& lists, std::size_t items);
  void item_numbers(std::size_t items);
  void indexed_function_values();
  std::optional<std::size_t> index_after(std::size_t k, Lex nouns) const;
  void probabilities_one_by_one(const ProcedureInput& in);
  bool is_stated_anew(std::size_t k) const;
  std::size_t stated_end(std::size_t k) const;
  double probability_at(std::size_t k) const;
  bool is_free_probability(std::size_t k) const;

  // read_group_shares.cpp: Shares told of groups: "3% of laptops are faulty; the test flags 92% of faulty ones and 4% of good ones".
  void group_shares();
  void chances_with_and_without();
  void group_asked_of(const std::vector<std::string>& condition_words, const std::vector<std::string>& others_words);
  bool event_of_the_asked_group();

  // read_payoffs.cpp: Payoff tables told in sentences: "drilling earns 50 if there is oil and loses 10 otherwise".
  const ProcedureInput* input_meaning(std::string_view type, Lex says) const;
  const ProcedureInput* payoff_table() const;
  const ProcedureInput* loss_table() const;
  // The table of a decision capability: its payoffs, or else its losses.
  const ProcedureInput* decision_table() const;
  static bool is_loss_verb(std::string_view w);
  void payoffs_by_numbers();
  void payoffs_by_stated_states();
  void payoffs_by_stated_actions();
  std::optional<std::pair<std::vector<std::string>, std::size_t>> state_told_after(std::size_t at) const;
  static std::optional<std::vector<std::string>> state_and_its_denial(const std::vector<std::string>& first,
                                                                      bool first_denied,
                                                                      const std::vector<std::string>& second,
                                                                      bool second_denied, std::size_t states);
  static std::optional<std::vector<std::string>> state_and_its_ellipsis(
      const std::vector<std::vector<std::string>>& states);
  static std::optional<std::vector<std::string>> told_keys(const std::vector<std::vector<std::string>>& phrases,
                                                          bool from_end = false);
  bool says_told_key(std::size_t k, const std::string& key) const;
  std::optional<std::vector<std::string>> states_listed_before(std::size_t first, std::size_t count) const;
  std::size_t after_payoff_aside(std::size_t at) const;
  std::size_t after_value_unit(std::size_t at) const;
  std::optional<std::pair<std::size_t, std::size_t>> chance_in_brackets(std::size_t at) const;
  std::optional<std::pair<std::size_t, std::size_t>> number_in_brackets(std::size_t at) const;
  void chances_told_with_the_states(const std::vector<std::optional<std::size_t>>& told);
  void chances_in_brackets_after_the_states(const ProcedureInput& chances);
  bool states_named_in_column_order(const std::vector<std::string>& state_keys,
                                    std::pair<std::size_t, std::size_t> told, bool chances_told = false) const;
  void assign_told_payoffs(const ProcedureInput& table, const std::vector<std::string>& action_keys,
                           const std::vector<std::string>& state_keys, const std::vector<std::vector<ToldCell>>& rows,
                           std::pair<std::size_t, std::size_t> told, const std::vector<std::string>& first_state,
                           bool chances_told = false);

  // read_payoff_runs.cpp: Payoff and loss tables told as runs of values, one run per action or per state.
  std::optional<double> cell_value_at(std::size_t k) const;
  bool told_as_chance(std::size_t k) const;
  bool counts_actions_or_states(std::size_t k) const;
  bool names_a_row(std::size_t k) const;
  std::size_t after_told_state(std::size_t k) const;
  std::size_t after_unit_note(std::size_t k) const;
  void payoffs_by_runs();
  // read_payoff_cells.cpp: Payoff tables told one cell to a clause, with its action and its state.
  void payoffs_by_cells();

  // read_linear_maps.cpp: Linear maps written output by output.
  void linear_map_rows();
  // read_formulas.cpp: Formulas written out: linear sums, polynomials, named terms and power-law products.
  void linear_coefficients();
  void function_written_unread();
  bool writes_a_sum() const;
  bool writes_more_than_a_plain_sum() const;
  const ProcedureInput* coefficients_input() const;
  bool lists_hold_two_values() const;
  void difference_of_two_values();
  void coefficients_of_a_chain_in_words();
  void values_taken_away_unread();
  void correlation_of_two_values();
  void assumed_uniform_restated();
  void own_function_written();
  void polynomial_coefficients();
  const ProcedureInput* polynomial_input() const;
  bool takes_power_product(const ProcedureInput** exponents = nullptr, const ProcedureInput** constant = nullptr) const;
  bool starts_formula(std::size_t k) const;
  void term_coefficients();
  static bool names_a_term(const std::string& meaning, std::string_view variable);
  static bool is_term_coefficient(const ProcedureInput& in);
  bool takes_term_coefficients() const;
  const ProcedureInput* coefficient_input_of(const Term& term) const;
  std::optional<std::vector<Term>> read_terms(std::size_t k, std::vector<std::size_t>& numbers) const;
  void named_terms();
  std::optional<std::vector<Term>> read_named_terms(std::size_t k, std::vector<std::size_t>& numbers,
                                                    std::size_t& end) const;
  bool terms_told_in_order(const std::vector<Term>& terms, std::size_t from) const;
  bool values_of_named_terms(const std::vector<Term>& terms, std::size_t from);
  bool letter_given_a_value(std::string_view letter) const;
  static void add_spelled(WordSet& set, const std::string& word);
  std::optional<json::Value> read_polynomial(std::size_t k, std::vector<std::size_t>& numbers,
                                             std::size_t* end = nullptr) const;
  bool opens_a_named_formula(std::size_t equals) const;
  std::size_t times_at(std::size_t k) const;
  void powers_in_a_plain_product();
  bool raises_a_named_quantity(std::size_t k) const;
  void power_law_product();
  std::optional<PowerProduct> read_power_product(std::size_t k, std::vector<std::size_t>& numbers) const;
  std::optional<double> power_written_at(std::size_t& k, std::vector<std::size_t>& numbers) const;
  std::optional<PowerProduct> read_letter_product(std::size_t k, double constant,
                                                  std::vector<std::size_t>& numbers) const;
  bool values_named_in_formula_order(const std::vector<std::string>& factors) const;
  bool as_many_values_as_factors(const PowerProduct& product) const;
  std::optional<double> exponent_at(std::size_t k, std::size_t& end, std::vector<std::size_t>& numbers) const;
  bool values_named_in_order(const std::string& letters) const;
  std::optional<std::size_t> term_index(std::size_t k, std::string_view letters = {}) const;
  static bool is_times(const Token& t);
  static bool is_sign(const Token& t);
  static bool continues_expression(const Token& t);
  std::optional<json::Value> read_linear_sum(std::size_t first, std::vector<std::size_t>& numbers) const;

  // place_lists.cpp: Placing lists: runs of numbers, intervals, the labels before a value, and the list placement.
  bool names_best(const std::vector<ContextWord>& context, const ProcedureInput& in);
  bool names_as_well_as_any(const std::vector<ContextWord>& context, const ProcedureInput& in);
  bool names_any(const std::vector<ContextWord>& context, const ProcedureInput* except = nullptr);
  bool takes_lists() const;
  bool starts_list_run(std::size_t j) const;
  ListCandidate read_run(const std::vector<std::size_t>& run);
  void assign_named_run(const ProcedureInput& in, std::size_t name);
  std::optional<ListCandidate> rows_in_words(std::size_t j);
  std::optional<ListCandidate> values_by_place(std::size_t j);
  std::optional<ListCandidate> values_by_group(std::size_t j);
  bool written_twice(std::size_t j, const json::Value& list) const;
  bool groups_in_the_order_named(const std::vector<std::vector<std::string>>& groups, std::size_t first,
                                 std::size_t last) const;
  bool written_in_brackets(const json::Value& table) const;
  void join_bracketed_rows(std::vector<ListCandidate>& candidates);
  bool is_interval(std::size_t j, const json::Value& list) const;
  bool range_limits(double lo, double hi);
  const ProcedureInput* only_limit(std::string_view word) const;
  bool is_applied_bracket(std::size_t j) const;
  bool is_distribution_call(std::size_t j) const;
  bool names_the_standard_normal_worked_under(std::size_t j, const json::Value& list) const;
  bool is_percent(std::size_t k) const;
  bool said_with_a_list_of_theirs(const std::vector<std::size_t>& run, std::size_t last);
  bool pair_names_a_list(const std::vector<std::size_t>& run);
  std::vector<std::size_t> number_run(std::size_t j) const;
  std::optional<std::size_t> second_named_measurement(std::size_t j) const;
  bool separates_items(std::size_t k) const;
  bool items_named_before(std::size_t j) const;
  bool counts_things(const ListCandidate& c) const;
  std::size_t name_link_before(std::size_t k) const;
  bool may_carry_unit(std::size_t j) const;
  bool names_an_input(const Token& t) const;
  bool is_category_word(std::size_t k) const;
  bool states_another_quantity(std::size_t value_token, const std::vector<ContextWord>& context,
                               const ProcedureInput& in) const;
  std::vector<std::string> clause_words_before(std::size_t k) const;
  static bool names_log_or_ratio_of_odds(const std::vector<std::string>& words);
  static void keep_the_hypothesis_spoken_for(std::vector<std::string>& label);
  static bool states_a_whole_width(const std::vector<ContextWord>& context);
  bool names_another_input(const std::vector<std::string>& label, const ProcedureInput& in) const;
  std::optional<std::string> hypothesis_favoured_after(std::size_t value_token) const;
  std::optional<std::string> hypothesis_favoured_before(std::size_t value_token) const;
  std::optional<std::string> hypothesis_said_of(std::size_t value_token) const;
  static bool breaks_the_meanings_bounds(const json::Value& list, const ProcedureInput& in);
  bool labelled_as_durations(std::size_t first) const;
  bool not_of_its_kind(const ListCandidate& c, const ProcedureInput& in) const;
  static bool another_list_sums_to_one(const std::vector<ListCandidate>& candidates, std::size_t a,
                                       const ProcedureInput& in);
  bool lists_parted_by_their_sums(std::vector<ListCandidate>& candidates,
                                  const std::vector<const ProcedureInput*>& inputs);
  static bool is_absolute_spread(const ProcedureInput& in);
  bool is_part_of_a_magnitude(std::size_t value_token) const;
  bool named_again(std::size_t k) const;
  bool restates_a_chance_as_a_ratio(std::size_t k) const;
  bool names_the_unit_of_the_values(std::size_t k) const;
  static bool states_the_opposite(const std::vector<std::string>& label, const ProcedureInput& in);
  std::vector<std::string> label_before(std::size_t value_token) const;
  bool labelled_variance(std::size_t value_token) const;
  bool is_variance_of(std::size_t value_token, const ProcedureInput& in) const;
  static bool meaning_says(const ProcedureInput& in, std::string_view word);
  static bool meaning_says_any(const ProcedureInput& in, Lex table);
  bool order_agrees_with_words(const std::vector<ListCandidate>& candidates,
                               const std::vector<const ProcedureInput*>& inputs,
                               const std::vector<std::vector<float>>& s) const;
  void place_lists(std::vector<ListCandidate>& candidates);
  bool speaks_of_a_spread(const ProcedureInput& in);
  static bool is_spread_input(const ProcedureInput& in);
  static std::optional<std::vector<std::pair<std::size_t, std::size_t>>> only_reading_by_best_words(const std::vector<std::vector<float>>& s);
  static Assignment reading_by_elimination(const std::vector<std::vector<float>>& s);
  bool is_share_input(const ProcedureInput& in);
  void place_last_unnamed_list(const std::vector<ListCandidate>& candidates,
                               const std::vector<const ProcedureInput*>& inputs, const std::vector<std::vector<float>>& s,
                               Assignment& placed);

  // place_numbers.cpp: Placing single numbers: the words around each value decide the input it fills.
  std::optional<std::size_t> share_in_words(std::size_t p) const;
  double value_stated_at(std::size_t token) const;
  std::optional<std::size_t> each_tail(std::size_t p) const;
  static bool is_whole_count(double x);
  bool states_past_data_only() const;
  bool speaks_of_more_data() const;
  bool allowed(const StatedNumber& n, const ProcedureInput& in) const;
  void numbers();
  bool numbers_the_groups(const std::string& word) const;
  bool in_the_heading(std::size_t p) const;
  bool names_a_point_in_time(std::size_t p) const;
  bool writes_the_asked_form(std::size_t p) const;
  bool names_a_numbered_thing(std::size_t p) const;
  bool joined_to_a_name(std::size_t p) const;
  bool names_one_of_the_told_things(std::size_t p) const;
  bool numbers_the_things_of_a_list(std::size_t p) const;
  bool names_the_subject_of_a_verb(std::size_t p) const;
  bool numbers_a_thing_in_a_call(std::size_t p) const;
  void counts_of_the_noun_after(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                                std::vector<std::vector<float>>& s);
  std::optional<std::size_t> things_counted_by(const StatedNumber& n) const;
  void count_of_things(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                       std::vector<std::vector<float>>& s);
  void subjects_tell_apart(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                           const std::vector<std::vector<ContextWord>>& contexts, std::vector<std::vector<float>>& s,
                           const WordShares& shares);
  void favoured_over_other();
  std::optional<std::pair<const ProcedureInput*, const ProcedureInput*>> inputs_under_hypotheses() const;
  std::optional<std::size_t> next_value(std::size_t from, std::size_t reach) const;
  std::optional<std::size_t> value_of_side(std::size_t from, std::size_t end) const;
  bool written_alike(std::size_t a, std::size_t b) const;
  StatedNumber stated_at(std::size_t k) const;
  void subject_of_unnamed_value(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                                const std::vector<std::vector<ContextWord>>& contexts, std::vector<std::vector<float>>& s,
                                const WordShares& shares);
  bool alone_in_clause(std::size_t k) const;
  std::vector<ContextWord> clause_opening(std::size_t k) const;
  std::pair<std::size_t, bool> clause_start(std::size_t k) const;
  std::vector<ContextWord> sentence_subject(std::size_t k) const;
  std::vector<ContextWord> opening_words(std::size_t start, std::size_t k) const;
  bool restates_a_list(std::size_t token) const;
  bool counts_a_list(const StatedNumber& n) const;
  bool totals_a_list(const StatedNumber& n) const;
  bool restates_a_share(const StatedNumber& n) const;
  bool follows_a_comparison(std::size_t token) const;
  bool is_placed_list(const json::Value& list) const;
  static bool holds_entry(const json::Value& list, double x);
  void counts_in_words(const WordShares& shares);
  void verdict_told_once();

  // place_context.cpp: The context of a stated number: restatements, levels, shares of a group and result slots.
  void add_result_said_of_all(std::size_t p, std::vector<ContextWord>& context) const;
  bool is_repetition(std::size_t p) const;
  std::optional<std::int64_t> count_word(std::size_t p) const;
  bool restates_assigned(const StatedNumber& n, const std::vector<float>& row, const std::vector<ContextWord>& context);
  bool written_in_result(const StatedNumber& n);
  bool restates_a_told_ratio(const StatedNumber& n) const;
  std::vector<std::size_t> restatements(const std::vector<StatedNumber>& nums,
                                        const std::vector<const ProcedureInput*>& inputs,
                                        const std::vector<std::vector<float>>& s,
                                        const std::vector<std::vector<ContextWord>>& contexts);
  void unlabelled_repeats(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                          const std::vector<std::vector<float>>& s, Assignment& placed) const;
  void other_hypothesis_value(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                              const std::vector<std::vector<float>>& s, Assignment& placed);
  bool takes_a_share(const ProcedureInput& in) const;
  bool has_numbered_sibling(const ProcedureInput& in) const;
  bool counts_more_to_come(const StatedNumber& n, const ProcedureInput& in) const;
  bool counts_the_sample(const StatedNumber& n, const ProcedureInput& in) const;
  bool argument_of_a_result(std::size_t token) const;
  void lone_number(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                   const std::vector<std::vector<float>>& s, const std::vector<std::vector<ContextWord>>& contexts,
                   Assignment& placed);
  std::optional<std::size_t> value_named_after(const StatedNumber& n) const;
  void share_of_a_group(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                        const std::vector<std::vector<float>>& s, Assignment& placed);
  bool names_the_condition(std::size_t at) const;
  bool asked_as_the_condition(std::size_t at) const;
  static void add_parts_of(const Token& t, int& place, std::vector<ContextWord>& out);
  static bool states_how_common(const ProcedureInput& in);
  bool is_level(const ProcedureInput& in) const;
  void percent_level(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                     const std::vector<std::vector<float>>& s, const std::vector<std::vector<ContextWord>>& contexts,
                     Assignment& placed);
  const Tokens& meaning_tokens(const ProcedureOutput& out);
  const std::optional<std::string>& letter_of(const ProcedureInput& in);
  static std::optional<std::string> slot_before(const Tokens& t, std::size_t k);
  static std::optional<std::string> negated_bound(const Tokens& t, std::size_t at, std::string bound);
  std::optional<std::string> slot_word(const ProcedureOutput& out, const std::string& letter);
  const ProcedureOutput* result_slot(const StatedNumber& n, const ProcedureInput& in);
  bool in_result_slot(const StatedNumber& n, const ProcedureInput& in);
  bool null_value_favoured(const StatedNumber& n, const ProcedureInput& in) const;
  void asked_by_slot();
  static bool holds_number(const InputValue& v, double x);
  std::optional<std::string> word_before_written_call(const StatedNumber& n) const;
  bool labelled_as(const StatedNumber& n, const std::vector<ContextWord>& context, const ProcedureInput& in,
                   const WordSet& result);
  void check_result_words(const StatedNumber& n, const std::vector<ContextWord>& stated, const ProcedureInput& in);
  static std::vector<ContextWord> as_spread(std::vector<ContextWord> context);
  InputValue number_value(const StatedNumber& n, const ProcedureInput& in) const;

  // read_words.cpp: Choices, the question's own words, assembling the inputs, and the asked result.
  void choices();
  void question_words();
  float idf_or(const std::string& w, float missing) const;
  static std::vector<std::string> axes_named(const Tokens& t, Lex axis);
  void table_orientation(const ProcedureInput& in);
  void table_shape(const ProcedureInput& in, const InputValue& value);
  bool needed_by_the_choice(const ProcedureInput& in) const;
  void money_on_a_quantity_of_another_kind(const ProcedureInput& in, const InputValue& value);
  void distributions_in_the_divergences_order();
  void assemble();
  const ProcedureOutput* target_output() const;
  void optional_input_the_result_needs();
  void count_of_the_asked_bound();
  std::optional<std::string> update_of_the_stated_prior() const;
  std::optional<std::string> probability_of_a_named_result() const;
  void asked_quantity();
  std::optional<std::string> why_no_default_result() const;
  bool says_no_operation_of_several() const;

  // asked_result.cpp: What the question mentions: the capability's own words, operations and symbols.
  const WordSet& everyday();
  bool asks_for_a_prior_it_updates(const ProcedureOutput& target) const;
  bool asks_another_quantity(const ProcedureOutput& target) const;
  const WordSet& own_symbol_parts();
  const WordSet& subject();
  bool mentions(const std::string& word);
  bool odds_said_for_a_chance(const std::string& word) const;
  const WordSet& assumed();
  bool names_a_result(const std::string& word);
  bool mentions_operation(std::string_view word);
  bool says_operation(std::string_view word) const;
  std::optional<std::string> operation_another_result_names(const ProcedureOutput& chosen) const;
  const ProcedureOutput* same_result_of_said_operation(const ProcedureOutput& chosen) const;
  void take_the_primary_result();
  std::optional<std::string> factor_favouring_the_value_told() const;
  bool is_everyday_input_word(const std::string& word);
  bool names_a_capability(const std::string& word) const;
  std::vector<std::string> capabilities_named_by(const std::string& word) const;
  bool compound_of_its_own(std::string_view word) const;
  bool inside_call(std::size_t i) const;
  bool marks_a_symbol(std::size_t i) const;
  bool in_written_formula(std::size_t i) const;
  bool names_an_own_symbol(const Token& t) const;
  const WordSet& stated_subject_words();
  bool said_of_a_mentioned_thing(std::size_t i);
  bool names_what_the_story_is_about(std::size_t i) const;
  bool says_what_the_share_counts(std::size_t i) const;
  bool whole_made_by_another_operation(std::string_view word);
  bool own_operation_at(std::size_t k);
  bool operand_of_own_operation(std::size_t i);
  bool set_beside_own_operation(const std::string& word);
  std::string written_operation(std::size_t i) const;
  bool computes_operation(const std::vector<std::string_view>& kin) const;
  bool asks_own_operation(std::size_t i);
  bool joins_alternatives(std::size_t i);
  bool relative_to_itself(std::size_t i) const;
  bool sign_joins_not_operates(std::size_t i);

  // doubts.cpp: Doubts: words the capability has no place for, rivals, values still to come.
  void independence_contradicted();
  void unmentioned_words();
  void same_value_under_both_hypotheses();
  void table_kind_unsaid();
  bool said_as_a_verb(std::size_t i) const;
  bool acts_in_the_asked_clause(std::size_t i) const;
  bool noun_of_written_notation(std::size_t i) const;
  bool names_a_thing_of_its_own(std::size_t i) const;
  bool restates_the_asked_phrase(std::size_t i) const;
  bool names_a_labelled_group(std::size_t i) const;
  bool names_a_value_told_before(std::size_t i) const;
  bool counted_in_the_story(const std::string& s) const;
  bool in_a_remark_of_the_story(std::size_t i) const;
  bool names_the_favoured_hypothesis(std::size_t i) const;
  bool names_one_of_the_hypotheses(const std::string& s) const;
  bool verdict_told_in_words(const std::string& name) const;
  void rival_capabilities();
  void values_still_to_come();
  void several_results_told();
  void evidence_of_the_other_verdict();
  void results_counted_as_read();
  void measurements_of_different_kinds();
  void values_and_spreads_in_one_scale();
  void costs_beside_plain_amounts();
  void power_without_exponent();
  void central_interval_asked();
  void narrowest_interval_asked(const std::vector<std::string>& name);
  bool interval_kind_said(const std::string& name_word) const;
  bool highest_density_said() const;
  bool asks_a_prediction_it_does_not_make() const;
  bool asks_a_time_of_a_rate() const;
  void named_operation_unsaid();
  const std::vector<std::string>& name_words_in_order();
  void conversion_direction_unsaid();
  void location_asked_of_a_probability();
  bool letters_side_by_side(std::size_t k) const;
  bool x_between_operands(std::size_t k) const;
  bool says_joined_name_word(const Procedure& rival) const;
  bool could_mean(const Procedure& rival);
  bool gives_alike_result(const Procedure& rival, const ProcedureOutput& asked);
  void asked_words_and_own_score();

  // doubts_asked_words.cpp: Doubts on the asked words: words said against the capability and after the asked phrase.
  void asked_words_against_capability();
  bool denied_before_the_question(const std::string& word) const;
  // A word that names another capability or another result of this one: asked, it tells against this reading.
  bool names_something_else(const std::string& word);
  bool names_the_chosen_items(const std::string& word);
  bool asks_where_it_leaves() const;
  bool names_another_output(const std::string& word) const;
  bool describes_stated_values(const std::string& word, bool event, bool any_form = false) const;
  bool states_a_prior(std::size_t token) const;
  static std::optional<std::string> written_event(std::string_view text, bool conditional);
  bool states_the_asked_event(std::size_t token) const;
  bool introduces_stated_values(const std::string& word) const;
  bool asks_a_probability() const;
  bool target_is_about_the_condition();
  // "the percent chance that B is better", "in percent": a chance asked in percent is the chance itself.
  bool asked_in_percent(const std::string& word) const;
  bool is_own_name_for_result(const std::string& word);
  static bool coming_as_the_capability_speaks(const std::string& word, const WordSet& capability_words);
  bool names_own_result(const std::vector<std::string>& tail, std::size_t k, const std::string& part, const WordSet& d,
                        bool event);
  bool asked_as_share_of_results() const;
  void words_after_asked_phrase();

  const ModelPack& model_;
  const CapabilityIndex& index_;
  const Procedure& p_;
  const Tokens& t_;
  Reading r_;
  std::optional<std::size_t> entry_;
  std::vector<bool> consumed_;
  std::unordered_map<std::string, InputValue> assigned_;
  std::vector<WordSet> own_input_words_;  // for a procedure the index does not hold, or names the question gives
  const std::vector<WordSet>* input_words_ = nullptr;
  WordSet everyday_;  // the words of the inputs' everyday names, cut on first use
  WordSet assumed_;   // the words of the capability's assumptions, cut on first use
  WordSet result_names_;  // the words of the results' everyday names, cut on first use
  WordSet symbol_parts_;  // the words of the outputs' and inputs' symbols, cut on first use
  std::optional<WordSet> subject_;  // the everyday names of what its distributions describe, cut on first use
  std::optional<std::size_t> named_sum_at_;  // the "=" of a sum of named terms read ("cost = 20 × labour hours …")
  std::optional<WordSet> stated_subject_;  // the question's own names for the variable it states normal
  WordSet told_group_words_;               // the words of the groups told shares are said of ("power users")
  std::vector<const ProcedureInput*> chosen_;  // the choice inputs whose value the question names
  std::vector<std::string> first_state_words_;  // the words of a payoff table's first state, told in words
  std::vector<std::string> told_state_keys_;    // the key words of a payoff table's states, told in words
  WordSet chosen_words_;                       // and the words of those values
  WordSet assigned_words_;  // the words the question gives a value with "=" or "~" ("k = 0", "μ ~ N(0, 1)")
  WordSet operations_signed_;  // the operations written as signs between named quantities ("harvest / area")
  std::unordered_map<const ProcedureInput*, WordSet> other_input_words_;
  WordSet q_, spelled_q_;
  WordSet said_;  // the question's words as written and spelled, and the words its acronyms stand for
  WordSet spelled_acronyms_;  // the question's acronyms that stand for words of the capability's texts
  float thr_ = 0.0f;
  PhraseWords asked_;
  std::optional<std::string> notation_asked_;
  bool notation_asks_another_result_ = false;
  std::vector<bool> notation_tokens_;  // the tokens that notation read
  std::size_t notation_values_ = 0;
  std::size_t verdict_values_ = 0;  // chances of a test's verdicts placed by the verdicts the story tells
  std::vector<ListCandidate> told_by_item_;  // lists told one item at a time, placed with the others
  std::vector<Tokens> meaning_tokens_;  // the outputs' meanings, cut on first use
  std::vector<std::optional<std::string>> letters_;  // the inputs' letters, found on first use
  std::vector<std::optional<std::string>> name_letters_;  // the letters the inputs' meanings name them by
  // Of shares told of groups, whether the asked sentence speaks of the others' group (true) or the condition's.
  std::optional<bool> asks_of_the_others_;
  // Found once for judging every rival: the asked result's head words, the distributions this capability works
  // with that the question names, and the words of its inputs' meanings and symbols.
  std::optional<WordSet> asked_head_words_;
  std::optional<std::vector<std::string>> name_words_in_order_;
  // The value a Bayes factor is asked in favour of, or against ("against the 3% value"), found before placing.
  std::optional<std::size_t> favoured_value_;
  std::optional<std::vector<std::string_view>> families_said_;
  std::optional<WordSet> own_input_texts_;
};

}  // namespace qv::reader
