/*
 * Builds a ModelPack from its JSON text and splits the text of an example call into its name and
 * arguments. load_model_pack parses the document and hands each record to a small reader, which
 * reads fields by key and may call further readers for nested records. Most text, list and flag
 * fields fall back to a default when absent or of the wrong type, while broken expressions and
 * missing core sections stop the load. The first error message travels up through the readers, and
 * no partial pack is returned.
 */
#include "qv/pack.hpp"

#include <charconv>

#include <cmath>
#include <limits>

#include "py/py_str_case.hpp"
#include "qv/decimal.hpp"
#include "qv/py_repr.hpp"
#include "qv/try.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

using json::Value;

template <class T>
using Load = std::expected<T, std::string>;

std::unexpected<std::string> fail(std::string message) { return std::unexpected(std::move(message)); }

// member() returns references to this value, so it must live as long as the program's use of the
// readers.
const Value kNull;

// A missing field reads the same as an explicit null, so callers test the kind and need no pointer
// check. The reference points into the object, which must outlive it.
const Value& member(const Value& object, std::string_view key) {
  const Value* v = object.find(key);
  return v ? *v : kNull;
}

std::string read_text_field(const Value& object, std::string_view key) {
  const Value& v = member(object, key);
  return v.is_string() ? v.as_string() : std::string();
}

// Items that aren't strings are dropped without an error, so the result can be shorter than the
// JSON list and positions can shift.
std::vector<std::string> read_text_list(const Value& object, std::string_view key) {
  std::vector<std::string> out;
  const Value& v = member(object, key);
  if (!v.is_array()) return out;
  for (const Value& item : v.items())
    if (item.is_string()) out.push_back(item.as_string());
  return out;
}

// Only JSON true and false count; a number or a string gives the fallback.
bool read_bool(const Value& object, std::string_view key, bool fallback) {
  const Value& v = member(object, key);
  return v.is_bool() ? v.as_bool() : fallback;
}

// Unlike read_text_list, an absent field is an error here. Lists read this way must be present in
// the pack, even if empty.
Load<std::vector<ExprTree>> read_expr_list_field(const Value& v) {
  if (!v.is_array()) return fail("expected a list");
  return read_expr_list(v.items());
}

// Keeps a text for display beside the double used for comparing. An integer keeps its integer
// form; one too large for 64 bits is tried as a double, and what isn't finite gives no bound.
std::optional<InputBound> read_bound(const Value& v) {
  if (!v.is_number()) return std::nullopt;
  const std::string& text = v.number_text();
  if (auto n = read_i64_text(text)) return InputBound{std::to_string(*n), static_cast<double>(*n)};
  if (auto d = read_finite_double(text)) return InputBound{float_repr(*d), *d};
  return std::nullopt;
}

// Accepts plain digits with an optional plus sign. "12" gives 12, while "12.0", "-1" and a number
// over 64 bits give no limit at all, not an error.
std::optional<std::uint64_t> read_length(const Value& v) {
  if (!v.is_number()) return std::nullopt;
  std::string_view t = v.number_text();
  // from_chars doesn't accept a leading plus, so it is removed first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  for (char c : t)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return n;
}

ProcedureInput read_input(const Value& v) {
  ProcedureInput in;
  in.symbol = read_text_field(v, "symbol");
  in.kind = read_text_field(v, "kind");
  in.meaning = read_text_field(v, "meaning");
  in.words = read_text_list(v, "words");
  // An input is required unless the pack says otherwise, while whole defaults to false.
  in.required = read_bool(v, "required", true);
  in.type = read_text_field(v, "type");
  in.whole = read_bool(v, "whole", false);
  in.choices = read_text_list(v, "choices");
  in.min = read_bound(member(v, "min"));
  in.max = read_bound(member(v, "max"));
  in.min_length = read_length(member(v, "min_length"));
  in.max_length = read_length(member(v, "max_length"));
  return in;
}

Load<ProcedureOutput> read_output(const Value& v) {
  ProcedureOutput out;
  const Value& expr = member(v, "expr");
  // The expression is optional, but one that is present and can't be read fails the whole load.
  if (!expr.is_null()) {
    QV_TRY(out.expr, read_expr_node(expr));
  }
  out.symbol = read_text_field(v, "symbol");
  out.kind = read_text_field(v, "kind");
  out.meaning = read_text_field(v, "meaning");
  out.words = read_text_list(v, "words");
  out.title = read_text_field(v, "title");
  return out;
}

