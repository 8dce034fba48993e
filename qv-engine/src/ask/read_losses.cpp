// Losses of a choice to act, told clause by clause.
#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"

namespace qv::reader {

// "Treating a calf that turns out not to be sick wastes $50; leaving a sick calf untreated costs $450": a capability
// that takes the loss of acting when the condition is absent and the loss of not acting when it is present reads
// them from two clauses that each tell a loss. The clause that leaves the acting undone ("leaving … untreated", "not
// treating", "skipping the spray", "missing a bad account") tells the loss of not acting; the other the loss of
// acting for nothing. Read only when exactly two losses are told and exactly one of them leaves the acting undone,
// or else exactly one says the condition is absent.
std::pair<const ProcedureInput*, const ProcedureInput*> ReadingSteps::losses_of_acting() const {
  const ProcedureInput* acting = nullptr;
  const ProcedureInput* not_acting = nullptr;
  for (const ProcedureInput& in : p_.inputs) {
    if (text_holds_all(in.meaning, Lex::not_acting_loss_meaning)) not_acting = &in;
    else if (text_holds_all(in.meaning, Lex::acting_loss_meaning)) acting = &in;
  }
  return {acting, not_acting};
}

void ReadingSteps::losses_by_condition() {
  const auto [acting, not_acting] = losses_of_acting();
  if (!acting || !not_acting || is_assigned(*acting) || is_assigned(*not_acting)) return;
  const auto bounds_clause = [&](const Token& t) {
    return ends_sentence(t) || t.raw == "," || lex(Lex::contrast_links).contains(t.text);
  };
  // "not treating", "not to treat": a denial of a doing, not of the condition ("not to be sick", "doesn't have");
  // "if we don't reprocess", "if I do not cover": the one who acts denying the doing.
  // "wasn't going to churn": the words of a future after a negation deny what comes after them.
  const auto after_future_words = [&](std::size_t k) {
    return k + notation::table_phrase_at(t_, k, Lex::future_auxiliaries);
  };
  const auto leaves_undone = [&](std::size_t k) {
    if (lex(Lex::undone_action_words).contains(t_[k].text)) return true;
    if (!is_negation(t_[k].text) || k + 1 >= t_.size()) return false;
    if (after_future_words(k + 1) != k + 1) return false;
    const std::string& next = t_[k + 1].text;
    const bool to_do = next == "to" && k + 2 < t_.size() && !lex(Lex::being_infinitives).contains(t_[k + 2].text);
    std::size_t subject = k;
    if (subject > 0 && lex(Lex::auxiliaries).contains(t_[subject - 1].text)) --subject;
    const bool by_the_one_acting = subject > 0 && lex(Lex::acting_persons).contains(t_[subject - 1].text) &&
                                   !lex(Lex::being_infinitives).contains(next);
    return next.ends_with("ing") || to_do || by_the_one_acting;
  };
  // "anticoagulating someone without PE", "when it turns out there was no fault": the condition said absent, by a
  // negation or a word of absence that denies no doing.
  const auto says_absent = [&](std::size_t k) {
    const bool denies = is_negation(t_[k].text) || lex(Lex::absence_words).contains(t_[k].text);
    const std::size_t denied = after_future_words(k + 1);
    const bool of_a_doing = denied == k + 1 && denied < t_.size() &&
                            (t_[denied].text.ends_with("ing") || t_[denied].text == "to");
    return denies && !of_a_doing;
  };
  struct Told {
    std::size_t token;
    bool undone;
    bool absent;
    std::vector<std::size_t> negations;  // "not treating", "not to be sick": read with the loss they tell
    bool in_every_state = false;         // "treating costs $30,000 whether or not they have arrived"
  };
  std::vector<Told> losses;
  std::size_t start = 0;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (bounds_clause(t_[k])) start = k + 1;
    if (t_[k].kind != TokenKind::Number || consumed_[k] || is_percent(k)) continue;
    bool loss = false, undone = false, absent = false;
    std::vector<std::size_t> negations;
    for (std::size_t j = start; j < k; ++j) {
      if (t_[j].kind != TokenKind::Word) continue;
      loss = loss || lex(Lex::loss_of_a_choice_words).contains(t_[j].text);
      // "don't restock and a customer needs it": a clause opened by a negation and a verb bids the acting undone.
      const bool bids_undone = j == start && is_negation(t_[j].text) && j + 1 < k &&
                               t_[j + 1].kind == TokenKind::Word && !is_stop_word(t_[j + 1].text) &&
                               !lex(Lex::being_verbs).contains(t_[j + 1].text);
      undone = undone || leaves_undone(j) || bids_undone;
      absent = absent || says_absent(j);
      if (is_negation(t_[j].text)) negations.push_back(j);
    }
    // "costs us $8,000 when it turns out there was no fault": the rest of the clause tells the condition too.
    for (std::size_t j = k + 1; j < t_.size() && !bounds_clause(t_[j]) && t_[j].kind != TokenKind::Number; ++j) {
      if (t_[j].kind != TokenKind::Word || !says_absent(j)) continue;
      absent = true;
      negations.push_back(j);
    }
    // "costs us about $300 per patient whether or not they turn out positive": anywhere in the rest of its clause.
    bool in_every_state = false;
    for (std::size_t j = k + 1; j < t_.size() && !bounds_clause(t_[j]) && !in_every_state; ++j)
      in_every_state = phrase_at(t_, j, Lex::every_state_phrases) != 0;
    if (loss) losses.push_back({k, undone, absent, std::move(negations), in_every_state});
    start = k + 1;
  }
  if (losses.size() != 2) return;
  const auto read = [&](const Told& told) {
    consumed_[told.token] = true;
    r_.negations_read.insert(r_.negations_read.end(), told.negations.begin(), told.negations.end());
  };
  // "Treating costs $30,000 whether or not mussels have arrived; if we don't treat and they have, the damage runs to
  // $200,000": acting costs as much when the condition is present, so not acting there loses the damage less it.
  if (losses[0].in_every_state != losses[1].in_every_state) {
    const Told& every = losses[0].in_every_state ? losses[0] : losses[1];
    const Told& damage = losses[0].in_every_state ? losses[1] : losses[0];
    const double beyond = t_[damage.token].value - t_[every.token].value;
    if (every.undone || beyond <= 0.0) return;
    assign(acting->symbol, InputValue{t_[every.token].value});
    assign(not_acting->symbol, InputValue{beyond});
    read(every);
    read(damage);
    return;
  }
  // Both clauses leaving the acting undone, or neither: the one that says the condition is absent tells the loss of
  // acting for nothing.
  const bool told_by_undoing = losses[0].undone != losses[1].undone;
  if (!told_by_undoing && losses[0].absent == losses[1].absent) return;
  for (const Told& told : losses) {
    const bool of_not_acting = told_by_undoing ? told.undone : !told.absent;
    assign((of_not_acting ? not_acting : acting)->symbol, InputValue{t_[told.token].value});
    read(told);
  }
}

// "missing a real infection is 19 times as bad as giving prophylaxis that wasn't needed": one loss told as a multiple
// of the other makes the other the unit.
void ReadingSteps::loss_told_as_a_multiple() {
  const auto [acting, not_acting] = losses_of_acting();
  if (!acting || !not_acting || is_assigned(*acting) == is_assigned(*not_acting)) return;
  const ProcedureInput& told = is_assigned(*acting) ? *acting : *not_acting;
  const InputValue& value = assigned_.at(told.symbol);
  const double* multiple = std::get_if<double>(&value);
  // "19 times as bad as", "19 times worse than".
  for (std::size_t k = 0; multiple && k + 3 < t_.size(); ++k) {
    const bool times = t_[k].kind == TokenKind::Number && t_[k].value == *multiple &&
                       lex(Lex::multiple_words).contains(t_[k + 1].text);
    const bool compared = t_[k + 2].text == "as" || (k + 4 < t_.size() && t_[k + 3].text == "than");
    if (times && compared) return assign((&told == acting ? not_acting : acting)->symbol, InputValue{1.0});
  }
}

}  // namespace qv::reader
