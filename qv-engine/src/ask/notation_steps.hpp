// The steps of reading standard notation against one procedure, and what they share: the tokens, the tokens read
// so far, the inputs given a value. Each family of notation lives in a file of its own: distributions written with
// their parameters and values labelled per group (notation_distributions.cpp), probability notation and stated
// chances (notation_probability.cpp), counts and averages (notation_counts.cpp), ranges (notation_ranges.cpp),
// hypotheses (notation_hypotheses.cpp), uncertainties and powers (notation_uncertainty.cpp), and the order of a
// stated comparison (notation_comparisons.cpp).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qv/ask_lexicon.hpp"
#include "qv/ask_notation.hpp"

namespace qv::notation {

inline bool is_symbol(const Tokens& t, std::size_t i, std::string_view raw) {
  return i < t.size() && t[i].kind == TokenKind::Symbol && t[i].raw == raw;
}
// "A", "B": a capital letter written alone, which names a thing; the article "a" is written small.
inline bool is_capital_letter(const Token& t) {
  return t.kind == TokenKind::Word && t.raw.size() == 1 && t.raw[0] >= 'A' && t.raw[0] <= 'Z';
}
// "1/6", "2/3": a number at `k`, a slash written close and a number other than 0, which write one value.
inline bool fraction_at(const Tokens& t, std::size_t k) {
  return k + 2 < t.size() && t[k].kind == TokenKind::Number && is_symbol(t, k + 1, "/") && !t[k + 1].space_before &&
         !t[k + 2].space_before && t[k + 2].kind == TokenKind::Number && t[k + 2].value != 0.0;
}
inline bool is_word(const Tokens& t, std::size_t i, std::string_view text) {
  return i < t.size() && t[i].kind == TokenKind::Word && t[i].text == text;
}
// Whether token i is a word of the lexicon's table.
inline bool is_word_in(const Tokens& t, std::size_t i, Lex table) {
  return i < t.size() && t[i].kind == TokenKind::Word && lex(table).contains(t[i].text);
}
// Whether any of the words is one of the lexicon's table.
inline bool any_word_in(const std::vector<std::string>& words, Lex table) {
  const LexTable& known = lex(table);
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return known.contains(w); });
}
// Whether the word begins with one of the lexicon table's stems ("success" of "successes").
inline bool begins_with_stem(std::string_view word, Lex stems) {
  const std::vector<std::string>& all = lex(stems).words();
  return std::any_of(all.begin(), all.end(), [&](const std::string& stem) { return word.starts_with(stem); });
}
// The tokens of the first phrase of the lexicon's table, in its order, written from token k; 0 when none is.
inline std::size_t table_phrase_at(const Tokens& t, std::size_t k, Lex phrases) {
  for (const std::string& phrase : lex(phrases).words())
    if (const std::size_t length = phrase_length_at(t, k, phrase)) return length;
  return 0;
}
// Whether a phrase of the lexicon's table ends just before token `end` ("all but" before "one", "every one of the"
// before a count).
inline bool phrase_before(const Tokens& t, std::size_t end, Lex phrases) {
  if (end == 0 || end > t.size()) return false;
  for (std::string_view phrase : lex(phrases).words()) {
    // Most tokens end no phrase: the last word tells at once.
    if (t[end - 1].text != phrase.substr(phrase.rfind(' ') + 1)) continue;
    const auto words = static_cast<std::size_t>(std::count(phrase.begin(), phrase.end(), ' ')) + 1;
    if (words <= end && phrase_length_at(t, end - words, phrase) == words) return true;
  }
  return false;
}
// "… 60 (in $ thousands)", "9.5 ± 0.1 ($m)": the token after a remark in brackets opening at `at` that holds no
// value, which says nothing of the values; `at` itself when no such remark opens there.
inline std::size_t after_a_remark(const Tokens& t, std::size_t at) {
  if (!is_symbol(t, at, "(")) return at;
  std::size_t close = at + 1;
  while (close < t.size() && t[close].raw != ")" && t[close].kind != TokenKind::Number) ++close;
  return close < t.size() && t[close].raw == ")" ? close + 1 : at;
}
// The brackets around token `k` within its sentence, the opening one and the closing one: "… worth 2500 (we paid
// for product we did not need) …".
inline std::optional<std::pair<std::size_t, std::size_t>> brackets_around(const Tokens& t, std::size_t k) {
  std::size_t open = k;
  while (open > 0 && t[open - 1].raw != "(" && t[open - 1].raw != ")" && !ends_sentence(t[open - 1])) --open;
  if (open == 0 || t[open - 1].raw != "(") return std::nullopt;
  for (std::size_t close = k + 1; close < t.size() && !ends_sentence(t[close]) && t[close].raw != "("; ++close)
    if (t[close].raw == ")") return std::pair{open - 1, close};
  return std::nullopt;
}
// A value told after a verb or noun of loss ("loses 40", "a $100 loss") is a negative payoff; one told with its
// minus sign already ("skipping it costs -100") says the same loss, not a gain.
inline double as_told_lost(double value, bool lost) { return lost && value > 0.0 ? -value : value; }
inline bool is_whole(double x) { return std::isfinite(x) && std::floor(x) == x && std::fabs(x) < 9.2e18; }
inline bool is_power_of_ten(double x) {
  while (x >= 10.0 && std::fmod(x, 10.0) == 0.0) x /= 10.0;
  return x == 1.0;
}
// "the 5xx rate", "429s per hour", "3pt shooting": whether the number at `p` is a whole one with letters written onto
// it that are no unit, no ordinal and no span of time: it names a thing, and states no value.
bool glued_to_a_name(const Tokens& t, std::size_t p);
// "the old page …, the new one …": the contrast of the word at `k`, when it has one and the question says it too;
// the word then names one of two groups, not data still to come.
std::optional<std::string> contrast_said(const Tokens& t, std::size_t k);

