#include "math/math_fonts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "data/domain_pack.hpp"
#include "math/math_widgets.hpp"

namespace desktop {
namespace {

// One GUI context with the formula fonts for the whole suite: building the atlas is the expensive part.
class MathFontsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    context_ = ImGui::CreateContext();
    math_font_definitions(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1000, 800);
    io.DeltaTime = 1.0f / 60;
    io.IniFilename = nullptr;
  }
  static void TearDownTestSuite() { ImGui::DestroyContext(context_); }
  void SetUp() override { ImGui::SetCurrentContext(context_); }

  static const ImFontAtlas& atlas() { return *ImGui::GetIO().Fonts; }

  static qv::json::Array sample_formulas() {
    std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/sample_formulas.json");
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = qv::json::parse(text.str());
    EXPECT_TRUE(parsed) << "sample_formulas.json";
    return parsed && parsed->is_array() ? parsed->items() : qv::json::Array{};
  }

  static ImGuiContext* context_;
};
ImGuiContext* MathFontsTest::context_ = nullptr;

TEST_F(MathFontsTest, EverySizeIsAnEmSize) {
  const AtlasMathFonts fonts(atlas());
  // The toolkit sizes a font by its line (ascender minus descender, 2384 of 2048 units for DejaVu); a run
  // asked for at E must come out at E ems. DejaVu Sans Mono advances 1233/2048 em per character.
  const MeasuredRun mono = fonts.measure_run("0000", "mono", 21);
  EXPECT_NEAR(mono.width, 4 * 21 * 1233.0f / 2048, 0.05f);
  EXPECT_NEAR(mono.pixel_size, 21 * 2384.0f / 2048, 0.01f);
  struct Case {
    const char* family;
    float size, baked_em;
    const char* text;
  };
  // The nearest baked size at or above the request; large operator signs at the large sizes; a sign those
  // lack is drawn from the largest full size.
  const Case cases[] = {
      {"math", 21, 21, "x"},        {"math", 14.91f, 15.5f, "x"}, {"math", 10.5f, 10.5f, "x"},
      {"math", 5, 10.5f, "x"},      {"math", 30.45f, 31, "∑"},   {"math", 36.75f, 37, "∫"},
      {"math", 26.25f, 26.5f, "∫"}, {"math", 30.45f, 21, "≤"},   {"math", 60, 37, "∑"},
      {"math-it", 14.7f, 15.5f, "x"}, {"math-bf", 11, 15.5f, "x"}, {"prose", 19.74f, 20, "and"},
      {"prose", 14.5f, 14.5f, "and"}, {"bold", 14.5f, 14.5f, "Heading"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.size) + " " + c.text);
    float pixel_size = 0;
    const ImFont* font = fonts.font_for(c.family, c.size, c.text, &pixel_size);
    ASSERT_NE(font, nullptr);
    EXPECT_NEAR(c.size * font->FontSize / pixel_size, c.baked_em, 0.01f);
  }
  float unused = 0;
  EXPECT_EQ(fonts.font_for("serif-it", 21, "x", &unused), nullptr);
}

TEST_F(MathFontsTest, FamiliesFallBackInOrderSoNoCharacterIsMissing) {
  const AtlasMathFonts fonts(atlas());
  // DejaVu Serif lacks ∮ ∯ ℓ ∖, which the formula families take from Sans.
  for (const char* family : {"math", "math-it", "math-bf"}) {
    SCOPED_TRACE(family);
    float unused = 0;
    const ImFont* font = fonts.font_for(family, 21, "x", &unused);
    EXPECT_EQ(missing_glyphs(*font, "∮∯ℓ∖αβγΓΣ∑∏∫√±×÷≤≥≠≈∞∂∇∈∉⊂∪∩→⇒′″‴⌊⌋⌈⌉⟨⟩‖·−…ℝ"), U"");
  }
}

// What users type (questions, searches, form values) is drawn in the text families: at the sizes of typed
// text the letters of the scripts DejaVu covers all have glyphs, and at any other size the font chosen
// for such a text has them too.
TEST_F(MathFontsTest, TypedScriptsHaveGlyphsInTheTextFamilies) {
  const AtlasMathFonts fonts(atlas());
  const char* typed[] = {
      "Вероятность события ЖЁЯ ёжя",          // Cyrillic
      "łódź Łódź zażółć gęślą jaźń ŚŹŻĆŃ",    // Polish (Latin Extended-A)
      "Πιθανότητα ώ ά έ ΐ λ Ω",               // Greek with its accents
      "ș ț ǎ ǐ ǒ ǔ Ő ű ž č ř ŋ ƒ",            // Romanian, pinyin, Hungarian, Czech (Latin Extended-A and B)
      "— … ‰ → ⇒ ≤ ≥ ≠ ∑ ℓ ℝ №",              // punctuation, arrows, operators, letterlike symbols
  };
  for (const char* family : {"prose", "bold", "mono"}) {
    for (const char* text : typed) {
      float unused = 0;
      const ImFont* body = fonts.font_for(family, kBodyTextSize, "", &unused);
      ASSERT_NE(body, nullptr) << family;
      EXPECT_EQ(missing_glyphs(*body, text), U"") << family << ": " << text;
      for (float size : {12.0f, 17.0f, 24.0f}) {
        const ImFont* chosen = fonts.font_for(family, size, text, &unused);
        EXPECT_EQ(missing_glyphs(*chosen, text), U"") << family << " " << size << ": " << text;
      }
    }
  }
}

