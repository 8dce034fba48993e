// Whether a value fits an input by the words around it: a label that names another quantity ("variances", "log"),
// the opposite sense ("payoffs" for losses), a hypothesis favoured, a share of a magnitude, durations told as counts.
#include <algorithm>
#include <cmath>

#include "ask/reading_steps.hpp"

#include "ask/notation_steps.hpp"

namespace qv::reader {

// Words that make a value another quantity than an input's meaning says: a "variance" written just before it is
// no standard deviation, and "likelihoods" are no log-likelihoods unless the question says "log".
bool ReadingSteps::states_another_quantity(std::size_t value_token, const std::vector<ContextWord>& context,
                                           const ProcedureInput& in) const {
  const LexTable& logs = lex(Lex::log_names);
  const LexTable& logarithms = lex(Lex::logarithm_nouns);
  const bool says_log = std::any_of(context.begin(), context.end(), [&](const ContextWord& c) {
    return logs.contains(c.word) || logarithms.contains(c.word);
  });
  if (!says_log && meaning_says_any(in, Lex::log_names)) return true;
  std::vector<std::string> label = label_before(value_token);
  // "the log odds came out at 1.2", "an odds ratio of 3": a logarithm or a ratio of the input's quantity is
  // another quantity than the input.
  if (in.symbol == "odds" && names_log_or_ratio_of_odds(clause_words_before(value_token))) return true;
  if (t_[value_token].kind == TokenKind::Number && names_another_input(label, in)) return true;
  if (meaning_says_any(in, Lex::half_width_meaning) && states_a_whole_width(context)) return true;
  if (is_part_of_a_magnitude(value_token) && !meaning_says_any(in, Lex::relative_words)) return true;
  // "a standard deviation averaging 2": a mean of spreads that differ is not one spread known for every reading;
  // "averaging 58 minutes apart" is an average of something else than the values.
  const bool averaged = value_token > 0 && lex(Lex::averaging_words).contains(t_[value_token - 1].text);
  if (averaged && (is_absolute_spread(in) || !ends_its_phrase(t_, value_token))) return true;
  for (const std::string& w : label)
    if (lex(Lex::variance_words).contains(w))
      return !meaning_says_any(in, Lex::variance_words) && !is_variance_of(value_token, in);
  // "a relative margin of error of 0.005": the word may stand farther back than the label's last words.
  const LexTable& relatives = lex(Lex::relative_words);
  const bool relative =
      std::any_of(context.begin(), context.end(), [&](const ContextWord& c) { return relatives.contains(c.word); });
  if (relative && is_absolute_spread(in)) return true;
  // "a Bayes factor of 2.5 in favour of the null": the hypothesis a value favours may follow it, or be said
  // before it in its clause ("the data favour H0 over H1 by a factor of 5").
  if (std::optional<std::string> favoured = hypothesis_favoured_after(value_token)) label.push_back(*favoured);
  if (std::optional<std::string> favoured = hypothesis_favoured_before(value_token)) label.push_back(*favoured);
  if (std::optional<std::string> said_of = hypothesis_said_of(value_token)) label.push_back(*said_of);
  // "a prior of 0.2 for H0", "0.3 on the null": the hypothesis a value is said of, right after it.
  for (std::size_t k = value_token + 2; k < t_.size() && k <= value_token + 3; ++k) {
    const bool of =
        lex(Lex::hypothesis_links).contains(t_[k - 1].text) || (t_[k - 1].text == "the" && k == value_token + 3);
    if (!of) break;
    if (hypothesis_symbol(t_[k].text)) label.push_back(t_[k].text);
  }
  // "70% sure the null was true", "0.6 confident in H1": the hypothesis a belief of that degree is in.
  const std::size_t belief = value_token + (is_percent(value_token) ? 2 : 1);
  if (notation::is_word_in(t_, belief, Lex::belief_adjectives))
    for (std::size_t k = belief + 1; k < t_.size() && k <= belief + 3 && t_[k].kind == TokenKind::Word; ++k)
      if (hypothesis_symbol(t_[k].text)) {
        label.push_back(t_[k].text);
        break;
      }
  // "odds of 3 against.": the value is for the other side ("3 against H0" says whom it speaks against).
  const std::size_t after = value_token + 1;
  const bool against_alone = after < t_.size() && t_[after].text == "against" &&
                             (after + 1 >= t_.size() || t_[after + 1].kind != TokenKind::Word);
  if (against_alone) label.push_back("against");
  keep_the_hypothesis_spoken_for(label);
  return states_the_opposite(label, in);
}

// The words of the clause holding token `k`, up to it, spelled.
std::vector<std::string> ReadingSteps::clause_words_before(std::size_t k) const {
  std::vector<std::string> words;
  // "log-odds": a joined word gives its parts as well.
  for (std::size_t i = clause_start(k).first; i < k; ++i) {
    if (t_[i].kind != TokenKind::Word) continue;
    if (t_[i].text.find('-') != std::string::npos)
      for (const std::string& part : split_spelled(t_[i].text)) words.push_back(part);
    words.push_back(spell_symbol(t_[i].text));
  }
  return words;
}

// "log odds", "odds ratio": words side by side, in either order, that make another quantity of the odds. The
// words are spelled.
bool ReadingSteps::names_log_or_ratio_of_odds(const std::vector<std::string>& words) {
  for (std::string_view phrase : lex(Lex::odds_made_other).words()) {
    const std::size_t blank = phrase.find(' ');
    const std::string a = spell_symbol(phrase.substr(0, blank)), b = spell_symbol(phrase.substr(blank + 1));
    for (std::size_t k = 0; k + 1 < words.size(); ++k)
      if ((words[k] == a && words[k + 1] == b) || (words[k] == b && words[k + 1] == a)) return true;
  }
  return false;
}

// "the Bayes factor for H0 over H1 is 4": of two hypotheses compared in a label (read nearest word first), the
// first written is the one the value speaks for.
void ReadingSteps::keep_the_hypothesis_spoken_for(std::vector<std::string>& label) {
  for (std::size_t k = 0; k + 2 < label.size(); ++k) {
    const std::optional<std::string_view> later = hypothesis_symbol(label[k]);
    const std::optional<std::string_view> first = hypothesis_symbol(label[k + 2]);
    // "the Bayes factor of H1 to H0" compares them as well.
    const bool compares = is_comparing(label[k + 1]) || label[k + 1] == "to";
    if (later && first && later != first && compares) {
      label.erase(label.begin() + static_cast<std::ptrdiff_t>(k), label.begin() + static_cast<std::ptrdiff_t>(k + 2));
      return;
    }
  }
}

// "an interval of total width 0.8", "a band 0.6 wide", "a full range of 0.4": a width not said to be a half
// spans both sides of the centre and is twice a half-width.
bool ReadingSteps::states_a_whole_width(const std::vector<ContextWord>& context) {
  const auto says = [&](Lex table) {
    const LexTable& words = lex(table);
    return std::any_of(context.begin(), context.end(), [&](const ContextWord& c) { return words.contains(c.word); });
  };
  const bool whole_range = says(Lex::range_nouns) && says(Lex::whole_words);
  const bool whole_width = says(Lex::width_words) || whole_range;
  return whole_width && !says(Lex::half_words);
}

// "a Bayes factor with prior 0.4": the word right before a number that is the symbol of another input of the
// capability names that input, whatever words farther back say.
bool ReadingSteps::names_another_input(const std::vector<std::string>& label, const ProcedureInput& in) const {
  if (label.empty() || is_stop_word(label.front())) return false;
  // "true mean of c = 1": the value is a quantity of the input the label ends in, not that input.
  if (label.size() >= 2 && label[1] == "of") return false;
  const std::string& nearest = label.front();
  return nearest != in.symbol && std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& other) {
           return other.symbol == nearest;
         });
}

