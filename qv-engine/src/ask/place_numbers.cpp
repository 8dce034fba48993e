// Placing single numbers: the words around each value decide the input it fills.
#include <cmath>

#include "ask/asked_output.hpp"
#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"

namespace qv::reader {

// "a base rate of 1 in 100", "3 out of 20 customers", "prevalence 1/1000": a share, for a capability that takes
// no counts of tries (one that does reads "k in n" as its successes and trials; one that counts positive tests
// does not). The token of the whole, if the number at `p` starts one.
std::optional<std::size_t> ReadingSteps::share_in_words(std::size_t p) const {
  // "the fair 1-in-20 rate": a share joined into one word is a share for every capability.
  const auto joined = [&](std::size_t k) { return k < t_.size() && !t_[k].space_before; };
  const std::size_t hyphened = p + 4;
  if (joined(hyphened) && joined(p + 1) && joined(p + 2) && joined(p + 3) && t_[p + 1].raw == "-" &&
      notation::is_word_in(t_, p + 2, Lex::part_whole_links) && t_[p + 3].raw == "-" &&
      t_[hyphened].kind == TokenKind::Number && !consumed_[hyphened] && is_whole_count(t_[p].value) &&
      is_whole_count(t_[hyphened].value) && t_[p].value <= t_[hyphened].value && t_[hyphened].value >= 2)
    return hyphened;
  const auto counts_tries = [](const ProcedureInput& in) {
    return in.type == "integer" && (notation::role_of(in.symbol).base == "trials" || in.symbol == "n");
  };
  if (std::any_of(p_.inputs.begin(), p_.inputs.end(), counts_tries)) return std::nullopt;
  std::size_t q = p + 1;
  const bool word_after = q < t_.size() && t_[q].kind == TokenKind::Word;
  const std::size_t link = word_after ? phrase_at(t_, q, Lex::part_whole_links) : 0;
  const bool per_whole = word_after && notation::is_word_in(t_, q, Lex::per_whole_links);
  if (q + 1 < t_.size() && t_[q].raw == "/" && !t_[q].space_before && !t_[q + 1].space_before) {
    ++q;
  } else if (link || per_whole) {
    q += per_whole ? 1 : link;
  } else {
    return std::nullopt;
  }
  if (q >= t_.size() || t_[q].kind != TokenKind::Number || consumed_[q] || is_percent(q)) return std::nullopt;
  const double part = t_[p].value, whole = t_[q].value;
  if (!is_whole_count(part) || !is_whole_count(whole) || part > whole || whole < 2) return std::nullopt;
  // "12 per 1000 adults" is a share; "3 per 1000 hours" and "4 per 7 days" are rates of time.
  if (per_whole && (whole < 100 || !notation::is_power_of_ten(whole) || read_unit_after(t_, q))) return std::nullopt;
  return q;
}

// "2.5% in each tail", "5% per tail": the share left out on either side of an interval states the level
// 100% less twice that, for a capability given a level. The last token of the phrase.
std::optional<std::size_t> ReadingSteps::each_tail(std::size_t p) const {
  if (!is_percent(p) || !std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
        return is_level(in);
      }))
    return std::nullopt;
  const double x = t_[p].value;
  if (!(x > 0 && x < 50)) return std::nullopt;
  std::size_t q = p + 2;
  if (q < t_.size() && lex(Lex::side_prepositions).contains(t_[q].text)) ++q;
  const std::size_t phrase = phrase_at(t_, q, Lex::each_side_phrases);
  if (!phrase) return std::nullopt;
  return q + phrase - 1;
}

bool ReadingSteps::is_whole_count(double x) { return std::isfinite(x) && x >= 0 && std::floor(x) == x && x < 1e15; }

// "a Beta(4, 6) prior and 10 successes in 20 trials": a question that states a prior and never speaks of what
// is still to come gives the data already seen; none of its counts are future ones.
bool ReadingSteps::states_past_data_only() const {
  const auto says = [&](Lex table) {
    const LexTable& words = lex(table);
    return std::any_of(t_.begin(), t_.end(), [&](const Token& t) { return words.contains(spell_symbol(t.text)); });
  };
  return says(Lex::prior_words) && !says(Lex::still_to_come_words) && !speaks_of_more_data();
}

// "a further 20 trials", "20 new patients": the question speaks of more data to come, unless its word names one of
// two groups said with its contrast ("the old page …, the new one …") or a thing ("the new plan").
bool ReadingSteps::speaks_of_more_data() const {
  const auto beside_a_count = [&](std::size_t k) {
    const auto number_at = [&](std::size_t j) { return j < t_.size() && t_[j].kind == TokenKind::Number; };
    return (k > 0 && number_at(k - 1)) || number_at(k + 1) || (notation::is_symbol(t_, k + 1, ":") && number_at(k + 2));
  };
  for (std::size_t k = 0; k < t_.size(); ++k)
    if (lex(Lex::more_data_words).contains(t_[k].text) && !notation::contrast_said(t_, k) &&
        (!lex(Lex::thing_naming_data_words).contains(t_[k].text) || beside_a_count(k)))
      return true;
  return false;
}

