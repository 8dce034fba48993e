// Giving the keyboard to the widget just drawn.
#pragma once

namespace desktop {

// The widget just drawn takes the keyboard in the next frame.
void take_keyboard_focus();

// Call once at the end of the frame. The toolkit moves the keyboard only within the focused window, and
// windows drawn later in the frame may take the focus back, so the widget's window is focused last.
void settle_keyboard_focus();

}  // namespace desktop
