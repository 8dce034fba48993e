/*
 * Builds expression trees from JSON by recursive descent, giving back either the finished tree or
 * the message of the first error met. read_node picks the node kind from the key an object holds,
 * and operands go through read_array and read_list back into read_node. The nesting depth travels
 * along as an argument, one more for each level of operands, and the public functions start it at
 * 0.
 */
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "qv/expr_tree.hpp"
#include "qv/try.hpp"

namespace qv {

namespace {

using Read = std::expected<ExprTree, std::string>;

std::unexpected<std::string> fail(std::string message) { return std::unexpected(std::move(message)); }

Read read_node(const json::Value& v, int depth);
std::expected<std::vector<ExprTree>, std::string> read_list(std::span<const json::Value> items, int depth);
std::expected<std::vector<ExprTree>, std::string> read_array(const json::Value& v, int depth) {
  if (!v.is_array()) return fail("bad list");
  return read_list(v.items(), depth);
}

// What a and b hold depends on the kind: a number uses a alone, a ratio means a / b, and a complex
// number has real part a and imaginary part b.
ExprTree leaf(TreeKind kind, double a, double b = 0.0) {
  ExprTree t;
  t.kind = kind;
  t.a = a;
  t.b = b;
  return t;
}

// "q" and "c" read their first two elements; an element that is not a finite number takes the default.
std::optional<ExprTree> pair_node(const json::Value& v, TreeKind kind, double default_a, double default_b) {
  const auto& items = v.items();
  // Too short a list gives nullopt, so that the caller words the error; elements after the second
  // are ignored.
  if (items.size() < 2) return std::nullopt;
  return leaf(kind, json_finite_number(items[0]).value_or(default_a), json_finite_number(items[1]).value_or(default_b));
}

// Matches the exact spelling, case included. LambertW is not in the table because its TreeFunc
// also depends on a branch argument.
std::optional<TreeFunc> tree_func_named(std::string_view name) {
  static constexpr std::pair<std::string_view, TreeFunc> kNames[] = {
      {"sin", TreeFunc::Sin},     {"cos", TreeFunc::Cos},     {"tan", TreeFunc::Tan},
      {"asin", TreeFunc::Asin},   {"acos", TreeFunc::Acos},   {"atan", TreeFunc::Atan},
      {"exp", TreeFunc::Exp},     {"expm1", TreeFunc::Expm1}, {"log", TreeFunc::Log},
      {"log1p", TreeFunc::Log1p}, {"Abs", TreeFunc::Abs},     {"sinh", TreeFunc::Sinh},
      {"cosh", TreeFunc::Cosh},   {"tanh", TreeFunc::Tanh},
  };
  for (auto [n, f] : kNames)
    if (n == name) return f;
  return std::nullopt;
}

// A branch number in its shortest form without an exponent: 2 prints "2", 0.5 prints "0.5".
std::string plain_number(double d) {
  // In fixed notation the smallest doubles need well over 300 characters, so 400 leave room for
  // any finite value and the conversion cannot run out of space.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

Read read_function(const json::Value& f, const json::Value& a, int depth) {
  std::string name = f.is_string() ? f.as_string() : std::string();
  TreeFunc func;
  if (name == "LambertW") {
    if (!a.is_array() || a.items().empty() || a.items().size() > 2) return fail("bad LambertW arguments");
    func = TreeFunc::LambertW;
    // The branch is settled while reading, so it must be a literal number node: none or 0 selects
    // LambertW, -1 selects LambertWLower, and a 2 is refused.
    if (a.items().size() == 2) {
      const json::Value* branch = a.items()[1].find("n");
      auto n = branch ? json_finite_number(*branch) : std::nullopt;
      if (!n) return fail("bad LambertW branch");
      if (*n == -1.0) {
        func = TreeFunc::LambertWLower;
      } else if (*n != 0.0) {
        return fail("unsupported LambertW branch " + plain_number(*n));
      }
    }
  } else if (auto known = tree_func_named(name)) {
    func = *known;
  } else {
    return fail("unsupported function " + name);
  }
  ExprTree t;
  t.kind = TreeKind::Func;
  t.func = func;
  // A LambertW branch stays behind as a second child; evaluation reads only the first. An empty
  // argument list also passes here and is refused at evaluation.
  QV_TRY(t.children, read_array(a, depth + 1));
  return t;
}

std::expected<std::vector<ExprTree>, std::string> read_list(std::span<const json::Value> items, int depth) {
  std::vector<ExprTree> out;
  out.reserve(items.size());
  for (const json::Value& item : items) {
    QV_TRY(ExprTree t, read_node(item, depth));
    out.push_back(std::move(t));
  }
  return out;
}

Read read_node(const json::Value& v, int depth) {
  if (!v.is_object()) return fail("an expression node must be an object");
  // Checked before any operand is read, which bounds the recursion on deeply nested input. A node
  // exactly at kMaxExprDepth is still accepted.
  if (depth > kMaxExprDepth) return fail(kTooDeepMessage);

  // Keys are tried in a fixed order and the first usable one decides, so an object with both "n"
  // and "s" is a number.
  if (const json::Value* n = v.find("n")) {
    auto d = json_finite_number(*n);
    if (!d) return fail("bad number");
    return leaf(TreeKind::Num, *d);
  }
  if (const json::Value* k = v.find("k"); k && k->is_string()) {
    if (k->as_string() == "e") return leaf(TreeKind::Num, 2.718281828459045);
    if (k->as_string() == "pi") return leaf(TreeKind::Num, 3.141592653589793);
    return fail("unknown constant " + k->as_string());
  }
  // A "q" that is not an array falls through to the later keys, whereas a "c" that is not one is
  // an error.
  if (const json::Value* q = v.find("q"); q && q->is_array()) {
    if (auto t = pair_node(*q, TreeKind::Ratio, 0.0, 1.0)) return *t;
    return fail("bad ratio");
  }
  if (const json::Value* c = v.find("c")) {
    if (!c->is_array()) return fail("bad complex");
    if (auto t = pair_node(*c, TreeKind::Complex, 0.0, 0.0)) return *t;
    return fail("bad complex");
  }
  if (const json::Value* s = v.find("s")) {
    if (!s->is_string()) return fail("bad symbol");
    ExprTree t;
    t.kind = TreeKind::Sym;
    t.name = s->as_string();
    return t;
  }
  // An empty list is accepted: the sum then evaluates to 0 and the product to 1.
  for (auto [key, kind] : {std::pair{"+", TreeKind::Add}, std::pair{"*", TreeKind::Mul}}) {
    if (const json::Value* list = v.find(key)) {
      ExprTree t;
      t.kind = kind;
      QV_TRY(t.children, read_array(*list, depth + 1));
      return t;
    }
  }
  if (const json::Value* p = v.find("^")) {
    // All elements are read before any is dropped, so an invalid first of three still fails the
    // whole power. Evaluation relies on exactly two children.
    QV_TRY(std::vector<ExprTree> children, read_array(*p, depth + 1));
    if (children.size() < 2) return fail("bad power");
    ExprTree t;
    t.kind = TreeKind::Pow;
    // A longer list raises its second-to-last element to its last; earlier elements are dropped.
    t.children.push_back(std::move(children[children.size() - 2]));
    t.children.push_back(std::move(children.back()));
    return t;
  }
  const json::Value* f = v.find("f");
  const json::Value* a = v.find("a");
  if (f && a) return read_function(*f, *a, depth);
  return fail("unknown expression node");
}

}  // namespace

// Each item starts at depth 0, so the list itself uses up none of the allowed nesting.
std::expected<std::vector<ExprTree>, std::string> read_expr_list(std::span<const json::Value> items) {
  return read_list(items, 0);
}

std::expected<std::vector<ExprTree>, std::string> read_expr_array(const json::Value& v) {
  return read_array(v, 0);
}

Read read_expr_node(const json::Value& v) { return read_node(v, 0); }

}  // namespace qv
