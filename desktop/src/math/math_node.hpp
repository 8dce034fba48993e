// Formula trees as the domain pack stores them: a JSON array led by a short text tag, then the node's
// arguments (texts, child nodes, lists of nodes, numbers). See check_math_node for the accepted shapes.
#pragma once

#include <cstddef>
#include <expected>
#include <string>

#include <qv/json.hpp>

namespace desktop {

using MathNode = qv::json::Value;

// Trees nest far less than this (the built-in pack goes 11 deep); the cap keeps a hostile tree from
// exhausting the stack in the check and in the layout that trusts it.
inline constexpr std::size_t kMaxMathDepth = 64;

// Validates a tree depth first, arguments left to right, and returns the first fault as its text
// ("not a node: []", "unknown node x with 1 arguments", "i: text", "g: row", "m: rows", "m: row", "s: em",
// or "nested too deep" past kMaxMathDepth levels). Keeps no state; any thread.
std::expected<void, std::string> check_math_node(const MathNode& node);

// The tag of a node, or nullptr when the value is not an array led by a text.
const std::string* math_tag(const MathNode& node);

// Argument `i` (1-based, after the tag) of a node, or nullptr when it has fewer.
const MathNode* math_arg(const MathNode& node, std::size_t i);

// Argument `i` as text: the empty text when it is missing or not a string.
const std::string& math_text_arg(const MathNode& node, std::size_t i);

// A JSON number read as a double (1e999 reads as infinity); NaN when the value is not a number.
double math_number(const MathNode& value);

}  // namespace desktop
