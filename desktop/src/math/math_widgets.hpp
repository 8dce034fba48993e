// Painting laid-out formulas and the two formula widgets of a capability: the framed formula (with line
// breaking and shrinking to the available width, or the styled-run fallback) and one condition line.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "data/domain_pack.hpp"
#include "math/math_layout.hpp"

namespace desktop {

inline constexpr float kFormulaSize = 21.0f;
inline constexpr float kConditionSize = 15.5f;

struct FormulaMetrics {
  float width = 0;
  float ascent = 0;
  float depth = 0;
};

// Draws every item moved by `origin` (the left end of the baseline). Runs keep the colour they were laid
// out in; `colour` fills rules and strokes paths and circles.
void paint_math_layout(ImDrawList& painter, ImVec2 origin, const std::vector<MathItem>& items, ImU32 colour);

// Checks and lays out a tree in display style at `size`: its box, the check's error text, or
// "empty or not finite: {w} x {a}+{d}".
std::expected<FormulaMetrics, std::string> measure_formula(const ImFontAtlas& fonts, const MathNode& node,
                                                           float size);

// The lines a formula is shown in within `available` points (at least 80): the whole tree when it fits;
// else a top-level row cut at its wide spaces (["s", w] with w ≥ 0.99) and packed greedily, each line
// shrunk to fit but not below 0.7 of the formula size.
std::vector<MathLayout> typeset_formula_lines(const MathContext& context, const MathNode& tree, float available);

// A condition laid out at 15.5, or smaller to fit `available` (at least 80), never below 11.625.
MathLayout typeset_condition(const MathContext& context, const MathNode& tree, float available);

// The styled runs as one word-wrapped label of `width`: ordinary runs at 20 centred on their line, raised
// and lowered runs at 13.2 against its top or bottom. Returns the laid-out runs (origin at the label's
// top-left) and the label's height.
MathLayout layout_styled_runs(const MathFontSet& fonts, std::span<const StyledRun> runs, float width, ImU32 colour);

// The formula of a capability in the current region: its "math" tree when present and valid, else its "eq"
// styled runs.
void typeset_math(const CapData& cap, ImU32 colour);

// One condition line: a bullet in `bullet_colour`, then the tree (already accepted by check_math_node) in
// `colour`, or, without a tree, the condition's text as a plain label.
void formula_widget(ImU32 colour, ImU32 bullet_colour, const MathNode* tree, const qv::json::Value& condition);

}  // namespace desktop
