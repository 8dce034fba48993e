// Group letters typed in lower case: "version a got 132 clicks from 1,050 sends, version b 158 from 1,080" (the
// lone "a" is otherwise the article), and words a story says of one lettered group standing for its letter.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ask/notation_steps.hpp"
#include "py/py_str_case.hpp"
#include "qv/ask_lexicon.hpp"
#include "qv/ask_notation.hpp"
#include "qv/ask_reading.hpp"
#include "qv/ask_words.hpp"

namespace qv {

namespace {

// Whether the noun at `noun` is said again with the letter "b" after it.
bool names_group_b_too(const Tokens& tokens, std::size_t noun) {
  for (std::size_t j = 1; j < tokens.size(); ++j)
    if (tokens[j].text == "b" && spell_symbol(tokens[j - 1].text) == spell_symbol(tokens[noun].text)) return true;
  return false;
}

// Whether the "a" at `i` can be no article: nothing follows it, or a mark, a verb of being or a comparison
// ("a beats b", "b is better than a?").
bool stands_alone(const Tokens& tokens, std::size_t i) {
  if (i + 1 >= tokens.size() || tokens[i + 1].kind != TokenKind::Word) return true;
  const std::string& next = tokens[i + 1].text;
  return lex(Lex::leading_comparisons).contains(next) || lex(Lex::being_verbs).contains(next);
}

// The words a story says of the group whose letter it first writes at `letter`: those of its sentence before the
// letter, after any earlier group's letter ("The new orange one, B, got …": new, orange), and those after it up to
// a value or a comma ("Group A used flashcards, and …": used, flashcards).
std::vector<std::string> words_said_of_group(const Tokens& tokens, std::size_t letter,
                                             const std::vector<std::size_t>& letters) {
  std::size_t from = sentence_start(tokens, letter);
  for (std::size_t other : letters)
    if (other < letter && other >= from) from = other + 1;
  // "Crash rates per 1k sessions: version A …": the words before a colon head what follows, of every group.
  for (std::size_t k = from; k < letter; ++k)
    if (tokens[k].raw == ":") from = k + 1;
  std::size_t to = letter + 1;
  while (to < tokens.size() && tokens[to].kind == TokenKind::Word) ++to;
  // Words of the statistics ("posterior", "rate", a distribution's name) say nothing of which group it is.
  const auto of_the_statistics = [&](std::size_t k) {
    const std::string& w = tokens[k].text;
    return lex(Lex::group_nouns).contains(w) || lex(Lex::result_nouns).contains(w) ||
           lex(Lex::posterior_words).contains(w) || lex(Lex::prior_words).contains(w) ||
           (k + 1 < tokens.size() && tokens[k + 1].raw == "(" && !tokens[k + 1].space_before);
  };
  std::vector<std::string> words;
  for (std::size_t k = from; k < to; ++k)
    if (k != letter && tokens[k].kind == TokenKind::Word && !is_stop_word(tokens[k].text) && !of_the_statistics(k))
      words.push_back(tokens[k].text);
  return words;
}

// "flashcard" of "flashcards": one word, or its plural.
bool same_or_plural(const std::string& a, const std::string& b) { return a == b || a + "s" == b || b + "s" == a; }

}  // namespace

Tokens with_group_aliases_read(const Tokens& tokens) {
  const std::vector<std::size_t> letters = group_letters_first_written(tokens);
  const auto [start, end] = question_span(tokens);
  if (letters.size() != 2 || letters.back() >= start) return tokens;
  std::vector<std::vector<std::string>> said;
  for (std::size_t letter : letters) said.push_back(words_said_of_group(tokens, letter, letters));
  // "For crashes, version A has … and version B has …": words stand for a group only where the story tells the
  // two apart, each by words of its own; words said of one group alone say what the question is about.
  const auto said_of = [&](std::size_t g, const std::string& w) {
    return std::any_of(said[g].begin(), said[g].end(), [&](const std::string& s) { return same_or_plural(s, w); });
  };
  const auto own_words = [&](std::size_t g) {
    return std::any_of(said[g].begin(), said[g].end(), [&](const std::string& w) { return !said_of(1 - g, w); });
  };
  if (!own_words(0) || !own_words(1)) return tokens;
  const auto content = [&](std::size_t k) {
    return tokens[k].kind == TokenKind::Word && !is_stop_word(tokens[k].text);
  };
  // The group a word stands for, if it is said of one group only.
  const auto group_of = [&](std::size_t k) -> std::optional<std::size_t> {
    const bool first = said_of(0, tokens[k].text), second = said_of(1, tokens[k].text);
    if (first == second) return std::nullopt;
    return first ? 0 : 1;
  };
  Tokens read = tokens;
  for (std::size_t k = start; k < end; ++k) {
    if (!content(k)) continue;
    // A run of words is one name: "the orange button", after "the old green button, A, … the new orange one, B",
    // says both groups' words and names neither.
    std::size_t last = k;
    while (last + 1 < end && content(last + 1)) ++last;
    std::vector<std::optional<std::size_t>> groups;
    for (std::size_t j = k; j <= last; ++j) groups.push_back(group_of(j));
    const bool both = std::find(groups.begin(), groups.end(), std::optional<std::size_t>(0)) != groups.end() &&
                      std::find(groups.begin(), groups.end(), std::optional<std::size_t>(1)) != groups.end();
    for (std::size_t j = k; j <= last && !both; ++j)
      if (const std::optional<std::size_t> g = groups[j - k])
        read[j].raw = python_upper(*notation::group_name(tokens[letters[*g]]));
    k = last;
  }
  return read;
}

Tokens with_subscript_groups_lettered(const Tokens& tokens) {
  // "λ_night" as its letter and subscript; none for a symbol numbered already ("λ_1", "p_A") or not subscripted.
  const auto parts = [](const Token& t) -> std::optional<std::pair<std::string, std::string>> {
    const std::size_t bar = t.kind == TokenKind::Word ? t.text.find('_') : std::string::npos;
    if (bar == std::string::npos || bar == 0 || t.text.find('_', bar + 1) != std::string::npos) return std::nullopt;
    std::string subscript = t.text.substr(bar + 1);
    if (subscript.empty() || subscript == "a" || subscript == "b" || !in_small_latin_letters(subscript))
      return std::nullopt;
    return std::pair{t.text.substr(0, bar), std::move(subscript)};
  };
  const auto given_a_distribution = [&](std::size_t k) { return k + 1 < tokens.size() && tokens[k + 1].raw == "~"; };
  std::string letter;
  std::vector<std::string> subscripts;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const auto symbol = parts(tokens[k]);
    if (!symbol || !given_a_distribution(k)) continue;
    if (!letter.empty() && symbol->first != letter) return tokens;
    letter = symbol->first;
    if (std::find(subscripts.begin(), subscripts.end(), symbol->second) == subscripts.end())
      subscripts.push_back(symbol->second);
  }
  if (subscripts.size() != 2) return tokens;
  // Only a comparison of the two ("P(λ_day > λ_night)") asks which group is which.
  const auto compared_at = [&](std::size_t k) {
    const auto sign = [&](std::size_t j) {
      return j < tokens.size() && (tokens[j].raw == ">" || tokens[j].raw == "<");
    };
    return parts(tokens[k]) && parts(tokens[k])->first == letter && (sign(k + 1) || (k > 0 && sign(k - 1)));
  };
  bool compared = false;
  for (std::size_t k = 0; k < tokens.size() && !compared; ++k) compared = compared_at(k);
  if (!compared) return tokens;
  Tokens read = tokens;
  for (Token& t : read) {
    const auto symbol = parts(t);
    if (!symbol || symbol->first != letter) continue;
    const auto at = std::find(subscripts.begin(), subscripts.end(), symbol->second);
    if (at == subscripts.end()) continue;
    const std::string group = at == subscripts.begin() ? "a" : "b";
    t.text = letter + "_" + group;
    t.raw = t.raw.substr(0, t.raw.find('_') + 1) + python_upper(group);
  }
  return read;
}

