// The one application window: GLFW with an OpenGL 3 context and Dear ImGui on top. The window shell owns the
// toolkit's life cycle and the event loop; the application plugs in through WindowApp.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <imgui.h>

#include "app/key_presses.hpp"
#include "png_image.hpp"

namespace desktop {

struct WindowSettings {
  std::string title;
  std::string app_id;  // X11 class and instance name
  int width = 1320;    // inner size
  int height = 860;
  int min_width = 760;
  int min_height = 520;
  std::optional<RgbaImage> icon;
  // Fills the toolkit's font atlas. It runs on a thread of its own while the window opens, before any GUI
  // context exists, so it must use none.
  std::function<void(ImFontAtlas&)> build_fonts;
};

// What the window drives: made once after the window and the GUI context exist, then asked to lay out
// one frame at a time on the GUI thread.
class WindowApp {
 public:
  virtual ~WindowApp() = default;
  // `presses`: the shortcut keys pressed since the previous frame; the app may take some out.
  virtual void update_frame(FramePresses& presses) = 0;
  // Something moves on screen: the loop keeps drawing frames instead of waiting for events.
  virtual bool animating() const { return false; }
  // Seconds until something on screen changes by itself: the loop draws a frame then, if no event came first.
  virtual std::optional<double> redraw_due() const { return std::nullopt; }
};

using AppCreator = std::function<std::unique_ptr<WindowApp>()>;

// Opens the window, calls `create` once, and runs the event loop until the window is closed. The loop sleeps
// until an event or a repaint request arrives. The error is the toolkit's text when the window or its
// drawing surface cannot be made.
std::expected<void, std::string> run_window(const WindowSettings& settings, const AppCreator& create);

// Wakes the event loop for one more frame. Safe from any thread, and a no-op while no window runs.
void request_repaint();

}  // namespace desktop
