// The entry of expression text: limits, the rewrites from the ways people write formulas into the
// runtime language's syntax, and the stages in their order.
#include <algorithm>
#include <array>

#include "qv/py_re.hpp"
#include "qv/py_repr.hpp"
#include "qv/sym_parse.hpp"
#include "qv/try.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

constexpr std::size_t kMaxCharacters = 300;
constexpr int kMaxFunctionPowers = 4;
constexpr std::uint64_t kMaxTreeSize = 160;

// Longest first, so that "sinh" is tried before "sin" and "arcsin" before "sin".
constexpr std::array<std::string_view, 19> kFunctionNames = {
    "arcsin", "arccos", "arctan", "sinh", "cosh", "tanh", "asin", "acos", "atan", "sqrt",
    "sin",    "cos",    "tan",    "sec",  "csc",  "cot",  "exp",  "log",  "ln",
};

// Every pattern here is fixed text: one that does not compile is a defect of the engine, not of the input.
Rc<CompiledPattern> fixed_pattern(std::string_view text) {
  auto compiled = re_compile(text);
  if (!compiled) internal_fault("a fixed pattern");
  return std::move(*compiled);
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    out.append(text, start, at - start);
    out += to;
    start = at + from.size();
  }
  out.append(text, start);
  return out;
}

std::string character_rewrites(std::string text) {
  constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kRewrites = {{
      {"^", "**"},
      {"\u2212", "-"},
      {"\u00B7", "*"},
      {"\u00D7", "*"},
      {"\u03C0", "pi"},
      {"\u00B2", "**2"},
      {"\u00B3", "**3"},
      {"\u03B8", "theta"},
      {"{", "("},
      {"[", "("},
      {"}", ")"},
      {"]", ")"},
  }};
  for (const auto& [from, to] : kRewrites) text = replace_all(std::move(text), from, to);
  return text;
}

// "sin**2(x)" is the square of sin(x): "(sin(x))**2".
std::string function_power_rewrites(std::string text) {
  std::string alternatives;
  for (std::string_view name : kFunctionNames) {
    if (!alternatives.empty()) alternatives += '|';
    alternatives += name;
  }
  const auto pattern = fixed_pattern("\\b(" + alternatives + ")\\s*\\*\\*\\s*(\\d+)\\s*\\(");
  for (int round = 0; round < kMaxFunctionPowers; ++round) {
    auto found = re_match_op(*pattern, "search", make_str(text), 0);
    if (!found || found->is_none()) break;
    const MatchRecord& m = found->payload<MatchBox>().record;
    const std::size_t open = m.spans[0].end - 1;
    std::size_t close = open;
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')' && --depth == 0) {
        close = i;
        break;
      }
    }
    if (close == open) break;
    std::string rewritten = text.substr(0, m.spans[0].start);
    rewritten += '(';
    rewritten.append(text, m.spans[1].start, m.spans[1].end - m.spans[1].start);
    rewritten.append(text, open, close + 1 - open);
    rewritten += ")**";
    rewritten.append(text, m.spans[2].start, m.spans[2].end - m.spans[2].start);
    rewritten.append(text, close + 1);
    text = std::move(rewritten);
  }
  return text;
}

bool is_split_letter(char c) { return c == 'x' || c == 'y' || c == 'z' || c == 't' || c == 'e'; }

// Names: a run of the letters x, y, z, t, e is a product of them, and a variable or constant directly
// before a bracket multiplies it.
std::string identifier_pass(const std::string& text) {
  const auto pattern = fixed_pattern("[A-Za-z_]+");
  auto runs = re_collect_captures(*pattern, text);
  if (!runs) return text;
  std::string out;
  std::size_t copied = 0;
  for (const Captures& run : *runs) {
    const std::size_t start = run[0].start;
    const std::size_t end = run[0].end;
    out.append(text, copied, start - copied);
    copied = end;
    const std::string_view name(text.data() + start, end - start);
    const bool bracket_follows = end < text.size() && text[end] == '(';
    const bool single = name == "e" || name == "x" || name == "y" || name == "z" || name == "t" || name == "pi";
    if (single) {
      out += name;
      if (bracket_follows) out += '*';
    } else if (std::ranges::find(kFunctionNames, name) != kFunctionNames.end()) {
      out += name;
    } else if (std::ranges::all_of(name, is_split_letter)) {
      for (std::size_t i = 0; i < name.size(); ++i) {
        if (i > 0) out += '*';
        out += name[i];
      }
      if (bracket_follows) out += '*';
    } else {
      out += name;
    }
  }
  out.append(text, copied);
  return out;
}

// Every match replaced through the re module, group references expanded; on any failure the text stays.
std::string pattern_replace_all(std::string_view pattern, std::string_view replacement, const std::string& text) {
  const auto compiled = fixed_pattern(pattern);
  auto replaced = re_sub(*compiled, make_str(replacement), make_str(text));
  if (!replaced || !replaced->is(PyTag::Str)) return text;
  return str_of(*replaced);
}

}  // namespace

PyResult<SymExpr> parse_expression(std::string_view input) {
  const std::string_view trimmed = trim_unicode_space(input);
  if (trimmed.empty() || utf8_length(input) > kMaxCharacters) {
    return std::unexpected(PyError::value("the expression is missing or too long"));
  }
  std::string text = character_rewrites(std::string(trimmed));
  text = function_power_rewrites(std::move(text));
  text = identifier_pass(text);
  text = pattern_replace_all(R"((\d)\s*(?![eE][-+]?\d)([A-Za-z(]))", R"(\1*\2)", text);
  text = pattern_replace_all(R"(\)\s*([A-Za-z0-9(]))", R"()*\1)", text);

  const PyError unreadable = PyError::value("cannot read the expression " + str_repr(input));
  const auto tokens = tokenize_expression(text);
  if (!tokens) return std::unexpected(unreadable);
  const auto tree = parse_expression_tokens(*tokens);
  if (!tree) return std::unexpected(unreadable);
  if (parse_tree_size(*tree) >= kMaxTreeSize) return std::unexpected(PyError::value("the expression is too complex"));
  QV_TRY(auto built, build_from_parse(*tree, input));
  if (has_undefined(built)) return std::unexpected(PyError::value("the expression is undefined"));
  return built;
}

}  // namespace qv
