// The context of a stated number: restatements, levels, shares of a group and result slots.
#include <cmath>

#include "ask/asked_output.hpp"
#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"

namespace qv::reader {

using notation::is_word_in;

// "Three runs of the test all came back positive", "two swabs, both negative": the result said of all the
// counted things later in the sentence is what the count at `p` counts. Its word joins the count's words.
void ReadingSteps::add_result_said_of_all(std::size_t p, std::vector<ContextWord>& context) const {
  constexpr int kApart = 100;  // far from the count's own words, so that it joins no phrase of theirs
  // "Five patients … all came back positive" are five people tested once each, not one tested five times.
  if (p + 1 < t_.size() && lex(Lex::people_nouns).contains(t_[p + 1].text)) return;
  const LexTable& all = lex(Lex::all_words);
  std::size_t k = p + 1;
  while (k < t_.size() && !ends_sentence(t_[k]) && !all.contains(t_[k].text)) ++k;
  if (k >= t_.size() || ends_sentence(t_[k])) return;
  // "all but one came back positive" says the result of all but some.
  if (k + 1 < t_.size() && t_[k + 1].text == "but") return;
  const LexTable& links = lex(Lex::reported_result_links);
  for (++k; k < t_.size() && t_[k].kind == TokenKind::Word && links.contains(t_[k].text);) ++k;
  if (k >= t_.size() || t_[k].kind != TokenKind::Word) return;
  for (std::string& part : kept_parts(t_[k].text)) context.push_back({std::move(part), 1.0f, kApart});
}

// "twice", "thrice", and "once" where it ends its phrase ("negative once."), not "once B is observed".
bool ReadingSteps::is_repetition(std::size_t p) const {
  const std::optional<double> times = lex(Lex::repetition_words).number_of(t_[p].text);
  if (!times) return false;
  return *times > 1 || p + 1 >= t_.size() || t_[p + 1].kind != TokenKind::Word ||
         lex(Lex::list_joiners).contains(t_[p + 1].text);
}

std::optional<std::int64_t> ReadingSteps::count_word(std::size_t p) const {
  const Token& t = t_[p];
  if (t.kind != TokenKind::Word) return std::nullopt;
  // "all but one": the one is those left out, not a count of what is said of them.
  if (notation::phrase_before(t_, p, Lex::all_but_phrases)) return std::nullopt;
  // "every one of the twelve seasons": one of the things, not a count of one.
  if (t.text == "one" && p > 0 && lex(Lex::one_as_a_thing_after).contains(t_[p - 1].text)) return std::nullopt;
  // "it alarmed on one of them", "one of the pumps": one of the things; "one of the 20 patients" counts one.
  if (t.text == "one" && notation::is_word(t_, p + 1, "of")) {
    const bool pointed_back = notation::is_word_in(t_, p + 2, Lex::back_references);
    const bool of_things = notation::is_word_in(t_, p + 2, Lex::articles) && p + 3 < t_.size() &&
                           t_[p + 3].kind != TokenKind::Number;
    if (pointed_back || of_things) return std::nullopt;
  }
  if (is_repetition(p)) return static_cast<std::int64_t>(*lex(Lex::repetition_words).number_of(t.text));
  return number_in_words(t.text);
}

// "Gamma(2, 0.5) prior (shape 2, rate 0.5)": a value whose words fit an input that already holds that value,
// at least as well as any open input, says that input's value again.
bool ReadingSteps::restates_assigned(const StatedNumber& n, const std::vector<float>& row,
                                     const std::vector<ContextWord>& context) {
  if (n.pct || n.unit) return false;
  const float best_open = row.empty() ? 0.0f : *std::max_element(row.begin(), row.end());
  for (const ProcedureInput& in : p_.inputs) {
    auto it = assigned_.find(in.symbol);
    // "normal(mean 5, sd 1) vs normal(mean 5, sd 3)": a value of one of several numbered groups may be the next
    // group's.
    if (it == assigned_.end() || !in_family(in, Family::Number) || in.type == "integer" || has_numbered_sibling(in))
      continue;
    if (!holds_number(it->second, n.value)) continue;
    const float fit = context_score(context, words_of(in), index_.idf);
    if (fit > 0.0f && fit >= best_open) return true;
  }
  return false;
}

// "P(H1 | data) at prior odds 1": a number a result's meaning writes after the same word is part of that
// result's name, not a value for an input.
bool ReadingSteps::written_in_result(const StatedNumber& n) {
  if (n.token == 0 || t_[n.token - 1].kind != TokenKind::Word || n.pct || n.unit) return false;
  const std::string before = spell_symbol(t_[n.token - 1].text);
  for (const ProcedureOutput& out : p_.outputs) {
    const Tokens& meaning = meaning_tokens(out);
    for (std::size_t k = 1; k < meaning.size(); ++k)
      if (meaning[k].kind == TokenKind::Number && meaning[k].value == n.value &&
          meaning[k - 1].kind == TokenKind::Word && spell_symbol(meaning[k - 1].text) == before)
        return true;
  }
  return false;
}

// "Boxes were 68% occupied (34 of 50)", "34 of 50, or 0.68": a share equal, to the digits it is written with, to a
// count out of a total told in its sentence says that count again.
bool ReadingSteps::restates_a_told_ratio(const StatedNumber& n) const {
  const double share = n.pct ? n.value / 100.0 : n.value;
  if (n.share_of_a_whole || (n.unit && !n.pct) || share <= 0.0 || share >= 1.0) return false;
  const std::string& raw = t_[n.token].raw;
  const std::size_t point = raw.find('.');
  const std::size_t decimals = point == std::string::npos ? 0 : raw.size() - point - 1;
  const double tolerance = 0.5 * std::pow(10.0, -static_cast<double>(decimals)) / (n.pct ? 100.0 : 1.0);
  const auto whole = [&](std::size_t k) {
    return k < t_.size() && t_[k].kind == TokenKind::Number && t_[k].value >= 0.0 &&
           t_[k].value == std::floor(t_[k].value);
  };
  for (std::size_t k = sentence_start(t_, n.token); k < t_.size() && !ends_sentence(t_[k]); ++k) {
    if (k == n.token || !whole(k)) continue;
    std::size_t total = k + 1;
    if (notation::is_word(t_, total, "out")) ++total;
    if (!notation::is_word(t_, total, "of") || !whole(++total) || t_[total].value <= t_[k].value) continue;
    if (std::abs(t_[k].value / t_[total].value - share) <= tolerance) return true;
  }
  return false;
}

// "mean1" beside "mean2": an input of one of several numbered groups.
bool ReadingSteps::has_numbered_sibling(const ProcedureInput& in) const {
  const std::string& own = in.symbol;
  if (own.empty() || !std::isdigit(static_cast<unsigned char>(own.back()))) return false;
  return std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& other) {
    return other.symbol != own && other.symbol.size() == own.size() &&
           std::isdigit(static_cast<unsigned char>(other.symbol.back())) &&
           other.symbol.compare(0, own.size() - 1, own, 0, own.size() - 1) == 0;
  });
}