Load<Condition> read_condition(const Value& v) {
  Condition c;
  c.text = read_text_field(v, "text");
  // There is no null check as for an output's expression, so an absent diff goes to read_expr_node
  // as null.
  QV_TRY(auto diff, read_expr_node(member(v, "diff")));
  c.diff = std::move(diff);
  c.op = read_text_field(v, "op");
  return c;
}

Load<Equation> read_equation(const Value& v) {
  QV_TRY(auto lhs, read_expr_node(member(v, "lhs")));
  QV_TRY(auto rhs, read_expr_node(member(v, "rhs")));
  return Equation{std::move(lhs), std::move(rhs)};
}

// Reads each element of an array field with `read`, or nothing when the field is not an array.
template <class T, class Reader>
Load<std::vector<T>> read_records(const Value& object, std::string_view key, Reader read) {
  std::vector<T> out;
  const Value& v = member(object, key);
  if (!v.is_array()) return out;
  for (const Value& item : v.items()) {
    QV_TRY(auto record, read(item));
    out.push_back(std::move(record));
  }
  return out;
}

// The question reader places a value by the words around it, and names an asked result by them, so a word
// that two inputs (or two outputs) share could mean either; the reader lower-cases questions, so a word with a
// capital could never match.
template <class Item>
Load<void> check_everyday_words(const std::string& key, const std::vector<Item>& items) {
  // The keys are views into the items' words and the values point at the items, so the list must
  // not change while this map is in use.
  std::unordered_map<std::string_view, const Item*> owner;
  for (const Item& item : items) {
    for (const std::string& w : item.words) {
      if (python_lower(w) != w) return fail(key + ": the word '" + w + "' of " + item.symbol + " is not lower-case");
      auto [it, fresh] = owner.emplace(w, &item);
      // An item may repeat its own word; the error is for a word that belongs to two different
      // items.
      if (!fresh && it->second != &item)
        return fail(key + ": the word '" + w + "' is given to both " + it->second->symbol + " and " + item.symbol);
    }
  }
  return {};
}

Load<Procedure> read_procedure(const Value& v) {
  Procedure p;
  p.key = read_text_field(v, "key");
  // read_input can't fail and returns a plain record, so the inputs have their own loop instead of
  // read_records. A field that isn't an array counts as no inputs.
  for (const Value& item : member(v, "inputs").is_array() ? member(v, "inputs").items() : json::Array{})
    p.inputs.push_back(read_input(item));
  // Inputs and outputs are checked in separate calls, so an input and an output may share a word.
  // The key has to be read before this, since the error messages start with it.
  QV_CHECK(check_everyday_words(p.key, p.inputs));
  QV_TRY(auto outputs, read_records<ProcedureOutput>(v, "outputs", read_output));
  p.outputs = std::move(outputs);
  QV_CHECK(check_everyday_words(p.key, p.outputs));
  QV_TRY(auto conditions, read_records<Condition>(v, "conditions", read_condition));
  p.conditions = std::move(conditions);
  QV_TRY(auto equations, read_records<Equation>(v, "equations", read_equation));
  p.equations = std::move(equations);
  p.name = read_text_field(v, "name");
  p.method = read_text_field(v, "method");
  p.primary = read_text_field(v, "primary");
  p.assumptions = read_text_list(v, "assumptions");
  p.structured_example = read_text_field(v, "structured_example");
  p.native = read_bool(v, "native", false);
  p.topic = read_text_field(v, "topic");
  p.keywords = read_text_list(v, "keywords");
  p.templates = read_text_list(v, "templates");
  p.questions = read_text_list(v, "questions");
  return p;
}

// The result has two layers: an error when the default is malformed, and an empty optional when
// the symbol has no default object.
Load<std::optional<SymbolDefault>> read_symbol_default(const Value& symbol, const std::string& relation_key) {
  const Value& d = member(symbol, "default");
  if (!d.is_object()) return std::optional<SymbolDefault>();
  SymbolDefault out;
  const Value& value = member(d, "value");
  if (value.is_number()) {
    out.value = read_finite_double(value.number_text()).value_or(0.0);
  } else if (value.is_string()) {
    std::string_view t = trim_unicode_space(value.as_string());
    // Text made up of spaces alone gets its own message, apart from text that isn't a number.
    if (t.empty()) return fail("cannot parse float from empty string");
    auto parsed = read_float_literal(t);
    if (!parsed) return fail("invalid float literal");
    out.value = *parsed;
  } else {
    return fail(relation_key + ": bad default");
  }
  out.unit = read_text_field(d, "unit");
  // The assumption stays unset when absent, which differs from an empty text: add_defaults then
  // writes "default" and the symbol's name in its place.
  if (const Value* a = d.find("assumption"); a && a->is_string()) out.assumption = a->as_string();
  out.unless = read_text_list(d, "unless");
  return std::optional<SymbolDefault>(std::move(out));
}