// Whether the input's meaning says every one of the words ("number of positive results" says "number" and
// "positive").
bool meaning_holds(const ProcedureInput& in, std::initializer_list<std::string_view> words);
// Whether the input counts test results of a kind ("number of positive results").
bool counts_results(const ProcedureInput& in, std::string_view kind);

// "positive, positive, then negative": the tokens of a run of two or more test verdicts told one by one from token
// `k`, none when no such run starts there.
std::vector<std::size_t> verdict_run_at(const Tokens& t, std::size_t k);

// The end of "k <words> in|of|among|out of <n>" or "k/n" starting at the number k; the position of n.
std::optional<std::size_t> count_total(const Tokens& t, std::size_t k);

// An input symbol read as (qualifier, base, group): "alpha_a" is (-, alpha, a), "shape1" is (-, shape, 1),
// "prior_sd" is (prior, sd, -), "future_trials" is (future, trials, -).
struct InputRole {
  std::string qualifier, base, group;
};

InputRole role_of(std::string_view symbol);

// The name of a group as written: "B", "B's", "p_B", "2".
std::optional<std::string> group_name(const Token& t);

// Whether the token puts the group before it first ("B beats A", "B > A"), or with `leading` false the group after
// it ("A is worse than B", "A < B").
bool states_comparison(const Token& t, bool leading);

enum class Family { Beta, Gamma, Normal, Dirichlet, InverseGamma };

struct FamilyInfo {
  Family family;
  std::string_view name;  // as the lexicon's distribution names give it
  std::size_t parameters;  // 0: any number of them, read as one list
  std::array<std::string_view, 2> input_bases;
  std::array<std::string_view, 2> letter_bases;  // inputs named by the parameters' letters ("mu", "sigma"), or none
};

struct Call {
  FamilyInfo info;
  std::vector<double> values;  // in parameter order
  std::size_t last;  // the token that closes it
};