// "if its response rate is above 0.3 ... the probability that the response rate is above 0.3": the same
// value written again with words that fit the same input best is one stated value, not two rivals for it.
// Counts are left out: "2 successes ... then 2 more successes" are two counts to add, not one written twice.
std::vector<std::size_t> ReadingSteps::restatements(const std::vector<StatedNumber>& nums,
                                                    const std::vector<const ProcedureInput*>& inputs,
                                                    const std::vector<std::vector<float>>& s,
                                                    const std::vector<std::vector<ContextWord>>& contexts) {
  // The input the value's words clearly fit best, by the margin that places values.
  auto best_input = [&](std::size_t a) -> std::optional<std::size_t> {
    if (s[a].empty()) return std::nullopt;
    const auto best = std::max_element(s[a].begin(), s[a].end());
    if (*best <= 0.0f) return std::nullopt;
    for (auto it = s[a].begin(); it != s[a].end(); ++it)
      if (it != best && *it * kPlacingMargin > *best) return std::nullopt;
    return static_cast<std::size_t>(best - s[a].begin());
  };
  auto same_value = [&](const StatedNumber& x, const StatedNumber& y) {
    return x.value == y.value && x.pct == y.pct &&
           (x.unit ? x.unit->unit_text : "") == (y.unit ? y.unit->unit_text : "");
  };
  std::vector<std::size_t> restated;
  for (std::size_t b = 0; b < nums.size(); ++b) {
    if (restates_assigned(nums[b], s[b], contexts[b]) || written_in_result(nums[b]) ||
        restates_a_told_ratio(nums[b])) {
      restated.push_back(b);
      continue;
    }
    const std::optional<std::size_t> input = best_input(b);
    if (input && inputs[*input]->type == "integer") continue;
    for (std::size_t a = 0; input && a < b; ++a)
      if (same_value(nums[a], nums[b]) && best_input(a) == input &&
          std::find(restated.begin(), restated.end(), a) == restated.end()) {
        restated.push_back(b);
        break;
      }
  }
  return restated;
}

// "Our rate has been 4% ... the null of 4%": a value no input's words fit, equal to a value placed by its
// words, is that value written again. Only when every input left open is required: were it meant for one,
// the reading still lacks that input and is not answered. A count equal to another may be more data.
void ReadingSteps::unlabelled_repeats(const std::vector<StatedNumber>& nums,
                                      const std::vector<const ProcedureInput*>& inputs,
                                      const std::vector<std::vector<float>>& s, Assignment& placed) const {
  for (std::size_t b : placed.free_columns)
    if (!inputs[b]->required) return;
  // "H0: p = 0.2, H1: p = 0.35 … the Bayes factor for 35% over 20%": a value an earlier step placed, said again.
  const auto placed_before = [&](const StatedNumber& n) {
    return std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
      const auto it = assigned_.find(in.symbol);
      if (it == assigned_.end() || in.type == "integer" || !in_family(in, Family::Number)) return false;
      const InputValue stated = number_value(n, in);
      const double* x = std::get_if<double>(&stated);
      return x && holds_number(it->second, *x);
    });
  };
  std::erase_if(placed.free_rows, [&](std::size_t a) {
    if (std::any_of(s[a].begin(), s[a].end(), [](float v) { return v != 0.0f; })) return false;
    return placed_before(nums[a]) ||
           std::any_of(placed.pairs.begin(), placed.pairs.end(), [&](const std::pair<std::size_t, std::size_t>& pr) {
             return nums[pr.first].value == nums[a].value && nums[pr.first].pct == nums[a].pct &&
                    inputs[pr.second]->type != "integer";
           });
  });
}

