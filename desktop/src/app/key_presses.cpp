/*
 * Counts or removes one frame's presses of a key; the take functions erase what they count, so
 * later readers in that frame no longer see those presses.
 */
#include "app/key_presses.hpp"

#include <algorithm>

namespace desktop {

int FramePresses::count(Key key) const {
  return static_cast<int>(std::ranges::count_if(presses_, [&](const KeyPress& p) { return p.key == key; }));
}

int FramePresses::take_command(Key key) {
  return static_cast<int>(std::erase_if(presses_, [&](const KeyPress& p) { return p.key == key && p.command; }));
}

int FramePresses::take(Key key) {
  return static_cast<int>(std::erase_if(presses_, [&](const KeyPress& p) { return p.key == key; }));
}

}  // namespace desktop