// "Beta(2, 2)", "Beta(alpha = 2, beta = 3)", "Gamma(shape 3, rate 2)", "N(500, 3²)", "Dirichlet(1, 1, 1)".
std::optional<Call> call_at(const Tokens& t, std::size_t i);

class NotationSteps {
 public:
  NotationSteps(const Procedure& p, const Tokens& t, const std::vector<bool>& consumed,
                const std::vector<std::string>& taken);

  // The families whose parameters are inputs of the procedure, by the word that names them.
  std::vector<std::string_view> families_taken() const;

  NotationReading run();

 private:
  bool free(std::size_t input) const;
  void give(std::size_t input, InputValue v);
  void use(std::size_t from, std::size_t to);
  // Cheap tests of the question first: the steps below read the inputs' meanings only when it may matter.
  bool writes(std::string_view raw) const;
  bool writes_a_word_of(Lex words) const;
  bool writes_a_phrase_of(Lex phrases) const;
  // Whether the input's meaning says every one of the words ("prior", "probability"), spelled as text_words spells.
  bool numeric(const ProcedureInput& in) const;
  InputValue number_for(const ProcedureInput& in, double x) const;

  // ---- distributions written with their parameters ----
  std::optional<std::size_t> parameter_input(const FamilyInfo& f, std::size_t k, const std::string& group) const;
  std::vector<std::string> groups_of(const FamilyInfo& f) const;
  static std::optional<std::string> group_among(const Token& t, const std::vector<std::string>& groups);
  // `reach`: the tokens looked back over; a count's clause may name its group further back than a call does.
  std::optional<std::string> group_before(std::size_t i, const std::vector<std::string>& groups,
                                          std::size_t reach = 6) const;
  std::optional<std::string> group_after(std::size_t last, const std::vector<std::string>& groups) const;
  std::optional<std::string> contrasted_group_before(std::size_t k, const std::vector<std::string>& groups) const;
  std::optional<std::string> group_named_after_total(std::size_t total, const std::vector<std::string>& groups) const;
  bool takes_another_family(const FamilyInfo& f) const;
  std::vector<std::pair<std::size_t, Call>> calls_in_order() const;
  void place_call(std::size_t i, const Call& call);
  void place_centred_call(std::size_t i, const Call& call);
  void sampling_spreads();
  void group_labels();

  // ---- one label for the same parameter of several groups ----
  std::optional<std::size_t> labelled_value(std::size_t k, std::string_view base) const;
  std::optional<int> group_order_before(std::size_t k) const;
  void repeated_labels();
  bool said_of_all(std::size_t k) const;
  bool named_in_order(const std::vector<std::size_t>& values) const;

  // ---- probability notation ----
  struct Event {
    std::string event, given;
    bool negated = false;  // the condition is the complement
    bool complement = false;  // the event is the complement: P(not A|B)
    bool operator==(const Event&) const = default;
  };
  struct Term {
    Event e;
    std::optional<double> value;
    std::size_t first, last;
  };
  static std::optional<Event> event_of_symbol(std::string_view symbol);
  static bool is_negation(const Tokens& t, std::size_t k);
  static bool complement_said_before(const Tokens& t, std::size_t i);
  std::optional<Term> term_at(std::size_t i) const;
  bool is_event_letter(std::size_t k) const;
  std::optional<Term> spoken_term_at(std::size_t i) const;
  static void names_shortened_joined(std::vector<Term>& terms, std::vector<std::string>& names);
  static void complement_named_by_its_own(std::vector<Term>& terms, std::vector<std::string>& names);
  void probability_terms();
  static std::optional<Event> renamed(const Term& term, const std::vector<std::string>& names,
                                      const std::vector<std::string>& map);
  template <class Named>
  static std::optional<Named> named_by(const Term& term, const std::vector<std::string>& names,
                                       const std::vector<std::string>& map,
                                       const std::vector<std::pair<Event, Named>>& named);
  static std::optional<std::pair<std::string, int>> indexed_event(const std::string& name);
  void indexed_probabilities();
  void log_evidences_term_by_term();
  void signal_likelihoods_term_by_term();
  void inverse_conditional_asked();
  void probabilities_term_by_term();

