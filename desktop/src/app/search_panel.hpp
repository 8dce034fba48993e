// The side panel: the search field over the model's capabilities and, under it, the ranked hits, or the
// model overview while the field is blank.
#pragma once

#include "app/key_presses.hpp"
#include "app/state.hpp"
#include "app/theme.hpp"

namespace desktop {

void search_panel(DesktopApp& app, const Palette& palette, const FramePresses& presses);

// The fill of the highlighted hit.
ImU32 highlight_fill(const Palette& palette, bool dark);

}  // namespace desktop