bool ReadingSteps::allowed(const StatedNumber& n, const ProcedureInput& in) const {
  const double x = n.value;
  if (has_dimension(in)) return n.unit && same_dimensions(n.unit->unit.dim, kind_of(in)->dim);
  // "a mean of 10 h", "SD 15 ms", "above 70 g" of a threshold: a measured quantity, by its meaning or its name,
  // takes the question's own unit; a probability or a count takes none.
  // "mu0", a null value of a mean: a symbol's letter, without its number, may say the quantity too.
  const auto measured = [&] {
    std::vector<std::string> letters = symbol_parts(in.symbol);
    for (std::string& l : letters) l.erase(l.find_last_not_of("0123456789") + 1);
    return in.type == "number" && (holds_any(text_words(in.meaning), Lex::measured_quantity_words) ||
                                   holds_any(letters, Lex::measured_quantity_words));
  };
  if (n.unit && !is_pure_number_unit(*n.unit) && !measured()) return false;
  // "a 35% chance" is a probability, never odds.
  const auto says_odds = [&] {
    // Most meanings hold no such noun at all: only those that do are read word by word.
    const std::vector<std::string>& odds = lex(Lex::odds_nouns).words();
    if (std::none_of(odds.begin(), odds.end(), [&](const std::string& w) { return in.meaning.find(w) != std::string::npos; }))
      return false;
    const Tokens meaning = tokenize_question(in.meaning);
    return std::any_of(meaning.begin(), meaning.end(), [](const Token& t) { return lex(Lex::odds_nouns).contains(t.text); });
  };
  if (n.pct && says_odds()) return false;
  // "3 heads in a row" counts things: no odds, which are told "3 to 1", "odds of 3" or "3:1".
  const std::size_t next = n.token + 1;
  const bool counts_a_noun = next < t_.size() && t_[next].kind == TokenKind::Word && !is_stop_word(t_[next].text) &&
                             !lex(Lex::odds_nouns).contains(t_[next].text) && t_[next].text != "against";
  if (counts_a_noun && says_odds()) return false;
  // "defaults 4/60" counts what happened: no level an interval is given at.
  if (n.share_of_a_whole && is_level(in)) return false;
  // "the value c, 0 < c < 1": a number outside the bounds the meaning sets is another quantity's.
  if (takes_a_share(in) && !n.pct && !(x > 0.0 && x < 1.0)) return false;
  // "do the two options come out even": a number above one written in words counts things, and is no probability.
  if (t_[n.token].spelled && x > 1.0 && holds_any(text_words(in.meaning), Lex::probability_nouns)) return false;
  if (in.type != "integer") return true;
  // A whole number beyond the 64-bit range cannot be an integer input: leaving it unplaced makes the
  // reading doubt it, where saturating it would silently change the stated value.
  return std::floor(x) == x && std::fabs(x) < 9.2e18 && !n.pct;
}

