// Counts ("7 successes in 10 trials", "12 of 15", "31/50", "k = 18 and n = 50") and averages ("x̄ = 14", "8
// measurements averaging 54"). Counts told with a prior are read in notation_posterior_counts.cpp, ranges in
// notation_ranges.cpp.
#include "ask/notation_steps.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "py/py_str_case.hpp"
#include "qv/ask_values.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace notation {

// ---- counts ----

namespace {

// "B: 214 / 1,160": a slash written with spaces joins a count to its total when both are whole, the total is at
// least the count and 10 or more ("1 / 2" may be a half), and no sign before the count makes it a division
// ("y = 12 / 40").
bool spaced_count_of_a_total(const Tokens& t, std::size_t k) {
  constexpr double kSmallestTotal = 10;
  const double count = t[k].value, total = t[k + 2].value;
  const bool sign_before = k > 0 && t[k - 1].kind == TokenKind::Symbol && t[k - 1].raw != ":" && t[k - 1].raw != ",";
  return is_whole(count) && is_whole(total) && total >= count && total >= kSmallestTotal &&
         !is_symbol(t, k + 3, "%") && !sign_before;
}

}  // namespace

// The end of "k <words> in|of|among|out of <n>" (or "in a sample of <n>") or "k/n" starting at the number k; the
// position of n.
std::optional<std::size_t> count_total(const Tokens& t, std::size_t k) {
  // "p = 1/6" sets a letter equal to a fraction.
  const bool set_equal = k > 0 && is_symbol(t, k - 1, "=");
  if (is_symbol(t, k + 1, "/") && k + 2 < t.size() && t[k + 2].kind == TokenKind::Number && !set_equal) {
    const bool spaced = t[k + 1].space_before || t[k + 2].space_before;
    if (!spaced || spaced_count_of_a_total(t, k)) return k + 2;
  }
  // "9 for 9 clean deploys", "went 7 for 10": a count "for" the total right after it.
  const bool adjacent = is_word_in(t, k + 1, Lex::adjacent_count_connectors) && k + 2 < t.size() &&
                        t[k + 2].kind == TokenKind::Number;
  if (adjacent && is_whole(t[k].value) && is_whole(t[k + 2].value) && t[k + 2].value >= t[k].value &&
      !is_symbol(t, k + 3, "%"))
    return k + 2;
  const LexTable& connectors = lex(Lex::count_connectors);
  const LexTable& joining = lex(Lex::joining_words);
  // "18 readmissions within 30 days out of 120": the horizon of what is counted is no count, and stands among the
  // words between a count and its total.
  const auto horizon_at = [&](std::size_t i) {
    return is_word_in(t, i, Lex::horizon_words) && i + 2 < t.size() && t[i + 1].kind == TokenKind::Number &&
           lex(Lex::time_span_nouns).contains(spell_symbol(t[i + 2].text));
  };
  if (k > 0 && horizon_at(k - 1)) return std::nullopt;
  std::size_t j = k + 1;
  for (std::size_t words = 0; words < 3 && j < t.size() && t[j].kind == TokenKind::Word &&
                              !connectors.contains(t[j].text) && t[j].text != "out" && !joining.contains(t[j].text);
       ++words)
    j += horizon_at(j) ? 3 : 1;
  if (is_word(t, j, "out") && is_word(t, j + 1, "of")) ++j;
  // "5 successes / 25 trials" writes the connector as a slash.
  const bool slash = j > k + 1 && is_symbol(t, j, "/");
  if (!slash && !is_word_in(t, j, Lex::count_connectors)) return std::nullopt;
  ++j;
  for (std::size_t words = 0; words < 2 && is_word_in(t, j, Lex::count_fillers); ++words) ++j;
  // "7 defective parts in a sample of 150": the whole named, then its size.
  if (is_word_in(t, j, Lex::whole_nouns) && is_word(t, j + 1, "of")) j += 2;
  if (j < t.size() && t[j].kind == TokenKind::Number) return j;
  return std::nullopt;
}

NotationSteps::CountPair NotationSteps::count_pair(std::string_view qualifier) const {
  CountPair pair;
  for (std::size_t j = 0; j < roles_.size(); ++j) {
    const InputRole& r = roles_[j];
    if (r.qualifier != qualifier || !r.group.empty() || p_.inputs[j].type != "integer") continue;
    if (r.base == "successes") pair.successes = j;
    if (r.base == "trials") pair.trials = j;
  }
  return pair;
}

bool NotationSteps::has_symbol(std::string_view s) const {
  return std::any_of(p_.inputs.begin(), p_.inputs.end(),
                     [&](const ProcedureInput& in) { return python_lower(in.symbol) == s; });
}

bool NotationSteps::assigned_by_name(std::size_t input) const {
  const std::string symbol = python_lower(p_.inputs[input].symbol);
  for (std::size_t i = 0; i + 1 < t_.size(); ++i)
    if (t_[i].text == symbol && (is_symbol(t_, i + 1, "=") || is_symbol(t_, i + 1, ":"))) return true;
  return false;
}

