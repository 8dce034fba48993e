/*
 * Decodes a PNG held in memory through libpng's simplified API, which reads the header first and
 * the pixels second.
 */
#include "png_image.hpp"

#include <png.h>

namespace desktop {

std::optional<RgbaImage> decode_png_rgba(std::span<const std::byte> png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return std::nullopt;
  // Must be set before PNG_IMAGE_SIZE, which derives the buffer's byte count from it.
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace desktop
