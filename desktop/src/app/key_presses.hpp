// The key presses of one frame, counted by the window's own key callback so that a press and its release
// inside one event poll still count. The frame update takes the shortcut presses out before the panels run.
#pragma once

#include <vector>

namespace desktop {

enum class Key { Enter, K, Up, Down, Escape };

struct KeyPress {
  Key key;
  bool command = false;  // Ctrl held (Shift or Alt may be held too)
};

class FramePresses {
 public:
  void add(Key key, bool command) { presses_.push_back({key, command}); }
  void clear() { presses_.clear(); }
  // Presses of `key` with any modifiers, key repeats included.
  int count(Key key) const;
  // Removes every press of `key` made with the command modifier; returns how many there were.
  int take_command(Key key);
  // Removes every press of `key`, whatever the modifiers; returns how many there were.
  int take(Key key);

 private:
  std::vector<KeyPress> presses_;
};

}  // namespace desktop