// "y | θ ~ Bin(25, θ), y = 7", "X | p ~ Bin(20, p)": a binomial model written out states its number of trials,
// the trials still to come when the capability counts only those, and a value given later to the variable it
// models states the successes.
void NotationSteps::binomial_model() {
  for (std::size_t i = 0; i + 5 < t_.size(); ++i) {
    if (!is_word_in(t_, i, Lex::binomial_names) || !is_symbol(t_, i + 1, "(") || t_[i + 1].space_before) continue;
    const std::size_t n = i + 2;
    if (used_[n] || t_[n].kind != TokenKind::Number || !is_whole(t_[n].value) || t_[n].value < 1 ||
        !is_symbol(t_, n + 1, ",") || t_[n + 2].kind != TokenKind::Word || !is_symbol(t_, n + 3, ")"))
      continue;
    CountPair pair = count_pair("");
    if (!pair.trials) pair = count_pair("future");
    if (!pair.trials || !free(*pair.trials)) return;
    give(*pair.trials, InputValue{static_cast<std::int64_t>(t_[n].value)});
    use(i, n + 3);
    // The variable modelled: the word before "~", or before the "|" of "y | θ ~".
    std::size_t k = i;
    if (k < 2 || !is_symbol(t_, k - 1, "~")) return;
    k -= 2;
    if (k >= 2 && is_symbol(t_, k - 1, "|")) k -= 2;
    if (t_[k].kind != TokenKind::Word || !pair.successes || !free(*pair.successes)) return;
    for (std::size_t j = n + 4; j + 2 < t_.size(); ++j)
      if (t_[j].text == t_[k].text && is_symbol(t_, j + 1, "=") && t_[j + 2].kind == TokenKind::Number &&
          is_whole(t_[j + 2].value) && t_[j + 2].value >= 0 && !used_[j + 2]) {
        give(*pair.successes, InputValue{static_cast<std::int64_t>(t_[j + 2].value)});
        use(j, j + 2);
        return;
      }
    return;
  }
}

// "k = 18 and n = 50", "y = 5": the binomial's usual letters for successes and trials, unless the question also
// names the inputs themselves or the capability takes an input by one of the letters.
void NotationSteps::count_aliases() {
  CountPair pair = count_pair("");
  if (!pair.complete()) return;
  for (const auto& [letter, count] : lex(Lex::count_letters).pairs())
    if (has_symbol(letter)) return;
  if (assigned_by_name(*pair.successes) || assigned_by_name(*pair.trials)) return;
  for (std::size_t i = 0; i + 2 < t_.size(); ++i) {
    if (used_[i] || used_[i + 2] || t_[i].kind != TokenKind::Word || !is_symbol(t_, i + 1, "=")) continue;
    if (t_[i + 2].kind != TokenKind::Number || !is_whole(t_[i + 2].value) || t_[i + 2].value < 0) continue;
    const std::optional<std::string_view> count = lex(Lex::count_letters).value_of(t_[i].text);
    if (!count) continue;
    const std::optional<std::size_t> j = *count == "trials" ? pair.trials : pair.successes;
    if (!j || !free(*j)) continue;
    give(*j, InputValue{static_cast<std::int64_t>(t_[i + 2].value)});
    use(i, i + 2);
  }
}


std::optional<std::string> contrast_said(const Tokens& t, std::size_t k) {
  if (t[k].kind != TokenKind::Word) return std::nullopt;
  const auto said = [&](std::string_view w) {
    return std::any_of(t.begin(), t.end(), [&](const Token& tok) { return tok.text == w; });
  };
  const LexTable& contrasts = lex(Lex::group_contrasts);
  if (const std::optional<std::string_view> word = contrasts.value_of(t[k].text); word && said(*word))
    return std::string(*word);
  for (const auto& [word, contrast] : contrasts.pairs())
    if (contrast == t[k].text && said(word)) return word;
  return std::nullopt;
}

bool NotationSteps::speaks_of_future(std::size_t from, std::size_t to) const {
  for (std::size_t k = from >= 2 ? from - 2 : 0; k <= to && k < t_.size(); ++k)
    if (is_word_in(t_, k, Lex::future_words) && !contrast_said(t_, k)) return true;
  return false;
}

// "the old page converted 310 of 5,000, the new one 352 of 5,000": of two groups, the one a contrasted word names
// just before the count at `k`, numbered as the question first names the two words.
std::optional<std::string> NotationSteps::contrasted_group_before(std::size_t k,
                                                                  const std::vector<std::string>& groups) const {
  constexpr std::size_t kReach = 6;
  if (groups.size() != 2) return std::nullopt;
  for (std::size_t b = k, seen = 0; b-- > 0 && seen < kReach && !ends_sentence(t_[b]); ++seen) {
    if (t_[b].kind == TokenKind::Number) break;
    const std::optional<std::string> other = contrast_said(t_, b);
    if (!other) continue;
    const auto first_said = [&](const std::string& w) {
      return std::find_if(t_.begin(), t_.end(), [&](const Token& t) { return t.text == w; }) - t_.begin();
    };
    return groups[first_said(t_[b].text) < first_said(*other) ? 0 : 1];
  }
  return std::nullopt;
}

// Whether the number at `k` is the only one its sentence states, besides the same count said before it.
bool NotationSteps::only_number_of_its_sentence(std::size_t k) const {
  std::size_t last = k;
  while (last + 1 < t_.size() && !ends_sentence(t_[last])) ++last;
  // "14 releases and all 14 went out clean": the tries counted before, said again, are the same count.
  const auto same_count = [&](std::size_t j) {
    return j < k && t_[j].kind == TokenKind::Number && t_[j].value == t_[k].value;
  };
  for (std::size_t j = sentence_start(t_, k); j <= last; ++j)
    if (j != k && (t_[j].kind == TokenKind::Number || t_[j].kind == TokenKind::List) && !same_count(j)) return false;
  return true;
}

