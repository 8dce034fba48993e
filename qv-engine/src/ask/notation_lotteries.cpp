// Lotteries: outcomes stated with their chances ("2500 with probability 0.4", "a 30% chance of winning 500", "$80k
// (50% chance)", "50/50 between winning 1000 and losing 400", "20000 or 80000 with equal probability").
#include "ask/notation_steps.hpp"

#include <cmath>
#include <limits>

#include "qv/ask_values.hpp"

namespace qv::notation {

// The probability stated at `k` ("0.4", "30%"), with the token that ends it.
std::optional<std::pair<double, std::size_t>> NotationSteps::probability_at(std::size_t k) const {
  if (k >= t_.size() || used_[k] || t_[k].kind != TokenKind::Number) return std::nullopt;
  const bool pct = is_symbol(t_, k + 1, "%");
  const double p = t_[k].value / (pct ? 100.0 : 1.0);
  if (!(p >= 0 && p <= 1)) return std::nullopt;
  return std::pair{p, k + (pct ? 1 : 0)};
}

// "2500 with probability 0.4", "10000 with a 30% chance", "loses 500 with probability 0.6", "1000 w.p. 0.5", "+100000
// w/ 50%", "nothing with a 70% chance"; after the first, the chance need not be named again ("$500 with 50%").
std::optional<NotationSteps::Chance> NotationSteps::chance_at(std::size_t i, bool named_before) const {
  // "gains $2M, with probability 0.7": a comma may stand before "with"; "worth $80,000 at year end with probability
  // 0.6": so may a few words of when or where.
  constexpr std::size_t kAsideWords = 3;
  // "a $20M loss with probability 0.2": a loss noun after the amount makes it a loss; "a $30k gain" says it is won.
  const bool loss_noun = is_word_in(t_, i + 1, Lex::loss_nouns);
  const std::size_t after = loss_noun || is_word_in(t_, i + 1, Lex::gain_nouns) ? i + 2 : i + 1;
  std::size_t with = is_symbol(t_, after, ",") && is_word(t_, after + 1, "with") ? after + 1 : after;
  if (is_word_in(t_, with, Lex::aside_openers))
    for (std::size_t k = with + 1; k < t_.size() && k <= with + kAsideWords && t_[k].kind == TokenKind::Word; ++k)
      if (is_word(t_, k, "with")) {
        with = k;
        break;
      }
  const bool abbreviated = is_word(t_, i + 1, "w") && is_symbol(t_, i + 2, ".") && is_word(t_, i + 3, "p") &&
                           is_symbol(t_, i + 4, ".");
  const bool with_slash = is_word(t_, with, "with") && t_[with].raw == "w/";
  const bool nothing = is_word_in(t_, i, Lex::nothing_words);
  if (used_[i] || (t_[i].kind != TokenKind::Number && !nothing) || !(is_word(t_, with, "with") || abbreviated))
    return std::nullopt;
  const double amount = nothing ? 0.0 : t_[i].value;
  Chance c{i, i, loss_noun ? as_told_lost(amount, true) : amount_as_told(i, amount), 0.0};
  std::size_t k = abbreviated ? i + 5 : with + 1;
  if (is_word_in(t_, k, Lex::indefinite_articles)) ++k;
  const bool named_first = abbreviated || is_word_in(t_, k, Lex::chance_nouns);
  if (named_first && !abbreviated) ++k;
  std::optional<std::pair<double, std::size_t>> p = probability_at(k);
  if (!p) return std::nullopt;
  c.probability = p->first;
  c.last = p->second;
  if (!named_first && is_word_in(t_, c.last + 1, Lex::chance_nouns)) ++c.last;
  else if (!named_first && !named_before && !with_slash) return std::nullopt;
  return c;
}

// The amount at `i` as won, or as lost when a verb of loss leads it ("loses 10,000", "loses us $200k").
double NotationSteps::amount_as_told(std::size_t i, double amount) const {
  const std::size_t verb = i > 1 && is_word_in(t_, i - 1, Lex::object_pronouns) ? i - 2 : i - 1;
  return as_told_lost(amount, i > 0 && is_word_in(t_, verb, Lex::loss_verbs));
}

// "$80k (50% chance), $120k (30%) or $200k (20%)", "lose $20,000 (probability 0.2)": the chance in brackets after
// the amount, its noun before or after it; after the first, the chance need not be named again.
std::optional<NotationSteps::Chance> NotationSteps::chance_in_brackets_at(std::size_t i, bool named_before) const {
  if (i >= t_.size() || used_[i] || t_[i].kind != TokenKind::Number || !is_symbol(t_, i + 1, "("))
    return std::nullopt;
  std::size_t at = i + 2;
  const bool named_first = is_word_in(t_, at, Lex::chance_nouns);
  if (named_first) ++at;
  if (named_first && is_symbol(t_, at, "=")) ++at;
  const std::optional<std::pair<double, std::size_t>> p = probability_at(at);
  if (!p) return std::nullopt;
  std::size_t close = p->second + 1;
  const bool named = named_first || is_word_in(t_, close, Lex::chance_nouns);
  if (named && !named_first) ++close;
  if (!is_symbol(t_, close, ")") || !(named || named_before)) return std::nullopt;
  return Chance{i, close, amount_as_told(i, t_[i].value), p->first};
}

// "a 60% chance to gain $15,000", "a 30% chance of winning 500", "a 40% chance to lose 5000", "60% chance of
// nothing": the chance told before the amount it brings. A few words may say how it comes ("a 90% chance we end
// the year at 1.2M", "10% chance it loses $150k").
std::optional<NotationSteps::Chance> NotationSteps::chance_told_first_at(std::size_t i, bool named_before) const {
  constexpr std::size_t kWordsBetween = 6, kDescribingWords = 3;
  std::size_t k = i;
  // "Best case (30% chance) it nets $50,000, middle case (50%) $10,000": the chance in brackets before the amount;
  // after the first, the chance need not be named again.
  const bool bracketed = is_symbol(t_, k, "(");
  if (bracketed) ++k;
  if (is_word_in(t_, k, Lex::indefinite_articles)) ++k;
  const std::optional<std::pair<double, std::size_t>> p = probability_at(k);
  if (!p) return std::nullopt;
  const bool named = is_word_in(t_, p->second + 1, Lex::chance_nouns);
  k = p->second + (named ? 2 : 1);
  if (bracketed) {
    if (!is_symbol(t_, k, ")") || !(named || named_before)) return std::nullopt;
    ++k;
  } else {
    if (!named) return std::nullopt;
    if (is_word_in(t_, k, Lex::chance_links)) ++k;
  }
  bool loss = false;
  std::size_t describing = 0;
  for (std::size_t words = 0; words < kWordsBetween && k < t_.size() && t_[k].kind == TokenKind::Word &&
                              !is_word_in(t_, k, Lex::nothing_words);
       ++words, ++k) {
    const bool loses = is_word_in(t_, k, Lex::loss_verbs);
    const bool says_the_outcome = loses || is_word_in(t_, k, Lex::outcome_verbs) ||
                                  is_word_in(t_, k, Lex::gain_verbs) || is_stop_word(t_[k].text);
    if (!says_the_outcome && ++describing > kDescribingWords) return std::nullopt;
    loss = loss || loses;
  }
  const bool nothing = is_word_in(t_, k, Lex::nothing_words);
  if (k >= t_.size() || (t_[k].kind != TokenKind::Number && !nothing) || used_[k] || is_symbol(t_, k + 1, "%"))
    return std::nullopt;
  // "a 40% chance of a $10,000 gain", "a 20% chance of a $500 loss": a noun after the amount says what it is.
  const bool loss_noun = is_word_in(t_, k + 1, Lex::loss_nouns);
  const std::size_t last = loss_noun || is_word_in(t_, k + 1, Lex::gain_nouns) ? k + 1 : k;
  return Chance{i, last, nothing ? 0.0 : as_told_lost(t_[k].value, loss || loss_noun), p->first};
}

// "pays 2 million 60% of the time and loses 0.5 million the other 40%", "nothing the other 70% of the time": an
// amount with the share of occasions it comes up. After the first, "of the time" may be left out.
std::optional<NotationSteps::Chance> NotationSteps::share_of_time_at(std::size_t i) const {
  const bool nothing = is_word_in(t_, i, Lex::nothing_words);
  if (i >= t_.size() || used_[i] || (t_[i].kind != TokenKind::Number && !nothing) || is_symbol(t_, i + 1, "%"))
    return std::nullopt;
  std::size_t k = i + 1;
  // "2 million 60% of the time": a scale word read with the amount is part of it. "$12,000 in total wealth 25% of
  // the time": a few words may say what the amount is, when the share is said to be of the time.
  // "a $1.5 million loss the other 15%": a loss noun makes the amount a loss, and a gain noun says it is won.
  constexpr std::size_t kDescribingWords = 3;
  std::size_t describing = 0;
  bool loss_noun = false;
  while (k < t_.size() && t_[k].kind == TokenKind::Word && !is_word_in(t_, k, Lex::other_group_words)) {
    loss_noun = loss_noun || is_word_in(t_, k, Lex::loss_nouns);
    const bool part_of_amount = is_stop_word(t_[k].text) || is_word_in(t_, k, Lex::number_scales) ||
                                is_word_in(t_, k, Lex::loss_nouns) || is_word_in(t_, k, Lex::gain_nouns);
    if (!part_of_amount && ++describing > kDescribingWords) return std::nullopt;
    ++k;
  }
  const bool other = is_word_in(t_, k, Lex::other_group_words);
  if (other) ++k;
  const std::optional<std::pair<double, std::size_t>> p = probability_at(k);
  if (!p || p->second != k + 1) return std::nullopt;
  std::size_t last = p->second;
  const std::size_t said = table_phrase_at(t_, last + 1, Lex::time_share_phrases);
  if (!said && (!other || describing > 0)) return std::nullopt;
  last += said;
  const double amount = nothing ? 0.0 : t_[i].value;
  return Chance{i, last, loss_noun ? as_told_lost(amount, true) : amount_as_told(i, amount), p->first};
}

// "… and loses 10,000 otherwise": after amounts told with their chances, the last amount, with the chance they
// leave (its probability is left NaN for the caller to work out).
std::optional<NotationSteps::Chance> NotationSteps::amount_otherwise_at(std::size_t i) const {
  // "… and nothing otherwise": an amount of nothing is 0.
  const bool nothing = is_word_in(t_, i, Lex::nothing_words);
  if (i + 1 >= t_.size() || used_[i] || (t_[i].kind != TokenKind::Number && !nothing) || is_symbol(t_, i + 1, "%") ||
      !is_word_in(t_, i + 1, Lex::otherwise_words))
    return std::nullopt;
  return Chance{i, i + 1, nothing ? 0.0 : amount_as_told(i, t_[i].value), std::numeric_limits<double>::quiet_NaN()};
}

// "(good harvest)": words in brackets at `k` that say what an outcome is; the token after them, or `k`.
std::size_t NotationSteps::past_words_in_brackets(std::size_t k) const {
  constexpr std::size_t kAsideWords = 4;
  if (!is_symbol(t_, k, "(")) return k;
  std::size_t close = k + 1;
  while (close < t_.size() && close <= k + kAsideWords && t_[close].kind == TokenKind::Word) ++close;
  return close > k + 1 && is_symbol(t_, close, ")") ? close + 1 : k;
}

// "pays 10000 with a 30% chance, 2000 with a 50% chance and -4000 with a 20% chance" fill the outcomes and
// their probabilities, as does "20000 or 80000 with equal probability"; chances that do not add up to one
// are not a full lottery and stay unread here.
void NotationSteps::outcome_chances() {
  // "w.p." is "with probability" abbreviated; "50/50" and "50-50" split the chances evenly.
  if (!writes("with") && !writes("w") && !writes("/") && !writes("-") && !writes_a_word_of(Lex::chance_nouns) &&
      !writes_a_phrase_of(Lex::time_share_phrases))
    return;
  std::optional<std::size_t> outcomes, probabilities;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
    if (p_.inputs[j].type != "vector") continue;
    const std::vector<std::string> words = text_words(p_.inputs[j].meaning);
    const bool chances = any_word_in(words, Lex::chance_meanings);
    std::optional<std::size_t>& slot = chances ? probabilities : outcomes;
    if (slot) return;
    slot = j;
  }
  if (!outcomes || !probabilities || !free(*outcomes) || !free(*probabilities)) return;
  std::vector<Chance> run;
  for (std::size_t i = 0; i < t_.size() && run.empty(); ++i) {
    for (std::size_t k = i; k < t_.size();) {
      // "pays 2500 with probability 0.4 and loses 500 with probability 0.6": a verb may lead each outcome, and
      // its object ("loses us $200k"); "…, and a poor season losing $30,000 with probability 0.2": so may a few
      // words saying whose outcome it is.
      constexpr std::size_t kLeadingWords = 4;
      for (std::size_t words = 0; !run.empty() && words < kLeadingWords && k + 1 < t_.size() &&
                                  t_[k].kind == TokenKind::Word && !is_word_in(t_, k, Lex::nothing_words) &&
                                  !is_word_in(t_, k, Lex::object_pronouns);
           ++words)
        ++k;
      if (!run.empty() && is_word_in(t_, k, Lex::object_pronouns)) ++k;
      // "x = 0 w.p. 0.5, x = 2000 w.p. 0.5": the outcome's letter set equal to each amount.
      if (!run.empty() && is_symbol(t_, k, "=")) ++k;
      // "+$20k with 30%": a plus sign before a gain.
      if (is_symbol(t_, k, "+") && k + 1 < t_.size() && !t_[k + 1].space_before) ++k;
      std::optional<Chance> c = chance_at(k, !run.empty());
      if (!c) c = chance_in_brackets_at(k, !run.empty());
      if (!c) c = chance_told_first_at(k, !run.empty());
      if (!c) c = share_of_time_at(k);
      if (!c && !run.empty()) c = amount_otherwise_at(k);
      if (!c) break;
      run.push_back(*c);
      if (std::isnan(c->probability)) break;
      k = c->last + 1;
      k = past_words_in_brackets(k);
      if (is_symbol(t_, k, ",")) ++k;
      if (is_word(t_, k, "and") || is_word(t_, k, "or")) ++k;
    }
    if (run.size() < 2) run.clear();
  }
  if (run.empty()) run = equal_chances();
  double total = 0;
  for (const Chance& c : run)
    if (!std::isnan(c.probability)) total += c.probability;
  if (!run.empty() && std::isnan(run.back().probability)) {
    if (total <= 0 || total >= 1) return;
    run.back().probability = share_left(total);
    total = 1.0;
  }
  if (run.size() < 2 || std::fabs(total - 1.0) > 1e-9) return;
  json::Value values = json::Value::array(), chances = json::Value::array();
  for (const Chance& c : run) {
    values.push_back(json::Value::number(c.outcome));
    chances.push_back(json::Value::number(c.probability));
    use(c.first, c.last);
  }
  give(*outcomes, InputValue{std::move(values)});
  give(*probabilities, InputValue{std::move(chances)});
}

