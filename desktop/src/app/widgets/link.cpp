#include "app/widgets/link.hpp"

#include <algorithm>
#include <cfloat>
#include <string>

namespace desktop {

float link_width(std::string_view text, ImFont* font) {
  ImFont* f = font ? font : ImGui::GetFont();
  return f->CalcTextSizeA(f->FontSize, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

bool link(std::string_view text, ImU32 colour, ImFont* font) {
  ImFont* f = font ? font : ImGui::GetFont();
  const ImVec2 size(link_width(text, f), f->FontSize);
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  ImGui::PushID(text.data(), text.data() + text.size());
  const bool clicked = ImGui::InvisibleButton("link", ImVec2(std::max(size.x, 1.0f), size.y));
  const bool hovered = ImGui::IsItemHovered();
  ImGui::PopID();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddText(f, f->FontSize, pos, colour, text.data(), text.data() + text.size());
  if (hovered) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    draw->AddLine(ImVec2(pos.x, pos.y + size.y), ImVec2(pos.x + size.x, pos.y + size.y), colour, 1.0f);
  }
  return clicked;
}

}  // namespace desktop
