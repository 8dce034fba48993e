/*
 * Converts a raw input value (text, 64-bit integer, double or other JSON) into the typed argument
 * that a procedure declares, or refuses it. `coerce_input` picks a converter by the declared type
 * name. The converters split composite values into items with `split_list_text`, `input_as_list`
 * or the edge patterns, then read numeric items through `read_number`. Most refusals carry a
 * message that starts with the symbol and quotes the value in Python style, clipped to a readable
 * length; a value of the wrong shape gives a refusal without a message. The functions keep no
 * state between calls.
 */
#include "qv/coerce.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qv/decimal.hpp"
#include "qv/py_re.hpp"
#include "qv/py_repr.hpp"
#include "qv/try.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

using Conversion = std::expected<ArgValue, Refusal>;

std::unexpected<Refusal> refuse(std::string message) { return std::unexpected(Refusal(std::move(message))); }
// A refusal without text, for values that can't be seen as a list at all. The caller has to handle
// the missing message.
std::unexpected<Refusal> refuse_shape() { return std::unexpected(Refusal()); }

const std::string* as_text(const InputValue& v) { return std::get_if<std::string>(&v); }
const json::Value* as_json(const InputValue& v) { return std::get_if<json::Value>(&v); }

// An empty result means "not a JSON boolean", which differs from a contained false. Callers test
// the optional first and only then read the value.
std::optional<bool> as_json_bool(const InputValue& v) {
  const json::Value* j = as_json(v);
  if (j && j->is_bool()) return j->as_bool();
  return std::nullopt;
}

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty pattern matches at every position and the
// loop would not end.
std::string replace_all(std::string s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

std::string remove_chars(std::string_view s, std::string_view chars) {
  std::string out;
  for (char c : s)
    if (chars.find(c) == std::string_view::npos) out += c;
  return out;
}

// Cuts between code points, not bytes, so an accented letter stays one item when it is a single
// code point. "AB4" gives "A", "B" and "4".
std::vector<InputValue> characters_of(const std::string& text) {
  std::vector<InputValue> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = pos;
    utf8_next(text, pos);
    out.emplace_back(text.substr(start, pos - start));
  }
  return out;
}

// A list of items: a text by `split_list_text`, a JSON array or object by `input_as_list`.
std::optional<std::vector<InputValue>> items_of(const InputValue& v) {
  if (const std::string* t = as_text(v)) {
    std::vector<InputValue> items;
    for (std::string& piece : split_list_text(*t)) items.emplace_back(std::move(piece));
    return items;
  }
  return input_as_list(v);
}

// A row or an edge given inside a list: a text stands for its characters, anything else must be a list.
std::optional<std::vector<InputValue>> nested_items_of(const InputValue& v) {
  if (const std::string* t = as_text(v)) return characters_of(*t);
  return input_as_list(v);
}

// Stops at the first item that can't be read and passes on that item's message, so a caller gets
// either all numbers or none.
std::expected<std::vector<double>, std::string> read_numbers(const std::vector<InputValue>& items,
                                                             std::string_view symbol) {
  std::vector<double> out;
  out.reserve(items.size());
  for (const InputValue& item : items) {
    QV_TRY(auto x, read_number(item, symbol));
    out.push_back(x);
  }
  return out;
}

// Both limits are inclusive, and a limit that isn't declared is not checked. The unit of `count`
// depends on the caller: characters for a text, entries for a vector, edges for an edge list.
std::optional<std::string> check_length(const ProcedureInput& d, std::uint64_t count) {
  if (d.min_length && count < *d.min_length)
    return d.symbol + ": needs at least " + std::to_string(*d.min_length) + " entries, got " + std::to_string(count);
  if (d.max_length && count > *d.max_length)
    return d.symbol + ": allows at most " + std::to_string(*d.max_length) + " entries, got " + std::to_string(count);
  return std::nullopt;
}

