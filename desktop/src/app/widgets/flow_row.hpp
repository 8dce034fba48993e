// A row that wraps: items go left to right and continue on the next line when the next one would not fit.
#pragma once

#include <imgui.h>

namespace desktop {

class FlowRow {
 public:
  FlowRow();
  // Call before each item with the item's width: places the cursor beside the previous item or below it.
  void next(float item_width);

 private:
  float left_;
  float right_;
  bool first_ = true;
};

}  // namespace desktop
