// Values with their uncertainties ("15 ± 0.3", "2.50 cm with a standard uncertainty of 0.02 cm", "u(x) = 0.3"),
// the half-width of a stated interval, and powers ("x^1.5", "x to the power -2", "the side cubed").
#include "ask/notation_steps.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "py/py_str_case.hpp"
#include "qv/ask_reading.hpp"
#include "qv/ask_values.hpp"
#include "qv/utf8.hpp"

namespace qv::notation {

double NotationSteps::uncertainty_of_pair(const StatedPair& pair) const {
  return t_[pair.uncertainty].value * pair.to_value_unit;
}

// "PD = 4% (standard uncertainty 0.8 percentage points)": a percentage is a share.
double NotationSteps::value_of_pair(const StatedPair& pair) const {
  return t_[pair.value].value / (is_symbol(t_, pair.value + 1, "%") ? 100.0 : 1.0);
}

// "15 ± 0.3", "a = 15 ± 0.3" or "3.2 (u = 0.05)" at token `i`.
std::optional<NotationSteps::StatedPair> NotationSteps::pair_at(std::size_t i, bool labelled_before) const {
  StatedPair pair{std::nullopt, i, i, 0, 0};
  if (i + 1 < t_.size() && t_[i].kind == TokenKind::Word && (is_symbol(t_, i + 1, "=") || is_symbol(t_, i + 1, ":"))) {
    pair.name = t_[i].text;
    pair.value = i + 2;
  }
  const std::size_t v = pair.value;
  if (is_symbol(t_, v + 1, "±")) {
    pair.uncertainty = pair.last = v + 2;
  } else if (is_symbol(t_, v + 1, "(") && is_word(t_, v + 2, "u")) {
    pair.uncertainty = v + (is_symbol(t_, v + 3, "=") ? 4 : 3);
    pair.last = pair.uncertainty + 1;
    if (!is_symbol(t_, pair.last, ")")) return std::nullopt;
  } else if (std::optional<StatedPair> worded = uncertainty_in_words(v, labelled_before)) {
    pair.uncertainty = worded->uncertainty;
    pair.last = worded->last;
    pair.to_value_unit = worded->to_value_unit;
  } else {
    return std::nullopt;
  }
  if (pair.last >= t_.size()) return std::nullopt;
  for (std::size_t k = pair.first; k <= pair.last; ++k)
    if (used_[k]) return std::nullopt;
  if (t_[v].kind != TokenKind::Number || t_[pair.uncertainty].kind != TokenKind::Number) return std::nullopt;
  return pair;
}

// "2.50 cm with a standard uncertainty of 0.02 cm", "85 mg/L has a standard uncertainty of 4 mg/L", "0.25 A
// (standard uncertainty 0.005 A)", "1.000 m (u = 0.002)", "2.50 cm, standard uncertainty 0.02 cm", "2.50 cm ±
// 0.02 cm": the uncertainty
// of the value at `v` said after the value's unit or in words, in a unit of the value's kind when the value has
// one. An uncertainty not said to be the standard one may be an expanded one. After a pair whose uncertainty was
// named (`labelled_before`), the name may be left out: "2.31 mm (standard uncertainty 0.02 mm), 2.28 mm (0.03 mm)",
// "12.40 g with a standard uncertainty of 0.03 g, and 8.15 g with 0.02 g".
std::optional<NotationSteps::StatedPair> NotationSteps::uncertainty_in_words(std::size_t v,
                                                                              bool labelled_before) const {
  const std::optional<UnitReading> unit = read_unit_after(t_, v);
  std::size_t k = v + 1 + (unit ? unit->token_count : 0);
  // "12.1 ppm (standard uncertainty 0.4)", "100 cm3 std uncertainty 0.8", "38.2 IBU with a standard uncertainty of
  // 1.5", "1.8 ha ± 0.05": a short word the units do not know, right after the value and before its uncertainty in
  // brackets, its label, "with" or the plus-minus sign, is the value's unit all the same.
  constexpr std::size_t kLongestUnitWord = 4;
  const bool uncertainty_next = is_symbol(t_, k + 1, "(") || is_word_in(t_, k + 1, Lex::having_words) ||
                                is_symbol(t_, k + 1, "±") || table_phrase_at(t_, k + 1, Lex::uncertainty_labels);
  // "1,120 yards ± 40": a word of any length before the plus-minus sign is what the value counts.
  const bool unknown_unit = !unit && k + 1 < t_.size() && t_[k].kind == TokenKind::Word &&
                            (utf8_length(t_[k].text) <= kLongestUnitWord || is_symbol(t_, k + 1, "±")) &&
                            !is_stop_word(t_[k].text) && uncertainty_next;
  if (unknown_unit) ++k;
  // "86 cases (standard uncertainty 9)", "1400 people at risk (standard uncertainty 70)", "1000 units with standard
  // uncertainty 50", "3.0 cm on a side, with a standard uncertainty of 0.05 cm": a few words that say what the value
  // counts or measures, before its uncertainty labelled in brackets or after "with".
  constexpr std::size_t kCountedWords = 3;
  const auto labelled_from = [&](std::size_t at) {
    if (is_symbol(t_, at, ",") && is_word_in(t_, at + 1, Lex::having_words)) ++at;
    if (!is_symbol(t_, at, "(") && !is_word_in(t_, at, Lex::having_words)) return false;
    const std::size_t label = at + 1 + (is_word_in(t_, at + 1, Lex::indefinite_articles) ? 1 : 0);
    return table_phrase_at(t_, label, Lex::uncertainty_labels) > 0;
  };
  if (!unknown_unit && k < t_.size() && t_[k].kind == TokenKind::Word && (unit || !is_stop_word(t_[k].text)))
    for (std::size_t words = 1; words <= kCountedWords && k + words < t_.size(); ++words) {
      if (labelled_from(k + words)) {
        k += words;
        break;
      }
      if (t_[k + words].kind != TokenKind::Word) break;
    }
  const bool bracketed = is_symbol(t_, k, "(");
  // "with a 2% (relative) standard uncertainty": the uncertainty, a share of the value, said before its label.
  std::optional<std::size_t> share_before;
  const auto share_labelled_at = [&](std::size_t at) -> std::size_t {
    if (at + 2 >= t_.size() || t_[at].kind != TokenKind::Number || !is_symbol(t_, at + 1, "%")) return 0;
    const std::size_t label = at + (is_word_in(t_, at + 2, Lex::relative_words) ? 3 : 2);
    const std::size_t words = table_phrase_at(t_, label, Lex::uncertainty_labels);
    return words ? label + words : 0;
  };
  if (is_symbol(t_, k, "±") && (unit || unknown_unit)) {
    ++k;
  } else if (const std::size_t label = bracketed ? 0 : table_phrase_at(t_, k, Lex::uncertainty_labels)) {
    // "mass 250 g std uncertainty 0.5 g": the label right after the value.
    k += label;
    if (is_word(t_, k, "of") || is_symbol(t_, k, "=") || is_symbol(t_, k, ":")) ++k;
  } else {
    const bool comma = is_symbol(t_, k, ",");
    bool with = is_word_in(t_, k, Lex::having_words);
    if (!with && !bracketed && !comma) return std::nullopt;
    ++k;
    // "90 cm, with a standard uncertainty of 0.3 cm": a comma before "with" parts nothing.
    if (comma && is_word_in(t_, k, Lex::having_words)) {
      with = true;
      ++k;
    }
    if (with && is_word_in(t_, k, Lex::indefinite_articles)) ++k;
    if (const std::size_t after_label = with ? share_labelled_at(k) : 0) {
      share_before = k;
      k = after_label;
    } else if (const std::size_t label = table_phrase_at(t_, k, Lex::uncertainty_labels)) {
      k += label;
    } else if (!labelled_before || (!with && !bracketed)) {
      return std::nullopt;
    }
    if (!share_before && (is_word(t_, k, "of") || is_symbol(t_, k, "=") || is_symbol(t_, k, ":"))) ++k;
  }
  const std::size_t at = share_before.value_or(k);
  if (at >= t_.size() || t_[at].kind != TokenKind::Number) return std::nullopt;
  // "a standard uncertainty of 0.5%": a share of the value, in the value's unit; beside a value in percent, in
  // percentage points.
  if (is_symbol(t_, at + 1, "%")) {
    StatedPair pair{std::nullopt, v, v, at, share_before ? k - 1 : at + 1};
    pair.to_value_unit = is_symbol(t_, v + 1, "%") ? 0.01 : std::fabs(t_[v].value) / 100;
    if (bracketed && !is_symbol(t_, ++pair.last, ")")) return std::nullopt;
    return pair;
  }
  const std::optional<UnitReading> its_unit = read_unit_after(t_, k);
  StatedPair pair{std::nullopt, v, v, k, k + (its_unit ? its_unit->token_count : 0)};
  if (its_unit) {
    if (!unit || unit->unit.dim != its_unit->unit.dim) return std::nullopt;
    pair.to_value_unit = its_unit->unit.factor / unit->unit.factor;
  }
  if (bracketed && !is_symbol(t_, ++pair.last, ")")) return std::nullopt;
  return pair;
}

// The pairs written one after another, joined by commas or "and".
// The sign that token i writes between two values, as a "+" or "-" or in words ("plus", "minus").
std::optional<double> NotationSteps::sign_joining(std::size_t i) const {
  if (is_symbol(t_, i, "+") || is_word_in(t_, i, Lex::adding_words)) return 1.0;
  if (is_symbol(t_, i, "-") || is_word_in(t_, i, Lex::subtracting_words)) return -1.0;
  return std::nullopt;
}

// Whether token i multiplies or divides the value before it by the one after it.
bool NotationSteps::multiplies_or_divides(std::size_t i) const {
  return is_symbol(t_, i, "/") || is_symbol(t_, i, "*") || is_word_in(t_, i, Lex::multiplying_words) ||
         is_word_in(t_, i, Lex::dividing_words);
}

std::vector<NotationSteps::StatedPair> NotationSteps::pair_run(std::size_t i) const {
  std::vector<StatedPair> run;
  double sign = 1.0;
  for (;;) {
    std::optional<StatedPair> pair = pair_at(i, !run.empty());
    // "length 3.2 (u = 0.05) and a width of 1.8 (u = 0.04)", "and, independently, a resistance of 120 ohm with
    // standard uncertainty 1.5 ohm": words, and commas between them, may name each later value too.
    for (std::size_t skip = 1; !pair && !run.empty() && skip <= 6 && i + skip < t_.size(); ++skip) {
      if (t_[i + skip - 1].kind != TokenKind::Word && !is_symbol(t_, i + skip - 1, ",")) break;
      pair = pair_at(i + skip, true);
    }
    if (!pair) return run;
    run.push_back(*pair);
    run.back().sign = sign;
    i = pair->last + 1;
    // "640.2 ± 0.5 g minus 12.1 ± 0.2 g", "21.4 ± 0.2 °C and 19.8 ± 0.3 °C": the uncertainty's unit ends its item.
    if (pair->last == pair->uncertainty)
      if (const std::optional<UnitReading> unit = read_unit_after(t_, pair->last)) i += unit->token_count;
    // "incurred is 6.8 ± 0.4 ($m), earned premium 9.5 ± 0.1 ($m)": so does a remark in brackets.
    i = after_a_remark(t_, i);
    // "12.3 ± 0.2 + 8.1 ± 0.1", "105.2 ± 0.8 minus 98.7 ± 0.6": values added or taken away as written;
    // "7.2 ± 0.3 over 2.4 ± 0.1": divided.
    sign = 1.0;
    if (const std::optional<double> joined = sign_joining(i)) {
      sign = *joined;
      ++i;
      continue;
    }
    if (multiplies_or_divides(i)) {
      run.back().multiplied_or_divided = true;
      ++i;
      continue;
    }
    // "x1 = 10.3 ± 0.2; x2 = 3.1 ± 0.1", "Full beaker 85.412 ± 0.003 g. Empty beaker 62.108 ± 0.003 g.": a
    // semicolon or a full stop parts the items as a comma does.
    if (is_symbol(t_, i, ",") || is_symbol(t_, i, ";") || is_symbol(t_, i, ".")) ++i;
    if (is_word(t_, i, "and")) ++i;
  }
}

// The input holding the uncertainty of input `value`: "ux" beside "x", the uncertainties beside the values.
std::optional<std::size_t> NotationSteps::uncertainty_of(std::size_t value) const {
  const ProcedureInput& v = p_.inputs[value];
  for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
    const ProcedureInput& u = p_.inputs[j];
    if (j == value || u.type != v.type) continue;
    const std::vector<std::string> words = text_words(u.meaning);
    const auto uncertain = [](const std::string& w) { return begins_with_stem(w, Lex::uncertainty_meaning_stems); };
    if (std::none_of(words.begin(), words.end(), uncertain)) continue;
    if (v.type == "vector" ? v.symbol == "values" : numeric(v) && u.symbol == "u" + v.symbol) return j;
  }
  return std::nullopt;
}

