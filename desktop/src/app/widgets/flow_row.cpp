/*
 * Places each item beside the previous one first, then moves to a new line if its right edge would
 * pass the limit.
 */
#include "app/widgets/flow_row.hpp"

namespace desktop {

FlowRow::FlowRow()
    : left_(ImGui::GetCursorScreenPos().x), right_(left_ + ImGui::GetContentRegionAvail().x) {}

void FlowRow::next(float item_width) {
  if (first_) {
    first_ = false;
    return;
  }
  ImGui::SameLine();
  if (ImGui::GetCursorScreenPos().x + item_width > right_) ImGui::NewLine();
}

}  // namespace desktop
