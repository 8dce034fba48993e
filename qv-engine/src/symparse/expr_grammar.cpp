// Recursive descent over the runtime language's expression grammar, from conditionals and lambdas down to
// calls. What the builder can use keeps its structure; every other construct is parsed in full and kept
// only as its size, so that well-formed but unsupported text is told apart from unreadable text.
#include <algorithm>
#include <array>

#include "qv/sym_parse.hpp"
#include "qv/try.hpp"

namespace qv {

namespace {

// Parses a token list by giving each precedence level its own method: top starts at the loosest,
// each level reads operands through the next tighter one, and atom goes back up for parentheses.
// All of them share pos_, which only moves forward, and each leaves it just after what it read.
// Choices are made by looking ahead, so nothing is undone; a failure passes straight up through
// QV_TRY. Sizes are added up as subtrees are folded, so parse_tree_size gives a figure for folded
// and structured nodes alike.
constexpr std::array<std::string_view, 35> kKeywords = {
    "False", "None",   "True",    "and",      "as",     "assert", "async",  "await",    "break",
    "class", "continue", "def",   "del",      "elif",   "else",   "except", "finally",  "for",
    "from",  "global", "if",      "import",   "in",     "is",     "lambda", "nonlocal", "not",
    "or",    "pass",   "raise",   "return",   "try",    "while",  "with",   "yield",
};

bool is_keyword(std::string_view name) { return std::ranges::find(kKeywords, name) != kKeywords.end(); }

using Parsed = std::expected<ParseNode, ParseFailure>;

// The size passed in must already cover the whole construct, because parse_tree_size returns the
// weight of such a node as it stands.
ParseNode opaque(std::uint64_t size) {
  ParseNode n;
  n.kind = ParseKind::Opaque;
  n.weight = size;
  return n;
}

ParseNode binary(ParseNode left, char op, ParseNode right) {
  ParseNode n;
  n.kind = ParseKind::Binary;
  n.op = op;
  n.children.push_back(std::move(left));
  n.children.push_back(std::move(right));
  return n;
}

std::unexpected<ParseFailure> fail() { return std::unexpected(ParseFailure{}); }

// Keeps a reference to the tokens, so the vector must outlive the parser. The list must be
// non-empty and close with an End token, which at_end looks for. Each object serves one call of
// top, as pos_ is not reset.
class Parser {
 public:
  explicit Parser(const std::vector<ExprToken>& tokens) : tokens_(tokens) {}

  Parsed top() {
    if (at_end()) return fail();
    QV_TRY(ParseNode e, named_expression());
    // A bare comma makes a tuple of the whole text: "1, 2" has size 1 + 1 + 2 = 4. A trailing
    // comma is accepted through the at_end test in the loop.
    if (is_op(",")) {
      std::uint64_t size = parse_tree_size(e);
      while (is_op(",")) {
        ++pos_;
        if (at_end()) break;
        QV_TRY(ParseNode next, named_expression());
        size += parse_tree_size(next);
      }
      e = opaque(size + 2);
    }
    // Anything left over is a failure: "x y" stops after x with y unread.
    if (!at_end()) return fail();
    return e;
  }

 private:
  const ExprToken& peek(std::size_t ahead = 0) const {
    // Clamping to the last token lets lookahead near the end see End instead of reading outside
    // the vector.
    return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
  }
  bool at_end() const { return peek().kind == ExprTokenKind::End; }
  bool is_op(std::string_view text, std::size_t ahead = 0) const {
    return peek(ahead).kind == ExprTokenKind::Op && peek(ahead).text == text;
  }
  bool is_name(std::string_view text, std::size_t ahead = 0) const {
    return peek(ahead).kind == ExprTokenKind::Name && peek(ahead).text == text;
  }
  // Never steps past the end token.
  void advance() {
    if (!at_end()) ++pos_;
  }

  // A starred item is read by bitwise_or, which leaves out comparisons and conditionals; "*x" has
  // size 2 + 2 = 4.
  Parsed named_expression() {
    if (is_op("*")) {
      advance();
      QV_TRY(ParseNode b, bitwise_or());
      return opaque(parse_tree_size(b) + 2);
    }
    QV_TRY(ParseNode t, conditional());
    if (!is_op(":=")) return t;
    advance();
    QV_TRY(ParseNode u, conditional());
    return opaque(parse_tree_size(t) + parse_tree_size(u) + 1);
  }

