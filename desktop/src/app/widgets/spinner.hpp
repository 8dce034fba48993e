// A spinner: a turning arc, as wide and high as `size`. The window keeps drawing frames while one shows
// (`keep_animating`).
#pragma once

#include <imgui.h>

namespace desktop {

void spinner(float size, ImU32 colour);

}  // namespace desktop
