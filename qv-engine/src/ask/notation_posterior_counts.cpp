// Counts told with a prior, for a capability that takes each group's posterior ("Beta(1, 1) priors, 48 of 400 and
// 37 of 390"), and prior chances said in words ("equally likely").
#include "ask/notation_steps.hpp"

#include <algorithm>
#include <string>

#include "qv/py_repr.hpp"

namespace qv {
namespace notation {
namespace {

// "Green got 48 of 620 and orange got 39 of 610", "Diego has 14 goals in 20 games, Marco 9 in 15": of two groups
// with names of their own, no letters, the one a count told now is of: the first until it has its count.
template <typename Group>
std::optional<std::string> group_in_the_order_told(const Tokens& t, const std::vector<Group>& groups) {
  if (groups.size() != 2 || !group_letters_first_written(t).empty()) return std::nullopt;
  return groups[groups.front().count ? 1 : 0].name;
}

}  // namespace

// An input whose meaning says it is a posterior's parameter ("posterior alpha of A"), or a distribution's parameter
// ("Beta alpha") of a capability that takes no counts beside it: told with a prior and counts seen, the distribution
// it sums up is the posterior ("11 of 50 trees infested, flat prior: the 95% highest-density interval").
bool NotationSteps::takes_posterior(std::size_t input) const {
  const std::vector<std::string> meaning = text_words(p_.inputs[input].meaning);
  const auto says = [&](Lex words) {
    return std::any_of(meaning.begin(), meaning.end(), [&](const std::string& w) { return lex(words).contains(w); });
  };
  if (says(Lex::posterior_words)) return true;
  if (says(Lex::prior_words)) return false;
  const bool takes_counts = std::any_of(p_.inputs.begin(), p_.inputs.end(), [](const ProcedureInput& in) {
    const std::vector<std::string> words = text_words(in.meaning);
    const auto counts = [](const std::string& w) { return lex(Lex::count_meaning).contains(w); };
    return in.type == "integer" || std::any_of(words.begin(), words.end(), counts);
  });
  return !takes_counts;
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

// "prior", "priors", "belief": a word that makes the distribution beside it what was believed before the data.
bool NotationSteps::says_prior(std::size_t k) const {
  if (k >= t_.size() || t_[k].kind != TokenKind::Word) return false;
  const std::string w = spell_symbol(t_[k].text);
  return lex(Lex::prior_words).contains(w) || lex(Lex::prior_belief_words).contains(w);
}

// Whether the call at `i` (its name) to `last` is said to be a prior: "a Beta(2, 3) prior", "prior Beta(1, 1)",
// "Beta(1,1) priors on both", "starting from a Beta(1,1)", "p_A, p_B ~ Beta(1,1) a priori".
bool NotationSteps::called_a_prior(std::size_t i, std::size_t last) const {
  const auto prior = [&](std::size_t k) { return says_prior(k); };
  // "starting from a flat Beta(1, 1)": an article, and a word of a uniform belief, may stand before the call.
  std::size_t named_from = i;
  while (named_from >= 1 && (lex(Lex::articles).contains(t_[named_from - 1].text) ||
                             lex(Lex::flat_prior_words).contains(t_[named_from - 1].text)))
    --named_from;
  // "I had no opinion beforehand, so a Beta(1, 1)": the sentence says when the belief was held.
  bool held_before = false;
  for (std::size_t k = sentence_start(t_, i); k < t_.size() && !ends_sentence(t_[k]) && !held_before; ++k)
    held_before = table_phrase_at(t_, k, Lex::prior_closers) > 0;
  return held_before || prior(last + 1) || (i >= 1 && prior(i - 1)) ||
         (i >= 2 && prior(i - 2) && t_[i - 1].kind == TokenKind::Word) ||
         phrase_before(t_, named_from, Lex::prior_openers);
}

// "I started both from a flat Beta(1, 1)": a Beta call at `i` that a word of a uniform belief stands before, with
// an article or none.
bool NotationSteps::called_flat(std::size_t i) const {
  for (std::size_t k = i; k >= 1 && (lex(Lex::articles).contains(t_[k - 1].text) ||
                                     lex(Lex::flat_prior_words).contains(t_[k - 1].text));
       --k)
    if (lex(Lex::flat_prior_words).contains(t_[k - 1].text)) return true;
  return false;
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

// "went to 1,000 people and 4.1% clicked", "300 invited, 33% came in": the count a percentage joined to the total
// at `n` makes of it, when that is a whole count, and the percentage's token.
std::optional<std::pair<double, std::size_t>> NotationSteps::share_after_total(std::size_t n) const {
  constexpr std::size_t kReach = 4;  // "300 people invited, 33%"
  constexpr std::size_t kOpenedReach = 10;  // "Of 200 seedlings we planted last autumn, 85%"
  if (used_[n] || !is_whole(t_[n].value) || t_[n].value < 1 || is_symbol(t_, n + 1, "%")) return std::nullopt;
  // A sentence that opens with "of" and the total tells the group before its share.
  const bool opened_by_of = n >= 1 && is_word(t_, n - 1, "of") && sentence_start(t_, n - 1) == n - 1;
  const std::size_t reach = opened_by_of ? kOpenedReach : kReach;
  std::size_t p = n + 1;
  while (p < t_.size() && p <= n + reach && t_[p].kind != TokenKind::Number && !ends_sentence(t_[p])) ++p;
  if (p >= t_.size() || t_[p].kind != TokenKind::Number || used_[p] || !is_symbol(t_, p + 1, "%")) return std::nullopt;
  // "300 invited, 33% came in", "2,000 visitors and converted 4.5% of them": the share joins a clause of its own.
  bool joined = false;
  for (std::size_t k = n + 1; k < p; ++k) joined = joined || is_word(t_, k, "and") || is_symbol(t_, k, ",");
  if (!joined) return std::nullopt;
  const double count = t_[p].value * t_[n].value / 100.0;
  if (std::fabs(count - std::round(count)) > 1e-9) return std::nullopt;
  return std::pair{std::round(count), p};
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
  const std::optional<std::size_t> n = count_total(t_, k);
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
      // Each group's counts are told beside it: a flat Beta is the belief they all started from.
      if (call->info.family != Family::Beta || !(called_a_prior(i, call->last) || called_flat(i))) continue;
      if (!agree({call->values[0], call->values[1]})) return std::nullopt;
      i = call->last;
      continue;
    }
    // "a flat prior", "uniform priors on both", "our prior on survival was uniform".
    const auto prior_said_of = [&] {
      constexpr std::size_t kSubjectWords = 6;
      if (i == 0 || !is_word_in(t_, i - 1, Lex::being_verbs)) return false;
      for (std::size_t k = i - 1; k-- > 0 && k + kSubjectWords >= i && !ends_sentence(t_[k]) && t_[k].raw != ",";)
        if (says_prior(k)) return true;
      return false;
    };
    const bool flat = is_word_in(t_, i, Lex::flat_prior_words) &&
                      (says_prior(i + 1) || says_prior(i + 2) || prior_said_of());
    if (flat && !agree({1.0, 1.0})) return std::nullopt;
  }
  return prior;
}

// "a uniform prior on the rate under the alternative": a capability that takes one Beta prior itself, not a
// posterior, takes Beta(1, 1).
void NotationSteps::flat_beta_prior() {
  if (!writes_a_word_of(Lex::flat_prior_words)) return;
  // "uniform prior, 9 refunds out of 210 orders": to a capability of counts that takes no prior, a flat one stated
  // is a Beta(1, 1) it cannot take, unless it assumes that prior itself (Laplace's rule).
  const auto has_base = [&](std::string_view base) {
    return std::any_of(roles_.begin(), roles_.end(), [&](const InputRole& r) { return r.base == base; });
  };
  const auto assumes_a_flat_prior = [&] {
    const LexTable& flat = lex(Lex::flat_prior_words);
    return std::any_of(p_.assumptions.begin(), p_.assumptions.end(), [&](const std::string& a) {
      const Tokens words = tokenize_question(a);
      return std::any_of(words.begin(), words.end(), [&](const Token& w) { return flat.contains(w.text); });
    });
  };
  if (has_base("successes") && !has_base("alpha") && stated_beta_prior() == std::pair{1.0, 1.0} &&
      !assumes_a_flat_prior())
    out_.foreign_values += 2;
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

// "Because activation has hovered around 20%, we put a Beta(2, 8) prior on each arm", "a Beta(4, 36) prior (a 10%
// mean)": a share told roughly, or as a mean, in the sentence of a Beta prior or the one before, that equals the
// prior's mean says the prior again, to a capability that takes Beta parameters. The asked sentence's values are
// its own ("Beta(2, 8) prior: chance that p is above 20%?").
void NotationSteps::prior_mean_said_again() {
  constexpr double kRounding = 0.01;  // "around 9%" of a Beta(2, 20) prior, whose mean is 0.0909
  if (std::none_of(roles_.begin(), roles_.end(), [](const InputRole& r) { return r.base == "alpha"; })) return;
  const std::size_t asked_from = question_span(t_).first;
  // The words just before the share ("hovered around 20%", "(a 10% mean)") or right after it ("a 10% mean").
  const auto told_roughly = [&](std::size_t k) {
    const auto before = [&](std::size_t n, Lex words) { return k >= n && is_word_in(t_, k - n, words); };
    const auto opened_before = [&](std::size_t n) { return k >= n && is_symbol(t_, k - n, "("); };
    const std::size_t after = is_symbol(t_, k + 1, "%") ? k + 2 : k + 1;
    return before(1, Lex::approximation_words) || before(2, Lex::approximation_words) ||
           before(1, Lex::share_mean_words) || is_word_in(t_, after, Lex::share_mean_words) || opened_before(1) ||
           opened_before(2);
  };
  for (std::size_t i = 0; i < t_.size(); ++i) {
    const std::optional<Call> call = call_at(t_, i);
    if (!call || call->info.family != Family::Beta || !called_a_prior(i, call->last)) continue;
    const double mean = call->values[0] / (call->values[0] + call->values[1]);
    std::size_t end = call->last;
    while (end < t_.size() && !ends_sentence(t_[end])) ++end;
    const std::size_t sentence = sentence_start(t_, i);
    const std::size_t from = sentence > 0 ? sentence_start(t_, sentence - 1) : sentence;
    for (std::size_t k = from; k < std::min(end, asked_from); ++k) {
      if (k >= i && k <= call->last) continue;
      const std::optional<std::pair<double, std::size_t>> share = probability_at(k);
      if (!share || share->first <= 0 || share->first >= 1 || std::fabs(share->first - mean) > kRounding ||
          !told_roughly(k))
        continue;
      use(k, share->second);
    }
  }
}

// "4.2% of the 1,500 players shown bundle A bought it": the group named by the words right after a count's total,
// before anything else is told ("20 of 100 and B …" goes on to another group).
std::optional<std::string> NotationSteps::group_named_after_total(std::size_t total,
                                                                  const std::vector<std::string>& groups) const {
  constexpr std::size_t kReach = 5;  // "players shown bundle A"
  for (std::size_t k = total + 1; k < t_.size() && k <= total + kReach && t_[k].kind == TokenKind::Word; ++k) {
    if (is_word_in(t_, k, Lex::group_phrase_ends)) break;
    if (std::optional<std::string> g = group_among(t_[k], groups)) return g;
  }
  return std::nullopt;
}

// "Version A: 24 of 200 clicked. Version B: 27 of 300. Flat Beta(1, 1) priors on both.", "a Beta(2, 2) prior and 7
// successes in 10 trials; the chance of 3 in the next 5?": a capability that takes posterior Beta parameters gets
// them from the stated prior and the counts seen, alpha + k and beta + n - k, when every group has one count
// told after its name (or, of one posterior, one count in all).
void NotationSteps::posteriors_from_counts() {
  constexpr std::size_t kShareReach = 5;  // tokens after a count where the share it makes may be written
  constexpr std::size_t kClauseReach = 10;  // "Group B worked through past papers, and 21 of 26 passed"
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
  const std::size_t asked_from = question_span(t_).first;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number) continue;
    // "24 of 200", or the total first: "went to 400 people and 48 of them opened it".
    std::optional<std::pair<double, std::size_t>> count = count_told_at(k);
    std::size_t total = count ? count->second : k;
    std::size_t last = total;
    if (!count)
      if (const std::optional<std::size_t> after = count_after_total(k)) {
        count = {t_[*after].value, k};
        last = *after;
      }
    if (!count)
      if (const std::optional<std::pair<double, std::size_t>> share = share_after_total(k)) {
        count = {share->first, k};
        last = share->second;
      }
    // "version B went to another 2,000 and 5.2% clicked": the share of a sample told before the question is known,
    // so the sample is no sample still to come.
    const bool share_known = (is_symbol(t_, k + 1, "%") || is_symbol(t_, last + 1, "%")) && last < asked_from;
    if (!count || (speaks_of_future(k, last) && !share_known)) continue;
    // One posterior takes every count told; several take each the one told after their name.
    // "… of the 1,400 shown bundle B": a group named right after the total is the count's; else the one before it.
    std::optional<std::string> name = groups.size() == 1 ? groups.front().name : group_named_after_total(last, names);
    if (!name) name = group_before(k, names, kClauseReach);
    if (!name) name = contrasted_group_before(k, names);
    if (!name) name = group_in_the_order_told(t_, groups);
    if (!name) return;
    Group& g = *std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.name == *name; });
    if (g.count) return;
    g.count = {count->first, t_[total].value};
    for (std::size_t m = k; m <= last; ++m)
      if (m == k || m == last || is_symbol(t_, m, "/")) g.tokens.push_back(m);
    // "24 of 200 clicked (12%)", "22.4% of 1,250 recipients (280 opens)": the share the count makes, or the count
    // a share makes, written beside it, says it again.
    const bool told_as_share = is_symbol(t_, k + 1, "%");
    for (std::size_t m = last + 1; m < t_.size() && m <= last + kShareReach; ++m) {
      if (t_[m].kind != TokenKind::Number || used_[m]) continue;
      const bool share = is_symbol(t_, m + 1, "%");
      const bool same_share = share && std::fabs(t_[m].value - 100.0 * count->first / t_[total].value) <= 0.5;
      const bool same_count = told_as_share && !share && t_[m].value == count->first;
      if (same_share || same_count) {
        g.tokens.push_back(m);
        break;
      }
    }
    k = last;
  }
  // "500 recipients each: subject A got a 22% open rate, subject B got 25%": a total told for every group, with one
  // share told of each group in turn, gives each group its count.
  const auto counted = [](const Group& g) { return g.count.has_value(); };
  const std::optional<std::size_t> each = total_for_each();
  if (each && std::none_of(groups.begin(), groups.end(), counted)) {
    std::vector<std::size_t> shares;
    for (std::size_t m = 0; m < asked_from; ++m)
      if (!used_[m] && t_[m].kind == TokenKind::Number && is_symbol(t_, m + 1, "%")) shares.push_back(m);
    const double total = t_[*each].value;
    for (std::size_t i = 0; i < groups.size() && shares.size() == groups.size(); ++i) {
      const double successes = t_[shares[i]].value / 100.0 * total;
      if (std::fabs(successes - std::round(successes)) > 1e-9) return;
      const std::optional<std::string> named = group_before(shares[i], names, kClauseReach);
      if (named && *named != groups[i].name) return;
      groups[i].count = {std::round(successes), total};
      groups[i].tokens = {shares[i], *each};
    }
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
    if (const std::optional<Call> call = call_at(t_, i); call && (called_a_prior(i, call->last) || called_flat(i)))
      use(i + 1, call->last);
}