// "no mistakes in his first 15 orders", "zero defects across 40 boards": none of the tries counted at `k` failed.
bool NotationSteps::none_failed_before(std::size_t k) const {
  constexpr std::size_t kFillers = 2;
  std::size_t j = k;
  for (std::size_t fillers = 0; fillers < kFillers && j > 0 && is_word_in(t_, j - 1, Lex::count_fillers); ++fillers)
    --j;
  if (j < 3 || !is_word_in(t_, j - 1, Lex::none_failed_links)) return false;
  const std::size_t noun = j - 2;
  const bool none = is_word(t_, noun - 1, "no") || (t_[noun - 1].kind == TokenKind::Number && t_[noun - 1].value == 0);
  return t_[noun].kind == TokenKind::Word && !is_stop_word(t_[noun].text) && none;
}

// Whether the question asks about the event its sentence tells of the tries counted at `k`: a word after the
// things counted ("were positive") said again, in any form, where the question asks.
bool NotationSteps::asks_the_event_told_after(std::size_t k) const {
  const auto [start, end] = question_span(t_);
  if (k >= start) return false;
  // "… the chance the next one does": a verb that ends the asked clause in place of one says the told event again.
  std::size_t last = end;
  while (last > start && t_[last - 1].kind != TokenKind::Word) --last;
  if (last > start && is_word_in(t_, last - 1, Lex::pro_verbs)) return true;
  const std::size_t things = k + 1;
  // "the next case is also event-free" asks of the event's absence.
  const auto of_its_absence = [&](const std::string& w) {
    const std::size_t dash = w.rfind('-');
    return lex(Lex::absence_words).contains(dash == std::string::npos ? w : w.substr(dash + 1));
  };
  // "also free of crashes", "with no crash": the event said denied.
  const auto denied = [&](std::size_t a) {
    const bool free_of = a >= 2 && t_[a - 1].text == "of" && lex(Lex::absence_words).contains(t_[a - 2].text);
    return free_of || (a >= 1 && (qv::is_negation(t_[a - 1].text) || t_[a - 1].text == "without"));
  };
  for (std::size_t j = things + 1; j < start && !ends_sentence(t_[j]); ++j) {
    if (t_[j].kind != TokenKind::Word || is_stop_word(t_[j].text)) continue;
    for (std::size_t a = start; a < end; ++a)
      if (t_[a].kind == TokenKind::Word && same_stem(t_[a].text, t_[j].text) &&
          !same_stem(t_[a].text, t_[things].text) && !of_its_absence(t_[a].text) && !denied(a))
        return true;
  }
  return false;
}

// "twenty-five cycles and every one passed", "10,000 days, and the sun rose on every one of them", "all 12 batches
// rose", "23 nights running": a count of tries every one of which succeeded is the successes and the trials alike.
void NotationSteps::every_one_succeeded() {
  const CountPair seen = count_pair(""), future = count_pair("future");
  std::optional<std::size_t> told;
  bool none_had_it = false;
  // "comparing two priors …, the evidence under each one": a count of beliefs is no count of tries.
  const auto counts_beliefs = [&](std::size_t k) {
    if (k + 1 >= t_.size()) return false;
    const std::string noun = spell_symbol(t_[k + 1].text);
    return lex(Lex::prior_words).contains(noun) || lex(Lex::posterior_words).contains(noun);
  };
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number || !is_whole(t_[k].value) || t_[k].value < 1) continue;
    if (counts_beliefs(k)) continue;
    // "None of the 20 pools tested were positive … the probability the next pool is positive": none of the tries
    // had the event the question asks about.
    if (phrase_before(t_, k, Lex::none_of_openers) && only_number_of_its_sentence(k) && asks_the_event_told_after(k)) {
      if (told) return;
      told = k;
      none_had_it = true;
      continue;
    }
    // "all 12 batches", "every one of the twelve seasons": the words right before the count say every try passed.
    if ((phrase_before(t_, k, Lex::every_one_openers) || none_failed_before(k)) && only_number_of_its_sentence(k)) {
      if (told) return;
      told = k;
      continue;
    }
    // "9 of 55 nurses said they reported all of them": the total of a count of successes is no count of tries that
    // all succeeded.
    bool total_of_a_count = false;
    for (std::size_t j = 0; j < k && !total_of_a_count; ++j)
      total_of_a_count = t_[j].kind == TokenKind::Number && count_total(t_, j) == k;
    if (total_of_a_count) continue;
    // "40 days in a row": a streak, when no other count of the sentence ("(12 of 12 clean)") tells it. "20 shifts
    // without a single jam": none of the tries had the event, and every one its absence.
    for (std::size_t j = k + 1; j < t_.size() && !ends_sentence(t_[j]) && t_[j].kind != TokenKind::Number; ++j) {
      const bool streak = table_phrase_at(t_, j, Lex::streak_phrases) && only_number_of_its_sentence(k);
      const bool none_of_them = table_phrase_at(t_, j, Lex::none_after_phrases) > 0;
      if (!table_phrase_at(t_, j, Lex::every_one_phrases) && !streak && !none_of_them) continue;
      if (told) return;
      told = k;
      none_had_it = none_of_them && asks_the_event_told_after(k);
      break;
    }
  }
  if (!told) return;
  // "they'll handle 10 of our shipments … the probability that all 10 arrive on time": the tries told before are
  // the ones said again.
  std::optional<std::size_t> before;
  for (std::size_t j = 0; j < *told; ++j)
    if (!used_[j] && t_[j].kind == TokenKind::Number && t_[j].value == t_[*told].value && !is_symbol(t_, j + 1, "%"))
      before = j;
  // "all of the next 10 tubes pass": tries still to come that all succeed, for a capability that counts them.
  const bool to_come =
      future.complete() &&
      (speaks_of_future(*told, *told) || (before && speaks_of_future(sentence_start(t_, *before), *before)));
  const CountPair& pair = to_come ? future : seen;
  if (!pair.complete() || !free(*pair.successes) || !free(*pair.trials)) return;
  const auto count = static_cast<std::int64_t>(t_[*told].value);
  // "flown 25 times with no failures … the probability that the next launch fails": the event asked about is the
  // one counted, and none of the tries had it.
  const auto [start, end] = question_span(t_);
  const auto asked_about = [&](const auto& says) {
    return std::any_of(t_.begin() + static_cast<std::ptrdiff_t>(start), t_.begin() + static_cast<std::ptrdiff_t>(end),
                       says);
  };
  const bool failure_asked = asked_about([](const Token& t) { return lex(Lex::failure_words).contains(t.text); }) &&
                             !asked_about([](const Token& t) { return lex(Lex::success_words).contains(t.text); });
  give(*pair.successes, InputValue{failure_asked || none_had_it ? std::int64_t{0} : count});
  give(*pair.trials, InputValue{count});
  use(*told, *told);
  if (before) use(*before, *before);
}

