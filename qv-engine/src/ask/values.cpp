// Units, lists and value comparisons of stated values.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "qv/ask_values.hpp"
#include "qv/decimal.hpp"
#include "qv/utf8.hpp"

namespace qv {
namespace {

// Turns written units and lists into values and decides when two stated values count as the same.
// List text goes to the strict JSON parser first and to LooseListReader when that fails, and both
// results must pass has_list_shape. values_agree relies on that reading to compare strings as
// lists, and falls back to comparing their tokens. Number comparisons end in close_within, which
// refuses anything not finite. Nothing is kept between calls; the reader's position lives only for
// one parse.
constexpr std::size_t kMaxUnitTokens = 7;
constexpr std::size_t kMaxListElements = 2000;
// Depth counts from 0 at the outer bracket and bounds the reader's recursion; has_list_shape then
// lets through three nested levels.
constexpr std::size_t kMaxListDepth = 3;
constexpr std::string_view kUnitSymbols[] = {"/", "^", "*", "(", ")", "°", "%", "-"};

bool is_unit_symbol(std::string_view raw) {
  return std::find(std::begin(kUnitSymbols), std::end(kUnitSymbols), raw) != std::end(kUnitSymbols);
}

// The reader of lists that strict JSON refuses ("[+1, .5]", "[1, 2,]"), over code points.
class LooseListReader {
 public:
  explicit LooseListReader(std::string_view text) : text_(text) {}

  // The list must use up the whole text, so "[1] 2" is refused.
  std::optional<json::Value> read_whole() {
    auto list = read_list(0);
    if (!list || pos_ != text_.size()) return std::nullopt;
    return list;
  }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  char32_t peek() const {
    std::size_t p = pos_;
    return utf8_next(text_, p);
  }
  void skip_space() {
    while (!at_end()) {
      std::size_t p = pos_;
      if (!is_unicode_space(utf8_next(text_, p))) return;
      pos_ = p;
    }
  }