// Every glyph a run is drawn with exists in its font: the toolkit would draw a fallback box otherwise.
void expect_real_glyphs(const MathLayout& layout) {
  for (const MathItem& item : layout.items) {
    const auto* text = std::get_if<MathText>(&item);
    if (text == nullptr) continue;
    ASSERT_NE(text->run.font, nullptr) << text->run.text;
    EXPECT_EQ(missing_glyphs(*text->run.font, text->run.text), U"") << text->run.text;
  }
}

// The built-in pack's formulas and conditions typeset as the self-test measures them, and the characters
// of its texts (the styled runs among them) all have glyphs in the proportional family.
TEST_F(MathFontsTest, BuiltInPackTypesetsWithRealGlyphs) {
  const DomainPack* pack = domain_pack("bayesian_statistics");
  ASSERT_NE(pack, nullptr);
  ASSERT_FALSE(pack->caps.empty());
  const AtlasMathFonts fonts(atlas());
  const MathContext context{&fonts, IM_COL32_WHITE, IM_COL32_WHITE};
  std::size_t formulas = 0, conditions = 0;
  for (const auto& [key, cap] : pack->caps) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(cap.math.has_value());
    const auto formula = measure_formula(atlas(), *cap.math, kFormulaSize);
    EXPECT_TRUE(formula) << formula.error();
    expect_real_glyphs(layout_math_node(context, *cap.math, {kFormulaSize, kFormulaSize, true}));
    ++formulas;
    for (const auto& tree : cap.cond_math) {
      if (!tree) continue;
      const auto condition = measure_formula(atlas(), *tree, kConditionSize);
      EXPECT_TRUE(condition) << condition.error();
      expect_real_glyphs(layout_math_node(context, *tree, {kConditionSize, kConditionSize, false}));
      ++conditions;
    }
    float unused = 0;
    const ImFont* prose = fonts.font_for("prose", 20, "", &unused);
    for (const StyledRun& run : cap.eq) EXPECT_EQ(missing_glyphs(*prose, run.text), U"") << run.text;
  }
  EXPECT_EQ(formulas, pack->caps.size());
  EXPECT_GT(conditions, 0u);
}

TEST_F(MathFontsTest, SampleFormulasMeasureWithRealGlyphs) {
  const qv::json::Array samples = sample_formulas();
  ASSERT_GE(samples.size(), 30u);
  const AtlasMathFonts fonts(atlas());
  for (const qv::json::Value& sample : samples) {
    const std::string name = sample.find("name")->as_string();
    const MathNode& tree = *sample.find("math");
    SCOPED_TRACE(name);
    ASSERT_TRUE(check_math_node(tree)) << check_math_node(tree).error();
    for (float size : {kFormulaSize, kConditionSize}) {
      const auto metrics = measure_formula(atlas(), tree, size);
      ASSERT_TRUE(metrics) << metrics.error();
      EXPECT_TRUE(std::isfinite(metrics->width) && metrics->width > 0);
      EXPECT_TRUE(std::isfinite(metrics->ascent) && metrics->ascent > 0);
      EXPECT_TRUE(std::isfinite(metrics->depth) && metrics->depth >= 0);
    }
    const MathContext context{&fonts, IM_COL32_WHITE, IM_COL32_WHITE};
    expect_real_glyphs(layout_math_node(context, tree, {kFormulaSize, kFormulaSize, true}));
  }
}

