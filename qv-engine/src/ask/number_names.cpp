// Numbers that name things or moments rather than state values: "input 2", "the sample from catchment 41", "by
// day 14", "site 1 … site 2".
#include <cmath>

#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"
#include "py/py_str_case.hpp"

namespace qv::reader {

// "after raising input 2", "in state 1": a whole number after a word that the capability's meanings number two
// or more things by ("input 1, 2, ...", "action 1 ... action 2") names one of those things; it is no value.
// "host-42", "PR-1234": a whole number joined by a hyphen to the word before it names the thing; it is no value
// (and no minus sign), unless the word is a quantity's own symbol or the hyphen stands in a formula. So does one
// whose hyphen waits for the noun said last ("the 1-, 2- and 3-compartment models").
bool ReadingSteps::joined_to_a_name(std::size_t p) const {
  constexpr std::size_t kShortestName = 3;
  const bool suspended = notation::is_whole(t_[p].value) && p + 2 < t_.size() && t_[p + 1].raw == "-" &&
                         !t_[p + 1].space_before && (t_[p + 2].raw == "," || t_[p + 2].text == "and" ||
                                                     t_[p + 2].text == "or");
  if (suspended) return true;
  if (p < 2 || !notation::is_whole(t_[p].value) || t_[p - 1].raw != "-" || t_[p - 1].space_before ||
      t_[p].space_before)
    return false;
  const Token& name = t_[p - 2];
  return name.kind == TokenKind::Word && utf8_length(name.raw) >= kShortestName &&
         !index_.symbols.contains(spell_symbol(name.text)) && !in_written_formula(p);
}

bool ReadingSteps::names_a_numbered_thing(std::size_t p) const {
  // "inputs 1, 2, 3 raised in turn": each number of a run after such a word.
  const bool next_in_run = p >= 2 && (t_[p - 1].raw == "," || t_[p - 1].text == "and") &&
                           t_[p - 2].kind == TokenKind::Number && notation::is_whole(t_[p].value);
  if (next_in_run) return names_a_numbered_thing(p - 2);
  if (p == 0 || t_[p - 1].kind != TokenKind::Word || is_stop_word(t_[p - 1].text)) return false;
  const double x = t_[p].value;
  if (names_one_of_the_told_things(p) || numbers_the_things_of_a_list(p) || names_the_subject_of_a_verb(p)) return true;
  if (!(x >= 1 && x <= 9 && std::floor(x) == x) || is_percent(p)) return false;
  std::vector<double> numbered;
  // "inputs 1, 2, 3" of a meaning that writes "input 1, 2, ...".
  const std::string& word = t_[p - 1].text;
  const std::string noun = word.size() > 3 && word.ends_with('s') ? word.substr(0, word.size() - 1) : word;
  auto note = [&](const std::string& meaning) {
    if (python_lower(meaning).find(noun) == std::string::npos) return;
    const Tokens words = tokenize_question(meaning);
    for (std::size_t k = 1; k < words.size(); ++k) {
      if (words[k - 1].text != word && words[k - 1].text != noun) continue;
      // "input 1, 2, ...": each number of the run after the word.
      for (std::size_t j = k; j < words.size() && words[j].kind == TokenKind::Number; j += 2) {
        if (std::find(numbered.begin(), numbered.end(), words[j].value) == numbered.end())
          numbered.push_back(words[j].value);
        if (j + 1 >= words.size() || words[j + 1].raw != ",") break;
      }
    }
  };
  for (const ProcedureInput& in : p_.inputs) note(in.meaning);
  for (const ProcedureOutput& out : p_.outputs) note(out.meaning);
  return numbered.size() >= 2 || numbers_the_groups(t_[p - 1].text);
}

// "the headwater catchments … the sample from catchment 41": a whole number after a noun the question also says in
// the plural, itself after a preposition or an article, names one of those things; "we draw 10 more balls … the
// draws" counts them.
bool ReadingSteps::names_one_of_the_told_things(std::size_t p) const {
  const std::string& noun = t_[p - 1].text;
  if (!notation::is_whole(t_[p].value) || t_[p].value < 1 || is_percent(p) || noun.ends_with('s')) return false;
  if (p < 2 || !lex(Lex::thing_name_openers).contains(t_[p - 2].text)) return false;
  const bool counts_after = p + 1 < t_.size() && t_[p + 1].kind == TokenKind::Word && !is_stop_word(t_[p + 1].text);
  if (counts_after) return false;
  return std::any_of(t_.begin(), t_.end(), [&](const Token& t) { return t.text == noun + "s"; });
}

// "that cavity 4 is the culprit", "pump 2 was offline": a small whole number between a noun that names no input, nor
// a measured quantity, and a verb of being names the thing the verb is said of.
bool ReadingSteps::names_the_subject_of_a_verb(std::size_t p) const {
  constexpr double kMostThings = 99;
  const Token& noun = t_[p - 1];
  const double x = t_[p].value;
  if (!notation::is_whole(x) || x < 1 || x > kMostThings || p + 1 >= t_.size() ||
      !lex(Lex::being_verbs).contains(t_[p + 1].text))
    return false;
  return !names_an_input(noun) && !lex(Lex::measured_quantity_words).contains(spell_symbol(noun.text)) &&
         !index_.symbols.contains(spell_symbol(noun.text));
}

// "Presses 1, 2 and 3 make 45%, 35% and 20% of the parts": whole numbers counting up from 1 after a plural noun
// that names no input number the things of which the question tells a list of as many values.
bool ReadingSteps::numbers_the_things_of_a_list(std::size_t p) const {
  if (p == 0) return false;
  const Token& noun = t_[p - 1];
  if (t_[p].value != 1 || !noun.text.ends_with('s') || names_an_input(noun) || read_unit_after(t_, p - 1))
    return false;
  const std::vector<std::size_t> run = number_run(p);
  if (run.size() < 2) return false;
  for (std::size_t i = 0; i < run.size(); ++i)
    if (t_[run[i]].value != static_cast<double>(i + 1) || is_percent(run[i])) return false;
  for (std::size_t k = run.back() + 1; k < t_.size(); ++k) {
    if (t_[k].kind != TokenKind::Number || consumed_[k]) continue;
    const std::vector<std::size_t> other = number_run(k);
    if (other.size() == run.size()) return true;
    k = other.back();
  }
  return false;
}

// "What's that as odds, like X to 1?", "in the form x:1": a number set against a letter that stands in for the answer
// writes the form the answer is asked in; it states no value.
bool ReadingSteps::writes_the_asked_form(std::size_t p) const {
  if (p < 2 || (t_[p - 1].text != "to" && t_[p - 1].raw != ":")) return false;
  const Token& stand_in = t_[p - 2];
  return stand_in.kind == TokenKind::Word && lex(Lex::placeholder_words).contains(stand_in.text);
}

// "closed by day 14", "in week 3": a whole number after a span of time and a small word before it says when, and
// states no value.
bool ReadingSteps::names_a_point_in_time(std::size_t p) const {
  // "women in their 40s", "the 1990s": a decade.
  const double tens = t_[p].value / 10.0;
  if (p + 1 < t_.size() && t_[p + 1].raw == "s" && !t_[p + 1].space_before && tens >= 1 && std::floor(tens) == tens)
    return true;
  // "readmission within 30 days", "failure in the next 5 years": the horizon of the event asked about.
  const bool horizon = p > 0 && p + 1 < t_.size() && notation::is_word_in(t_, p - 1, Lex::horizon_words) &&
                       lex(Lex::time_span_nouns).contains(spell_symbol(t_[p + 1].text));
  if (horizon) return true;
  // "day-30 retention": a span of time joined to the number names the point it counts to.
  const bool joined = p >= 2 && t_[p - 1].raw == "-" && !t_[p - 1].space_before && !t_[p].space_before &&
                      lex(Lex::time_span_nouns).contains(spell_symbol(t_[p - 2].text));
  if (joined) return true;
  // "the 6-month follow-up", "a 30-day window": a number joined to a span of time before a noun says which thing.
  const bool describes = p + 3 < t_.size() && t_[p + 1].raw == "-" && !t_[p + 1].space_before &&
                         !t_[p + 2].space_before && lex(Lex::time_span_nouns).contains(spell_symbol(t_[p + 2].text)) &&
                         t_[p + 3].kind == TokenKind::Word && !is_stop_word(t_[p + 3].text);
  if (describes) return true;
  if (p < 2 || t_[p - 1].kind != TokenKind::Word || !is_stop_word(t_[p - 2].text) || is_percent(p)) return false;
  const double x = t_[p].value;
  return x >= 0 && std::floor(x) == x && lex(Lex::time_span_nouns).contains(spell_symbol(t_[p - 1].text));
}

// "distribution 1 … distribution 2 … KL(1 || 2)": a whole number written in a call's brackets, that the question
// numbers a thing by elsewhere ("distribution 1"), names that thing.
bool ReadingSteps::numbers_a_thing_in_a_call(std::size_t p) const {
  constexpr double kMostThings = 9;
  const double x = t_[p].value;
  if (!notation::is_whole(x) || x < 1 || x > kMostThings || !inside_call(p)) return false;
  for (std::size_t k = 1; k < t_.size(); ++k)
    if (k != p && t_[k].kind == TokenKind::Number && t_[k].value == x && t_[k - 1].kind == TokenKind::Word &&
        !is_stop_word(t_[k - 1].text) && !inside_call(k))
      return true;
  return false;
}

// "site 1 … site 2", "machine 1 … machine 2": the question numbers the groups of a capability that takes numbered
// groups (shape1, shape2) by one word.
bool ReadingSteps::numbers_the_groups(const std::string& word) const {
  const auto takes_group = [&](char number) {
    return std::any_of(p_.inputs.begin(), p_.inputs.end(),
                       [&](const ProcedureInput& in) { return in.symbol.size() > 1 && in.symbol.back() == number; });
  };
  if (!takes_group('1') || !takes_group('2')) return false;
  bool first = false, second = false;
  for (std::size_t k = 1; k < t_.size(); ++k) {
    if (t_[k].kind != TokenKind::Number || t_[k - 1].text != word) continue;
    first = first || t_[k].value == 1;
    second = second || t_[k].value == 2;
  }
  return first && second;
}

// "Fluoride varnish still present at 6 months: p_A ~ Beta(31, 11), …", "50+ yard FG make rate: …": a number that
// qualifies a noun in the heading before the question's first colon names what the values are about.
bool ReadingSteps::in_the_heading(std::size_t p) const {
  std::size_t colon = 0;
  while (colon < t_.size() && t_[colon].raw != ":") {
    const bool states_a_value = t_[colon].raw == "=" || t_[colon].raw == "~" || t_[colon].kind == TokenKind::List;
    if (states_a_value || ends_sentence(t_[colon])) return false;
    ++colon;
  }
  if (colon >= t_.size() || p >= colon) return false;
  const std::size_t noun = p + 1 < colon && t_[p + 1].raw == "+" && !t_[p + 1].space_before ? p + 2 : p + 1;
  return noun < colon && t_[noun].kind == TokenKind::Word && !is_stop_word(t_[noun].text);
}

}  // namespace qv::reader