// A matrix's rows and each row's entries are held to the declared length, like a list's entries; checked on
// the rows as split, before any entry is read, so a huge matrix costs no more than its splitting.
std::optional<std::string> check_matrix_size(const ProcedureInput& d,
                                             const std::vector<std::vector<InputValue>>& rows) {
  // Only the maximum is applied to a matrix.
  if (!d.max_length) return std::nullopt;
  // The widest row stands for the column count, since the rows may still differ in length here.
  // With a maximum of 4, rows of 3 and 5 entries are refused as "2 x 5".
  std::uint64_t widest = 0;
  for (const auto& row : rows) widest = std::max<std::uint64_t>(widest, row.size());
  if (rows.size() > *d.max_length || widest > *d.max_length)
    return d.symbol + ": allows at most " + std::to_string(*d.max_length) + " rows and " +
           std::to_string(*d.max_length) + " columns, got " + std::to_string(rows.size()) + " x " +
           std::to_string(widest);
  return std::nullopt;
}

// The text is passed on untrimmed, and a number is refused instead of being turned into text.
Conversion coerce_text(const ProcedureInput& d, const InputValue& v) {
  const std::string* t = as_text(v);
  if (!t) return refuse(d.symbol + ": expected text, got " + input_literal(v));
  if (auto message = check_length(d, utf8_length(*t))) return refuse(*message);
  return ArgValue(*t);
}

// Entries are read before they are counted, so an unreadable entry is reported ahead of a wrong
// length.
Conversion coerce_vector(const ProcedureInput& d, const InputValue& v) {
  auto items = items_of(v);
  if (!items) return refuse_shape();
  auto numbers = read_numbers(*items, d.symbol);
  if (!numbers) return refuse(numbers.error());
  if (auto message = check_length(d, numbers->size())) return refuse(*message);
  return ArgValue(std::move(*numbers));
}

// "[[1, 2], [3, 4]]" or "[[1 2] [3 4]]": the outer brackets go, and the text is cut at each "]" followed by
// optional white space, at most one ",", optional white space and "[".
std::vector<std::string> bracketed_rows(std::string_view t) {
  while (!t.empty() && (t.front() == '[' || t.front() == ']')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == '[' || t.back() == ']')) t.remove_suffix(1);
  // For "[[1, 2], [3, 4]]" the text left after stripping is "1, 2], [3, 4". The cut at "], [" then
  // gives "1, 2" and "3, 4".
  std::vector<std::string> rows;
  std::string current;
  std::size_t i = 0;
  while (i < t.size()) {
    if (t[i] == ']') {
      std::size_t k = i + 1;
      // Steps over whole code points, so white space of several bytes is recognised too. `k` moves
      // only once the character has proved to be a space.
      auto skip_space = [&] {
        while (k < t.size()) {
          std::size_t next = k;
          if (!is_unicode_space(utf8_next(t, next))) break;
          k = next;
        }
      };
      skip_space();
      if (k < t.size() && t[k] == ',') {
        ++k;
        skip_space();
      }
      // Only a "]" that leads to a "[" ends a row. Otherwise it falls through and stays in the row
      // text, where the number reader will reject it.
      if (k < t.size() && t[k] == '[') {
        rows.push_back(std::move(current));
        current.clear();
        i = k + 1;
        continue;
      }
    }
    current += t[i];
    ++i;
  }
  // The last row has no closing bracket left to trigger a push, so it is added here. The result
  // therefore holds at least one row, possibly a blank one.
  rows.push_back(std::move(current));
  return rows;
}

