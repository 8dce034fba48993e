/*
 * Merges the requests of a frame into one shared record, keeping the soonest delay, and empties it
 * when it is taken.
 */
#include "app/widgets/frame_schedule.hpp"

#include <algorithm>
#include <utility>

namespace desktop {
namespace {
FrameSchedule g_schedule;
}

void keep_animating() { g_schedule.animating = true; }

void redraw_in(double seconds) {
  g_schedule.redraw_in = std::min(g_schedule.redraw_in.value_or(seconds), std::max(seconds, 0.0));
}

FrameSchedule take_frame_schedule() { return std::exchange(g_schedule, FrameSchedule{}); }

}  // namespace desktop