// "50k or 200k wealth 50/50": a split of even chances written "50/50", "50-50" or "50:50" within a few words of the
// two amounts. The token that ends it.
std::optional<std::size_t> NotationSteps::even_split_after(std::size_t k) const {
  constexpr std::size_t kWordsBetween = 2;
  if (is_symbol(t_, k, ",")) ++k;
  for (std::size_t words = 0; words < kWordsBetween && k < t_.size() && t_[k].kind == TokenKind::Word; ++words) ++k;
  if (k + 1 >= t_.size() || t_[k].kind != TokenKind::Number || t_[k].value != 50) return std::nullopt;
  const auto fifty_joined = [&](std::size_t j) {
    return j < t_.size() && t_[j].kind == TokenKind::Number && !t_[j].space_before && t_[j].value == 50;
  };
  const bool joined = (t_[k + 1].raw == "/" || t_[k + 1].raw == "-" || t_[k + 1].raw == ":") && !t_[k + 1].space_before;
  return joined && fifty_joined(k + 2) ? std::optional(k + 2) : std::nullopt;
}

// "50/50 between winning 1000 and losing 400", "a 50/50 chance I win $1,000 or lose $200": two outcomes an even
// split is said to be between, or a chance of, each perhaps led by the verb that wins or loses it.
std::vector<NotationSteps::Chance> NotationSteps::even_split_between() const {
  const auto outcome_at = [&](std::size_t k) -> std::optional<std::size_t> {
    if (is_word_in(t_, k, Lex::outcome_verbs)) ++k;
    if (k >= t_.size() || used_[k] || t_[k].kind != TokenKind::Number || is_symbol(t_, k + 1, "%")) return std::nullopt;
    return k;
  };
  for (std::size_t i = 0; i + 1 < t_.size(); ++i) {
    if (t_[i].kind != TokenKind::Number || t_[i].value != 50) continue;
    const std::optional<std::size_t> split = even_split_after(i);
    if (!split) continue;
    std::size_t from = *split + 1;
    const bool between = is_word_in(t_, from, Lex::split_links);
    const bool chance = !between && is_word_in(t_, from, Lex::chance_nouns);
    if (!between && !chance) continue;
    if (chance && is_word_in(t_, from + 1, Lex::acting_persons)) ++from;
    const std::optional<std::size_t> first = outcome_at(from + 1);
    if (!first || !(is_word(t_, *first + 1, "and") || is_word(t_, *first + 1, "or"))) continue;
    const std::optional<std::size_t> second = outcome_at(*first + 2);
    if (!second) continue;
    return {{i, *first, amount_as_told(*first, t_[*first].value), 0.5},
            {*first + 1, *second, amount_as_told(*second, t_[*second].value), 0.5}};
  }
  return {};
}