// "in favour of the null", "favouring H0" just after a value: the hypothesis word.
std::optional<std::string> ReadingSteps::hypothesis_favoured_after(std::size_t value_token) const {
  constexpr std::size_t kFollowingWords = 6;
  std::optional<std::size_t> favour;
  for (std::size_t k = value_token + 1; k < t_.size() && k <= value_token + kFollowingWords; ++k) {
    if (t_[k].kind != TokenKind::Word) break;
    const std::string& w = t_[k].text;
    // "5 for H0 over H1" speaks for H0 as "5 in favour of H0" does.
    const bool compared = w == "for" && k + 2 < t_.size() && lex(Lex::comparing_words).contains(t_[k + 2].text);
    if (starts_with_any(w, Lex::favour_stems) || compared) favour = k;
    if (favour && k > *favour && k <= *favour + 3 && hypothesis_symbol(w)) return w;
  }
  return std::nullopt;
}

// "the data favour H0 over H1 by a factor of 5": the hypothesis right after a verb of favouring earlier in the
// value's clause.
std::optional<std::string> ReadingSteps::hypothesis_favoured_before(std::size_t value_token) const {
  for (std::size_t k = clause_start(value_token).first; k + 1 < value_token; ++k) {
    const std::string& w = t_[k].text;
    if (!starts_with_any(w, Lex::favour_stems)) continue;
    const std::string& next = t_[k + 1].text == "the" && k + 2 < value_token ? t_[k + 2].text : t_[k + 1].text;
    if (hypothesis_symbol(next)) return next;
  }
  return std::nullopt;
}

