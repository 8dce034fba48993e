// Test results counted by their verdicts: "+, +, -", "positive, positive, then negative", "two tests came back
// positive and one negative", "both results positive".
#include "ask/notation_steps.hpp"

#include <string>
#include <string_view>

namespace qv {
namespace notation {

// The free input that counts results of a kind ("number of positive results").
std::optional<std::size_t> NotationSteps::counting_results(std::string_view kind) const {
  for (std::size_t j = 0; j < p_.inputs.size(); ++j)
    if (free(j) && counts_results(p_.inputs[j], kind)) return j;
  return std::nullopt;
}

// "results: +, +, −, −": test results written as signs are the numbers of positive and negative results, for a
// capability that counts each.
void NotationSteps::results_written_as_signs() {
  if (!writes("+")) return;
  const std::optional<std::size_t> positives = counting_results("positive"), negatives = counting_results("negative");
  if (!positives || !negatives) return;
  const auto sign = [&](std::size_t k) {
    return k < t_.size() && !used_[k] && (is_symbol(t_, k, "+") || is_symbol(t_, k, "-")) &&
           (k + 1 >= t_.size() || t_[k + 1].kind != TokenKind::Number);
  };
  for (std::size_t k = 0; k < t_.size(); ++k) {
    // A sign after a number adds to it; one after a label ("results +, +, -") opens the run.
    if (!sign(k) || (k > 0 && t_[k - 1].kind == TokenKind::Number)) continue;
    std::vector<std::size_t> run{k};
    while (is_symbol(t_, run.back() + 1, ",") && sign(run.back() + 2)) run.push_back(run.back() + 2);
    if (run.size() < 2) continue;
    std::int64_t plus = 0;
    for (std::size_t s : run) plus += is_symbol(t_, s, "+") ? 1 : 0;
    give(*positives, InputValue{plus});
    give(*negatives, InputValue{static_cast<std::int64_t>(run.size()) - plus});
    use(run.front(), run.back());
    return;
  }
}

namespace {

// The verdict a word of a run of results is: its name ("positive", "neg"), or a word of either verdict ("flag",
// "clean").
std::optional<std::string_view> verdict_in_a_run(const Tokens& t, std::size_t k) {
  if (k >= t.size() || t[k].kind != TokenKind::Word) return std::nullopt;
  if (const std::optional<std::string_view> named = lex(Lex::verdict_names).value_of(t[k].text)) return named;
  if (lex(Lex::positive_verdict_words).contains(t[k].text)) return "positive";
  if (lex(Lex::negative_verdict_words).contains(t[k].text)) return "negative";
  return std::nullopt;
}

}  // namespace

// "positive, positive, then negative", "flag, flag, clean": two verdicts or more written one after another.
std::vector<std::size_t> verdict_run_at(const Tokens& t, std::size_t k) {
  if (!verdict_in_a_run(t, k)) return {};
  std::vector<std::size_t> run{k};
  for (;;) {
    std::size_t next = run.back() + 1;
    while (next < t.size() && (is_symbol(t, next, ",") || is_word_in(t, next, Lex::result_run_joiners))) ++next;
    if (next == run.back() + 1 || !verdict_in_a_run(t, next)) break;
    run.push_back(next);
  }
  return run.size() >= 2 ? run : std::vector<std::size_t>{};
}

// "positive, positive, then negative": test results written one by one as verdicts, likewise.
void NotationSteps::results_written_as_verdicts() {
  const std::optional<std::size_t> positives = counting_results("positive"), negatives = counting_results("negative");
  if (!positives || !negatives) return;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    const std::vector<std::size_t> run = used_[k] ? std::vector<std::size_t>{} : verdict_run_at(t_, k);
    if (run.empty()) continue;
    std::int64_t plus = 0;
    for (std::size_t r : run) plus += verdict_in_a_run(t_, r) == "positive" ? 1 : 0;
    give(*positives, InputValue{plus});
    give(*negatives, InputValue{static_cast<std::int64_t>(run.size()) - plus});
    use(run.front(), run.back());
    return;
  }
}

namespace {

// Whether the sentence holding token `at` states a share: "each of our three checks catches 85% of bots" tells how
// the tests behave, not what they found this time.
bool sentence_states_a_share(const Tokens& t, std::size_t at) {
  for (std::size_t k = sentence_start(t, at); k < t.size() && !ends_sentence(t[k]); ++k)
    if (t[k].raw == "%") return true;
  return false;
}

// The verdict the word at `j` says: its name ("positive", "neg"), or a verb or word of one ("tripped", "flagged",
// "quiet") in a sentence that tells what the tests found.
std::optional<std::string_view> verdict_said(const Tokens& t, std::size_t j) {
  if (const std::optional<std::string_view> named = lex(Lex::verdict_names).value_of(t[j].text)) return named;
  if (sentence_states_a_share(t, j)) return std::nullopt;
  return verdict_in_a_run(t, j);
}

}  // namespace

// "Two tests came back positive and one negative", "two of the checks tripped and one stayed quiet": a count
// followed, within a few words, by the verdict it counts is the number of results of that verdict; each verdict is
// counted once.
void NotationSteps::results_counted_by_verdict() {
  const std::optional<std::size_t> positives = counting_results("positive"), negatives = counting_results("negative");
  if (!positives || !negatives || results_counted_after_their_verdict(*positives, *negatives)) return;
  constexpr std::size_t kReach = 4;  // "2 tests came back positive"
  std::optional<std::size_t> told_positive, told_negative;
  // "Two of the three came back positive": the whole the count is taken from counts no verdict.
  const auto whole_after = [&](std::size_t k) -> std::optional<std::size_t> {
    std::size_t j = k + 1;
    if (!is_word(t_, j, "of")) return std::nullopt;
    if (is_word(t_, j + 1, "the")) ++j;
    if (j + 1 >= t_.size() || t_[j + 1].kind != TokenKind::Number || !is_whole(t_[j + 1].value)) return std::nullopt;
    return j + 1;
  };
  std::optional<std::size_t> whole;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (used_[k] || k == whole || t_[k].kind != TokenKind::Number || !is_whole(t_[k].value) ||
        is_symbol(t_, k + 1, "%"))
      continue;
    const std::optional<std::size_t> taken_from = whole_after(k);
    const std::size_t words_from = taken_from ? *taken_from + 1 : k + 1;
    // "positive three times and negative once": a joiner starts another item's words.
    for (std::size_t j = words_from; j < t_.size() && j <= words_from - 1 + kReach && t_[j].kind == TokenKind::Word &&
                                     !lex(Lex::list_joiners).contains(t_[j].text);
         ++j) {
      const std::optional<std::string_view> verdict = verdict_said(t_, j);
      if (!verdict) continue;
      std::optional<std::size_t>& told = *verdict == "positive" ? told_positive : told_negative;
      if (told) return;
      told = k;
      if (taken_from) whole = *taken_from;
      break;
    }
  }
  for (const auto& [told, input] : {std::pair{told_positive, positives}, std::pair{told_negative, negatives}}) {
    if (!told) continue;
    give(*input, InputValue{static_cast<std::int64_t>(t_[*told].value)});
    use(*told, *told);
  }
  if (whole && (told_positive || told_negative)) use(*whole, *whole);
}