// One number left, one required input left and no words to tell: a meaning as plain as "the value" takes it, and
// so does a value that says what it is in one of the ways below. With every required input filled, a percentage
// left over goes on the one optional probability still open ("Bayes factor 8. Before the run I'd have put that
// phase at 25%."): a chance told beside a capability's values is the one chance it takes.
void ReadingSteps::lone_number(const std::vector<StatedNumber>& nums, const std::vector<const ProcedureInput*>& inputs,
                               const std::vector<std::vector<float>>& s,
                               const std::vector<std::vector<ContextWord>>& contexts, Assignment& placed) {
  if (placed.free_rows.size() != 1) return;
  const std::size_t a = placed.free_rows.front();
  const StatedNumber& n = nums[a];
  std::vector<std::size_t> required, open_chances;
  for (std::size_t b : placed.free_columns) {
    if (inputs[b]->required) required.push_back(b);
    else if (n.pct && meaning_says_any(*inputs[b], Lex::probability_nouns)) open_chances.push_back(b);
  }
  if (required.empty() && open_chances.size() == 1) required = open_chances;
  if (required.size() != 1 || std::any_of(s[a].begin(), s[a].end(), [](float v) { return v != 0.0f; })) return;
  // "The old page converted 6% of its 2,000 visitors and the new page 7.5%. … is the new page better?": a value left
  // over in the story of a question that compares a group it tells is that group's, no input of another kind.
  if (n.token < question_span(t_).first && states_comparison(t_) && names_a_told_group(t_)) return;
  const ProcedureInput& in = *inputs[required.front()];
  if (!allowed(n, in) || states_another_quantity(n.token, contexts[a], in)) return;
  const double x = n.value;
  if (const QuantityKind* k = kind_of(in); k && !is_dimensionless(k->dim)) return;
  if (in.type == "integer" && !(std::floor(x) == x && std::fabs(x) < 9.2e18)) return;
  if (n.unit && !is_pure_number_unit(*n.unit)) return;
  // "the pass rate is about 70%": a percentage left over goes on the one input still open that takes a share.
  // A meaning that says the bound in words ("strictly between 0 and 1") takes a share too; a value outside it is
  // still that input's, to be refused as impossible.
  const bool share_for_a_share =
      n.pct && (takes_a_share(in) || in.meaning.find("between 0 and 1") != std::string::npos || !in.required);
  // "logit of 0.73", "logit(0.73)": a value a result of a one-input capability is taken of is that input.
  const bool argument = argument_of_a_result(n.token);
  const bool count_for_a_count = counts_more_to_come(n, in) || counts_the_sample(n, in);
  for (const std::string& w : text_words(in.meaning))
    if (!is_generic_noun(w) && utf8_length(w) != 1 && !share_for_a_share && !argument && !count_for_a_count) return;
  for (const ProcedureOutput& out : p_.outputs) {
    WordSet words;
    words.extend(text_words(out.meaning));
    if (!argument && !count_for_a_count && context_score(contexts[a], words, index_.idf) != 0.0f) return;
  }
  placed.pairs.emplace_back(a, required.front());
  placed.free_rows.clear();
  std::erase(placed.free_columns, required.front());
}

// "we're running 10 more batches", "if we ask 5 more people": a whole number said with a word of more data to come
// is a count of what is to come; "more" there says no "more than" of a result.
bool ReadingSteps::counts_more_to_come(const StatedNumber& n, const ProcedureInput& in) const {
  return in.type == "integer" && !n.pct && meaning_says_any(in, Lex::future_count_meaning) &&
         (is_word_in(t_, n.token + 1, Lex::more_data_words) ||
          (n.token > 0 && is_word_in(t_, n.token - 1, Lex::more_data_words)));
}

// "we sampled 40 homes", "I've now played 10 rounds": a whole number said of the things it counts is the size of the
// sample, for an input that is that size.
bool ReadingSteps::counts_the_sample(const StatedNumber& n, const ProcedureInput& in) const {
  const std::size_t noun = n.token + 1;
  return in.type == "integer" && !n.pct && !n.unit && n.value >= 1 && notation::is_whole(n.value) &&
         meaning_says_any(in, Lex::sample_size_meaning) && noun < t_.size() && t_[noun].kind == TokenKind::Word &&
         !is_stop_word(t_[noun].text);
}

// Whether the value at `token` is what a result of a capability of one input is taken of: "<result> of 0.73",
// "<result>(0.73)", with the result named by the last word of its everyday name ("logit", "log odds").
bool ReadingSteps::argument_of_a_result(std::size_t token) const {
  const std::optional<std::size_t> named = result_taken_of_value(p_, t_, token);
  if (!named) return false;
  const std::string& word = t_[*named].text;
  for (const ProcedureOutput& out : p_.outputs)
    for (const std::string& phrase : out.words)
      if (phrase == word || phrase.ends_with(" " + word)) return true;
  return false;
}

// Whether the input's meaning bounds it between 0 and 1 ("prior mean, 0 < m < 1").
bool ReadingSteps::takes_a_share(const ProcedureInput& in) const {
  return in.meaning.find("0 < ") != std::string::npos && in.meaning.find(" < 1") != std::string::npos;
}

