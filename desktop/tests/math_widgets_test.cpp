#include "math/math_widgets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "math_fake_fonts.hpp"

namespace desktop {
namespace {

using testing::FakeFonts;
using testing::parse_tree;

constexpr float kTol = 1e-3f;

class FormulaLinesTest : public ::testing::Test {
 protected:
  std::vector<MathLayout> lines(std::string_view tree, float available) {
    return typeset_formula_lines({&fonts_, IM_COL32_WHITE, IM_COL32_WHITE}, parse_tree(tree), available);
  }
  static std::string line_text(const MathLayout& line) {
    std::string out;
    for (const MathItem& item : line.items) {
      if (const auto* t = std::get_if<MathText>(&item)) out += t->run.text;
    }
    return out;
  }
  static float run_size(const MathLayout& line) { return std::get<MathText>(line.items.at(0)).run.pixel_size; }
  FakeFonts fonts_;
};

// Each "ab" chunk is 21 wide at size 21 (two characters of half an em).
TEST_F(FormulaLinesTest, BreaksATopLevelRowOnlyAtWideSpacesAndPacksGreedily) {
  struct Case {
    const char* tree;
    float available;
    std::vector<std::string> lines;
  };
  const char* wide = R"j(["g",[["r","ab"],["s",1.0],["r","cd"],["s",1],["r","ef"],["s",0.25],["r","gh"]]])j";
  const Case cases[] = {
      // The whole formula fits: one line, unbroken.
      {wide, 500, {"abcdefgh"}},
      // 80 wide: "ab" + space + "cd" needs 21 + 21 + 21 = 63, the next chunk (ef and gh joined by a thin
      // space, 47.25 wide) does not fit beside them.
      {wide, 80, {"abcd", "efgh"}},
      // Under 80 counts as 80.
      {wide, 10, {"abcd", "efgh"}},
      // Thin spaces never break: one chunk, one line.
      {R"j(["g",[["r","abcd"],["s",0.25],["r","efgh"],["s",0.17],["r","ijkl"]]])j", 80, {"abcdefghijkl"}},
      // A wide space at the start of a chunk stays in it as an ordinary member.
      {R"j(["g",[["s",1],["r","abcdefgh"],["s",1],["s",1],["r","abcdefgh"]]])j", 80, {"abcdefgh", "abcdefgh"}},
      // Not a row: one line whatever its width.
      {R"j(["f",["r","abcdefghijkl"],["r","x"]])j", 80, {"abcdefghijklx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    SCOPED_TRACE(c.available);
    const auto got = lines(c.tree, c.available);
    ASSERT_EQ(got.size(), c.lines.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(line_text(got[i]), c.lines[i]) << i;
  }
  // The packed line keeps a full em between its chunks.
  const auto packed = lines(wide, 80);
  EXPECT_NEAR(packed[0].width, 63, kTol);
}

TEST_F(FormulaLinesTest, ShrinksAWideLineDownToItsFloor) {
  struct Case {
    float chunk_em;  // width of the only chunk in ems at size 21
    float available;
    float size;      // the size the line is set at
  };
  const Case cases[] = {
      {4, 100, 21},                 // 84 wide: fits
      {5, 100, 21 * 100.0f / 105},  // 105 wide: shrunk to fit
      {6, 100, 21 * 100.0f / 126},  // 126 wide: shrunk by 0.79
      {8, 100, 14.7f},              // 168 wide: 0.595 would be needed, held at 0.7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk_em);
    const std::string text(static_cast<std::size_t>(2 * c.chunk_em), 'a');
    const auto got = lines(R"j(["g",[["r",")j" + text + R"j("]]])j", c.available);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(run_size(got[0]), c.size, kTol);
  }
}

TEST_F(FormulaLinesTest, ConditionsShrinkToFitButNotBelowThreeQuarters) {
  struct Case {
    std::size_t letters;
    float available;
    float size;
  };
  // Each letter is 7.75 wide at 15.5.
  const Case cases[] = {
      {10, 200, 15.5f},              // 77.5: fits
      {10, 50, 15.5f},               // fits the 80 minimum
      {12, 80, 15.5f * 80 / 93},     // 93 wide: shrunk to fit
      {40, 80, 11.625f},             // 310 wide: held at the floor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    const std::string tree = R"j(["r",")j" + std::string(c.letters, 'a') + R"j("])j";
    const MathLayout l = typeset_condition({&fonts_, IM_COL32_WHITE, IM_COL32_WHITE}, parse_tree(tree), c.available);
    EXPECT_NEAR(run_size(l), c.size, kTol);
  }
  // Conditions are not in display style: a fraction's parts are at the script size.
  const MathLayout f =
      typeset_condition({&fonts_, IM_COL32_WHITE, IM_COL32_WHITE}, parse_tree(R"j(["f",["n","1"],["n","2"]])j"), 500);
  EXPECT_NEAR(run_size(f), 0.71f * 15.5f, kTol);
}

TEST(StyledRuns, WrapAtBlanksAndAlignRaisedAndLoweredRuns) {
  FakeFonts fonts;
  // "BF" then the subscript "01": ordinary at 20, lowered at 13.2, both on one line.
  const StyledRun bf[] = {{"BF", 0}, {"01", 2}, {"x", 1}};
  const MathLayout label = layout_styled_runs(fonts, bf, 500, IM_COL32_WHITE);
  ASSERT_EQ(label.items.size(), 3u);
  const auto& base = std::get<MathText>(label.items[0]);
  const auto& sub = std::get<MathText>(label.items[1]);
  const auto& sup = std::get<MathText>(label.items[2]);
  EXPECT_NEAR(base.run.pixel_size, 20, kTol);
  EXPECT_NEAR(sub.run.pixel_size, 13.2f, kTol);
  EXPECT_NEAR(base.corner.y, 0, kTol);        // the tallest piece fills the line
  EXPECT_NEAR(sub.corner.y, 20 - 13.2f, kTol);  // lowered: against the bottom
  EXPECT_NEAR(sup.corner.y, 0, kTol);           // raised: against the top
  EXPECT_NEAR(sub.corner.x, 20, kTol);
  EXPECT_NEAR(label.depth, 20, kTol);

  // A small run alone on a line of big ones is centred; words wrap at blanks.
  const StyledRun words[] = {{"aa bb cc", 0}};
  const MathLayout wrapped = layout_styled_runs(fonts, words, 65, IM_COL32_WHITE);
  ASSERT_EQ(wrapped.items.size(), 3u);
  EXPECT_NEAR(std::get<MathText>(wrapped.items[1]).corner.x, 30, kTol);
  EXPECT_NEAR(std::get<MathText>(wrapped.items[2]).corner.x, 0, kTol);
  EXPECT_NEAR(std::get<MathText>(wrapped.items[2]).corner.y, 20, kTol);
  EXPECT_NEAR(wrapped.depth, 40, kTol);

  // Nothing to show still takes one empty line.
  EXPECT_NEAR(layout_styled_runs(fonts, {}, 100, IM_COL32_WHITE).depth, 20, kTol);
}

}  // namespace
}  // namespace desktop
