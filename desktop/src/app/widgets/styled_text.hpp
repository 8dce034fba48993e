// A wrapped text made of runs, each with its own font, size and colour, laid out word by word.
#pragma once

#include <span>
#include <string>

#include <imgui.h>

#include "app/theme.hpp"

namespace desktop {

enum class RunAlign { Baseline, Top, Bottom, Centre };

struct TextRun {
  std::string text;
  ImFont* font = nullptr;  // the current font when null
  float size = 0.0f;       // the font's own size when 0
  ImU32 colour = 0;        // the style's text colour when 0
  RunAlign align = RunAlign::Baseline;
  // Slanted: the embedded proportional family has no italic face, so its glyphs are sheared.
  bool italic = false;
  bool underline = false;
};

// Lays the runs out within `wrap_width` points (the width available when 0 or less), breaking lines at
// blanks and inside words longer than a line, and adds them as one item. Returns whether it is hovered.
bool styled_text(std::span<const TextRun> runs, float wrap_width = 0.0f, bool centred = false);

// One label: a single run wrapped at the available width, in the current font unless one is given.
void label(std::string_view text, ImU32 colour = 0, FontChoice font = {});

}  // namespace desktop
