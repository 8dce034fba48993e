// A card: a filled, outlined, rounded frame drawn behind content whose size is known only after it is laid
// out. The draw list is split so the frame can be painted under the content once the content ends.
#pragma once

#include <imgui.h>

namespace desktop {

struct CardStyle {
  ImU32 fill = 0;
  ImU32 outline = 0;  // 0: no outline
  ImVec2 margin{16.0f, 16.0f};
  float rounding = 10.0f;
  bool full_width = true;  // the card takes the whole width available to it
};

class Card {
 public:
  explicit Card(const CardStyle& style);
  ~Card();
  Card(const Card&) = delete;
  Card& operator=(const Card&) = delete;
  // Width available to the card's content.
  float content_width() const { return content_width_; }

 private:
  CardStyle style_;
  ImVec2 start_;
  float content_width_ = 0.0f;
  ImDrawListSplitter splitter_;
};

// The frame of every card of the central column: fill `card`, outline `border`, margin 16, radius 10.
CardStyle column_card(ImU32 fill, ImU32 outline);

}  // namespace desktop