// "500 recipients each", "400 each": a whole number told for every group alike, before the question.
std::optional<std::size_t> NotationSteps::total_for_each() const {
  const std::size_t asked_from = question_span(t_).first;
  for (std::size_t k = 0; k + 1 < asked_from; ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number || !is_whole(t_[k].value) || t_[k].value < 2) continue;
    const std::size_t word = is_word(t_, k + 1, "each") ? k + 1 : k + 2;
    if (is_word(t_, word, "each") && (word == k + 1 || t_[k + 1].kind == TokenKind::Word)) return k;
  }
  return std::nullopt;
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

// "Over the past 5 years there were 14 downgrades in total": a span of time told first, after an exposure link, and
// then in its sentence the count of events at `k`, with no other number between; the exposure's token.
std::optional<std::size_t> NotationSteps::exposure_before(std::size_t k) const {
  if (!is_whole(t_[k].value) || t_[k].value < 0 || k + 1 >= t_.size() || t_[k + 1].kind != TokenKind::Word ||
      lex(Lex::percent_words).contains(t_[k + 1].text))
    return std::nullopt;
  for (std::size_t e = k; e-- > 0 && !ends_sentence(t_[e]);) {
    if (t_[e].kind != TokenKind::Number) continue;
    if (used_[e] || t_[e].value <= 0 || e + 1 >= k || !lex(Lex::time_span_nouns).contains(spell_symbol(t_[e + 1].text)))
      return std::nullopt;
    std::size_t link = e;
    for (std::size_t words = 0; words < 2 && link > 0 && is_word_in(t_, link - 1, Lex::exposure_fillers); ++words)
      --link;
    return link > 0 && is_word_in(t_, link - 1, Lex::exposure_links) ? std::optional<std::size_t>(e) : std::nullopt;
  }
  return std::nullopt;
}