void ReadingSteps::numbers() {
  std::vector<StatedNumber> nums;
  for (std::size_t p = 0; p < t_.size(); ++p) {
    if (t_[p].kind != TokenKind::Number || consumed_[p] || (p > 0 && t_[p - 1].raw == "^")) continue;
    if (names_a_numbered_thing(p) || names_a_point_in_time(p) || joined_to_a_name(p) || writes_the_asked_form(p))
      continue;
    StatedNumber n{p, read_unit_after(t_, p), p + 1 < t_.size() && t_[p + 1].raw == "%", 0, slot_before(t_, p),
                   t_[p].value};
    n.span = n.pct ? 1 : n.unit ? n.unit->token_count : 0;
    if (std::optional<std::size_t> tail_end = each_tail(p)) {
      n.value = 100 - 2 * t_[p].value;
      n.span = *tail_end - p;
      // The words of the phrase write the value; they ask about nothing.
      for (std::size_t k = p; k <= *tail_end; ++k) notation_tokens_[k] = true;
    }
    if (std::optional<std::size_t> whole = share_in_words(p)) {
      n.value = t_[p].value / t_[*whole].value;
      n.share_of_a_whole = true;
      n.span = *whole - p;
      n.unit.reset();
      consumed_[*whole] = true;
      // "1/1000" writes a share: its slash asks for no division.
      for (std::size_t k = p; k <= *whole; ++k) notation_tokens_[k] = true;
    }
    nums.push_back(std::move(n));
  }
  std::vector<const ProcedureInput*> inputs = unset_inputs(Family::Number);
  if (const std::optional<asked::FavouredValue> favoured = asked::value_in_favoured_phrase(t_))
    favoured_value_ = favoured->token;
  std::vector<std::vector<float>> s(nums.size(), std::vector<float>(inputs.size(), 0.0f));
  std::vector<std::vector<ContextWord>> contexts;
  for (const StatedNumber& n : nums) {
    contexts.push_back(context_words(t_, n.token, n.span));
    if (!n.pct && !n.unit && n.value >= 1 && std::floor(n.value) == n.value)
      add_result_said_of_all(n.token, contexts.back());
  }
  // "sample" is a word of the sample mean and of the sample size: it tells neither from the other.
  std::vector<const WordSet*> competing;
  for (const ProcedureInput* in : inputs) competing.push_back(&words_of(*in));
  const WordShares shares = word_shares(competing);
  if (!nums.empty() && !inputs.empty())
    for (std::size_t a = 0; a < nums.size(); ++a)
      for (std::size_t b = 0; b < inputs.size(); ++b)
        if (allowed(nums[a], *inputs[b]) && !states_another_quantity(nums[a].token, contexts[a], *inputs[b]) &&
            !(meaning_says_any(*inputs[b], Lex::future_count_meaning) && states_past_data_only()))
          s[a][b] = context_score(is_variance_of(nums[a].token, *inputs[b]) ? as_spread(contexts[a]) : contexts[a],
                                  words_of(*inputs[b]), index_.idf, &shares) +
                    (in_result_slot(nums[a], *inputs[b]) || null_value_favoured(nums[a], *inputs[b]) ? kSlotScore
                                                                                                      : 0.0f);
  subjects_tell_apart(nums, inputs, contexts, s, shares);
  subject_of_unnamed_value(nums, inputs, contexts, s, shares);
  counts_of_the_noun_after(nums, inputs, s);
  count_of_things(nums, inputs, s);
  std::vector<std::size_t> restated = restatements(nums, inputs, s, contexts);
  for (std::size_t a : restated) std::fill(s[a].begin(), s[a].end(), 0.0f);
  // "a 95% half-width of 0.1", "95% half-width 0.05": a percentage whose words name a value that fits an input is
  // the level that value is given at, when the capability takes one.
  const bool takes_level =
      std::any_of(inputs.begin(), inputs.end(), [&](const ProcedureInput* in) { return is_level(*in); });
  for (std::size_t a = 0; a < nums.size() && takes_level; ++a) {
    const std::optional<std::size_t> named = value_named_after(nums[a]);
    const auto value =
        std::find_if(nums.begin(), nums.end(), [&](const StatedNumber& n) { return named == n.token; });
    if (value == nums.end()) continue;
    const std::vector<float>& fits = s[static_cast<std::size_t>(value - nums.begin())];
    if (std::any_of(fits.begin(), fits.end(), [](float v) { return v > 0.0f; }))
      std::fill(s[a].begin(), s[a].end(), 0.0f);
  }
  Assignment placed = assign_values(s, kPlacingMargin);
  for (std::size_t a : restated) std::erase(placed.free_rows, a);
  lone_number(nums, inputs, s, contexts, placed);
  other_hypothesis_value(nums, inputs, s, placed);
  share_of_a_group(nums, inputs, s, placed);
  unlabelled_repeats(nums, inputs, s, placed);
  for (auto [a, b] : placed.pairs) check_result_words(nums[a], contexts[a], *inputs[b]);
  percent_level(nums, inputs, s, contexts, placed);
  for (auto [a, b] : placed.pairs) {
    consumed_[nums[a].token] = true;
    // "x = 20 with a standard uncertainty of 5%": a measurement's uncertainty in percent is a share of its value,
    // not the uncertainty in the value's units.
    if (nums[a].pct && is_absolute_spread(*inputs[b]) && meaning_says_any(*inputs[b], Lex::uncertainty_words)) {
      ++r_.unread;
      continue;
    }
    assign(inputs[b]->symbol, number_value(nums[a], *inputs[b]));
  }
  // A count written in words that no input takes was said in passing ("the two hypotheses"), unless the story's
  // verb tells it ("failed two checks") or it is told for one of a run of periods ("eleven in the first week").
  const auto told_by_a_verb = [&](std::size_t k) {
    if (k == 0 || t_[k - 1].kind != TokenKind::Word) return false;
    const std::string& verb = t_[k - 1].text;
    return lex(Lex::past_tense_verbs).contains(verb) || lex(Lex::finding_verbs).contains(verb);
  };
  const auto told_for_a_period = [&](std::size_t k) {
    const std::size_t ordinal = notation::is_word_in(t_, k + 2, Lex::articles) ? k + 3 : k + 2;
    return notation::is_word(t_, k + 1, "in") && ordinal < t_.size() &&
           lex(Lex::ordinal_words).contains(t_[ordinal].text);
  };
  // "a 2-input model", "a 10-year bond": a number joined to a noun by a hyphen describes a thing; when no input is
  // named by that noun, it states no value.
  const auto describes_a_thing = [&](std::size_t k) {
    const bool joined = k + 2 < t_.size() && t_[k + 1].raw == "-" && !t_[k + 1].space_before &&
                        t_[k + 2].kind == TokenKind::Word && !t_[k + 2].space_before;
    if (!joined) return false;
    const std::vector<std::string> noun = kept_parts(t_[k + 2].text);
    return std::none_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
      WordSet names;
      names.extend(symbol_parts(in.symbol));
      for (const std::string& phrase : in.words) names.extend(text_words(phrase));
      return std::any_of(noun.begin(), noun.end(), [&](const std::string& w) { return names.contains(w); });
    });
  };
  // "We ran two versions … Version A … Version B", "two checkout pages … the old page …, the new page …": a count
  // of things the story then names each by a letter, a number or one of two contrasting words counts them; it is no
  // value.
  const auto counts_labelled_things = [&](std::size_t k) {
    constexpr std::size_t kNounReach = 2;
    const auto labelled_later = [&](std::size_t noun) {
      const std::string named = spell_symbol(t_[noun].text);
      for (std::size_t j = noun + 1; j + 1 < t_.size(); ++j) {
        const std::string& label = t_[j + 1].raw;
        const bool letter = label.size() == 1 && label[0] >= 'A' && label[0] <= 'Z';
        const bool number = t_[j + 1].kind == TokenKind::Number && notation::is_whole(t_[j + 1].value);
        if ((letter || number) && spell_symbol(t_[j].text) == named) return true;
        if (spell_symbol(t_[j + 1].text) == named && notation::contrast_said(t_, j)) return true;
      }
      return false;
    };
    if (!notation::is_whole(t_[k].value)) return false;
    for (std::size_t j = k + 1; j < t_.size() && j <= k + kNounReach && t_[j].kind == TokenKind::Word; ++j)
      if (!is_stop_word(t_[j].text) && labelled_later(j)) return true;
    return false;
  };
  // "the pump on line 3", "I teach Year 11": a whole number after a noun that things are numbered by names the thing.
  const auto labels_a_thing = [&](std::size_t k) {
    return k > 0 && notation::is_whole(t_[k].value) && t_[k - 1].kind == TokenKind::Word &&
           lex(Lex::label_nouns).contains(t_[k - 1].text) && (k + 1 == t_.size() || t_[k + 1].raw != "%");
  };
  // "the product of 2 indep normals" of "Exact mean and sd of a product of two normal variables": the count the
  // capability's name says, said of the same things, states no value.
  const Tokens name = placed.free_rows.empty() ? Tokens{} : tokenize_question(p_.name);
  const auto counts_what_the_name_counts = [&](std::size_t k) {
    constexpr std::size_t kNounReach = 2;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
      const std::optional<std::int64_t> count = number_in_words(name[i].text);
      const bool same_count = name[i].kind == TokenKind::Number ? name[i].value == t_[k].value
                                                                : count && static_cast<double>(*count) == t_[k].value;
      if (!same_count) continue;
      for (std::size_t j = k + 1; j < t_.size() && j <= k + kNounReach && t_[j].kind == TokenKind::Word; ++j)
        if (same_stem(t_[j].text, name[i + 1].text)) return true;
    }
    return false;
  };
  // "… a heads probability of 0.7 … I want the Bayes factor for 0.7 over fair": the asked sentences say again a value
  // the question states.
  const std::size_t asked_from = question_span(t_).first;
  const auto says_a_value_again = [&](std::size_t a) {
    // A small whole number is too common to be the same value again ("σ = 1 … 1:1 prior odds").
    const bool whole = !nums[a].pct && std::floor(nums[a].value) == nums[a].value;
    if (whole || nums[a].token < asked_from) return false;
    const double value = nums[a].pct ? nums[a].value / 100.0 : nums[a].value;
    const auto same = [&](const InputValue& v) {
      if (const double* x = std::get_if<double>(&v)) return *x == value;
      const json::Value* j = std::get_if<json::Value>(&v);
      return j && json_finite_number(*j) == value;
    };
    const bool placed_here = std::any_of(placed.pairs.begin(), placed.pairs.end(), [&](const auto& pair) {
      const StatedNumber& told = nums[pair.first];
      return told.value == nums[a].value && told.pct == nums[a].pct;
    });
    const auto same_as_assigned = [&](const auto& in) { return same(in.second); };
    return placed_here || std::any_of(assigned_.begin(), assigned_.end(), same_as_assigned);
  };
  for (std::size_t a : placed.free_rows) {
    const std::size_t k = nums[a].token;
    const bool in_passing = (t_[k].spelled && !told_by_a_verb(k) && !told_for_a_period(k)) || describes_a_thing(k) ||
                            labels_a_thing(k) || counts_what_the_name_counts(k) || counts_labelled_things(k) ||
                            says_a_value_again(a) || notation::glued_to_a_name(t_, k) ||
                            named_again(k) || restates_a_chance_as_a_ratio(k) || names_the_unit_of_the_values(k) ||
                            numbers_a_thing_in_a_call(k) || in_the_heading(k);
    const bool of_a_list = restates_a_list(k) || counts_a_list(nums[a]) || totals_a_list(nums[a]);
    r_.unread += of_a_list || restates_a_share(nums[a]) || in_passing ? 0 : 1;
  }
  counts_in_words(shares);
}