// Text is read either as nested brackets or as rows separated by ";", so "1 2; 3 4" and "[[1, 2],
// [3, 4]]" give the same matrix. Any other value must be a list whose elements are rows. Both
// routes fill `rows` with unread items, so the size check and the number reading are shared.
Conversion coerce_matrix(const ProcedureInput& d, const InputValue& v) {
  std::vector<std::vector<InputValue>> rows;
  if (const std::string* t = as_text(v)) {
    std::string_view trimmed = trim_unicode_space(*t);
    std::vector<std::string> row_texts;
    if (trimmed.starts_with("[[")) {
      row_texts = bracketed_rows(trimmed);
    } else {
      std::string_view rest = trimmed;
      // The loop has no end condition because the last row has no ";" behind it: `cut` is then
      // `npos`, `substr` takes the whole rest, and the break follows.
      for (std::size_t cut = rest.find(';');; cut = rest.find(';')) {
        row_texts.emplace_back(rest.substr(0, cut));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
      }
    }
    for (const std::string& row : row_texts) {
      // Blank rows are dropped, so a trailing ";" as in "1 2; 3 4;" doesn't add an empty row that
      // would break the rectangular shape.
      if (trim_unicode_space(row).empty()) continue;
      std::vector<InputValue> items;
      for (std::string& piece : split_list_text(row)) items.emplace_back(std::move(piece));
      rows.push_back(std::move(items));
    }
  } else {
    auto outer = input_as_list(v);
    if (!outer) return refuse_shape();
    for (const InputValue& element : *outer) {
      auto row = nested_items_of(element);
      if (!row) return refuse_shape();
      rows.push_back(std::move(*row));
    }
  }
  if (auto message = check_matrix_size(d, rows)) return refuse(*message);
  Matrix m;
  for (const auto& row : rows) {
    auto numbers = read_numbers(row, d.symbol);
    if (!numbers) return refuse(numbers.error());
    m.push_back(std::move(*numbers));
  }
  // The two emptiness tests come first because `front()` needs an element. A matrix without rows
  // or with an empty first row is refused as not rectangular.
  const bool rectangular = !m.empty() && !m.front().empty() &&
                           std::all_of(m.begin(), m.end(), [&](const auto& r) { return r.size() == m.front().size(); });
  if (!rectangular) return refuse(d.symbol + ": expected a rectangular matrix (rows of equal length)");
  return ArgValue(std::move(m));
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// The comparison ignores case and outer white space in the input, but the result is the declared
// spelling, so later code can compare it exactly. An integer 2 matches a choice written "2",
// because its literal is compared.
Conversion coerce_choice(const ProcedureInput& d, const InputValue& v) {
  const std::string wanted = unicode_lower(trim_unicode_space(input_text(v)));
  for (const std::string& choice : d.choices)
    if (unicode_lower(choice) == wanted) return ArgValue(choice);
  return refuse(d.symbol + ": one of " + join(d.choices, ", ") + "; got " + input_literal(v));
}

// After trimming: an optional "+", "-" or U+2212, then an ASCII digit, then only digits, "," and "_".
bool looks_like_integer(std::string_view t) {
  // U+2212 takes three bytes in UTF-8, hence the 3.
  if (t.starts_with("\u2212")) t.remove_prefix(3);
  else if (!t.empty() && (t.front() == '+' || t.front() == '-')) t.remove_prefix(1);
  if (t.empty() || t.front() < '0' || t.front() > '9') return false;
  for (char c : t)
    if (!((c >= '0' && c <= '9') || c == ',' || c == '_')) return false;
  return true;
}

// Whole numbers in text are read as 64-bit integers without passing through a double, so
// "9007199254740993" keeps its last digit. Other text such as "4.0" or "1e3" goes through
// `read_number` and is accepted if the result is whole.
Conversion coerce_integer(const ProcedureInput& d, const InputValue& v) {
  const std::string not_exact = d.symbol + ": expected a whole number written exactly, got " + input_literal(v);
  // Booleans are caught first to give them their own message.
  if (auto b = as_json_bool(v)) return refuse(d.symbol + ": expected a whole number, got " + (*b ? "True" : "False"));
  std::int64_t n = 0;
  const std::string* t = as_text(v);
  if (t && looks_like_integer(trim_unicode_space(*t))) {
    // The minus sign is normalised before the separators are checked, because
    // `without_thousands_separators` skips only white space, "+" and "-" ahead of the digits.
    // "1,234" becomes 1234, while "12,34" is refused.
    auto grouped = without_thousands_separators(replace_all(std::string(trim_unicode_space(*t)), "\u2212", "-"));
    if (!grouped) return refuse(d.symbol + ": " + input_literal(v) + " is not a number");
    auto read = read_i64_text(remove_chars(*grouped, "_"));
    if (!read) return refuse(not_exact);
    n = *read;
  } else if (const auto* i = std::get_if<std::int64_t>(&v)) {
    n = *i;
  } else {
    auto x = read_number(v, d.symbol);
    if (!x) return refuse(x.error());
    // 9007199254740992 is 2^53. Above it a double can't represent every whole number, so the value
    // might differ from what was written. The limit also keeps the cast below within the range of
    // `std::int64_t`.
    if (*x != std::trunc(*x) || std::fabs(*x) > 9007199254740992.0) return refuse(not_exact);
    n = static_cast<std::int64_t>(*x);
  }
  if (auto message = bound_refusal(d, static_cast<double>(n))) return refuse(*message);
  return ArgValue(n);
}

// Besides a JSON boolean, the words and digits below are accepted in any case and with outer white
// space. An integer 1 or 0 works as well, since `input_text` turns it into its digits.
Conversion coerce_boolean(const ProcedureInput& d, const InputValue& v) {
  if (auto b = as_json_bool(v)) return ArgValue(*b);
  const std::string word = unicode_lower(trim_unicode_space(input_text(v)));
  if (word == "1" || word == "yes" || word == "true") return ArgValue(true);
  if (word == "0" || word == "no" || word == "false") return ArgValue(false);
  return refuse(d.symbol + ": expected true or false, got " + input_literal(v));
}

// The pieces of an edge list given as text ("A-B 4; B–C 2.5, C D −1"), each as two or three items; empty
// when the regular-expression machinery fails (a refusal without a message).
std::expected<std::vector<std::vector<InputValue>>, Refusal> edges_from_text(const ProcedureInput& d,
                                                                             std::string_view text) {
  // The weight is optional and needs white space before it. Its group stays unmatched when there
  // is none, which is how an edge without a weight is recognised later.
  static constexpr std::string_view kWeight = R"((?:\s+([-+\x{2212}]?[\d.]+(?:[eE][-+]?\d+)?))?\s*)";
  // A comma separates edges, so a weight can't contain one: "A-B 1,000" splits into "A-B 1" and
  // "000", and the second piece is refused.
  auto separator = re_compile(R"([;,]\s*)");
  // Node names in this form can't contain white space, a hyphen or an en dash, since the dash is
  // what divides the two names.
  auto dashed = re_compile(std::string(R"(\s*([^\s\-\x{2013}]+)\s*[-\x{2013}]\s*([^\s\-\x{2013}]+))") +
                           std::string(kWeight));
  auto spaced = re_compile(std::string(R"(\s*(\S+)\s+(\S+))") + std::string(kWeight));
  if (!separator || !dashed || !spaced) return refuse_shape();
  auto pieces = re_split(**separator, trim_unicode_space(text), 0);
  if (!pieces) return refuse_shape();

  std::vector<std::vector<InputValue>> edges;
  for (const PyValue& piece_value : pieces->payload<ListBox>().items) {
    if (!piece_value.is(PyTag::Str)) continue;
    std::string piece(trim_unicode_space(str_of(piece_value)));
    // Empty pieces come from leading, trailing or repeated separators and are ignored.
    if (piece.empty()) continue;
    PyValue subject = make_str(piece);
    PyValue match;
    // The dashed form must be tried first. The spaced form also matches "A-B 4", but would read it
    // as an edge from "A-B" to "4" without a weight.
    for (const auto* form : {&*dashed, &*spaced}) {
      auto m = re_match_op(**form, "fullmatch", subject, 0);
      if (!m) return refuse_shape();
      if (!m->is_none()) {
        match = *m;
        break;
      }
    }
    if (match.is_none()) {
      return refuse(d.symbol + ": cannot read the edge " + str_repr(clipped_text(piece)) + "; write 'A-B 4' or 'A B 4'");
    }
    const MatchRecord& record = match_of(match);
    std::vector<InputValue> items;
    // Group 0 is the whole match, so the node names start at 1. Unmatched groups are skipped,
    // which leaves two items without a weight and three with one.
    for (std::size_t g = 1; g < record.spans.size(); ++g) {
      const GroupSpan& span = record.spans[g];
      if (span.matched) items.emplace_back(piece.substr(span.start, span.end - span.start));
    }
    edges.push_back(std::move(items));
  }
  return edges;
}

// Edges from text and from lists are brought into the same form of two or three items, then
// checked together. Inside a list, a text stands for its characters: "AB" is an edge from A to B,
// and "AB4" gives it the weight 4.
Conversion coerce_edges(const ProcedureInput& d, const InputValue& v) {
  std::vector<std::vector<InputValue>> edges;
  if (const std::string* t = as_text(v)) {
    QV_TRY(edges, edges_from_text(d, *t));
  } else {
    auto outer = input_as_list(v);
    if (!outer) return refuse_shape();
    for (const InputValue& element : *outer) {
      auto edge = nested_items_of(element);
      if (!edge) return refuse_shape();
      edges.push_back(std::move(*edge));
    }
  }
  std::vector<GraphEdge> out;
  // Counts the edges with a weight, so that a mixture can be refused after the loop.
  std::size_t weighted = 0;
  for (const auto& edge : edges) {
    if (edge.size() < 2 || edge.size() > 3)
      return refuse(d.symbol + ": each edge is (u, v) or (u, v, weight); got " + input_list_literal(edge));
    // Names are trimmed and taken as text, so the integer 1 and the text "1" name the same node.
    GraphEdge e{std::string(trim_unicode_space(input_text(edge[0]))),
                std::string(trim_unicode_space(input_text(edge[1]))), std::nullopt};
    if (e.from.empty() || e.to.empty())
      return refuse(d.symbol + ": an edge needs two node names; got " + input_list_literal(edge));
    if (edge.size() == 3) {
      auto w = read_number(edge[2], d.symbol);
      if (!w) return refuse(w.error());
      e.weight = *w;
      ++weighted;
    }
    out.push_back(std::move(e));
  }
  // An empty edge list passes this test with zero on both sides, and the declared minimum length
  // then decides whether it is allowed.
  if (weighted != 0 && weighted != out.size()) return refuse(d.symbol + ": give a weight for every edge or for none");
  if (auto message = check_length(d, out.size())) return refuse(*message);
  return ArgValue(std::move(out));
}

}  // namespace

