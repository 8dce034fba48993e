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

// "u1 = 0.8 (ν = 9), u2 = 0.5 (ν = 4)": a letter without a number, given a value in brackets right after a numbered
// letter's value, takes that letter's number. The numbered letters and the number.
std::optional<std::pair<std::string, std::size_t>> numbered_by_the_value_before(const Tokens& tokens, std::size_t k) {
  constexpr std::size_t kFromTheNumbered = 4;  // "u1 = 0.8 ("
  if (k < kFromTheNumbered || tokens[k - 1].raw != "(" || tokens[k].kind != TokenKind::Word) return std::nullopt;
  if (tokens[k].raw.find_first_of("0123456789") != std::string::npos || !assigns_a_plain_number(tokens, k) ||
      k + 3 >= tokens.size() || tokens[k + 3].raw != ")")
    return std::nullopt;
  const std::size_t numbered = k - kFromTheNumbered;
  if (!assigns_a_plain_number(tokens, numbered)) return std::nullopt;
  return letters_and_number(tokens[numbered]);
}

}  // namespace

// Numbered letters given their values one by one, 1, 2, … in turn and said nowhere else (not in a formula "y = x1 +
// x2", nor in "u(x1)"), are the list their letter writes with "_i", in the place of the first; the others, with the
// brackets around them and the comma before them, go. A numbered letter that is an input's own symbol ("a1") is
// that input's.
Tokens with_numbered_values_listed(const Tokens& tokens, const WordSet& input_symbols) {
  std::map<std::string, std::vector<NumberedValue>> by_letters;
  std::map<std::string, std::size_t> mentions;
  std::map<std::string, std::string> numbered_after;  // "ν" of "u1 = 0.8 (ν = 9)": "u"
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    std::optional<std::pair<std::string, std::size_t>> named = letters_and_number(tokens[k]);
    if (!named)
      if (const std::optional<std::pair<std::string, std::size_t>> owner = numbered_by_the_value_before(tokens, k)) {
        named = std::pair{tokens[k].raw, owner->second};
        numbered_after[tokens[k].raw] = owner->first;
      }
    if (!named || input_symbols.contains(tokens[k].text)) continue;
    ++mentions[named->first];
    if (assigns_a_plain_number(tokens, k)) by_letters[named->first].push_back({k, named->second});
  }
  const auto in_turn = [&](const std::string& letters) {
    const auto found = by_letters.find(letters);
    if (found == by_letters.end()) return false;
    const std::vector<NumberedValue>& values = found->second;
    bool told = values.size() >= 2 && mentions[letters] == values.size();
    for (std::size_t i = 0; told && i < values.size(); ++i) told = values[i].index == i + 1;
    return told;
  };
  std::vector<bool> dropped(tokens.size(), false);
  std::map<std::size_t, Tokens> written;  // the list written at its first value's name
  for (const auto& [letters, values] : by_letters) {
    // A letter numbered by the values before it is a list only beside theirs.
    const auto owner = numbered_after.find(letters);
    if (!in_turn(letters) || (owner != numbered_after.end() && !in_turn(owner->second))) continue;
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