bool NotationSteps::takes_exponents() const {
  const std::vector<std::string>& exponent_words = lex(Lex::exponent_meanings).words();
  return std::any_of(p_.inputs.begin(), p_.inputs.end(), [&](const ProcedureInput& in) {
    if (in.type != "vector") return false;
    const std::string meaning = python_lower(in.meaning);
    return std::any_of(exponent_words.begin(), exponent_words.end(),
                       [&](const std::string& w) { return meaning.find(w) != std::string::npos; });
  });
}

// The one free number input whose meaning says `word` ("half-width", "exponent").
std::optional<std::size_t> NotationSteps::only_input_meaning(Lex words) const {
  std::optional<std::size_t> found;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
    if (!numeric(p_.inputs[j]) || !any_word_in(text_words(p_.inputs[j].meaning), words)) continue;
    if (found) return std::nullopt;
    found = j;
  }
  if (!found || !free(*found)) return std::nullopt;
  return found;
}

// "6.674 ± 0.002 (1σ)", "(1 sigma)", "($M, 1σ, independent)": one standard deviation in brackets, alone or
// among remarks parted by commas, says the uncertainties are standard ones; its one is no value.
void NotationSteps::one_sigma_marks() {
  const auto opens = [&](std::size_t k) { return is_symbol(t_, k, "(") || is_symbol(t_, k, ","); };
  const auto closes = [&](std::size_t k) { return is_symbol(t_, k, ")") || is_symbol(t_, k, ","); };
  for (std::size_t k = 1; k + 2 < t_.size(); ++k) {
    if (used_[k] || t_[k].kind != TokenKind::Number || t_[k].value != 1 || !opens(k - 1)) continue;
    const std::size_t word = is_symbol(t_, k + 1, "-") ? k + 2 : k + 1;
    if (word + 1 >= t_.size() || t_[word].kind != TokenKind::Word || !closes(word + 1)) continue;
    if (!lex(Lex::one_sigma_words).contains(spell_symbol(t_[word].text))) continue;
    // The commas between remarks part them from each other, and stay.
    const bool bracketed = is_symbol(t_, k - 1, "(") && is_symbol(t_, word + 1, ")");
    bracketed ? use(k - 1, word + 1) : use(k, word);
  }
}

