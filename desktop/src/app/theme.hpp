// The program's look: the fonts of its text styles, the light and dark styles of the toolkit, and the ten
// colours the panels draw with.
#pragma once

#include <string_view>

#include <imgui.h>

namespace desktop {

// Ten opaque colours picked each frame from the theme flag.
struct Palette {
  ImU32 bg, panel, card, border, text, muted, accent, good, bad, inset;
};

Palette palette_for(bool dark);

// The accent with its premultiplied channels (alpha too) scaled by `factor`, rounded half up and clamped, as
// a straight-alpha colour: the fills of selected text and of the highlighted search hit.
ImU32 scaled_accent(ImU32 accent, float factor);

enum class TextStyle { Heading, Body, Button, Small, Monospace };
enum class Family { Proportional, Bold, Monospace };

// A baked font and the pixel size to draw it at for a size in points.
struct FontChoice {
  ImFont* font = nullptr;
  float pixels = 0.0f;
};

// The family's font for `points`, with a glyph for every character of `text` where one is baked (the
// formula fonts' choice); the toolkit's default font until `install_fonts` ran.
FontChoice family_font(Family family, float points, std::string_view text = {});
FontChoice style_font(TextStyle style, std::string_view text = {});

// Pushes a font for the toolkit's own widgets, which draw a font at its baked size.
void push_font(const FontChoice& choice);

// Installs the program's font families (`math_font_definitions`) into the current context's atlas, unless
// that atlas holds them already. Call before the first frame.
void install_fonts();

enum class ThemePreference { System, Light, Dark };

// Whether the toolkit's style is currently the dark one: its pinned preference, or the system's setting.
bool toolkit_prefers_dark();
ThemePreference theme_preference();

// Pins the preference to the chosen theme, rewrites that theme's style with the palette and installs it.
void apply_theme(bool dark);

// Text styles and spacing of one style.
void apply_text_styles(ImGuiStyle& style);

// The two styles as `apply_theme` keeps them (for tests and the theme toggle).
const ImGuiStyle& theme_style(bool dark);

// One label in capitals in the bold family at 11.5 points: the captions of the result panels.
void caption_label(ImU32 colour, std::string_view text);

// The text of `text` in capitals (full Unicode upper-casing of the letters the program shows).
std::string upper_case(std::string_view text);

}  // namespace desktop
