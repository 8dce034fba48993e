// Counts ("7 successes in 10 trials", "12 of 15", "31/50", "k = 18 and n = 50"), averages ("x̄ = 14", "8
// measurements averaging 54") and ranges ("between 2 and 5", "over [0, 3]").
#include "ask/notation_steps.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "py/py_str_case.hpp"
#include "qv/py_repr.hpp"
#include "qv/ask_values.hpp"

namespace qv {
namespace notation {

// ---- counts ----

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

// The end of "k <words> in|of|among|out of <n>" or "k/n" starting at the number k; the position of n.
std::optional<std::size_t> NotationSteps::count_total(std::size_t k) const {
  if (is_symbol(t_, k + 1, "/") && !t_[k + 1].space_before && k + 2 < t_.size() &&
      t_[k + 2].kind == TokenKind::Number && !t_[k + 2].space_before)
    return k + 2;
  const LexTable& connectors = lex(Lex::count_connectors);
  const LexTable& joining = lex(Lex::joining_words);
  std::size_t j = k + 1;
  for (std::size_t words = 0; words < 3 && j < t_.size() && t_[j].kind == TokenKind::Word &&
                              !connectors.contains(t_[j].text) && t_[j].text != "out" && !joining.contains(t_[j].text);
       ++words)
    ++j;
  if (is_word(t_, j, "out") && is_word(t_, j + 1, "of")) ++j;
  // "5 successes / 25 trials" writes the connector as a slash.
  const bool slash = j > k + 1 && is_symbol(t_, j, "/");
  if (!slash && !is_word_in(t_, j, Lex::count_connectors)) return std::nullopt;
  ++j;
  for (std::size_t words = 0; words < 2 && is_word_in(t_, j, Lex::count_fillers); ++words) ++j;
  if (j < t_.size() && t_[j].kind == TokenKind::Number) return j;
  return std::nullopt;
}

// "7 failures in 10 trials", "missed 6 of 40" in a question about the success probability count the other
// outcome: their number is no count of successes. A question about the failure rate counts failures as its
// successes, but only when it names the failures again outside the count ("the failure rate: 4 failures in
// 60 tests"); "a proportion with 17 failures out of 20" does not say the proportion is one of failures.
bool NotationSteps::counts_the_other_outcome(std::size_t k, std::size_t n) const {
  const LexTable& failures = lex(Lex::failure_words);
  const std::size_t from = k >= 2 ? k - 2 : 0;
  const auto is_other = [&](const Token& tok) { return failures.contains(tok.text); };
  const auto count_begin = t_.begin() + static_cast<std::ptrdiff_t>(from);
  const auto count_end = t_.begin() + static_cast<std::ptrdiff_t>(n);
  if (std::none_of(count_begin, count_end, is_other)) return false;
  const auto names_success = [](const Token& tok) { return begins_with_stem(tok.text, Lex::success_stems); };
  if (std::any_of(t_.begin(), t_.end(), names_success)) return true;
  const bool named_elsewhere =
      std::any_of(t_.begin(), count_begin, is_other) || std::any_of(count_end, t_.end(), is_other);
  return !named_elsewhere;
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

// "all 12 batches", "every one of the twelve seasons": the words right before the count at `k` say every one of the
// counted tries succeeded.
bool NotationSteps::opened_as_every_one(std::size_t k) const {
  for (std::string_view phrase : lex(Lex::every_one_openers).words()) {
    const auto words = static_cast<std::size_t>(std::count(phrase.begin(), phrase.end(), ' ')) + 1;
    if (words <= k && phrase_length_at(t_, k - words, phrase) == words) return true;
  }
  return false;
}

// Whether the number at `k` is the only one its sentence states.
bool NotationSteps::only_number_of_its_sentence(std::size_t k) const {
  std::size_t first = k, last = k;
  while (first > 0 && !ends_sentence(t_[first - 1])) --first;
  while (last + 1 < t_.size() && !ends_sentence(t_[last])) ++last;
  for (std::size_t j = first; j <= last; ++j)
    if (j != k && (t_[j].kind == TokenKind::Number || t_[j].kind == TokenKind::List)) return false;
  return true;
}

// "twenty-five cycles and every one passed", "10,000 days, and the sun rose on every one of them", "all 12 batches
// rose": a count of tries every one of which succeeded is the successes and the trials alike.
void NotationSteps::every_one_succeeded() {
  const CountPair pair = count_pair("");
  if (!pair.complete() || !free(*pair.successes) || !free(*pair.trials)) return;
  std::optional<std::size_t> told;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number || !is_whole(t_[k].value) || t_[k].value < 1) continue;
    if (opened_as_every_one(k) && only_number_of_its_sentence(k)) {
      if (told) return;
      told = k;
      continue;
    }
    for (std::size_t j = k + 1; j < t_.size() && !ends_sentence(t_[j]) && t_[j].kind != TokenKind::Number; ++j) {
      if (!table_phrase_at(t_, j, Lex::every_one_phrases)) continue;
      if (told) return;
      told = k;
      break;
    }
  }
  if (!told) return;
  const auto count = static_cast<std::int64_t>(t_[*told].value);
  give(*pair.successes, InputValue{count});
  give(*pair.trials, InputValue{count});
  use(*told, *told);
}

void NotationSteps::counts() {
  CountPair observed = count_pair(""), future = count_pair("future");
  if (!observed.complete() && !future.complete()) return;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number || !is_whole(t_[k].value) || t_[k].value < 0) continue;
    if (is_symbol(t_, k + 1, "%")) continue;
    std::optional<std::size_t> n = count_total(k);
    if (!n || used_[*n] || !is_whole(t_[*n].value) || t_[*n].value < t_[k].value || t_[*n].value < 1 ||
        is_symbol(t_, *n + 1, "%"))
      continue;
    if (counts_the_other_outcome(k, *n)) continue;
    // Counts still to come are read only when the question says so ("in the next 20 trials").
    const CountPair* pair = speaks_of_future(k, *n) ? &future : &observed;
    if (!pair->complete() || !free(*pair->successes) || !free(*pair->trials)) continue;
    give(*pair->successes, InputValue{static_cast<std::int64_t>(t_[k].value)});
    give(*pair->trials, InputValue{static_cast<std::int64_t>(t_[*n].value)});
    used_[k] = used_[*n] = true;
    out_.read_tokens.push_back(k);
    out_.read_tokens.push_back(*n);
    for (std::size_t m = k + 1; m < *n; ++m)
      if (is_symbol(t_, m, "/")) use(m, m);
    k = *n;
  }
}

