/*
 * Draws a three-quarter arc whose start angle comes from the clock, so no state is kept between
 * frames.
 */
#include "app/widgets/spinner.hpp"

#include <cmath>
#include <numbers>

#include "app/widgets/frame_schedule.hpp"

namespace desktop {

void spinner(float size, ImU32 colour) {
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(size, size));
  keep_animating();
  // Keeps the 2.5-wide stroke inside the box: size 20 gives radius 7.
  const float radius = size * 0.5f - 3.0f;
  const ImVec2 centre(pos.x + size * 0.5f, pos.y + size * 0.5f);
  const float start = static_cast<float>(std::fmod(ImGui::GetTime() * 5.0, 2.0 * std::numbers::pi));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->PathArcTo(centre, radius, start, start + std::numbers::pi_v<float> * 1.5f, 24);
  draw->PathStroke(colour, 0, 2.5f);
}

}  // namespace desktop
