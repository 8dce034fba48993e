/*
 * Draws the top row, the About text and the browsable topic list in immediate mode, turning clicks
 * into changes of the shared DesktopApp. The row runs from left to right: brand button, ask field,
 * then two buttons placed from the right edge. Widths are measured in whichever font is pushed at
 * the time, so a push has to come before the measuring as well as the drawing. A theme change is
 * only flagged here, and a click in the topic list is acted on after the list is drawn.
 */
#include "app/top_bar.hpp"

#include "app/figure_rerender.hpp"

#include <algorithm>

#include <imgui_stdlib.h>

#include "app/open_capability.hpp"
#include "app/widgets/fitted_text.hpp"
#include "app/widgets/styled_text.hpp"
#include "command_line.hpp"
#include "qv/utf8.hpp"

namespace desktop {
namespace {

// Adds up list lengths, so a capability listed under two topics counts twice.
std::size_t capability_count(const IndexModel& model) {
  std::size_t n = 0;
  for (const IndexTopic& topic : model.topics) n += topic.caps.size();
  return n;
}

bool brand_button(const Palette& palette) {
  // As tall as the ask field beside it, so the row's items share one centre line.
  const float row_height = ImGui::GetFrameHeight();
  // `row_height` is read before this font is pushed, because the frame height follows the current
  // font. With a row of 26 and a brand font of 19 pixels the vertical padding becomes 3.5, which
  // makes the button 26 tall too; a font taller than the row gets 0.
  const FontChoice brand = family_font(Family::Bold, 19.0f);
  push_font(brand);
  ImGui::PushStyleColor(ImGuiCol_Text, palette.accent);
  ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(0, 0, 0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(ImGui::GetStyle().FramePadding.x, std::max(0.0f, (row_height - brand.pixels) / 2.0f)));
  const bool clicked = ImGui::Button("Zumbel");
  // Popped before the tooltip, which would otherwise take on the large accent-coloured text. The
  // button is still the last item, so the hover test refers to it.
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(2);
  ImGui::PopFont();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Home");
  return clicked;
}

// A name as the side list shows it: cut after a word with "…" when the row is too narrow, and whole in a
// tooltip then. Returns the label to draw: the shown text, then the whole name as its identity.
struct TreeLabel {
  std::string label;
  bool cut;
};

// ImGui takes the identity from "###" onwards, so a header keeps its open state when a resize
// moves the cut. Names must differ within one ID scope, or two rows share an identity.
TreeLabel tree_label(const std::string& name, float width) {
  const FittedText fitted = fit_to_width(name, width);
  return {fitted.text + "###" + name, fitted.cut};
}

// Call it right after drawing the row, since the hover test is about the last item.
void whole_name_tooltip(const TreeLabel& shown, const std::string& name) {
  if (shown.cut && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", name.c_str());
}

float button_width(const char* text) {
  return ImGui::CalcTextSize(text).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

void ask_field(DesktopApp& app, const FramePresses& presses) {
  // Keeps 260 units free for the three buttons that follow: 800 available gives a field of 540.
  // Below 350 available the first term stops at 160 and the field stays 90 wide.
  const float width = std::max(ImGui::GetContentRegionAvail().x - 190.0f, 160.0f) - 70.0f;
  ImGui::SetNextItemWidth(width);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
  static const std::string hint = "Ask in words, e.g. " + std::string(kAskExample);
  ImGui::InputTextWithHint("##ask", hint.c_str(), &app.ask_text);
  ImGui::PopStyleVar();
  // A click elsewhere also deactivates the field, so an Enter press is required as well. This must
  // be read before the Ask button becomes the last item.
  const bool entered = ImGui::IsItemDeactivated() && presses.count(Key::Enter) > 0;
  ImGui::SameLine();
  const bool blank = qv::trim_unicode_space(app.ask_text).empty();
  // Disabling stops the click alone; Enter takes its own path, so `submit_question` can be called
  // with blank text.
  ImGui::BeginDisabled(blank);
  const bool clicked = ImGui::Button("Ask");
  ImGui::EndDisabled();
  if (clicked || entered) submit_question(app);
}

void top_bar_buttons(DesktopApp& app) {
  const char* theme_text = app.dark ? "\u2600 Light" : "\u263e Dark";
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float right = ImGui::GetWindowContentRegionMax().x;
  // Works back from the right edge: at 1000, with buttons 60 and 70 wide and a spacing of 8, the
  // theme button starts at 862 and About ends at 1000.
  ImGui::SameLine(right - button_width("About") - spacing - button_width(theme_text));
  if (ImGui::Button(theme_text)) toggle_theme(app);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Switch theme");
  ImGui::SameLine();
  if (ImGui::Button("About")) app.about_open = true;
}

}  // namespace

std::string group_digits(std::uint64_t count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where a multiple of three digits remains: 1234567 gets one at i = 1 (six
    // left) and i = 4 (three left). The test on i keeps 345 from starting with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

void toggle_theme(DesktopApp& app) {
  app.dark = !app.dark;
  // Only a flag, because this can run while a panel's colours are pushed; `update_frame` applies
  // it before it lays out the next frame.
  app.restyle = true;
  start_figure_rerender(app);
}

void top_bar(DesktopApp& app, const Palette& palette, const FramePresses& presses) {
  if (brand_button(palette)) {
    // Going home drops the view and the asked question, but the text in the ask field stays.
    app.view = Overview{};
    app.asked.reset();
  }
  ImGui::SameLine(0.0f, 10.0f);
  ask_field(app, presses);
  top_bar_buttons(app);
}

void about_contents(const Palette& palette) {
  label(app_title(), palette.accent, family_font(Family::Bold, 24.0f));
  label("Version " + std::string(kProgramVersion));
  if (const IndexModel* model = find_index_model(kModelId))
    label(group_digits(capability_count(*model)) + " capabilities in " + std::to_string(model->topics.size()) +
          " topics (model version " + model->version +
          "). The app and the maker's other models are offered at https://zumbel.example/apps.");
  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  label("Everything is computed on this computer. The app makes no network connection.");
  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  label("Keyboard: Ctrl+K search \u00b7 Enter compute \u00b7 \u2191 \u2193 choose a search result \u00b7 Esc clear the "
        "search",
        0, style_font(TextStyle::Small));
  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  label("https://zumbel.example \u00b7 help@zumbel.example \u00b7 feedback@zumbel.example", 0,
        style_font(TextStyle::Small));
  label("\u00a9 Zumbel. Licensed for use on this computer. Fonts: DejaVu (Bitstream Vera licence).", palette.muted,
        style_font(TextStyle::Small));
}

void model_tree(DesktopApp& app, const Palette& palette) {
  // Taken and cleared in one step, so a reveal acts for one frame and the user can then scroll
  // away or collapse the topic.
  const std::optional<ModelCapability> reveal = std::exchange(app.opened_path, std::nullopt);
  const CapabilityView* current = open_view(app);
  const IndexModel* model = find_index_model(kModelId);
  if (!model) return;
  // Clicks are noted here and carried out after the loop, which still compares its rows with
  // `current`.
  std::optional<std::string> chosen;
  bool overview = false;
  const FontChoice row_font = family_font(Family::Proportional, 13.5f);
  push_font(style_font(TextStyle::Small));
  if (ImGui::Selectable(("Overview \u00b7 " + std::to_string(capability_count(*model)) + " capabilities").c_str()))
    overview = true;
  ImGui::PopFont();
  for (const IndexTopic& topic : model->topics) {
    ImGui::PushID(model->id.c_str());
    // Scopes the rows by topic, so equal titles in two topics remain separate items.
    ImGui::PushID(topic.name.c_str());
    bool reveals = false;
    if (reveal && reveal->model_id == model->id)
      for (const IndexCapability& cap : topic.caps) reveals |= cap.key == reveal->key;
    if (reveals) ImGui::SetNextItemOpen(true);
    // Pushed before the labels are cut, since the font size and the fitted widths below depend on
    // it.
    push_font(row_font);
    ImGui::PushStyleColor(ImGuiCol_Text, palette.muted);
    // A header's name starts after its arrow and ends before its right padding.
    const ImGuiStyle& style = ImGui::GetStyle();
    const TreeLabel header =
        tree_label(topic.name, ImGui::GetContentRegionAvail().x - ImGui::GetFontSize() - 4.0f * style.FramePadding.x);
    const bool open = ImGui::CollapsingHeader(header.label.c_str());
    ImGui::PopStyleColor();
    whole_name_tooltip(header, topic.name);
    if (open) {
      for (const IndexCapability& cap : topic.caps) {
        const bool selected = current && current->model->id == model->id && current->key == cap.key;
        const TreeLabel row = tree_label(cap.title, ImGui::GetContentRegionAvail().x);
        if (ImGui::Selectable(row.label.c_str(), selected)) chosen = cap.key;
        whole_name_tooltip(row, cap.title);
        if (selected && reveal) ImGui::SetScrollHereY(0.5f);
      }
    }
    ImGui::PopFont();
    ImGui::PopID();
    ImGui::PopID();
  }
  if (chosen) {
    open_by_path(app, kModelId, *chosen, true);
    // Clears any reveal request left by the opening, so the list does not jump to a row the user
    // has just clicked.
    app.opened_path.reset();
  }
  if (overview) {
    app.view = ModelHome{std::string(kModelId)};
    app.scroll_to_top = true;
  }
}

}  // namespace desktop
