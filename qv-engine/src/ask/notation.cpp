// Standard notation read against one procedure. Each reading is exact about its shape (a distribution call
// with the right number of parameters, a probability term that maps onto the procedure's own events, a count
// with its connector), so that what it places is what the question states; anything else is left to the
// placing by words. The steps run in a fixed order: a value read by an earlier step is no longer there for a later
// one.
#include "ask/notation_steps.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "py/py_str_case.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace notation {

InputRole role_of(std::string_view symbol) {
  std::vector<std::string> parts = split_at(python_lower(symbol), '_');
  InputRole role;
  const std::string& last = parts.back();
  const bool digits = !last.empty() && std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (parts.size() >= 2 && (last.size() == 1 || digits)) {
    role.group = last;
    parts.pop_back();
  } else if (parts.size() == 1) {
    std::size_t cut = last.find_last_not_of("0123456789");
    if (cut != std::string::npos && cut + 1 < last.size()) {
      role.group = last.substr(cut + 1);
      parts.back() = last.substr(0, cut + 1);
    }
  }
  role.base = parts.back();
  parts.pop_back();
  for (const std::string& p : parts) role.qualifier += (role.qualifier.empty() ? "" : "_") + p;
  return role;
}

std::optional<std::string> group_name(const Token& t) {
  if (t.kind == TokenKind::Number)
    return is_whole(t.value) && t.value >= 0 && t.value <= 9 ? std::optional(t.text) : std::nullopt;
  if (t.kind != TokenKind::Word) return std::nullopt;
  std::string raw = t.raw;
  // "B's", or "Bs" typed without its apostrophe: a capital's possessive ("Is" opens a question).
  const bool bare_possessive = raw.size() == 2 && raw[0] >= 'A' && raw[0] <= 'Z' && raw[0] != 'I' && raw[1] == 's';
  const bool possessive = raw.ends_with("'s") || bare_possessive;
  if (possessive) raw.resize(raw.size() - (bare_possessive ? 1 : 2));
  const std::size_t at = raw.rfind('_');
  const bool subscript = at != std::string::npos;
  if (subscript) raw = raw.substr(at + 1);
  // "λ2 ~ Gamma(30, 12)", "p1": a letter with its group's digit glued on is subscripted as "λ_2" is.
  std::size_t letter_end = 0;
  const char32_t letter = raw.empty() ? U'\0' : utf8_next(raw, letter_end);
  const bool numbered_letter = !subscript && letter_end + 1 == raw.size() && is_unicode_alpha(letter) &&
                               raw.back() >= '0' && raw.back() <= '9';
  if (numbered_letter) raw = raw.substr(letter_end);
  if (raw.size() != 1) return std::nullopt;
  const char c = raw[0];
  // A lone lower-case "a" is the article.
  if (c == 'a' && !possessive && !subscript) return std::nullopt;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
    return std::string(1, static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  return std::nullopt;
}

NotationSteps::NotationSteps(const Procedure& p, const Tokens& t, const std::vector<bool>& consumed,
                             const std::vector<std::string>& taken)
    : p_(p), t_(t), used_(consumed), taken_(taken) {
  for (const ProcedureInput& in : p.inputs) roles_.push_back(role_of(in.symbol));
}

// The distributions written with their parameters, in the order their groups are numbered: the order written, but
// "use a Beta(8, 3) in place of my actual Beta(10, 2)" puts the thing replaced first, as the reference.
std::vector<std::pair<std::size_t, Call>> NotationSteps::calls_in_order() const {
  std::vector<std::pair<std::size_t, Call>> calls;
  for (std::size_t i = 0; i < t_.size(); ++i)
    if (!used_[i])
      if (std::optional<Call> call = call_at(t_, i)) calls.emplace_back(i, *call);
  for (std::size_t c = 0; c + 1 < calls.size(); ++c) {
    const auto& [first, first_call] = calls[c];
    const auto& [second, second_call] = calls[c + 1];
    if (first_call.info.family != second_call.info.family) continue;
    bool replaces = false;
    for (std::size_t k = first_call.last + 1; k < second && !ends_sentence(t_[k]); ++k)
      replaces = replaces || table_phrase_at(t_, k, Lex::replacement_phrases) > 0;
    if (replaces) std::swap(calls[c], calls[c + 1]);
  }
  return calls;
}

NotationReading NotationSteps::run() {
  unit_scales();
  parameters_spelled_out_again();
  item_indices_listed();
  item_range_named();
  counts_said_again();
  prior_mean_said_again();
  posteriors_from_counts();
  posterior_gammas_from_counts();
  for (const auto& [i, call] : calls_in_order()) place_call(i, call);
  // After the calls: a prior written "uniform Beta(1, 1)" is placed by its call.
  flat_beta_prior();
  even_splits();
  even_prior_chance();
  sampling_spreads();
  prior_location_over_pseudo_observations();
  normal_prior_in_words();
  value_with_its_sd();
  repeated_labels();
  group_labels();
  probability_terms();
  indexed_probabilities();
  log_evidences_term_by_term();
  probabilities_term_by_term();
  signal_likelihoods_term_by_term();
  inverse_conditional_asked();
  binomial_model();
  share_with_its_count();
  count_aliases();
  every_one_succeeded();
  counts();
  shares_of_a_total();
  counts_after_their_total();
  counts_of_an_earlier_total();
  numbered_from_zero();
  counts_by_place();
  bounded_count();
  counts_by_category();
  category_counts_from_shares();
  results_written_as_signs();
  results_written_as_verdicts();
  results_counted_by_verdict();
  both_results_positive();
  one_result_told_by_its_place();
  odds_ratios();
  ranges();
  sample_means();
  hypotheses();
  probabilities_set_against_each_other();
  even_split_null();
  alternative_centred_on_the_null();
  one_sigma_marks();
  uncertainty_pairs();
  named_uncertainties();
  half_widths();
  powers();
  power_of_a_shape();
  outcome_chances();
  return std::move(out_);
}

// "falls per 1000 bed-days", "(failures per 1000 h)", "rates (per 1000 units)", "times t = 1.2, 0.8 (×1000 h)": a
// round number between "per" after a noun or a bracket, or a times sign, and a unit says what the values are counted
// in; it is no value of its own.
void NotationSteps::unit_scales() {
  for (std::size_t k = 2; k + 1 < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number || t_[k].value < 10 || !is_power_of_ten(t_[k].value) ||
        t_[k + 1].kind != TokenKind::Word || is_stop_word(t_[k + 1].text))
      continue;
    // "12 per 1000 adults" is a share: a count stands before "per".
    const bool after_noun = t_[k - 2].kind == TokenKind::Word && !is_stop_word(t_[k - 2].text) &&
                            (k < 3 || t_[k - 3].kind != TokenKind::Number);
    const bool per_thing = is_word_in(t_, k - 1, Lex::per_whole_links) && (after_noun || is_symbol(t_, k - 2, "("));
    const bool times = (is_symbol(t_, k - 1, "*") || is_word(t_, k - 1, "x")) && is_symbol(t_, k - 2, "(");
    if (per_thing || times) use(k, k);
  }
}

