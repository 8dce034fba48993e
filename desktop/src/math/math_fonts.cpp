#include "math/math_fonts.hpp"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>

#include <qv/utf8.hpp>

#include "data/embedded.hpp"

namespace desktop {
namespace {

// What every text font bakes: plain Latin, Greek, general punctuation (primes, dashes, bullets), super- and
// subscripts and the transpose sign (ᵀ), letterlike symbols (ℓ ℝ), arrows, mathematical operators, floor and
// ceiling brackets and the angle brackets. The sun and the crescent moon label the theme toggle.
constexpr ImWchar kEveryTextRanges[] = {
    0x0020, 0x00FF, 0x0370, 0x03FF, 0x1D40, 0x1D40, 0x2000, 0x206F, 0x2070, 0x209F, 0x2100, 0x214F,
    0x2190, 0x21FF, 0x2200, 0x22FF, 0x2300, 0x230B, 0x2600, 0x2600, 0x263E, 0x263E, 0x27E8, 0x27EB, 0,
};
// The families that show what users type (questions, searches, form values) also get the other letters
// DejaVu draws for the scripts people type in: Latin Extended-A and -B and Cyrillic. Only at the sizes
// typed text is shown at (fields, the question echoed, small notes): at every size they would double the
// atlas. Other sizes draw such text from these, scaled (`AtlasMathFonts::font_for`).
constexpr ImWchar kTypedTextRanges[] = {0x0100, 0x024F, 0x0400, 0x04FF, 0};
constexpr float kTypedTextEms[] = {12.0f, 13.5f, kBodyTextSize};
// The large sizes only ever draw enlarged operator signs: sums, products, integrals, n-ary unions and the like
// (any other sign is drawn from the largest full size, scaled up).
constexpr ImWchar kOperatorRanges[] = {0x0020, 0x007E, 0x0391, 0x03A9, 0x220F, 0x2211, 0x222B, 0x2233,
                                       0x22C0, 0x22C3, 0x2A00, 0x2A0C, 0};

struct FamilyPlan {
  const char* name;
  std::vector<FontFace> faces;  // merged in this order; the first face that has a glyph wins
  std::vector<float> text_ems;
  std::vector<float> operator_ems;
  bool typed_text = false;  // shows what users type: bakes kTypedTextRanges too at kTypedTextEms
};

// Sizes follow the typesetter's needs: formulas at 21 (shrunk lines down to 14.7), conditions at 15.5 (down
// to 11.625), scripts at 0.71 of those with a floor of half the base size, large operators at 1.1 to 1.75
// of the size; prose inside formulas at 0.94 of it, the styled-run fallback at 20 and 13.2, body text 14.5.
// The panels add their text styles: small text at 12, side-panel rows at 13.5, captions in bold at 11.5,
// card headings in bold at 17, the brand in bold at 19 and output symbols in mono at 17.
const std::vector<FamilyPlan>& family_plans() {
  static const std::vector<FamilyPlan> plans = {
      {"prose", {FontFace::Sans}, {12.0f, 13.2f, 13.5f, kBodyTextSize, 16.5f, 20.0f}, {}, true},
      {"mono", {FontFace::SansMono, FontFace::Sans}, {kBodyTextSize, 17.0f}, {}, true},
      {"bold", {FontFace::SansBold, FontFace::Sans}, {11.5f, kBodyTextSize, 17.0f, 18.0f, 19.0f, 24.0f}, {}, true},
      {"math", {FontFace::Serif, FontFace::Sans}, {10.5f, 12.5f, 15.5f, 18.0f, 21.0f}, {26.5f, 31.0f, 37.0f}},
      {"math-it", {FontFace::SerifItalic, FontFace::Serif, FontFace::Sans}, {10.5f, 12.5f, 15.5f, 18.0f, 21.0f}, {}},
      {"math-bf", {FontFace::SerifBold, FontFace::Serif, FontFace::Sans}, {10.5f, 15.5f, 21.0f}, {}},
  };
  return plans;
}

std::uint16_t read_u16(std::span<const std::byte> data, std::size_t at) {
  return static_cast<std::uint16_t>((std::to_integer<unsigned>(data[at]) << 8) | std::to_integer<unsigned>(data[at + 1]));
}
std::uint32_t read_u32(std::span<const std::byte> data, std::size_t at) {
  return (static_cast<std::uint32_t>(read_u16(data, at)) << 16) | read_u16(data, at + 2);
}

// The toolkit sizes a font by ascender minus descender (the hhea line), not by its em; this is that height in
// ems, read from the font's own tables (about 1.164 for the DejaVu faces).
float line_height_in_ems(std::span<const std::byte> font) {
  const std::size_t tables = read_u16(font, 4);
  std::size_t head = 0, hhea = 0;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t record = 12 + 16 * i;
    if (record + 16 > font.size()) break;
    const std::uint32_t offset = read_u32(font, record + 8);
    if (std::memcmp(font.data() + record, "head", 4) == 0) head = offset;
    if (std::memcmp(font.data() + record, "hhea", 4) == 0) hhea = offset;
  }
  if (head == 0 || hhea == 0 || head + 20 > font.size() || hhea + 8 > font.size()) return 1.0f;
  const float units_per_em = read_u16(font, head + 18);
  const auto ascender = static_cast<std::int16_t>(read_u16(font, hhea + 4));
  const auto descender = static_cast<std::int16_t>(read_u16(font, hhea + 6));
  return units_per_em > 0 ? static_cast<float>(ascender - descender) / units_per_em : 1.0f;
}

// The blocks of every text font plus every character of the built-in texts, and for the fonts of typed
// text the typed scripts too. Glyph ranges must outlive every atlas that uses them: they are made once and kept.
ImVector<ImWchar> build_text_ranges(bool typed_text) {
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(kEveryTextRanges);
  if (typed_text) builder.AddRanges(kTypedTextRanges);
  for (std::string_view text : {embedded_domain_pack_text(), embedded_catalog_text()}) {
    builder.AddText(text.data(), text.data() + text.size());
  }
  ImVector<ImWchar> built;
  builder.BuildRanges(&built);
  return built;
}

const ImWchar* text_glyph_ranges(bool typed_text) {
  static const ImVector<ImWchar> formula = build_text_ranges(false);
  static const ImVector<ImWchar> typed = build_text_ranges(true);
  return typed_text ? typed.Data : formula.Data;
}

// A baked font's name is "<family> <em size>"; AtlasMathFonts reads the families back from it.
// The atlas is handed the embedded bytes as its own, so it does not copy them per font (it would keep a
// copy of each face per size); `hand_back_font_data` takes them back once the atlas is built.
void add_family_font(ImFontAtlas& atlas, const FamilyPlan& plan, float em, const ImWchar* ranges) {
  for (std::size_t i = 0; i < plan.faces.size(); ++i) {
    const std::span<const std::byte> data = embedded_font(plan.faces[i]);
    ImFontConfig config;
    config.FontDataOwnedByAtlas = true;
    config.MergeMode = i > 0;
    config.OversampleH = 2;  // a third sample costs half as much texture again for no visible gain
    config.OversampleV = 1;
    config.GlyphRanges = ranges;
    config.SizePixels = em * line_height_in_ems(data);
    config.FontData = const_cast<std::byte*>(data.data());
    config.FontDataSize = static_cast<int>(data.size());
    std::snprintf(config.Name, sizeof config.Name, "%s %g", plan.name, static_cast<double>(em));
    atlas.AddFont(&config);
  }
}

// The font bytes belong to the program's read-only data: the atlas must never free them.
void hand_back_font_data(ImFontAtlas& atlas) {
  for (ImFontConfig& config : atlas.ConfigData) config.FontDataOwnedByAtlas = false;
}

}  // namespace

