/*
 * Runs one frame of the program: finished background work is applied, a pending theme change is
 * installed, shortcuts are read, and then the windows are laid out. Each panel function returns
 * the size it used, and the next one starts from it: the top bar's height places the side panel,
 * whose width in turn places the central area. Results reach the screen through a channel and are
 * matched by job number and figure generation, so late messages cannot overwrite newer content.
 * Shortcuts must be read before the panels, because they hide key presses from the widgets.
 */
#include "app/update.hpp"

#include "app/figure_rerender.hpp"

#include <algorithm>
#include <utility>

#include <imgui.h>

#include "app/central_column.hpp"
#include "app/jobs.hpp"
#include "app/search_panel.hpp"
#include "app/top_bar.hpp"
#include "app/widgets/focus.hpp"
#include "command_line.hpp"

namespace desktop {
namespace {

// NoResize is absent because the side panel can be dragged wider; the other panels add it
// themselves. NoBringToFrontOnFocus keeps a clicked panel from covering the About window.
constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoBringToFrontOnFocus;

// Shortcuts also hide their presses from the widgets, so a text field never sees Ctrl+Enter.
void hide_key_from_widgets(ImGuiKey key) {
  ImGuiIO& io = ImGui::GetIO();
  // KeyMap gives the backend's index for the key, negative when it is unmapped, in which case
  // there is nothing to hide.
  const int index = io.KeyMap[key];
  if (index < 0 || index >= IM_ARRAYSIZE(io.KeysDown)) return;
  io.KeysDown[index] = false;
  // ImGui reads a negative duration as "not down", while 0 would mean "pressed this frame". The
  // duration is worked out when the frame begins, so clearing KeysDown alone would come too late
  // for this frame's widgets.
  io.KeysDownDuration[index] = -1.0f;
}

// A scope guard: the destructor pops exactly what the constructor pushed. Style variables pushed
// after it must be popped before it is destroyed, as the panel functions do right after Begin.
struct PanelColours {
  PanelColours(ImU32 fill, ImU32 outline) {
    ImGui::PushStyleColor(ImGuiCol_WindowBg, fill);
    ImGui::PushStyleColor(ImGuiCol_Border, outline);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  }
  ~PanelColours() {
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(2);
  }
};

float top_bar_panel(DesktopApp& app, const Palette& palette, const FramePresses& presses) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const ImVec2 padding(14.0f, 9.0f);
  // With a frame height of 26 or less this is 26 + 18 = 44.
  const float height = std::max(ImGui::GetFrameHeight(), 26.0f) + 2.0f * padding.y;
  ImGui::SetNextWindowPos(viewport->WorkPos);
  ImGui::SetNextWindowSize(ImVec2(viewport->WorkSize.x, height));
  PanelColours colours(palette.panel, palette.border);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
  ImGui::Begin("##top-bar", nullptr, kPanelFlags | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar);
  // Begin has already taken the padding, so it is popped here to keep it away from windows opened
  // by the content.
  ImGui::PopStyleVar();
  top_bar(app, palette, presses);
  ImGui::End();
  return height;
}

float side_panel(DesktopApp& app, const Palette& palette, const FramePresses& presses, float top) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float height = std::max(viewport->WorkSize.y - top, 1.0f);
  // The upper limit also caps the minimum below, so minimum never exceeds maximum: a work area
  // 1000 wide allows 250 to 560, one 200 wide allows exactly 200.
  const float widest = std::clamp(viewport->WorkSize.x, 1.0f, 560.0f);
  ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x, viewport->WorkPos.y + top));
  // The width applies on first use only, which leaves later dragging to the user. The height
  // follows the main window regardless, because the constraints below use the same value as
  // minimum and maximum.
  ImGui::SetNextWindowSize(ImVec2(330.0f, height), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSizeConstraints(ImVec2(std::min(250.0f, widest), height), ImVec2(widest, height));
  PanelColours colours(palette.panel, palette.border);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12.0f, 12.0f));
  ImGui::Begin("##side-panel", nullptr, kPanelFlags);
  ImGui::PopStyleVar();
  search_panel(app, palette, presses);
  // Has to be read before End, while this window is still the current one.
  const float width = ImGui::GetWindowWidth();
  ImGui::End();
  return width;
}

void central_area(DesktopApp& app, const Palette& palette, const FramePresses& presses, float top, float left) {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + left, viewport->WorkPos.y + top));
  // At least 1 in each direction, even when the other panels use up the whole work area.
  ImGui::SetNextWindowSize(ImVec2(std::max(viewport->WorkSize.x - left, 1.0f), std::max(viewport->WorkSize.y - top, 1.0f)));
  PanelColours colours(palette.bg, palette.bg);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(20.0f, 14.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::Begin("##central", nullptr, kPanelFlags | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar);
  ImGui::PopStyleVar(2);
  central_column(app, palette, presses);
  ImGui::End();
}

