// What a count counts: the outcome the capability calls a success, or the other one ("7 failures in 10 trials").
#include <algorithm>

#include "ask/notation_steps.hpp"
#include "qv/ask_values.hpp"
#include "qv/ask_words.hpp"

namespace qv::notation {

// "7 failures in 10 trials", "missed 6 of 40" in a question about the success probability count the other
// outcome: their number is no count of successes. A question about the failure rate counts failures as its
// successes, but only when it names the failures again outside the count ("the failure rate: 4 failures in
// 60 tests"); "a proportion with 17 failures out of 20" does not say the proportion is one of failures.
bool NotationSteps::counts_the_other_outcome(std::size_t k, std::size_t n) const {
  const LexTable& failures = lex(Lex::failure_words);
  const std::size_t from = k >= 2 ? k - 2 : 0;
  const auto is_other = [&](const Token& tok) { return failures.contains(tok.text); };
  const auto count_begin = t_.begin() + static_cast<std::ptrdiff_t>(from);
  const auto count_end = t_.begin() + static_cast<std::ptrdiff_t>(std::min(n, t_.size()));
  if (std::none_of(count_begin, count_end, is_other)) return false;
  const auto names_success = [](const Token& tok) { return lex(Lex::success_words).contains(tok.text); };
  if (std::any_of(t_.begin(), t_.end(), names_success)) return true;
  const bool named_elsewhere =
      std::any_of(t_.begin(), count_begin, is_other) || std::any_of(count_end, t_.end(), is_other);
  return !named_elsewhere;
}

// "45 runs with 2 failures … the chance the next run passes": whether the question asks of the outcome a count of
// failures leaves out, a good one ("passes", "converts") named where it asks and no failure named there. The rest of
// the total are then its successes.
bool NotationSteps::asks_of_the_other_outcome() const {
  const auto [start, end] = question_span(t_);
  bool good = false;
  for (std::size_t k = start; k < end; ++k) {
    if (lex(Lex::failure_words).contains(t_[k].text) || lex(Lex::harmful_outcomes).contains(t_[k].text)) return false;
    good = good || lex(Lex::beneficial_outcomes).contains(t_[k].text);
  }
  return good;
}

}  // namespace qv::notation