// "Working per 1,000 catheter-days … 14 infections over 3,200 catheter-days": a rate said per a round block of the
// units the exposure at `exposure` is counted in counts the exposure in such blocks (3.2); 1 when none is said.
double NotationSteps::exposure_block(std::size_t exposure) const {
  const std::size_t unit = exposure + 1;
  if (unit >= t_.size() || t_[unit].kind != TokenKind::Word) return 1.0;
  for (std::size_t k = 0; k + 2 < t_.size(); ++k) {
    const Token& block = t_[k + 1];
    const bool round = block.kind == TokenKind::Number && block.value >= 10 &&
                       std::fabs(std::log10(block.value) - std::round(std::log10(block.value))) < 1e-12;
    if (is_word_in(t_, k, Lex::per_whole_links) && round && k + 1 != exposure && t_[k + 2].kind == TokenKind::Word &&
        same_unit_of_exposure(t_[k + 2].text, t_[unit].text))
      return block.value;
  }
  return 1.0;
}

// "catheter-days" and "catheter-day", "hrs" and "player-hours": one unit of exposure, by the word, or by the span
// of time its last part names.
bool NotationSteps::same_unit_of_exposure(std::string_view a, std::string_view b) {
  if (same_stem(a, b)) return true;
  // "player-hours" counts hours; "hrs" is short for them.
  const auto span_named = [](std::string_view w) {
    const std::string last_part(w.substr(w.rfind('-') + 1));
    const std::optional<std::string_view> full = lex(Lex::time_span_short_forms).value_of(last_part);
    return full ? std::string(*full) : last_part;
  };
  return same_stem(span_named(a), span_named(b));
}