// The integer reading is tried first, so large whole numbers are not rounded through a double. A
// number that has no finite double becomes NaN, which `read_number` later refuses. Null, booleans,
// arrays and objects stay as JSON.
InputValue input_value_from_json(const json::Value& v) {
  if (v.is_number()) {
    if (auto n = read_i64_text(v.number_text())) return *n;
    return read_finite_double(v.number_text()).value_or(std::numeric_limits<double>::quiet_NaN());
  }
  if (v.is_string()) return v.as_string();
  return v;
}

// An object counts as the list of its keys, and its values are ignored. Only one level is opened:
// inner arrays stay JSON until `nested_items_of` opens them. A scalar gives no list, which differs
// from an empty one.
std::optional<std::vector<InputValue>> input_as_list(const InputValue& value) {
  const json::Value* j = as_json(value);
  if (!j) return std::nullopt;
  std::vector<InputValue> out;
  if (j->is_array()) {
    for (const json::Value& item : j->items()) out.push_back(input_value_from_json(item));
    return out;
  }
  if (j->is_object()) {
    for (const auto& [key, unused] : j->members()) out.emplace_back(key);
    return out;
  }
  return std::nullopt;
}

// Renders the value for messages, calling itself for nested arrays and objects. The JSON array [1,
// true, null] becomes [1, True, None].
std::string json_as_python_literal(const json::Value& v) {
  switch (v.kind()) {
    case json::Kind::Null: return "None";
    case json::Kind::Bool: return v.as_bool() ? "True" : "False";
    case json::Kind::Number:
      if (auto n = read_i64_text(v.number_text())) return std::to_string(*n);
      return float_repr(read_finite_double(v.number_text()).value_or(std::numeric_limits<double>::quiet_NaN()));
    case json::Kind::String: return str_repr(v.as_string());
    case json::Kind::Array: {
      std::string out = "[";
      for (std::size_t i = 0; i < v.items().size(); ++i) {
        if (i) out += ", ";
        out += json_as_python_literal(v.items()[i]);
      }
      return out + "]";
    }
    case json::Kind::Object: {
      std::string out = "{";
      for (std::size_t i = 0; i < v.members().size(); ++i) {
        if (i) out += ", ";
        out += str_repr(v.members()[i].first) + ": " + json_as_python_literal(v.members()[i].second);
      }
      return out + "}";
    }
  }
  return "None";
}

