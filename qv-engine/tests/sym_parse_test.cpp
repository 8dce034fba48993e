/*
 * Checks each stage between expression text and a symbolic value on its own: tokens, number
 * literals, the parse tree with its size, and last the whole path through parse_expression.
 * Helpers flatten tokens and trees into one line of text, so a table row can pin a complete
 * result, refusals included. The last stage is compared by its printed form or exact error
 * message, and random texts then check that a parse ends in one or the other.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "qv/sym_parse.hpp"
#include "sym_test_support.hpp"

namespace qv {
namespace {

using namespace symtest;

// Every tokenizer error becomes the one word "fail", so the table says that a text is refused, not
// why. A string token shows no content, so all string rows look alike whatever the quotes hold.
std::string token_text(const std::string& text) {
  auto tokens = tokenize_expression(text);
  if (!tokens) return "fail";
  std::string out;
  for (const ExprToken& t : *tokens) {
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case ExprTokenKind::Number: out += "N:" + t.text; break;
      case ExprTokenKind::Name: out += "Id:" + t.text; break;
      case ExprTokenKind::String: out += "Str"; break;
      case ExprTokenKind::Op: out += "Op:" + t.text; break;
      case ExprTokenKind::End: out += "End"; break;
    }
  }
  return out;
}

// A line break between two parts is refused at the top level but counts as space inside brackets
// or after a backslash. At the end it may be followed by a comment. Brackets must already balance
// here, before the grammar sees the tokens.
TEST(ExprTokens, Table) {
  struct Case {
    const char* text;
    const char* want;
  };
  // "1.2.3" is one Number token here and is refused only by read_number_literal, so a Number token
  // need not be a valid literal. A string prefix counts only as a whole: rb'abc' is one string,
  // ab'c' a name and a string.
  const Case cases[] = {
      {"2**3", "N:2 Op:** N:3 End"},
      {"x**=2", "Id:x Op:**= N:2 End"},
      {"a<=b", "Id:a Op:<= Id:b End"},
      {"1.5e-3", "N:1.5e-3 End"},
      {"1_000", "N:1_000 End"},
      {"1.2.3", "N:1.2.3 End"},
      {".5", "N:.5 End"},
      {". 5", "Op:. N:5 End"},
      {"x\n# comment", "Id:x End"},
      {"x\ny", "fail"},
      {"(x\n+1)", "Op:( Id:x Op:+ N:1 Op:) End"},
      {"'abc'", "Str End"},
      {"rb'abc'", "Str End"},
      {"F'x'", "Str End"},
      {"ab'c'", "Id:ab Str End"},
      {"'abc", "fail"},
      {"'a\nb'", "fail"},
      {"'''a'b'''", "Str End"},
      {"\u03B1", "Id:\u03B1 End"},
      {"x!", "fail"},
      {"a?b", "fail"},
      {"a\u00A0b", "fail"},
      {"(x))", "fail"},
      {"((x)", "fail"},
      {"x \\\ny", "Id:x Id:y End"},
      {"x \\ y", "fail"},
  };
  for (const Case& c : cases) EXPECT_EQ(token_text(c.text), c.want) << c.text;
}

TEST(ExprTokens, NumberLiterals) {
  struct Case {
    const char* text;
    const char* want;
  };
  // Plain digits give an exact integer; a point or an exponent gives a double. Leading zeros pass
  // only when the value is zero: 00 is read, 012 is refused. An oversized double such as 1e400
  // comes back as infinity, not as a failure, and it is parse_expression that refuses that text.
  const Case cases[] = {
      {"10", "int 10"}, {"0", "int 0"},       {"00", "int 0"},         {"012", "fail"},
      {"1e5", "double 100000"}, {"1.", "double 1"}, {"1_", "fail"},     {"_1", "fail"},
      {"1.j", "imaginary"},     {"1_e5", "double 100000"}, {"1e400", "double inf"}, {"1.2.3", "fail"},
      {"1e", "fail"},           {"1_000", "int 1000"},
  };
  for (const Case& c : cases) {
    auto r = read_number_literal(c.text);
    std::string got = "fail";
    if (r) {
      if (auto* i = std::get_if<mpz_class>(&*r)) got = "int " + i->get_str();
      // Infinity is tested first because casting it to long long is undefined. The cast also drops
      // a fraction, so this text suits only rows with whole values.
      if (auto* d = std::get_if<double>(&*r)) got = "double " + (std::isinf(*d) ? std::string("inf") : std::to_string(static_cast<long long>(*d)));
      if (std::holds_alternative<ImaginaryLiteral>(*r)) got = "imaginary";
    }
    EXPECT_EQ(got, c.want) << c.text;
  }
}

// Puts each binary operation in brackets, so precedence and associativity show in the text: x - y
// - z becomes ((x - y) - z), while x**y**z becomes (x ^ (y ^ z)).
std::string tree_text(const ParseNode& n) {
  switch (n.kind) {
    case ParseKind::Int: return n.integer.get_str();
    case ParseKind::Float: return "f" + std::to_string(n.real);
    case ParseKind::Constant: return "const";
    case ParseKind::Name: return n.text;
    case ParseKind::Binary:
      return "(" + tree_text(n.children[0]) + " " + n.op + " " + tree_text(n.children[1]) + ")";
    case ParseKind::Unary: return std::string(1, n.op) + tree_text(n.children[0]);
    case ParseKind::Call: {
      std::string out = n.text + "(";
      for (std::size_t i = 0; i < n.children.size(); ++i) out += (i ? ", " : "") + tree_text(n.children[i]);
      // Keyword arguments are not among the call's children; only their weight is kept. For f(x,
      // k=1) the text lists x alone and then kw 2.
      return out + "; kw " + std::to_string(n.weight) + ")";
    }
    case ParseKind::Opaque: return "opaque";
  }
  return "?";
}

// The sizes add up from the parts: an integer counts 1, a name 2, a unary or binary node adds 2,
// and a call adds 3 plus its keyword weight. For x + y*z the product is 2 + 2 + 2 = 6 and the sum
// 2 + 2 + 6 = 10.
TEST(ExprGrammar, TreesAndSizes) {
  struct Case {
    const char* text;
    const char* tree;  // "fail" when the parse fails
    std::uint64_t size;
  };
  const Case cases[] = {
      {"x", "x", 2},
      {"2*x", "(2 * x)", 5},
      {"-x", "-x", 4},
      {"+x", "+x", 4},
      {"sin(x)", "sin(x; kw 0)", 5},
      {"x + y*z", "(x + (y * z))", 10},
      {"-x**2", "-(x ^ 2)", 7},
      {"x - y - z", "((x - y) - z)", 10},
      {"x / y / z", "((x / y) / z)", 10},
      {"x**y**z", "(x ^ (y ^ z))", 10},
      {"2**-x", "(2 ^ -x)", 7},
      {"x // 2", "opaque", 5},
      {"x % 2", "opaque", 5},
      {"x @ y", "opaque", 6},
      {"x | y", "opaque", 6},
      {"x & y", "opaque", 6},
      {"x << 1", "opaque", 5},
      {"~x", "opaque", 4},
      {"x < y < z", "opaque", 9},
      {"x not in y", "opaque", 6},
      {"x not y", "fail", 0},
      {"a if b else c", "opaque", 7},
      {"a if b", "fail", 0},
      {"a or b", "opaque", 6},
      {"not a", "opaque", 4},
      {"lambda x, y: x", "opaque", 8},
      {"lambda x=1: x", "fail", 0},
      {"(x)", "x", 2},
      {"()", "opaque", 2},
      {"(x, y)", "opaque", 6},
      {"(x,)", "opaque", 4},
      {"(x for x in y)", "opaque", 8},
      {"x, y", "opaque", 6},
      {"x,", "opaque", 4},
      {"x y", "fail", 0},
      {"f(x, y)", "f(x, y; kw 0)", 7},
      {"f(x, k=1)", "f(x; kw 2)", 7},
      {"f(k=1, x)", "fail", 0},
      {"f(*a)", "opaque", 7},
      {"f(x).y", "opaque", 7},
      {"True", "const", 1},
      {"None", "const", 1},
      {"'s'", "const", 1},
      {"...", "const", 1},
      {"if", "fail", 0},
      {"await x", "fail", 0},
      {"x := 1", "opaque", 4},
      {"", "fail", 0},
  };
  for (const Case& c : cases) {
    auto tokens = tokenize_expression(c.text);
    // Every row must get past the tokenizer, the failing ones too, so "fail" in this table is a
    // refusal by the grammar.
    ASSERT_TRUE(tokens) << c.text;
    auto tree = parse_expression_tokens(*tokens);
    if (std::string_view(c.tree) == "fail") {
      EXPECT_FALSE(tree) << c.text;
      continue;
    }
    ASSERT_TRUE(tree) << c.text;
    EXPECT_EQ(tree_text(*tree), c.tree) << c.text;
    EXPECT_EQ(parse_tree_size(*tree), c.size) << c.text;
  }
}

// Each refusal must also be of the Value kind, so an error of another kind fails the test even
// when its text is right.
std::string parsed(std::string_view text) {
  auto r = parse_expression(text);
  if (!r) {
    EXPECT_EQ(r.error().kind, PyErrorKind::Value) << text;
    return "error: " + r.error().text();
  }
  return sym_to_string(*r);
}

TEST(ExprText, ReadsAndRefuses) {
  struct Case {
    std::string text;
    std::string want;
  };
  // Forty x joined by 39 plus signs reduce to 40*x. One more term is refused although it would
  // reduce just as far, so the bound is on what is read, not on the result.
  const std::string x40 = [] {
    std::string s = "x";
    for (int i = 1; i < 40; ++i) s += "+x";
    return s;
  }();
  // The first rows fix the length limit at 300 characters, leading spaces included: 299 + 1 = 300
  // passes, 292 + 9 = 301 does not. Order matters for errors: w + 1/0 reports the name, 1/0 + w
  // the division. Exponents are judged by value, so 2**(8*9) is refused for its 72, past 64. The
  // form sin^2(x) is read up to four times in one text; a fifth leaves sin an unknown name.
  const std::vector<Case> cases = {
      {"", "error: the expression is missing or too long"},
      {"   ", "error: the expression is missing or too long"},
      {std::string(290, ' ') + "x+1234567", "x + 1234567"},
      {std::string(292, ' ') + "x+1234567", "error: the expression is missing or too long"},
      {std::string(299, ' ') + "x", "x"},
      {"x+" + std::string(298, '1'), "x + " + std::string(298, '1')},
      {"x^2", "x**2"},
      {"x\u00B2", "x**2"},
      {"2\u00B7x", "2*x"},
      {"2\u00D7x", "2*x"},
      {"\u2212x", "-x"},
      {"[x+1]", "x + 1"},
      {"{x+1}", "x + 1"},
      {"sin^2(x)", "sin(x)**2"},
      {"2 cos ^ 3 (t)", "2*cos(t)**3"},
      {"sin^2 x", "error: unknown name 'sin' (this capability uses x, y, z, t)"},
      {"sin^2(x)+sin^2(x)+sin^2(x)+sin^2(x)+sin^2(x)", "error: unknown name 'sin' (this capability uses x, y, z, t)"},
      {"sin^2(x)+sin^2(x)+sin^2(x)+sin^2(x)", "4*sin(x)**2"},
      {"sin**2(x", "error: cannot read the expression 'sin**2(x'"},
      {"xy", "x*y"},
      {"2xy", "2*x*y"},
      {"x(y)", "x*y"},
      {"ex", "E*x"},
      {"pix", "error: unknown name 'pix' (this capability uses x, y, z, t)"},
      {"2pi", "2*pi"},
      {"2e", "2*E"},
      {"2e3", "2000"},
      {"\u03B8", "error: unknown name 'theta' (this capability uses x, y, z, t)"},
      {"\u03C0/2", "pi/2"},
      {"(x+1)(x-1)", "(x - 1)*(x + 1)"},
      {"x (y)", "error: unsupported syntax in 'x (y)'"},
      {"# note", "error: cannot read the expression '# note'"},
      {x40, "40*x"},
      {x40 + "+x", "error: the expression is too complex"},
      {"log(0)", "error: the expression is undefined"},
      {"0**-1", "error: the expression is undefined"},
      {"tan(pi/2)", "error: the expression is undefined"},
      {"1/0", "error: division by zero in the expression"},
      {"1/(x-x)", "error: division by zero in the expression"},
      {"1/sin(pi)", "error: division by zero in the expression"},
      {"0x10", "error: unknown name 'x10' (this capability uses x, y, z, t)"},
      {"2*x + 3", "2*x + 3"},
      {"x - x", "0"},
      {"x/2", "x/2"},
      {"-(x)", "-x"},
      {"+x", "x"},
      {"0.1 + 0.2", "3/10"},
      {"1e400", "error: unsupported syntax in '1e400'"},
      {"1e-400", "0"},
      {"ln(x)", "log(x)"},
      {"arcsin(x)", "asin(x)"},
      {"sqrt(4)", "2"},
      {"sqrt(x)", "sqrt(x)"},
      {"w", "error: unknown name 'w' (this capability uses x, y, z, t)"},
      {"sin", "error: unknown name 'sin' (this capability uses x, y, z, t)"},
      {"log(x, 2)", "error: unsupported syntax in 'log(x, 2)'"},
      {"Abs(x)", "error: unsupported syntax in 'Abs(x)'"},
      {"sin()", "error: unsupported syntax in 'sin()'"},
      {"sin(x=1)", "error: unsupported syntax in 'sin(x=1)'"},
      {"f(2)", "error: unsupported syntax in 'f(2)'"},
      {"foo(w)", "error: unsupported syntax in 'foo(w)'"},
      {"'abc'", "error: unsupported syntax in \"'abc'\""},
      {"x**65", "error: exponents are limited to 64 in size"},
      {"x**-65", "error: exponents are limited to 64 in size"},
      {"x**64.5", "error: exponents are limited to 64 in size"},
      {"2**(8*9)", "error: exponents are limited to 64 in size"},
      {"x**64", "x**64"},
      {"x**-64", "x**(-64)"},
      {"x**y", "x**y"},
      {"w + 1/0", "error: unknown name 'w' (this capability uses x, y, z, t)"},
      {"1/0 + w", "error: division by zero in the expression"},
      {"((((2**64)**64)**64)**64)**64", "error: the expression is too complex"},
      {"e^(-t/2)", "exp(-t/2)"},
      {"2x^2 + 3x - 1", "2*x**2 + 3*x - 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(parsed(c.text), c.want) << c.text;
  // Characters, not bytes, are counted: 150 two-byte characters pass the length limit.
  std::string greek;
  for (int i = 0; i < 150; ++i) greek += "\u03B1";
  EXPECT_EQ(parsed(greek), "error: unknown name '" + greek + "' (this capability uses x, y, z, t)");
}

// Random short texts over the characters that matter to the rewrites, tokenizer and grammar: every one
// ends in an expression or a message, quickly. QV_FUZZ_RUNS sets the count for a longer local run.
TEST(ExprText, RandomTextsNeverFail) {
  const std::string alphabet = "xyzte0123456789.+-*/^()[]{},:=<>!~%&|@'\"#\\ \n_abcdfgijklmnopqrsuvw";
  const std::vector<std::string> pieces = {"sin", "cos", "**", "^2", "\u2212", "\u00B2", "\u03C0", "lambda ",
                                           " if ", " else ", " for ", " in ", "not ", "1e", "1.5", "sqrt("};
  // The fixed seed and the plain remainder repeat the same texts on each run; the standard fixes
  // this generator's output, but not that of its distributions.
  std::mt19937_64 rng(12345);
  const char* configured = std::getenv("QV_FUZZ_RUNS");
  const long runs = configured ? std::atol(configured) : 20000;
  for (long i = 0; i < runs; ++i) {
    std::string text;
    // Counts picks, not characters, and may be 0, so the empty text is tried too. The longest
    // piece has 7 characters, so a text has at most 39 * 7 = 273 and stays under the length limit.
    const std::size_t length = rng() % 40;
    for (std::size_t k = 0; k < length; ++k) {
      if (rng() % 5 == 0) {
        text += pieces[rng() % pieces.size()];
      } else {
        text += alphabet[rng() % alphabet.size()];
      }
    }
    auto r = parse_expression(text);
    if (r) {
      EXPECT_FALSE(has_undefined(*r)) << text;
    } else {
      EXPECT_FALSE(r.error().text().empty()) << text;
    }
  }
}

}  // namespace
}  // namespace qv