// "2, 4, 1 and 3": the tokens of two or more whole counts from token `k` joined by commas or "and", none when no
// such run starts there.
std::vector<std::size_t> NotationSteps::count_run_at(std::size_t k) const {
  const auto count_at = [&](std::size_t i) {
    return i < t_.size() && !used_[i] && t_[i].kind == TokenKind::Number && is_whole(t_[i].value) &&
           t_[i].value >= 0 && !is_symbol(t_, i + 1, "%");
  };
  std::vector<std::size_t> run;
  if (k >= 2 && (t_[k - 1].raw == "," || t_[k - 1].text == "and") && count_at(k - 2)) return run;
  for (std::size_t i = k; count_at(i);) {
    run.push_back(i);
    std::size_t next = i + 1;
    if (next < t_.size() && t_[next].raw == ",") ++next;
    if (next < t_.size() && t_[next].text == "and") ++next;
    if (next == i + 1) break;
    i = next;
  }
  return run;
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
    std::optional<std::size_t> exposure = exposure_after(k);
    if (!exposure && groups.size() == 1) exposure = exposure_before(k);
    if (!exposure) continue;
    std::optional<std::string> name = groups.size() == 1 ? groups.front().name : group_before(k, names);
    if (!name)
      for (std::size_t b = k, seen = 0; b-- > 0 && seen < 6 && !name && !ends_sentence(t_[b]); ++seen)
        if (const std::optional<std::string> letter = group_name(t_[b]))
          name = numbered_group(t_, *letter);
    if (!name) name = group_in_the_order_told(t_, groups);
    if (!name) return keep_worded_prior_off();
    const auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.name == *name; });
    if (g == groups.end() || g->count) return keep_worded_prior_off();
    g->count = {k, *exposure};
    k = std::max(k, *exposure);
  }
  // "the last four days had 2, 4, 1 and 3 outages": counts told one per interval are the events over as many
  // intervals, when no group has a count told over its exposure.
  std::vector<std::vector<std::size_t>> runs(groups.size());
  const auto has_count = [](const Group& g) { return g.count.has_value(); };
  const bool by_exposure = std::any_of(groups.begin(), groups.end(), has_count);
  for (std::size_t k = 0; k < t_.size() && !by_exposure; ++k) {
    const std::vector<std::size_t> run = count_run_at(k);
    if (run.size() < 2) continue;
    const std::optional<std::string> name = groups.size() == 1 ? groups.front().name : group_before(k, names);
    const auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return name && x.name == *name; });
    if (g == groups.end() || !runs[static_cast<std::size_t>(g - groups.begin())].empty())
      return keep_worded_prior_off();
    runs[static_cast<std::size_t>(g - groups.begin())] = run;
    k = run.back();
  }
  for (std::size_t i = 0; i < groups.size(); ++i)
    if (!groups[i].count && runs[i].empty()) return keep_worded_prior_off();
  const auto shown = [](double x) { return format_sig(x, 12); };
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const Group& g = groups[i];
    double events = 0.0, exposure = 0.0;
    if (g.count) {
      events = t_[g.count->first].value;
      exposure = t_[g.count->second].value / exposure_block(g.count->second);
      use(g.count->first, g.count->first);
      use(g.count->second, g.count->second);
    } else {
      exposure = static_cast<double>(runs[i].size());
      for (std::size_t k : runs[i]) {
        events += t_[k].value;
        use(k, k);
      }
    }
    const double shape = prior->first + events, rate = prior->second + exposure;
    give(g.shape, number_for(p_.inputs[g.shape], shape));
    give(g.rate, number_for(p_.inputs[g.rate], rate));
    out_.worked_out.push_back(p_.inputs[g.shape].symbol + " = " + shown(prior->first) + " + " + shown(events) +
                              " = " + shown(shape));
    out_.worked_out.push_back(p_.inputs[g.rate].symbol + " = " + shown(prior->second) + " + " + shown(exposure) +
                              " = " + shown(rate));
  }
  for (const auto& [first, last] : prior_calls) use(first + 1, last);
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