// "100 ohm ± 0.5 ohm", "±0.02": the half-width of the stated interval; the nominal value before it is read
// with it, since no input of such a capability holds it.
void NotationSteps::half_widths() {
  if (!writes("±")) return;
  std::optional<std::size_t> half_width = only_input_meaning(Lex::half_width_meanings);
  if (!half_width) return;
  for (std::size_t k = 0; k + 1 < t_.size(); ++k) {
    if (!is_symbol(t_, k, "±") || used_[k + 1] || t_[k + 1].kind != TokenKind::Number) continue;
    std::size_t first = k, last = k + 1;
    const bool same_unit = k >= 2 && k + 2 < t_.size() && t_[k - 1].kind == TokenKind::Word &&
                           t_[k + 2].kind == TokenKind::Word && t_[k - 1].text == t_[k + 2].text;
    if (k >= 1 && !used_[k - 1] && t_[k - 1].kind == TokenKind::Number) {
      first = k - 1;
    } else if (same_unit && !used_[k - 2] && t_[k - 2].kind == TokenKind::Number) {
      first = k - 2;
      last = k + 2;
    }
    // "within ±0.5 percentage points": a half-width in percent is a share.
    const bool percent = is_symbol(t_, k + 2, "%");
    if (percent) last = std::max(last, k + 2);
    give(*half_width, number_for(p_.inputs[*half_width], t_[k + 1].value / (percent ? 100.0 : 1.0)));
    use(first, last);
    return;
  }
}