ImFont* build_math_fonts(ImFontAtlas& atlas) {
  atlas.Clear();
  ImFont* body = nullptr;
  for (const FamilyPlan& plan : family_plans()) {
    for (float em : plan.text_ems) {
      const bool typed_text = plan.typed_text && std::ranges::find(kTypedTextEms, em) != std::end(kTypedTextEms);
      add_family_font(atlas, plan, em, text_glyph_ranges(typed_text));
      if (std::string_view(plan.name) == "prose" && em == kBodyTextSize) body = atlas.Fonts.back();
    }
    for (float em : plan.operator_ems) add_family_font(atlas, plan, em, kOperatorRanges);
  }
  atlas.Build();
  hand_back_font_data(atlas);
  return body;
}

void math_font_definitions(ImGuiContext* context) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context);
  ImGui::GetIO().FontDefault = build_math_fonts(*ImGui::GetIO().Fonts);
  ImGui::SetCurrentContext(previous);
}

AtlasMathFonts::AtlasMathFonts(const ImFontAtlas& atlas) {
  for (const ImFont* font : atlas.Fonts) {
    if (font->ConfigData == nullptr) continue;
    const std::string_view name(font->ConfigData->Name);
    const std::size_t blank = name.rfind(' ');
    if (blank == std::string_view::npos) continue;
    float em = 0;
    const auto [end, ec] = std::from_chars(name.data() + blank + 1, name.data() + name.size(), em);
    if (ec != std::errc()) continue;
    baked_.push_back({name.substr(0, blank), em, font});
  }
  std::ranges::sort(baked_, [](const Baked& a, const Baked& b) {
    return a.family != b.family ? a.family < b.family : a.em < b.em;
  });
}

const ImFont* AtlasMathFonts::font_for(std::string_view family, float size, std::string_view text,
                                       float* pixel_size) const {
  auto covers = [&](const Baked& b) { return missing_glyphs(*b.font, text).empty(); };
  const auto first = std::ranges::find(baked_, family, &Baked::family);
  const auto last = std::find_if(first, baked_.end(), [&](const Baked& b) { return b.family != family; });
  if (first == last) return nullptr;
  const Baked* chosen = nullptr;
  for (auto it = first; it != last && chosen == nullptr; ++it) {
    if (it->em >= size && covers(*it)) chosen = &*it;
  }
  for (auto it = last; it != first && chosen == nullptr;) {
    --it;
    if (covers(*it)) chosen = &*it;
  }
  if (chosen == nullptr) chosen = &*(last - 1);
  *pixel_size = size * chosen->font->FontSize / chosen->em;
  return chosen->font;
}

MeasuredRun AtlasMathFonts::measure_run(std::string_view text, std::string_view family, float size) const {
  MeasuredRun run;
  run.font = font_for(family, size, text, &run.pixel_size);
  if (run.font == nullptr || text.empty()) return run;
  run.width = run.font->CalcTextSizeA(run.pixel_size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
  // The toolkit puts every glyph's baseline at the font's ascent below the line's top.
  run.baseline = run.font->Ascent * run.pixel_size / run.font->FontSize;
  run.has_baseline = true;
  return run;
}

std::u32string missing_glyphs(const ImFont& font, std::string_view text) {
  std::u32string missing;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t cp = qv::utf8_next(text, pos);
    if (cp > 0xFFFF || font.FindGlyphNoFallback(static_cast<ImWchar>(cp)) == nullptr) missing.push_back(cp);
  }
  return missing;
}

}  // namespace desktop
