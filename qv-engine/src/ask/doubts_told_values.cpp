// Doubts on the values a question tells: test results counted that a capability takes one of, a verdict given that
// is not the evidence the told rates are of, and measurements of one quantity told in units of different kinds.
#include <cmath>

#include "ask/asked_output.hpp"
#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"
#include "qv/ask_values.hpp"
#include "qv/coerce.hpp"

namespace qv::reader {

// "One cow has been tested three times: positive, positive, then negative": results told one by one are for a
// capability that counts them; to any other, the one result it takes is not told.
void ReadingSteps::several_results_told() {
  const auto counts_positives = [](const ProcedureInput& in) { return notation::counts_results(in, "positive"); };
  if (std::any_of(p_.inputs.begin(), p_.inputs.end(), counts_positives)) return;
  constexpr char kSeveral[] = "the question tells several test results, which this capability does not count";
  // "A parcel was flagged by two scans and cleared by one": a verdict given by a count of tests, two or more.
  constexpr std::size_t kReach = 2;  // "flagged by two scans", "failed two checks"
  const auto verdict_at = [&](std::size_t k) {
    return lex(Lex::positive_verdict_words).contains(t_[k].text) ||
           lex(Lex::negative_verdict_words).contains(t_[k].text);
  };
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (!verdict_at(k)) continue;
    for (std::size_t j = k + 1; j < t_.size() && j <= k + kReach + 1; ++j) {
      const bool several = t_[j].kind == TokenKind::Number && notation::is_whole(t_[j].value) && t_[j].value >= 2 &&
                           j + 1 < t_.size() && lex(Lex::test_nouns).contains(t_[j + 1].text);
      if (several) return doubt(kSeveral);
      if (t_[j].kind != TokenKind::Word || !is_stop_word(t_[j].text)) break;
    }
  }
  const auto& verdicts = lex(Lex::verdict_names).pairs();
  if (std::none_of(verdicts.begin(), verdicts.end(), [&](const auto& v) { return said_.contains(v.first); })) return;
  for (std::size_t k = 0; k < t_.size(); ++k)
    if (!notation::verdict_run_at(t_, k).empty()) return doubt(kSeveral);
}

// "flagged on two separate days and cleared on a third … all three results together": a count of all the results
// the question tells must be the number of positive and negative results read.
void ReadingSteps::results_counted_as_read() {
  std::optional<double> read;
  for (const auto& [symbol, value] : r_.inputs) {
    const ProcedureInput* in = find_input(p_, symbol);
    if (!in || !(notation::counts_results(*in, "positive") || notation::counts_results(*in, "negative"))) continue;
    const std::expected<double, std::string> count = read_number(value, symbol);
    if (!count) return;
    read = read.value_or(0.0) + *count;
  }
  if (!read) return;
  // "all three results": a count said of every result is their whole number; "two checks flagged" counts some.
  for (std::size_t k = 1; k + 1 < t_.size(); ++k) {
    const bool told = t_[k].kind == TokenKind::Number && notation::is_whole(t_[k].value) && t_[k].value >= 2 &&
                      lex(Lex::all_words).contains(t_[k - 1].text) &&
                      lex(Lex::result_count_nouns).contains(t_[k + 1].text);
    if (told && t_[k].value != *read) return doubt("the question tells a number of results other than those read");
  }
}

