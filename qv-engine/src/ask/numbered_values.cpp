// Values given letter by letter: "u1 = 0.12 (ν1 = 4), u2 = 0.08 (ν2 = 9)" writes the lists "u_i = (0.12, 0.08)" and
// "ν_i = (4, 9)".
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "qv/ask_reading.hpp"
#include "qv/ask_words.hpp"

namespace qv {

namespace {

struct NumberedValue {
  std::size_t name;  // the token of "u2"; its value is two tokens on
  std::size_t index;
};

// "u2", "ν12": a word of letters and then digits; its letters and its number, the number from 1.
std::optional<std::pair<std::string, std::size_t>> letters_and_number(const Token& t) {
  if (t.kind != TokenKind::Word) return std::nullopt;
  const std::size_t digits = t.raw.find_first_of("0123456789");
  if (digits == 0 || digits == std::string::npos || t.raw.find_first_not_of("0123456789", digits) != std::string::npos)
    return std::nullopt;
  const std::size_t number = std::stoul(t.raw.substr(digits, 6));
  if (number == 0) return std::nullopt;
  return std::pair{t.raw.substr(0, digits), number};
}

// "u2 = 0.08": a plain number given to a numbered letter, with nothing after it that makes it more ("± 0.01",
// "u2 = 0.08 mm").
bool assigns_a_plain_number(const Tokens& tokens, std::size_t k) {
  if (k + 2 >= tokens.size() || tokens[k + 1].raw != "=" || tokens[k + 2].kind != TokenKind::Number) return false;
  const std::size_t after = k + 3;
  return after >= tokens.size() || (tokens[after].kind == TokenKind::Symbol && tokens[after].raw != "±" &&
                                    tokens[after].raw != "%" && tokens[after].raw != "^");
}

}  // namespace

// Numbered letters given their values one by one, 1, 2, … in turn and said nowhere else (not in a formula "y = x1 +
// x2", nor in "u(x1)"), are the list their letter writes with "_i", in the place of the first; the others, with the
// brackets around them and the comma before them, go. A numbered letter that is an input's own symbol ("a1") is
// that input's.
Tokens with_numbered_values_listed(const Tokens& tokens, const WordSet& input_symbols) {
  std::map<std::string, std::vector<NumberedValue>> by_letters;
  std::map<std::string, std::size_t> mentions;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const auto named = letters_and_number(tokens[k]);
    if (!named || input_symbols.contains(tokens[k].text)) continue;
    ++mentions[named->first];
    if (assigns_a_plain_number(tokens, k)) by_letters[named->first].push_back({k, named->second});
  }
  std::vector<bool> dropped(tokens.size(), false);
  std::map<std::size_t, Tokens> written;  // the list written at its first value's name
  for (const auto& [letters, values] : by_letters) {
    bool in_turn = values.size() >= 2 && mentions[letters] == values.size();
    for (std::size_t i = 0; in_turn && i < values.size(); ++i) in_turn = values[i].index == i + 1;
    if (!in_turn) continue;
    std::string list = letters + "_i = (";
    for (std::size_t i = 0; i < values.size(); ++i) list += (i ? ", " : "") + tokens[values[i].name + 2].raw;
    written[values.front().name] = tokenize_question(list + ")");
    for (const NumberedValue& v : values) {
      const std::size_t first = v.name, last = v.name + 2;
      for (std::size_t k = first; k <= last; ++k) dropped[k] = true;
      if (first > 0 && last + 1 < tokens.size() && tokens[first - 1].raw == "(" && tokens[last + 1].raw == ")")
        dropped[first - 1] = dropped[last + 1] = true;
    }
  }
  if (written.empty()) return tokens;
  Tokens out;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (auto list = written.find(k); list != written.end()) {
      out.insert(out.end(), list->second.begin(), list->second.end());
      continue;
    }
    if (dropped[k]) {
      // The comma that parted the dropped value from what came before goes with it.
      if (!out.empty() && joins_items(out.back())) out.pop_back();
      continue;
    }
    out.push_back(tokens[k]);
  }
  return out;
}

}  // namespace qv