// "A coin is either fair (p = 0.5) or biased with p = 0.7": of a capability that takes one value under each of two
// hypotheses (p0 and p1), the one value left when the other hypothesis's value is placed is this one's, when it
// is of the same kind and its words name no other input.
void ReadingSteps::other_hypothesis_value(const std::vector<StatedNumber>& nums,
                                          const std::vector<const ProcedureInput*>& inputs,
                                          const std::vector<std::vector<float>>& s, Assignment& placed) {
  if (placed.free_rows.size() != 1) return;
  std::vector<std::size_t> required;
  for (std::size_t b : placed.free_columns)
    if (inputs[b]->required) required.push_back(b);
  if (required.size() != 1) return;
  const std::size_t a = placed.free_rows.front();
  const std::size_t b = required.front();
  const std::string& symbol = inputs[b]->symbol;
  if (symbol.size() < 2 || (symbol.back() != '0' && symbol.back() != '1')) return;
  const std::string sibling = symbol.substr(0, symbol.size() - 1) + (symbol.back() == '0' ? "1" : "0");
  std::optional<double> other;
  for (auto [row, column] : placed.pairs)
    if (inputs[column]->symbol == sibling) other = nums[row].pct ? nums[row].value / 100 : nums[row].value;
  if (const auto it = assigned_.find(sibling); !other && it != assigned_.end())
    if (const double* d = std::get_if<double>(&it->second)) other = *d;
  const double x = nums[a].pct ? nums[a].value / 100 : nums[a].value;
  const bool same_kind = other && ((*other > 0 && *other < 1) == (x > 0 && x < 1));
  if (!same_kind || !allowed(nums[a], *inputs[b])) return;
  for (std::size_t c = 0; c < inputs.size(); ++c)
    if (c != b && s[a][c] > 0.0f) return;
  placed.pairs.emplace_back(a, b);
  placed.free_rows.clear();
  std::erase(placed.free_columns, b);
}

// "a 95% half-width of 0.1", "the 99% margin = 2", "95% half-width 0.05": the token of the value a percentage's
// words name, stated right after them.
std::optional<std::size_t> ReadingSteps::value_named_after(const StatedNumber& n) const {
  if (!n.pct) return std::nullopt;
  const std::size_t name = n.token + 2;
  for (std::size_t k = name; k + 1 < t_.size() && k < name + 4; ++k) {
    const bool states = t_[k].text == "of" || t_[k].raw == "=";
    if (states && k > name && t_[k + 1].kind == TokenKind::Number) return k + 1;
    if (k > name && t_[k].kind == TokenKind::Number && !notation::is_symbol(t_, k + 1, "%")) return k;
    if (t_[k].kind != TokenKind::Word) break;
  }
  return std::nullopt;
}

