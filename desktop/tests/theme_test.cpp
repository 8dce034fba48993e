// The light and dark styles and the ten panel colours.
#include <gtest/gtest.h>

#include <imgui.h>

#include "app/theme.hpp"

namespace desktop {
namespace {

// Packs to 8 bits per channel, so colours can be compared exactly instead of as floats.
ImU32 u32(const ImVec4& c) { return ImGui::ColorConvertFloat4ToU32(c); }
// Takes 0xRRGGBB and adds full alpha: 0xe0306f becomes 224, 48, 111, 255. IM_COL32 then puts the
// channels in the toolkit's own order.
constexpr ImU32 hex(unsigned v) { return IM_COL32((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff, 255); }

class Theme : public ::testing::Test {
 protected:
  // apply_theme writes the current context's style, so a context must exist first; a new one per
  // test keeps styles from leaking between tests.
  void SetUp() override { ImGui::CreateContext(); }
  void TearDown() override { ImGui::DestroyContext(); }
};

TEST_F(Theme, EachThemeWritesItsOwnStyleAndPinsThePreference) {
  struct Case {
    bool dark;
    ImGuiCol colour;
    ImU32 expected;
  };
  const Case cases[] = {
      {false, ImGuiCol_WindowBg, hex(0xffffff)}, {true, ImGuiCol_WindowBg, hex(0x1d1c25)},
      {false, ImGuiCol_Button, hex(0xe6e6e6)},   {true, ImGuiCol_Button, hex(0x3c3c3c)},
      {false, ImGuiCol_ButtonHovered, hex(0xdcdcdc)}, {true, ImGuiCol_ButtonActive, hex(0x373737)},
      {false, ImGuiCol_Text, hex(0x1d1b26)},     {true, ImGuiCol_Text, hex(0xe8e6ef)},
      {false, ImGuiCol_FrameBg, hex(0xfaf9fc)},  {true, ImGuiCol_FrameBg, hex(0x14131a)},
      {false, ImGuiCol_Separator, hex(0xe0dee8)}, {true, ImGuiCol_Separator, hex(0x302e3b)},
      {false, ImGuiCol_CheckMark, hex(0xe0306f)}, {true, ImGuiCol_CheckMark, hex(0xff5c93)},
  };
  // The cases alternate between light and dark, so each pass switches the theme, and a colour left
  // over from the previous one would show.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ImGui::GetStyleColorName(c.colour)) + (c.dark ? " dark" : " light"));
    apply_theme(c.dark);
    EXPECT_EQ(theme_preference(), c.dark ? ThemePreference::Dark : ThemePreference::Light);
    // Checks the style as built for the theme, then the one in use, which apply_theme must have
    // filled with the same colours.
    EXPECT_EQ(u32(theme_style(c.dark).Colors[c.colour]), c.expected);
    EXPECT_EQ(u32(ImGui::GetStyle().Colors[c.colour]), c.expected);
    EXPECT_EQ(ImGui::GetStyle().FrameRounding, 6.0f);
    EXPECT_EQ(ImGui::GetStyle().WindowRounding, 10.0f);
    // Spacing and padding must agree in both themes, whichever is applied, so a switch does not
    // move the layout.
    for (bool either : {false, true}) {
      EXPECT_EQ(theme_style(either).ItemSpacing.x, 8.0f);
      EXPECT_EQ(theme_style(either).ItemSpacing.y, 7.0f);
      EXPECT_EQ(theme_style(either).FramePadding.x, 10.0f);
      // A widget is its line of body text and the padding above and below: at least 26 points.
      EXPECT_GE(theme_style(either).FramePadding.y, 5.0f);
      // With the least padding of 5, body text must be at least 16 pixels: 5 * 2 + 16 = 26.
      EXPECT_GE(theme_style(either).FramePadding.y * 2.0f + style_font(TextStyle::Body).pixels, 26.0f);
    }
  }
}

TEST_F(Theme, SelectionFillIsTheScaledAccent) {
  // Premultiplied (56, 12, 28, 64) and (115, 41, 66, 115), held with straight alpha by the toolkit.
  struct Case {
    bool dark;
    unsigned r, g, b, a;
  };
  for (const Case& c : {Case{false, 56, 12, 28, 64}, Case{true, 115, 41, 66, 115}}) {
    apply_theme(c.dark);
    const ImU32 fill = u32(ImGui::GetStyle().Colors[ImGuiCol_TextSelectedBg]);
    const unsigned a = (fill >> IM_COL32_A_SHIFT) & 0xff;
    EXPECT_EQ(a, c.a);
    // Multiplying by alpha / 255 turns the straight colour back into the premultiplied one. For
    // the light accent's red, 224 * 64 / 255 = 56.2, and the tolerance of 1 absorbs the rounding
    // to 8 bits.
    EXPECT_NEAR(((fill >> IM_COL32_R_SHIFT) & 0xff) * a / 255.0, c.r, 1.0);
    EXPECT_NEAR(((fill >> IM_COL32_G_SHIFT) & 0xff) * a / 255.0, c.g, 1.0);
    EXPECT_NEAR(((fill >> IM_COL32_B_SHIFT) & 0xff) * a / 255.0, c.b, 1.0);
  }
}

TEST_F(Theme, PaletteColumns) {
  const Palette dark = palette_for(true), light = palette_for(false);
  EXPECT_EQ(dark.bg, IM_COL32(18, 17, 23, 255));
  EXPECT_EQ(light.bg, IM_COL32(245, 244, 248, 255));
  // The accents are the same colours as the check marks in the styles above, and the dark inset
  // equals the dark frame background, so a change to one has to be made in both tests.
  EXPECT_EQ(dark.accent, IM_COL32(255, 92, 147, 255));
  EXPECT_EQ(light.accent, IM_COL32(224, 48, 111, 255));
  EXPECT_EQ(dark.inset, IM_COL32(20, 19, 26, 255));
  EXPECT_EQ(light.bad, IM_COL32(180, 58, 42, 255));
  EXPECT_EQ(light.good, IM_COL32(18, 138, 94, 255));
}

TEST_F(Theme, CaptionsAreUpperCased) {
  EXPECT_EQ(upper_case("Holds when"), "HOLDS WHEN");
  // Upper-casing must work on characters, not bytes, and may lengthen the text: "ß" becomes two
  // letters, while the dot stays as it is.
  EXPECT_EQ(upper_case("straße · ä"), "STRASSE · Ä");
}

}  // namespace
}  // namespace desktop
