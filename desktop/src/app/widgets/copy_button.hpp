// A small "Copy" button: puts a text on the clipboard and says "Copied" for a moment after.
#pragma once

#include <string_view>

namespace desktop {

// Draws the button at the cursor, in the small text style, with `tooltip` while hovered.
void copy_button(std::string_view text, const char* tooltip);
// Its width with the wider of its two labels, so a button placed at a right edge stays there.
float copy_button_width();

}  // namespace desktop