// "In a clinic where 20% of sore throats are strep", "12% of our visitors have the condition", "2% of batches
// are contaminated": the one share left, said of a group that is or has something, is how common that is
// before any evidence: the value of the one open input that is a prior, pre-test probability or prevalence. Only
// when no word of the phrase is a word of the capability's inputs or results ("20% of positives are false" speaks
// of a result).
void ReadingSteps::share_of_a_group(const std::vector<StatedNumber>& nums,
                                    const std::vector<const ProcedureInput*>& inputs,
                                    const std::vector<std::vector<float>>& s, Assignment& placed) {
  constexpr std::size_t kGroupWords = 15;  // "the kids with sore throats we swab in paeds ED turn out to have strep"
  // "12% of", "0.2 of", "one in five": the one number left, among others no input takes ("three tests"), that is a
  // share of the group after it and that no input's words claim.
  const auto of_after = [&](std::size_t row) -> std::optional<std::size_t> {
    const StatedNumber& n = nums[row];
    const bool share = n.pct || (n.value > 0.0 && n.value < 1.0);
    if (!share || std::any_of(s[row].begin(), s[row].end(), [](float v) { return v != 0.0f; })) return std::nullopt;
    std::size_t k = n.token + n.span + 1;
    if (k < t_.size() && t_[k].raw == "%") ++k;
    // "one in five kids": a share told as a part of a whole names its group right after the whole.
    if (n.span > 0 && !n.pct && k < t_.size() && t_[k].kind == TokenKind::Word) return k - 1;
    // "Bot detection …: 15% are bots": a percentage with its verb straight after is of the whole the story is about.
    if (n.pct && is_word_in(t_, k, Lex::being_verbs)) return k - 1;
    if (k >= t_.size() || t_[k].text != "of") return std::nullopt;
    return k;
  };
  std::optional<std::size_t> a;
  std::size_t k = 0;
  for (const std::size_t row : placed.free_rows) {
    const std::optional<std::size_t> of = of_after(row);
    if (!of) continue;
    if (a) return;
    a = row;
    k = *of;
  }
  if (!a) return;
  const auto place_on_the_prior = [&] {
    std::optional<std::size_t> prior;
    for (std::size_t b : placed.free_columns) {
      if (!inputs[b]->required || !states_how_common(*inputs[b])) continue;
      if (prior) return;
      prior = b;
    }
    if (prior) placed.fix(*a, *prior);
  };
  // "quasars make up about 2% of the point sources": the share a verb of making up a whole says of its subject is
  // how common the subject is, when the subject names the condition.
  std::size_t before = nums[*a].token;
  while (before > 0 && is_word_in(t_, before - 1, Lex::approximation_words)) --before;
  if (notation::phrase_before(t_, before, Lex::share_verbs)) {
    for (std::size_t i = before; i-- > 0 && !is_clause_end(t_[i]);)
      if (t_[i].kind == TokenKind::Word && (names_the_condition(i) || asked_as_the_condition(i))) {
        place_on_the_prior();
        return;
      }
    return;
  }
  const std::size_t group = ++k;
  const auto verb = [&](std::size_t i) {
    return is_word_in(t_, i, Lex::being_verbs) || is_word_in(t_, i, Lex::holding_verbs);
  };
  // "5 in 1,000 assemblies actually leak": a verb that names the test's condition says the group has it. Where the
  // group has no such verb, so does a word the asked sentence says again ("20% of customers actually churn …
  // really won't churn?", "0.1 of storms produce severe hail … is it producing severe hail?").
  bool asked_again = false;
  const auto condition_verb = [&](std::size_t i) {
    return i > group && (names_the_condition(i) || (asked_again && asked_as_the_condition(i)));
  };
  const auto group_end = [&] {
    std::size_t end = group;
    while (end < t_.size() && end < group + kGroupWords && t_[end].kind == TokenKind::Word && !verb(end) &&
           !condition_verb(end))
      ++end;
    return end;
  };
  k = group_end();
  if (k >= t_.size() || !(verb(k) || condition_verb(k))) {
    asked_again = true;
    k = group_end();
  }
  const bool whole_of_the_story = k == group && t_[group - 1].raw == "%";
  if ((k == group && !whole_of_the_story) || k >= t_.size() || !(verb(k) || condition_verb(k))) return;
  // "have", "contain": what a group has is the condition unless it says the condition's absence or a verdict;
  // what a group is must be the condition, said so ("are infected", "are contaminated") or named as what the
  // question's test is for ("a strep test … 20% of sore throats are strep"). Other states ("are healthy", "are
  // women", "are retested") say nothing of how common the condition is.
  const bool holding = is_word_in(t_, k, Lex::holding_verbs) ||
                       (is_word_in(t_, k, Lex::being_verbs) && is_word_in(t_, k, Lex::having_words));
  std::size_t what = verb(k) ? k + 1 : k;
  const LexTable& articles = lex(Lex::indefinite_articles);
  // "is expected to be depressed": a hedge keeps the state after it.
  what += notation::table_phrase_at(t_, what, Lex::state_hedges);
  while (what < t_.size() && (t_[what].text == "the" || articles.contains(t_[what].text) ||
                              is_word_in(t_, what, Lex::truth_adverbs) ||
                              is_word_in(t_, what, Lex::current_state_adverbs)))
    ++what;
  if (what >= t_.size() || t_[what].kind != TokenKind::Word) return;
  // "2% of the people we screen have it": the condition named by a pronoun.
  const bool held = (!is_stop_word(t_[what].text) || is_word_in(t_, what, Lex::condition_nouns)) &&
                    !is_negation(t_[what].text) && !is_word_in(t_, what, Lex::absence_words) &&
                    !is_word_in(t_, what, Lex::test_results);
  if (!(holding ? held : names_the_condition(what) || asked_as_the_condition(what))) return;
  for (std::size_t i = k; i < t_.size() && !is_clause_end(t_[i]) && t_[i].raw != ":"; ++i)
    if (t_[i].kind == TokenKind::Number || t_[i].kind == TokenKind::List) return;
  // The group's words, without a clause that tells which group it is ("the children we test in winter"); what it
  // holds is the condition, which the capability's words name too ("2 in 100 people have the condition").
  std::vector<ContextWord> phrase;
  int place = 0;
  for (std::size_t i = group; i < k && !lex(Lex::group_clause_subjects).contains(t_[i].text); ++i)
    add_parts_of(t_[i], place, phrase);
  if (phrase.empty() && !whole_of_the_story) return;
  // The prior's own words ("disease rate") only say again what the share is; a group named by a result's words is
  // of the tests' results ("20% of positives are false").
  for (const ProcedureInput& in : p_.inputs)
    if (!states_how_common(in) && context_score(phrase, words_of(in), index_.idf) > 0.0f) return;
  for (const ProcedureOutput& out : p_.outputs) {
    WordSet words;
    words.extend(text_words(out.meaning));
    for (const std::string& name : out.words) words.extend(text_words(name));
    if (context_score(phrase, words, index_.idf) > 0.0f) return;
  }
  place_on_the_prior();
}

// "about 0.3 of calls like this are real … the probability the variant is real now?", "0.05 of such suspects are
// users … the probability he's a user?": the word at `at`, a state the asked sentence says again, is the condition
// the question asks about, unless it says the condition's absence.
bool ReadingSteps::asked_as_the_condition(std::size_t at) const {
  const std::string& w = t_[at].text;
  if (is_stop_word(w) || is_generic_noun(w) || is_negation(w) || is_word_in(t_, at, Lex::absence_words) ||
      is_word_in(t_, at, Lex::test_results))
    return false;
  const auto [start, end] = question_span(t_);
  for (std::size_t k = start; k < end; ++k)
    if (k != at && t_[k].kind == TokenKind::Word && same_stem(t_[k].text, w)) return true;
  return false;
}

