#include "app/widgets/link.hpp"

#include <algorithm>
#include <cfloat>
#include <string>

#include "app/widgets/styled_text.hpp"

namespace desktop {

float link_width(std::string_view text, FontChoice font) {
  ImFont* f = font.font ? font.font : ImGui::GetFont();
  const float pixels = font.font ? font.pixels : f->FontSize;
  return f->CalcTextSizeA(pixels, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

bool link(std::string_view text, ImU32 colour, FontChoice font) {
  // Whether the pointer was over the link is known once it is laid out, so the underline follows the last
  // frame's answer. It is kept in the toolkit's storage, one flag per link: the links are the catalog's
  // titles, so their number is bounded.
  ImGuiStorage* storage = ImGui::GetStateStorage();
  const ImGuiID id = ImGui::GetID(text.data(), text.data() + text.size());
  const TextRun run{std::string(text), font.font, font.pixels, colour, RunAlign::Baseline, false,
                    storage->GetBool(id)};
  const bool hovered = styled_text(std::span(&run, 1));
  storage->SetBool(id, hovered);
  if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  return hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
}

}  // namespace desktop