  Parsed conditional() {
    if (is_name("lambda")) {
      advance();
      std::uint64_t names = 0;
      // Parameters are only counted, and their separators are passed over until the colon. "lambda
      // x, y: x" gives 2 + 2*2 + 2 = 8.
      for (;;) {
        const ExprToken& t = peek();
        if (t.kind == ExprTokenKind::Name && !is_keyword(t.text)) {
          ++names;
        } else if (is_op("*") || is_op("**") || is_op(",") || is_op("/") || is_op("=")) {
        } else if (is_op(":")) {
          advance();
          break;
        } else {
          return fail();
        }
        advance();
      }
      QV_TRY(ParseNode body, conditional());
      return opaque(parse_tree_size(body) + 2 * names + 2);
    }
    QV_TRY(ParseNode o, or_expression());
    if (!is_name("if")) return o;
    advance();
    // The condition is read one level tighter, while the else branch calls conditional again, so
    // chained conditionals nest to the right. "x if y else z" has size 2 + 2 + 2 + 1 = 7.
    QV_TRY(ParseNode c, or_expression());
    if (!is_name("else")) return fail();
    advance();
    QV_TRY(ParseNode e, conditional());
    return opaque(parse_tree_size(o) + parse_tree_size(c) + parse_tree_size(e) + 1);
  }

  // Operands separated by a keyword ("or", "and"): with one or more, the whole is opaque.
  template <class Operand>
  Parsed keyword_chain(std::string_view keyword, Operand operand) {
    QV_TRY(ParseNode first, (this->*operand)());
    // Without the keyword the operand passes through untouched, so ordinary arithmetic keeps its
    // structure on the way up.
    if (!is_name(keyword)) return first;
    std::uint64_t size = parse_tree_size(first);
    while (is_name(keyword)) {
      advance();
      QV_TRY(ParseNode next, (this->*operand)());
      size += parse_tree_size(next);
    }
    // One flat node covers the whole chain: "x and y and z" gives 2 + 2 + 2 + 2 = 8.
    return opaque(size + 2);
  }

  Parsed or_expression() { return keyword_chain("or", &Parser::and_expression); }
  Parsed and_expression() { return keyword_chain("and", &Parser::not_expression); }

  // The comparison operator at the current token, consumed; false when none; a failure for "not" alone.
  std::expected<bool, ParseFailure> comparison_operator() {
    // is_op compares the full token text, so "<" cannot match a "<=" token and the order of this
    // list does not matter.
    for (std::string_view op : {"==", "!=", "<=", ">=", "<", ">"}) {
      if (is_op(op)) {
        advance();
        return true;
      }
    }
    if (is_name("in")) {
      advance();
      return true;
    }
    if (is_name("not")) {
      // After a complete operand, "not" can only begin "not in", so the next token is checked
      // before either is consumed.
      if (!is_name("in", 1)) return fail();
      advance();
      advance();
      return true;
    }
    if (is_name("is")) {
      advance();
      if (is_name("not")) advance();
      return true;
    }
    return false;
  }

  Parsed not_expression() {
    if (is_name("not")) {
      advance();
      QV_TRY(ParseNode n, not_expression());
      return opaque(parse_tree_size(n) + 2);
    }
    QV_TRY(ParseNode first, bitwise_or());
    std::uint64_t size = parse_tree_size(first);
    // Comparisons chain into one node, with each operator adding 1: "1 < x < 3" gives (1 + 2 + 1)
    // + 2 + 1 = 7.
    std::uint64_t operators = 0;
    for (;;) {
      QV_TRY(const bool found, comparison_operator());
      if (!found) break;
      ++operators;
      QV_TRY(ParseNode next, bitwise_or());
      size += parse_tree_size(next);
    }
    if (operators == 0) return first;
    return opaque(size + operators + 1);
  }

  // The loop folds to the left, so "a - b - c" becomes (a - b) - c. When no operator of this level
  // follows, the operand is returned as it is.
  template <std::size_t K, class Operand>
  Parsed binary_level(const std::array<std::string_view, K>& ops, Operand operand) {
    QV_TRY(ParseNode left, (this->*operand)());
    for (;;) {
      const auto op = std::ranges::find_if(ops, [this](std::string_view o) { return is_op(o); });
      if (op == ops.end()) return left;
      advance();
      QV_TRY(ParseNode right, (this->*operand)());
      // The length test keeps "//" from being taken for "/", whose first character it shares.
      // Operators outside these four fold into a size: "x % 2" gives 2 + 1 + 2 = 5.
      if (op->size() == 1 && std::string_view("+-*/").find(op->front()) != std::string_view::npos) {
        left = binary(std::move(left), op->front(), std::move(right));
      } else {
        left = opaque(parse_tree_size(left) + parse_tree_size(right) + 2);
      }
    }
  }

