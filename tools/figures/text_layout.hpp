// Where the texts of a figure's SVG land, measured with the advance widths of the faces they are drawn with,
// and the two faults a reader sees at once: a text that runs past the 520 x 340 frame, and two texts printed
// over each other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qv/figures_measure.hpp"

namespace tools {

struct PlacedText {
  std::string text;  // as drawn: entities read back
  qv::TextBox box;
};

// One box per text element, in document order: its anchor and baseline (or its rotation by -90 degrees about a
// point), its class's face and size, or a "font-size" of its own.
std::vector<PlacedText> placed_texts(std::string_view svg);

// "runs past the frame: ..." and "overprints: ... / ..." lines, none for a readable figure.
std::vector<std::string> text_layout_faults(std::string_view svg);

}  // namespace tools
