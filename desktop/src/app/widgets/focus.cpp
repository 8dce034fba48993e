/*
 * Keeps the window of the latest focus request until the frame ends, then focuses it once and
 * forgets it.
 */
#include "app/widgets/focus.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace desktop {
namespace {
ImGuiWindow* g_focus_window = nullptr;
}

void take_keyboard_focus() {
  g_focus_window = ImGui::GetCurrentWindow();
  ImGui::SetKeyboardFocusHere(-1);
}

void settle_keyboard_focus() {
  if (g_focus_window) ImGui::FocusWindow(g_focus_window);
  g_focus_window = nullptr;
}

}  // namespace desktop
