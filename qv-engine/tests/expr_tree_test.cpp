/*
 * Feeds literal JSON text to read_expr_node and checks the tree or the message that comes back.
 * read() does the parsing and the conversion for the tests. Three tests walk a table and put the
 * JSON text in the trace, so a failure names its row. The accepting and refusing tables belong
 * together, since several inputs differ only in whether a malformed part is replaced, skipped or
 * refused.
 */
#include <gtest/gtest.h>

#include "qv/expr_tree.hpp"

namespace qv {
namespace {

// The text must be well-formed JSON, because the parsed value is dereferenced at once. An error in
// the result is therefore the node reader's own refusal and not a syntax error.
std::expected<ExprTree, std::string> read(std::string_view text) {
  auto doc = json::parse(text);
  EXPECT_TRUE(doc.has_value()) << text;
  return read_expr_node(*doc);
}

TEST(ReadExprNode, BuildsNodes) {
  struct Case {
    const char* json;
    TreeKind kind;
    double a, b;
    const char* name;
    std::size_t children;
  };
  // Keys have an order: "n" wins over "s", while a "k" or "q" of the wrong type falls through to
  // "s". Inside a ratio a non-number numerator reads as 0 and a non-number denominator as 1, so
  // [1, "x"] is 1/1 and ["y", 0, 9] is 0/0 with the 9 ignored.
  const Case cases[] = {
      {R"({"n": 2.5})", TreeKind::Num, 2.5, 0, "", 0},
      {R"({"k": "pi"})", TreeKind::Num, 3.141592653589793, 0, "", 0},
      {R"({"k": "e"})", TreeKind::Num, 2.718281828459045, 0, "", 0},
      {R"({"k": 3, "s": "x"})", TreeKind::Sym, 0, 0, "x", 0},
      {R"({"q": [1, 3]})", TreeKind::Ratio, 1, 3, "", 0},
      {R"({"q": [1, "x"]})", TreeKind::Ratio, 1, 1, "", 0},
      {R"({"q": ["y", 0, 9]})", TreeKind::Ratio, 0, 0, "", 0},
      {R"({"q": 5, "s": "y"})", TreeKind::Sym, 0, 0, "y", 0},
      {R"({"c": [0, 1]})", TreeKind::Complex, 0, 1, "", 0},
      {R"({"c": [1e400, 2]})", TreeKind::Complex, 0, 2, "", 0},
      // Numbers too small for a double read as the nearest one, zero, not as bad numbers.
      {R"({"n": 1e-400})", TreeKind::Num, 0, 0, "", 0},
      {R"({"n": -2.5e-999})", TreeKind::Num, -0.0, 0, "", 0},
      {R"({"n": 4.9e-324})", TreeKind::Num, 4.9e-324, 0, "", 0},
      {R"({"q": [1, 1e-400]})", TreeKind::Ratio, 1, 0, "", 0},
      {R"({"c": [1e-400, 2]})", TreeKind::Complex, 0, 2, "", 0},
      {R"({"n": 1, "s": "x"})", TreeKind::Num, 1, 0, "", 0},
      {R"({"+": []})", TreeKind::Add, 0, 0, "", 0},
      {R"({"*": [{"n": 1}, {"s": "z"}]})", TreeKind::Mul, 0, 0, "", 2},
      {R"({"^": [{"s": "x"}, {"n": 2}]})", TreeKind::Pow, 0, 0, "", 2},
      {R"({"^": [{"n": 9}, {"s": "x"}, {"n": 2}]})", TreeKind::Pow, 0, 0, "", 2},
      {R"({"f": "sin", "a": []})", TreeKind::Func, 0, 0, "", 0},
      {R"({"f": "log1p", "a": [{"s": "x"}, {"s": "y"}]})", TreeKind::Func, 0, 0, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto t = read(c.json);
    // Stops the test before t is dereferenced without a value, so the rows after a refused one do
    // not run.
    ASSERT_TRUE(t.has_value()) << t.error();
    EXPECT_EQ(t->kind, c.kind);
    // Exact comparison, but -0.0 equals 0.0 here, so the sign of a zero is not checked.
    EXPECT_EQ(t->a, c.a);
    EXPECT_EQ(t->b, c.b);
    EXPECT_EQ(t->name, c.name);
    EXPECT_EQ(t->children.size(), c.children);
  }
}

// The leading 9 is dropped, which leaves x as the base and 2 as the exponent.
TEST(ReadExprNode, PowerTakesTheLastTwoElements) {
  auto t = read(R"({"^": [{"n": 9}, {"s": "x"}, {"n": 2}]})");
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->children[0].kind, TreeKind::Sym);
  EXPECT_EQ(t->children[1].a, 2.0);
}

TEST(ReadExprNode, LambertWBranches) {
  struct Case {
    const char* json;
    // Empty when the row expects a refusal; error is compared only then.
    std::optional<TreeFunc> func;
    const char* error;
  };
  // No branch or branch 0 gives LambertW and -1 gives LambertWLower. A branch of 1e-400 or -1e-400
  // rounds to zero first and so counts as branch 0. The branch must be a number under "n": the
  // constant e is refused as malformed, not as an unsupported value.
  const Case cases[] = {
      {R"({"f": "LambertW", "a": [{"s": "x"}]})", TreeFunc::LambertW, ""},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}]})", TreeFunc::LambertW, ""},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]})", TreeFunc::LambertWLower, ""},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1e-400}]})", TreeFunc::LambertW, ""},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": -1e-400}]})", TreeFunc::LambertW, ""},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 1}]})", {}, "unsupported LambertW branch 1"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0.5}]})", {}, "unsupported LambertW branch 0.5"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"k": "e"}]})", {}, "bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": "0"}]})", {}, "bad LambertW branch"},
      {R"({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}, {"n": 0}]})", {}, "bad LambertW arguments"},
      {R"({"f": "LambertW", "a": []})", {}, "bad LambertW arguments"},
      {R"({"f": "LambertW", "a": {"s": "x"}})", {}, "bad LambertW arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto t = read(c.json);
    if (c.func) {
      ASSERT_TRUE(t.has_value()) << t.error();
      EXPECT_EQ(t->func, *c.func);
    } else {
      ASSERT_FALSE(t.has_value());
      EXPECT_EQ(t.error(), c.error);
    }
  }
}