// "flagged twice, passed once", "came back positive 2 times and negative once": each verdict followed by how often it
// was given counts the results of that verdict; the number of runs they make up together, told as well ("in three
// independent passes"), says them again. Whether both verdicts are so counted.
bool NotationSteps::results_counted_after_their_verdict(std::size_t positives, std::size_t negatives) {
  std::optional<std::int64_t> positive_count, negative_count;
  std::vector<std::size_t> counts;
  for (std::size_t j = 0; j + 1 < t_.size(); ++j) {
    const std::optional<std::string_view> verdict = t_[j].kind == TokenKind::Word ? verdict_said(t_, j) : std::nullopt;
    if (!verdict) continue;
    std::optional<std::int64_t> count;
    if (const std::optional<double> often = lex(Lex::repetition_words).number_of(t_[j + 1].text)) {
      count = static_cast<std::int64_t>(*often);
      counts.push_back(j + 1);
    } else if (t_[j + 1].kind == TokenKind::Number && !used_[j + 1] && is_whole(t_[j + 1].value) &&
               (is_word(t_, j + 2, "times") || is_word(t_, j + 2, "time"))) {
      count = static_cast<std::int64_t>(t_[j + 1].value);
      counts.push_back(j + 1);
    }
    if (!count) continue;
    std::optional<std::int64_t>& told = *verdict == "positive" ? positive_count : negative_count;
    if (told) return false;
    told = count;
  }
  if (!positive_count || !negative_count) return false;
  give(positives, InputValue{*positive_count});
  give(negatives, InputValue{*negative_count});
  for (std::size_t k : counts) use(k, k);
  const double runs = static_cast<double>(*positive_count + *negative_count);
  for (std::size_t k = 0; k < t_.size(); ++k)
    if (!used_[k] && t_[k].kind == TokenKind::Number && t_[k].value == runs && !is_symbol(t_, k + 1, "%")) use(k, k);
  return true;
}