// "H0 is fair vs H1 where heads comes up 0.6 of the time": a value after a hypothesis's name and the word that opens
// what it says, with no other value, comma or bracket between, is said of that hypothesis.
std::optional<std::string> ReadingSteps::hypothesis_said_of(std::size_t value_token) const {
  constexpr std::size_t kReach = 8;
  for (std::size_t k = value_token; k-- > 0 && k + kReach > value_token;) {
    const Token& tok = t_[k];
    const bool bounds = ends_sentence(tok) || tok.raw == "," || tok.raw == "(" || tok.raw == ")" ||
                        tok.kind == TokenKind::Number || tok.kind == TokenKind::List;
    if (bounds) break;
    if (tok.kind == TokenKind::Word && hypothesis_symbol(tok.text))
      return phrase_at(t_, k + 1, Lex::hypothesis_describers) ? std::optional<std::string>(tok.text) : std::nullopt;
  }
  return std::nullopt;
}

// "observed counts (whole numbers)", "observed waiting times (> 0)": a list with an item the input's meaning rules
// out ("12.5" of counts, "0" of waiting times) is not its values.
bool ReadingSteps::breaks_the_meanings_bounds(const json::Value& list, const ProcedureInput& in) {
  if (list_depth(list) != 1) return false;
  const bool whole = meaning_says_any(in, Lex::whole_number_meaning);
  const bool positive = in.meaning.find("(> 0)") != std::string::npos;
  // "log marginal likelihoods -234.5, -231.2 and -236.8" are no prior probabilities.
  const std::vector<std::string> meaning = text_words(in.meaning);
  const bool chances = holds_any(meaning, Lex::probability_nouns) && !holds_any(meaning, Lex::logarithm_words);
  return std::any_of(list.items().begin(), list.items().end(), [&](const json::Value& item) {
    const std::optional<double> x = json_finite_number(item);
    return x && ((whole && (*x < 0 || std::floor(*x) != *x)) || (positive && *x <= 0) || (chances && *x < 0));
  });
}

// "2, 5 and 3 hours between failures" are durations: numbers written with a unit of measure, or a span of
// time in words, are no counts. "Potholes reported per month were 7, 4, 9 and 5", "twelve in the first hour,
// nine in the second" and "4, 7, 5 and 6 deer" are counts: numbers told per span of time, or with the noun of what
// they count, are no durations.
bool ReadingSteps::not_of_its_kind(const ListCandidate& c, const ProcedureInput& in) const {
  if (breaks_the_meanings_bounds(c.value, in)) return true;
  // "they convert at 3%, 12% and 6%": chances that share out no whole are no list whose values must sum to 1 (a
  // rounded share, "33%, 33% and 33%", still is one).
  constexpr double kRoundedShares = 0.02;
  if (list_depth(c.value) == 1 && text_holds_all(in.meaning, Lex::summing_to_one_meaning)) {
    double sum = 0.0;
    for (const json::Value& e : c.value.items()) sum += json_finite_number(e).value_or(0.0);
    if (std::fabs(sum - 1.0) > kRoundedShares) return true;
  }
  // A unit after a list written in brackets may be a neighbour's ("u1 = 1.2 °C (ν1 = 4), u2 = 0.8 °C …" lists each
  // letter's values apart from their units); one after the last of a run of numbers is theirs.
  const std::optional<UnitReading> unit =
      t_[c.last].kind == TokenKind::Number ? read_unit_after(t_, c.last) : std::nullopt;
  const bool measured = unit && !is_dimensionless(unit->unit.dim);
  const std::size_t next = c.last + 1;
  const bool span_after = next < t_.size() && t_[next].kind == TokenKind::Word &&
                          lex(Lex::time_span_nouns).contains(spell_symbol(t_[next].text));
  const bool durations = measured || span_after || labelled_as_durations(c.token);
  if (meaning_says_any(in, Lex::count_meaning)) return durations;
  if (!meaning_says_any(in, Lex::duration_meaning) || durations) return false;
  // "4, 7, 5 and 6 deer": values told with the noun of what they count are counts.
  if (next < t_.size() && t_[next].kind == TokenKind::Word && !is_stop_word(t_[next].text) &&
      !lex(Lex::list_trailing_words).contains(t_[next].text))
    return true;
  // "per month" before the values, or "in the first hour, … in the second" among them.
  const auto span_at = [&](std::size_t k) {
    return k < t_.size() && lex(Lex::time_span_nouns).contains(spell_symbol(t_[k].text));
  };
  for (std::size_t k = sentence_start(t_, c.token); k < c.last; ++k) {
    if (k + 1 < c.token && notation::is_word_in(t_, k, Lex::per_period_words) && span_at(k + 1)) return true;
    if (k > c.token && lex(Lex::ordinal_words).contains(t_[k].text) && span_at(k + 1)) return true;
  }
  // "support tickets/day, …: 7, 5, 9": things counted per span of time, written with a slash before the values.
  for (std::size_t k = 1; k + 1 < c.token; ++k)
    if (t_[k].raw == "/" && t_[k - 1].kind == TokenKind::Word && !span_at(k - 1) && span_at(k + 1)) return true;
  // "last five days 3, 1, 4, 2, 5", "over the past 4 weeks: 2, 0, 3, 1": one value for each span of time the words
  // right before them count; "over seven nights we caught 12, 9, 15": values a verb of finding reports are counts.
  std::size_t before = c.token;
  while (before > 0 && (t_[before - 1].raw == ":" || t_[before - 1].raw == ",")) --before;
  if (before > 0 && notation::is_word_in(t_, before - 1, Lex::finding_verbs)) return true;
  return before > 0 && span_at(before - 1) && before >= 2 && t_[before - 2].kind == TokenKind::Number;
}