void about_window(DesktopApp& app, const Palette& palette) {
  if (!app.about_open) return;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // The pivot of 0.5 centres the window on the point, and this is repeated every frame, so it
  // stays centred while the main window is resized.
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(420.0f, 420.0f), ImGuiCond_Appearing);
  const std::string title = "About " + app_title() + "##about";
  bool open = true;
  if (ImGui::Begin(title.c_str(), &open,
                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar)) {
    ImGui::PushTextWrapPos(0.0f);
    about_contents(palette);
    ImGui::PopTextWrapPos();
  }
  // ImGui requires End even when Begin returned false, so it stands outside the condition.
  ImGui::End();
  // Begin clears `open` when the close button is clicked; this carries the result into the next
  // frame.
  app.about_open = open;
}

// Applies every waiting message of the current job while a capability is open; drops the rest.
void drain_results(DesktopApp& app) {
  const std::uint64_t current = app.job_no;
  while (std::optional<JobMessage> message = app.job_rx.try_receive()) {
    // Looked up again for each message, so the messages are still taken off the channel when no
    // capability is open.
    CapabilityView* view = open_view(app);
    if (!view) continue;
    if (Rerendered* rerendered = std::get_if<Rerendered>(&*message)) {
      // Only a redraw of the very set on screen replaces it; the set may have changed since it started.
      if (rerendered->job != current || rerendered->generation != view->figures_generation) continue;
      view->figures = upload_figure_textures(std::move(rerendered->figures));
      view->figures_dark = rerendered->dark;
      continue;
    }
    Computed& computed = std::get<Computed>(*message);
    // A result of an earlier job is dropped and leaves `busy` alone, as the current job is still
    // to report.
    if (computed.job != current) continue;
    view->busy = false;
    view->result = std::move(computed.result);
    view->request_text = std::move(computed.request_text);
    view->figures = upload_figure_textures(std::move(computed.figures));
    view->figures_dark = computed.dark;
    // A fresh number for each new set makes older redraws fail the test above: if set 4 is
    // replaced by set 5, a redraw started for 4 is discarded. It is stored before
    // `start_figure_rerender` runs, so that call finds the new set in place.
    view->figures_generation = ++app.figure_generation;
    // The theme may have changed while this computation ran: its figures are then drawn again at once.
    start_figure_rerender(app);
  }
}

// Ctrl+K, Ctrl+Enter and Enter with nothing focused. `widget_focused`: a widget held the keyboard focus
// before this frame's panels ran.
void read_shortcuts(DesktopApp& app, FramePresses& presses, bool widget_focused) {
  // Esc closes the About window first; the field under it keeps its text.
  if (app.about_open && presses.take(Key::Escape) > 0) {
    hide_key_from_widgets(ImGuiKey_Escape);
    app.about_open = false;
  }
  // Ctrl+K types nothing into a field, so only our own count of it is taken.
  if (presses.take_command(Key::K) > 0) app.focus_search = true;
  // Checked before plain Enter and joined by else, so one press starts at most one computation
  // here. Ctrl+Enter works even while a text field is being edited; plain Enter needs an open
  // capability and no such field.
  if (presses.take_command(Key::Enter) > 0) {
    hide_key_from_widgets(ImGuiKey_Enter);
    hide_key_from_widgets(ImGuiKey_KeyPadEnter);
    start_compute(app);
  } else if (open_view(app) && !widget_focused && presses.count(Key::Enter) > 0) {
    start_compute(app);
  }
}

}  // namespace

std::vector<ShownFigure> upload_figure_textures(std::vector<RenderedFigure> figures) {
  std::vector<ShownFigure> shown;
  for (RenderedFigure& figure : figures) {
    // The texture is made before the figure is moved into the list, since afterwards `figure` no
    // longer holds its data.
    std::shared_ptr<const FigureTexture> texture = upload_figure_texture(figure);
    shown.push_back({std::move(figure), std::move(texture)});
  }
  return shown;
}

void update_frame(DesktopApp& app, FramePresses& presses) {
  drain_results(app);
  // Installed before any panel pushes a colour, and `exchange` clears the flag so it happens once
  // per request. The palette is taken next, so a toggle later in this frame leaves the whole frame
  // in one theme.
  if (std::exchange(app.restyle, false)) apply_theme(app.dark);
  const Palette palette = palette_for(app.dark);
  // WantTextInput still describes the state from before this frame's panels, so the Enter that
  // ends an edit does not also start a computation.
  read_shortcuts(app, presses, ImGui::GetIO().WantTextInput);
  const float top = top_bar_panel(app, palette, presses);
  const float left = side_panel(app, palette, presses, top);
  central_area(app, palette, presses, top, left);
  about_window(app, palette);
  settle_keyboard_focus();
}

}  // namespace desktop
