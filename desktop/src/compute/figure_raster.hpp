// Turns a figure's SVG text into straight-alpha RGBA pixels with librsvg and cairo, set in the embedded DejaVu
// faces only, so a figure looks the same on every machine whatever fonts it has installed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compute/rendered_figure.hpp"

namespace desktop {

// The dark theme's lighter greys for tick texts, labels, and grid/frame/fourth series, in that order.
std::string recolour_for_dark(std::string svg);

// None when the text is empty, is not SVG or cannot be drawn. Each side is ceil(declared size x scale),
// limited to 1..4096.
std::optional<FigureImage> rasterize_figure(std::string_view svg, bool dark, float scale);

// Registers the embedded faces as the only fonts the SVG renderer can find; done once per process, on the
// first call, by whichever thread gets there first. False when the fonts could not be set up.
bool svg_font_database();

// Straight alpha from premultiplied: c x 255 / alpha + 0.5, limited to 0..255; alpha 0 gives all zeros.
void unpremultiply(std::uint8_t pixel[4]);

}  // namespace desktop
