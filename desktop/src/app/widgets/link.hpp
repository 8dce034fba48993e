// A link: text in the accent colour, wrapped at the available width, underlined while hovered, that reports
// a click.
#pragma once

#include <string_view>

#include <imgui.h>

#include "app/theme.hpp"

namespace desktop {

// Width of the link's text in the current font (for a flow row).
float link_width(std::string_view text, FontChoice font = {});
bool link(std::string_view text, ImU32 colour, FontChoice font = {});

}  // namespace desktop