namespace qv {

// "before June 10", "on 3 March": a day beside a month's name is a date, a word of the story, no value.
Tokens with_dates_as_words(const Tokens& tokens) {
  constexpr double kLongestMonth = 31;
  const auto month = [&](std::size_t k) {
    return k < tokens.size() && (lex(Lex::month_names).contains(tokens[k].text) || tokens[k].raw == "May");
  };
  Tokens out = tokens;
  for (std::size_t p = 0; p < tokens.size(); ++p) {
    const Token& t = tokens[p];
    const bool day = t.kind == TokenKind::Number && notation::is_whole(t.value) && t.value >= 1 &&
                     t.value <= kLongestMonth && !(p + 1 < tokens.size() && tokens[p + 1].raw == "%");
    if (day && ((p > 0 && month(p - 1)) || month(p + 1))) out[p] = written_word(t, t.raw);
  }
  return out;
}

}  // namespace qv

namespace qv::notation {

bool glued_to_a_name(const Tokens& t, std::size_t p) {
  if (p + 1 >= t.size() || !is_whole(t[p].value)) return false;
  const Token& letters = t[p + 1];
  if (letters.kind != TokenKind::Word || letters.space_before || utf8_length(letters.raw) < 2) return false;
  const std::string w = spell_symbol(letters.text);
  return !read_unit_after(t, p) && !lex(Lex::time_span_nouns).contains(w) && !lex(Lex::number_scales).contains(w);
}

}  // namespace qv::notation