// "I started 50/50 between the hypotheses", "equal prior probabilities": an even prior chance is a prior
// probability of 0.5, for the one prior probability the capability takes as a number. A capability that takes no
// prior and gives its posterior at even prior odds has the even chance said ("with prior odds 1:1") as its own.
// "50/50", "50-50", "50:50": two halves written together at token `k`, not yet read.
bool NotationSteps::halves_written_at(std::size_t k) const {
  if (k + 2 >= t_.size() || used_[k] || t_[k].kind != TokenKind::Number || t_[k].value != 50 ||
      t_[k + 2].kind != TokenKind::Number || t_[k + 2].value != 50 || t_[k + 1].space_before ||
      t_[k + 2].space_before)
    return false;
  return is_symbol(t_, k + 1, "/") || is_symbol(t_, k + 1, "-") || is_symbol(t_, k + 1, ":");
}

void NotationSteps::even_prior_chance() {
  const auto halves_at = [&](std::size_t k) {
    const bool one_to_one = k + 2 < t_.size() && !used_[k] && t_[k].kind == TokenKind::Number && t_[k].value == 1 &&
                            t_[k + 2].kind == TokenKind::Number && t_[k + 2].value == 1 &&
                            ((is_symbol(t_, k + 1, ":") && !t_[k + 1].space_before && !t_[k + 2].space_before) ||
                             is_word(t_, k + 1, "to"));
    // "a 50% prior on each hypothesis", "giving each a 50% prior chance".
    const std::optional<std::pair<double, std::size_t>> chance = probability_at(k);
    const bool half_a_prior = chance && chance->first == 0.5 && is_word_in(t_, chance->second + 1, Lex::prior_words);
    return halves_written_at(k) || one_to_one || half_a_prior;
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
  if (prior) give(*prior, number_for(p_.inputs[*prior], 0.5));
  const auto at_even_odds = [](const ProcedureOutput& out) {
    return text_holds_all(out.meaning, Lex::even_odds_meaning);
  };
  if (!prior && std::none_of(p_.outputs.begin(), p_.outputs.end(), at_even_odds)) return;
  if (said->second) use(said->first, said->first + 2);
}

}  // namespace notation
}  // namespace qv