// "30% of 60 patients responded (18 patients)", "4.8% of 1,000 visitors": a share of a whole total is that many
// of it. A count written beside the share is the one read; else the share must make a whole count.
void NotationSteps::shares_of_a_total() {
  constexpr std::size_t kReach = 8;  // tokens after the total where the count may be written out
  const CountPair observed = count_pair("");
  if (!observed.complete() || !free(*observed.successes) || !free(*observed.trials)) return;
  for (std::size_t p = 0; p + 3 < t_.size(); ++p) {
    if (used_[p] || t_[p].kind != TokenKind::Number) continue;
    const std::optional<std::pair<double, std::size_t>> share = share_of_total_at(p);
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

// "We germinated 80 seeds and 61 sprouted", "out of 60 users, 39 preferred it", "we surveyed 80 ponds and found
// frogs in 23 of them", "in a batch of 200 parts we found 8 defective": the total told first, then in the same
// sentence the count of those that did something, or that were found.
void NotationSteps::counts_after_their_total() {
  constexpr std::size_t kReach = 8;  // tokens between the total and its count
  const CountPair observed = count_pair("");
  if (!observed.complete() || !free(*observed.successes) || !free(*observed.trials)) return;
  const auto did_something = [&](std::size_t k) {
    if (k + 1 >= t_.size() || t_[k + 1].kind != TokenKind::Word) return false;
    const std::string& next = t_[k + 1].text;
    return is_word_in(t_, k + 1, Lex::being_verbs) || is_word_in(t_, k + 1, Lex::past_tense_verbs) ||
           (next.size() > 4 && next.ends_with("ed")) || (next == "of" && is_word_in(t_, k + 2, Lex::back_references));
  };
  for (std::size_t n = 0; n < t_.size(); ++n) {
    if (used_[n] || t_[n].kind != TokenKind::Number || !is_whole(t_[n].value) || t_[n].value < 1 ||
        is_symbol(t_, n + 1, "%"))
      continue;
    const bool out_of = n >= 2 && is_word(t_, n - 2, "out") && is_word(t_, n - 1, "of");
    std::optional<std::size_t> count;
    for (std::size_t k = n + 1; k < t_.size() && k <= n + kReach && !ends_sentence(t_[k]); ++k)
      if (t_[k].kind == TokenKind::Number || t_[k].kind == TokenKind::List) {
        count = k;
        break;
      }
    if (!count || used_[*count] || t_[*count].kind != TokenKind::Number || !is_whole(t_[*count].value) ||
        t_[*count].value > t_[n].value || is_symbol(t_, *count + 1, "%"))
      continue;
    const bool joined = is_word(t_, *count - 1, "and") || is_symbol(t_, *count - 1, ",");
    const bool back = is_word(t_, *count + 1, "of") && is_word_in(t_, *count + 2, Lex::back_references);
    const bool found = is_word_in(t_, *count - 1, Lex::finding_verbs);
    if (!(back || found || (did_something(*count) && (joined || out_of)))) continue;
    if (counts_the_other_outcome(*count, *count + 1) || speaks_of_future(n, *count)) continue;
    give(*observed.successes, InputValue{static_cast<std::int64_t>(t_[*count].value)});
    give(*observed.trials, InputValue{static_cast<std::int64_t>(t_[n].value)});
    use(n, n);
    use(*count, *count);
    return;
  }
}

// ---- counts with a prior, for a capability that takes each group's posterior ----

// An input whose meaning says it is a posterior's parameter ("posterior alpha of A").
bool NotationSteps::takes_posterior(std::size_t input) const {
  const std::vector<std::string> meaning = text_words(p_.inputs[input].meaning);
  return std::any_of(meaning.begin(), meaning.end(),
                     [](const std::string& w) { return lex(Lex::posterior_words).contains(w); });
}

// Whether the question tells a count already seen ("24 of 200"), not one still to come.
bool NotationSteps::tells_counts_seen() const {
  for (std::size_t k = 0; k < t_.size(); ++k)
    if (t_[k].kind == TokenKind::Number)
      if (const std::optional<std::pair<double, std::size_t>> count = count_told_at(k);
          count && !speaks_of_future(k, count->second))
        return true;
  return false;
}

// "prior", "priors".
bool NotationSteps::says_prior(std::size_t k) const {
  return k < t_.size() && t_[k].kind == TokenKind::Word && lex(Lex::prior_words).contains(spell_symbol(t_[k].text));
}

// Whether the call at `i` (its name) to `last` is said to be a prior: "a Beta(2, 3) prior", "prior Beta(1, 1)",
// "Beta(1,1) priors on both".
bool NotationSteps::called_a_prior(std::size_t i, std::size_t last) const {
  const auto prior = [&](std::size_t k) { return says_prior(k); };
  return prior(last + 1) || (i >= 1 && prior(i - 1)) || (i >= 2 && prior(i - 2) && t_[i - 1].kind == TokenKind::Word);
}

// "30% of 60 patients", "4.8% of the 1,000 visitors": the count a percentage at `p` makes of the whole total
// after it (not yet whole: "about 33% of 120"), and the total's token.
std::optional<std::pair<double, std::size_t>> NotationSteps::share_of_total_at(std::size_t p) const {
  if (!is_symbol(t_, p + 1, "%")) return std::nullopt;
  // "a 5.2% click rate on 500 sends": the words of what the share is of may stand before the total.
  std::size_t link = p + 2;
  for (std::size_t words = 0; words < 2 && link < t_.size() && t_[link].kind == TokenKind::Word &&
                              !is_word_in(t_, link, Lex::share_total_links) && !is_stop_word(t_[link].text);
       ++words)
    ++link;
  if (!is_word_in(t_, link, Lex::share_total_links)) return std::nullopt;
  std::size_t n = link + 1;
  for (std::size_t words = 0; words < 2 && is_word_in(t_, n, Lex::count_fillers); ++words) ++n;
  if (n >= t_.size() || used_[n] || t_[n].kind != TokenKind::Number || !is_whole(t_[n].value) ||
      is_symbol(t_, n + 1, "%"))
    return std::nullopt;
  return std::pair{t_[p].value * t_[n].value / 100.0, n};
}

// The count k of a total n told from token `k` on, "24 of 200", "120 signups / 2400 visits", or as a share of the
// total that makes a whole count, "4.8% of 1,000": k and the token of n.
std::optional<std::pair<double, std::size_t>> NotationSteps::count_told_at(std::size_t k) const {
  const Token& first = t_[k];
  if (is_symbol(t_, k + 1, "%")) {
    const std::optional<std::pair<double, std::size_t>> share = share_of_total_at(k);
    if (!share || std::fabs(share->first - std::round(share->first)) > 1e-9) return std::nullopt;
    return std::pair{std::round(share->first), share->second};
  }
  if (!is_whole(first.value)) return std::nullopt;
  const std::optional<std::size_t> n = count_total(k);
  if (!n || used_[*n] || !is_whole(t_[*n].value) || t_[*n].value < first.value || is_symbol(t_, *n + 1, "%"))
    return std::nullopt;
  return std::pair{first.value, *n};
}

// The Beta prior stated for every group: a Beta call said to be a prior, or a flat prior (Beta(1, 1)).
std::optional<std::pair<double, double>> NotationSteps::stated_beta_prior() const {
  std::optional<std::pair<double, double>> prior;
  const auto agree = [&](std::pair<double, double> p) {
    if (prior && *prior != p) return false;
    prior = p;
    return true;
  };
  for (std::size_t i = 0; i < t_.size(); ++i) {
    if (const std::optional<Call> call = call_at(t_, i)) {
      if (call->info.family != Family::Beta || !called_a_prior(i, call->last)) continue;
      if (!agree({call->values[0], call->values[1]})) return std::nullopt;
      i = call->last;
      continue;
    }
    const bool flat = is_word_in(t_, i, Lex::flat_prior_words) && (says_prior(i + 1) || says_prior(i + 2));
    if (flat && !agree({1.0, 1.0})) return std::nullopt;
  }
  return prior;
}

// "a uniform prior on the rate under the alternative": a capability that takes one Beta prior itself, not a
// posterior, takes Beta(1, 1).
void NotationSteps::flat_beta_prior() {
  if (!writes_a_word_of(Lex::flat_prior_words)) return;
  for (std::size_t a = 0; a < roles_.size(); ++a) {
    if (roles_[a].base != "alpha" || !roles_[a].qualifier.empty() || !roles_[a].group.empty() || !free(a) ||
        takes_posterior(a))
      continue;
    for (std::size_t b = 0; b < roles_.size(); ++b) {
      if (roles_[b].base != "beta" || !roles_[b].qualifier.empty() || !roles_[b].group.empty() || !free(b)) continue;
      if (stated_beta_prior() != std::pair{1.0, 1.0}) return;
      give(a, number_for(p_.inputs[a], 1.0));
      give(b, number_for(p_.inputs[b], 1.0));
      return;
    }
  }
}

// "Version A: 24 of 200 clicked. Version B: 27 of 300. Flat Beta(1, 1) priors on both.", "a Beta(2, 2) prior and 7
// successes in 10 trials; the chance of 3 in the next 5?": a capability that takes posterior Beta parameters gets
// them from the stated prior and the counts seen, alpha + k and beta + n - k, when every group has one count
// told after its name (or, of one posterior, one count in all).
void NotationSteps::posteriors_from_counts() {
  constexpr std::size_t kShareReach = 5;  // tokens after a count where the share it makes may be written
  struct Group {
    std::string name;
    std::size_t alpha, beta;
    std::optional<std::pair<double, double>> count;  // k and n
    std::vector<std::size_t> tokens;                 // that state them
  };
  std::vector<Group> groups;
  for (std::size_t j = 0; j < roles_.size(); ++j) {
    if (roles_[j].base != "alpha" || !roles_[j].qualifier.empty() || !free(j) || !takes_posterior(j)) continue;
    for (std::size_t b = 0; b < roles_.size(); ++b)
      if (roles_[b].base == "beta" && roles_[b].qualifier.empty() && roles_[b].group == roles_[j].group && free(b))
        groups.push_back({roles_[j].group, j, b, std::nullopt, {}});
  }
  if (groups.empty()) return;
  const std::optional<std::pair<double, double>> prior = stated_beta_prior();
  if (!prior) return;
  std::vector<std::string> names;
  for (const Group& g : groups) names.push_back(g.name);
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number) continue;
    const std::optional<std::pair<double, std::size_t>> count = count_told_at(k);
    if (!count || speaks_of_future(k, count->second)) continue;
    // One posterior takes every count told; several take each the one told after their name.
    std::optional<std::string> name = groups.size() == 1 ? groups.front().name : group_before(k, names);
    if (!name) name = contrasted_group_before(k, names);
    if (!name) return;
    Group& g = *std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.name == *name; });
    if (g.count) return;
    g.count = {count->first, t_[count->second].value};
    for (std::size_t m = k; m <= count->second; ++m)
      if (m == k || m == count->second || is_symbol(t_, m, "/")) g.tokens.push_back(m);
    // "24 of 200 clicked (12%)": the share the count makes, written beside it, says it again.
    for (std::size_t m = count->second + 1; m < t_.size() && m <= count->second + kShareReach; ++m)
      if (t_[m].kind == TokenKind::Number && is_symbol(t_, m + 1, "%") && !used_[m] &&
          std::fabs(t_[m].value - 100.0 * count->first / t_[count->second].value) <= 0.5) {
        g.tokens.push_back(m);
        break;
      }
    k = count->second;
  }
  if (std::any_of(groups.begin(), groups.end(), [](const Group& g) { return !g.count; })) return;
  const auto shown = [](double x) { return format_sig(x, 12); };
  for (const Group& g : groups) {
    const auto [successes, trials] = *g.count;
    const double alpha = prior->first + successes, beta = prior->second + trials - successes;
    give(g.alpha, number_for(p_.inputs[g.alpha], alpha));
    give(g.beta, number_for(p_.inputs[g.beta], beta));
    for (std::size_t k : g.tokens) use(k, k);
    out_.worked_out.push_back(p_.inputs[g.alpha].symbol + " = " + shown(prior->first) + " + " + shown(successes) +
                              " = " + shown(alpha));
    out_.worked_out.push_back(p_.inputs[g.beta].symbol + " = " + shown(prior->second) + " + " + shown(trials) +
                              " - " + shown(successes) + " = " + shown(beta));
  }
  for (std::size_t i = 0; i < t_.size(); ++i)
    if (const std::optional<Call> call = call_at(t_, i); call && called_a_prior(i, call->last)) use(i + 1, call->last);
}