// Keeps up to 60 code points and cuts between them, so no character is split. A text of exactly 60
// is returned unchanged; from 61 on, an ellipsis replaces the rest.
std::string clipped_text(std::string_view text) {
  constexpr std::size_t kShown = 60;
  std::size_t pos = 0;
  for (std::size_t n = 0; n < kShown && pos < text.size(); ++n) utf8_next(text, pos);
  if (pos >= text.size()) return std::string(text);
  return std::string(text.substr(0, pos)) + "\u2026";
}

std::string input_literal(const InputValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        // A text is clipped before it is quoted, so its closing quote survives. JSON is rendered
        // whole first and then clipped, so a long array may lose its closing bracket.
        if constexpr (std::is_same_v<T, std::string>) return str_repr(clipped_text(v));
        else if constexpr (std::is_same_v<T, std::int64_t>) return std::to_string(v);
        else if constexpr (std::is_same_v<T, double>) return float_repr(v);
        else return clipped_text(json_as_python_literal(v));
      },
      value);
}

// Removes commas only where they group thousands correctly, and gives no result for other uses. In
// "-1,234.5" the sign is skipped, the whole part is "1,234", and the result is "-1234.5". Text
// without a comma is returned as it is, whether or not it is a number.
std::optional<std::string> without_thousands_separators(std::string_view text) {
  if (text.find(',') == std::string_view::npos) return std::string(text);
  std::size_t start = 0;
  while (start < text.size() && (is_unicode_space(static_cast<unsigned char>(text[start])) || text[start] == '+' ||
                                 text[start] == '-'))
    ++start;
  std::size_t end = start;
  while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ',')) ++end;
  // The whole part: one to three digits, then groups of a comma and three digits; no comma after it.
  const std::string_view whole = text.substr(start, end - start);
  // If the commas stand only behind the whole part, as in "1.5,000", `first` is `npos` and fails
  // the `first > 3` test below.
  const std::size_t first = whole.find(',');
  // Behind the leading digits each group takes four characters, a comma and three digits. "12,34"
  // leaves 3 characters, which is no multiple of 4.
  if (first == 0 || first > 3 || (whole.size() - first) % 4 != 0) return std::nullopt;
  // The length alone isn't enough: "1,,,," has the right length, but commas where digits belong.
  for (std::size_t i = first; i < whole.size(); i += 4)
    if (whole[i] != ',' || whole.substr(i + 1, 3).find(',') != std::string_view::npos) return std::nullopt;
  if (text.substr(end).find(',') != std::string_view::npos) return std::nullopt;
  return std::string(text.substr(0, start)) + remove_chars(whole, ",") + std::string(text.substr(end));
}

