// Expression text as people type it ("2x^2 + 3x - 1", "(x+1)(x−1)", "e^(-t/2)") read into an exact symbolic
// expression: bounded, rewritten into the runtime language's expression syntax, tokenized, parsed into a
// tree that keeps only what the algebra can build, measured and built. A text that cannot be read fails with a
// Value error whose message says why; a refused work step while building stays the meter's Unsupported
// "work limit", so that a computation cut short is never taken for bad input.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gmpxx.h>

#include "qv/sym.hpp"

namespace qv {

// --- Tokens ---
enum class ExprTokenKind : std::uint8_t { Number, Name, String, Op, End };
struct ExprToken {
  ExprTokenKind kind = ExprTokenKind::End;
  std::string text;  // Number, Name, Op
};
struct TokenFailure {};
std::expected<std::vector<ExprToken>, TokenFailure> tokenize_expression(std::string_view text);

struct ImaginaryLiteral {};
using NumberLiteral = std::variant<mpz_class, double, ImaginaryLiteral>;
std::expected<NumberLiteral, TokenFailure> read_number_literal(std::string_view text);

// --- Parse trees ---
enum class ParseKind : std::uint8_t { Int, Float, Constant, Name, Binary, Unary, Call, Opaque };
struct ParseNode {
  ParseKind kind = ParseKind::Opaque;
  mpz_class integer;               // Int
  double real = 0.0;               // Float
  std::string text;                // Name; the callee of a Call
  char op = 0;                     // Binary: + - * / ^ (power); Unary: + -
  std::vector<ParseNode> children;  // Binary: left, right; Unary: operand; Call: positional arguments
  std::uint64_t weight = 0;         // Call: keyword weight; Opaque: its size
};
struct ParseFailure {};
std::expected<ParseNode, ParseFailure> parse_expression_tokens(const std::vector<ExprToken>& tokens);
std::uint64_t parse_tree_size(const ParseNode& node);

// --- Building ---
PyResult<SymExpr> build_from_parse(const ParseNode& node, std::string_view input);
std::optional<double> numeric_magnitude(const SymExpr& e);

// The whole reading, from the untouched text to the expression.
PyResult<SymExpr> parse_expression(std::string_view text);

}  // namespace qv