  // From here down to term, each level names the next tighter one as its operand; that chain alone
  // sets the precedence.
  Parsed bitwise_or() { return binary_level(std::array<std::string_view, 1>{"|"}, &Parser::bitwise_and); }
  Parsed bitwise_and() { return binary_level(std::array<std::string_view, 1>{"&"}, &Parser::shift); }
  Parsed shift() { return binary_level(std::array<std::string_view, 2>{"<<", ">>"}, &Parser::arith); }
  Parsed arith() { return binary_level(std::array<std::string_view, 2>{"+", "-"}, &Parser::term); }
  Parsed term() { return binary_level(std::array<std::string_view, 5>{"*", "/", "//", "%", "@"}, &Parser::factor); }

  // A sign takes a whole factor, power included, so "-x**2" is read as -(x**2), and repeated signs
  // nest.
  Parsed factor() {
    if (is_op("+") || is_op("-")) {
      const char op = peek().text.front();
      advance();
      QV_TRY(ParseNode f, factor());
      ParseNode n;
      n.kind = ParseKind::Unary;
      n.op = op;
      n.children.push_back(std::move(f));
      return n;
    }
    if (is_op("~")) {
      advance();
      QV_TRY(ParseNode f, factor());
      return opaque(parse_tree_size(f) + 2);
    }
    if (is_name("await")) return fail();
    QV_TRY(ParseNode p, primary());
    if (!is_op("**")) return p;
    advance();
    // Reading the exponent through factor makes powers group to the right, 2**3**2 as 2**(3**2),
    // and lets the exponent carry a sign, as in 2**-1.
    QV_TRY(ParseNode f, factor());
    // The node has room for one character, so '^' stands for "**"; build_binary reaches it through
    // its default case.
    return binary(std::move(p), '^', std::move(f));
  }

  // Expects the element already read and "for" as the current token, and leaves the closing
  // parenthesis to the caller. "x for x in y" has size 2 + 1 + 2 + 2 + 1 = 8.
  Parsed comprehension(const ParseNode& element) {
    std::uint64_t size = parse_tree_size(element) + 1;
    while (is_name("for")) {
      advance();
      // The target must be read below comparison level, or "in" would be consumed as a comparison
      // operator.
      QV_TRY(ParseNode target, bitwise_or());
      if (!is_name("in")) return fail();
      advance();
      // or_expression stops in front of "if", so the filter is left for the inner loop;
      // conditional would take it as the start of a conditional and demand an "else".
      QV_TRY(ParseNode source, or_expression());
      size += parse_tree_size(target) + parse_tree_size(source) + 1;
      while (is_name("if")) {
        advance();
        QV_TRY(ParseNode c, or_expression());
        size += parse_tree_size(c);
      }
    }
    return opaque(size);
  }

  Parsed atom() {
    const ExprToken& t = peek();
    if (t.kind == ExprTokenKind::Name) {
      // These three are in kKeywords as well, so they must be accepted before the keyword test
      // refuses them.
      if (t.text == "True" || t.text == "False" || t.text == "None") {
        advance();
        return ParseNode{ParseKind::Constant, {}, 0.0, {}, 0, {}, 0};
      }
      if (is_keyword(t.text)) return fail();
      ParseNode n;
      n.kind = ParseKind::Name;
      n.text = t.text;
      advance();
      return n;
    }
    if (t.kind == ExprTokenKind::String) {
      while (peek().kind == ExprTokenKind::String) advance();
      return ParseNode{ParseKind::Constant, {}, 0.0, {}, 0, {}, 0};
    }
    if (t.kind == ExprTokenKind::Number) {
      auto literal = read_number_literal(t.text);
      if (!literal) return fail();
      advance();
      ParseNode n;
      if (auto* integer = std::get_if<mpz_class>(&*literal)) {
        n.kind = ParseKind::Int;
        n.integer = std::move(*integer);
      } else if (auto* real = std::get_if<double>(&*literal)) {
        n.kind = ParseKind::Float;
        n.real = *real;
      } else {
        // A literal that is neither an integer nor a double is kept as a constant, which
        // build_from_parse rejects as unsupported syntax.
        n.kind = ParseKind::Constant;
      }
      return n;
    }
    if (is_op("...")) {
      advance();
      return ParseNode{ParseKind::Constant, {}, 0.0, {}, 0, {}, 0};
    }
    if (!is_op("(")) return fail();
    advance();
    if (is_op(")")) {
      advance();
      return opaque(2);
    }
    QV_TRY(ParseNode e, named_expression());
    if (is_name("for")) {
      QV_TRY(ParseNode c, comprehension(e));
      if (!is_op(")")) return fail();
      advance();
      return c;
    }
    if (is_op(")")) {
      advance();
      // Parentheses leave no node of their own; grouping shows only in the shape of the tree. So
      // "(sin)(x)" still reaches call_trailer with a plain name.
      return e;
    }
    std::uint64_t size = parse_tree_size(e);
    while (is_op(",")) {
      advance();
      // Allows a trailing comma, as in "(x,)", whose size is 2 + 2 = 4.
      if (is_op(")")) break;
      QV_TRY(ParseNode next, named_expression());
      size += parse_tree_size(next);
    }
    if (!is_op(")")) return fail();
    advance();
    return opaque(size + 2);
  }

