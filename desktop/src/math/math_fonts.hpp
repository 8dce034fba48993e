// The formula fonts: the embedded DejaVu faces baked into the toolkit's font atlas as families (an ordered
// list of faces merged into one toolkit font, earlier faces winning), each family at a few em sizes.
#pragma once

#include <string_view>
#include <vector>

#include <imgui.h>

#include "math/math_layout.hpp"

namespace desktop {

// The families: "prose" (the proportional text family, DejaVu Sans), "mono", "bold", and the formula
// families "math", "math-it" and "math-bf" (DejaVu Serif faces, with Sans behind them for the symbols Serif
// lacks, such as ∮ ∯ ℓ ∖).
inline constexpr float kBodyTextSize = 14.5f;  // the proportional family's size that becomes the default font

// Replaces the fonts of `atlas` with the families above and builds it; returns the body text font (the
// proportional family at kBodyTextSize). Needs no GUI context, so it can run on a thread of its own while
// the window opens. Besides Latin, Greek, punctuation, arrows, mathematical operators and letterlike symbols,
// every character of the built-in domain pack and catalog gets a glyph, and the families of typed text
// ("prose", "mono", "bold") get Latin Extended-A and -B and Cyrillic too, at the sizes of typed text. The font files stay in the
// program's read-only data; the atlas never frees them.
ImFont* build_math_fonts(ImFontAtlas& atlas);

// `build_math_fonts` on `context`'s atlas, whose body text font becomes the default font, so text can be
// measured at once (the renderer uploads the texture on its first frame; call this before that frame).
void math_font_definitions(ImGuiContext* context);

// The families installed in one atlas, read back from the fonts' names; a cheap view to make per frame.
class AtlasMathFonts : public MathFontSet {
 public:
  explicit AtlasMathFonts(const ImFontAtlas& atlas);

  // The font to draw `family` at em size `size` with: the smallest baked size at or above it that has a glyph
  // for every character of `text`; else the largest that does; else the family's largest. The pixel size to
  // pass to the toolkit goes to `pixel_size`. Null when the family is not installed.
  const ImFont* font_for(std::string_view family, float size, std::string_view text, float* pixel_size) const;

  MeasuredRun measure_run(std::string_view text, std::string_view family, float size) const override;

  bool empty() const { return baked_.empty(); }

 private:
  struct Baked {
    std::string_view family;
    float em;
    const ImFont* font;
  };
  std::vector<Baked> baked_;  // by family, then by em size ascending
};

// The characters of `text` that `font` has no glyph for (the toolkit would draw its fallback glyph).
std::u32string missing_glyphs(const ImFont& font, std::string_view text);

}  // namespace desktop