// "minutes between our goals: 23, 41, 12", "gaps between goals (minutes): …": the label before the values names a
// span of time as the length between events, or as their unit in brackets.
bool ReadingSteps::labelled_as_durations(std::size_t first) const {
  const auto span_at = [&](std::size_t k) { return lex(Lex::time_span_nouns).contains(spell_symbol(t_[k].text)); };
  for (std::size_t k = sentence_start(t_, first); k + 1 < first; ++k) {
    if (t_[k].kind != TokenKind::Word || !span_at(k)) continue;
    if (notation::is_word_in(t_, k + 1, Lex::duration_links)) return true;
    if (k > 0 && t_[k - 1].raw == "(" && t_[k + 1].raw == ")") return true;
  }
  return false;
}

// "a relative uncertainty of 2%" is a share of the value, not the spread itself in the value's units.
bool ReadingSteps::is_absolute_spread(const ProcedureInput& in) {
  return !meaning_says_any(in, Lex::relative_words) && meaning_says_any(in, Lex::spread_words);
}

// "a half-width of 2% of the mean", "an sd of 0.05 of the estimate": a value stated as a part of a magnitude
// the question does not give is relative to it, not the quantity itself in the magnitude's units.
bool ReadingSteps::is_part_of_a_magnitude(std::size_t value_token) const {
  constexpr std::size_t kWordsToMagnitude = 3;
  // "within 10 of the true mean": a distance from the magnitude in its units, no part of it.
  std::size_t before = value_token;
  while (before > 0 && t_[before - 1].raw == "±") --before;
  if (!is_percent(value_token) && before > 0 && t_[before - 1].text == "within") return false;
  std::size_t k = value_token + (is_percent(value_token) ? 2 : 1);
  if (k >= t_.size() || t_[k].text != "of") return false;
  for (std::size_t seen = 0; ++k < t_.size() && seen < kWordsToMagnitude && t_[k].kind == TokenKind::Word; ++seen)
    if (lex(Lex::magnitude_nouns).contains(t_[k].text)) return true;
  return false;
}