// "2 positives and 1 negative", "3 failures": a whole number written before a noun that names a count input
// counts that noun. It is no probability or other quantity whose words happen to hold the noun too (the
// sensitivity is "P(positive | condition)").
void ReadingSteps::counts_of_the_noun_after(const std::vector<StatedNumber>& nums,
                                            const std::vector<const ProcedureInput*>& inputs,
                                            std::vector<std::vector<float>>& s) {
  for (std::size_t a = 0; a < nums.size(); ++a) {
    const StatedNumber& n = nums[a];
    const std::size_t next = n.token + n.span + 1;
    if (n.pct || n.unit || next >= t_.size() || t_[next].kind != TokenKind::Word) continue;
    const std::vector<std::string> noun = kept_parts(t_[next].text);
    if (noun.size() != 1) continue;
    const bool counts = std::any_of(inputs.begin(), inputs.end(), [&](const ProcedureInput* in) {
      return in->type == "integer" && allowed(n, *in) && words_of(*in).contains(noun.front());
    });
    if (!counts) continue;
    for (std::size_t b = 0; b < inputs.size(); ++b)
      if (inputs[b]->type != "integer") s[a][b] = 0.0f;
  }
}

// "16 snowshoe hares", "over the last 16 games", "a sample of 25": the things a whole number counts, said right
// after it (past a word that describes them) or before it as a group of the things drawn. A number of days or
// points measures an amount in a unit: no things counted.
std::optional<std::size_t> ReadingSteps::things_counted_by(const StatedNumber& n) const {
  constexpr std::size_t kNounReach = 2;
  if (n.pct || n.unit || n.value < 1 || !is_whole_count(n.value)) return std::nullopt;
  if (n.token >= 2 && t_[n.token - 1].text == "of" && notation::is_word_in(t_, n.token - 2, Lex::sample_nouns))
    return n.token - 2;
  const auto plural = [&](const Token& t) {
    if (t.kind != TokenKind::Word || is_stop_word(t.text) || parse_unit(t.text) ||
        lex(Lex::time_span_nouns).contains(spell_symbol(t.text)))
      return false;
    return (t.text.ends_with('s') && spell_symbol(t.text) != t.text) || lex(Lex::people_nouns).contains(t.text);
  };
  for (std::size_t j = n.token + 1; j < t_.size() && j <= n.token + kNounReach; ++j) {
    if (t_[j].kind != TokenKind::Word || is_stop_word(t_[j].text)) break;
    if (plural(t_[j])) return j;
  }
  return std::nullopt;
}