// "The signal flashes in 80% of the years a drought comes and stays quiet in 90% of the years without one. If it's
// quiet this year, …": the chance given the evidence ("P(A|B)") is not asked when the question gives the other
// verdict, the one whose told share is the complement of a rate of the evidence ("P(B|not A)" = 0.1).
void ReadingSteps::evidence_of_the_other_verdict() {
  const ProcedureOutput* out = target_output();
  if (!out) return;
  const std::vector<const ProcedureInput*> likelihoods = asked::likelihoods_of_the_evidence(p_, *out);
  if (likelihoods.empty()) return;
  std::vector<double> rates;
  for (const auto& [symbol, value] : r_.inputs) {
    const bool of_the_evidence = std::any_of(likelihoods.begin(), likelihoods.end(),
                                             [&](const ProcedureInput* in) { return in->symbol == symbol; });
    if (const double* rate = std::get_if<double>(&value); rate && of_the_evidence) rates.push_back(*rate);
  }
  constexpr double kSameShare = 1e-9;
  const auto is_rate = [&](double share) {
    return std::any_of(rates.begin(), rates.end(), [&](double r) { return std::abs(r - share) < kSameShare; });
  };
  constexpr std::size_t kReach = 3;  // "stays quiet in 90%", "clears 90%"
  for (std::size_t i = 0; i < t_.size(); ++i) {
    if (!asked::result_given_at(t_, i)) continue;
    for (std::size_t j = 0; j < sentence_start(t_, i); ++j) {
      if (t_[j].kind != TokenKind::Word || !same_stem(t_[j].text, t_[i].text)) continue;
      for (std::size_t k = j + 1; k < t_.size() && k <= j + kReach; ++k)
        if (const std::optional<ShareValue> share = told_share_at(t_, k)) {
          if (!is_rate(share->value) && is_rate(1 - share->value))
            doubt("the question does not name a result this capability gives");
          return;
        }
    }
    return;
  }
}

// "The track is 100 m ± 0.05 m, and the time 12.3 s ± 0.02 s. Uncertainty of her average speed?": measurements of one
// quantity, which a capability combines, are told in units of one kind; a metre and a second measure two things.
void ReadingSteps::measurements_of_different_kinds() {
  for (const auto& [symbol, value] : r_.inputs) {
    const ProcedureInput* in = find_input(p_, symbol);
    const json::Value* list = std::get_if<json::Value>(&value);
    if (!in || !list || !list->is_array() || !holds_any(text_words(in->meaning), Lex::measurement_meaning)) continue;
    std::optional<Dimension> kind;
    for (const json::Value& item : list->items()) {
      const std::optional<double> x = json_finite_number(item);
      if (!x) continue;
      for (std::size_t k = 0; k < t_.size(); ++k) {
        if (t_[k].kind != TokenKind::Number || t_[k].value != *x) continue;
        const std::optional<UnitReading> unit = read_unit_after(t_, k);
        if (!unit) break;
        if (kind && !(*kind == unit->unit.dim))
          return doubt("the measured values are told in units of different kinds");
        kind = unit->unit.dim;
        break;
      }
    }
  }
}

// "Three surveys put support at 41%, 45% and 43% with standard errors of 2, 3 and 2 points": values told as
// percentages and their uncertainties told plainly are in two scales, which a capability combining them does not
// tell apart (the percentages would be read as fractions, the uncertainties as they stand).
void ReadingSteps::values_and_spreads_in_one_scale() {
  // Whether every item of the list was told as a percentage, or every one plainly; none when neither.
  const auto told_in_percent = [&](const json::Value& list) -> std::optional<bool> {
    std::optional<bool> percent;
    for (const json::Value& item : list.items()) {
      const std::optional<double> x = json_finite_number(item);
      if (!x) return std::nullopt;
      std::optional<bool> this_one;
      for (std::size_t k = 0; k + 1 < t_.size() && !this_one; ++k) {
        if (t_[k].kind != TokenKind::Number) continue;
        if (t_[k + 1].raw == "%" && std::fabs(t_[k].value / 100 - *x) <= 1e-12 * std::fabs(*x)) this_one = true;
        else if (t_[k + 1].raw != "%" && t_[k].value == *x) this_one = false;
      }
      if (!this_one || (percent && *percent != *this_one)) return std::nullopt;
      percent = this_one;
    }
    return percent;
  };
  std::optional<bool> values, spreads;
  for (const auto& [symbol, value] : r_.inputs) {
    const ProcedureInput* in = find_input(p_, symbol);
    const json::Value* list = std::get_if<json::Value>(&value);
    if (!in || !list || !list->is_array()) continue;
    if (is_absolute_spread(*in)) spreads = told_in_percent(*list);
    else if (holds_any(text_words(in->meaning), Lex::measurement_meaning)) values = told_in_percent(*list);
  }
  if (values && spreads && *values != *spreads)
    doubt("the values and their uncertainties are not told in the same unit");
}

