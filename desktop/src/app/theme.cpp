/*
 * Turns two fixed colour tables into Dear ImGui styles and picks baked fonts by family and size.
 * One function-local state keeps a light and a dark style plus the pinned preference;
 * `apply_theme` repaints the chosen style and copies it over the live one. Fonts take a second
 * path: `install_fonts` fills an atlas slot, which `family_font` reads for the text styles, the
 * captions and the line height behind the widget padding. Call `install_fonts` before
 * `apply_theme`, or that padding is worked out from the fallback size.
 */
#include "app/theme.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "math/math_fonts.hpp"
#include "qv/py_methods.hpp"
#include "qv/py_value.hpp"

namespace desktop {
namespace {

constexpr ImU32 rgb(unsigned r, unsigned g, unsigned b) { return IM_COL32(r, g, b, 255); }
// Takes 0xRRGGBB: 0xe0306f becomes 224, 48, 111 with alpha 255.
constexpr ImU32 hex(unsigned v) { return rgb((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff); }
ImVec4 colour(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

struct TextStyleFont {
  Family family;
  float points;
};
// Indexed by the value of TextStyle in `style_font`, so the rows must keep the enum's order:
// Heading, Body, Button, Small, Monospace.
constexpr TextStyleFont kTextStyles[] = {{Family::Bold, 22.0f},
                                         {Family::Proportional, 14.5f},
                                         {Family::Proportional, 14.0f},
                                         {Family::Proportional, 12.0f},
                                         {Family::Monospace, 14.0f}};

// One widget state of the toolkit: fill, weak fill, border and foreground colour.
struct WidgetColours {
  ImU32 fill, weak_fill, border, foreground;
};

// Several of these colours are repeated in `palette_for`: the dark panel_fill 0x121117 is its bg
// 18, 17, 23. Change both together, or the toolkit's widgets and the panels drift apart.
struct ThemeColours {
  WidgetColours non_interactive, inactive, hovered, active, open;
  ImU32 accent, faint_bg, extreme_bg, code_bg, warning, error, window_fill, window_border, panel_fill, cursor;
  float selection_factor;
};

constexpr ThemeColours kLight{
    {hex(0xf8f8f8), hex(0xf8f8f8), hex(0xe0dee8), hex(0x1d1b26)},
    {hex(0xe6e6e6), hex(0xe6e6e6), hex(0xe0dee8), hex(0x1d1b26)},
    {hex(0xdcdcdc), hex(0xdcdcdc), hex(0x696969), hex(0x000000)},
    {hex(0xa5a5a5), hex(0xa5a5a5), hex(0x000000), hex(0x000000)},
    {hex(0xdcdcdc), hex(0xdcdcdc), hex(0xa0a0a0), hex(0x000000)},
    hex(0xe0306f), hex(0xeeecf3), hex(0xfaf9fc), hex(0xe6e6e6), hex(0xff6400), hex(0xff0000),
    hex(0xffffff), hex(0xbebebe), hex(0xf5f4f8), hex(0x00537d), 0.25f};

constexpr ThemeColours kDark{
    {hex(0x1b1b1b), hex(0x1b1b1b), hex(0x302e3b), hex(0xe8e6ef)},
    {hex(0x3c3c3c), hex(0x3c3c3c), hex(0x302e3b), hex(0xe8e6ef)},
    {hex(0x464646), hex(0x464646), hex(0x969696), hex(0xf0f0f0)},
    {hex(0x373737), hex(0x373737), hex(0xffffff), hex(0xffffff)},
    {hex(0x1b1b1b), hex(0x2d2d2d), hex(0x3c3c3c), hex(0xd2d2d2)},
    hex(0xff5c93), hex(0x17161d), hex(0x14131a), hex(0x404040), hex(0xff8f00), hex(0xff0000),
    hex(0x1d1c25), hex(0x3c3c3c), hex(0x121117), hex(0xc0deff), 0.45f};

struct ThemeState {
  ImGuiStyle light, dark;
  ThemePreference preference = ThemePreference::System;
  // The stock colours come first because `apply_palette` overwrites only part of Colors; the other
  // entries keep these values.
  ThemeState() {
    ImGui::StyleColorsLight(&light);
    ImGui::StyleColorsDark(&dark);
  }
};

// Built on the first call and shared from then on, so `theme_style` can hand out references into
// it.
ThemeState& theme_state() {
  static ThemeState state;
  return state;
}

}  // namespace

// Premultiplies the accent by the factor, then divides the alpha back out. The light accent 224,
// 48, 111 at 0.25 gives alpha 64 and channels 56, 12, 28, which come back as 223, 47, 111:
// truncation can cost a step. The accent's own alpha is ignored; 255 is assumed.
ImU32 scaled_accent(ImU32 accent, float factor) {
  auto channel = [&](unsigned shift) {
    const float v = static_cast<float>((accent >> shift) & 0xff) * factor + 0.5f;
    return static_cast<unsigned>(std::clamp(v, 0.0f, 255.0f));
  };
  // A factor of 0 makes this 0, which `straight` tests for so that it returns 0 instead of
  // dividing by it.
  const auto alpha = static_cast<unsigned>(std::clamp(255.0f * factor + 0.5f, 0.0f, 255.0f));
  // The toolkit blends with straight alpha, so the premultiplied channels are divided back out.
  auto straight = [&](unsigned c) { return alpha ? std::min(255u, c * 255u / alpha) : 0u; };
  return IM_COL32(straight(channel(IM_COL32_R_SHIFT)), straight(channel(IM_COL32_G_SHIFT)),
                  straight(channel(IM_COL32_B_SHIFT)), alpha);
}

namespace {

void apply_palette(ImGuiStyle& style, const ThemeColours& t) {
  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = colour(t.non_interactive.foreground);
  c[ImGuiCol_WindowBg] = colour(t.window_fill);
  // Fully transparent, so a child region shows the fill of the window that holds it.
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_PopupBg] = colour(t.window_fill);
  c[ImGuiCol_Border] = colour(t.window_border);
  // Frames keep one fill in all three states, so hovering or editing a field leaves its background
  // as it is.
  c[ImGuiCol_FrameBg] = colour(t.extreme_bg);
  c[ImGuiCol_FrameBgHovered] = colour(t.extreme_bg);
  c[ImGuiCol_FrameBgActive] = colour(t.extreme_bg);
  c[ImGuiCol_MenuBarBg] = colour(t.panel_fill);
  c[ImGuiCol_ScrollbarBg] = colour(t.faint_bg);
  c[ImGuiCol_ScrollbarGrab] = colour(t.inactive.fill);
  c[ImGuiCol_ScrollbarGrabHovered] = colour(t.hovered.fill);
  c[ImGuiCol_ScrollbarGrabActive] = colour(t.active.fill);
  c[ImGuiCol_CheckMark] = colour(t.accent);
  c[ImGuiCol_SliderGrab] = colour(t.inactive.fill);
  c[ImGuiCol_SliderGrabActive] = colour(t.active.fill);
  c[ImGuiCol_Button] = colour(t.inactive.weak_fill);
  c[ImGuiCol_ButtonHovered] = colour(t.hovered.weak_fill);
  c[ImGuiCol_ButtonActive] = colour(t.active.weak_fill);
  c[ImGuiCol_Header] = colour(t.open.weak_fill);
  c[ImGuiCol_HeaderHovered] = colour(t.hovered.weak_fill);
  c[ImGuiCol_HeaderActive] = colour(t.active.weak_fill);
  c[ImGuiCol_Separator] = colour(t.non_interactive.border);
  c[ImGuiCol_SeparatorHovered] = colour(t.hovered.border);
  c[ImGuiCol_SeparatorActive] = colour(t.active.border);
  c[ImGuiCol_ResizeGrip] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ResizeGripHovered] = colour(t.hovered.border);
  c[ImGuiCol_ResizeGripActive] = colour(t.active.border);
  c[ImGuiCol_TitleBg] = colour(t.panel_fill);
  c[ImGuiCol_TitleBgActive] = colour(t.panel_fill);
  c[ImGuiCol_TitleBgCollapsed] = colour(t.panel_fill);
  // Translucent, with the selection factor as its opacity: 0.25 in light, 0.45 in dark.
  c[ImGuiCol_TextSelectedBg] = colour(scaled_accent(t.accent, t.selection_factor));
  c[ImGuiCol_NavHighlight] = colour(t.accent);
  c[ImGuiCol_TableRowBgAlt] = colour(t.faint_bg);
  style.WindowRounding = 10.0f;
  style.ChildRounding = 10.0f;
  style.PopupRounding = 6.0f;
  style.FrameRounding = 6.0f;
  style.GrabRounding = 6.0f;
  style.ScrollbarRounding = 6.0f;
  style.WindowBorderSize = 1.0f;
  style.PopupBorderSize = 1.0f;
  style.FrameBorderSize = 1.0f;
  c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
}

// These names are the keys `family_font` looks up in the atlas. With no default label, a compiler
// can warn about a Family that has no case; such a value would resolve to "prose".
std::string_view family_name(Family family) {
  switch (family) {
    case Family::Bold: return "bold";
    case Family::Monospace: return "mono";
    case Family::Proportional: break;
  }
  return "prose";
}

// The families of the atlas, read again by every `install_fonts`: an atlas freed with its context may be
// followed by another at the same address.
std::optional<AtlasMathFonts>& atlas_fonts_slot() {
  static std::optional<AtlasMathFonts> fonts;
  return fonts;
}

// Where the desktop gives no setting (no portal, no GTK preference) the toolkit falls back to light.
bool system_prefers_dark() {
  // "Name:dark" counts as dark; a plain theme name or an unset variable counts as light. The match
  // is case-sensitive.
  const char* gtk_theme = std::getenv("GTK_THEME");
  return gtk_theme && std::string_view(gtk_theme).ends_with(":dark");
}

}  // namespace

Palette palette_for(bool dark) {
  if (dark)
    return {rgb(18, 17, 23),   rgb(23, 22, 29),   rgb(29, 28, 37),  rgb(48, 46, 59), rgb(232, 230, 239),
            rgb(160, 157, 172), rgb(255, 92, 147), rgb(61, 214, 155), rgb(255, 138, 122), rgb(20, 19, 26)};
  return {rgb(245, 244, 248), rgb(238, 236, 243), rgb(255, 255, 255), rgb(224, 222, 232), rgb(29, 27, 38),
          rgb(107, 104, 120), rgb(224, 48, 111),  rgb(18, 138, 94),   rgb(180, 58, 42),   rgb(250, 249, 252)};
}

// While the slot is empty, or when the lookup finds nothing, the result is the font current at the
// call, with `points` passed on as the pixel size. That font can be null before the first frame,
// which `body_line_height` checks for.
FontChoice family_font(Family family, float points, std::string_view text) {
  float pixels = 0.0f;
  const std::optional<AtlasMathFonts>& fonts = atlas_fonts_slot();
  const ImFont* font = fonts ? fonts->font_for(family_name(family), points, text, &pixels) : nullptr;
  if (!font) return {ImGui::GetFont(), points};
  return {const_cast<ImFont*>(font), pixels};
}

FontChoice style_font(TextStyle style, std::string_view text) {
  const TextStyleFont& s = kTextStyles[static_cast<std::size_t>(style)];
  return family_font(s.family, s.points, text);
}

// The caller owes one ImGui::PopFont for each call. `pixels` plays no part here.
void push_font(const FontChoice& choice) { ImGui::PushFont(choice.font); }

void install_fonts() {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  // Probed before anything is added, so a second call on the same atlas does not define the
  // families again.
  const bool installed = !AtlasMathFonts(atlas).empty();
  if (!installed) math_font_definitions(ImGui::GetCurrentContext());
  // Filled after the definitions ran, so that it sees their fonts, and before the next line, whose
  // `family_font` call reads this slot.
  atlas_fonts_slot().emplace(atlas);
  if (installed) ImGui::GetIO().FontDefault = family_font(Family::Proportional, kBodyTextSize).font;
}

bool toolkit_prefers_dark() {
  // The preference stays System until `apply_theme` first runs; after that the environment is no
  // longer consulted.
  switch (theme_state().preference) {
    case ThemePreference::Dark: return true;
    case ThemePreference::Light: return false;
    case ThemePreference::System: break;
  }
  return system_prefers_dark();
}

ThemePreference theme_preference() { return theme_state().preference; }

// The style not chosen gets new text metrics but no palette, so it keeps the colours of its last
// turn, or the stock ones. The final assignment replaces the whole live style. Run it while no
// style colours or variables are pushed, since a later pop would bring back a value of the old
// theme.
void apply_theme(bool dark) {
  ThemeState& state = theme_state();
  state.preference = dark ? ThemePreference::Dark : ThemePreference::Light;
  apply_palette(dark ? state.dark : state.light, dark ? kDark : kLight);
  apply_text_styles(state.dark);
  apply_text_styles(state.light);
  ImGui::GetStyle() = dark ? state.dark : state.light;
}

// The toolkit's height of a line of body text, in points.
float body_line_height() {
  const FontChoice body = style_font(TextStyle::Body);
  return body.font ? body.pixels : kBodyTextSize;
}

// With a 14.5-pixel body font the vertical padding is (26 - 14.5) / 2 = 5.75, for a widget exactly
// 26 tall. At 18 pixels the formula gives 4, so the floor of 5 applies and the widget is 28 tall.
void apply_text_styles(ImGuiStyle& style) {
  style.ItemSpacing = ImVec2(8.0f, 7.0f);
  // The toolkit makes a widget as tall as its font plus twice the vertical padding: 5 points of padding
  // around 14.5-point text stays under the 26-point minimum, so the padding grows to reach it.
  style.FramePadding = ImVec2(10.0f, std::max(5.0f, (26.0f - body_line_height()) / 2.0f));
}

const ImGuiStyle& theme_style(bool dark) { return dark ? theme_state().dark : theme_state().light; }

std::string upper_case(std::string_view text) {
  // If the call yields no value, the text is returned unchanged instead of being lost.
  auto upper = qv::py_call_method(qv::make_str(text), "upper", {});
  return upper ? qv::str_of(*upper) : std::string(text);
}

void caption_label(ImU32 colour, std::string_view text) {
  // Upper-cased first, so that the font is chosen for the glyphs actually drawn.
  const std::string caps = upper_case(text);
  push_font(family_font(Family::Bold, 11.5f, caps));
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  // Text given by its two ends is not parsed as a format, so a percent sign is drawn as it stands.
  ImGui::TextUnformatted(caps.data(), caps.data() + caps.size());
  ImGui::PopStyleColor();
  ImGui::PopFont();
}

}  // namespace desktop
