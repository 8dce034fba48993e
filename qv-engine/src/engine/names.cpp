/*
 * Matches the name a request uses for a quantity to one symbol of a relation, and splits a given
 * value into a number and a unit text. Name matching goes from strict to loose: exact symbol, kind
 * with role, kind alone, pack label, description. After the exact match, a step succeeds only when
 * a single symbol fits, so ambiguity is not settled by symbol order. The unit text is passed on
 * unchecked, for the caller to parse.
 */
#include "qv/names.hpp"


#include "qv/decimal.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

// The one symbol that passes `fits`; none when no symbol or several do.
template <class Fits>
std::optional<std::string> single(const std::vector<RelationSymbol>& symbols, Fits fits) {
  const RelationSymbol* found = nullptr;
  for (const RelationSymbol& s : symbols) {
    if (!fits(s)) continue;
    if (found) return std::nullopt;
    found = &s;
  }
  if (!found) return std::nullopt;
  return found->name;
}

// single() returns nothing both for no match and for several; this count tells the two apart.
template <class Fits>
std::size_t count_fitting(const std::vector<RelationSymbol>& symbols, Fits fits) {
  std::size_t n = 0;
  for (const RelationSymbol& s : symbols) n += fits(s) ? 1 : 0;
  return n;
}

std::string replace_char(std::string s, char from, char to) {
  for (char& c : s)
    if (c == from) c = to;
  return s;
}

}  // namespace

std::optional<std::string> resolve_input_name(const std::vector<RelationSymbol>& symbols, const ModelPack& pack,
                                              std::string_view name) {
  for (const RelationSymbol& s : symbols)
    if (s.name == name) return s.name;

  // "Initial_Speed " becomes "initial speed". Pack labels are looked up in this form, so a label
  // key stored with capitals or underscores can't match.
  const std::string normalised = replace_char(unicode_lower(trim_unicode_space(name)), '_', ' ');

  // This step compares the raw name, so case and spaces count. "speed/" means the role "plain",
  // and a name with a slash is decided here without trying the later steps.
  if (auto slash = name.find('/'); slash != std::string_view::npos) {
    const std::string_view kind = name.substr(0, slash);
    const std::string_view role = slash + 1 < name.size() ? name.substr(slash + 1) : std::string_view("plain");
    return single(symbols, [&](const RelationSymbol& s) { return s.kind == kind && s.role == role; });
  }

  const std::string kind_key = replace_char(normalised, ' ', '_');
  if (auto by_kind = single(symbols, [&](const RelationSymbol& s) { return s.kind == kind_key; })) return by_kind;

  if (auto label = pack.labels.find(normalised); label != pack.labels.end()) {
    const auto& [kind, role] = label->second;
    auto both = [&](const RelationSymbol& s) { return s.kind == kind && s.role == role; };
    // Several symbols with the label's kind and role leave the name unresolved; falling back to
    // the kind alone is for when none has both.
    if (count_fitting(symbols, both) > 0) return single(symbols, both);
    return single(symbols, [&](const RelationSymbol& s) { return s.kind == kind; });
  }

  // Symbols without a description are skipped, or a blank name would match them.
  return single(symbols, [&](const RelationSymbol& s) { return !s.desc.empty() && unicode_lower(s.desc) == normalised; });
}

// Numbers take the default unit. For text, "-3.5e2 km" gives -350 and "km", and "12" gives 12 with
// the default unit.
std::optional<std::pair<double, std::string>> split_quantity(const InputValue& value, std::string_view default_unit) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::pair{static_cast<double>(*i), std::string(default_unit)};
  if (const auto* d = std::get_if<double>(&value)) return std::pair{*d, std::string(default_unit)};
  const auto* text = std::get_if<std::string>(&value);
  if (!text) return std::nullopt;

  std::string_view t = *text;
  std::size_t pos = 0;
  while (pos < t.size()) {
    std::size_t next = pos;
    // pos moves only past a character known to be a space, so it ends at the first byte of the
    // first other character.
    if (!is_unicode_space(utf8_next(t, next))) break;
    pos = next;
  }
  if (pos == t.size()) return std::nullopt;
  auto is_digit = [&](std::size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
  const std::size_t start = pos;
  if (t[pos] == '+' || t[pos] == '-') ++pos;
  const std::size_t digits_start = pos;
  while (is_digit(pos)) ++pos;
  // At least one digit must follow the sign, directly or after a point: ".5" and "5." pass, "."
  // and "km" don't.
  if (pos == digits_start && !(pos < t.size() && t[pos] == '.' && is_digit(pos + 1))) return std::nullopt;
  if (pos < t.size() && t[pos] == '.') {
    ++pos;
    while (is_digit(pos)) ++pos;
  }
  if (pos < t.size() && (t[pos] == 'e' || t[pos] == 'E')) {
    std::size_t k = pos + 1;
    if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
    // The exponent is consumed only if it has digits. In "5eV" the scan goes back to just after
    // the 5, leaving "eV" as the unit.
    if (is_digit(k)) {
      while (is_digit(k)) ++k;
      pos = k;
    }
  }
  std::string_view number = t.substr(start, pos - start);
  bool negative = !number.empty() && number.front() == '-';
  if (!number.empty() && (number.front() == '+' || number.front() == '-')) number.remove_prefix(1);
  auto x = read_unsigned_decimal(number);
  if (!x) return std::nullopt;
  std::string unit(trim_unicode_space(t.substr(pos)));
  if (unit.empty()) unit = default_unit;
  return std::pair{negative ? -*x : *x, std::move(unit)};
}

}  // namespace qv