bool NotationSteps::free(std::size_t input) const {
  const std::string& s = p_.inputs[input].symbol;
  return std::find(taken_.begin(), taken_.end(), s) == taken_.end();
}

void NotationSteps::give(std::size_t input, InputValue v) {
  out_.values.emplace_back(p_.inputs[input].symbol, std::move(v));
  taken_.push_back(p_.inputs[input].symbol);
}

void NotationSteps::use(std::size_t from, std::size_t to) {
  for (std::size_t k = from; k <= to; ++k) {
    used_[k] = true;
    out_.read_tokens.push_back(k);
  }
}

bool NotationSteps::writes(std::string_view raw) const {
  return std::any_of(t_.begin(), t_.end(), [&](const Token& t) { return t.raw == raw || t.text == raw; });
}

bool NotationSteps::writes_a_word_of(Lex words) const {
  for (std::size_t k = 0; k < t_.size(); ++k)
    if (is_word_in(t_, k, words)) return true;
  return false;
}

bool NotationSteps::writes_a_phrase_of(Lex phrases) const {
  for (std::size_t k = 0; k < t_.size(); ++k)
    if (table_phrase_at(t_, k, phrases)) return true;
  return false;
}

bool meaning_holds(const ProcedureInput& in, std::initializer_list<std::string_view> words) {
  const std::vector<std::string> meaning = text_words(in.meaning);
  return std::all_of(words.begin(), words.end(), [&](std::string_view w) {
    return std::find(meaning.begin(), meaning.end(), w) != meaning.end();
  });
}

bool counts_results(const ProcedureInput& in, std::string_view kind) { return meaning_holds(in, {"number", kind}); }

bool NotationSteps::numeric(const ProcedureInput& in) const {
  return in.type.empty() || in.type == "number" || in.type == "integer";
}

InputValue NotationSteps::number_for(const ProcedureInput& in, double x) const {
  if (in.type == "integer" && is_whole(x)) return InputValue{static_cast<std::int64_t>(x)};
  return InputValue{x};
}

}  // namespace notation

NotationReading read_notation(const Procedure& procedure, const Tokens& tokens, const std::vector<bool>& consumed,
                              const std::vector<std::string>& taken) {
  return notation::NotationSteps(procedure, tokens, consumed, taken).run();
}

std::vector<std::string_view> distributions_taken(const Procedure& procedure) {
  static const Tokens kNoTokens;
  static const std::vector<bool> kNothingRead;
  return notation::NotationSteps(procedure, kNoTokens, kNothingRead, {}).families_taken();
}

}  // namespace qv