// "12 accidents over 4 years", "29 over the same 10 weeks": a count of events at `k` and the exposure it was
// counted over, with the exposure's token.
std::optional<std::size_t> NotationSteps::exposure_after(std::size_t k) const {
  constexpr std::size_t kWordsBetween = 4;  // "14 calls came in over 4 hours"
  if (!is_whole(t_[k].value) || t_[k].value < 0 || is_symbol(t_, k + 1, "%")) return std::nullopt;
  for (std::size_t m = k + 1; m < t_.size() && m <= k + kWordsBetween && t_[m].kind == TokenKind::Word; ++m) {
    if (!is_word_in(t_, m, Lex::exposure_links)) continue;
    std::size_t e = m + 1;
    for (std::size_t words = 0; words < 2 && is_word_in(t_, e, Lex::exposure_fillers); ++words) ++e;
    if (e + 1 < t_.size() && t_[e].kind == TokenKind::Number && !used_[e] && t_[e].value > 0 &&
        t_[e + 1].kind == TokenKind::Word)
      return e;
  }
  return std::nullopt;
}

// "With a Gamma(1, 1) prior on each rate, site X had 12 accidents over 4 years and site Y 6 over 3 years": a
// capability that takes posterior Gamma parameters gets them from the stated prior and each group's count and
// exposure, shape + k and rate + t, when every group has one told after its name (or, of one posterior, one in
// all).
void NotationSteps::posterior_gammas_from_counts() {
  struct Group {
    std::string name;
    std::size_t shape, rate;
    std::optional<std::pair<std::size_t, std::size_t>> count;  // the tokens of k and t
  };
  std::vector<Group> groups;
  for (std::size_t j = 0; j < roles_.size(); ++j) {
    if (roles_[j].base != "shape" || !roles_[j].qualifier.empty() || !free(j) || !takes_posterior(j)) continue;
    for (std::size_t r = 0; r < roles_.size(); ++r)
      if (roles_[r].base == "rate" && roles_[r].qualifier.empty() && roles_[r].group == roles_[j].group && free(r))
        groups.push_back({roles_[j].group, j, r, std::nullopt});
  }
  if (groups.empty()) return;
  std::optional<std::pair<double, double>> prior;
  std::vector<std::pair<std::size_t, std::size_t>> prior_calls;
  for (std::size_t i = 0; i < t_.size(); ++i) {
    const std::optional<Call> call = call_at(t_, i);
    if (!call || call->info.family != Family::Gamma || !called_a_prior(i, call->last)) continue;
    const std::pair<double, double> stated{call->values[0], call->values[1]};
    if (prior && *prior != stated) return;
    prior = stated;
    prior_calls.emplace_back(i, call->last);
    i = call->last;
  }
  const std::optional<std::pair<std::size_t, std::size_t>> worded = prior ? std::nullopt : worded_gamma_prior();
  if (worded) prior = std::pair{t_[worded->first].value, t_[worded->second].value};
  if (!prior) return;
  // A prior told in words beside data that are not read ("18 breakdowns") is still no posterior's.
  const auto keep_worded_prior_off = [&] {
    if (!worded) return;
    const auto data = [&](std::size_t k) {
      return t_[k].kind == TokenKind::Number && !used_[k] && k != worded->first && k != worded->second;
    };
    std::size_t k = 0;
    while (k < t_.size() && !data(k)) ++k;
    if (k == t_.size()) return;
    out_.foreign_values += 2;
    use(worded->first, worded->first);
    use(worded->second, worded->second);
  };
  std::vector<std::string> names;
  for (const Group& g : groups) names.push_back(g.name);
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number) continue;
    const std::optional<std::size_t> exposure = exposure_after(k);
    if (!exposure) continue;
    std::optional<std::string> name = groups.size() == 1 ? groups.front().name : group_before(k, names);
    if (!name)
      for (std::size_t b = k, seen = 0; b-- > 0 && seen < 6 && !name && !ends_sentence(t_[b]); ++seen)
        if (const std::optional<std::string> letter = group_name(t_[b]))
          name = numbered_group(t_, *letter);
    if (!name) return keep_worded_prior_off();
    const auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.name == *name; });
    if (g == groups.end() || g->count) return keep_worded_prior_off();
    g->count = {k, *exposure};
    k = *exposure;
  }
  if (std::any_of(groups.begin(), groups.end(), [](const Group& g) { return !g.count; }))
    return keep_worded_prior_off();
  const auto shown = [](double x) { return format_sig(x, 12); };
  for (const Group& g : groups) {
    const double events = t_[g.count->first].value, exposure = t_[g.count->second].value;
    const double shape = prior->first + events, rate = prior->second + exposure;
    give(g.shape, number_for(p_.inputs[g.shape], shape));
    give(g.rate, number_for(p_.inputs[g.rate], rate));
    use(g.count->first, g.count->first);
    use(g.count->second, g.count->second);
    out_.worked_out.push_back(p_.inputs[g.shape].symbol + " = " + shown(prior->first) + " + " + shown(events) +
                              " = " + shown(shape));
    out_.worked_out.push_back(p_.inputs[g.rate].symbol + " = " + shown(prior->second) + " + " + shown(exposure) +
                              " = " + shown(rate));
  }
  for (const auto& [first, last] : prior_calls) {
    use(first + 1, last);
    restated_in_brackets(last, *prior);
  }
  if (worded) {
    use(worded->first, worded->first);
    use(worded->second, worded->second);
  }
}

