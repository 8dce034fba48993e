// Decoding PNG files into 8-bit RGBA pixels (straight alpha, rows top to bottom).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace desktop {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

// nullopt when the bytes are not a PNG file that decodes.
std::optional<RgbaImage> decode_png_rgba(std::span<const std::byte> png);

}  // namespace desktop