// "tested positive on Monday and again on Tuesday": a positive verdict said, then "and again" or "then again" in
// its clause, is two positive results.
bool NotationSteps::positive_said_again(std::size_t k) const {
  constexpr std::size_t kReach = 4;  // "positive on the first morning and again"
  if (!is_word_in(t_, k, Lex::positive_verdict_words) || sentence_states_a_share(t_, k)) return false;
  for (std::size_t j = k + 1; j < t_.size() && j <= k + kReach + 1 && t_[j].kind == TokenKind::Word; ++j)
    if (t_[j].text == "again") return is_word(t_, j - 1, "and") || is_word(t_, j - 1, "then");
  return false;
}

// "After both positives", "both tests came back positive", "positive on Monday and again on Tuesday": two results
// told together, every one of them positive, to a capability that counts positive results and needs no count of
// negative ones.
void NotationSteps::both_results_positive() {
  constexpr std::size_t kReach = 4;  // "both tests came back positive"
  std::optional<std::size_t> positives;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
    if (p_.inputs[j].required && meaning_holds(p_.inputs[j], {"number", "negative"})) return;
    if (free(j) && meaning_holds(p_.inputs[j], {"number", "positive"})) positives = j;
  }
  if (!positives) return;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (positive_said_again(k)) {
      give(*positives, InputValue{std::int64_t{2}});
      return;
    }
    if (!is_word(t_, k, "both")) continue;
    for (std::size_t j = k + 1; j < t_.size() && j <= k + kReach && !ends_sentence(t_[j]); ++j) {
      if (t_[j].kind == TokenKind::Number) break;
      if (!is_word_in(t_, j, Lex::positive_verdict_words)) continue;
      give(*positives, InputValue{std::int64_t{2}});
      use(k, k);
      // "screened twice …, and both came back positive": "twice" counts the same two results.
      for (std::size_t i = 0; i < t_.size(); ++i)
        if (lex(Lex::repetition_words).number_of(t_[i].text) == 2.0) use(i, i);
      return;
    }
  }
}

// "flagged in two separate rounds and cleared in a third": a verdict given in a round named by its place, after
// rounds counted before it, is one result of that verdict; "didn't trip it in a third": a positive verdict's verb
// negated gives the negative one.
void NotationSteps::one_result_told_by_its_place() {
  constexpr std::size_t kReach = 4;  // "cleared in a third", "cleared on the third round", "didn't trip it in a third"
  for (std::size_t k = 0; k < t_.size(); ++k) {
    const bool negated = k > 0 && qv::is_negation(t_[k - 1].text);
    const std::optional<std::string_view> verdict =
        is_word_in(t_, k, Lex::positive_verdict_words)
            ? std::optional<std::string_view>(negated ? "negative" : "positive")
        : is_word_in(t_, k, Lex::negative_verdict_words) && !negated ? std::optional<std::string_view>("negative")
                                                                     : std::nullopt;
    const std::optional<std::size_t> input = verdict ? counting_results(*verdict) : std::nullopt;
    if (!input || sentence_states_a_share(t_, k)) continue;
    for (std::size_t j = k + 1; j < t_.size() && j <= k + kReach && t_[j].kind == TokenKind::Word; ++j) {
      const std::optional<double> place = lex(Lex::ordinal_words).number_of(t_[j].text);
      if (!place) continue;
      if (*place >= 2 && is_word_in(t_, j - 1, Lex::articles)) give(*input, InputValue{std::int64_t{1}});
      break;
    }
  }
}

}  // namespace notation
}  // namespace qv