// A whole number that counts things no other input is named by, and that the words just before it do not name as
// another input's value ("the SD is about 7 points"), is the size of the sample the data are of, never a measured
// value.
void ReadingSteps::count_of_things(const std::vector<StatedNumber>& nums,
                                   const std::vector<const ProcedureInput*>& inputs,
                                   std::vector<std::vector<float>>& s) {
  std::optional<std::size_t> count;
  for (std::size_t b = 0; b < inputs.size(); ++b) {
    if (inputs[b]->type != "integer" || !meaning_says_any(*inputs[b], Lex::sample_size_meaning)) continue;
    if (count) return;
    count = b;
  }
  if (!count) return;
  const auto names_another_input = [&](const std::string& noun) {
    for (std::size_t b = 0; b < inputs.size(); ++b)
      if (b != *count && words_of(*inputs[b]).contains(spell_symbol(noun))) return true;
    return false;
  };
  const auto named_just_before = [&](std::size_t k) {
    while (k > 0 && (lex(Lex::linking_verbs).contains(t_[k - 1].text) ||
                     lex(Lex::approximation_words).contains(t_[k - 1].text) || t_[k - 1].raw == "=" ||
                     t_[k - 1].raw == ":"))
      --k;
    return k > 0 && t_[k - 1].kind == TokenKind::Word && names_another_input(t_[k - 1].text);
  };
  for (std::size_t a = 0; a < nums.size(); ++a) {
    const std::optional<std::size_t> things = things_counted_by(nums[a]);
    // "a sample of 25" names the group, which the sample mean is of too: only things named after the count are
    // asked whether they are another input's.
    const bool named_after = things && *things > nums[a].token;
    if (!things || !allowed(nums[a], *inputs[*count]) || (named_after && names_another_input(t_[*things].text)) ||
        named_just_before(nums[a].token))
      continue;
    for (std::size_t b = 0; b < inputs.size(); ++b)
      s[a][b] = b == *count ? std::max(s[a][b], kCountedThingsScore) : 0.0f;
  }
}

// "My prior for the height is normal with mean 170 ... A sample of 36 people has mean 168.5": where a value's
// own words fit two inputs alike, the words its sentence opens with, which say what the sentence is about,
// tell them apart. Only among the inputs the value's own words fit. In a sentence of several clauses ("giving
// antibiotics unnecessarily has a loss of 2, while failing to treat a real case has a loss of 18") the words
// the value's own clause opens with come first, since the sentence's opening speaks of its first clause.
void ReadingSteps::subjects_tell_apart(const std::vector<StatedNumber>& nums,
                                       const std::vector<const ProcedureInput*>& inputs,
                                       const std::vector<std::vector<ContextWord>>& contexts,
                                       std::vector<std::vector<float>>& s, const WordShares& shares) {
  auto tell_apart_by = [&](auto opening_of) {
    for (std::size_t a = 0; a < nums.size(); ++a) {
      std::vector<float> sorted = s[a];
      std::sort(sorted.begin(), sorted.end(), std::greater<>());
      if (sorted.size() < 2 || sorted[1] <= 0.0f || sorted[1] * kPlacingMargin <= sorted[0]) continue;
      std::vector<ContextWord> subject = opening_of(nums[a].token);
      // What the value's own words say already is not said again.
      std::erase_if(subject, [&](const ContextWord& w) {
        return std::any_of(contexts[a].begin(), contexts[a].end(),
                           [&](const ContextWord& c) { return c.word == w.word; });
      });
      for (std::size_t b = 0; b < inputs.size(); ++b)
        if (s[a][b] > 0.0f) s[a][b] += context_score(subject, words_of(*inputs[b]), index_.idf, &shares);
    }
  };
  tell_apart_by([&](std::size_t k) { return clause_opening(k); });
  tell_apart_by([&](std::size_t k) {
    // A clause opened by "while" or "but" speaks of something else than the sentence's opening.
    return clause_start(k).second ? std::vector<ContextWord>{} : sentence_subject(k);
  });
}



