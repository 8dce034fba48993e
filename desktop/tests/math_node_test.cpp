/*
 * Pins down which formula trees check_math_node accepts and the exact message it returns for the
 * ones it refuses. Table cases go from JSON text through parse into the checker, and the message
 * is compared whole, so any rewording shows up here. A second test sizes generated trees from
 * kMaxMathDepth to probe both sides of the nesting limit.
 */
#include "math/math_node.hpp"

#include <gtest/gtest.h>

#include <string>

#include "math_fake_fonts.hpp"

namespace desktop {
namespace {

// Bad JSON records a failure but does not stop the test: the caller gets a default MathNode, so
// the remaining cases still run.
MathNode parse(const std::string& text) {
  auto v = qv::json::parse(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : MathNode();
}

TEST(CheckMathNode, AcceptsOrNamesTheFirstFault) {
  struct Case {
    const char* tree;
    const char* error;  // empty: the tree passes
  };
  // Argument counts in the messages leave out the tag, so ["f",["n","1"]] reports 1. The order of
  // checks shows where a tree has two faults: ["m",[[["i",1]]],"(",7] must report the cell's "i:
  // text", not the bad bracket's "m: text". In ["m",[["n","1"]],"(",")"] the inner ["n","1"] is
  // taken as a row, so its first cell is the bare string "n", which is no node.
  const Case cases[] = {
      {R"j(["f",["g",[["n","1"]]],["g",[["i","n"]]]])j", ""},
      {R"j(["d","(",")",["f",["g",[["i","n"]]],["g",[["i","k"]]],0]])j", ""},
      {R"j(["L","∑",["g",[["i","i"]]],null])j", ""},
      {R"j(["g",[]])j", ""},
      {R"j(["g"])j", "g: row"},
      {R"j(["g",5])j", "g: row"},
      {R"j(["i"])j", "i: text"},
      {R"j(["i",5])j", "i: text"},
      {R"j(["t",null])j", "t: text"},
      {R"j(["i","x","ignored"])j", ""},
      {R"j(["q"])j", "unknown node q with 0 arguments"},
      {R"j(["q",["n","2"],["n","3"],7])j", ""},
      {R"j(["q",["n","2"],5])j", "not a node: 5"},
      {R"j(["L","∑",null,null])j", ""},
      {R"j(["L","∑",null])j", "unknown node L with 2 arguments"},
      {R"j(["L",1,null,null])j", "L: text"},
      {R"j(["L","∑",["x"],null])j", "unknown node x with 0 arguments"},
      {R"j(["^_",["i","x"],["n","1"]])j", "unknown node ^_ with 2 arguments"},
      {R"j(["^_",["i","x"],["n","1"],["n","2"]])j", ""},
      {R"j(["_",["i","x"]])j", "unknown node _ with 1 arguments"},
      {R"j(["^",["i","x"],["n","2"],["n","3"]])j", "unknown node ^ with 3 arguments"},
      {R"j(["f",["n","1"],["n","2"],"anything"])j", ""},
      {R"j(["f",["n","1"]])j", "unknown node f with 1 arguments"},
      {R"j(["a","hat",["i","x"]])j", ""},
      {R"j(["a",1,["i","x"]])j", "a: text"},
      {R"j(["d","(",null,["i","x"]])j", "d: text"},
      {R"j(["d","(",")",["i",2]])j", "i: text"},
      {R"j(["s",0.25])j", ""},
      {R"j(["s",-1])j", ""},
      {R"j(["s","0.25"])j", "s: em"},
      {R"j(["s",1e999])j", "s: em"},
      {R"j(["s",-1e999])j", "s: em"},
      {R"j(["s",1e-999])j", ""},
      {R"j(["s"])j", "s: em"},
      {R"j(["m",5,"(",")"])j", "m: rows"},
      {R"j(["m",[5],"(",")"])j", "m: row"},
      {R"j(["m",[["n","1"]],"(",")"])j", R"j(not a node: "n")j"},
      {R"j(["m",[[["n","1"]]],"(",7])j", "m: text"},
      {R"j(["m",[],"(",")"])j", ""},
      {R"j(["m",[],"(",")","rl",99])j", ""},
      {R"j(["m",[],"("])j", "unknown node m with 2 arguments"},
      {R"j(["m",[[["i",1]]],"(",7])j", "i: text"},
      {R"j([])j", "not a node: []"},
      {R"j(5)j", "not a node: 5"},
      {R"j({"a":1, "b":[1, "x"]})j", R"j(not a node: {"a":1,"b":[1,"x"]})j"},
      {R"j([1,"x"])j", R"j(not a node: [1,"x"])j"},
      {R"j(["g",[["i"],["q"]]])j", "i: text"},
      {R"j(["x",1])j", "unknown node x with 1 arguments"},
      {R"j(["",1,2])j", "unknown node  with 2 arguments"},
      {R"j(["∑"])j", "unknown node ∑ with 0 arguments"},
      {R"j(["gg",[]])j", "unknown node gg with 1 arguments"},
  };
  for (const Case& c : cases) {
    const auto result = check_math_node(parse(c.tree));
    // error() is read only when the check failed; a pass becomes the empty string that the table
    // uses for acceptance.
    const std::string got = result ? "" : result.error();
    EXPECT_EQ(got, c.error) << c.tree;
  }
}

// A tree nested beyond the cap is refused with a message rather than walked into a stack overflow; the
// deepest accepted tree is well beyond anything the built-in pack holds.
TEST(CheckMathNode, CapsTheNestingDepth) {
  using testing::nested_math_tree;
  // The boundary is inclusive: a tree built with exactly kMaxMathDepth passes and one more is
  // refused.
  EXPECT_TRUE(check_math_node(nested_math_tree(kMaxMathDepth)));
  const auto deep = check_math_node(nested_math_tree(kMaxMathDepth + 1));
  ASSERT_FALSE(deep);
  // The number is spelled out here while the trees follow kMaxMathDepth, so a change of the cap
  // has to be matched in this text.
  EXPECT_EQ(deep.error(), "nested too deep: more than 64 levels");
  EXPECT_FALSE(check_math_node(nested_math_tree(5000)));
}

}  // namespace
}  // namespace desktop