  // ---- odds written as "4 to 1" ----
  void odds_ratios();

  // ---- outcomes with their chances ----
  struct Chance {
    std::size_t first, last;
    double outcome, probability;
  };
  std::optional<std::pair<double, std::size_t>> probability_at(std::size_t k) const;
  std::optional<Chance> chance_at(std::size_t i, bool named_before) const;
  std::optional<Chance> chance_in_brackets_at(std::size_t i, bool named_before) const;
  std::optional<Chance> chance_told_first_at(std::size_t i, bool named_before) const;
  std::optional<Chance> share_of_time_at(std::size_t i) const;
  std::optional<Chance> amount_otherwise_at(std::size_t i) const;
  double amount_as_told(std::size_t i, double amount) const;
  void outcome_chances();
  void unit_scales();
  std::size_t past_words_in_brackets(std::size_t k) const;
  std::optional<std::size_t> even_split_after(std::size_t k) const;
  std::vector<Chance> even_split_between() const;
  std::vector<Chance> equal_chances() const;

  // ---- counts and averages ----
  struct CountPair {
    std::optional<std::size_t> successes, trials;
    bool complete() const { return successes && trials; }
  };
  CountPair count_pair(std::string_view qualifier) const;
  bool has_symbol(std::string_view s) const;
  bool assigned_by_name(std::size_t input) const;
  void binomial_model();
  std::optional<std::size_t> category_counts_input() const;
  bool names_an_input(const std::string& word) const;
  void item_indices_listed();
  void item_range_named();
  std::optional<std::size_t> words_between(std::size_t from, std::size_t to) const;
  bool opens_with_their_total(const std::vector<std::size_t>& run) const;
  void counts_by_category();
  void category_counts_from_shares();
  void share_with_its_count();
  void count_aliases();
  bool counts_the_other_outcome(std::size_t k, std::size_t n) const;
  bool asks_of_the_other_outcome() const;
  bool speaks_of_future(std::size_t from, std::size_t to) const;
  void every_one_succeeded();
  bool only_number_of_its_sentence(std::size_t k) const;
  std::optional<std::pair<std::size_t, std::size_t>> worded_gamma_prior() const;
  void counts();
  bool names_what_a_rate_counts(const std::string& noun) const;
  bool takes_posterior(std::size_t input) const;
  bool says_prior(std::size_t k) const;
  bool tells_counts_seen() const;
  bool called_a_prior(std::size_t i, std::size_t last) const;
  bool called_flat(std::size_t i) const;
  bool restates_the_named_prior(const Call& call) const;
  std::optional<std::pair<double, std::size_t>> share_of_total_at(std::size_t p) const;
  std::optional<std::pair<double, std::size_t>> share_after_total(std::size_t n) const;
  std::optional<std::pair<double, std::size_t>> count_told_at(std::size_t k) const;
  std::optional<std::pair<double, double>> stated_beta_prior() const;
  std::optional<std::size_t> exposure_after(std::size_t k) const;
  std::optional<std::size_t> exposure_before(std::size_t k) const;
  std::optional<std::size_t> total_for_each() const;
  double exposure_block(std::size_t exposure) const;
  static bool same_unit_of_exposure(std::string_view a, std::string_view b);
  std::vector<std::size_t> count_run_at(std::size_t k) const;
  bool halves_written_at(std::size_t k) const;
  void even_prior_chance();
  std::optional<std::size_t> open_null_probability() const;
  void even_splits();
  void even_split_null();
  void results_written_as_signs();
  void results_written_as_verdicts();
  void results_counted_by_verdict();
  bool results_counted_after_their_verdict(std::size_t positives, std::size_t negatives);
  std::optional<std::size_t> counting_results(std::string_view kind) const;
  void posterior_gammas_from_counts();
  void parameters_spelled_out_again();
  void posteriors_from_counts();
  void flat_beta_prior();
  void shares_of_a_total();
  std::optional<std::size_t> count_after_total(std::size_t n) const;
  bool none_failed_before(std::size_t k) const;
  bool asks_the_event_told_after(std::size_t k) const;
  bool deed_after(std::size_t k) const;
  std::optional<std::pair<double, std::size_t>> share_after_its_total_at(std::size_t p) const;
  void counts_after_their_total();
  void counts_of_an_earlier_total();
  void counts_said_again();
  void total_said_before(std::size_t count, std::size_t total);
  void prior_mean_said_again();
  void probabilities_set_against_each_other();
  void numbered_from_zero();
  void both_results_positive();
  bool positive_said_again(std::size_t k) const;
  void one_result_told_by_its_place();
  void counts_by_place();
  void bounded_count();
  void sample_means();
  void counted_average(std::size_t mean);