ReadingSteps::StatedNumber ReadingSteps::stated_at(std::size_t k) const {
  const bool pct = k + 1 < t_.size() && t_[k + 1].raw == "%";
  return StatedNumber{k, std::nullopt, pct, pct ? 1u : 0u, std::nullopt, t_[k].value};
}

// "After all the evidence, my odds in favour of the new supplier came out at 1.5": a value a verb reports ("came
// out at", "works out to", "is about"), its own words naming no input, alone in its clause, is what the clause
// opens with.
void ReadingSteps::subject_of_unnamed_value(const std::vector<StatedNumber>& nums,
                                            const std::vector<const ProcedureInput*>& inputs,
                                            const std::vector<std::vector<ContextWord>>& contexts,
                                            std::vector<std::vector<float>>& s, const WordShares& shares) {
  for (std::size_t a = 0; a < nums.size(); ++a) {
    if (std::any_of(s[a].begin(), s[a].end(), [](float v) { return v != 0.0f; })) continue;
    const std::size_t k = nums[a].token;
    // "Prevalence in travellers from that region is about 0.02": so is a value the clause says its subject is.
    std::size_t link = k;
    while (link > 0 && lex(Lex::approximation_words).contains(t_[link - 1].text)) --link;
    const bool reported =
        link > 1 && t_[link - 2].kind == TokenKind::Word &&
        (lex(Lex::reporting_links).contains(t_[link - 1].text) || lex(Lex::being_verbs).contains(t_[link - 1].text));
    if (!reported || !alone_in_clause(k)) continue;

    // Words that make the value another quantity ("0.8 wide in total") still speak against the input.
    const auto another_quantity = [&](const ProcedureInput* in) {
      return states_another_quantity(k, contexts[a], *in);
    };
    if (std::any_of(inputs.begin(), inputs.end(), another_quantity)) continue;
    const std::vector<ContextWord> subject = clause_opening(k);
    for (std::size_t b = 0; b < inputs.size(); ++b)
      if (allowed(nums[a], *inputs[b])) s[a][b] = context_score(subject, words_of(*inputs[b]), index_.idf, &shares);
  }
}

// Whether the clause holding token `k` states no other value.
bool ReadingSteps::alone_in_clause(std::size_t k) const {
  const auto states_a_value = [](const Token& t) { return t.kind == TokenKind::Number || t.kind == TokenKind::List; };
  for (std::size_t i = clause_start(k).first; i < k; ++i)
    if (states_a_value(t_[i])) return false;
  for (std::size_t i = k + 1; i < t_.size() && !is_clause_end(t_[i]); ++i)
    if (states_a_value(t_[i])) return false;
  return true;
}

// The first words of the clause holding token `k`: from the sentence's start, a comma, or a word that opens a
// clause ("that", "while", "whereas", "but"), up to the clause's first value or verb.
std::vector<ContextWord> ReadingSteps::clause_opening(std::size_t k) const { return opening_words(clause_start(k).first, k); }

// Where the clause holding token `k` starts, and whether a word that opens a clause starts it.
std::pair<std::size_t, bool> ReadingSteps::clause_start(std::size_t k) const {
  const LexTable& openers = lex(Lex::clause_openers);
  std::size_t start = k;
  while (start > 0) {
    const Token& t = t_[start - 1];
    if (t.raw == "." || t.raw == "?" || t.raw == "!" || t.raw == ";" || t.raw == ",") return {start, false};
    // "from that region": after a preposition, "that" points at a thing and opens no clause.
    const bool points = start >= 2 && notation::is_word_in(t_, start - 2, Lex::prepositions);
    if (t.kind == TokenKind::Word && openers.contains(t.text) && !points) return {start, true};
    --start;
  }
  return {start, false};
}

// The first words of the sentence holding token `k`, up to its first value or verb.
std::vector<ContextWord> ReadingSteps::sentence_subject(std::size_t k) const {
  std::size_t start = k;
  while (start > 0 && t_[start - 1].raw != "." && t_[start - 1].raw != "?" && t_[start - 1].raw != "!" &&
         t_[start - 1].raw != ";")
    --start;
  return opening_words(start, k);
}

// The words from token `start` on, before token `k`, up to the first value or verb: what the sentence or clause
// is about.
std::vector<ContextWord> ReadingSteps::opening_words(std::size_t start, std::size_t k) const {
  const LexTable& verbs = lex(Lex::being_verbs);
  std::vector<ContextWord> words;
  int place = 1;
  for (std::size_t i = start; i < k && words.size() < 3; ++i) {
    const Token& t = t_[i];
    if (t.kind != TokenKind::Word || verbs.contains(t.text)) break;
    for (std::string& part : kept_parts(t.text)) words.push_back({std::move(part), 1.0f, place++});
  }
  return words;
}

