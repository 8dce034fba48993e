// Costs of typesetting per frame: laying out one typical formula, painting it, and the formula widget
// inside a whole toolkit frame. A result panel lays out its formula and conditions every frame.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include <imgui.h>

#include "math/math_fonts.hpp"
#include "math/math_widgets.hpp"

namespace desktop {
namespace {

// The library calls SetUp and TearDown around each run of a benchmark, outside the timed loop, so
// every run starts with a fresh toolkit context and freshly parsed samples.
class FormulaFixture : public benchmark::Fixture {
 public:
  void SetUp(const benchmark::State&) override {
    context_ = ImGui::CreateContext();
    // CreateContext makes the new context current only when there is none, so it is selected
    // explicitly; GetIO below depends on it.
    ImGui::SetCurrentContext(context_);
    math_font_definitions(context_);
    ImGuiIO& io = ImGui::GetIO();
    // No platform backend runs here, so the display size and time step that NewFrame needs are set
    // by hand.
    io.DisplaySize = ImVec2(1320, 860);
    io.DeltaTime = 1.0f / 60;
    // Without a settings file, saved window positions can neither influence the measurements nor
    // be written by them.
    io.IniFilename = nullptr;
    std::ifstream in(SAMPLE_FORMULAS);
    std::stringstream text;
    text << in.rdbuf();
    // Text that does not parse becomes an empty array, and sample() then finds nothing and returns
    // its empty node.
    samples_ = qv::json::parse(text.str()).value_or(qv::json::Value::array());
  }
  void TearDown(const benchmark::State&) override { ImGui::DestroyContext(context_); }

  // The Bayes factor: two fractions, integrals, scripts and parentheses; a formula of typical size.
  const MathNode& typical() const { return sample("bayes factor"); }

  // Linear search by name. The reference points into samples_, so it holds only until the next
  // SetUp replaces them.
  const MathNode& sample(std::string_view name) const {
    for (const qv::json::Value& s : samples_.items()) {
      if (s.find("name")->as_string() == name) return *s.find("math");
    }
    // Static, so that a reference to it can be returned when no name matches.
    static const MathNode none;
    return none;
  }

  ImGuiContext* context_ = nullptr;
  qv::json::Value samples_;
};

BENCHMARK_F(FormulaFixture, LayoutTypicalFormula)(benchmark::State& state) {
  // Fonts and context are built once outside the loop, so only the layout is timed; the painting
  // benchmark below builds them in every iteration.
  const AtlasMathFonts fonts(*ImGui::GetIO().Fonts);
  const MathContext context{&fonts, IM_COL32_WHITE, IM_COL32_WHITE};
  for (auto _ : state) {
    MathLayout layout = layout_math_node(context, typical(), {kFormulaSize, kFormulaSize, true});
    benchmark::DoNotOptimize(layout.width);
  }
}

BENCHMARK_F(FormulaFixture, LayoutAndPaintTypicalFormula)(benchmark::State& state) {
  ImGui::NewFrame();  // sets up the painters' shared tables
  ImDrawList painter(ImGui::GetDrawListSharedData());
  for (auto _ : state) {
    // Empties the list but keeps its memory. Without it the vertices would pile up over the
    // iterations. The reset also clears the texture and clip stacks, hence the two pushes that
    // follow.
    painter._ResetForNewFrame();
    painter.PushTextureID(ImGui::GetIO().Fonts->TexID);
    painter.PushClipRect({0, 0}, {4096, 4096});
    const AtlasMathFonts fonts(*ImGui::GetIO().Fonts);
    const MathContext context{&fonts, IM_COL32_WHITE, IM_COL32_WHITE};
    const MathLayout layout = layout_math_node(context, typical(), {kFormulaSize, kFormulaSize, true});
    // Starting at 10 plus the ascent puts the baseline low enough for the top of the formula to
    // sit at y = 10.
    paint_math_layout(painter, {10, 10 + layout.ascent}, layout.items, IM_COL32_WHITE);
    benchmark::DoNotOptimize(painter.VtxBuffer.Size);
  }
  // Closes the frame without rendering, as the painted list is separate from the toolkit's
  // windows.
  ImGui::EndFrame();
}

// What a result panel pays per frame: the formula box and two conditions, in a toolkit frame of its own.
BENCHMARK_F(FormulaFixture, ResultPanelFrame)(benchmark::State& state) {
  const qv::json::Value condition = qv::json::Value::string("all parameters > 0");
  CapData cap;
  cap.math = typical();
  for (auto _ : state) {
    ImGui::NewFrame();
    // Applies only to the next Begin, so it is repeated every frame.
    ImGui::SetNextWindowSize({900, 600});
    ImGui::Begin("result");
    typeset_math(cap, IM_COL32_WHITE);
    formula_widget(IM_COL32_WHITE, IM_COL32_WHITE, &sample("odds"), condition);
    formula_widget(IM_COL32_WHITE, IM_COL32_WHITE, nullptr, condition);
    ImGui::End();
    // Ends the frame and builds the draw data, which is valid until the next NewFrame.
    ImGui::Render();
    benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
  }
}

BENCHMARK_F(FormulaFixture, LayoutEverySample)(benchmark::State& state) {
  const AtlasMathFonts fonts(*ImGui::GetIO().Fonts);
  const MathContext context{&fonts, IM_COL32_WHITE, IM_COL32_WHITE};
  for (auto _ : state) {
    for (const qv::json::Value& s : samples_.items()) {
      MathLayout layout = layout_math_node(context, *s.find("math"), {kFormulaSize, kFormulaSize, true});
      benchmark::DoNotOptimize(layout.width);
    }
  }
  // Counts formulas rather than passes: 10 iterations over 20 samples would be 2000 / 10 = 200
  // items.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(samples_.items().size()));
}

BENCHMARK_DEFINE_F(FormulaFixture, BuildFontAtlas)(benchmark::State& state) {
  for (auto _ : state) math_font_definitions(context_);
  state.SetLabel(std::to_string(ImGui::GetIO().Fonts->TexWidth) + "x" +
                 std::to_string(ImGui::GetIO().Fonts->TexHeight) + " atlas");
}
// A fixed count of three keeps the library from choosing its own number of iterations.
BENCHMARK_REGISTER_F(FormulaFixture, BuildFontAtlas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace desktop