// Both bounds are inclusive. The message quotes the bound in its declared wording, while the value
// is shortened by `format_sig`.
std::optional<std::string> bound_refusal(const ProcedureInput& d, double x) {
  if (d.min && d.min->value > x) return d.symbol + ": must be at least " + d.min->text + ", got " + format_sig(x, 6);
  if (d.max && x > d.max->value) return d.symbol + ": must be at most " + d.max->text + ", got " + format_sig(x, 6);
  return std::nullopt;
}

// Text comes back raw, without quotes or clipping, so it can be compared and used as a name. Other
// values give their literal, which for JSON is clipped.
std::string input_text(const InputValue& value) {
  if (const std::string* t = as_text(value)) return *t;
  return input_literal(value);
}

std::string input_list_literal(const std::vector<InputValue>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += input_literal(items[i]);
  }
  return out + "]";
}

// Reads a decimal in the manner of Python's `float`. For "-1_000.5e2" the sign is set aside, the
// underscore is dropped, "1000.5e2" is read as 100050, and the result is -100050.
std::optional<double> parse_float_text(std::string_view text) {
  std::string_view t = trim_unicode_space(text);
  double sign = 1.0;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    sign = t.front() == '-' ? -1.0 : 1.0;
    t.remove_prefix(1);
  }
  std::string lower;
  for (char c : t) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  // Infinity and NaN are accepted here, so `read_number` can refuse them as not finite instead of
  // as not a number.
  if (lower == "inf" || lower == "infinity") return sign * std::numeric_limits<double>::infinity();
  if (lower == "nan") return std::numeric_limits<double>::quiet_NaN();

  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string cleaned;
  bool has_digit = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c == '_') {
      // Only between two digits: never first, never last, never doubled.
      if (i == 0 || i + 1 == t.size() || !is_digit(t[i - 1]) || !is_digit(t[i + 1])) return std::nullopt;
      continue;
    }
    if (!is_digit(c) && c != '+' && c != '-' && c != '.' && c != 'e' && c != 'E') return std::nullopt;
    has_digit = has_digit || is_digit(c);
    cleaned += c;
  }
  // Also guarantees that `cleaned` is not empty before `front()` is called.
  if (!has_digit) return std::nullopt;
  const char first = cleaned.front();
  // The one permitted sign is already gone, so another one here means input such as "--1". A
  // leading exponent has no digits to scale.
  if (first == 'e' || first == 'E' || first == '+' || first == '-') return std::nullopt;
  auto value = read_unsigned_decimal(cleaned);
  if (!value) return std::nullopt;
  return sign * *value;
}