TEST(ReadExprNode, RefusesWithItsMessages) {
  struct Case {
    const char* json;
    const char* error;  // nullptr: any message
  };
  // The dropped first element of a three-part power is still read, so {"bad": 0} there refuses the
  // whole node. An "f" without "a" is not taken as a function at all, and a non-string "f" leaves
  // the name in its message empty.
  const Case cases[] = {
      {R"("x")", "an expression node must be an object"},
      {R"(null)", "an expression node must be an object"},
      {R"({"n": "2.5"})", "bad number"},
      {R"({"n": 1e400})", "bad number"},
      {R"({"n": -1e400})", "bad number"},
      {R"({"k": "tau"})", "unknown constant tau"},
      {R"({"q": [1]})", nullptr},
      {R"({"q": []})", nullptr},
      {R"({"c": 5})", "bad complex"},
      {R"({"c": [0]})", nullptr},
      {R"({"s": 5})", "bad symbol"},
      {R"({"+": {"n": 1}})", "bad list"},
      {R"({"+": [{"n": 1}, 7]})", "an expression node must be an object"},
      {R"({"*": [{"n": 1}, {"x": 1}]})", "unknown expression node"},
      {R"({"^": [{"s": "x"}]})", "bad power"},
      {R"({"^": {"s": "x"}})", "bad list"},
      {R"({"^": [{"bad": 0}, {"s": "x"}, {"n": 2}]})", "unknown expression node"},
      {R"({"f": "sin"})", "unknown expression node"},
      {R"({"f": "Sin", "a": [{"s": "x"}]})", "unsupported function Sin"},
      {R"({"f": 3, "a": []})", "unsupported function "},
      {R"({"f": "sin", "a": 3})", "bad list"},
      {R"({"x": 1})", "unknown expression node"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    auto t = read(c.json);
    ASSERT_FALSE(t.has_value());
    if (c.error) {
      EXPECT_EQ(t.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace qv