void NotationSteps::counts() {
  CountPair observed = count_pair(""), future = count_pair("future");
  if (!observed.complete() && !future.complete()) return;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number || !is_whole(t_[k].value) || t_[k].value < 0) continue;
    if (is_symbol(t_, k + 1, "%")) continue;
    std::optional<std::size_t> n = count_total(t_, k);
    if (!n || used_[*n] || !is_whole(t_[*n].value) || t_[*n].value < 1 || is_symbol(t_, *n + 1, "%")) continue;
    // "45 policies with claims out of the 30 in force": a count said plainly to be out of a smaller total is placed
    // as told, which the capability refuses as impossible; any other smaller number is no total of the count.
    bool out_of = false;
    for (std::size_t m = k + 1; m + 1 < *n; ++m) out_of = out_of || (is_word(t_, m, "out") && is_word(t_, m + 1, "of"));
    if (t_[*n].value < t_[k].value && !out_of) continue;
    std::int64_t successes = static_cast<std::int64_t>(t_[k].value);
    if (counts_the_other_outcome(k, *n)) {
      if (!asks_of_the_other_outcome()) continue;
      successes = static_cast<std::int64_t>(t_[*n].value - t_[k].value);
    }
    // Counts still to come are read only when the question says so ("in the next 20 trials"); to a capability that
    // takes none, "he then makes 17 of his next 25" tells what was seen.
    // To a capability that takes counts to come only, "exactly 3 of those 10" are those counts.
    const bool to_come = speaks_of_future(k, *n) || !observed.complete();
    const CountPair* pair = to_come && future.complete() ? &future : &observed;
    if (!pair->complete() || !free(*pair->successes) || !free(*pair->trials)) continue;
    give(*pair->successes, InputValue{successes});
    give(*pair->trials, InputValue{static_cast<std::int64_t>(t_[*n].value)});
    used_[k] = used_[*n] = true;
    out_.read_tokens.push_back(k);
    out_.read_tokens.push_back(*n);
    for (std::size_t m = k + 1; m < *n; ++m)
      if (is_symbol(t_, m, "/")) use(m, m);
    total_said_before(k, *n);
    k = *n;
  }
}

// "17 batches in a row with no infection (17 of 17 clean)": the total of a count, said before it in its sentence
// as a number of things, is that total said again.
void NotationSteps::total_said_before(std::size_t count, std::size_t total) {
  for (std::size_t m = sentence_start(t_, count); m < count; ++m)
    if (!used_[m] && t_[m].kind == TokenKind::Number && t_[m].value == t_[total].value && !is_symbol(t_, m + 1, "%") &&
        m + 1 < t_.size() && t_[m + 1].kind == TokenKind::Word && !is_stop_word(t_[m + 1].text))
      use(m, m);
}

// "30% of 60 patients responded (18 patients)", "4.8% of 1,000 visitors", "of 200 residents, 41% backed it", "we
// inspected 1,500 parts and 2.8% of them were defective": a share of a whole total is that many of it. A count
// written beside the share is the one read; else the share must make a whole count.
void NotationSteps::shares_of_a_total() {
  constexpr std::size_t kReach = 8;  // tokens after the total where the count may be written out
  const CountPair observed = count_pair("");
  if (!observed.complete() || !free(*observed.successes) || !free(*observed.trials)) return;
  for (std::size_t k = 0; k + 3 < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number) continue;
    std::size_t p = k;  // the share's token
    std::optional<std::pair<double, std::size_t>> share = share_of_total_at(k);
    if (!share) share = share_after_its_total_at(k);
    if (!share)
      if (const std::optional<std::pair<double, std::size_t>> after = share_after_total(k)) {
        share = std::pair{after->first, k};
        p = after->second;
      }
    if (!share) continue;
    const auto [made, n] = *share;
    if (t_[n].value < 1 || counts_the_other_outcome(p, n) || speaks_of_future(p, n)) continue;
    std::optional<std::size_t> written;
    for (std::size_t k = n + 1; k < t_.size() && k <= n + kReach && !ends_sentence(t_[k]); ++k)
      if (t_[k].kind == TokenKind::Number && !used_[k] && is_whole(t_[k].value) && !is_symbol(t_, k + 1, "%") &&
          std::fabs(t_[k].value - made) <= 0.5 && t_[k].value <= t_[n].value) {
        written = k;
        break;
      }
    if (!written && std::fabs(made - std::round(made)) > 1e-9) continue;
    give(*observed.successes, InputValue{static_cast<std::int64_t>(written ? t_[*written].value : std::round(made))});
    give(*observed.trials, InputValue{static_cast<std::int64_t>(t_[n].value)});
    use(p, p + 1);
    use(n, n);
    if (written) use(*written, *written);
    return;
  }
}

