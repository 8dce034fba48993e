// Names a question gives to a product or a quotient of the quantities it names: "Area = length × width", "density
// is mass divided by volume", "R = V/I".
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "qv/ask_lexicon.hpp"
#include "qv/ask_reading.hpp"
#include "qv/ask_words.hpp"

namespace qv {

namespace {

// "a = 12.0 ± 0.3": a letter the question gives a value.
bool given_a_value(const Tokens& tokens, const std::string& letter) {
  for (std::size_t j = 0; j + 1 < tokens.size(); ++j)
    if (tokens[j].text == letter && tokens[j + 1].raw == "=") return true;
  return false;
}

// "Resistance is computed as voltage over current … the uncertainty of R": a capital letter the question gives no
// value of its own stands for the named quantity it opens ("I" is the one asking).
bool initial_of(const Tokens& tokens, const Token& t, const std::string& name) {
  return t.raw.size() == 1 && std::isupper(static_cast<unsigned char>(t.raw[0])) && t.text[0] == name[0] &&
         !lex(Lex::acting_persons).contains(t.text) && !given_a_value(tokens, t.text);
}

}  // namespace

std::optional<std::string> operation_of_named(const Tokens& tokens, std::size_t k) {
  // "lab, and over the years": small words name no quantity, but a capital letter does ("R = V/I"), and so does a
  // letter the question gives a value ("a = 12.0 ± 0.3 … a divided by b").
  const auto named = [&](std::size_t at) {
    if (at >= tokens.size() || tokens[at].kind != TokenKind::Word) return false;
    const std::string& raw = tokens[at].raw;
    if (tokens[at].spelled || number_in_words(tokens[at].text)) return false;
    if (!is_stop_word(tokens[at].text)) return true;
    const bool capital = std::isupper(static_cast<unsigned char>(raw[0]));
    return raw.size() == 1 && (capital || given_a_value(tokens, tokens[at].text));
  };
  if (!named(k) || k + 2 >= tokens.size()) return std::nullopt;
  // "voltage over current": a word of division between two named quantities divides as "/" does. A product or a
  // quotient's words, of those an operation's kin hold; a sum or a difference of named things is read by the steps
  // that read sums.
  const auto kin_at = [&](std::size_t at) -> const std::vector<std::string>* {
    const Token& op = tokens[at];
    std::string_view said = op.text;
    if (const std::optional<std::string_view> sign = lex(Lex::sign_operations).value_of(op.raw)) said = *sign;
    else if (lex(Lex::division_words).contains(op.text)) said = lex(Lex::sign_operations).value_of("/").value_or(said);
    const std::vector<std::string>* kin = lex(Lex::operation_kin).group_of(said);
    const auto holds = [&](std::string_view w) { return kin && std::find(kin->begin(), kin->end(), w) != kin->end(); };
    return holds("times") || holds("divided") ? kin : nullptr;
  };
  // "dry mass / core volume": the first quantity's name may have a word or two before its operation.
  constexpr std::size_t kLongestName = 3;
  std::size_t at = k + 1;
  while (at + 1 < tokens.size() && at < k + kLongestName && !kin_at(at) && named(at) &&
         !lex(Lex::each_words).contains(tokens[at].text))
    ++at;
  // "crashes per day", "deer per night": a count of each item, no quotient of two quantities.
  if (at + 1 >= tokens.size() || lex(Lex::each_words).contains(tokens[at].text)) return std::nullopt;
  const std::vector<std::string>* kin = kin_at(at);
  if (!kin) return std::nullopt;
  const auto noun = std::find_if(kin->begin(), kin->end(), [](const std::string& w) {
    return lex(Lex::operation_nouns).contains(w);
  });
  const std::size_t next = tokens[at + 1].text == "by" ? at + 2 : at + 1;
  if (noun == kin->end() || !named(next)) return std::nullopt;
  // "BMI = mass / height²": a quantity raised to a power makes a product of powers, no plain quotient.
  if (next + 1 < tokens.size() && tokens[next + 1].raw == "^") return std::nullopt;
  return *noun;
}

std::optional<std::pair<std::string, std::string>> name_given_to_an_operation(const Tokens& tokens, std::size_t i) {
  if (i + 3 >= tokens.size() || tokens[i].kind != TokenKind::Word) return std::nullopt;
  // "density = mass / volume", "density is mass divided by volume", "the block's density as mass over volume".
  const Token& link = tokens[i + 1];
  const bool equated = link.raw == "=" || lex(Lex::equality_verbs).contains(link.text);
  if (!equated && !lex(Lex::definition_fillers).contains(link.text)) return std::nullopt;
  std::size_t first = i + 2;
  while (first < tokens.size() && lex(Lex::definition_fillers).contains(tokens[first].text)) ++first;
  if (first < tokens.size() && lex(Lex::articles).contains(tokens[first].text)) ++first;
  // "demand is low / high": after a verb, a slash between two words offers either, as "low or high" would.
  if (link.raw != "=" && first + 1 < tokens.size() && tokens[first + 1].raw == "/") return std::nullopt;
  std::optional<std::string> noun = operation_of_named(tokens, first);
  if (!noun) return std::nullopt;
  return std::pair{tokens[i].text, std::move(*noun)};
}

Tokens with_formula_names_read(const Tokens& tokens) {
  Tokens read = tokens;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const auto given = name_given_to_an_operation(tokens, i);
    if (!given) continue;
    // After the definition's name, sign and first quantity. A letter is a name in its own case: "r" is no "R".
    const bool letter = tokens[i].raw.size() == 1;
    for (std::size_t j = i + 4; j < read.size(); ++j) {
      if (read[j].kind != TokenKind::Word) continue;
      const bool same = letter ? read[j].raw == tokens[i].raw : read[j].text == given->first;
      if (same || initial_of(tokens, read[j], given->first)) read[j].text = given->second;
    }
  }
  return read;
}

Tokens with_operations_named(const Tokens& tokens) {
  Tokens named;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0 && tokens[i - 1].text == "of")
      if (const std::optional<std::string> noun = operation_of_named(tokens, i))
        named.push_back(written_word(tokens[i], *noun));
    named.push_back(tokens[i]);
  }
  return named;
}

}  // namespace qv
