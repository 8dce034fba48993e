// The central area: one centred column of cards. The home page of the model when no capability is open;
// otherwise the heading, the form, the result, the explanation and the figures of the open capability.
#pragma once

#include <string>
#include <string_view>

#include "app/key_presses.hpp"
#include "app/state.hpp"
#include "app/theme.hpp"

namespace desktop {

void central_column(DesktopApp& app, const Palette& palette, const FramePresses& presses);

// The column's width and left margin inside `available` points.
struct ColumnGeometry {
  float width;
  float margin;
};
ColumnGeometry column_geometry(float available);

// How many figure cards share a row (1 or 2) and how many topic cards (1 to 3).
int figure_columns(float available);
int topic_columns(float available);

// The heading of the result card for an outcome.
std::string_view outcome_heading(std::string_view outcome);
// "0.42 ms", "12.3 ms", "250 ms".
std::string elapsed_text(double ms);
// A shown value longer than 1500 characters is cut there, with " …".
std::string cut_display(std::string_view display);
// What "Copy" puts on the clipboard: every digit, then the unit.
std::string copy_text(const OutputRow& row);
// The fill of the reading card's answer: the card's colour tinted with `good`, a colour of its own on screen.
ImU32 answer_fill(const Palette& palette);

}  // namespace desktop
