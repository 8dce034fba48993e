// Rasterises a figure's SVG text with librsvg and cairo, the renderer the desktop program uses, so the tools and
// their tests see what a user would see.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct RasterImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // premultiplied, row by row
  // Pixels that differ from the first (the background), a cheap measure of "something was drawn".
  std::size_t drawn_pixels() const;
};

// None when librsvg cannot read the document.
std::optional<RasterImage> rasterise_svg(std::string_view svg, double scale);
bool write_png(const RasterImage& image, const std::string& path);

}  // namespace tools
