// Variables the story names in words as well as by their symbols: "where hours studied x1 is normal …", "Here x1 is
// the bridge voltage …". The asked sentence may say the name ("from hours studied on its own"), which stands for
// the symbol.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "qv/ask_lexicon.hpp"
#include "qv/ask_reading.hpp"
#include "qv/ask_words.hpp"

namespace qv {

namespace {

constexpr std::size_t kLongestName = 3;  // "mean sleep quality"

// "x1", "x_2", "t3": a letter with the number of its variable.
bool numbered_variable(const Token& t) {
  if (t.kind != TokenKind::Word || t.text.size() < 2 || t.text.size() > 3) return false;
  if (!std::isalpha(static_cast<unsigned char>(t.text[0]))) return false;
  const std::string_view rest = std::string_view(t.text).substr(t.text[1] == '_' ? 2 : 1);
  return !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the question already writes the variable x.
bool says_x(const Tokens& tokens) {
  const auto x = [](const Token& t) { return t.kind == TokenKind::Word && t.text == "x"; };
  return std::any_of(tokens.begin(), tokens.end(), x);
}

bool name_word(const Token& t) {
  return t.kind == TokenKind::Word && !is_stop_word(t.text) && !numbered_variable(t) && !is_question_verb(t.text);
}

// The words that name the variable at `k`: those after "is" and an article ("x1 is the bridge voltage"), or else
// those right before it in its clause ("where hours studied x1 is normal").
std::vector<std::string> name_told(const Tokens& tokens, std::size_t k) {
  std::vector<std::string> name;
  // "x1 is basket size (normal, …)": without an article, the name is one that a bracket or a comma closes, and no
  // distribution ("x1 is normal with …").
  const bool being = k + 2 < tokens.size() && lex(Lex::being_verbs).contains(tokens[k + 1].text);
  const bool article = being && lex(Lex::articles).contains(tokens[k + 2].text);
  if (being) {
    const std::size_t first = k + (article ? 3 : 2);
    for (std::size_t j = first; j < tokens.size() && name.size() < kLongestName && name_word(tokens[j]); ++j)
      name.push_back(tokens[j].text);
    const std::size_t end = first + name.size();
    const bool closes = end >= tokens.size() || tokens[end].kind != TokenKind::Word || is_stop_word(tokens[end].text);
    const bool bracketed = end < tokens.size() && (tokens[end].raw == "(" || tokens[end].raw == ",");
    const bool a_distribution = !name.empty() && lex(Lex::normal_call_names).contains(name.front());
    if (closes && (article || (bracketed && !a_distribution))) return name;
    if (article) return {};
    name.clear();
  }
  std::size_t first = k;
  while (first > 0 && k - first < kLongestName && name_word(tokens[first - 1])) --first;
  const bool opens_clause = first == 0 || is_stop_word(tokens[first - 1].text);
  if (first < k && opens_clause)
    for (std::size_t j = first; j < k; ++j) name.push_back(tokens[j].text);
  return name;
}

}  // namespace

Tokens with_variable_names_read(const Tokens& tokens) {
  const auto [start, end] = question_span(tokens);
  struct Named {
    std::size_t symbol;
    std::vector<std::string> name;
  };
  std::vector<Named> named;
  for (std::size_t k = 0; k < start; ++k) {
    if (!numbered_variable(tokens[k])) continue;
    const auto same_symbol = [&](const Named& n) { return tokens[n.symbol].text == tokens[k].text; };
    if (std::any_of(named.begin(), named.end(), same_symbol)) continue;
    if (std::vector<std::string> name = name_told(tokens, k); !name.empty()) named.push_back({k, std::move(name)});
  }
  // Two variables called alike name neither.
  for (const Named& a : named)
    for (const Named& b : named)
      if (&a != &b && a.name == b.name) return tokens;
  Tokens read;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const auto said_here = [&](const Named& n) {
      if (k < start || k + n.name.size() > end) return false;
      for (std::size_t j = 0; j < n.name.size(); ++j)
        if (tokens[k + j].text != n.name[j]) return false;
      return true;
    };
    const auto found = std::find_if(named.begin(), named.end(), said_here);
    if (found == named.end()) {
      read.push_back(tokens[k]);
      continue;
    }
    Token symbol = tokens[found->symbol];
    symbol.space_before = tokens[k].space_before;
    read.push_back(std::move(symbol));
    k += found->name.size() - 1;
  }
  return read;
}

// "RT = 450 ms with u(RT) = 20 ms; u(ln RT)?": the one quantity a question names by a word, gives a value and writes
// the uncertainty of as a call is the variable x a function of one variable is of.
Tokens with_the_measured_quantity_read_as_x(const Tokens& tokens) {
  const auto call_of_u_at = [&](std::size_t k) {
    return k + 3 < tokens.size() && tokens[k].text == "u" && tokens[k + 1].raw == "(" && !tokens[k + 1].space_before &&
           tokens[k + 2].kind == TokenKind::Word && tokens[k + 3].raw == ")";
  };
  // "= 20 ms", "= 450": a value, and no formula ("y = 2x1 − x2") that the name is the result of.
  const auto value_after = [&](std::size_t k) {
    return k + 1 < tokens.size() && tokens[k].raw == "=" && tokens[k + 1].kind == TokenKind::Number &&
           (k + 2 >= tokens.size() || tokens[k + 2].space_before || tokens[k + 2].kind != TokenKind::Word);
  };
  std::optional<std::string> name;
  bool uncertainty_given = false;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (!call_of_u_at(k)) continue;
    const std::string& called = tokens[k + 2].text;
    if (called == "u" || numbered_variable(tokens[k + 2]) || (name && *name != called)) return tokens;
    name = called;
    uncertainty_given = uncertainty_given || value_after(k + 4);
  }
  bool valued = false;
  for (std::size_t k = 0; name && k < tokens.size(); ++k)
    valued = valued || (tokens[k].text == name && value_after(k + 1));
  if (!valued || !uncertainty_given || says_x(tokens)) return tokens;
  Tokens read = tokens;
  for (Token& t : read)
    if (t.kind == TokenKind::Word && t.text == *name) t.text = t.raw = "x";
  return read;
}

// "growth factor 1.05 ± 0.01, … so 1.05^10": a measured value written again raised to a power is the variable x
// raised to it, as "x^10" would write it.
Tokens with_powers_of_measured_values_read(const Tokens& tokens) {
  if (says_x(tokens)) return tokens;
  const auto measured = [&](std::size_t k) {
    return k + 1 < tokens.size() && tokens[k].kind == TokenKind::Number && tokens[k + 1].raw == "±";
  };
  Tokens read = tokens;
  for (std::size_t k = 1; k + 2 < tokens.size(); ++k) {
    const bool power = tokens[k].kind == TokenKind::Number && tokens[k + 1].raw == "^" && !tokens[k + 1].space_before;
    if (!power) continue;
    for (std::size_t j = 0; j < k; ++j)
      if (measured(j) && tokens[j].value == tokens[k].value) {
        read[k].kind = TokenKind::Word;
        read[k].text = read[k].raw = "x";
        break;
      }
  }
  return read;
}

}  // namespace qv