// Words of opposite sense: "payoffs [[60, 0], [20, 30]]" are what an action earns, which a loss matrix counts
// the other way round; a Bayes factor for the null (BF01) is none for H1. A label that says one side only is
// not placed on an input whose meaning says only the other. "Minimax regret for payoffs [[…]]" and "BF of H1
// against H0" say both sides and decide nothing.
bool ReadingSteps::states_the_opposite(const std::vector<std::string>& label, const ProcedureInput& in) {
  using Side = std::vector<std::string>;
  const auto label_says = [&](const Side& side) {
    return std::any_of(label.begin(), label.end(),
                       [&](const std::string& w) { return std::find(side.begin(), side.end(), w) != side.end(); });
  };
  // The meaning's words are read only for a label that says one side, which few do.
  std::optional<WordSet> meaning;
  const auto meaning_says_any = [&](const Side& side) {
    if (!meaning) {
      meaning.emplace();
      meaning->extend(text_words(in.meaning));
      meaning->extend(symbol_parts(in.symbol));
    }
    return std::any_of(side.begin(), side.end(), [&](const std::string& w) { return meaning->contains(w); });
  };
  const std::vector<Side>& senses = lex(Lex::opposite_senses).groups();
  for (std::size_t s = 0; s + 1 < senses.size(); s += 2) {
    const Side& one = senses[s];
    const Side& other = senses[s + 1];
    const bool says_one = label_says(one), says_other = label_says(other);
    if (says_one == says_other) continue;
    const Side& said = says_one ? one : other;
    const Side& opposite = says_one ? other : one;
    if (meaning_says_any(opposite) && !meaning_says_any(said)) return true;
  }
  return false;
}

// The label of a value: up to four words just before it, "=" and ":" passed over, spelled. A verb that states
// the value stands for "=": the label is then the subject before it, which may be longer ("the variance of a
// single draw is 0.25").
std::vector<std::string> ReadingSteps::label_before(std::size_t value_token) const {
  constexpr std::size_t kLabelTokens = 4;
  constexpr std::size_t kSubjectTokens = 6;
  const bool verb = is_stated_anew(value_token) && t_[value_token - 1].kind == TokenKind::Word;
  const std::size_t label_tokens = verb ? kSubjectTokens : kLabelTokens;
  const std::size_t end = verb ? value_token - 1 : value_token;
  std::vector<std::string> label;
  for (std::size_t k = end, seen = 0; k-- > 0 && seen < label_tokens;) {
    if (!names_hypotheses(t_, k)) ++seen;
    if (t_[k].raw == "=" || t_[k].raw == ":") continue;
    // "P(H0) = 0.6": the one word a written probability is of labels the value, as the "P" before it does; "0.1
    // (null) and 0.05" is no call, its bracket labels the value before it.
    // A call's bracket is written onto its name: "of the time (H0) or 0.35" labels the value before the bracket.
    const bool written_call = t_[k].raw == ")" && k >= 3 && t_[k - 2].raw == "(" && !t_[k - 2].space_before &&
                              t_[k - 1].kind == TokenKind::Word && t_[k - 3].kind == TokenKind::Word;
    if (written_call) {
      label.push_back(spell_symbol(t_[k - 1].text));
      k -= 2;
      continue;
    }
    if (t_[k].kind != TokenKind::Word) break;
    label.push_back(spell_symbol(t_[k].text));
  }
  return label;
}

// "a variance of 4", "prior variance 25": the words just before the value call it a variance.
bool ReadingSteps::labelled_variance(std::size_t value_token) const {
  const std::vector<std::string> label = label_before(value_token);
  return holds_any(label, Lex::variance_words);
}

// "measurement variance 4" for the input "known sampling sd": a variance stated for a pure number that is a
// standard deviation gives it as the variance's square root.
bool ReadingSteps::is_variance_of(std::size_t value_token, const ProcedureInput& in) const {
  if (t_[value_token].kind != TokenKind::Number || t_[value_token].value < 0 || !labelled_variance(value_token))
    return false;
  return meaning_says_any(in, Lex::sd_names) && !meaning_says_any(in, Lex::variance_words) && !has_dimension(in);
}

// Whether an input's meaning or symbol holds the word; the texts are read only when they hold its letters.
bool ReadingSteps::meaning_says(const ProcedureInput& in, std::string_view word) {
  // The word without its last letter, as a plural may write it ("uncertainties" of "uncertainty"), must be there.
  const std::string_view stem = word.size() > 3 ? word.substr(0, word.size() - 1) : word;
  if (in.meaning.find(stem) == std::string::npos && in.symbol.find(stem) == std::string::npos) return false;
  WordSet words;
  words.extend(text_words(in.meaning));
  words.extend(symbol_parts(in.symbol));
  if (words.contains(std::string(word))) return true;
  // "their standard uncertainties" says "uncertainty" as a word of it in the plural.
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& w) { return w != word && spell_symbol(w) == word; });
}