// "a gamma prior with shape 1 and rate 1", "a Gamma prior (shape 2, rate 20)": a gamma prior told by its
// labelled parameters in the sentence that names it; the tokens of its shape and its rate.
std::optional<std::pair<std::size_t, std::size_t>> NotationSteps::worded_gamma_prior() const {
  constexpr std::size_t kReach = 12;
  const std::vector<std::string>* shapes = lex(Lex::parameter_names).words_of("shape");
  const std::vector<std::string>* rates = lex(Lex::parameter_names).words_of("rate");
  if (!shapes || !rates) return std::nullopt;
  const auto labels = [&](const std::vector<std::string>& names, std::size_t k) {
    return t_[k].kind == TokenKind::Word && std::find(names.begin(), names.end(), t_[k].text) != names.end();
  };
  for (std::size_t i = 0; i + 1 < t_.size(); ++i) {
    const bool gamma = t_[i].kind == TokenKind::Word && lex(Lex::distribution_names).value_of(t_[i].text) == "gamma";
    if (!gamma || !says_prior(i + 1)) continue;
    std::optional<std::size_t> shape, rate;
    for (std::size_t k = i + 2; k + 1 < t_.size() && k <= i + kReach && !ends_sentence(t_[k]); ++k) {
      std::size_t v = k + 1;
      if (is_symbol(t_, v, "=") || is_word(t_, v, "of")) ++v;
      if (v >= t_.size() || t_[v].kind != TokenKind::Number || used_[v]) continue;
      if (!shape && labels(*shapes, k)) shape = v;
      else if (!rate && labels(*rates, k)) rate = v;
    }
    if (shape && rate) return std::pair{*shape, *rate};
  }
  return std::nullopt;
}