  // ---- the values of the hypotheses, and ranges ----
  void alternative_centred_on_the_null();
  std::optional<std::pair<double, std::size_t>> hypothesis_value_at(std::size_t k) const;
  std::optional<std::size_t> hypothesis_input(const std::string& group, const std::string& named) const;
  void hypotheses_listed();
  void null_set_against_the_alternative();
  void hypotheses();
  struct StatedRange {
    double lower, upper;
    std::size_t first, last;  // the tokens that state it
  };
  std::optional<StatedRange> range_at(std::size_t k) const;
  std::optional<StatedRange> integral_bounds_at(std::size_t k) const;
  void ranges();

  // ---- values with their uncertainties, and powers ----
  struct StatedPair {
    std::optional<std::string> name;  // "a" of "a = 15 ± 0.3"
    std::size_t first, value, uncertainty, last;
    double to_value_unit = 1.0;  // the uncertainty's unit in the value's ("2 mm" beside "2.5 m")
    double sign = 1.0;           // -1 for a value taken away ("105.2 ± 0.8 - 98.7 ± 0.6")
    bool multiplied_or_divided = false;  // by the value after it ("7.2 ± 0.3 over 2.4 ± 0.1")
  };
  double uncertainty_of_pair(const StatedPair& pair) const;
  double value_of_pair(const StatedPair& pair) const;
  std::optional<StatedPair> pair_at(std::size_t i, bool labelled_before) const;
  std::optional<StatedPair> uncertainty_in_words(std::size_t v, bool labelled_before) const;
  std::optional<double> sign_joining(std::size_t i) const;
  bool multiplies_or_divides(std::size_t i) const;
  std::vector<StatedPair> pair_run(std::size_t i) const;
  void signed_coefficients(const std::vector<StatedPair>& run);
  std::optional<std::size_t> uncertainty_of(std::size_t value) const;
  bool takes_exponents() const;
  std::optional<std::size_t> only_input_meaning(Lex words) const;
  void half_widths();
  void one_sigma_marks();
  void value_with_its_sd();
  void normal_prior_in_words();
  void prior_location_over_pseudo_observations();
  void powers();
  void power_of_a_shape();
  void values_of_the_base(const std::string& letter);
  std::optional<std::size_t> uncertainty_value_at(std::size_t i) const;
  void named_uncertainties();
  void uncertainty_pairs();
  bool place_named_pairs(std::vector<StatedPair> run, const std::vector<std::pair<std::size_t, std::size_t>>& numbers);
  bool written_in_order(const std::string& first, const std::string& second) const;
  bool told_against_the_formula(const StatedPair& first, const StatedPair& second) const;

  const Procedure& p_;
  const Tokens& t_;
  std::vector<bool> used_;
  std::vector<std::string> taken_;
  std::vector<InputRole> roles_;
  bool even_split_said_ = false;
  NotationReading out_;
};

}  // namespace qv::notation