TEST_F(MathFontsTest, MeasureReportsCheckFaultsAndEmptyBoxes) {
  struct Case {
    const char* tree;
    float size;
    const char* error;  // empty: measured
  };
  const Case cases[] = {
      {R"j(["g",[]])j", 21, "empty or not finite: 0 x 0+0"},
      {R"j(["s",-1])j", 21, "empty or not finite: -21 x 0+0"},
      {R"j(["s",0.5])j", 15.5f, ""},  // a space has no height, but it is wide
      {R"j(["i"])j", 21, "i: text"},
      {R"j(["q"])j", 21, "unknown node q with 0 arguments"},
      {R"j(["i","x"])j", std::nanf(""), "empty or not finite: 0 x NaN+NaN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    const auto measured = measure_formula(atlas(), *qv::json::parse(c.tree), c.size);
    if (std::string_view(c.error).empty()) {
      EXPECT_TRUE(measured);
    } else {
      ASSERT_FALSE(measured);
      EXPECT_EQ(measured.error(), c.error);
    }
  }
  const auto space = measure_formula(atlas(), *qv::json::parse(R"j(["s",1])j"), 21);
  ASSERT_TRUE(space);
  EXPECT_FLOAT_EQ(space->width, 21);
}

TEST_F(MathFontsTest, PaintingDrawsEachItemKind) {
  const AtlasMathFonts fonts(atlas());
  MathLayout layout = layout_text_run(fonts, "x", "math-it", 21, IM_COL32(1, 2, 3, 255));
  layout.items.push_back(MathRect{{0, -7}, {10, -6}});
  layout.items.push_back(MathPath{{{0, 0}, {5, -5}, {10, 0}}, 1.5f});
  layout.items.push_back(MathDot{{5, -10}, 1.2f});
  layout.items.push_back(MathRing{{5, -10}, 2.0f, 0.8f});
  struct Case {
    std::size_t item;
    bool draws;
  };
  const MathPath flat{{{0, 0}, {5, 0}}, 0.0f};  // a stroke of no width draws nothing
  ImGui::NewFrame();  // sets up the painters' shared tables (circle segments among them)
  ImDrawList painter(ImGui::GetDrawListSharedData());
  for (std::size_t i = 0; i <= layout.items.size(); ++i) {
    SCOPED_TRACE(i);
    painter._ResetForNewFrame();
    painter.PushTextureID(atlas().TexID);
    painter.PushClipRect({0, 0}, {4096, 4096});
    const std::vector<MathItem> one = {i < layout.items.size() ? layout.items[i] : MathItem(flat)};
    paint_math_layout(painter, {100, 100}, one, IM_COL32_WHITE);
    EXPECT_EQ(painter.VtxBuffer.Size > 0, i < layout.items.size());
  }
  // A run keeps its own colour; the rest take the painter's colour, moved by the origin.
  painter._ResetForNewFrame();
  painter.PushTextureID(atlas().TexID);
  painter.PushClipRect({0, 0}, {4096, 4096});
  paint_math_layout(painter, {100, 100}, {layout.items[0], layout.items[1]}, IM_COL32_WHITE);
  ASSERT_GT(painter.VtxBuffer.Size, 4);
  EXPECT_EQ(painter.VtxBuffer[0].col, IM_COL32(1, 2, 3, 255));
  const ImDrawVert& rect_corner = painter.VtxBuffer[painter.VtxBuffer.Size - 4];
  EXPECT_EQ(rect_corner.col, IM_COL32_WHITE);
  EXPECT_FLOAT_EQ(rect_corner.pos.x, 100);
  EXPECT_FLOAT_EQ(rect_corner.pos.y, 93);
  ImGui::EndFrame();
}

// The widgets inside a real toolkit frame (no window system): what each allocates in its region.
TEST_F(MathFontsTest, WidgetsAllocateTheirLinesInTheRegion) {
  const MathNode odds = *qv::json::parse(R"j(["g",[["i","O"],["o","="],["f",["i","p"],["g",[["n","1"],["o","−"],["i","p"]]]]]])j");
  const auto measured = measure_formula(atlas(), odds, kFormulaSize);
  ASSERT_TRUE(measured);
  CapData cap;
  cap.eq = {{"BF", 0}, {"01", 2}};
  cap.math = odds;
  CapData invalid = cap;
  invalid.math = *qv::json::parse(R"j(["q"])j");

  ImGui::NewFrame();
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize({600, 700});
  ImGui::Begin("widgets");
  typeset_math(cap, IM_COL32_WHITE);
  const ImVec2 formula = ImGui::GetItemRectSize();
  typeset_math(invalid, IM_COL32_WHITE);
  const ImVec2 fallback = ImGui::GetItemRectSize();
  ImGui::BeginChild("narrow", {40, 300});
  typeset_math(cap, IM_COL32_WHITE);
  const ImVec2 narrow = ImGui::GetItemRectSize();
  ImGui::EndChild();
  formula_widget(IM_COL32_WHITE, IM_COL32_WHITE, nullptr, qv::json::Value::string("all parameters > 0"));
  const ImVec2 plain = ImGui::GetItemRectSize();
  const ImVec2 plain_expected = ImGui::CalcTextSize("all parameters > 0");
  ImGui::End();
  ImGui::EndFrame();

  // One line at 21 with 2 points above and below.
  EXPECT_NEAR(formula.x, measured->width, 0.01f);
  EXPECT_NEAR(formula.y, measured->ascent + measured->depth + 4, 0.01f);
  // An invalid tree shows the runs: one line as tall as the 20-point run.
  EXPECT_NEAR(fallback.y, 20 * 2384.0f / 2048, 0.01f);
  EXPECT_LT(fallback.x, formula.x);
  // A region narrower than 80 counts as 80: the formula is shrunk to fit 80, not 40.
  EXPECT_NEAR(narrow.x, 80, 0.01f);
  EXPECT_LT(narrow.y, formula.y);
  // Without a tree a condition is its text.
  EXPECT_NEAR(plain.x, plain_expected.x, 0.01f);
}

}  // namespace
}  // namespace desktop