// "20000 or 80000 with equal probability", "400 or 100 with probability 0.5 each".
std::vector<NotationSteps::Chance> NotationSteps::equal_chances() const {
  if (std::vector<Chance> between = even_split_between(); !between.empty()) return between;
  for (std::size_t i = 0; i < t_.size(); ++i) {
    std::vector<std::size_t> values;
    std::size_t k = i;
    while (k < t_.size() && !used_[k] && t_[k].kind == TokenKind::Number) {
      if (values.size() == 2 && even_split_after(k)) break;
      values.push_back(k++);
      if (is_symbol(t_, k, ",")) ++k;
      if (is_word(t_, k, "or")) ++k;
    }
    if (values.size() == 2)
      if (const std::optional<std::size_t> even = even_split_after(values.back() + 1)) {
        std::vector<Chance> run{{values[0], values[0], t_[values[0]].value, 0.5},
                                {values[1], *even, t_[values[1]].value, 0.5}};
        return run;
      }
    if (values.size() < 2) continue;
    // "120,000 or 80,000, with equal chances": a comma may stand before the chances.
    const std::size_t with = values.back() + (is_symbol(t_, values.back() + 1, ",") ? 2 : 1);
    if (!is_word(t_, with, "with")) continue;
    const double share = 1.0 / static_cast<double>(values.size());
    std::size_t last = with + 1;
    bool equal = false;
    if (is_word_in(t_, last, Lex::equality_words) && is_word_in(t_, last + 1, Lex::chance_nouns)) {
      equal = true;
      ++last;
    } else if (is_word_in(t_, last, Lex::shared_chance_nouns) && is_word(t_, last + 2, "each")) {
      std::optional<std::pair<double, std::size_t>> p = probability_at(last + 1);
      equal = p && p->second + 1 == last + 2 && std::fabs(p->first - share) < 1e-9;
      last += 2;
    }
    if (!equal) continue;
    // "(0.5 each)" says the same again.
    if (is_symbol(t_, last + 1, "(") && is_word(t_, last + 3, "each") && is_symbol(t_, last + 4, ")"))
      if (std::optional<std::pair<double, std::size_t>> p = probability_at(last + 2);
          p && p->second == last + 2 && std::fabs(p->first - share) < 1e-9)
        last += 4;
    std::vector<Chance> run;
    for (std::size_t v : values) run.push_back({v, v, t_[v].value, share});
    run.back().last = last;
    return run;
  }
  return {};
}

}  // namespace qv::notation
