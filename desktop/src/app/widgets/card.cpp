#include "app/widgets/card.hpp"

#include <algorithm>

namespace desktop {

namespace {

// Each card's table needs an identity of its own within the frame.
int next_card_id() {
  static int frame = -1;
  static int count = 0;
  if (frame != ImGui::GetFrameCount()) {
    frame = ImGui::GetFrameCount();
    count = 0;
  }
  return ++count;
}

}  // namespace

Card::Card(const CardStyle& style) : style_(style) {
  start_ = ImGui::GetCursorScreenPos();
  const float available = ImGui::GetContentRegionAvail().x;
  content_width_ = std::max(available - 2.0f * style_.margin.x, 1.0f);
  splitter_.Split(ImGui::GetWindowDrawList(), 2);
  splitter_.SetCurrentChannel(ImGui::GetWindowDrawList(), 1);
  ImGui::SetCursorScreenPos(ImVec2(start_.x + style_.margin.x, start_.y + style_.margin.y));
  ImGui::BeginGroup();
  // A one-column table is what bounds the width that the content sees as available.
  ImGui::PushID(next_card_id());
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(0.0f, 0.0f));
  ImGui::BeginTable("##card", 1, ImGuiTableFlags_NoPadOuterX | ImGuiTableFlags_NoPadInnerX,
                    ImVec2(content_width_, 0.0f));
  ImGui::PopStyleVar();
  ImGui::TableNextColumn();
  ImGui::PushTextWrapPos(0.0f);
  if (style_.full_width) ImGui::Dummy(ImVec2(content_width_, 0.0f));
}

Card::~Card() {
  ImGui::PopTextWrapPos();
  ImGui::EndTable();
  ImGui::PopID();
  ImGui::EndGroup();
  const ImVec2 content_max = ImGui::GetItemRectMax();
  const float right = style_.full_width ? start_.x + content_width_ + 2.0f * style_.margin.x
                                        : content_max.x + style_.margin.x;
  const ImVec2 end(right, content_max.y + style_.margin.y);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  splitter_.SetCurrentChannel(draw, 0);
  draw->AddRectFilled(start_, end, style_.fill, style_.rounding);
  if (style_.outline) draw->AddRect(start_, end, style_.outline, style_.rounding, 0, 1.0f);
  splitter_.Merge(draw);
  // The card as one item, so the layout continues below its lower margin.
  ImGui::SetCursorScreenPos(start_);
  ImGui::Dummy(ImVec2(end.x - start_.x, end.y - start_.y));
}

CardStyle column_card(ImU32 fill, ImU32 outline) { return CardStyle{fill, outline, {16.0f, 16.0f}, 10.0f, true}; }

}  // namespace desktop