// "BMI is mass divided by height squared": a quantity raised to a power in words, to a capability that takes no
// exponent, is a function it does not compute.
void ReadingSteps::power_without_exponent() {
  // The question's words first: they are cheap to look up, the inputs' meanings are not.
  bool raised = false;
  for (std::size_t k = 1; k < t_.size() && !raised; ++k)
    raised = t_[k].kind == TokenKind::Word && lex(Lex::power_words).contains(t_[k].text) &&
             t_[k - 1].kind == TokenKind::Word;
  if (!raised) return;
  const auto takes_exponent = [](const ProcedureInput& in) {
    return holds_any(text_words(in.meaning), Lex::exponent_meanings);
  };
  if (std::none_of(p_.inputs.begin(), p_.inputs.end(), takes_exponent))
    doubt("the question raises a quantity to a power, which this capability does not take");
}

// "Repairing costs $10k if it holds and $40k if not; replacing is $25k regardless": an amount told with no word of
// gain beside amounts told as costs may be a cost too, so a table of gains read with the costs lost and the other
// amounts won may hold some of them the wrong way round.
// A table of losses read from such a story takes the other amounts as costs, which they may not be either.
void ReadingSteps::costs_beside_plain_amounts() {
  const ProcedureInput* table = decision_table();
  if (!table) return;
  const auto given = std::find_if(r_.inputs.begin(), r_.inputs.end(),
                                  [&](const auto& in) { return in.first == table->symbol; });
  const json::Value* cells = given == r_.inputs.end() ? nullptr : std::get_if<json::Value>(&given->second);
  if (!cells) return;
  std::vector<double> values;
  for (const json::Value& row : cells->items())
    for (const json::Value& cell : row.items())
      if (const std::optional<double> x = json_finite_number(cell)) values.push_back(*x);
  bool lost = false, won = false;
  // "… which crop minimises the expected loss?": a question that calls its amounts losses tells them all as costs.
  const bool called_losses = std::any_of(t_.begin(), t_.end(), [](const Token& t) {
    return lex(Lex::loss_table_nouns).contains(spell_symbol(without_apostrophes(t.text)));
  });
  if (table == loss_table() && called_losses) return;
  if (table == loss_table()) {
    // The clause of each amount says whether it is lost ("leaving it costs $40k") or tells it plainly.
    const auto told_lost = [&](std::size_t k) {
      for (std::size_t j = k; j-- > 0 && !ends_sentence(t_[j]) && t_[j].raw != "," && t_[j].raw != ";";)
        if (lex(Lex::loss_verbs).contains(t_[j].text)) return true;
      return k + 1 < t_.size() && lex(Lex::loss_nouns).contains(t_[k + 1].text);
    };
    for (std::size_t k = 0; k < t_.size(); ++k) {
      const bool in_table = t_[k].kind == TokenKind::Number && t_[k].value != 0 &&
                            std::find(values.begin(), values.end(), t_[k].value) != values.end();
      if (!in_table) continue;
      const bool as_lost = told_lost(k);
      lost = lost || as_lost;
      won = won || !as_lost;
    }
  } else {
    lost = std::any_of(values.begin(), values.end(), [](double x) { return x < 0; });
    won = std::any_of(values.begin(), values.end(), [](double x) { return x > 0; });
  }
  const auto says = [&](Lex words) {
    return std::any_of(t_.begin(), t_.end(), [&](const Token& t) { return lex(words).contains(t.text); });
  };
  const bool says_a_gain_noun = std::any_of(t_.begin(), t_.end(), [](const Token& t) {
    return lex(Lex::gain_nouns).contains(spell_symbol(without_apostrophes(t.text)));
  });
  // "worth +9 … not revising is -4": amounts written with their signs are as the question means them.
  const bool signed_amounts = std::any_of(t_.begin(), t_.end(), [](const Token& t) {
    return t.kind == TokenKind::Number && (t.raw.starts_with('+') || t.raw.starts_with('-') || t.value < 0);
  });
  // "What's the report worth to us?": a verb of gain in the asked sentence tells no amount.
  const std::size_t asked_from = question_span(t_).first;
  const bool gains_told = std::any_of(t_.begin(), t_.begin() + static_cast<std::ptrdiff_t>(asked_from),
                                      [](const Token& t) { return lex(Lex::gain_verbs).contains(t.text); });
  if (lost && won && says(Lex::cost_verbs) && !gains_told && !says_a_gain_noun && !signed_amounts)
    doubt("the question tells some amounts as costs and does not say what the others are");
}

}  // namespace qv::reader