  // Expects pos_ on the opening bracket and leaves it just past the closing one. A failure ends
  // the whole read, since pos_ is not restored.
  std::optional<json::Value> read_list(std::size_t depth) {
    if (depth > kMaxListDepth || at_end() || text_[pos_] != '[') return std::nullopt;
    ++pos_;
    if (at_end()) return std::nullopt;
    json::Array items;
    for (;;) {
      skip_space();
      if (at_end()) return std::nullopt;
      if (text_[pos_] == ']') {
        ++pos_;
        return json::Value::array(std::move(items));
      }
      if (text_[pos_] == '[') {
        auto inner = read_list(depth + 1);
        if (!inner) return std::nullopt;
        items.push_back(std::move(*inner));
      } else {
        // Takes the longest run of number characters and lets read_float_literal judge it. An
        // empty run, as at the second comma of "[1,,2]", is refused.
        std::size_t start = pos_;
        while (!at_end() && std::string_view("0123456789+-.eE").find(text_[pos_]) != std::string_view::npos) ++pos_;
        auto x = read_float_literal(text_.substr(start, pos_ - start));
        if (pos_ == start || !x || !std::isfinite(*x)) return std::nullopt;
        items.push_back(json::Value::number(*x));
      }
      if (items.size() > kMaxListElements) return std::nullopt;
      skip_space();
      if (at_end()) return std::nullopt;
      // After a comma the loop starts over and may meet the closing bracket at once, which is how
      // "[1, 2,]" passes.
      if (text_[pos_] == ',') {
        ++pos_;
        if (at_end()) return std::nullopt;
      } else if (text_[pos_] != ']') {
        return std::nullopt;
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Strict JSON arrives with no limits checked, so size, nesting and numbers-only are enforced here
// for both parsers.
bool has_list_shape(const json::Value& v, std::size_t level) {
  if (!v.is_array() || v.items().size() > kMaxListElements) return false;
  for (const json::Value& e : v.items()) {
    if (e.is_number()) continue;
    if (!e.is_array() || level >= 2 || !has_list_shape(e, level + 1)) return false;
  }
  return true;
}

// NaN fails close_within, so a number without a finite reading matches nothing, not even itself.
double number_or_nan(const json::Value& v) {
  return json_finite_number(v).value_or(std::nan(""));
}

// "1, 2" is no list until bracketed, and a lone "5" becomes the list [5].
std::optional<json::Value> read_list_or_bracketed(const std::string& text) {
  if (auto list = parse_list_value(text)) return list;
  return parse_list_value("[" + text + "]");
}

}  // namespace

// tokens[start] is the value the unit follows. The text grows token by token and the longest one
// parse_unit accepts wins: "m", "/", "s" gives "m" first, then "m/s" with token_count 3.
std::optional<UnitReading> read_unit_after(const Tokens& tokens, std::size_t start) {
  std::optional<UnitReading> reading;
  std::string text;
  for (std::size_t i = 1; i <= kMaxUnitTokens && start + i < tokens.size(); ++i) {
    const Token& t = tokens[start + i];
    // Only the first unit token may stand apart from the number; a later space ends the unit.
    if (i >= 2 && t.space_before) break;
    if (t.kind == TokenKind::Symbol) {
      if (!is_unit_symbol(t.raw)) break;
      if (i == 1 && t.raw != "%" && t.raw != "°") break;
    } else if (t.kind == TokenKind::List || (t.kind == TokenKind::Number && i == 1)) {
      break;
    }
    text += t.raw;
    // Text ending in an operator is unfinished, so it waits for the next token while the last good
    // reading stands.
    if (text.ends_with("(") || text.ends_with("*") || text.ends_with("-") || text.ends_with("/") ||
        text.ends_with("^"))
      continue;
    if (auto unit = parse_unit(text)) reading = UnitReading{text, i, *unit};
  }
  // "22 °Brix": a word written onto the unit read makes it another unit, one not known.
  const std::size_t after = reading ? start + reading->token_count + 1 : 0;
  if (reading && after < tokens.size() && tokens[after].kind == TokenKind::Word && !tokens[after].space_before)
    return std::nullopt;
  return reading;
}

std::optional<json::Value> parse_list_value(std::string_view text) {
  std::string t(trim_unicode_space(text));
  // Only the outer parentheses are turned into brackets, so "(1, 2)" reads as [1, 2].
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    t.front() = '[';
    t.back() = ']';
  }
  std::optional<json::Value> value;
  if (auto strict = json::parse(t)) {
    value = std::move(*strict);
  } else {
    value = LooseListReader(t).read_whole();
  }
  if (!value || !has_list_shape(*value, 0)) return std::nullopt;
  return value;
}

// Follows first elements only: [[1, 2], [3]] gives 2, an empty list 1 and a plain number 0.
std::size_t list_depth(const json::Value& list) {
  std::size_t depth = 0;
  const json::Value* v = &list;
  while (v->is_array()) {
    ++depth;
    if (v->items().empty()) break;
    v = &v->items().front();
  }
  return depth;
}

// Rounding to 15 decimals removes binary residue: 1 - 0.9 comes out as 0.09999999999999998 and is
// returned as 0.1.
double share_left(double share) {
  constexpr double kDecimals = 1e15;
  return std::round((1.0 - share) * kDecimals) / kDecimals;
}

// The tolerance is relative to the larger magnitude: with r = 1e-6, 100 matches 100.00005 but not
// 100.0002.
bool close_within(double a, double b, double r) {
  return std::isfinite(a) && std::isfinite(b) &&
         std::fabs(a - b) <= r * std::max({std::fabs(a), std::fabs(b), 1e-300});
}

bool values_close(const json::Value& a, const json::Value& b) {
  if (a.is_number() && b.is_number()) return close_within(number_or_nan(a), number_or_nan(b), 1e-9);
  if (!a.is_array() || !b.is_array() || a.items().size() != b.items().size()) return false;
  for (std::size_t i = 0; i < a.items().size(); ++i)
    if (!values_close(a.items()[i], b.items()[i])) return false;
  return true;
}

bool values_agree(const json::Value& a, const json::Value& b, bool by_si) {
  // Recursive calls pass false, so "si" members are compared at the top level only.
  if (by_si) {
    const json::Value* sa = a.find("si");
    const json::Value* sb = b.find("si");
    if (!sa || !sb) return false;
    auto x = json_finite_number(*sa);
    auto y = json_finite_number(*sb);
    return x && y && close_within(*x, *y, 1e-6);
  }
  if (a.is_number()) return b.is_number() && close_within(number_or_nan(a), number_or_nan(b), 1e-6);
  if (a.is_string() && b.is_string()) {
    auto la = read_list_or_bracketed(a.as_string());
    auto lb = read_list_or_bracketed(b.as_string());
    // Once both texts read as lists, that comparison is final and the tokens are not tried.
    if (la && lb) return values_agree(*la, *lb, false);
    Tokens ta = tokenize_question(a.as_string());
    Tokens tb = tokenize_question(b.as_string());
    if (ta.size() != tb.size()) return false;
    for (std::size_t i = 0; i < ta.size(); ++i) {
      // Numbers match by value and other tokens by raw text, so "x = 0.50" agrees with "x = 0.5".
      if (ta[i].kind == TokenKind::Number && tb[i].kind == TokenKind::Number) {
        if (!close_within(ta[i].value, tb[i].value, 1e-9)) return false;
      } else if (ta[i].raw != tb[i].raw) {
        return false;
      }
    }
    return true;
  }
  if ((a.is_string() && b.is_array()) || (a.is_array() && b.is_string())) {
    const json::Value& text = a.is_string() ? a : b;
    const json::Value& array = a.is_string() ? b : a;
    auto list = read_list_or_bracketed(text.as_string());
    return list && values_agree(*list, array, false);
  }
  if (a.is_array() && b.is_array()) {
    if (a.items().size() != b.items().size()) return false;
    for (std::size_t i = 0; i < a.items().size(); ++i)
      if (!values_agree(a.items()[i], b.items()[i], false)) return false;
    return true;
  }
  return a == b;
}

bool same_dimensions(const Dimension& u, const Dimension& v) { return u == v; }

bool is_dimensionless(const Dimension& u) { return u == Dimension{}; }

InputSignature input_signature(const std::vector<ProcedureInput>& inputs, bool only_required) {
  InputSignature signature;
  for (const ProcedureInput& input : inputs) {
    if (only_required && !input.required) continue;
    signature.emplace_back(input.type.empty() ? "number" : input.type, input.kind);
  }
  // Sorting makes signatures independent of input order, while repeated inputs still count
  // separately.
  std::stable_sort(signature.begin(), signature.end());
  return signature;
}

}  // namespace qv
