// "P(M2) = P(M3) = 0.25": two quantities set equal to one value, read as each set equal to it.
#include <optional>

#include "qv/ask_reading.hpp"

namespace qv {

namespace {

// The end (one past) of a quantity written at `k`: a word, or a word and its call in brackets ("P(M3)").
std::optional<std::size_t> quantity_end(const Tokens& t, std::size_t k) {
  constexpr std::size_t kLongestCall = 8;
  if (k >= t.size() || t[k].kind != TokenKind::Word) return std::nullopt;
  if (k + 1 >= t.size() || t[k + 1].raw != "(" || t[k + 1].space_before) return k + 1;
  for (std::size_t j = k + 2; j < t.size() && j <= k + kLongestCall; ++j) {
    if (t[j].raw == "(" || t[j].raw == "=") return std::nullopt;
    if (t[j].raw == ")") return j + 1;
  }
  return std::nullopt;
}

}  // namespace

Tokens with_chained_equalities_split(const Tokens& tokens) {
  Tokens read;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    // "… = P(M3) = 0.25" after a quantity: the quantity in the middle takes the value too.
    const std::optional<std::size_t> middle_end = tokens[k].raw == "=" ? quantity_end(tokens, k + 1) : std::nullopt;
    const bool chained = middle_end && *middle_end + 1 < tokens.size() && tokens[*middle_end].raw == "=" &&
                         tokens[*middle_end + 1].kind == TokenKind::Number && k > 0 &&
                         (tokens[k - 1].kind == TokenKind::Word || tokens[k - 1].raw == ")");
    if (!chained) {
      read.push_back(tokens[k]);
      continue;
    }
    const Token& value = tokens[*middle_end + 1];
    Token comma = tokens[k];
    comma.raw = comma.text = ",";
    comma.space_before = false;
    read.push_back(tokens[k]);
    read.push_back(value);
    read.push_back(comma);
    read.insert(read.end(), tokens.begin() + static_cast<std::ptrdiff_t>(k + 1),
                tokens.begin() + static_cast<std::ptrdiff_t>(*middle_end + 2));
    k = *middle_end + 1;
  }
  return read;
}

}  // namespace qv