// "the prior for the mean is normal with mean 500 g and SD 4 g", "a normal prior with standard deviation 5 on the true
// mean": a normal prior told by the names of its parameters fills the prior's mean and sd.
void NotationSteps::normal_prior_in_words() {
  constexpr std::size_t kPriorReach = 10;  // "my prior for a quarterback's true passer rating is normal"
  constexpr std::size_t kValueReach = 14;  // tokens after "normal" where its parameters are told
  std::optional<std::size_t> mean_input, sd_input;
  for (std::size_t j = 0; j < roles_.size(); ++j) {
    if (roles_[j].qualifier != "prior" || !roles_[j].group.empty() || !free(j)) continue;
    if (roles_[j].base == "mean") mean_input = j;
    if (roles_[j].base == "sd") sd_input = j;
  }
  if (!sd_input) return;
  const auto value_after_label = [&](std::size_t k) -> std::optional<std::size_t> {
    if (k < t_.size() && (t_[k].text == "of" || t_[k].raw == "=" || t_[k].text == "on" || t_[k].text == "at")) ++k;
    if (k < t_.size() && t_[k].kind == TokenKind::Number && !used_[k]) return k;
    return std::nullopt;
  };
  for (std::size_t k = 0; k < t_.size(); ++k) {
    // "normal", "gaussian": a normal's name in words, not the letter "N" of a call.
    if (utf8_length(t_[k].text) < 2 || !is_word_in(t_, k, Lex::normal_call_names)) continue;
    bool prior = says_prior(k + 1);
    for (std::size_t b = k, seen = 0; b-- > 0 && seen < kPriorReach && !prior && !ends_sentence(t_[b]); ++seen) {
      if (t_[b].kind == TokenKind::Number) break;
      prior = says_prior(b);
    }
    if (!prior) continue;
    std::optional<std::size_t> mean, sd;
    for (std::size_t j = k + 1; j < t_.size() && j <= k + kValueReach && !ends_sentence(t_[j]); ++j) {
      if (const std::size_t label = table_phrase_at(t_, j, Lex::sd_names); label > 0 && !sd) {
        sd = value_after_label(j + label);
      } else if (is_word_in(t_, j, Lex::mean_names_in_words) && !mean) {
        mean = value_after_label(j + 1);
      }
    }
    if (!sd) continue;
    give(*sd_input, number_for(p_.inputs[*sd_input], t_[*sd].value));
    use(*sd, *sd);
    if (mean && mean_input) {
      give(*mean_input, number_for(p_.inputs[*mean_input], t_[*mean].value));
      use(*mean, *mean);
    }
    return;
  }
}

