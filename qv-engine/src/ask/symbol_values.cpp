// Values a question gives its letters, read where the letters stand among a written distribution's parameters:
// "H1: μ ~ N(10, τ²) with τ = 1" writes N(10, 1²).
#include <string>

#include "qv/ask_lexicon.hpp"
#include "qv/ask_reading.hpp"
#include "qv/ask_words.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

// Whether the token at `k` stands among a written distribution's parameters: after its opening bracket or a comma,
// before a comma, a closing bracket or a power, with no closing bracket between it and the last opening one. A
// quantity's call ("u(x)", "Var(Y)") names its letter, not a value.
bool among_parameters(const Tokens& tokens, std::size_t k) {
  if (k == 0 || k + 1 >= tokens.size()) return false;
  const std::string& before = tokens[k - 1].raw;
  const std::string& after = tokens[k + 1].raw;
  if ((before != "(" && before != ",") || (after != ")" && after != "," && after != "^")) return false;
  for (std::size_t j = k; j-- > 0;) {
    if (tokens[j].raw == ")") return false;
    if (tokens[j].raw == "(")
      return j > 0 && lex(Lex::distribution_names).contains(tokens[j - 1].text) && !tokens[j].space_before;
  }
  return false;
}

}  // namespace

Tokens with_symbol_values_in_calls(const Tokens& tokens) {
  Tokens read = tokens;
  constexpr std::size_t kLongestLetter = 3;  // "τ", "κ0", "a_0"
  for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
    const Token& letter = tokens[i];
    const bool given = letter.kind == TokenKind::Word && utf8_length(letter.text) <= kLongestLetter &&
                       tokens[i + 1].raw == "=" && tokens[i + 2].kind == TokenKind::Number;
    if (!given) continue;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      if (k == i || tokens[k].text != letter.text || !among_parameters(tokens, k)) continue;
      Token value = tokens[i + 2];
      value.space_before = tokens[k].space_before;
      read[k] = value;
    }
  }
  return read;
}

}  // namespace qv
