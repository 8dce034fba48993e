// A one-line name fitted to a width: cut after a whole word, with "…", when it is too long.
#pragma once

#include <string>
#include <string_view>

namespace desktop {

struct FittedText {
  std::string text;
  bool cut = false;  // the whole name belongs in a tooltip
};

// `text` as it fits in `width` points in the current font: whole, or its longest run of whole words that
// leaves room for "…" (a first word longer than the width is cut inside).
FittedText fit_to_width(std::string_view text, float width);

}  // namespace desktop