// Whether an input's meaning or symbol says a word or phrase of the table; a phrase's words may stand apart
// ("standard" and "deviation").
bool ReadingSteps::meaning_says_any(const ProcedureInput& in, Lex table) {
  const std::vector<std::string>& said = lex(table).words();
  return std::any_of(said.begin(), said.end(), [&](std::string_view phrase) {
    for (std::size_t at = 0;;) {
      const std::size_t blank = phrase.find(' ', at);
      if (!meaning_says(in, phrase.substr(at, blank - at))) return false;
      if (blank == std::string_view::npos) return true;
      at = blank + 1;
    }
  });
}

// "lots from etcher 3 … did it come from etcher 3?", "MAPQ below 20 … given MAPQ < 20": a whole number said again
// after the same word, or on the same side of a threshold, names a thing or bounds an event the story speaks of.
bool ReadingSteps::named_again(std::size_t k) const {
  if (k == 0 || t_[k].kind != TokenKind::Number || !notation::is_whole(t_[k].value) || is_percent(k)) return false;
  const auto side_before = [&](std::size_t j) {
    const std::size_t word = j >= 2 && t_[j - 1].text == "than" ? j - 2 : j - 1;
    const std::string& w = t_[word].kind == TokenKind::Symbol ? t_[word].raw : t_[word].text;
    if (w == "<" || w == "≤" || lex(Lex::below_words).contains(w)) return -1;
    if (w == ">" || w == "≥" || lex(Lex::above_words).contains(w)) return 1;
    return 0;
  };
  // A word an input goes by ("n 20 … n 20"), a verb ("costs 500 … costs 500", "got 2 successes … got 2 …") or a
  // small word tells no thing's name.
  const auto a_name = [&](std::size_t j) {
    const std::string& w = t_[j - 1].text;
    return t_[j - 1].kind == TokenKind::Word && !is_stop_word(w) && !lex(Lex::being_verbs).contains(w) &&
           !is_payoff_verb(w) && !lex(Lex::past_tense_verbs).contains(w) && !lex(Lex::finding_verbs).contains(w) &&
           !index_.symbols.contains(spell_symbol(w));
  };
  // A name ends its phrase somewhere ("from etcher 3."); a count goes on to the things it counts.
  const auto ends_a_phrase = [&](std::size_t j) { return j + 1 == t_.size() || t_[j + 1].kind != TokenKind::Word; };
  const int side = side_before(k);
  if (side == 0 && !a_name(k)) return false;
  for (std::size_t j = 1; j < t_.size(); ++j) {
    if (j == k || t_[j].kind != TokenKind::Number || t_[j].value != t_[k].value || is_percent(j)) continue;
    const bool same_name = t_[j - 1].text == t_[k - 1].text && (ends_a_phrase(j) || ends_a_phrase(k));
    if (side != 0 ? side_before(j) == side : same_name) return true;
  }
  return false;
}

// "a 3:1 ratio (p = 0.75)": the two numbers of a ratio whose share is a value the reading placed say that value
// again.
bool ReadingSteps::restates_a_chance_as_a_ratio(std::size_t k) const {
  const auto is_number = [&](std::size_t j) { return j < t_.size() && t_[j].kind == TokenKind::Number; };
  std::size_t first = k;
  if (k >= 2 && t_[k - 1].raw == ":" && is_number(k - 2)) first = k - 2;
  else if (!(k + 2 < t_.size() && t_[k + 1].raw == ":" && is_number(k + 2))) return false;
  const double total = t_[first].value + t_[first + 2].value;
  if (total <= 0) return false;
  const double share = t_[first].value / total;
  constexpr double kSame = 1e-9;
  return std::any_of(assigned_.begin(), assigned_.end(), [&](const auto& in) {
    const double* x = std::get_if<double>(&in.second);
    return x && std::fabs(*x - share) < kSame;
  });
}

// "(all in $100k)", "(in 1000s)": an amount a bracket says the values are counted in is their unit, no value.
bool ReadingSteps::names_the_unit_of_the_values(std::size_t k) const {
  constexpr std::size_t kNoteWords = 3;  // "(all figures in $100k)"
  std::size_t j = k;
  while (j > 0 && t_[j - 1].kind == TokenKind::Symbol && lex(Lex::currency_signs).contains(t_[j - 1].raw)) --j;
  if (j == 0 || !notation::is_word(t_, j - 1, "in") || k + 1 >= t_.size() || t_[k + 1].raw != ")") return false;
  for (std::size_t open = j - 1; open-- > 0 && open + kNoteWords + 1 >= j - 1;) {
    if (t_[open].raw == "(") return true;
    if (t_[open].kind != TokenKind::Word) return false;
  }
  return false;
}

}  // namespace qv::reader