// The word at `at` names a test's condition: a word for a condition, or (a form of) the word a test is named by.
bool ReadingSteps::names_the_condition(std::size_t at) const {
  const std::string& w = t_[at].text;
  if (lex(Lex::tested_condition_words).contains(w)) return true;
  // "the" of "the swab test" names nothing.
  if (is_stop_word(w)) return false;
  const LexTable& tests = lex(Lex::test_nouns);
  // "a frog's swab" is the frog's own test, and "a frog tests positive" tests the frog: neither is a test named by
  // what it is for.
  const auto test_named_by = [&](std::size_t k) {
    const bool owner = t_[k].raw.find('\'') != std::string::npos;
    const bool verb = is_word_in(t_, k + 2, Lex::test_results);
    return k != at && !owner && !verb && same_stem(t_[k].text, w) && tests.contains(t_[k + 1].text);
  };
  for (std::size_t k = 0; k + 1 < t_.size(); ++k)
    if (test_named_by(k)) return true;
  // "an inspection test for faulty parts": what a test is for, in any form ("screening for cracks … are cracked").
  for (std::size_t k = 0; k + 2 < t_.size(); ++k) {
    if (!tests.contains(t_[k].text) || t_[k + 1].text != "for") continue;
    const std::size_t named = t_[k + 2].text == "the" || lex(Lex::indefinite_articles).contains(t_[k + 2].text) ? k + 3 : k + 2;
    if (named != at && named < t_.size() && same_stem(t_[named].text, w)) return true;
  }
  // "If a field tests positive, how likely is it really infested?": the state the asked sentence stresses as true.
  const auto [start, end] = question_span(t_);
  for (std::size_t k = start; k + 1 < end; ++k) {
    if (!is_word_in(t_, k, Lex::truth_adverbs)) continue;
    std::size_t said = k + 1;
    while (said < end && (is_word_in(t_, said, Lex::being_verbs) || is_word_in(t_, said, Lex::articles))) ++said;
    if (said != at && said < end && t_[said].text == w) return true;
  }
  return false;
}

void ReadingSteps::add_parts_of(const Token& t, int& place, std::vector<ContextWord>& out) {
  for (std::string& part : kept_parts(t.text)) out.push_back({std::move(part), 1.0f, place++});
}

// An input that is a probability before the evidence: a prior, a pre-test probability, a prevalence.
bool ReadingSteps::states_how_common(const ProcedureInput& in) {
  return holds_any(text_words(in.meaning), Lex::prior_probability_words);
}

// "the 95% highest density interval", "a 99% lower limit", "expanded uncertainty at 95%": a percentage beside
// the name of a result (or of the capability), fitting no input by its words, is the level it is given at.
// An input whose meaning makes it the level a result is given at.
bool ReadingSteps::is_level(const ProcedureInput& in) const {
  return holds_any(text_words(in.meaning), Lex::level_words) && !has_dimension(in);
}

void ReadingSteps::percent_level(const std::vector<StatedNumber>& nums,
                                 const std::vector<const ProcedureInput*>& inputs,
                                 const std::vector<std::vector<float>>& s,
                                 const std::vector<std::vector<ContextWord>>& contexts, Assignment& placed) {
  std::optional<std::size_t> level;
  for (std::size_t b : placed.free_columns) {
    if (!is_level(*inputs[b])) continue;
    if (level) return;
    level = b;
  }
  if (!level) return;
  std::optional<std::size_t> stated;
  for (std::size_t a : placed.free_rows) {
    if (!nums[a].pct || nums[a].value <= 0 || nums[a].value >= 100) continue;
    // "… with alpha 6 and beta 2 at 90%": a percentage a result is given "at" is its level whatever words
    // stand before it.
    const bool given_at = nums[a].token > 0 && t_[nums[a].token - 1].text == "at";
    const bool unclaimed = std::all_of(s[a].begin(), s[a].end(), [](float v) { return v == 0.0f; });
    // "within $10 of the true value, 95% of the time": a percentage of occasions no input claims is how often the
    // result must hold.
    std::size_t noun = nums[a].token + 2;
    if (noun < t_.size() && t_[noun].text == "of") ++noun;
    if (noun < t_.size() && lex(Lex::articles).contains(t_[noun].text)) ++noun;
    const bool of_occasions = unclaimed && noun > nums[a].token + 2 && noun < t_.size() &&
                              lex(Lex::occasion_nouns).contains(spell_symbol(t_[noun].text));
    const bool names_a_value = unclaimed && value_named_after(nums[a]);
    if (!given_at && !names_a_value && !of_occasions) {
      if (!unclaimed) continue;
      // "mc draws needed: sd 3, half width 0.1, 99%": a percentage standing alone between commas is the level.
      const bool bare = contexts[a].empty();
      WordSet results;
      results.extend(text_words(p_.name));
      for (const ProcedureOutput& out : p_.outputs) {
        results.extend(text_words(out.meaning));
        results.extend(symbol_parts(out.symbol));
      }
      // "the narrowest range holding 80%": a word said for a word of the result's name.
      for (const auto& [said, name_word] : lex(Lex::name_synonyms).pairs())
        if (results.contains(name_word)) results.insert(said);
      if (!bare && context_score(contexts[a], results, index_.idf) <= 0.0f) continue;
    }
    if (stated) return;
    stated = a;
  }
  if (stated) placed.fix(*stated, *level);
}

// The outputs' meanings as tokens, cut once per reading: placing asks about them for every stated number.
const Tokens& ReadingSteps::meaning_tokens(const ProcedureOutput& out) {
  if (meaning_tokens_.empty())
    for (const ProcedureOutput& o : p_.outputs) meaning_tokens_.push_back(tokenize_question(o.meaning));
  return meaning_tokens_[static_cast<std::size_t>(&out - p_.outputs.data())];
}

// The letter an input's meaning names it by ("number of future successes j"), found once per reading.
const std::optional<std::string>& ReadingSteps::letter_of(const ProcedureInput& in) {
  if (letters_.empty()) {
    for (const ProcedureInput& each : p_.inputs) {
      std::optional<std::string> letter;
      for (const Token& t : tokenize_question(each.meaning))
        if (t.kind == TokenKind::Word && utf8_length(t.text) == 1 && !is_stop_word(t.text)) letter = t.text;
      letters_.push_back(std::move(letter));
    }
  }
  return letters_[static_cast<std::size_t>(&in - p_.inputs.data())];
}

