// A figure of a result as a worker hands it to the GUI thread: its texts, its SVG and its pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace desktop {

struct FigureImage {
  std::vector<std::uint8_t> pixels;  // RGBA, straight alpha, rows from the top
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct RenderedFigure {
  std::string slug;
  std::string title;
  std::string caption;
  std::string svg;
  std::shared_ptr<const FigureImage> image;  // none when the SVG cannot be drawn
};

}  // namespace desktop
