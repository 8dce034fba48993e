#include "math/math_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "math_fake_fonts.hpp"

namespace desktop {
namespace {

using testing::FakeFonts;
using testing::parse_tree;

constexpr float kTol = 1e-3f;
constexpr ImU32 kInk = 0xff102030;
constexpr ImU32 kProse = 0xff405060;

class MathLayoutTest : public ::testing::Test {
 protected:
  MathLayout lay(std::string_view tree, float size = 21, bool display = true) {
    return layout_math_node(context(), parse_tree(tree), {size, 21, display});
  }
  MathContext context() { return {&fonts_, kInk, kProse}; }

  struct Placed {
    std::string text;
    ImVec2 corner;
    float pixel_size;
  };
  static std::vector<Placed> texts(const MathLayout& layout) {
    std::vector<Placed> out;
    for (const MathItem& item : layout.items) {
      if (const auto* t = std::get_if<MathText>(&item)) out.push_back({t->run.text, t->corner, t->run.pixel_size});
    }
    return out;
  }
  template <class T>
  static std::vector<T> items_of(const MathLayout& layout) {
    std::vector<T> out;
    for (const MathItem& item : layout.items) {
      if (const auto* x = std::get_if<T>(&item)) out.push_back(*x);
    }
    return out;
  }

  FakeFonts fonts_;
};

TEST_F(MathLayoutTest, TextRunsTakeWidthFromTheFontAndHeightFromCharacterClasses) {
  struct Case {
    const char* tree;
    const char* family;
    float width, ascent, depth;
    bool single_italic;
  };
  // E = 21: 0.54 E = 11.34, 0.74 E = 15.54, 0.02 E = 0.42, 0.22 E = 4.62.
  const Case cases[] = {
      {R"j(["i","x"])j", "math-it", 10.5f, 11.34f, 0.42f, true},
      {R"j(["i","α"])j", "math-it", 10.5f, 11.34f, 0.42f, true},
      {R"j(["i","y"])j", "math-it", 10.5f, 11.34f, 4.62f, true},
      {R"j(["i","xy"])j", "math-it", 21.0f, 11.34f, 4.62f, false},
      {R"j(["n","1"])j", "math", 10.5f, 15.54f, 0.42f, false},
      {R"j(["r","A"])j", "math", 10.5f, 15.54f, 0.42f, false},
      {R"j(["r","Σ"])j", "math", 10.5f, 15.54f, 0.42f, false},
      {R"j(["p","("])j", "math", 10.5f, 15.54f, 4.62f, false},
      {R"j(["k","μ"])j", "math-bf", 10.5f, 11.34f, 4.62f, false},
      {R"j(["o","∫"])j", "math", 10.5f, 15.54f, 4.62f, false},
      {R"j(["r",""])j", "math", 0.0f, 11.34f, 0.42f, false},
      {R"j(["g",[["i","x"]]])j", "math-it", 10.5f, 11.34f, 0.42f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    fonts_.calls.clear();
    const MathLayout l = lay(c.tree);
    EXPECT_NEAR(l.width, c.width, kTol);
    EXPECT_NEAR(l.ascent, c.ascent, kTol);
    EXPECT_NEAR(l.depth, c.depth, kTol);
    EXPECT_EQ(l.single_italic, c.single_italic);
    ASSERT_EQ(fonts_.calls.size(), 1u);
    EXPECT_EQ(fonts_.calls[0].family, c.family);
  }
}

TEST_F(MathLayoutTest, RunsSitOnTheBaselineAndProseIsSmallerInItsOwnColour) {
  const MathLayout x = lay(R"j(["i","x"])j");
  ASSERT_EQ(texts(x).size(), 1u);
  EXPECT_NEAR(texts(x)[0].corner.y, -16.8f, kTol);  // the fake baseline, 0.8 em below the top
  EXPECT_EQ(std::get<MathText>(x.items[0]).run.colour, kInk);

  // A run without glyphs falls back to 0.93 em.
  EXPECT_NEAR(texts(lay(R"j(["r",""])j"))[0].corner.y, -0.93f * 21, kTol);

  fonts_.calls.clear();
  const MathLayout prose = lay(R"j(["t"," and "])j");
  ASSERT_EQ(fonts_.calls.size(), 1u);
  EXPECT_EQ(fonts_.calls[0].family, "prose");
  EXPECT_NEAR(fonts_.calls[0].size, 0.94f * 21, kTol);
  EXPECT_EQ(std::get<MathText>(prose.items[0]).run.colour, kProse);
}

TEST_F(MathLayoutTest, RowsSpaceMembersByOperatorClass) {
  struct Case {
    const char* tree;
    float size;
    bool display;
    float width;
  };
  // Each run is 0.5 em per character ("i", "l", "j": 0.25 em); E = 21 unless the case says otherwise.
  const Case cases[] = {
      {R"j(["g",[]])j", 21, true, 0},
      {R"j(["g",[["o","−"],["i","x"]]])j", 21, true, 21},                     // unary: no space
      {R"j(["g",[["i","a"],["o","−"],["i","b"]]])j", 21, true, 31.5f + 2 * 4.62f},
      {R"j(["g",[["r","("],["o","−"],["i","x"]]])j", 21, true, 31.5f},          // unary after "("
      {R"j(["g",[["i","a"],["o","="],["o","−"],["i","b"]]])j", 21, true, 42 + 2 * 5.88f},
      {R"j(["g",[["p",","],["o","+"],["i","x"]]])j", 21, true, 31.5f + 3.57f},  // unary after punctuation
      {R"j(["g",[["s",0.25],["o","+"],["i","x"]]])j", 21, true, 5.25f + 21},    // unary after a space
      {R"j(["g",[["i","a"],["o","="],["i","b"]]])j", 21, true, 31.5f + 2 * 5.88f},
      {R"j(["g",[["i","a"],["o","="],["i","b"]]])j", 10, false, 15 + 2 * 1.68f},   // script: 0.6 of the space
      {R"j(["g",[["i","a"],["o","="],["i","b"]]])j", 10.5f, false, 15.75f + 2 * 1.764f},
      {R"j(["g",[["i","a"],["o","="],["i","b"]]])j", 10, true, 15 + 2 * 2.8f},     // display keeps it full
      {R"j(["g",[["i","a"],["o","≤"],["i","b"]]])j", 21, true, 31.5f + 2 * 5.88f},
      {R"j(["g",[["i","a"],["o","+="],["i","b"]]])j", 21, true, 42 + 2 * 5.88f},   // two characters: relation
      {R"j(["g",[["o",""],["i","b"]]])j", 21, true, 10.5f + 2 * 5.88f},
      {R"j(["g",[["r","ln"],["i","x"]]])j", 21, true, 5.25f + 10.5f + 4.2f + 10.5f},
      {R"j(["g",[["r","ln"],["r","("]]])j", 21, true, 5.25f + 10.5f + 10.5f},
      {R"j(["g",[["i","x"],["r","ln"]]])j", 21, true, 10.5f + 4.2f + 15.75f},
      {R"j(["g",[["r","("],["r","ln"]]])j", 21, true, 10.5f + 15.75f},
      {R"j(["g",[["r","rect."],["i","x"]]])j", 21, true, 52.5f + 10.5f},
      {R"j(["g",[["r"," for "],["i","x"]]])j", 21, true, 52.5f + 10.5f},
      {R"j(["g",[["p",","]]])j", 21, true, 10.5f + 3.57f},                       // also after the last member
      {R"j(["g",[["s",-1],["i","x"]]])j", 21, true, -10.5f},
      {R"j(["s",0.25])j", 21, true, 5.25f},
      {R"j(["g",[5,["o","−"],["i","x"]]])j", 21, true, 21},                     // a non-node is skipped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    const MathLayout l = layout_math_node(context(), parse_tree(c.tree), {c.size, 21, c.display});
    EXPECT_NEAR(l.width, c.width, kTol);
    EXPECT_GE(l.ascent, 0);
    EXPECT_GE(l.depth, 0);
    EXPECT_FALSE(l.single_italic);
  }
  // The space node itself has no height.
  const MathLayout space = lay(R"j(["s",0.25])j");
  EXPECT_EQ(space.ascent, 0);
  EXPECT_EQ(space.depth, 0);
  EXPECT_TRUE(space.items.empty());
  // A binary minus sits between its spaces.
  const auto minus = texts(lay(R"j(["g",[["i","a"],["o","−"],["i","b"]]])j"));
  ASSERT_EQ(minus.size(), 3u);
  EXPECT_NEAR(minus[1].corner.x, 10.5f + 4.62f, kTol);
  EXPECT_NEAR(minus[2].corner.x, 21 + 2 * 4.62f, kTol);
}

TEST_F(MathLayoutTest, FractionsCentreTheirPartsAroundARuleOnTheAxis) {
  // Display, E = 21: rule 1.155 centred 6.3 above the baseline, gaps 3.36, pads 2.52.
  const MathLayout f = lay(R"j(["f",["n","1"],["i","n"]])j");
  EXPECT_NEAR(f.width, 15.54f, kTol);
  const auto parts = texts(f);
  ASSERT_EQ(parts.size(), 2u);
  const float num_baseline = -(6.3f + 0.5775f + 3.36f + 0.42f);
  const float den_baseline = 3.36f + 0.5775f - 6.3f + 11.34f;
  EXPECT_NEAR(parts[0].corner.x, 2.52f, kTol);
  EXPECT_NEAR(parts[0].corner.y, num_baseline - 16.8f, kTol);
  EXPECT_NEAR(parts[1].corner.y, den_baseline - 16.8f, kTol);
  EXPECT_NEAR(f.ascent, 15.54f - num_baseline, kTol);
  EXPECT_NEAR(f.depth, 0.42f + den_baseline, kTol);
  const auto rules = items_of<MathRect>(f);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_NEAR(rules[0].min.x, 1.26f, kTol);
  EXPECT_NEAR(rules[0].min.y, -6.3f - 0.5775f, kTol);
  EXPECT_NEAR(rules[0].max.x, 15.54f - 1.26f, kTol);
  EXPECT_NEAR(rules[0].max.y, 0.5775f - 6.3f, kTol);

  // Outside display the parts take the script size (14.91) and the gaps 0.1 E.
  const MathLayout inline_f = lay(R"j(["f",["n","1"],["i","n"]])j", 21, false);
  const auto inline_parts = texts(inline_f);
  EXPECT_NEAR(inline_parts[0].pixel_size, 14.91f, kTol);
  EXPECT_NEAR(inline_parts[0].corner.y, -(6.3f + 0.5775f + 2.1f + 0.02f * 14.91f) - 0.8f * 14.91f, kTol);

  struct Case {
    const char* tree;
    bool rule;
  };
  const Case flags[] = {
      {R"j(["f",["i","n"],["i","k"],0])j", false}, {R"j(["f",["i","n"],["i","k"],-0])j", false},
      {R"j(["f",["i","n"],["i","k"],0.0])j", true}, {R"j(["f",["i","n"],["i","k"],"0"])j", true},
      {R"j(["f",["i","n"],["i","k"],1])j", true},   {R"j(["f",["i","n"],["i","k"]])j", true},
  };
  for (const Case& c : flags) {
    SCOPED_TRACE(c.tree);
    const MathLayout l = lay(c.tree);
    EXPECT_EQ(items_of<MathRect>(l).size(), c.rule ? 1u : 0u);
    EXPECT_NEAR(l.width, 2.52f * 2 + 10.5f, kTol);
  }

  const MathLayout empty = lay(R"j(["f",["g",[]],["g",[]]])j");
  EXPECT_NEAR(empty.width, 5.04f, kTol);
  const auto empty_rule = items_of<MathRect>(empty);
  ASSERT_EQ(empty_rule.size(), 1u);
  EXPECT_NEAR(empty_rule[0].min.x, 1.26f, kTol);
  EXPECT_NEAR(empty_rule[0].max.x, 3.78f, kTol);
}

TEST_F(MathLayoutTest, ScriptsShiftByTheirBaseAndKeepApart) {
  struct Case {
    const char* tree;
    float sup_x;  // x of the superscript's run; NaN when none
    float width;
  };
  // E = 21, scripts at 14.91.
  const Case cases[] = {
      {R"j(["^",["i","x"],["n","2"]])j", 10.5f + 1.26f, 10.5f + 1.26f + 7.455f + 0.84f},
      {R"j(["^",["g",[["i","x"]]],["n","2"]])j", 10.5f + 0.42f, 10.5f + 0.42f + 7.455f + 0.84f},
      {R"j(["^",["i","xy"],["n","2"]])j", 21 + 0.42f, 21 + 0.42f + 7.455f + 0.84f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    const MathLayout l = lay(c.tree);
    const auto t = texts(l);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_NEAR(t[1].corner.x, c.sup_x, kTol);
    EXPECT_NEAR(t[1].corner.y, -8.82f - 0.8f * 14.91f, kTol);  // raised 0.42 E
    EXPECT_NEAR(t[1].pixel_size, 14.91f, kTol);
    EXPECT_NEAR(l.width, c.width, kTol);
  }

  // A subscript alone drops 0.18 E.
  const auto sub = texts(lay(R"j(["_",["i","x"],["n","1"]])j"));
  EXPECT_NEAR(sub[1].corner.x, 10.5f + 0.42f, kTol);
  EXPECT_NEAR(sub[1].corner.y, 3.78f - 0.8f * 14.91f, kTol);

  // Both scripts: the subscript drops at least 0.25 E, and further until 0.12 E separates the bottom of the
  // superscript "y" (deep) from the top of the subscript "1" (tall).
  const auto both = texts(lay(R"j(["^_",["i","x"],["n","1"],["n","2"]])j"));
  EXPECT_NEAR(both[2].corner.y, 5.25f - 0.8f * 14.91f, kTol);
  const auto pushed = texts(lay(R"j(["^_",["i","x"],["n","1"],["i","y"]])j"));
  const float sup_bottom = -8.82f + 0.22f * 14.91f;
  const float sub_baseline = pushed[2].corner.y + 0.8f * 14.91f;
  EXPECT_NEAR(sub_baseline - 0.74f * 14.91f - sup_bottom, 2.52f, kTol);

  // A large operator as the base takes the scripts as its limits; its own limit is dropped.
  const auto limits = texts(lay(R"j(["_",["L","∑",["i","j"],null],["i","i"]])j"));
  ASSERT_EQ(limits.size(), 2u);
  EXPECT_EQ(limits[0].text, "∑");
  EXPECT_EQ(limits[1].text, "i");
}

TEST_F(MathLayoutTest, PrimesSitOnTheBaseWithoutAScriptStep) {
  const MathLayout p = lay(R"j(["^",["i","α"],["r","′"]])j");
  const auto t = texts(p);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NEAR(t[1].pixel_size, 0.92f * 21, kTol);
  EXPECT_NEAR(t[1].corner.x, 10.5f + 3.57f, kTol);
  EXPECT_NEAR(t[1].corner.y, -1.26f - 0.8f * 0.92f * 21, kTol);
  EXPECT_NEAR(p.width, 10.5f + 3.57f + 0.5f * 0.92f * 21, kTol);
  EXPECT_FALSE(p.single_italic);

  // After the prime, the rest of a superscript row goes on as an ordinary superscript behind it.
  const MathLayout rest = lay(R"j(["^_",["i","x"],["n","1"],["g",[["r","″"],["n","2"]]]])j");
  const auto r = texts(rest);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].text, "″");
  EXPECT_EQ(r[2].text, "2");
  const float primed_width = 10.5f + 3.57f + 0.5f * 0.92f * 21;
  EXPECT_NEAR(r[2].corner.x, primed_width + 0.42f, kTol);  // the italic shift is gone
  EXPECT_NEAR(r[3].corner.x, primed_width + 0.42f, kTol);
}

TEST_F(MathLayoutTest, RootsDrawTheirSignAroundTheRadicand) {
  const MathLayout q = lay(R"j(["q",["i","x"]])j");
  const auto sign = items_of<MathPath>(q);
  ASSERT_EQ(sign.size(), 1u);
  const ImVec2 expected[] = {{0, -4.41f}, {2.3436f, -5.88f}, {6.2496f, 1.26f}, {13.02f, -14.7f}, {25.62f, -14.7f}};
  ASSERT_EQ(sign[0].points.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(sign[0].points[i].x, expected[i].x, kTol) << i;
    EXPECT_NEAR(sign[0].points[i].y, expected[i].y, kTol) << i;
  }
  EXPECT_NEAR(sign[0].width, 1.26f, kTol);
  EXPECT_NEAR(q.width, 26.88f, kTol);
  EXPECT_NEAR(q.ascent, 15.96f, kTol);
  EXPECT_NEAR(q.depth, 1.26f, kTol);
  EXPECT_NEAR(texts(q)[0].corner.x, 13.02f + 1.05f, kTol);

  // The index is set at the script size of the script size; a narrow one leaves the sign at the left edge,
  // a wide one pushes it right by what exceeds 0.35 of the sign.
  const float index_size = 0.71f * 14.91f;
  const MathLayout narrow = lay(R"j(["q",["i","x"],["n","l"]])j");
  EXPECT_NEAR(texts(narrow)[0].pixel_size, index_size, kTol);
  EXPECT_NEAR(items_of<MathPath>(narrow)[0].points[0].x, 0, kTol);
  const MathLayout wide = lay(R"j(["q",["i","x"],["n","3"]])j");
  EXPECT_NEAR(items_of<MathPath>(wide)[0].points[0].x, 0.5f * index_size - 0.35f * 13.02f, kTol);
  EXPECT_NEAR(texts(wide)[0].corner.y, -(2.1f + 0.15f * 14.7f + 0.02f * index_size) - 0.8f * index_size, kTol);
}

TEST_F(MathLayoutTest, AccentsSitOverTheirBody) {
  // x at E = 21: width 10.5, ascent 11.34; y0 = 13.44; italic shift 1.68.
  const MathLayout hat = lay(R"j(["a","hat",["i","x"]])j");
  const auto hat_path = items_of<MathPath>(hat);
  ASSERT_EQ(hat_path.size(), 1u);
  EXPECT_NEAR(hat_path[0].points[1].x, 6.93f, kTol);
  EXPECT_NEAR(hat_path[0].points[1].y, -16.8f, kTol);
  EXPECT_NEAR(hat_path[0].points[0].x, 6.93f - 4.725f, kTol);
  EXPECT_NEAR(hat.ascent, 18.06f, kTol);
  EXPECT_NEAR(hat.width, 10.5f, kTol);
  EXPECT_FALSE(hat.single_italic);

  const auto bar = items_of<MathRect>(lay(R"j(["a","bar",["g",[["i","x"]]]])j"));
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_NEAR(bar[0].min.x, 5.25f - 4.725f, kTol);
  EXPECT_NEAR(bar[0].min.y, -(13.44f + 1.05f), kTol);
  EXPECT_NEAR(bar[0].max.y, -13.44f, kTol);

  struct Case {
    const char* name;
    std::size_t paths, dots, rings, path_points;
  };
  const Case cases[] = {
      {"vec", 2, 0, 0, 2}, {"dot", 0, 1, 0, 0}, {"ddot", 0, 2, 0, 0}, {"ring", 0, 0, 1, 0},
      {"tilde", 1, 0, 0, 13}, {"whatever", 1, 0, 0, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MathLayout l = lay(std::string("[\"a\",\"") + c.name + "\",[\"i\",\"x\"]]");
    const auto paths = items_of<MathPath>(l);
    EXPECT_EQ(paths.size(), c.paths);
    EXPECT_EQ(items_of<MathDot>(l).size(), c.dots);
    EXPECT_EQ(items_of<MathRing>(l).size(), c.rings);
    if (!paths.empty()) {
      EXPECT_EQ(paths[0].points.size(), c.path_points);
    }
  }
  // A very wide body caps the accent at 2 E either side of its centre.
  const auto wide = items_of<MathPath>(lay(R"j(["a","hat",["r","abcdefghijklmnopqrstuvwxyz"]])j"));
  EXPECT_NEAR(wide[0].points[2].x - wide[0].points[0].x, 84, kTol);
}

TEST_F(MathLayoutTest, LargeOperatorsScaleAndPlaceTheirLimits) {
  // Display sum: set at 1.45 E = 30.45, limits stacked and centred.
  const MathLayout sum = lay(R"j(["L","∑",["i","i"],["i","n"]])j");
  const auto s = texts(sum);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_NEAR(s[0].pixel_size, 30.45f, kTol);
  const float a = 0.77f * 30.45f, dn = 0.25f * 30.45f, c = (a - dn) / 2 - 6.3f;
  EXPECT_NEAR(s[0].corner.y, c - 0.8f * 30.45f, kTol);
  EXPECT_NEAR(s[1].corner.x, (15.225f - 7.455f) / 2, kTol);  // upper "n"
  EXPECT_NEAR(s[1].corner.y, -(a - c + 2.52f + 0.02f * 14.91f) - 0.8f * 14.91f, kTol);
  EXPECT_NEAR(s[2].corner.x, (15.225f - 3.7275f) / 2, kTol);  // lower "i"
  EXPECT_NEAR(s[2].corner.y, dn + c + 2.52f + 0.54f * 14.91f - 0.8f * 14.91f, kTol);
  EXPECT_NEAR(sum.width, 15.225f + 2.1f, kTol);

  // Inline sum: 1.1 E, limits to the right.
  const auto inline_sum = texts(lay(R"j(["L","∑",["i","i"],["i","n"]])j", 21, false));
  EXPECT_NEAR(inline_sum[0].pixel_size, 23.1f, kTol);
  EXPECT_NEAR(inline_sum[1].corner.x, 11.55f + 0.84f, kTol);
  EXPECT_NEAR(inline_sum[2].corner.x, 11.55f, kTol);

  // Display integral: 1.75 E, limits to the right, the lower one pulled back under the sign.
  const MathLayout integral = lay(R"j(["L","∫",["n","0"],["n","1"]])j");
  const auto i = texts(integral);
  EXPECT_NEAR(i[0].pixel_size, 36.75f, kTol);
  EXPECT_NEAR(i[1].corner.x, 18.375f, kTol);
  EXPECT_NEAR(i[2].corner.x, 18.375f - 3.78f, kTol);
  EXPECT_NEAR(integral.width, 18.375f + 7.455f + 2.52f, kTol);
  EXPECT_NEAR(texts(lay(R"j(["L","∫",null,null])j", 21, false))[0].pixel_size, 26.25f, kTol);

  // An operator word stays at E with its limit centred below it.
  const MathLayout max = lay(R"j(["L","max",["g",[["i","a"]]],null])j");
  const auto m = texts(max);
  ASSERT_EQ(m.size(), 2u);
  EXPECT_NEAR(m[0].pixel_size, 21, kTol);
  EXPECT_NEAR(m[1].corner.x, (31.5f - 7.455f) / 2, kTol);
  EXPECT_NEAR(m[1].corner.y + 0.8f * 14.91f, 0.42f + 2.52f + 0.54f * 14.91f, kTol);
  EXPECT_NEAR(max.width, 31.5f + 2.1f, kTol);
}

TEST_F(MathLayoutTest, DelimitersStretchOnlyAroundTallBodies) {
  struct Case {
    const char* tree;
    std::size_t paths, runs;
    float width;
  };
  // Short body: text parentheses and gaps of 0.04 E. Tall body (a fraction of height 30.5): drawn arcs of
  // 0.45 E and gaps of 0.1 E.
  const Case cases[] = {
      {R"j(["d","(",")",["g",[["i","x"]]]])j", 0, 3, 10.5f * 3 + 2 * 0.84f},
      {R"j(["d","",")",["g",[["i","x"]]]])j", 0, 2, 1.05f + 10.5f * 2 + 2 * 0.84f},
      {R"j(["d","(",")",["f",["n","1"],["n","2"]]])j", 2, 2, 2 * 9.45f + 2 * 2.1f + 15.54f},
      {R"j(["d","[","‖",["f",["n","1"],["n","2"]]])j", 3, 2, 2 * 9.45f + 2 * 2.1f + 15.54f},
      {R"j(["d","⌊⌋","<",["f",["n","1"],["n","2"]]])j", 0, 4, 2 * 10.5f + 10.5f + 2 * 2.1f + 15.54f},
      {R"j(["d","{","",["f",["n","1"],["n","2"]]])j", 1, 2, 9.45f + 1.05f + 2 * 2.1f + 15.54f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    const MathLayout l = lay(c.tree);
    EXPECT_EQ(items_of<MathPath>(l).size(), c.paths);
    EXPECT_EQ(texts(l).size(), c.runs);
    EXPECT_NEAR(l.width, c.width, kTol);
  }
  // The arc reaches 0.08 E beyond the fraction's extents.
  const MathLayout tall = lay(R"j(["d","(",")",["f",["n","1"],["n","2"]]])j");
  const MathLayout body = lay(R"j(["f",["n","1"],["n","2"]])j");
  const auto arc = items_of<MathPath>(tall)[0];
  ASSERT_EQ(arc.points.size(), 17u);
  EXPECT_NEAR(arc.points.front().y, -(body.ascent + 1.68f), kTol);
  EXPECT_NEAR(arc.points.back().y, body.depth + 1.68f, kTol);
  EXPECT_NEAR(arc.points[8].x, 0.25f * 9.45f, kTol);
  EXPECT_NEAR(arc.width, 1.575f, kTol);
}

TEST_F(MathLayoutTest, StretchedDelimiterShapes) {
  struct Case {
    const char* text;
    std::size_t paths, points;
    float first_x, first_y;  // as fractions of the width, and -A or Dp
  };
  const float w = 9.45f, a = 20, d = 10;
  const Case cases[] = {
      {"(", 1, 17, 0.7f * w, -a}, {")", 1, 17, 0.3f * w, -a},   {"[", 1, 4, 0.8f * w, -a},
      {"]", 1, 4, 0.2f * w, -a},  {"⌊", 1, 3, 0.35f * w, -a},   {"⌈", 1, 3, 0.8f * w, -a},
      {"⌋", 1, 3, 0.65f * w, -a}, {"⌉", 1, 3, 0.2f * w, -a},    {"{", 1, 49, 0.82f * w, -a},
      {"}", 1, 49, 0.18f * w, -a}, {"‖", 2, 2, 0.35f * w, -a},  {"⟨", 1, 3, 0.8f * w, -a},
      {"⟩", 1, 3, 0.2f * w, -a},  {"|", 1, 2, 0.5f * w, -a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const MathLayout l = stretch_delimiter(fonts_, kInk, c.text, a, d, 21);
    const auto paths = items_of<MathPath>(l);
    ASSERT_EQ(paths.size(), c.paths);
    ASSERT_EQ(paths[0].points.size(), c.points);
    EXPECT_NEAR(paths[0].points[0].x, c.first_x, kTol);
    EXPECT_NEAR(paths[0].points[0].y, c.first_y, kTol);
    EXPECT_NEAR(paths[0].points.back().y, d, kTol);
    EXPECT_NEAR(paths[0].width, 1.575f, kTol);
    EXPECT_NEAR(l.width, w, kTol);
    EXPECT_EQ(l.ascent, a);
    EXPECT_EQ(l.depth, d);
  }
  // The brace's point is at its middle, 0.08 of the width; the angle brackets point at the middle too.
  const auto brace = items_of<MathPath>(stretch_delimiter(fonts_, kInk, "{", a, d, 21))[0];
  EXPECT_NEAR(brace.points[24].x, 0.08f * w, kTol);
  EXPECT_NEAR(brace.points[24].y, -5, kTol);
  EXPECT_NEAR(brace.points[12].x, 0.45f * w, kTol);
  // Thin strokes never go below 1.3.
  EXPECT_NEAR(items_of<MathPath>(stretch_delimiter(fonts_, kInk, "[", 5, 5, 10))[0].width, 1.3f, kTol);

  // Anything else, and a brace of no height (whose curve would divide by zero), is the plain glyph.
  for (const char* text : {"<", "⌊⌋", "{", "}"}) {
    SCOPED_TRACE(text);
    const float height = std::string_view(text) == "<" || std::string_view(text) == "⌊⌋" ? a : 0;
    const MathLayout l = stretch_delimiter(fonts_, kInk, text, height, 0, 21);
    EXPECT_TRUE(items_of<MathPath>(l).empty());
    ASSERT_EQ(texts(l).size(), 1u);
    EXPECT_NEAR(l.width, 0.5f * 21 * static_cast<float>(qv::utf8_length(text)), kTol);
  }
}

TEST_F(MathLayoutTest, MatricesCentreTheirGridOnTheAxis) {
  // Cells "1": ascent 15.54, depth 0.42; rows 15.54 high and 4.2 deep; T = 45.36, top = 28.98.
  const MathLayout m = lay(R"j(["m",[[["n","1"],["n","2"]],[["n","3"]]],"(",")"])j");
  const auto t = texts(m);
  ASSERT_EQ(t.size(), 3u);
  const float grid_x = 9.45f + 3.78f;
  EXPECT_NEAR(t[0].corner.x, grid_x, kTol);
  EXPECT_NEAR(t[1].corner.x, grid_x + 10.5f + 16.8f, kTol);
  EXPECT_NEAR(t[2].corner.x, grid_x, kTol);
  EXPECT_NEAR(t[0].corner.y, -13.44f - 16.8f, kTol);
  EXPECT_NEAR(t[2].corner.y, 12.18f - 16.8f, kTol);
  EXPECT_NEAR(t[0].pixel_size, 21, kTol);
  EXPECT_NEAR(m.width, 2 * 9.45f + 2 * 3.78f + 37.8f, kTol);
  const auto parens = items_of<MathPath>(m);
  ASSERT_EQ(parens.size(), 2u);
  EXPECT_NEAR(parens[0].points.front().y, -(28.98f + 1.26f), kTol);
  EXPECT_NEAR(parens[0].points.back().y, 16.38f + 1.26f, kTol);
  EXPECT_NEAR(m.ascent, 30.24f, kTol);
  EXPECT_NEAR(m.depth, 17.64f, kTol);

  // An empty grid: brackets still drawn, to 0.36 E above and 0.06 E below.
  const MathLayout empty = lay(R"j(["m",[],"[","]"])j");
  EXPECT_NEAR(empty.ascent, 7.56f, kTol);
  EXPECT_NEAR(empty.depth, 1.26f, kTol);
  EXPECT_NEAR(empty.width, 2 * 9.45f + 2 * 3.78f, kTol);

  struct Case {
    const char* tree;
    std::vector<float> xs;
    float width;
  };
  // Cells "ab" (21 wide) and "i" (5.25 wide): every column is 21 wide.
  const Case cases[] = {
      {R"j(["m",[[["r","ab"],["r","i"]],[["r","i"],["r","ab"]]],"","","l"])j", {0, 21 + 21, 0, 21 + 21}, 63},
      {R"j(["m",[[["r","ab"],["r","i"]],[["r","i"],["r","ab"]]],"",""])j", {0, 37.8f + 7.875f, 7.875f, 37.8f},
       21 + 16.8f + 21},
      {R"j(["m",[[["r","ab"],["r","i"],["r","ab"],["r","i"]],[["r","i"],["r","ab"],["r","i"],["r","ab"]]],"","","rl"])j",
       {0, 42, 63, 105, 15.75f, 42, 78.75f, 105}, 126},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    const MathLayout l = lay(c.tree);
    const auto cells = texts(l);
    ASSERT_EQ(cells.size(), c.xs.size());
    for (std::size_t k = 0; k < cells.size(); ++k) EXPECT_NEAR(cells[k].corner.x, c.xs[k], kTol) << k;
    EXPECT_NEAR(l.width, c.width, kTol);
    EXPECT_TRUE(items_of<MathPath>(l).empty());
  }
}

TEST_F(MathLayoutTest, UncheckedTreesLayOutSafely) {
  for (const char* tree : {R"j(5)j", R"j([])j", R"j(["zz",1])j", R"j(["f"])j", R"j(["^_"])j", R"j(["L",5,5,5])j",
                           R"j(["m",5,6,7])j", R"j(["d"])j", R"j(["q"])j", R"j(["a"])j", R"j(["s","x"])j"}) {
    SCOPED_TRACE(tree);
    const MathLayout l = lay(tree);
    EXPECT_TRUE(std::isfinite(l.width));
  }
  // Deeper than any checked tree: laid out down to a bound, not into a stack overflow.
  EXPECT_EQ(layout_math_node(context(), testing::nested_math_tree(5001), {21, 21, true}).width, 0);
}

}  // namespace
}  // namespace desktop