// An empty string counts as absent and gives the fallback too.
std::string text_or(const Value& object, std::string_view key, std::string fallback) {
  std::string t = read_text_field(object, key);
  return t.empty() ? fallback : t;
}

Load<RelationForm> read_relation_form(const Value& v) {
  RelationForm f;
  // An alt that isn't an object, or variants that aren't an array, are passed over. The form
  // itself and both term lists are read without such a test.
  if (const Value& alt = member(v, "alt"); alt.is_object()) {
    QV_TRY(f.alt, read_expr_node(alt));
  }
  if (const Value& variants = member(v, "variants"); variants.is_array()) {
    QV_TRY(f.variants, read_expr_list(variants.items()));
  }
  QV_TRY(auto form, read_expr_node(member(v, "form")));
  f.form = std::move(form);
  QV_TRY(auto terms, read_expr_list_field(member(v, "terms")));
  f.terms = std::move(terms);
  QV_TRY(f.bounded_terms, read_expr_list_field(member(v, "bounded_terms")));
  return f;
}

Load<Relation> read_relation(const Value& v) {
  Relation r;
  const std::string key = read_text_field(v, "key");
  const Value& symbols = member(v, "symbols");
  if (!symbols.is_object()) return fail("no symbols");
  // The "order" list decides which symbols are loaded and in what sequence. A symbol defined but
  // not listed is left out, and one listed but not defined is an error. Later messages and
  // defaults follow this sequence.
  for (const std::string& name : read_text_list(v, "order")) {
    const Value* s = symbols.find(name);
    if (!s) return fail("symbol " + name + " is listed in order but not defined");
    RelationSymbol sym;
    sym.name = name;
    QV_TRY(sym.default_value, read_symbol_default(*s, key));
    // "plain" is also the role that resolve_input_name assumes for a name ending in a slash, and
    // the one quantity_list leaves out of its texts, so the spelling must stay the same in all
    // three places.
    sym.role = text_or(*s, "role", "plain");
    sym.sign = text_or(*s, "sign", "any");
    sym.kind = read_text_field(*s, "kind");
    sym.desc = read_text_field(*s, "desc");
    r.symbols.push_back(std::move(sym));
  }
  const Value& forms = member(v, "forms");
  if (!forms.is_object()) return fail("no forms");
  for (const auto& [name, list] : forms.members()) {
    // A single malformed form list rejects the relation, and with it the pack.
    if (!list.is_array()) return fail("bad forms");
    std::vector<RelationForm> read_forms;
    for (const Value& item : list.items()) {
      QV_TRY(auto f, read_relation_form(item));
      read_forms.push_back(std::move(f));
    }
    r.forms[name] = std::move(read_forms);
  }
  r.key = key;
  r.name = read_text_field(v, "name");
  r.equation = read_text_field(v, "equation");
  r.lhs = read_text_field(v, "lhs");
  r.assumptions = read_text_list(v, "assumptions");
  // "requires" is a C++ keyword, so the member can't have the same name as the JSON field.
  r.required_symbols = read_text_list(v, "requires");
  r.excludes = read_text_list(v, "excludes");
  // A relation without this flag loads, but solve_relation can't return a solved answer for it,
  // since acceptance depends on the flag.
  r.dimensions_consistent = read_bool(v, "dimensions_consistent", false);
  QV_TRY(r.residual_terms, read_expr_list_field(member(v, "residual_terms")));
  QV_TRY(r.residual_bounded, read_expr_list_field(member(v, "residual_bounded")));
  r.family = read_text_field(v, "family");
  r.examples = read_text_list(v, "examples");
  return r;
}

}  // namespace