// "about 95 kg, give or take 5 kg (sd)", "around 8%, give or take 3 percentage points (one standard deviation)",
// "the default rate is 8% with a standard deviation of 3%", "120 m long (SD 2 m)": a value told with its spread, the
// spread called a standard deviation, is the location and the spread of a pair of inputs named alike ("prior_mean"
// and "prior_sd", "mean" and "sd"). Of several pairs ("mean_x" and "sd_x", "mean_y" and "sd_y"), each value told so
// fills the next pair, when as many are told as there are pairs.
void NotationSteps::value_with_its_sd() {
  constexpr std::size_t kValueReach = 16;  // tokens between the value and its spread: "kg of honey", "patients get …"
  constexpr std::size_t kLabelReach = 8;   // tokens between the spread and the words that call it an sd
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
    // Lists of means and sds ("means", "sds" of strata) take a value of each item, not one told with its spread.
    if (p_.inputs[j].type == "vector") continue;
    std::string partner = python_lower(p_.inputs[j].symbol);
    const std::size_t mean = partner.find("mean");
    if (mean == std::string::npos) continue;
    partner.replace(mean, 4, "sd");
    for (std::size_t k = 0; k < p_.inputs.size(); ++k)
      if (python_lower(p_.inputs[k].symbol) == partner) pairs.emplace_back(j, k);
  }
  if (pairs.empty() || std::any_of(pairs.begin(), pairs.end(), [&](const auto& pair) {
        return !free(pair.first) || !free(pair.second);
      }))
    return;
  WordSet qualifiers;  // the words the pairs' sds are qualified by: "prior" of prior_sd
  for (const auto& [location, spread] : pairs)
    for (const std::string& part : split_at(python_lower(p_.inputs[spread].symbol), '_', false))
      if (part != "sd") qualifiers.insert(part);
  struct Told {
    std::size_t value, sign, spread;
  };
  std::vector<Told> told;
  const auto as_told = [&](std::size_t v) { return t_[v].value / (is_symbol(t_, v + 1, "%") ? 100.0 : 1.0); };
  // "about 25%, give or take 5 points": a spread in points beside a percentage is in percentage points.
  const auto spread_as_told = [&](const Told& told) {
    const bool points = is_symbol(t_, told.value + 1, "%") && is_word_in(t_, told.spread + 1, Lex::point_words);
    return points ? t_[told.spread].value / 100.0 : as_told(told.spread);
  };
  // "around $40, give or take $6": of a capability whose one spread is an sd, a spread told with the plus-minus
  // sign and called nothing is that sd, unless the question speaks of an interval, whose half-width the sign writes.
  const bool sign_says_sd = pairs.size() == 1 && !writes_a_word_of(Lex::interval_words);
  // "mean 500 g and SD 4 g, each bottle varies with SD 6 g": a value itself called an sd is no location.
  const auto called_an_sd_before = [&](std::size_t v) {
    const std::size_t label_end = v > 0 && (t_[v - 1].text == "of" || t_[v - 1].raw == "=") ? v - 1 : v;
    return phrase_before(t_, label_end, Lex::sd_names);
  };
  for (std::size_t k = 1; k + 1 < t_.size() && told.size() <= pairs.size(); ++k) {
    // "120 m long (SD 2 m)": a bracket after the value may hold its spread, called an sd, and nothing else.
    const bool sign = is_symbol(t_, k, "±");
    const bool bracket = is_symbol(t_, k, "(");
    if (!sign && t_[k].text != "with" && !bracket) continue;
    // "± a standard deviation of 0.05", "with an sd of 3%": the spread may be called an sd before its value.
    std::size_t spread = k + 1;
    if (spread < t_.size() && lex(Lex::indefinite_articles).contains(t_[spread].text)) ++spread;
    // "with a prior SD of 5": the word the pair's sd is qualified by may come before its name.
    if (spread < t_.size() && qualifiers.contains(t_[spread].text)) ++spread;
    const std::size_t label = spread < t_.size() ? table_phrase_at(t_, spread, Lex::sd_names) : 0;
    spread += label;
    if (label > 0 && spread < t_.size() && (t_[spread].text == "of" || t_[spread].raw == "=")) ++spread;
    if (label > 0 && spread < t_.size() && lex(Lex::approximation_words).contains(t_[spread].text)) ++spread;
    if ((!sign && label == 0) || spread >= t_.size() || used_[spread] || t_[spread].kind != TokenKind::Number)
      continue;
    // The spread's unit may stand before the bracket closes: "(SD 2 m)".
    const bool unit_after = spread + 1 < t_.size() && t_[spread + 1].kind == TokenKind::Word;
    if (bracket && !is_symbol(t_, unit_after ? spread + 2 : spread + 1, ")")) continue;
    std::optional<std::size_t> value;
    for (std::size_t b = k; b-- > 0 && k - b <= kValueReach && !value;) {
      // "450 mm³": the power of the value's unit is no value.
      if (t_[b].kind == TokenKind::Number && b > 0 && t_[b - 1].raw == "^") continue;
      if (t_[b].kind == TokenKind::Number && !used_[b]) value = b;
      if (t_[b].kind == TokenKind::Number || ends_sentence(t_[b])) break;
      if (t_[b].raw == "(" || t_[b].raw == ")" || t_[b].raw == "=" || t_[b].raw == ";" || t_[b].raw == ":") break;
    }
    bool called_an_sd = label > 0 || (sign && sign_says_sd);
    for (std::size_t a = spread + 1; a < t_.size() && a <= spread + kLabelReach && !called_an_sd; ++a) {
      if (ends_sentence(t_[a]) || t_[a].kind == TokenKind::Number) break;
      called_an_sd = table_phrase_at(t_, a, Lex::sd_names) > 0;
    }
    if (!value || !called_an_sd || called_an_sd_before(*value)) continue;
    told.push_back({*value, k, spread});
    // One pair takes the first value told so.
    if (pairs.size() == 1) break;
    k = spread;
  }
  if (told.size() != pairs.size()) return;
  for (std::size_t i = 0; i < told.size(); ++i) {
    give(pairs[i].first, number_for(p_.inputs[pairs[i].first], as_told(told[i].value)));
    give(pairs[i].second, number_for(p_.inputs[pairs[i].second], spread_as_told(told[i])));
    use(told[i].value, told[i].value);
    use(told[i].sign, told[i].spread);
  }
}

