// A value told with its uncertainty written as a call on its name: "x1 = 15.3, u(x1) = 0.4" is "x1 = 15.3 ± 0.4".
#include <optional>
#include <string>

#include "qv/ask_reading.hpp"
#include "qv/ask_words.hpp"
#include "qv/ask_values.hpp"

namespace qv {

std::optional<std::size_t> uncertainty_call_at(const Tokens& tokens, std::size_t k) {
  if (k + 4 >= tokens.size() || tokens[k].text != "u" || tokens[k + 1].raw != "(" || tokens[k + 1].space_before ||
      tokens[k + 2].kind != TokenKind::Word || tokens[k + 3].raw != ")")
    return std::nullopt;
  const std::size_t v = tokens[k + 4].raw == "=" || tokens[k + 4].raw == ":" ? k + 5 : k + 4;
  if (v >= tokens.size() || tokens[v].kind != TokenKind::Number) return std::nullopt;
  return v;
}

namespace {

bool joins(const Token& t) { return t.raw == "," || t.raw == ";"; }

}  // namespace

// "x1 = 15.3, u(x1) = 0.4", "r = 1.52 cm, u(r) = 0.01 cm": the uncertainty told right after the value, by a call on
// the value's name, is written beside the value with "±", where the readers of pairs read it.
Tokens with_named_uncertainties_paired(const Tokens& tokens) {
  Tokens out;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    out.push_back(tokens[k]);
    if (k + 2 >= tokens.size() || tokens[k].kind != TokenKind::Word || tokens[k + 1].raw != "=" ||
        tokens[k + 2].kind != TokenKind::Number)
      continue;
    // The value and its unit, then a comma before the call.
    std::size_t after = k + 3;
    if (const std::optional<UnitReading> unit = read_unit_after(tokens, k + 2)) after += unit->token_count;
    const std::size_t call = after < tokens.size() && joins(tokens[after]) ? after + 1 : after;
    const std::optional<std::size_t> uncertainty = uncertainty_call_at(tokens, call);
    if (!uncertainty || tokens[call + 2].text != tokens[k].text) continue;
    out.insert(out.end(), tokens.begin() + static_cast<std::ptrdiff_t>(k + 1),
               tokens.begin() + static_cast<std::ptrdiff_t>(after));
    Token sign = tokens[call];
    sign.kind = TokenKind::Symbol;
    sign.raw = sign.text = "±";
    out.push_back(std::move(sign));
    out.push_back(tokens[*uncertainty]);
    k = *uncertainty;
  }
  return out;
}

}  // namespace qv