Tokens with_normal_variables_lettered(const Tokens& tokens) {
  constexpr std::size_t kReach = 3;  // "V is normal", "V normal (", "V ~ N("
  const auto capital = [&](std::size_t k) { return notation::is_capital_letter(tokens[k]); };
  const auto normal_at = [&](std::size_t j) {
    return j < tokens.size() && lex(Lex::normal_call_names).contains(tokens[j].text);
  };
  const auto said_normal = [&](std::size_t k) {
    if (k + 2 < tokens.size() && tokens[k + 1].raw == "~") return normal_at(k + 2);
    for (std::size_t j = k + 1; j < tokens.size() && j <= k + kReach; ++j)
      if (normal_at(j) && tokens[j].text.size() > 1) return true;
    return false;
  };
  std::vector<std::string> named;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (!capital(k)) continue;
    // X and Y already name the two; A and B name groups, unless a unit after a value ("5 A").
    const std::string& letter = tokens[k].raw;
    const bool unit = k > 0 && tokens[k - 1].kind == TokenKind::Number;
    if (letter == "X" || letter == "Y" || ((letter == "A" || letter == "B") && !unit)) return tokens;
    if (unit) continue;
    if (said_normal(k) && std::find(named.begin(), named.end(), letter) == named.end()) named.push_back(letter);
  }
  if (named.size() != 2) return tokens;
  Tokens read = tokens;
  for (std::size_t k = 0; k < read.size(); ++k) {
    if (!capital(k)) continue;
    const auto at = std::find(named.begin(), named.end(), tokens[k].raw);
    if (at == named.end()) continue;
    read[k].raw = at == named.begin() ? "X" : "Y";
    read[k].text = python_lower(read[k].raw);
  }
  return read;
}

