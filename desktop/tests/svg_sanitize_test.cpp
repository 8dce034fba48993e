#include "compute/svg_sanitize.hpp"

#include <gtest/gtest.h>

#include <string>

namespace desktop {
namespace {

struct Case {
  const char* input;
  const char* expected;
};

TEST(ClipPathData, ClipsFarPolylinesAndLeavesTheRest) {
  const Case cases[] = {
      {"M0,0 L10000,0", "M0,0 L4520,0"},
      {"M0 0 10000 0", "M0,0 L4520,0"},
      {"M-5000,100 L100,100", "M-4000,100 L100,100"},
      // A line that comes back into the box starts a new subpath.
      {"M0,0 L10000,0 L0,100", "M0,0 L4520,0 M4520,54.8 L0,100"},
      {"M5000,5000 L6000,6000", "M0,0"},
      {"M0,0 L2999,3000", "M0,0 L2999,3000"},
      {"M0,0 l5000,0", "M0,0 l5000,0"},
      {"M10,20 L30", "M10,20 L30"},
      {"M0,0 L1e400,0 Z", "M0,0 L0,0 Z"},
      // An infinity in an otherwise clippable path must not turn into "nan" coordinates.
      {"M0,0 L1e400,0", "M0,0 L0,0"},
      // Two far points on opposite sides: their difference overflows, so the line is clamped instead.
      {"M-1e308,0 L1e308,0", "M-100000,0 L100000,0"},
      {"M0,0 L1e308,1e308", "M0,0 L4340,4340"},
      {"M10,10L5000-20", "M10,10 L4520,-17.11"},
  };
  for (const Case& c : cases) EXPECT_EQ(clip_path_data(c.input), c.expected) << c.input;
}

TEST(SanitizeSvg, BoundsEveryCoordinateAttribute) {
  const Case cases[] = {
      {R"(<circle cx="1e6" cy="-250000" r="5"/>)", R"(<circle cx="100000" cy="-100000" r="5"/>)"},
      {R"(<polyline points="0,0 200000,5"/>)", R"(<polyline points="0,0 100000,5"/>)"},
      {R"(<rect x="3-500000"/>)", R"(<rect x="3-100000"/>)"},
      {R"(<rect width="1e999" x="12.3456"/>)", R"(<rect width="0" x="12.3456"/>)"},
      {R"(<rect x="9e9"/>)", R"(<rect x="100000"/>)"},
      {R"(<rect y="1e308" height="-1e+308"/>)", R"(<rect y="100000" height="-100000"/>)"},
      // Attributes after a line break, a tab or a carriage return are attributes all the same.
      {"<rect\nx=\"9e9\"\ty=\"9e9\"\r\nwidth=\"9e9\"/>", "<rect\nx=\"100000\"\ty=\"100000\"\r\nwidth=\"100000\"/>"},
      {"<path\nd=\"M0,0 L10000,0\"/>", "<path\nd=\"M0,0 L4520,0\"/>"},
      // Words that are not numbers pass through untouched; the renderer rejects them on its own.
      {R"(<rect x="NaN" y="inf" width="-inf"/>)", R"(<rect x="NaN" y="inf" width="-inf"/>)"},
      // Other attributes, element text and names that merely end in a numeric one stay as written.
      {R"svg(<g transform="scale(1e9)" data-x="1e9"><text font-size="1e9">1e9</text></g>)svg",
       R"svg(<g transform="scale(1e9)" data-x="1e9"><text font-size="1e9">1e9</text></g>)svg"},
      {R"(x="1e9" <rect x="1e9)", R"(x="1e9" <rect x="1e9)"},
  };
  for (const Case& c : cases) EXPECT_EQ(sanitize_svg(c.input), c.expected) << c.input;
}

TEST(FormatCoordinate, TwoDecimalsWithoutTrailingZeros) {
  const struct {
    double x;
    const char* expected;
  } cases[] = {{4520.0, "4520"}, {12.5, "12.5"}, {1.0 / 3.0, "0.33"}, {-0.004, "-0"}, {0.0, "0"}, {-100000.0, "-100000"}};
  for (const auto& c : cases) EXPECT_EQ(format_coordinate(c.x), c.expected) << c.x;
}

}  // namespace
}  // namespace desktop
