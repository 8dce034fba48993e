// Ranges: "between 2 and 5", "from 0 to 3", "over 0–10 mg" or "over [0, 3]", for a capability's lower and upper
// ends.
#include "ask/notation_steps.hpp"

#include "qv/ask_values.hpp"
#include "qv/coerce.hpp"

namespace qv::notation {

// The range that starts at token `k`: "between 2 and 5", "from 0 to 3", "over 0–10 mg", or two numbers in brackets
// after a word that makes them a range ("points in [0, 3]").
std::optional<NotationSteps::StatedRange> NotationSteps::range_at(std::size_t k) const {
  const auto free_number = [&](std::size_t at) {
    return at < t_.size() && t_[at].kind == TokenKind::Number && !used_[at];
  };
  // "between 2 and 5", "from 0 to 3": the word before the lower end, and the one between the ends. "between day 0
  // and day 30", "from 0 mg to 10 mg": each end may be said with the same noun before it or the same unit after it.
  const std::optional<std::string_view> joins =
      t_[k].kind == TokenKind::Word ? lex(Lex::range_bounds).value_of(t_[k].text) : std::nullopt;
  if (joins) {
    const bool noun_before = k + 2 < t_.size() && t_[k + 1].kind == TokenKind::Word && free_number(k + 2);
    const std::size_t lower = noun_before ? k + 2 : k + 1;
    const bool unit_after = !noun_before && lower + 1 < t_.size() && t_[lower + 1].kind == TokenKind::Word &&
                            !is_word(t_, lower + 1, *joins);
    const std::size_t joiner = unit_after ? lower + 2 : lower + 1;
    const std::size_t upper = noun_before ? joiner + 2 : joiner + 1;
    const bool ends_alike = (!noun_before || is_word(t_, joiner + 1, t_[k + 1].text)) &&
                            (!unit_after || is_word(t_, upper + 1, t_[lower + 1].text));
    if (is_word(t_, joiner, *joins) && ends_alike && free_number(lower) && free_number(upper))
      return StatedRange{t_[lower].value, t_[upper].value, lower, upper};
    return std::nullopt;
  }
  if (std::optional<StatedRange> bounds = integral_bounds_at(k)) return bounds;
  const std::size_t b = k + 1;
  // "over 0–10 mg", "within 2 to 5": two numbers joined as a range's ends after a word that makes them one.
  if (is_word_in(t_, k, Lex::range_prepositions) && free_number(b) && b + 2 < t_.size() &&
      lex(Lex::item_range_joiners).contains(t_[b + 1].raw) && free_number(b + 2))
    return StatedRange{t_[b].value, t_[b + 2].value, b, b + 2};
  if (!is_word_in(t_, k, Lex::range_prepositions) || b >= t_.size() || used_[b] || t_[b].kind != TokenKind::List)
    return std::nullopt;
  std::optional<json::Value> ends = parse_list_value(t_[b].raw);
  if (!ends || list_depth(*ends) != 1 || ends->items().size() != 2) return std::nullopt;
  auto lower = json_finite_number(ends->items()[0]);
  auto upper = json_finite_number(ends->items()[1]);
  if (!lower || !upper) return std::nullopt;
  return StatedRange{*lower, *upper, b, b};
}

// "∫_0^2 f(t) dt", "∫₀⁴", "∫_{0}^{1.5}": the bounds written on the integral sign, the lower one after "_" and the upper
// one after "^", each a number or a number in braces.
std::optional<NotationSteps::StatedRange> NotationSteps::integral_bounds_at(std::size_t k) const {
  if (t_[k].raw != "∫") return std::nullopt;
  // The bound at `at`: its value, and the token after it.
  const auto bound_at = [&](std::size_t at) -> std::optional<std::pair<double, std::size_t>> {
    if (at < t_.size() && t_[at].kind == TokenKind::Number && !used_[at]) return std::pair{t_[at].value, at + 1};
    const bool braced = at + 2 < t_.size() && t_[at].raw == "{" && t_[at + 1].kind == TokenKind::Number &&
                        t_[at + 2].raw == "}";
    if (braced) return std::pair{t_[at + 1].value, at + 3};
    return std::nullopt;
  };
  const std::size_t at = k + 1;
  std::optional<std::pair<double, std::size_t>> lower;
  // "∫_0" is written as one word; "∫_{0}" and "∫_ 0" part the mark from the bound.
  const bool joined = at < t_.size() && t_[at].kind == TokenKind::Word && t_[at].raw.size() > 1 && t_[at].raw[0] == '_';
  if (joined) {
    const std::optional<double> value = parse_float_text(std::string_view(t_[at].raw).substr(1));
    if (value) lower = std::pair{*value, at + 1};
  }
  if (!joined && at < t_.size() && t_[at].raw == "_") lower = bound_at(at + 1);
  if (!lower || lower->second >= t_.size() || t_[lower->second].raw != "^") return std::nullopt;
  const std::optional<std::pair<double, std::size_t>> upper = bound_at(lower->second + 1);
  if (!upper) return std::nullopt;
  return StatedRange{lower->first, upper->first, k + 1, upper->second - 1};
}

void NotationSteps::ranges() {
  std::optional<std::size_t> lower, upper;
  for (std::size_t j = 0; j < roles_.size(); ++j) {
    if (!roles_[j].qualifier.empty() || !roles_[j].group.empty() || !numeric(p_.inputs[j]) || !free(j)) continue;
    if (roles_[j].base == "lower") lower = j;
    if (roles_[j].base == "upper") upper = j;
  }
  if (!lower || !upper) return;
  std::optional<StatedRange> placed;
  for (std::size_t k = 0; k + 1 < t_.size(); ++k) {
    std::optional<StatedRange> range = range_at(k);
    if (!range || !(range->lower < range->upper)) continue;
    // "points in [0, 3] ... the integral from 0 to 3": the same range said again is read with the first; a
    // different one stays unread, and doubts the reading.
    if (placed && (range->lower != placed->lower || range->upper != placed->upper)) continue;
    if (!placed) {
      give(*lower, number_for(p_.inputs[*lower], range->lower));
      give(*upper, number_for(p_.inputs[*upper], range->upper));
      placed = range;
    }
    use(range->first, range->first);
    if (range->last != range->first) use(range->last, range->last);
  }
}

}  // namespace qv::notation