Tokens with_numbered_groups_lettered(const Tokens& tokens) {
  const std::size_t start = question_span(tokens).first;
  if (!states_comparison(tokens) || !group_letters_first_written(tokens).empty()) return tokens;
  // "Ward 4 had", "store 15 had", "On Ward 5, …": a noun of the story and a whole number after it, which a verb of
  // being or of finding, or a comma, follows; "Gamma(shape 42, rate 30)" labels values in a call's brackets.
  const auto numbered_at = [&](std::size_t k) {
    const bool noun = tokens[k].kind == TokenKind::Word && !is_stop_word(tokens[k].text) &&
                      !lex(Lex::time_span_nouns).contains(spell_symbol(tokens[k].text)) &&
                      !notation::brackets_around(tokens, k);
    if (!noun || k + 2 >= tokens.size() || tokens[k + 1].kind != TokenKind::Number || tokens[k + 1].money) return false;
    const std::string& digits = tokens[k + 1].raw;
    const bool whole = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
      return c >= '0' && c <= '9';
    });
    return whole && (tokens[k + 2].raw == "," || notation::is_word_in(tokens, k + 2, Lex::being_verbs) ||
                     notation::is_word_in(tokens, k + 2, Lex::finding_verbs));
  };
  std::optional<std::string> noun;
  std::vector<std::string> numbers;
  for (std::size_t k = 0; k + 1 < start; ++k) {
    if (!numbered_at(k)) continue;
    const std::string name = spell_symbol(tokens[k].text);
    if (noun && *noun != name) return tokens;
    noun = name;
    if (std::find(numbers.begin(), numbers.end(), tokens[k + 1].raw) == numbers.end())
      numbers.push_back(tokens[k + 1].raw);
  }
  if (numbers.size() != 2) return tokens;
  Tokens read = tokens;
  for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
    if (tokens[k + 1].kind != TokenKind::Number || spell_symbol(tokens[k].text) != noun) continue;
    const auto at = std::find(numbers.begin(), numbers.end(), tokens[k + 1].raw);
    if (at == numbers.end()) continue;
    Token& letter = read[k + 1];
    letter.kind = TokenKind::Word;
    letter.raw = at == numbers.begin() ? "A" : "B";
    letter.text = python_lower(letter.raw);
  }
  return read;
}

Tokens with_group_letters_read(const Tokens& tokens) {
  Tokens read = tokens;
  bool letters_named = false;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const Token& before = tokens[i - 1];
    // "version a …, version b", "banner a … banner b": a noun said again with "b" after it.
    if (tokens[i].raw != "a" || before.kind != TokenKind::Word || is_stop_word(before.text)) continue;
    if (!names_group_b_too(tokens, i - 1)) continue;
    read[i].raw = "A";
    letters_named = true;
  }
  // Once the groups are named by letters, an "a" that is no article is group A too.
  for (std::size_t i = 0; i < tokens.size() && letters_named; ++i)
    if (tokens[i].raw == "a" && stands_alone(tokens, i)) read[i].raw = "A";
  return read;
}

}  // namespace qv
