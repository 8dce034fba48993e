// The per-frame update: drain the result channel, read the shortcuts, lay out the panels.
#pragma once

#include "app/key_presses.hpp"
#include "app/state.hpp"

namespace desktop {

void update_frame(DesktopApp& app, FramePresses& presses);

// Textures for the figures of an applied message.
std::vector<ShownFigure> upload_figure_textures(std::vector<RenderedFigure> figures);

}  // namespace desktop