// "a Gamma(1, 1) prior (shape 1, rate 1)": the parameters of the call ending at `last` said again in brackets
// after it.
void NotationSteps::restated_in_brackets(std::size_t last, std::pair<double, double> parameters) {
  std::size_t open = last + 1;
  if (says_prior(open)) ++open;
  if (!is_symbol(t_, open, "(")) return;
  std::vector<std::size_t> numbers;
  std::size_t close = open + 1;
  for (; close < t_.size() && !is_symbol(t_, close, ")"); ++close)
    if (t_[close].kind == TokenKind::Number) numbers.push_back(close);
  if (close == t_.size() || numbers.size() != 2 || t_[numbers[0]].value != parameters.first ||
      t_[numbers[1]].value != parameters.second)
    return;
  for (std::size_t k : numbers) use(k, k);
}

// "I started 50/50 between the hypotheses", "equal prior probabilities": an even prior chance is a prior
// probability of 0.5, for the one prior probability the capability takes as a number.
void NotationSteps::even_prior_chance() {
  const auto halves_at = [&](std::size_t k) {
    return k + 2 < t_.size() && t_[k].kind == TokenKind::Number && t_[k].value == 50 && !used_[k] &&
           (is_symbol(t_, k + 1, "/") || is_symbol(t_, k + 1, "-")) && !t_[k + 1].space_before &&
           t_[k + 2].kind == TokenKind::Number && t_[k + 2].value == 50 && !t_[k + 2].space_before;
  };
  // Where the even chance is said: "50/50", "50-50" written together, or in words.
  std::optional<std::pair<std::size_t, bool>> said;
  for (std::size_t k = 0; k < t_.size() && !said; ++k)
    if (halves_at(k) || table_phrase_at(t_, k, Lex::even_chance_phrases)) said = {k, halves_at(k)};
  if (!said) return;
  std::optional<std::size_t> prior;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
    if (!numeric(p_.inputs[j]) || !free(j) || !meaning_holds(p_.inputs[j], {"prior", "probability"})) continue;
    if (prior) return;
    prior = j;
  }
  if (!prior) return;
  give(*prior, number_for(p_.inputs[*prior], 0.5));
  if (said->second) use(said->first, said->first + 2);
}

