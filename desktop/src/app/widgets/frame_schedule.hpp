// What a frame asks of the next ones: something on screen moves (a spinner), so frames follow one another, or
// something changes at a later moment (a label that goes back), so one more frame is due then.
#pragma once

#include <optional>

namespace desktop {

// Something drawn in this frame moves.
void keep_animating();
// Something drawn in this frame changes `seconds` from now.
void redraw_in(double seconds);

struct FrameSchedule {
  bool animating = false;
  std::optional<double> redraw_in;  // seconds from the end of the frame
};

// What the frames laid out since the last call asked for; starts afresh.
FrameSchedule take_frame_schedule();

}  // namespace desktop
