/*
 * Draws the search field and the list below it, and opens the hit that is clicked or confirmed
 * with Enter. Each frame searches again with the current text, then applies the arrow keys to
 * app.search_selection, an index into that frame's hits. The chosen hit is copied and opened once
 * the list is finished.
 */
#include "app/search_panel.hpp"

#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "app/open_capability.hpp"
#include "app/top_bar.hpp"
#include "app/widgets/card.hpp"
#include "app/widgets/focus.hpp"
#include "app/widgets/styled_text.hpp"
#include "qv/utf8.hpp"
#include "search/capability_search.hpp"

namespace desktop {
namespace {

constexpr std::uint64_t kSearchLimit = 60;

void hit_row(const CapabilityHit& hit, ImU32 text, ImU32 muted) {
  label(hit.title, text);
  const std::string where = hit.model_display + " \u00b7 " + hit.topic;
  label(where, muted, style_font(TextStyle::Small, where));
}

// Returns the hit that was clicked.
const CapabilityHit* hit_list(DesktopApp& app, const Palette& palette, const std::vector<CapabilityHit>& hits) {
  if (qv::trim_unicode_space(app.search_query).empty()) {
    model_tree(app, palette);
    return nullptr;
  }
  if (hits.empty()) {
    label("Nothing matches. Try fewer or shorter words.", palette.muted);
    return nullptr;
  }
  const CapabilityHit* chosen = nullptr;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    const bool selected = i == app.search_selection;
    const ImVec2 top = ImGui::GetCursorScreenPos();
    {
      // The card closes with this block, before its size is read below.
      Card frame(CardStyle{selected ? highlight_fill(palette, app.dark) : IM_COL32(0, 0, 0, 0), 0, {8.0f, 5.0f}, 6.0f,
                           true});
      hit_row(hits[i], palette.text, palette.muted);
    }
    const ImVec2 size = ImGui::GetItemRectSize();
    const ImVec2 after = ImGui::GetCursorScreenPos();
    // The cursor goes back to the row's top so that an invisible button of the same size covers it
    // and takes the click; afterwards the cursor returns below the row.
    ImGui::SetCursorScreenPos(top);
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::InvisibleButton("##hit", size)) chosen = &hits[i];
    ImGui::PopID();
    if (selected && hits.size() > 1) ImGui::ScrollToItem(ImGuiScrollFlags_KeepVisibleEdgeY);
    ImGui::SetCursorScreenPos(after);
    // An empty item after moving the cursor by hand, so the toolkit counts the position into the
    // content size.
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
  }
  return chosen;
}

}  // namespace

ImU32 highlight_fill(const Palette& palette, bool dark) { return scaled_accent(palette.accent, dark ? 0.22f : 0.10f); }

void search_panel(DesktopApp& app, const Palette& palette, const FramePresses& presses) {
  ImGui::SetNextItemWidth(-FLT_MIN);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
  const bool changed = ImGui::InputTextWithHint("##search", "Search this model  (Ctrl+K)", &app.search_query);
  ImGui::PopStyleVar();
  // The exchange clears the request, so the focus is taken once.
  if (std::exchange(app.focus_search, false)) take_keyboard_focus();
  // Enter or Escape can end the editing in the very frame it is pressed, so a field just left
  // still counts.
  const bool focused = ImGui::IsItemActive() || ImGui::IsItemDeactivated();
  const bool lost_focus = ImGui::IsItemDeactivated();
  // New text starts again at the first hit.
  if (changed) app.search_selection = 0;
  const std::vector<CapabilityHit> hits = search_capabilities(app.search_query, kSearchLimit);
  if (focused) {
    // Adding 1 on the left avoids the wrap of hits.size() - 1 when there are no hits. Several
    // presses in one frame move one step.
    if (presses.count(Key::Down) > 0 && app.search_selection + 1 < hits.size()) ++app.search_selection;
    if (presses.count(Key::Up) > 0 && app.search_selection > 0) --app.search_selection;
    if (presses.count(Key::Escape) > 0) app.search_query.clear();
  }
  std::optional<CapabilityHit> to_open;
  if (lost_focus && presses.count(Key::Enter) > 0 && app.search_selection < hits.size())
    to_open = hits[app.search_selection];
  ImGui::Dummy(ImVec2(0.0f, 6.0f));
  ImGui::BeginChild("##hits");
  // A click replaces what Enter chose in the same frame.
  if (const CapabilityHit* chosen = hit_list(app, palette, hits)) to_open = *chosen;
  ImGui::EndChild();
  if (to_open) open_by_path(app, to_open->model_id, to_open->key, true);
}

}  // namespace desktop