// "results: +, +, −, −": test results written as signs are the numbers of positive and negative results, for a
// capability that counts each.
void NotationSteps::results_written_as_signs() {
  if (!writes("+")) return;
  const auto counting = [&](std::string_view kind) -> std::optional<std::size_t> {
    for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
      if (free(j) && meaning_holds(p_.inputs[j], {"number", kind})) return j;
    }
    return std::nullopt;
  };
  const std::optional<std::size_t> positives = counting("positive"), negatives = counting("negative");
  if (!positives || !negatives) return;
  const auto sign = [&](std::size_t k) {
    return k < t_.size() && !used_[k] && (is_symbol(t_, k, "+") || is_symbol(t_, k, "-")) &&
           (k + 1 >= t_.size() || t_[k + 1].kind != TokenKind::Number);
  };
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (!sign(k) || (k > 0 && t_[k - 1].kind != TokenKind::Symbol)) continue;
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
    if (!counts_what_is_before && is_stop_word(t_[k + 1].text)) continue;
    std::size_t verb = k + 1;
    while (verb < t_.size() && verb <= k + 1 + kWordsBetween && t_[verb].kind == TokenKind::Word &&
           !averaging.contains(t_[verb].text))
      ++verb;
    if (verb + 1 >= t_.size() || !averaging.contains(t_[verb].text)) continue;
    const std::size_t value = verb + 1;
    if (t_[value].kind != TokenKind::Number || used_[value] || !ends_its_phrase(t_, value)) continue;
    give(*size, number_for(p_.inputs[*size], count.value));
    give(mean, number_for(p_.inputs[mean], t_[value].value));
    use(k, k);
    use(value, value);
    return;
  }
}