// Whether the word after token `k` tells what the things counted there did or were: "61 sprouted", "41% backed it",
// "8 were defective", "23 of them".
bool NotationSteps::deed_after(std::size_t k) const {
  if (k + 1 >= t_.size() || t_[k + 1].kind != TokenKind::Word) return false;
  const std::string& next = t_[k + 1].text;
  return is_word_in(t_, k + 1, Lex::being_verbs) || is_word_in(t_, k + 1, Lex::past_tense_verbs) ||
         (next.size() > 4 && next.ends_with("ed")) || (next == "of" && is_word_in(t_, k + 2, Lex::back_references));
}

// "In a poll of 200 residents, 41% backed the new bike lane": a share that did something, of the total told before
// it in its sentence after "of": the share times the total, and the total's token.
std::optional<std::pair<double, std::size_t>> NotationSteps::share_after_its_total_at(std::size_t p) const {
  if (!is_symbol(t_, p + 1, "%") || !deed_after(p + 1)) return std::nullopt;
  for (std::size_t n = p; n-- > sentence_start(t_, p);) {
    if (t_[n].kind != TokenKind::Number) continue;
    // "Of the 40 claims we reviewed, 77.5% were approved": an article may stand between "of" and the total.
    const std::size_t of = n >= 2 && lex(Lex::articles).contains(t_[n - 1].text) ? n - 2 : n - 1;
    if (used_[n] || !is_whole(t_[n].value) || is_symbol(t_, n + 1, "%") || n == 0 || !is_word(t_, of, "of"))
      return std::nullopt;
    return std::pair{t_[p].value * t_[n].value / 100.0, n};
  }
  return std::nullopt;
}

// "We germinated 80 seeds and 61 sprouted", "out of 60 users, 39 preferred it", "we surveyed 80 ponds and found
// frogs in 23 of them", "in a batch of 200 parts we found 8 defective", "30 tests with 2 failures": the total told
// first at `n`, then in the same sentence the count of those that did something, or that were found; the count's
// token.
std::optional<std::size_t> NotationSteps::count_after_total(std::size_t n) const {
  constexpr std::size_t kReach = 8;       // tokens between the total and its count
  constexpr std::size_t kClauseReach = 10;  // … when the count opens a clause of what those counted did
  if (used_[n] || t_[n].kind != TokenKind::Number || !is_whole(t_[n].value) || t_[n].value < 1 ||
      is_symbol(t_, n + 1, "%"))
    return std::nullopt;
  const bool out_of = n >= 2 && is_word(t_, n - 2, "out") && is_word(t_, n - 1, "of");
  std::optional<std::size_t> count;
  for (std::size_t k = n + 1; k < t_.size() && k <= n + kClauseReach && !ends_sentence(t_[k]); ++k)
    if (t_[k].kind == TokenKind::Number || t_[k].kind == TokenKind::List) {
      count = k;
      break;
    }
  if (!count || used_[*count] || t_[*count].kind != TokenKind::Number || !is_whole(t_[*count].value) ||
      t_[*count].value > t_[n].value || is_symbol(t_, *count + 1, "%"))
    return std::nullopt;
  const bool joined = is_word(t_, *count - 1, "and") || is_symbol(t_, *count - 1, ",");
  // "48 of them opened it", "1,034 sign-ups, of whom 143 activated".
  const bool back = (is_word(t_, *count + 1, "of") && is_word_in(t_, *count + 2, Lex::back_references)) ||
                    (is_word(t_, *count - 2, "of") && is_word_in(t_, *count - 1, Lex::back_references));
  const bool found = is_word_in(t_, *count - 1, Lex::finding_verbs);
  // "30 tests with 2 failures", "40 patients with 12 responders": the things of the total having what is counted.
  constexpr std::size_t kWithReach = 4;  // "30 demonstration tests with zero failures"
  const bool having = is_word(t_, *count - 1, "with") && *count <= n + kWithReach;
  // "45 burn-in runs so far have passed, zero failures": the failures among them, set after a comma.
  const bool failures = joined && is_word_in(t_, *count + 1, Lex::failure_words);
  // "served it 8 times and she ate it 6 times", "played 10 games and won 7 games": the count names what it counts
  // as the total does.
  const auto noun_after = [&](std::size_t k) {
    return k + 1 < t_.size() && t_[k + 1].kind == TokenKind::Word ? spell_symbol(t_[k + 1].text) : std::string();
  };
  const bool same_noun = *count > n + 2 && !noun_after(n).empty() && noun_after(n) == noun_after(*count);
  // "2,000 impressions and 260 taps … the tap rate": the count names the thing the question's rate counts.
  const bool rated = joined && names_what_a_rate_counts(noun_after(*count));
  // "I played 40 chess games and won 13": the verb before the count tells what those counted did.
  const std::string& before = t_[*count - 1].text;
  const bool done = is_word_in(t_, *count - 1, Lex::past_tense_verbs) || (before.size() > 4 && before.ends_with("ed"));
  // "Out of 100 chicks hatched on our farm this spring, 58 were female": farther off, only a clause of their own.
  const bool clause = deed_after(*count) && (joined || out_of);
  if (*count > n + kReach && !clause && !failures) return std::nullopt;
  if (!(back || found || same_noun || done || clause || having || rated || failures)) return std::nullopt;
  return count;
}