  // Starts on "(" and consumes through ")". The result is a Call only for a plain name without
  // starred or comprehension arguments; otherwise everything folds into a size.
  Parsed call_trailer(ParseNode callee) {
    advance();  // "("
    std::uint64_t keyword_weight = 0;
    std::uint64_t star_weight = 0;
    bool keywords_seen = false;
    std::vector<ParseNode> positional;
    while (!is_op(")")) {
      // Looking one token ahead tells "a=1" from an argument that merely begins with a name.
      if (peek().kind == ExprTokenKind::Name && is_op("=", 1)) {
        advance();
        advance();
        QV_TRY(ParseNode v, conditional());
        keyword_weight += parse_tree_size(v) + 1;
        keywords_seen = true;
      } else if (is_op("*")) {
        advance();
        QV_TRY(ParseNode v, conditional());
        star_weight += parse_tree_size(v) + 2;
      } else if (is_op("**")) {
        advance();
        QV_TRY(ParseNode v, conditional());
        star_weight += parse_tree_size(v) + 1;
        // "**" also closes the list to positional arguments, whereas "*" does not.
        keywords_seen = true;
      } else {
        QV_TRY(ParseNode v, conditional());
        if (is_name("for")) {
          QV_TRY(ParseNode c, comprehension(v));
          star_weight += parse_tree_size(c);
        } else if (keywords_seen) {
          return fail();
        } else {
          positional.push_back(std::move(v));
        }
      }
      // A comma may stand before the closing parenthesis, because the loop condition is tested
      // again after it.
      if (is_op(")")) break;
      if (!is_op(",")) return fail();
      advance();
    }
    advance();  // ")"
    // Each starred or comprehension argument adds at least 1, so a non-zero weight also serves as
    // the flag that one was present.
    if (star_weight != 0 || callee.kind != ParseKind::Name) {
      std::uint64_t size = keyword_weight + star_weight + parse_tree_size(callee) + 1;
      for (const ParseNode& arg : positional) size += parse_tree_size(arg);
      return opaque(size);
    }
    ParseNode call;
    call.kind = ParseKind::Call;
    call.text = std::move(callee.text);
    call.children = std::move(positional);
    // Keyword arguments survive only as this weight, and build_call refuses a call where it is not
    // 0.
    call.weight = keyword_weight;
    return call;
  }

  // Trailers apply from left to right. Attribute access folds what came before it, so a call
  // following it has no plain name and folds too.
  Parsed primary() {
    QV_TRY(ParseNode p, atom());
    for (;;) {
      if (is_op("(")) {
        QV_TRY(p, call_trailer(std::move(p)));
      } else if (is_op(".")) {
        if (peek(1).kind != ExprTokenKind::Name || is_keyword(peek(1).text)) return fail();
        advance();
        advance();
        p = opaque(parse_tree_size(p) + 2);
      } else {
        return p;
      }
    }
  }

  const std::vector<ExprToken>& tokens_;
  std::size_t pos_ = 0;
};

}  // namespace

std::expected<ParseNode, ParseFailure> parse_expression_tokens(const std::vector<ExprToken>& tokens) {
  // Checked first because peek computes size() - 1, which would wrap around for an empty vector.
  if (tokens.empty()) return fail();
  return Parser(tokens).top();
}

// For "2*x + 1" the inner product is 2 + 1 + 2 = 5 and the whole is 2 + 5 + 1 = 8.
std::uint64_t parse_tree_size(const ParseNode& node) {
  switch (node.kind) {
    case ParseKind::Int:
    case ParseKind::Float:
    case ParseKind::Constant: return 1;
    case ParseKind::Name: return 2;
    case ParseKind::Unary: return 2 + parse_tree_size(node.children[0]);
    case ParseKind::Binary: return 2 + parse_tree_size(node.children[0]) + parse_tree_size(node.children[1]);
    case ParseKind::Call: {
      // The 3 is a name's 2 plus 1 for the call, the same count call_trailer uses when it folds
      // one.
      std::uint64_t size = 3 + node.weight;
      for (const ParseNode& arg : node.children) size += parse_tree_size(arg);
      return size;
    }
    case ParseKind::Opaque: return node.weight;
  }
  return 0;
}

}  // namespace qv
