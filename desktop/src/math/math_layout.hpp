// Laying out formula trees: each node becomes a MathLayout, a box (width, ascent above the baseline, depth
// below it) holding positioned drawables. Coordinates: origin at the left end of the baseline, x to the
// right, y downward. Every length is in points; size constants multiply the current font size E.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <imgui.h>

#include "math/math_node.hpp"

namespace desktop {

// One single-line run as the font set laid it out: what painting needs to draw it again.
struct MathTextRun {
  std::string text;
  const ImFont* font = nullptr;  // the baked font chosen for the size; none under a measurer without fonts
  float pixel_size = 0;          // the toolkit's font size to draw at
  ImU32 colour = 0;
};

struct MathText {
  MathTextRun run;
  ImVec2 corner;  // top-left
};
struct MathRect {
  ImVec2 min, max;
};
struct MathPath {
  std::vector<ImVec2> points;
  float width = 0;
};
struct MathDot {
  ImVec2 centre;
  float radius = 0;
};
struct MathRing {
  ImVec2 centre;
  float radius = 0;
  float width = 0;
};
using MathItem = std::variant<MathText, MathRect, MathPath, MathDot, MathRing>;

struct MathLayout {
  std::vector<MathItem> items;
  float width = 0;
  float ascent = 0;
  float depth = 0;
  bool single_italic = false;  // only an "i" node of exactly one character
};

struct MathStyle {
  float size = 0;
  float base_size = 0;
  bool display = false;
};

// What a font set reports of one run: its advance width and the baseline's distance from the run's top
// (none when the run has no glyph), plus the font to paint it with.
struct MeasuredRun {
  float width = 0;
  float baseline = 0;
  bool has_baseline = false;
  const ImFont* font = nullptr;
  float pixel_size = 0;
};

// The only text measurement layout needs. `family` is "prose" (the proportional text family) or a formula
// family ("math", "math-it", "math-bf"); `size` is the em size.
class MathFontSet {
 public:
  virtual ~MathFontSet() = default;
  virtual MeasuredRun measure_run(std::string_view text, std::string_view family, float size) const = 0;
};

struct MathContext {
  const MathFontSet* fonts = nullptr;
  ImU32 colour = 0;        // every run but prose
  ImU32 prose_colour = 0;  // "t" runs
};

// max(0.71 × size, 0.5 × base_size), and 0.71 × size when the half base size is NaN.
float script_size(const MathStyle& style);

MathLayout layout_math_node(const MathContext& context, const MathNode& node, const MathStyle& style);
MathLayout layout_text_run(const MathFontSet& fonts, std::string_view text, std::string_view family, float size,
                           ImU32 colour);
MathLayout layout_math_row(const MathContext& context, const qv::json::Array& nodes, const MathStyle& style);
void place_layout(MathLayout& parent, MathLayout&& child, float dx, float dy);

MathLayout layout_fraction(const MathContext& context, const MathNode& numerator, const MathNode& denominator,
                           bool bar, const MathStyle& style);
MathLayout layout_scripts(const MathContext& context, const MathNode& base, const MathNode* subscript,
                          const MathNode* superscript, const MathStyle& style);
MathLayout layout_accent(const MathContext& context, std::string_view accent, const MathNode& body,
                         const MathStyle& style);
MathLayout layout_big_operator(const MathContext& context, std::string_view symbol, const MathNode* lower,
                               const MathNode* upper, const MathStyle& style);
MathLayout layout_root(const MathContext& context, const MathNode& radicand, const MathNode* index,
                       const MathStyle& style);

MathLayout stretch_delimiter(const MathFontSet& fonts, ImU32 colour, std::string_view text, float ascent,
                             float depth, float size);
MathLayout layout_delimited(const MathFontSet& fonts, ImU32 colour, std::string_view open, std::string_view close,
                            MathLayout&& body, float size);
MathLayout layout_matrix(const MathContext& context, const MathNode& rows, std::string_view open,
                         std::string_view close, std::string_view align, float size, float base_size);

}  // namespace desktop
