/*
 * Scans two small notations from left to right: a logic formula and a list of truth assignments.
 * parse_logic_formula records where each variable stands, counts the operators and refuses
 * characters it does not know; it checks neither word order nor bracket balance, so a result means
 * known tokens, not a well-formed formula. parse_truth_assignments records the byte range of each
 * value rather than the value itself. Both give an empty optional at the first thing they cannot
 * read, and they share the limits on text length and number of variables.
 */
#include <algorithm>
#include <array>

#include "qv/figures_logic.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

constexpr std::size_t kMaxTextBytes = 400;
constexpr std::size_t kMaxVariables = 6;

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool word_start(char c) { return ascii_letter(c) || c == '_'; }
bool word_char(char c) { return ascii_letter(c) || ascii_digit(c) || c == '_'; }

// Only A to Z change, each to the letter 32 higher in ASCII, so the length stays the same and the
// bytes of multi-byte UTF-8 characters pass through untouched.
std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

bool operator_symbol(char32_t cp) {
  static constexpr std::array<char32_t, 13> kSymbols = {U'!', U'&', U'^', U'|', U'~', U'\u00AC', U'\u2192',
                                                        U'\u2194', U'\u21D2', U'\u21D4', U'\u2227', U'\u2228', U'\u2295'};
  return std::find(kSymbols.begin(), kSymbols.end(), cp) != kSymbols.end();
}

// A comma or semicolon separates pairs but is no blank, so it may not stand next to the ':' or '='
// inside a pair.
bool separator(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ' || c == ',' || c == ';'; }
bool blank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

}  // namespace

std::optional<LogicFormula> parse_logic_formula(std::string_view text) {
  if (text.size() > kMaxTextBytes) return std::nullopt;
  static constexpr std::array<std::string_view, 9> kOperatorWords = {"or",  "and", "not",  "xor",    "iff",
                                                                     "nor", "nand", "xnor", "implies"};
  LogicFormula f;
  std::size_t operators = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const char c = text[pos];
    if (word_start(c)) {
      // The whole word is taken before it is classified, so "nor" is not read as "or" and "order"
      // stays a variable. Operator words and true/false match in either case, while variables keep
      // their spelling: A and a are two variables.
      std::size_t end = pos;
      while (end < text.size() && word_char(text[end])) ++end;
      const std::string word = ascii_lower(text.substr(pos, end - pos));
      if (std::find(kOperatorWords.begin(), kOperatorWords.end(), word) != kOperatorWords.end())
        ++operators;
      else if (word != "true" && word != "false")
        f.occurrences.push_back({pos, end, std::string(text.substr(pos, end - pos))});
      pos = end;
      continue;
    }
    if (c == '0' || c == '1') {
      // A 0 or 1 counts as a constant only when it stands alone; "10", "1.5" and "0x" are refused.
      // At the end of the text a blank takes the place of the next character.
      const char next = pos + 1 < text.size() ? text[pos + 1] : ' ';
      if (next == '.' || ascii_letter(next) || ascii_digit(next)) return std::nullopt;
      ++pos;
      continue;
    }
    if (ascii_digit(c)) return std::nullopt;
    if (c == '-' || c == '=') {
      if (pos + 1 >= text.size() || text[pos + 1] != '>') return std::nullopt;
      ++operators;
      pos += 2;
      continue;
    }
    if (c == '<') {
      if (!text.substr(pos).starts_with("<->") && !text.substr(pos).starts_with("<=>")) return std::nullopt;
      ++operators;
      pos += 3;
      continue;
    }
    std::size_t next = pos;
    // A symbol may take several bytes, so utf8_next decodes one character and moves next past it.
    // Each branch below that goes on must copy next into pos, or the loop would not advance.
    const char32_t cp = utf8_next(text, next);
    if (is_unicode_space(cp) || cp == U'(' || cp == U')') {
      pos = next;
      continue;
    }
    if (!operator_symbol(cp)) return std::nullopt;
    ++operators;
    pos = next;
  }
  // Occurrences keep every use in text order, while variables are the sorted distinct names: "b
  // and a or b" gives three occurrences and the variables a and b. The sort must come first, as
  // unique only removes neighbouring duplicates.
  for (const auto& o : f.occurrences) f.variables.push_back(o.name);
  std::sort(f.variables.begin(), f.variables.end());
  f.variables.erase(std::unique(f.variables.begin(), f.variables.end()), f.variables.end());
  if (operators == 0 || f.variables.empty() || f.variables.size() > kMaxVariables) return std::nullopt;
  return f;
}

std::optional<std::vector<TruthAssignment>> parse_truth_assignments(std::string_view text) {
  if (text.empty() || text.size() > kMaxTextBytes) return std::nullopt;
  std::vector<TruthAssignment> out;
  std::size_t pos = 0;
  while (true) {
    while (pos < text.size() && separator(text[pos])) ++pos;
    // Trailing separators end the loop here. Text made of nothing but separators does too, and is
    // refused below because no pair was stored.
    if (pos == text.size()) break;
    if (!word_start(text[pos])) return std::nullopt;
    const std::size_t name_start = pos;
    while (pos < text.size() && word_char(text[pos])) ++pos;
    const std::string name(text.substr(name_start, pos - name_start));
    while (pos < text.size() && blank(text[pos])) ++pos;
    if (pos == text.size() || (text[pos] != ':' && text[pos] != '=')) return std::nullopt;
    ++pos;
    while (pos < text.size() && blank(text[pos])) ++pos;
    const std::size_t value_start = pos;
    while (pos < text.size() && (ascii_letter(text[pos]) || ascii_digit(text[pos]))) ++pos;
    // The full run of letters and digits is compared, so "true1" is one unknown value and not
    // "true" with something left over.
    const std::string value = ascii_lower(text.substr(value_start, pos - value_start));
    static constexpr std::array<std::string_view, 6> kValues = {"true", "false", "1", "0", "t", "f"};
    if (std::find(kValues.begin(), kValues.end(), value) == kValues.end()) return std::nullopt;
    // A repeated name refuses the whole text instead of letting one value win. Names are compared
    // with their case, so "A=1, a=0" holds two pairs.
    const bool repeated = std::any_of(out.begin(), out.end(), [&](const TruthAssignment& a) { return a.name == name; });
    if (repeated || out.size() == kMaxVariables) return std::nullopt;
    // The range covers the value alone, with its end exclusive: "p = T, q=0" stores 4 to 5 for p
    // and 9 to 10 for q.
    out.push_back({name, value_start, pos});
    if (pos == text.size()) break;
    // Only separators may stand between pairs.
    if (!separator(text[pos])) return std::nullopt;
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace qv