// "x^1.5", "x to the power -2", "x to the power of 3", "the side cubed": the exponent of a capability with one.
void NotationSteps::powers() {
  if (!writes("^") && !writes_a_word_of(Lex::power_words) && !writes_a_word_of(Lex::power_nouns) &&
      !writes_a_phrase_of(Lex::power_phrases))
    return;
  std::optional<std::size_t> exponent = only_input_meaning(Lex::exponent_meanings);
  if (!exponent) return;
  // In "e to the x squared" or "exp(x)^2" the power is the exponential's or its argument's, not x's.
  if (exponential_stands_alone(t_)) return;
  const LexTable& power_words = lex(Lex::power_words);
  for (std::size_t k = 1; k < t_.size(); ++k) {
    const std::optional<double> power =
        t_[k].kind == TokenKind::Word ? power_words.number_of(t_[k].text) : std::nullopt;
    // "x = 9, u = 0.3, squared.": a power word standing as a clause of its own raises the quantity told before it.
    const bool own_clause = t_[k - 1].raw == "," && (k + 1 == t_.size() || t_[k + 1].kind == TokenKind::Symbol);
    if (!power || used_[k] || (t_[k - 1].kind != TokenKind::Word && !own_clause)) continue;
    give(*exponent, number_for(p_.inputs[*exponent], *power));
    // "scales with length cubed … the uncertainty in length cubed?": the power said again is the same one.
    for (std::size_t j = k; j < t_.size(); ++j)
      if (t_[j].text == t_[k].text && !used_[j]) use(j, j);
    return;
  }
  // "the uncertainty of its square", "the square of the side": a power's noun said of the quantity, no root of it.
  const LexTable& power_nouns = lex(Lex::power_nouns);
  for (std::size_t k = 1; k < t_.size(); ++k) {
    const std::optional<double> power =
        t_[k].kind == TokenKind::Word ? power_nouns.number_of(t_[k].text) : std::nullopt;
    const bool said_of = is_word_in(t_, k - 1, Lex::possessives) || is_word(t_, k + 1, "of");
    if (!power || used_[k] || !said_of || is_word(t_, k + 1, "root")) continue;
    give(*exponent, number_for(p_.inputs[*exponent], *power));
    use(k, k);
    return;
  }
  for (std::size_t k = 0; k + 1 < t_.size(); ++k) {
    std::size_t v = k + 1;
    if (const std::size_t said = table_phrase_at(t_, k, Lex::power_phrases))
      v = k + said;
    else if (!is_symbol(t_, k, "^") || t_[k].space_before || k == 0 || t_[k - 1].kind != TokenKind::Word)
      continue;
    // "x^(−1/2)": an exponent in brackets, maybe a fraction.
    const bool bracketed = is_symbol(t_, v, "(") && !t_[v].space_before;
    const std::size_t first = bracketed ? v + 1 : v;
    if (first >= t_.size() || used_[first] || t_[first].kind != TokenKind::Number) continue;
    double power = t_[first].value;
    std::size_t last = first;
    if (bracketed) {
      const bool fraction = is_symbol(t_, first + 1, "/") && first + 2 < t_.size() &&
                            t_[first + 2].kind == TokenKind::Number && t_[first + 2].value != 0;
      if (fraction) power /= t_[first + 2].value;
      last = fraction ? first + 3 : first + 1;
      if (!is_symbol(t_, last, ")")) continue;
    }
    give(*exponent, number_for(p_.inputs[*exponent], power));
    use(k, last);
    if (t_[k].raw == "^") values_of_the_base(t_[k - 1].text);
    return;
  }
}

// "A cube's edge is 3.00 cm with a standard uncertainty of 0.02 cm. What is the standard uncertainty of its volume?":
// a shape and the measure of it the question speaks of give the power of the one length told.
void NotationSteps::power_of_a_shape() {
  const std::optional<std::size_t> exponent = only_input_meaning(Lex::exponent_meanings);
  if (!exponent || !free(*exponent)) return;
  const auto says = [&](std::string_view word) {
    return std::any_of(t_.begin(), t_.end(), [&](const Token& t) {
      const std::string w = spell_symbol(without_apostrophes(t.text));
      return w == word || (w.size() == word.size() + 1 && w.starts_with(word) && w.back() == 's');
    });
  };
  const LexTable& powers = lex(Lex::shape_measure_powers);
  for (const std::string& pair : powers.words()) {
    const std::size_t blank = pair.find(' ');
    if (!says(std::string_view(pair).substr(0, blank)) || !says(std::string_view(pair).substr(blank + 1))) continue;
    give(*exponent, number_for(p_.inputs[*exponent], *powers.number_of(pair)));
    return;
  }
}

