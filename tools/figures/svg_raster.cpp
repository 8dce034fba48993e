/*
 * Turns SVG text into pixels in memory and writes such pixels out as PNG. Both directions pass
 * through a cairo surface, whose rows may be padded, while the image in memory holds its rows
 * without gaps, so pixels are copied row by row.
 */
#include "svg_raster.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tools {

// The top left pixel stands for the background, so an image of one colour gives 0, as does an
// empty one.
std::size_t RasterImage::drawn_pixels() const {
  if (argb.empty()) return 0;
  return static_cast<std::size_t>(std::count_if(argb.begin(), argb.end(), [&](std::uint32_t p) { return p != argb.front(); }));
}

std::optional<RasterImage> rasterise_svg(std::string_view svg, double scale) {
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (!handle) {
    if (error) g_error_free(error);
    return std::nullopt;
  }
  RasterImage image;
  // The figure frame is 520 x 340 units, so scale 2 gives 1040 x 680 pixels.
  image.width = static_cast<int>(std::lround(520 * scale));
  image.height = static_cast<int>(std::lround(340 * scale));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
  cairo_t* cr = cairo_create(surface);
  // A white page, as the light theme shows figures.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  const RsvgRectangle viewport{0, 0, static_cast<double>(image.width), static_cast<double>(image.height)};
  const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
  // Cairo may hold drawing back; the flush completes it before the pixels are read directly.
  cairo_surface_flush(surface);
  if (ok) {
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    image.argb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
      std::memcpy(&image.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)], data + y * stride,
                  static_cast<std::size_t>(image.width) * 4);
  }
  // A failed render leaves an error to free. Everything is released before the result is tested,
  // so both outcomes clean up alike.
  if (error) g_error_free(error);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  if (!ok) return std::nullopt;
  return image;
}

bool write_png(const RasterImage& image, const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < image.height; ++y)
    std::memcpy(data + y * stride, &image.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)],
                static_cast<std::size_t>(image.width) * 4);
  // Cairo must be told that its pixels were changed behind its back, or it may write out stale
  // contents.
  cairo_surface_mark_dirty(surface);
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace tools