// "the tap rate", "her hit percentage": whether the question says a share of the thing `noun` names.
bool NotationSteps::names_what_a_rate_counts(const std::string& noun) const {
  if (noun.empty()) return false;
  for (std::size_t j = 0; j + 1 < t_.size(); ++j)
    if (is_word_in(t_, j + 1, Lex::rate_nouns) && t_[j].kind == TokenKind::Word &&
        same_stem(spell_symbol(t_[j].text), noun))
      return true;
  return false;
}

void NotationSteps::counts_after_their_total() {
  const CountPair observed = count_pair("");
  if (!observed.complete() || !free(*observed.successes) || !free(*observed.trials)) return;
  const bool takes_counts_to_come = count_pair("future").complete();
  for (std::size_t n = 0; n < t_.size(); ++n) {
    const std::optional<std::size_t> count = count_after_total(n);
    if (!count) continue;
    // "60 seeds from a new batch and 45 came up" is still what was seen, to a capability that takes nothing to come.
    if (speaks_of_future(n, *count) && takes_counts_to_come) continue;
    // The noun after the count says what it counts ("found 2 failures").
    std::int64_t successes = static_cast<std::int64_t>(t_[*count].value);
    if (counts_the_other_outcome(*count, *count + 2)) {
      if (!asks_of_the_other_outcome()) continue;
      successes = static_cast<std::int64_t>(t_[n].value - t_[*count].value);
    }
    give(*observed.successes, InputValue{successes});
    give(*observed.trials, InputValue{static_cast<std::int64_t>(t_[n].value)});
    use(n, n);
    use(*count, *count);
    return;
  }
}

// "He'll take 4 penalties in the next few games. What's the chance he scores exactly 3 of them?", "a fresh tray of
// 10 seeds. How likely is it that 7 of them come up?": a count "of them" counts the nearest total told before it, in
// its sentence or the one before, which "of those 10" may say again. The two are counts still to come when the
// question says so, or when the capability counts nothing seen.
void NotationSteps::counts_of_an_earlier_total() {
  const CountPair observed = count_pair(""), future = count_pair("future");
  for (std::size_t k = 1; k + 2 < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number || !is_whole(t_[k].value) || !is_word(t_, k + 1, "of") ||
        !is_word_in(t_, k + 2, Lex::back_references))
      continue;
    std::optional<std::size_t> n;
    for (std::size_t j = k, sentence_ends = 0; j-- > 0 && sentence_ends < 2 && !n;) {
      if (ends_sentence(t_[j])) ++sentence_ends;
      else if (t_[j].kind == TokenKind::List) break;
      else if (t_[j].kind == TokenKind::Number) n = j;
    }
    if (!n || used_[*n] || !is_whole(t_[*n].value) || t_[*n].value < std::max(t_[k].value, 1.0) ||
        is_symbol(t_, *n + 1, "%") || counts_the_other_outcome(k, k + 1))
      continue;
    // "exactly 10 more visitors … precisely 3 of those 10": the total said again after the pointing word.
    const bool restated = k + 3 < t_.size() && t_[k + 3].kind == TokenKind::Number && !used_[k + 3];
    if (restated && t_[k + 3].value != t_[*n].value) continue;
    const bool to_come = future.complete() && (speaks_of_future(*n, k) || !observed.complete());
    const CountPair& pair = to_come ? future : observed;
    if (!pair.complete() || !free(*pair.successes) || !free(*pair.trials)) return;
    give(*pair.successes, InputValue{static_cast<std::int64_t>(t_[k].value)});
    give(*pair.trials, InputValue{static_cast<std::int64_t>(t_[*n].value)});
    use(*n, *n);
    use(k, k);
    if (restated) use(k + 3, k + 3);
    return;
  }
}

// "she made 17 of 20 … update on those 20 shots": a whole number pointed back to, equal to one stated before it,
// is that number said again. Said again as the total of a count ("ten demo calls … exactly 3 of those 10"), the
// count is told with it, and the first telling is the one said again.
void NotationSteps::counts_said_again() {
  for (std::size_t k = 1; k < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number || !is_whole(t_[k].value) ||
        !is_word_in(t_, k - 1, Lex::back_references))
      continue;
    const bool total_of_a_count = k >= 3 && t_[k - 3].kind == TokenKind::Number && count_total(t_, k - 3) == k;
    for (std::size_t j = 0; j + 1 < k; ++j)
      if (t_[j].kind == TokenKind::Number && t_[j].value == t_[k].value && !is_symbol(t_, j + 1, "%")) {
        const std::size_t again = total_of_a_count && !used_[j] ? j : k;
        use(again, again);
        break;
      }
  }
}

// "the Halton point with index 7 (counting from 0)": to a capability whose index is numbered from zero, a question
// that says so states no value.
void NotationSteps::numbered_from_zero() {
  const bool zero_based = std::any_of(p_.inputs.begin(), p_.inputs.end(), [](const ProcedureInput& in) {
    return in.meaning.find("(0, 1, 2") != std::string::npos;
  });
  if (!zero_based) return;
  // "counting from 0", "starting at 0", "counting the first point as 0".
  constexpr std::size_t kReach = 5;
  for (std::size_t k = 0; k + 2 < t_.size(); ++k) {
    if (!is_word_in(t_, k, Lex::zero_based_openers)) continue;
    for (std::size_t j = k + 1; j + 1 < t_.size() && j <= k + kReach; ++j) {
      const bool zero = t_[j + 1].kind == TokenKind::Number && t_[j + 1].value == 0.0 && !used_[j + 1];
      if ((is_word(t_, j, "from") || is_word(t_, j, "at") || is_word(t_, j, "as")) && zero) use(j + 1, j + 1);
      if (t_[j].kind != TokenKind::Word) break;
    }
  }
}