// What is written before token `k` to state a value's place: the nearest word that is not a small word
// ("at most", "more than", "is below"), or a comparison sign; the ways of writing one comparison read as one.
std::optional<std::string> ReadingSteps::slot_before(const Tokens& t, std::size_t k) {
  const LexTable& same = lex(Lex::bound_words);
  for (std::size_t i = k, skipped = 0; i-- > 0 && skipped <= 2;) {
    const Token& tok = t[i];
    std::string said;
    if (tok.kind == TokenKind::Symbol) {
      said = tok.raw;
    } else if (tok.kind == TokenKind::Word && is_stop_word(tok.text) && !same.contains(tok.text)) {
      ++skipped;
      continue;
    } else if (tok.kind == TokenKind::Word && utf8_length(tok.text) > 1) {
      said = spell_symbol(tok.text);
    } else {
      return std::nullopt;
    }
    if (const std::optional<std::string_view> read = same.value_of(said))
      return negated_bound(t, i, std::string(*read));
    // Only a bound states a place ("exactly k", "at most k"); "odds in favour p/(1-p)" is a formula.
    return tok.kind == TokenKind::Word && lex(Lex::bound_names).contains(said) ? negated_bound(t, i, said)
                                                                               : std::nullopt;
  }
  return std::nullopt;
}

// "no more than 0.3" is at most 0.3, "not less than 2" at least 2; any other bound negated states no place.
std::optional<std::string> ReadingSteps::negated_bound(const Tokens& t, std::size_t at, std::string bound) {
  if (at == 0 || !is_negation(t[at - 1].text)) return bound;
  if (const std::optional<std::string_view> negated = lex(Lex::negated_bounds).value_of(bound))
    return std::string(*negated);
  return std::nullopt;
}

// What the output's meaning writes before `letter`.
std::optional<std::string> ReadingSteps::slot_word(const ProcedureOutput& out, const std::string& letter) {
  const Tokens& meaning = meaning_tokens(out);
  for (std::size_t k = 1; k < meaning.size(); ++k)
    if (meaning[k].kind == TokenKind::Word && meaning[k].text == letter)
      if (std::optional<std::string> slot = slot_before(meaning, k)) return slot;
  return std::nullopt;
}

// The output whose meaning writes before the input's letter what the question writes before the number.
const ProcedureOutput* ReadingSteps::result_slot(const StatedNumber& n, const ProcedureInput& in) {
  const std::optional<std::string>& before = n.slot;
  if (!before) return nullptr;
  const std::optional<std::string>& letter = letter_of(in);
  if (!letter) return nullptr;
  for (const ProcedureOutput& out : p_.outputs)
    if (slot_word(out, *letter) == before) return &out;
  return nullptr;
}

bool ReadingSteps::in_result_slot(const StatedNumber& n, const ProcedureInput& in) { return result_slot(n, in) != nullptr; }

// "what's the Bayes factor against the 3% value?": the value a factor is said to favour, or to be against, is the
// null's where the capability tests one value against a spread of alternatives.
bool ReadingSteps::null_value_favoured(const StatedNumber& n, const ProcedureInput& in) const {
  return favoured_value_ == n.token && asked::is_point_null(in);
}

// "the chance that at most 17 come out good": among outputs that differ only in the word before the same
// input's letter ("exactly k", "at most k"), the word the question writes before the value is the one asked; the
// asked sentence's word before it holds over the story's ("… has to stay under 3%. What's the probability the
// true rate is above 3%?").
void ReadingSteps::asked_by_slot() {
  const ProcedureOutput* asked = target_output();
  if (!asked) return;
  const std::size_t asked_from = sentence_start(t_, question_span(t_).first);
  std::optional<std::string> in_asked_sentence;
  for (std::size_t k = 0; k < t_.size(); ++k) {
    if (t_[k].kind != TokenKind::Number) continue;
    const std::optional<std::string> slot = slot_before(t_, k);
    if (!slot) continue;
    // "below 25%" placed 0.25.
    const bool percent = k + 1 < t_.size() && t_[k + 1].raw == "%";
    const double stated = percent ? t_[k].value / 100 : t_[k].value;
    for (const auto& [symbol, value] : r_.inputs) {
      const ProcedureInput* in = find_input(p_, symbol);
      const std::optional<std::string>& letter = letter_of(*in);
      if (!letter || !slot_word(*asked, *letter) || !(holds_number(value, t_[k].value) || holds_number(value, stated)))
        continue;
      for (const ProcedureOutput& out : p_.outputs) {
        if (slot_word(out, *letter) != slot) continue;
        if (k >= asked_from) in_asked_sentence = out.symbol;
        else if (&out != asked) r_.target = out.symbol;
      }
    }
  }
  if (in_asked_sentence) r_.target = *in_asked_sentence;
}

bool ReadingSteps::holds_number(const InputValue& v, double x) {
  if (const double* d = std::get_if<double>(&v)) return *d == x;
  if (const std::int64_t* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i) == x;
  return false;
}

