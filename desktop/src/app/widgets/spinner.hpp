// A spinner: a turning arc, as wide and high as `size`. The window keeps drawing frames while one shows.
#pragma once

#include <imgui.h>

namespace desktop {

void spinner(float size, ImU32 colour);

// Whether a spinner was drawn in the frame that is being laid out; the window then polls instead of waiting.
bool spinner_shown_this_frame();
void reset_spinner_flag();

}  // namespace desktop
