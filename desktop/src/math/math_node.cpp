/*
 * Reads formula nodes, which are JSON arrays with a tag string first and the arguments after it,
 * and checks whole trees of them. The accessors answer unsuitable input with null, an empty string
 * or NaN, so the layout can use them on unchecked trees. check_math_node walks a tree from its
 * root with the help of the same accessors, testing argument counts and kinds by tag, and returns
 * a message when it meets a fault.
 */
#include "math/math_node.hpp"

#include <cmath>

#include <qv/decimal.hpp>
#include <qv/try.hpp>

namespace desktop {
namespace {

using qv::json::Value;
using Result = std::expected<void, std::string>;

std::unexpected<std::string> fault(std::string text) { return std::unexpected(std::move(text)); }

std::unexpected<std::string> unknown(const std::string& tag, std::size_t n) {
  return fault("unknown node " + tag + " with " + std::to_string(n) + " arguments");
}

bool is_text(const Value* v) { return v != nullptr && v->is_string(); }
bool is_list(const Value* v) { return v != nullptr && v->is_array(); }

class Checker {
 public:
  // The depth test comes first, so that it also bounds this recursion. Pointers to missing
  // arguments are null, which is why the cases test n or the pointer before they dereference one.
  Result node(const Value& v, std::size_t depth) {
    if (depth > kMaxMathDepth) return fault("nested too deep: more than " + std::to_string(kMaxMathDepth) +
                                            " levels");
    const std::string* tag = math_tag(v);
    if (tag == nullptr) return fault("not a node: " + qv::json::write(v));
    // The tag is not an argument: ["f", a, b] has n = 2. math_tag has already made sure that the
    // array is not empty.
    const std::size_t n = v.items().size() - 1;
    if (*tag == "^_") {
      if (n != 3) return unknown(*tag, n);
      QV_CHECK(node(v.items()[1], depth + 1));
      QV_CHECK(node(v.items()[2], depth + 1));
      return node(v.items()[3], depth + 1);
    }
    if (tag->size() != 1) return unknown(*tag, n);
    const Value* a1 = math_arg(v, 1);
    const Value* a2 = math_arg(v, 2);
    const Value* a3 = math_arg(v, 3);
    switch ((*tag)[0]) {
      case 'i': case 'k': case 'n': case 'o': case 'p': case 'r': case 't':
        if (!is_text(a1)) return fault(*tag + ": text");
        return {};
      case 'g':
        if (!is_list(a1)) return fault("g: row");
        for (const Value& member : a1->items()) QV_CHECK(node(member, depth + 1));
        return {};
      case '_': case '^':
        if (n != 2) return unknown(*tag, n);
        QV_CHECK(node(*a1, depth + 1));
        return node(*a2, depth + 1);
      // Arguments past the second are accepted unchecked; layout_math_node reads the third as the
      // bar flag.
      case 'f':
        if (n < 2) return unknown(*tag, n);
        QV_CHECK(node(*a1, depth + 1));
        return node(*a2, depth + 1);
      case 'a':
        if (n != 2) return unknown(*tag, n);
        if (!is_text(a1)) return fault("a: text");
        return node(*a2, depth + 1);
      case 'd':
        if (n != 3) return unknown(*tag, n);
        if (!is_text(a1) || !is_text(a2)) return fault("d: text");
        return node(*a3, depth + 1);
      case 'L':
        if (n != 3) return unknown(*tag, n);
        if (!is_text(a1)) return fault("L: text");
        // A limit that is not wanted is written as null, since the count must be 3 either way.
        if (!a2->is_null()) QV_CHECK(node(*a2, depth + 1));
        if (!a3->is_null()) QV_CHECK(node(*a3, depth + 1));
        return {};
      case 'q':
        if (n < 1) return unknown(*tag, n);
        QV_CHECK(node(*a1, depth + 1));
        // The index may be left out, but a null in its place fails, as null is not a node.
        if (n >= 2) QV_CHECK(node(*a2, depth + 1));
        return {};
      case 's':
        if (a1 == nullptr || !a1->is_number() || !std::isfinite(math_number(*a1))) return fault("s: em");
        return {};
      case 'm':
        return matrix(v, n, depth);
      default:
        return unknown(*tag, n);
    }
  }

 private:
  Result matrix(const Value& v, std::size_t n, std::size_t depth) {
    if (n < 3) return unknown("m", n);
    const Value* rows = math_arg(v, 1);
    if (!rows->is_array()) return fault("m: rows");
    // Rows may be empty or differ in length. The list and row arrays add no depth, so a cell is
    // one level below the matrix.
    for (const Value& row : rows->items()) {
      if (!row.is_array()) return fault("m: row");
      for (const Value& cell : row.items()) QV_CHECK(node(cell, depth + 1));
    }
    if (!is_text(math_arg(v, 2)) || !is_text(math_arg(v, 3))) return fault("m: text");
    return {};
  }
};

}  // namespace

std::expected<void, std::string> check_math_node(const MathNode& node) { return Checker().node(node, 1); }

const std::string* math_tag(const MathNode& node) {
  if (!node.is_array() || node.items().empty() || !node.items()[0].is_string()) return nullptr;
  return &node.items()[0].as_string();
}

const MathNode* math_arg(const MathNode& node, std::size_t i) {
  if (!node.is_array() || i >= node.items().size()) return nullptr;
  return &node.items()[i];
}

// Missing and non-string arguments share one static empty string, so the reference stays valid,
// but the caller cannot tell them from empty text.
const std::string& math_text_arg(const MathNode& node, std::size_t i) {
  static const std::string empty;
  const MathNode* arg = math_arg(node, i);
  return arg != nullptr && arg->is_string() ? arg->as_string() : empty;
}

double math_number(const MathNode& value) {
  if (!value.is_number()) return std::nan("");
  return qv::read_double_text(value.number_text()).value_or(std::nan(""));
}

}  // namespace desktop