// Commas, semicolons and white space all separate, and runs of them give no empty items: "[1,, 2;
// 3]" yields "1", "2" and "3". A comma can't group thousands here, so "1,234" becomes the two
// items "1" and "234". One outer pair of brackets is removed, and only when both are present.
std::vector<std::string> split_list_text(std::string_view text) {
  std::string_view t = trim_unicode_space(text);
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
  std::vector<std::string> pieces;
  std::string current;
  std::size_t pos = 0;
  while (pos < t.size()) {
    std::size_t start = pos;
    char32_t cp = utf8_next(t, pos);
    if (cp == ',' || cp == ';' || is_unicode_space(cp)) {
      if (!current.empty()) pieces.push_back(std::move(current));
      // The string was moved from when it held text, so `clear` puts it back into a known empty
      // state.
      current.clear();
    } else {
      current.append(t.substr(start, pos - start));
    }
  }
  if (!current.empty()) pieces.push_back(std::move(current));
  return pieces;
}

// Gives a finite double or a message that starts with the symbol. Booleans are refused, not read
// as 1 or 0. An integer beyond 2^53 may be rounded, which is why `coerce_integer` handles integers
// before calling this.
std::expected<double, std::string> read_number(const InputValue& value, std::string_view symbol) {
  const std::string s(symbol);
  double x = 0.0;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
  if (const auto* d = std::get_if<double>(&value)) {
    x = *d;
  } else if (const std::string* t = as_text(value)) {
    auto grouped = without_thousands_separators(replace_all(*t, "\u2212", "-"));
    auto read = grouped ? parse_float_text(*grouped) : std::nullopt;
    if (!read) return std::unexpected(s + ": " + input_literal(value) + " is not a number");
    x = *read;
  } else if (auto b = as_json_bool(value)) {
    return std::unexpected(s + ": expected a number, got " + (*b ? "True" : "False"));
  } else {
    return std::unexpected(s + ": " + input_literal(value) + " is not a number");
  }
  // Covers doubles that arrive as NaN or infinity as well as text such as "inf".
  if (!std::isfinite(x)) return std::unexpected(s + ": " + input_literal(value) + " is not a finite number");
  return x;
}

// Type names are matched exactly. Any other name, "number" included, is refused here, so a new
// type needs its own branch.
std::expected<ArgValue, Refusal> coerce_input(const ProcedureInput& declared, const InputValue& value) {
  const std::string& type = declared.type;
  if (type == "text") return coerce_text(declared, value);
  if (type == "vector") return coerce_vector(declared, value);
  if (type == "matrix") return coerce_matrix(declared, value);
  if (type == "choice") return coerce_choice(declared, value);
  if (type == "integer") return coerce_integer(declared, value);
  if (type == "boolean") return coerce_boolean(declared, value);
  if (type == "edges") return coerce_edges(declared, value);
  return refuse(declared.symbol + ": unknown input type " + str_repr(type));
}

}  // namespace qv
