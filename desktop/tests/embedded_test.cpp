#include "data/embedded.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "png_image.hpp"

namespace desktop {
namespace {

std::vector<std::byte> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> chars{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::byte> out(chars.size());
  std::ranges::transform(chars, out.begin(), [](char c) { return static_cast<std::byte>(c); });
  return out;
}

TEST(EmbeddedFonts, EachFaceIsItsDejaVuFile) {
  struct Case {
    FontFace face;
    const char* file;
  };
  const Case cases[] = {
      {FontFace::Sans, "DejaVuSans.ttf"},           {FontFace::SansBold, "DejaVuSans-Bold.ttf"},
      {FontFace::SansMono, "DejaVuSansMono.ttf"},   {FontFace::Serif, "DejaVuSerif.ttf"},
      {FontFace::SerifItalic, "DejaVuSerif-Italic.ttf"}, {FontFace::SerifBold, "DejaVuSerif-Bold.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<std::byte> expected = file_bytes(std::string(DEJAVU_DIR) + "/" + c.file);
    ASSERT_FALSE(expected.empty());
    const std::span<const std::byte> font = embedded_font(c.face);
    EXPECT_TRUE(std::ranges::equal(font, expected));
  }
}

TEST(EmbeddedIcon, DecodesTo256SquareRgba) {
  auto icon = decode_png_rgba(embedded_icon_png());
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 256);
  EXPECT_EQ(icon->height, 256);
  ASSERT_EQ(icon->pixels.size(), 256u * 256u * 4u);
  EXPECT_EQ(icon->pixels[3], 0) << "the corner is transparent";
  EXPECT_EQ(icon->pixels[(128 * 256 + 128) * 4 + 3], 255) << "the middle is opaque";
}

TEST(PngDecoding, FailsQuietlyOnDamagedData) {
  const std::span<const std::byte> png = embedded_icon_png();
  const std::vector<std::byte> empty;
  std::vector<std::byte> truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  std::vector<std::byte> not_png(png.begin(), png.end());
  not_png[1] = std::byte{'X'};
  EXPECT_FALSE(decode_png_rgba(empty));
  EXPECT_FALSE(decode_png_rgba(truncated));
  EXPECT_FALSE(decode_png_rgba(not_png));
}

}  // namespace
}  // namespace desktop