// "risk tolerance 100", "99% CI lower bound": the word right before a value or its written probability, or
// the words written at once after a percentage, say which input the value is when they are words of that input and not of the result
// the words around it describe. A word a value is converted to ("odds to probability for 3", "25% into
// odds") is the result asked for, no label.
// "prior" of "prior P(H1) = 10%": the word before a written call the value is given to.
std::optional<std::string> ReadingSteps::word_before_written_call(const StatedNumber& n) const {
  std::size_t k = n.token;
  while (k > 0 && (t_[k - 1].raw == "=" || t_[k - 1].raw == ":")) --k;
  if (k == 0 || t_[k - 1].raw != ")") return std::nullopt;
  std::size_t open = k - 1;
  while (open > 0 && t_[open].raw != "(") --open;
  if (open < 2 || t_[open - 2].kind != TokenKind::Word) return std::nullopt;
  return t_[open - 2].text;
}

bool ReadingSteps::labelled_as(const StatedNumber& n, const std::vector<ContextWord>& context, const ProcedureInput& in,
                               const WordSet& result) {
  const auto names_input = [&](const std::string& w) { return words_of(in).contains(w) && !result.contains(w); };
  const auto converted_to = [&](std::size_t k) {
    return k > 0 && lex(Lex::conversion_links).contains(t_[k - 1].text);
  };
  // "coverage factor at 95%": a percentage a result is given "at" is its level.
  if (n.pct && n.token > 0 && t_[n.token - 1].text == "at" && holds_any(text_words(in.meaning), Lex::level_words))
    return true;
  // "prior P(H1) = 10%": the word before a written probability labels the value given to it.
  if (const std::optional<std::string> qualifier = word_before_written_call(n))
    for (const std::string& w : kept_parts(*qualifier))
      if (names_input(w)) return true;
  for (const ContextWord& c : context) {
    if (c.place != -1 || !names_input(c.word)) continue;
    for (std::size_t k = n.token; k-- > 0;)
      if (t_[k].kind == TokenKind::Word) {
        const std::vector<std::string> parts = kept_parts(t_[k].text);
        if (std::find(parts.begin(), parts.end(), c.word) == parts.end()) continue;
        if (!converted_to(k)) return true;
        break;
      }
  }
  if (!n.pct) return false;
  for (std::size_t k = n.token + 2; k < t_.size() && k <= n.token + 4; ++k) {
    if (t_[k].kind != TokenKind::Word || is_stop_word(t_[k].text)) break;
    for (const std::string& w : kept_parts(t_[k].text))
      if (names_input(w)) return true;
  }
  return false;
}

void ReadingSteps::check_result_words(const StatedNumber& n, const std::vector<ContextWord>& stated,
                                      const ProcedureInput& in) {
  if (in_result_slot(n, in) || argument_of_a_result(n.token) || counts_more_to_come(n, in) ||
      null_value_favoured(n, in))
    return;
  // "the BLEU gain of a new decoder on 40 test documents": a count of things is the sample's size, whatever the
  // words before it say.
  if (meaning_says_any(in, Lex::sample_size_meaning) && things_counted_by(n)) return;
  const std::vector<ContextWord> context = is_variance_of(n.token, in) ? as_spread(stated) : stated;
  // "the lower limit of the 90% interval": a level is stated beside the result it is the level of.
  if (n.pct && is_level(in)) return;
  const WordSet& own = words_of(in);
  const float mine = context_score(context, own, index_.idf);
  for (const ProcedureOutput& out : p_.outputs) {
    WordSet words;
    words.extend(text_words(out.meaning));
    words.extend(symbol_parts(out.symbol));
    // A result written as a formula of the inputs ("shape/rate") names those inputs, not itself.
    for (const ProcedureInput& other : p_.inputs) words.erase(spell_symbol(python_lower(other.symbol)));
    // A word the input's own words hold as well ("the null of 4%" beside "in favour of the null") tells
    // nothing against the input.
    WordSet result_only = words;
    for (const std::string& w : own) result_only.erase(w);
    // "posterior P(H1) = 0.3": a word of the result alone before the written probability makes the value
    // that result, whatever the probability's own words say.
    const std::optional<std::string> qualifier = word_before_written_call(n);
    const auto result_word = [&](const std::string& w) { return result_only.contains(w); };
    const bool qualified_as_result = qualifier && std::ranges::any_of(kept_parts(*qualifier), result_word);
    if (qualified_as_result ||
        (context_score(context, result_only, index_.idf) > mine && !labelled_as(n, context, in, words))) {
      doubt("the words before " + t_[n.token].raw + " describe a result, not " + in.symbol);
      return;
    }
  }
}

// A variance's words as a standard deviation's: "prior variance" names what "prior sd" names.
std::vector<ContextWord> ReadingSteps::as_spread(std::vector<ContextWord> context) {
  for (ContextWord& c : context)
    if (const std::optional<std::string_view> sd = lex(Lex::variance_words).value_of(c.word)) c.word = std::string(*sd);
  return context;
}

InputValue ReadingSteps::number_value(const StatedNumber& n, const ProcedureInput& in) const {
  if (is_variance_of(n.token, in) && !n.pct && !n.unit) return InputValue{std::sqrt(n.value)};
  const double x = n.value;
  if (has_dimension(in)) return InputValue{t_[n.token].raw + " " + n.unit->unit_text};
  if (n.pct && !text_holds_all(python_lower(in.meaning), Lex::percent_meaning)) return InputValue{x / 100};
  if (in.type == "integer") return InputValue{static_cast<std::int64_t>(std::trunc(x))};
  return InputValue{n.unit ? in_pure_number(x, *n.unit) : x};
}

}  // namespace qv::reader
