// The per-frame update: drain the result channel, read the shortcuts, lay out the panels.
#pragma once

#include "app/key_presses.hpp"
#include "app/state.hpp"

namespace desktop {

// Applies every waiting message of the current job while a capability is open; drops the rest.
void drain_results(DesktopApp& app);

// Ctrl+K, Ctrl+Enter and Enter with nothing focused. `widget_focused`: a widget held the keyboard focus
// before this frame's panels ran.
void read_shortcuts(DesktopApp& app, FramePresses& presses, bool widget_focused);

void update_frame(DesktopApp& app, FramePresses& presses);

// Textures for the figures of an applied message.
std::vector<ShownFigure> upload_figure_textures(std::vector<RenderedFigure> figures);

}  // namespace desktop
