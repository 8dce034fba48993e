#include "app/widgets/copy_button.hpp"

#include <algorithm>
#include <string>

#include <imgui.h>

#include "app/theme.hpp"
#include "app/widgets/frame_schedule.hpp"

namespace desktop {
namespace {

constexpr double kCopiedSeconds = 1.5;

float label_width(const char* text) {
  return ImGui::CalcTextSize(text).x + 2.0f * ImGui::GetStyle().FramePadding.x;
}

}  // namespace

float copy_button_width() {
  push_font(style_font(TextStyle::Small));
  const float width = std::max(label_width("Copy"), label_width("Copied"));
  ImGui::PopFont();
  return width;
}

void copy_button(std::string_view text, const char* tooltip) {
  // When it was last clicked lives in the toolkit's storage, under the button's own identity: one number per
  // output row, and the model's outputs are a bounded set.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID id = ImGui::GetID("##copy");
  const double since = ImGui::GetTime() - static_cast<double>(storage->GetFloat(id, -1000.0f));
  const bool copied = since >= 0.0 && since < kCopiedSeconds;
  push_font(style_font(TextStyle::Small));
  if (ImGui::SmallButton(copied ? "Copied###copy" : "Copy###copy")) {
    ImGui::SetClipboardText(std::string(text).c_str());
    storage->SetFloat(id, static_cast<float>(ImGui::GetTime()));
    redraw_in(kCopiedSeconds);
  } else if (copied) {
    redraw_in(kCopiedSeconds - since);
  }
  ImGui::PopFont();
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tooltip);
}

}  // namespace desktop