// "ship 0 or 40, rework 10 or 10, i.e. losses [[0, 40], [10, 10]]", "earns 500 if there is oil and loses 150
// if it is dry, so the payoffs are [[500, -150], [0, 0]]": a table told in words and then written out in
// brackets says its numbers twice. A number left over in the sentence of a placed bracketed list, or in a sentence
// before it ("The premium is $500 a year. … the payoffs are insure = [-500, -500] …"), that is one of its entries,
// sign aside, is not a value unread.
bool ReadingSteps::restates_a_list(std::size_t token) const {
  if (std::none_of(t_.begin(), t_.end(), [](const Token& t) { return t.kind == TokenKind::List; })) return false;
  // The stops of "i.e." and "e.g." end no sentence.
  auto ends_sentence = [&](std::size_t k) {
    const bool abbreviation = k > 0 && t_[k - 1].kind == TokenKind::Word && utf8_length(t_[k - 1].raw) == 1;
    return t_[k].raw == "?" || t_[k].raw == "!" || (t_[k].raw == "." && !abbreviation);
  };
  std::size_t first = token;
  while (first > 0 && !ends_sentence(first - 1)) --first;
  const double x = std::fabs(t_[token].value);
  for (std::size_t k = first; k < t_.size(); ++k) {
    if (t_[k].kind != TokenKind::List) continue;
    std::optional<json::Value> list = parse_list_value(t_[k].raw);
    if (list && holds_entry(*list, x) && is_placed_list(*list)) return true;
  }
  return false;
}

// "f at 6 uniform points gave 2.1, 0.7, ...", "three trajectories ... [10, 11, 13], [8, 9.5, 9] and [12, 12,
// 15]": a whole number before a noun that is the length of a list read says how many items the list holds.
// "k = 3 inputs" of rows that hold a base value and one value per input says so too.
bool ReadingSteps::counts_a_list(const StatedNumber& n) const {
  const std::size_t next = n.token + 1;
  const bool named_by_letter = n.token >= 2 && notation::is_symbol(t_, n.token - 1, "=") &&
                               t_[n.token - 2].kind == TokenKind::Word && utf8_length(t_[n.token - 2].text) == 1;
  const bool before_a_noun = next < t_.size() && t_[next].kind == TokenKind::Word && !is_stop_word(t_[next].text);
  if (n.pct || n.unit || !is_whole_count(n.value) || !(before_a_noun || named_by_letter)) return false;
  return std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
    auto it = assigned_.find(in.symbol);
    if (!in_family(in, Family::List) || it == assigned_.end()) return false;
    const auto* value = std::get_if<json::Value>(&it->second);
    if (!value || !value->is_array() || value->items().empty()) return false;
    if (static_cast<double>(value->items().size()) == n.value) return true;
    // "3 states" of a table with one column per state.
    const json::Value& first_row = value->items().front();
    if (!first_row.is_array()) return false;
    const auto columns = static_cast<double>(first_row.items().size());
    return columns == n.value || (columns == n.value + 1 && text_holds_all(in.meaning, Lex::base_column_meaning));
  });
}

// "how 20 shoppers split among three options … the counts 12, 5 and 3", "ran three confirmations: two came back
// positive and one negative": a whole number that a placed list of whole counts, or two placed counts, add up to
// is their total, said again.
bool ReadingSteps::totals_a_list(const StatedNumber& n) const {
  if (n.pct || n.unit || !is_whole_count(n.value)) return false;
  std::vector<double> counts;
  for (const auto& [symbol, value] : assigned_)
    if (const std::int64_t* count = std::get_if<std::int64_t>(&value)) counts.push_back(static_cast<double>(*count));
  for (std::size_t i = 0; i < counts.size(); ++i)
    for (std::size_t j = i + 1; j < counts.size(); ++j)
      if (counts[i] + counts[j] == n.value) return true;
  return std::any_of(assigned_.begin(), assigned_.end(), [&](const auto& assigned) {
    const auto* value = std::get_if<json::Value>(&assigned.second);
    if (!value || !value->is_array() || value->items().size() < 2) return false;
    double total = 0.0;
    for (const json::Value& item : value->items()) {
      const std::optional<double> x = json_finite_number(item);
      if (!x || !is_whole_count(*x)) return false;
      total += *x;
    }
    return total == n.value;
  });
}

// "24 of 200 recipients clicked (12%)", "a Beta(1, 9) prior, a belief of roughly 10% defective": a percentage
// written near two placed values that already make it says them again: counts as k/n, shapes or other measures
// as a/(a + b). Not a threshold ("above 5%"), and not where an optional input is still open for it: "18 of 20 at
// 90%" may state a level.
bool ReadingSteps::restates_a_share(const StatedNumber& n) const {
  constexpr std::size_t kNear = 10;  // tokens between the share and a value it restates
  const double share = n.value / 100.0;
  if (!n.pct || !(share > 0.0 && share < 1.0) || follows_a_comparison(n.token)) return false;
  const bool open_for_it = std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
    return !in.required && !is_assigned(in) && in_family(in, Family::Number) && allowed(n, in);
  });
  if (open_for_it) return false;
  // Rounded to the digits written: "about 33%" of 40 in 120.
  const std::string& raw = t_[n.token].raw;
  const std::size_t point = raw.find('.');
  const std::size_t decimals = point == std::string::npos ? 0 : raw.size() - point - 1;
  const double tolerance = 0.005 * std::pow(10.0, -static_cast<double>(decimals));
  // A value is written as a number or inside the brackets of a distribution ("Beta(2, 18)").
  const auto written_near = [&](double x) {
    const std::size_t from = n.token > kNear ? n.token - kNear : 0;
    for (std::size_t k = from; k < t_.size() && k <= n.token + kNear; ++k) {
      if (k != n.token && t_[k].kind == TokenKind::Number && t_[k].value == x) return true;
      if (t_[k].kind != TokenKind::List) continue;
      if (const std::optional<json::Value> list = parse_list_value(t_[k].raw); list && holds_entry(*list, x))
        return true;
    }
    return false;
  };
  std::vector<double> counts, measures;
  for (const auto& [symbol, value] : assigned_) {
    if (const std::int64_t* i = std::get_if<std::int64_t>(&value); i && *i > 0) counts.push_back(static_cast<double>(*i));
    if (const double* d = std::get_if<double>(&value); d && *d > 0.0) measures.push_back(*d);
  }
  const auto restates = [&](double x, double y, double made) {
    return std::fabs(made - share) <= tolerance && (written_near(x) || written_near(y));
  };
  for (double k : counts)
    for (double total : counts)
      if (restates(k, total, k / total)) return true;
  for (double a : measures)
    for (double b : measures)
      if (restates(a, b, a / (a + b))) return true;
  return false;
}