// "r^2 with r = 1.5 ± 0.05", "u(r) = 0.05": the power's base written with a letter of the question's own is
// the capability's lettered input ("x"), and its uncertainty that input's ("ux").
void NotationSteps::values_of_the_base(const std::string& letter) {
  if (utf8_length(letter) != 1) return;
  std::optional<std::size_t> value;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j)
    if (utf8_length(p_.inputs[j].symbol) == 1 && numeric(p_.inputs[j])) {
      if (value) return;
      value = j;
    }
  if (!value || python_lower(p_.inputs[*value].symbol) == letter) return;
  std::optional<std::size_t> spread;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j)
    if (python_lower(p_.inputs[j].symbol) == "u" + python_lower(p_.inputs[*value].symbol)) spread = j;
  for (std::size_t i = 0; i + 2 < t_.size(); ++i) {
    if (t_[i].text != letter || !is_symbol(t_, i + 1, "=") || used_[i + 2] || t_[i + 2].kind != TokenKind::Number)
      continue;
    if (!free(*value)) break;
    give(*value, number_for(p_.inputs[*value], t_[i + 2].value));
    use(i, i + 2);
    const bool with_spread = is_symbol(t_, i + 3, "±") && i + 4 < t_.size() && t_[i + 4].kind == TokenKind::Number;
    if (with_spread && spread && free(*spread)) {
      give(*spread, number_for(p_.inputs[*spread], t_[i + 4].value));
      use(i + 3, i + 4);
    }
  }
  for (std::size_t i = 0; i + 3 < t_.size() && spread && free(*spread); ++i) {
    const std::optional<std::size_t> v = uncertainty_value_at(i);
    if (!v || t_[i + 2].text != letter) continue;
    give(*spread, number_for(p_.inputs[*spread], t_[*v].value));
    use(i, *v);
  }
}

// "u(x) = 0.3", "u(a) 0.2" written from token `i`: the token of the value, whose quantity's name is token i + 2.
std::optional<std::size_t> NotationSteps::uncertainty_value_at(std::size_t i) const {
  const std::optional<std::size_t> v = uncertainty_call_at(t_, i);
  return v && !used_[*v] ? v : std::nullopt;
}

// "u(x) = 0.3", "u(a) 0.2": the standard uncertainty of the input named in the brackets.
void NotationSteps::named_uncertainties() {
  if (!writes("u")) return;
  for (std::size_t i = 0; i + 4 < t_.size(); ++i) {
    const std::optional<std::size_t> v = uncertainty_value_at(i);
    if (!v) continue;
    for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
      const ProcedureInput& in = p_.inputs[j];
      if (python_lower(in.symbol) != "u" + t_[i + 2].text || !numeric(in) || !free(j)) continue;
      give(j, number_for(in, t_[*v].value));
      use(i, *v);
      break;
    }
  }
}

// "6.674 ± 0.002, 6.671 ± 0.001 and 6.678 ± 0.004" fill the lists of values and of their uncertainties;
// "a = 15 ± 0.3 and b = 5 ± 0.1" each value and its own uncertainty, by name or else in input order.
void NotationSteps::uncertainty_pairs() {
  if (!writes("±") && !writes("u") && !writes_a_phrase_of(Lex::uncertainty_labels)) return;
  std::vector<std::pair<std::size_t, std::size_t>> lists, numbers;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j)
    if (std::optional<std::size_t> u = uncertainty_of(j); u && free(j) && free(*u))
      (p_.inputs[j].type == "vector" ? lists : numbers).emplace_back(j, *u);
  if (lists.size() + numbers.size() == 0) return;
  for (std::size_t i = 0; i < t_.size(); ++i) {
    const std::vector<StatedPair> run = pair_run(i);
    if (run.empty()) continue;
    // "7.2 ± 0.3 over 2.4 ± 0.1", "25.4 ± 0.1 times 12.7 ± 0.1": values divided or multiplied are no list of
    // measurements, nor terms of a sum.
    const auto operated = [](const StatedPair& pair) { return pair.multiplied_or_divided; };
    if (lists.size() == 1 && numbers.empty() && std::any_of(run.begin(), run.end(), operated)) return;
    if (lists.size() == 1 && numbers.empty() && run.size() >= 2) {
      // "3.5 cm ... and 1.5 mm ...": values in different units are no list to add up as written; a product of
      // powers multiplies quantities of any units.
      const auto unit_of = [&](const StatedPair& pair) {
        const std::optional<UnitReading> unit = read_unit_after(t_, pair.value);
        return unit ? unit->unit_text : std::string();
      };
      // "101.2 nm ± 0.4, 100.6 ± 0.3 and 101.0 ± 0.5": a unit written once is every value's.
      std::string first_unit;
      for (const StatedPair& pair : run)
        if (first_unit.empty()) first_unit = unit_of(pair);
      const bool mixed = std::any_of(run.begin(), run.end(), [&](const StatedPair& pair) {
        const std::string unit = unit_of(pair);
        return !unit.empty() && unit != first_unit;
      });
      if (mixed && !takes_exponents()) return;
      json::Value values = json::Value::array(), uncertainties = json::Value::array();
      for (const StatedPair& pair : run) {
        values.push_back(json::Value::number(value_of_pair(pair)));
        uncertainties.push_back(json::Value::number(uncertainty_of_pair(pair)));
      }
      give(lists.front().first, InputValue{std::move(values)});
      give(lists.front().second, InputValue{std::move(uncertainties)});
      signed_coefficients(run);
    } else if (!place_named_pairs(run, numbers)) {
      return;
    }
    use(run.front().first, run.back().last);
    return;
  }
}

// Values taken away state the coefficients of the sum, for a capability that takes them.
void NotationSteps::signed_coefficients(const std::vector<StatedPair>& run) {
  if (std::all_of(run.begin(), run.end(), [](const StatedPair& pair) { return pair.sign > 0.0; })) return;
  for (std::size_t j = 0; j < p_.inputs.size(); ++j) {
    if (!free(j) || !takes_sum_coefficients(p_.inputs[j])) continue;
    json::Value coefficients = json::Value::array();
    for (const StatedPair& pair : run) coefficients.push_back(json::Value::number(pair.sign));
    give(j, InputValue{std::move(coefficients)});
    return;
  }
}