// ---- a range written "between 2 and 5", "from 0 to 3" or "over [0, 3]" ----

// The range that starts at token `k`: "between 2 and 5", "from 0 to 3", or two numbers in brackets after a word
// that makes them a range ("points in [0, 3]").
std::optional<NotationSteps::StatedRange> NotationSteps::range_at(std::size_t k) const {
  // "between 2 and 5", "from 0 to 3": the word before the lower end, and the one between the ends.
  const std::optional<std::string_view> joins =
      t_[k].kind == TokenKind::Word ? lex(Lex::range_bounds).value_of(t_[k].text) : std::nullopt;
  if (joins && is_word(t_, k + 2, *joins)) {
    if (k + 3 >= t_.size() || used_[k + 1] || used_[k + 3]) return std::nullopt;
    if (t_[k + 1].kind != TokenKind::Number || t_[k + 3].kind != TokenKind::Number) return std::nullopt;
    return StatedRange{t_[k + 1].value, t_[k + 3].value, k + 1, k + 3};
  }
  const std::size_t b = k + 1;
  if (!is_word_in(t_, k, Lex::range_prepositions) || b >= t_.size() || used_[b] || t_[b].kind != TokenKind::List)
    return std::nullopt;
  std::optional<json::Value> ends = parse_list_value(t_[b].raw);
  if (!ends || list_depth(*ends) != 1 || ends->items().size() != 2) return std::nullopt;
  auto lower = json_finite_number(ends->items()[0]);
  auto upper = json_finite_number(ends->items()[1]);
  if (!lower || !upper) return std::nullopt;
  return StatedRange{*lower, *upper, b, b};
}

void NotationSteps::ranges() {
  std::optional<std::size_t> lower, upper;
  for (std::size_t j = 0; j < roles_.size(); ++j) {
    if (!roles_[j].qualifier.empty() || !roles_[j].group.empty() || !numeric(p_.inputs[j]) || !free(j)) continue;
    if (roles_[j].base == "lower") lower = j;
    if (roles_[j].base == "upper") upper = j;
  }
  if (!lower || !upper) return;
  std::optional<StatedRange> placed;
  for (std::size_t k = 0; k + 1 < t_.size(); ++k) {
    std::optional<StatedRange> range = range_at(k);
    if (!range || !(range->lower < range->upper)) continue;
    // "points in [0, 3] ... the integral from 0 to 3": the same range said again is read with the first; a
    // different one stays unread, and doubts the reading.
    if (placed && (range->lower != placed->lower || range->upper != placed->upper)) continue;
    if (!placed) {
      give(*lower, number_for(p_.inputs[*lower], range->lower));
      give(*upper, number_for(p_.inputs[*upper], range->upper));
      placed = range;
    }
    use(range->first, range->first);
    if (range->last != range->first) use(range->last, range->last);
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