bool ReadingSteps::follows_a_comparison(std::size_t token) const {
  const LexTable& comparisons = lex(Lex::threshold_comparisons);
  for (std::size_t back = 1; back <= 2 && back <= token; ++back) {
    const Token& before = t_[token - back];
    if (before.kind == TokenKind::Symbol && (before.raw == ">" || before.raw == "<" || before.raw == "≥" || before.raw == "≤"))
      return true;
    if (before.kind == TokenKind::Word && comparisons.contains(spell_symbol(before.text))) return true;
    if (before.text != "than") return false;
  }
  return false;
}

// The list is a placed list, or a row of a placed table ("insure = [-500, -500] and don't insure = [-200000, 0]").
bool ReadingSteps::is_placed_list(const json::Value& list) const {
  return std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
    auto it = assigned_.find(in.symbol);
    if (!in_family(in, Family::List) || it == assigned_.end()) return false;
    const auto* value = std::get_if<json::Value>(&it->second);
    if (!value) return false;
    const auto is_row = [&](const json::Value& row) { return row.is_array() && values_close(row, list); };
    return values_close(*value, list) ||
           (list_depth(*value) == 2 && std::any_of(value->items().begin(), value->items().end(), is_row));
  });
}

bool ReadingSteps::holds_entry(const json::Value& list, double x) {
  if (!list.is_array()) return false;
  for (const json::Value& e : list.items()) {
    if (e.is_array() ? holds_entry(e, x) : close_within(std::fabs(json_finite_number(e).value_or(std::nan(""))), x, 1e-9))
      return true;
  }
  return false;
}

// "one positive and two negative results", "three successes in ten trials": a count written as a word goes to
// a whole-number input its words fit. Most counts in words only describe ("two actions", "one standard
// deviation"), so one that fits no input is not a value left unread, and none takes an input a figure took.
// A repetition ("positive twice and negative once") always states a count: one no input takes is unread.
void ReadingSteps::counts_in_words(const WordShares& shares) {
  std::vector<std::pair<std::size_t, std::int64_t>> counts;
  for (std::size_t p = 0; p < t_.size(); ++p)
    if (std::optional<std::int64_t> k = count_word(p); k && !consumed_[p]) counts.emplace_back(p, *k);
  if (counts.empty()) return;
  std::vector<const ProcedureInput*> open = unset_inputs(Family::Number);
  std::erase_if(open, [](const ProcedureInput* in) { return in->type != "integer"; });
  // Among themselves the counts read as figures: "three successes in ten trials" gives each its own words.
  Tokens as_figures = t_;
  for (const auto& [p, k] : counts) as_figures[p].kind = TokenKind::Number;
  std::vector<std::vector<float>> s(counts.size(), std::vector<float>(open.size(), 0.0f));
  for (std::size_t a = 0; a < counts.size(); ++a) {
    std::vector<ContextWord> context = context_words(as_figures, counts[a].first, 0);
    add_result_said_of_all(counts[a].first, context);
    for (std::size_t b = 0; b < open.size(); ++b)
      s[a][b] = context_score(context, words_of(*open[b]), index_.idf, &shares);
  }
  if (!open.empty())
    for (auto [a, b] : assign_values(s, kPlacingMargin).pairs) {
      consumed_[counts[a].first] = true;
      assign(open[b]->symbol, InputValue{counts[a].second});
    }
  for (const auto& [p, k] : counts)
    if (!consumed_[p] && is_repetition(p)) ++r_.unread;
}

// "reacted positive twice and then came back negative on a third test": a verdict reported once, without a count,
// beside a count of the other verdict's results, is one result, not none.
void ReadingSteps::verdict_told_once() {
  const ProcedureInput* open = nullptr;
  bool other_counted = false;
  std::string_view open_kind;
  for (const ProcedureInput& in : p_.inputs)
    for (std::string_view kind : {"positive", "negative"}) {
      if (!notation::counts_results(in, kind)) continue;
      if (is_assigned(in)) {
        other_counted = true;
      } else {
        open = &in;
        open_kind = kind;
      }
    }
  if (!open || !other_counted) return;
  std::size_t told = 0;
  for (std::size_t k = 1; k < t_.size(); ++k) {
    const bool verdict = lex(Lex::verdict_names).value_of(t_[k].text) == open_kind;
    told += verdict && lex(Lex::verdict_reporting_words).contains(t_[k - 1].text) ? 1 : 0;
  }
  if (told == 1) assign(open->symbol, InputValue{std::int64_t{1}});
}

}  // namespace qv::reader
