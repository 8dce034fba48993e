// The heat maps of the worked examples as the window shows them: drawn at twice their size in each theme, laid
// on the card they sit on, and measured pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "app/theme.hpp"
#include "bayes/model.hpp"
#include "compute/compute_capability.hpp"
#include "compute/figures_for_result.hpp"
#include "data/capability_form.hpp"

namespace desktop {
namespace {

constexpr float kScale = 2.0f;

struct Rgb {
  double r, g, b;
};

double luminance(const Rgb& c) {
  const auto linear = [](double channel) {
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(const Rgb& a, const Rgb& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb rgb_of(ImU32 colour) {
  return {static_cast<double>((colour >> IM_COL32_R_SHIFT) & 0xFF), static_cast<double>((colour >> IM_COL32_G_SHIFT) & 0xFF),
          static_cast<double>((colour >> IM_COL32_B_SHIFT) & 0xFF)};
}

// The figure's pixel at (x, y) as it looks on the card: its straight-alpha colour laid over the card's.
Rgb on_card(const FigureImage& image, int x, int y, const Rgb& card) {
  const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)) * 4];
  const double a = p[3] / 255.0;
  return {p[0] * a + card.r * (1.0 - a), p[1] * a + card.g * (1.0 - a), p[2] * a + card.b * (1.0 - a)};
}

// One shaded cell with its value written in it, in the figure's own units.
struct Cell {
  double x, y, side;
  std::string value;
};

std::vector<Cell> heat_cells(const std::string& svg) {
  static const std::regex cell(
      R"re(<rect class="qvp-h[pn]" x="([-0-9.]+)" y="([-0-9.]+)" width="([0-9.]+)" height="[0-9.]+" fill-opacity="[0-9.]+"/><text class="qvp-ht"[^>]*>([^<]*)</text>)re");
  std::vector<Cell> cells;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), cell); it != std::sregex_iterator(); ++it)
    cells.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), (*it)[4]});
  return cells;
}

// Every cell of every worked example's heat map, in both themes: the value is written in black or white, and it
// stands out from the cell's shade by at least 4.5:1. The shade is read at the cell's corner, the ink is the
// pixel inside the cell that differs most from it. And the grid fills the height (or the width) of its frame.
TEST(HeatMaps, EveryValueReadsOnItsShadeInBothThemes) {
  std::size_t maps = 0;
  for (const qv::Procedure& procedure : bayes::bundled_model().procedures) {
    const ComputeOutput out = compute_capability(builtin_models[0], *capability_form(procedure.key));
    if (!out.result.solved) continue;
    for (const bool dark : {false, true}) {
      const Rgb card = rgb_of(palette_for(dark).card);
      for (const RenderedFigure& figure : figures_for_result(bayes::bundled_model, out.request_text, dark, kScale)) {
        const std::vector<Cell> cells = heat_cells(figure.svg);
        if (cells.empty()) continue;
        SCOPED_TRACE(figure.slug + (dark ? " (dark)" : " (light)"));
        maps += dark ? 0 : 1;
        ASSERT_TRUE(figure.image);
        const FigureImage& image = *figure.image;
        double grid_bottom = 0.0, grid_right = 0.0, grid_left = 520.0;
        for (const Cell& c : cells) {
          SCOPED_TRACE("the cell of " + c.value);
          grid_bottom = std::max(grid_bottom, c.y + c.side);
          grid_right = std::max(grid_right, c.x + c.side);
          grid_left = std::min(grid_left, c.x);
          const int left = static_cast<int>(std::ceil(c.x * kScale)) + 2;
          const int top = static_cast<int>(std::ceil(c.y * kScale)) + 2;
          const int right = static_cast<int>(std::floor((c.x + c.side - 1.0) * kScale)) - 2;
          const int bottom = static_cast<int>(std::floor((c.y + c.side - 1.0) * kScale)) - 2;
          const Rgb shade = on_card(image, left, top, card);
          Rgb ink = shade;
          for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
              if (const Rgb p = on_card(image, x, y, card); contrast(p, shade) > contrast(ink, shade)) ink = p;
          EXPECT_GE(contrast(ink, shade), 4.5) << "ink " << ink.r << "," << ink.g << "," << ink.b << " on shade "
                                               << shade.r << "," << shade.g << "," << shade.b;
          const bool black = ink.r < 8 && ink.g < 8 && ink.b < 8;
          const bool white = ink.r > 247 && ink.g > 247 && ink.b > 247;
          EXPECT_TRUE(black || white) << "ink " << ink.r << "," << ink.g << "," << ink.b;
        }
        // The plot box under the answer line is 394 wide (from 110) and 254 high (from 52).
        EXPECT_TRUE(grid_bottom - 52.0 >= 250.0 || grid_right - grid_left >= 390.0)
            << "the grid is " << grid_right - grid_left << " x " << grid_bottom - 52.0;
      }
    }
  }
  EXPECT_GE(maps, 1u);
}

}  // namespace
}  // namespace desktop