namespace {

// The length of the wording of a bound on a count that starts at token `k` ("at most", "or fewer"), 0 if none.
std::size_t count_bound_at(const Tokens& t, std::size_t k) {
  std::size_t longest = 0;
  for (const auto& [phrase, bound] : lex(Lex::count_bounds).pairs())
    longest = std::max(longest, phrase_length_at(t, k, phrase));
  return longest;
}

}  // namespace

// "2 jams or fewer next shift", "exactly 3 claims next month": the whole number a bound is said of is the count the
// capability's bounded probabilities are of, the input named by the letter their meanings bound ("P(at most k
// events)" of "number of events k in the next interval").
void NotationSteps::bounded_count() {
  constexpr std::size_t kNounReach = 3;  // words between a count and a bound said after it: "2 paper jams or fewer"
  // Most capabilities take no count: their meanings are not read.
  const auto open_count = [&](std::size_t j) { return p_.inputs[j].type == "integer" && free(j); };
  bool takes_one = false;
  for (std::size_t j = 0; j < p_.inputs.size() && !takes_one; ++j) takes_one = open_count(j);
  if (!takes_one) return;
  std::optional<std::size_t> counted;
  for (const ProcedureOutput& out : p_.outputs) {
    const Tokens meaning = tokenize_question(out.meaning);
    for (std::size_t i = 0; i < meaning.size(); ++i) {
      const std::size_t said = count_bound_at(meaning, i);
      if (said == 0 || i + said >= meaning.size() || utf8_length(meaning[i + said].text) != 1) continue;
      for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
        if (p_.inputs[j].type != "integer") continue;
        const Tokens named = tokenize_question(p_.inputs[j].meaning);
        const auto is_letter = [&](const Token& w) { return w.text == meaning[i + said].text; };
        if (std::none_of(named.begin(), named.end(), is_letter)) continue;
        if (counted && *counted != j) return;
        counted = j;
      }
    }
  }
  if (!counted || !free(*counted)) return;
  // "fine with up to 2 visits … the chance of 2 or fewer": one count, bounded once or said again.
  std::vector<std::size_t> told;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    // "the chance of 0 outages tomorrow": the chance of a count is of exactly that count.
    const bool chance_of = k + 2 < t_.size() && is_word_in(t_, k, Lex::chance_nouns) && is_word(t_, k + 1, "of") &&
                           t_[k + 2].kind == TokenKind::Number;
    const std::size_t said = chance_of ? 2 : count_bound_at(t_, k);
    if (said == 0) continue;
    std::optional<std::size_t> v;
    if (t_[k].text != "or" && k + said < t_.size() && t_[k + said].kind == TokenKind::Number) v = k + said;
    for (std::size_t b = k; t_[k].text == "or" && b-- > 0 && k - b <= kNounReach + 1;) {
      if (t_[b].kind == TokenKind::Number) v = b;
      if (t_[b].kind != TokenKind::Word) break;
    }
    k += said - 1;
    if (!v || used_[*v] || !is_whole(t_[*v].value) || t_[*v].value < 0 || is_symbol(t_, *v + 1, "%")) continue;
    if (!told.empty() && t_[told.front()].value != t_[*v].value) return;
    told.push_back(*v);
  }
  if (told.empty()) return;
  give(*counted, number_for(p_.inputs[*counted], t_[told.front()].value));
  for (std::size_t k : told) use(k, k);
}

// "Twelve customers arrived in the first hour, nine in the second and fifteen in the third": counts told one place
// after another, each with its ordinal, are the counts of a capability that takes a list of counts.
void NotationSteps::counts_by_place() {
  constexpr std::size_t kOrdinalReach = 5;  // tokens between a count and its ordinal
  std::optional<std::size_t> counts;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
    if (p_.inputs[j].type != "vector" || !free(j)) continue;
    const std::vector<std::string> meaning = text_words(p_.inputs[j].meaning);
    if (std::find(meaning.begin(), meaning.end(), "count") == meaning.end()) continue;
    if (counts) return;
    counts = j;
  }
  if (!counts) return;
  std::vector<std::size_t> told;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (ends_sentence(t_[k]) && told.size() < 2) told.clear();
    if (used_[k] || t_[k].kind != TokenKind::Number || !is_whole(t_[k].value) || t_[k].value < 0 ||
        is_symbol(t_, k + 1, "%"))
      continue;
    std::optional<double> place;
    for (std::size_t m = k + 1; m < t_.size() && m <= k + kOrdinalReach && !place; ++m) {
      if (t_[m].kind != TokenKind::Word) break;
      place = lex(Lex::ordinal_words).number_of(t_[m].text);
    }
    if (place && *place == static_cast<double>(told.size() + 1)) told.push_back(k);
  }
  if (told.size() < 2) return;
  json::Value list = json::Value::array();
  for (std::size_t k : told) {
    list.push_back(json::Value::number(t_[k].value));
    use(k, k);
  }
  give(*counts, InputValue{std::move(list)});
}

// ---- "x̄ = 14": the sample mean ----