std::expected<ModelPack, std::string> load_model_pack(std::string_view json_text) {
  auto doc = json::parse(json_text);
  if (!doc) return fail(doc.error().to_string());
  const Value& root = *doc;
  ModelPack pack;

  const Value& kinds = member(root, "kinds");
  // Kinds and relations are mandatory. Procedures, labels and forms may be absent and are then
  // left empty.
  if (!kinds.is_object()) return fail("no kinds");
  for (const auto& [name, k] : kinds.members()) {
    QuantityKind kind;
    kind.name = name;
    std::vector<std::string> dims = read_text_list(k, "dim");
    // Exponents are matched to dimensions by position and must be written as strings, because
    // read_text_list drops other items and later ones would move up. Entries past the eighth are
    // ignored.
    for (std::size_t i = 0; i < dims.size() && i < 8; ++i) {
      auto r = parse_rational(dims[i]);
      if (!r) return fail("bad dimension of " + name);
      kind.dim.exp[i] = *r;
    }
    kind.unit = read_text_field(k, "unit");
    kind.difference = read_bool(k, "difference", false);
    pack.kinds[name] = std::move(kind);
  }

  const Value& relations = member(root, "relations");
  if (!relations.is_array()) return fail("no relations");
  for (const Value& item : relations.items()) {
    QV_TRY(auto r, read_relation(item));
    pack.relations.push_back(std::move(r));
  }

  if (const Value& procedures = member(root, "procedures"); procedures.is_array()) {
    for (const Value& item : procedures.items()) {
      QV_TRY(auto p, read_procedure(item));
      pack.procedures.push_back(std::move(p));
    }
  }

  if (const Value& labels = member(root, "labels"); labels.is_object()) {
    for (const auto& [name, v] : labels.members()) {
      // A label must be a pair of kind and role, in that order, as resolve_input_name unpacks it.
      // Entries of another shape are skipped and don't fail the load.
      if (!v.is_array() || v.items().size() != 2) continue;
      auto text = [](const Value& x) { return x.is_string() ? x.as_string() : std::string(); };
      pack.labels[name] = {text(v.items()[0]), text(v.items()[1])};
    }
  }

  pack.model = read_text_field(root, "model");
  pack.distribution = read_text_field(root, "distribution");
  pack.version = read_text_field(root, "version");
  // Terms and forms are kept as raw JSON, and terms is null when the pack has none.
  pack.terms = member(root, "terms");
  if (const Value& forms = member(root, "forms"); forms.is_array()) pack.forms = forms.items();
  return pack;
}

// "solve('k', a='5 m', b=[1, 2])" gives the name k and the inputs a as "5 m" and b as "[1, 2]".
// The arguments lie between the first "(" and the last ")"; without such a pair, the name is empty
// and there are no inputs.
ExampleCall read_example_call(std::string_view example) {
  const auto open = example.find('(');
  const auto close = example.rfind(')');
  const std::string_view args =
      open == std::string_view::npos || close == std::string_view::npos || close < open
          ? std::string_view{}
          : example.substr(open + 1, close - open - 1);
  std::vector<std::string> parts;
  std::string current;
  int depth = 0;
  bool quoted = false;
  for (char c : args) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && (c == '[' || c == '(')) ++depth;
    if (!quoted && (c == ']' || c == ')')) --depth;
    // A comma separates arguments only outside quotes and brackets, which keeps "[1, 2]" in one
    // piece. Round and square brackets share one depth count.
    if (c == ',' && depth == 0 && !quoted) {
      parts.push_back(std::move(current));
      // After the move the string's content is unspecified, so it is cleared before reuse.
      current.clear();
    } else {
      current += c;
    }
  }
  // The last piece is added even when empty, so parts[0] exists for a call without arguments.
  parts.push_back(std::move(current));
  auto trim = [](std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    // If nothing but spaces was there, the first erase has emptied the string; find_last_not_of
    // then gives npos, and adding 1 wraps it to 0, so this erase does nothing.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  };
  // Expects that text starting with a quote also ends with one, since the last character is
  // dropped unseen.
  auto unquote = [](std::string s) { return s.size() >= 2 && s.front() == '\'' ? s.substr(1, s.size() - 2) : s; };
  ExampleCall call{unquote(trim(parts[0])), {}};
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string part = trim(parts[i]);
    const auto eq = part.find('=');
    // After the first argument, only name=value arguments are kept; positional ones are skipped.
    // The split is at the first "=", so a value may contain another.
    if (eq == std::string::npos) continue;
    call.inputs.emplace_back(trim(part.substr(0, eq)), unquote(trim(part.substr(eq + 1))));
  }
  return call;
}

}  // namespace qv