bool NotationSteps::place_named_pairs(std::vector<StatedPair> run,
                                      const std::vector<std::pair<std::size_t, std::size_t>>& numbers) {
  if (run.size() > numbers.size()) return false;
  // "V = 12.0 V … and I = 0.50 A …", "width: 1.5 ± 0.01": names no input has are the question's own, and its values
  // go in the order a formula of the names writes them ("R = V/I"), or else in the order told.
  const auto names_an_input = [&](const StatedPair& pair) {
    return pair.name && std::any_of(numbers.begin(), numbers.end(), [&](const auto& number) {
             return python_lower(p_.inputs[number.first].symbol) == *pair.name;
           });
  };
  if (std::none_of(run.begin(), run.end(), names_an_input)) {
    if (run.size() == 2 && run[0].name && run[1].name && written_in_order(*run[1].name, *run[0].name))
      std::swap(run[0], run[1]);
    else if (run.size() == 2 && told_against_the_formula(run[0], run[1]))
      std::swap(run[0], run[1]);
    for (StatedPair& pair : run) pair.name.reset();
  }
  std::vector<std::optional<std::size_t>> chosen(run.size());
  std::vector<bool> taken(numbers.size(), false);
  for (std::size_t k = 0; k < run.size(); ++k) {
    if (!run[k].name) continue;
    for (std::size_t n = 0; n < numbers.size(); ++n)
      if (!taken[n] && python_lower(p_.inputs[numbers[n].first].symbol) == *run[k].name) {
        chosen[k] = n;
        taken[n] = true;
      }
    if (!chosen[k]) return false;
  }
  // One pair of two written without a name could be either value: only a full run gives them in input order.
  const bool all_named =
      std::all_of(run.begin(), run.end(), [](const StatedPair& pair) { return pair.name.has_value(); });
  if (!all_named && run.size() < numbers.size()) return false;
  for (std::size_t k = 0, n = 0; k < run.size(); ++k) {
    if (chosen[k]) continue;
    while (n < numbers.size() && taken[n]) ++n;
    if (n == numbers.size()) return false;
    chosen[k] = n;
    taken[n] = true;
  }
  for (std::size_t k = 0; k < run.size(); ++k) {
    const auto [value, uncertainty] = numbers[*chosen[k]];
    give(value, number_for(p_.inputs[value], value_of_pair(run[k])));
    give(uncertainty, number_for(p_.inputs[uncertainty], uncertainty_of_pair(run[k])));
  }
  return true;
}

// "Attack rate = cases / population, with population 1400 ± 70 and cases 86 ± 9": two values told by the words of a
// formula's operands, in the other order than the formula writes them.
bool NotationSteps::told_against_the_formula(const StatedPair& first, const StatedPair& second) const {
  constexpr std::size_t kReach = 3;  // words that name an operand or a value
  const auto content = [&](std::size_t k) {
    return k < t_.size() && t_[k].kind == TokenKind::Word && !is_stop_word(t_[k].text) &&
           !is_word_in(t_, k, Lex::uncertainty_labels);
  };
  // The words within reach after a token, or before it, up to a mark or a number.
  const auto words_after = [&](std::size_t from) {
    std::vector<std::string> words;
    for (std::size_t k = from; k < t_.size() && k < from + kReach && t_[k].kind == TokenKind::Word; ++k)
      if (content(k)) words.push_back(spell_symbol(t_[k].text));
    return words;
  };
  const auto words_before = [&](std::size_t to) {
    std::vector<std::string> words;
    for (std::size_t k = to; k-- > 0 && k + kReach >= to && t_[k].kind == TokenKind::Word;)
      if (content(k)) words.push_back(spell_symbol(t_[k].text));
    return words;
  };
  const auto value_words = [&](const StatedPair& pair) {
    std::vector<std::string> words = words_before(pair.value);
    for (const std::string& w : words_after(pair.value + 1)) words.push_back(w);
    return words;
  };
  const auto shares_a_word = [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return std::any_of(a.begin(), a.end(), [&](const std::string& w) {
      return std::any_of(b.begin(), b.end(), [&](const std::string& x) { return same_stem(w, x); });
    });
  };
  for (std::size_t k = 1; k + 1 < t_.size(); ++k) {
    if (!multiplies_or_divides(k) || t_[k - 1].kind != TokenKind::Word || t_[k + 1].kind != TokenKind::Word) continue;
    const std::vector<std::string> left = words_before(k), right = words_after(k + 1);
    const std::vector<std::string> one = value_words(first), other = value_words(second);
    return shares_a_word(one, right) && !shares_a_word(one, left) && shares_a_word(other, left) &&
           !shares_a_word(other, right);
  }
  return false;
}

// "R = V/I", "P = V × I": the question writes `first` multiplied or divided by `second`.
bool NotationSteps::written_in_order(const std::string& first, const std::string& second) const {
  for (std::size_t k = 0; k + 2 < t_.size(); ++k)
    if (t_[k].text == first && multiplies_or_divides(k + 1) && t_[k + 2].text == second) return true;
  return false;
}

}  // namespace qv::notation