void NotationSteps::sample_means() {
  std::optional<std::size_t> mean;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j)
    if (python_lower(p_.inputs[j].symbol) == "sample_mean" && free(j)) mean = j;
  if (!mean) return;
  for (std::size_t k = 0; k + 2 < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Word) continue;
    // "x̄", "ȳ", "xbar", "y_bar": a letter with a bar is the mean of the values it names.
    const bool letter = t_[k].text == "x" || t_[k].text == "y";
    const bool macron = letter && is_symbol(t_, k + 1, "\u0304") && !t_[k + 1].space_before;
    const bool written = t_[k].text == "x\u0304" || t_[k].text == "y\u0304" || t_[k].text == "\u0233" ||
                         lex(Lex::bar_means).contains(t_[k].text);
    const std::size_t eq = k + (macron ? 2 : 1);
    if (!(macron || written) || !is_symbol(t_, eq, "=") || eq + 1 >= t_.size()) continue;
    if (t_[eq + 1].kind != TokenKind::Number || used_[eq + 1]) continue;
    give(*mean, number_for(p_.inputs[*mean], t_[eq + 1].value));
    use(k, eq + 1);
    return;
  }
  counted_average(*mean);
}

// "the last 20 days averaged 210", "8 measurements averaging 54", "a class of 25 averaged 66": a count of things
// that average a value is the sample size, whatever the things are called, and the value is their mean. A few
// words without a value may stand between: who measured them and when ("20 eggs I weighed averaged 63", "over 8
// races she averaged 24.2", "16 bolts and they averaged 412", "10 calves born this spring averaged 42").
void NotationSteps::counted_average(std::size_t mean) {
  constexpr std::size_t kWordsBetween = 5;
  std::optional<std::size_t> size;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j)
    if (python_lower(p_.inputs[j].symbol) == "n" && free(j)) size = j;
  if (!size) return;
  const LexTable& averaging = lex(Lex::averaging_words);
  for (std::size_t k = 0; k + 2 < t_.size(); ++k) {
    const Token& count = t_[k];
    if (used_[k] || count.kind != TokenKind::Number || !is_whole(count.value) || count.value < 1) continue;
    if (is_symbol(t_, k + 1, "%") || t_[k + 1].kind != TokenKind::Word) continue;
    // "a class of 25 averaged 66": the count stands after what it counts.
    const bool counts_what_is_before = k > 0 && t_[k - 1].text == "of" && averaging.contains(t_[k + 1].text);
    // "n = 6 with mean 3.04", "12 bolts with an average of 412": the mean said with the count.
    const std::size_t with = is_word(t_, k + 1, "with") ? k + 1 : is_word(t_, k + 2, "with") ? k + 2 : 0;
    const std::size_t noun = with + 1 + (with && is_word_in(t_, with + 1, Lex::indefinite_articles) ? 1 : 0);
    const bool with_its_mean = with && is_word_in(t_, noun, Lex::mean_nouns);
    if (!counts_what_is_before && !with_its_mean && is_stop_word(t_[k + 1].text)) continue;
    std::size_t verb = k + 1;
    while (!with_its_mean && verb < t_.size() && verb <= k + 1 + kWordsBetween && t_[verb].kind == TokenKind::Word &&
           !averaging.contains(t_[verb].text))
      ++verb;
    if (with_its_mean) verb = is_word(t_, noun + 1, "of") ? noun + 1 : noun;
    if (verb + 1 >= t_.size() || (!with_its_mean && !averaging.contains(t_[verb].text))) continue;
    const std::size_t value = verb + 1;
    if (t_[value].kind != TokenKind::Number || used_[value] || !ends_its_phrase(t_, value)) continue;
    give(*size, number_for(p_.inputs[*size], count.value));
    give(mean, number_for(p_.inputs[mean], t_[value].value));
    use(k, k);
    use(value, value);
    return;
  }
  // "He's averaged 17 over eight weeks", "averaging 4.2 across 30 runs": the count after the mean, of the things or
  // the spans of time each value was measured over.
  for (std::size_t k = 0; k + 4 < t_.size(); ++k) {
    if (!averaging.contains(t_[k].text)) continue;
    const std::size_t value = k + 1, count = k + 3;
    const bool over_a_count = t_[value].kind == TokenKind::Number && !used_[value] && !is_symbol(t_, value + 1, "%") &&
                              is_word_in(t_, k + 2, Lex::averaged_over_links) &&
                              t_[count].kind == TokenKind::Number && !used_[count] && is_whole(t_[count].value) &&
                              t_[count].value >= 2 && t_[count + 1].kind == TokenKind::Word &&
                              !is_stop_word(t_[count + 1].text);
    if (!over_a_count) continue;
    give(*size, number_for(p_.inputs[*size], t_[count].value));
    give(mean, number_for(p_.inputs[mean], t_[value].value));
    use(value, value);
    use(count, count);
    return;
  }
}

}  // namespace notation

bool ends_its_phrase(const Tokens& tokens, std::size_t value) {
  const auto ends_at = [&](std::size_t k) {
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return true;
    return lex(Lex::clause_joins).contains(tokens[k].text);
  };
  std::size_t next = value + 1;
  if (const std::optional<UnitReading> unit = read_unit_after(tokens, value)) next += unit->token_count;
  if (ends_at(next)) return true;
  // "averaged 74 this term": a phrase of when ends it too.
  if (lex(Lex::time_phrase_openers).contains(tokens[next].text) && ends_at(next + 2)) return true;
  // "averaging 497 ml." with a unit the reader does not know: one word that ends the phrase after it.
  const bool other = lex(Lex::other_quantity_words).contains(tokens[next].text);
  return !other && next == value + 1 && ends_at(next + 1);
}

}  // namespace qv
