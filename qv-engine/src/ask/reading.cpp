// Reading a question against one procedure. Every problem becomes a missing input, a doubt or an unread
// value, never a refusal; the steps run in a fixed order because that order is the order of the doubts.
#include <cmath>

#include "ask/reading_steps.hpp"

namespace qv::reader {

namespace {

// The number of words of the phrase, when the tokens from `k` on write it; 0 otherwise.
std::size_t written_at(const Tokens& t, std::size_t k, std::string_view phrase) {
  std::size_t n = 0;
  for (std::size_t at = 0;; ++n) {
    const std::size_t blank = phrase.find(' ', at);
    if (k + n >= t.size() || t[k + n].text != phrase.substr(at, blank - at)) return 0;
    if (blank == std::string_view::npos) return n + 1;
    at = blank + 1;
  }
}

}  // namespace

bool in_family(const ProcedureInput& in, Family f) {
  switch (f) {
    case Family::Number: return in.type.empty() || in.type == "number" || in.type == "integer";
    case Family::List: return in.type == "vector" || in.type == "matrix" || in.type == "edges";
    case Family::Choice: return in.type == "choice";
  }
  return false;
}

std::size_t depth_wanted(const ProcedureInput& in) { return in.type == "vector" ? 1 : 2; }

// The phrases, as words, that choose `choice` when the question holds one of them. Articles are left out, of the
// phrases as of the question's words they are looked for in: "whose worst case is best" says "worst case is the
// best".
std::vector<std::vector<std::string>> choice_phrases(const std::string& choice) {
  std::vector<std::vector<std::string>> phrases{name_words(choice)};
  for (const auto& [in_full, short_form] : lex(Lex::choices_in_full).pairs())
    if (short_form == choice) phrases.push_back(name_words(in_full));
  for (std::vector<std::string>& phrase : phrases) phrase = without_articles(std::move(phrase));
  return phrases;
}

std::vector<std::string> without_articles(std::vector<std::string> words) {
  std::erase_if(words, [](const std::string& w) { return lex(Lex::articles).contains(w); });
  return words;
}

bool says_what_is_to_come(std::string_view w) {
  return lex(Lex::still_to_come_words).contains(w) || lex(Lex::new_observation_words).contains(w);
}

bool makes_another_function(std::string_view w) { return lex(Lex::functions_made_other).contains(w); }

bool is_operation_word(std::string_view w) { return lex(Lex::operation_words).contains(w); }

bool is_operation_noun(std::string_view w) { return lex(Lex::operation_nouns).contains(w); }

std::vector<std::string_view> operation_kin(std::string_view w) {
  const std::vector<std::string>* kin = lex(Lex::operation_kin).group_of(w);
  if (!kin) return {w};
  return std::vector<std::string_view>(kin->begin(), kin->end());
}

// The operation a written sign stands for; "|" stands for none.
std::optional<std::string_view> operation_of_sign(std::string_view sign) {
  return lex(Lex::sign_operations).value_of(sign);
}

// "the log rate", "the ratio rate", "the relative error": a word before a quantity that makes another quantity
// of it.
bool changes_the_quantity(std::string_view w) {
  return is_operation_word(w) || lex(Lex::quantity_transforms).contains(w);
}

// Counts written as words ("the two states") name no subject.
bool is_number_word(std::string_view w) {
  return lex(Lex::number_like_words).contains(w) || number_in_words(w).has_value();
}

// The everyday names of what the procedure's distributions describe.
WordSet subject_words(const Procedure& p) {
  WordSet words;
  const LexTable& subjects = lex(Lex::distribution_subjects);
  for (std::string_view family : distributions_taken(p))
    if (const std::vector<std::string>* said = subjects.words_of(family)) words.extend(*said);
  // "Jeffreys interval for a binomial proportion": a name that says a family's first subject word is about that
  // subject, whatever distribution the capability takes.
  const std::vector<std::string> name = text_words(p.name);
  for (const std::vector<std::string>& said : subjects.groups())
    if (!said.empty() && std::find(name.begin(), name.end(), said.front()) != name.end()) words.extend(said);
  return words;
}

// "the alternative", "the null": the hypotheses H1 and H0 by their everyday names.
std::optional<std::string_view> hypothesis_symbol(std::string_view word) {
  return lex(Lex::hypothesis_names).value_of(word);
}

std::optional<std::string_view> odds_of_one_at(const Tokens& t, std::size_t i) {
  for (std::string_view phrase : lex(Lex::even_odds_phrases).words())
    if (written_at(t, i, phrase)) return phrase.substr(phrase.rfind(' ') + 1);
  return std::nullopt;
}

bool is_comparing(std::string_view w) {
  return lex(Lex::comparing_words).contains(w) || lex(Lex::comparing_abbreviations).contains(w);
}

bool is_acronym(const Token& t) {
  if (t.kind != TokenKind::Word || utf8_length(t.raw) < 2) return false;
  return std::all_of(t.raw.begin(), t.raw.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

bool is_numbered_label(std::string_view raw) {
  return raw.size() >= 2 && ((raw[0] >= 'A' && raw[0] <= 'Z') || (raw[0] >= 'a' && raw[0] <= 'z')) &&
         std::all_of(raw.begin() + 1, raw.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool labels_a_series(const Tokens& tokens, const Token& t) {
  if (!is_numbered_label(t.raw)) return false;
  std::vector<std::string_view> labels;
  for (const Token& other : tokens)
    if (other.kind == TokenKind::Word && is_numbered_label(other.raw) && other.raw[0] == t.raw[0] &&
        std::find(labels.begin(), labels.end(), other.raw) == labels.end())
      labels.push_back(other.raw);
  return labels.size() >= 3;
}

// What may follow a word value of an explicit assignment: the end of a clause.
bool is_clause_end(const Token& t) {
  if (t.kind == TokenKind::Word) return t.text == "and";
  return t.kind == TokenKind::Symbol &&
         (t.raw == "!" || t.raw == "," || t.raw == "." || t.raw == ";" || t.raw == "?");
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// A plane angle is a pure number in radians: "x = 0.3 rad" or "30 deg" gives a number input its value.
bool is_plane_angle(const Dimension& d) {
  Dimension angle;
  angle.exp[7] = d.exp[7];
  return d == angle && !is_dimensionless(d);
}

bool is_pure_number_unit(const UnitReading& u) { return is_dimensionless(u.unit.dim) || is_plane_angle(u.unit.dim); }

double in_pure_number(double x, const UnitReading& u) { return is_plane_angle(u.unit.dim) ? x * u.unit.factor : x; }

// Lookups of the question's words in the lexicon's tables.

std::size_t phrase_at(const Tokens& t, std::size_t k, Lex table) {
  std::size_t longest = 0;
  for (std::string_view phrase : lex(table).words()) longest = std::max(longest, written_at(t, k, phrase));
  return longest;
}

bool starts_with_any(std::string_view w, Lex stems) {
  const std::vector<std::string>& listed = lex(stems).words();
  return std::any_of(listed.begin(), listed.end(), [&](const std::string& stem) { return w.starts_with(stem); });
}

bool says_the_default_uncertainty_kind(const std::vector<std::string>& head, std::size_t k, const WordSet& known) {
  const std::optional<std::string_view> other_kind =
      lex(Lex::default_uncertainty_kinds).value_of(spell_symbol(head[k]));
  return other_kind && k + 1 < head.size() && starts_with_any(spell_symbol(head[k + 1]), Lex::uncertainty_stems) &&
         !known.contains(*other_kind);
}

bool holds_any(const std::vector<std::string>& words, Lex table) {
  const LexTable& listed = lex(table);
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return listed.contains(w); });
}

bool holds_any(const WordSet& words, Lex table) {
  const std::vector<std::string>& listed = lex(table).words();
  return std::any_of(listed.begin(), listed.end(), [&](const std::string& w) { return words.contains(w); });
}

bool says_every_word(const WordSet& words, std::string_view phrase) {
  for (std::size_t at = 0;;) {
    const std::size_t blank = phrase.find(' ', at);
    if (!words.contains(phrase.substr(at, blank - at))) return false;
    if (blank == std::string_view::npos) return true;
    at = blank + 1;
  }
}

ReadingSteps::ReadingSteps(const ModelPack& model, const CapabilityIndex& index, const Procedure& procedure, const Tokens& tokens)
    : model_(model), index_(index), p_(procedure), t_(tokens), consumed_(tokens.size(), false) {
  r_.key = procedure.key;
  for (std::size_t e = 0; e < index.entries.size(); ++e)
    if (index.entries[e].key == procedure.key) entry_ = e;
  auto words = index.placing_words.find(procedure.key);
  if (words != index.placing_words.end() && words->second.size() == procedure.inputs.size()) {
    input_words_ = &words->second;
  } else {
    for (const ProcedureInput& in : procedure.inputs) own_input_words_.push_back(input_words(in));
    input_words_ = &own_input_words_;
  }
  names_given_as_inputs();
}

// "Using the user count as a control variate": the words before "as" and an input's everyday name are the question's
// own name for that input, which the values' labels may say instead.
void ReadingSteps::names_given_as_inputs() {
  constexpr std::size_t kNameWords = 3;
  for (std::size_t k = 1; k + 2 < t_.size(); ++k) {
    if (t_[k].text != "as" || !lex(Lex::articles).contains(t_[k + 1].text)) continue;
    for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
      const auto says_the_name = [&](const std::string& phrase) {
        const Tokens name = tokenize_question(phrase);
        if (name.empty() || k + 2 + name.size() > t_.size()) return false;
        for (std::size_t n = 0; n < name.size(); ++n)
          if (spell_symbol(t_[k + 2 + n].text) != spell_symbol(name[n].text)) return false;
        return true;
      };
      const std::vector<std::string>& names = p_.inputs[j].words;
      if (std::none_of(names.begin(), names.end(), says_the_name)) continue;
      std::vector<std::string> own;
      for (std::size_t b = k; b-- > 0 && own.size() < kNameWords;) {
        if (t_[b].kind != TokenKind::Word || is_stop_word(t_[b].text)) break;
        for (const std::string& part : kept_parts(t_[b].text)) own.push_back(part);
      }
      if (own.empty()) continue;
      if (input_words_ != &own_input_words_) {
        own_input_words_ = *input_words_;
        input_words_ = &own_input_words_;
      }
      own_input_words_[j].extend(own);
    }
  }
}

Reading ReadingSteps::run() {
  notation();
  item_lists();
  records_told_one_by_one();
  losses_by_condition();
  if (t_.size() > 2) explicit_assignments();
  written_formulas();
  own_function_written();
  assumed_uniform_restated();
  lists();
  same_value_for_every_item();
  correlation_of_two_values();
  const std::vector<std::size_t> failures = stated_failures();
  group_shares();
  chances_with_and_without();
  favoured_over_other();
  numbers();
  loss_told_as_a_multiple();
  lists_by_their_known_mean();
  verdict_told_once();
  trials_from_failures(failures);
  difference_of_two_values();
  coefficients_of_a_chain_in_words();
  values_taken_away_unread();
  choices();
  question_words();
  distributions_in_the_divergences_order();
  assemble();
  asked_quantity();
  count_of_the_asked_bound();
  optional_input_the_result_needs();
  unmentioned_words();
  same_value_under_both_hypotheses();
  table_kind_unsaid();
  costs_beside_plain_amounts();
  independence_contradicted();
  central_interval_asked();
  named_operation_unsaid();
  conversion_direction_unsaid();
  location_asked_of_a_probability();
  values_still_to_come();
  several_results_told();
  evidence_of_the_other_verdict();
  results_counted_as_read();
  measurements_of_different_kinds();
  values_and_spreads_in_one_scale();
  power_without_exponent();
  rival_capabilities();
  asked_words_and_own_score();
  asked_words_against_capability();
  words_after_asked_phrase();
  return std::move(r_);
}

const QuantityKind* ReadingSteps::kind_of(const ProcedureInput& in) const {
  auto it = model_.kinds.find(in.kind);
  return it == model_.kinds.end() ? nullptr : &it->second;
}

bool ReadingSteps::has_dimension(const ProcedureInput& in) const {
  const QuantityKind* k = kind_of(in);
  return k && !is_dimensionless(k->dim);
}

void ReadingSteps::doubt(std::string text) { r_.doubts.push_back(std::move(text)); }

// A word of the question that this capability has no place for: a doubt, and a sign of another capability.
void ReadingSteps::unaccounted_word(std::string text) {
  ++r_.unaccounted_words;
  doubt(std::move(text));
}

// The procedure's own inputs have their words in the index; another procedure's input, a rival's, is cut
// here once per reading.
const WordSet& ReadingSteps::words_of(const ProcedureInput& in) {
  for (std::size_t i = 0; i < p_.inputs.size(); ++i)
    if (&p_.inputs[i] == &in) return (*input_words_)[i];
  auto it = other_input_words_.find(&in);
  if (it == other_input_words_.end()) it = other_input_words_.emplace(&in, input_words(in)).first;
  return it->second;
}

void ReadingSteps::assign(const std::string& symbol, InputValue v) { assigned_[symbol] = std::move(v); }

bool ReadingSteps::is_assigned(const ProcedureInput& in) const { return assigned_.contains(in.symbol); }

std::vector<const ProcedureInput*> ReadingSteps::unset_inputs(Family f) const {
  std::vector<const ProcedureInput*> out;
  for (const ProcedureInput& in : p_.inputs)
    if (in_family(in, f) && !is_assigned(in)) out.push_back(&in);
  return out;
}

}  // namespace qv::reader

namespace qv {

bool takes_sum_coefficients(const ProcedureInput& input) {
  const std::string meaning = python_lower(input.meaning);
  return input.type == "vector" && text_holds_all(meaning, Lex::coefficient_meaning) &&
         !text_holds_all(meaning, Lex::constant_meaning);
}

Reading read_against_capability(const ModelPack& model, const CapabilityIndex& index, const Procedure& procedure,
                                const Tokens& tokens) {
  return reader::ReadingSteps(model, index, procedure, tokens).run();
}

}  // namespace qv
