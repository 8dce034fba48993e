#include "compute/figure_raster.hpp"

#include <fontconfig/fontconfig.h>
#include "bayes/model.hpp"
#include "compute/figures_for_result.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace desktop {
namespace {

std::string sized_svg(const std::string& width, const std::string& height, const std::string& body = "") {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + width + R"(" height=")" + height + R"(">)" + body +
         "</svg>";
}

TEST(RasterizeFigure, PixelSizeIsTheDeclaredSizeTimesTheScaleWithinOneTo4096) {
  const struct Case {
    std::string width, height;
    float scale;
    std::uint32_t pixels_wide, pixels_high;
  } cases[] = {{"520", "340", 2.0f, 1040, 680},
               {"520", "340", 1.0f, 520, 340},
               {"5000", "10", 1.0f, 4096, 10},
               {"0.2", "10", 1.0f, 1, 10},
               {"10.5", "3.2", 1.0f, 11, 4}};
  for (const Case& c : cases) {
    const auto image = rasterize_figure(sized_svg(c.width, c.height), false, c.scale);
    ASSERT_TRUE(image) << c.width << "x" << c.height;
    EXPECT_EQ(image->width, c.pixels_wide) << c.width << "x" << c.height << " at " << c.scale;
    EXPECT_EQ(image->height, c.pixels_high) << c.width << "x" << c.height << " at " << c.scale;
    EXPECT_EQ(image->pixels.size(), std::size_t{image->width} * image->height * 4);
  }
}

TEST(RasterizeFigure, NoImageForTextThatCannotBeDrawn) {
  for (const char* svg : {"", "not svg at all", "<svg xmlns=\"http://www.w3.org/2000/svg\"", "<html></html>"})
    EXPECT_FALSE(rasterize_figure(svg, false, 1.0f)) << svg;
}

TEST(RasterizeFigure, StraightAlphaPixelsOnATransparentPage) {
  // A half-transparent red square in the top left corner; the rest of the page stays transparent.
  const auto image = rasterize_figure(
      sized_svg("20", "20", R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000" fill-opacity="0.5"/>)"),
      false, 1.0f);
  ASSERT_TRUE(image);
  const std::uint8_t* corner = image->pixels.data();
  EXPECT_EQ(corner[0], 255);
  EXPECT_EQ(corner[1], 0);
  EXPECT_NEAR(corner[3], 128, 1);
  const std::uint8_t* far = image->pixels.data() + (19 * 20 + 19) * 4;
  EXPECT_EQ((std::array{far[0], far[1], far[2], far[3]}), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
}

TEST(RasterizeFigure, FarCoordinatesAreBoundedBeforeDrawing) {
  // A line to 1e308 and a circle at 1e300 still draw: the visible part of the line shows up on the page.
  const auto image = rasterize_figure(
      sized_svg("40", "40", R"(<path d="M0,20 L1e308,20" stroke="#000" stroke-width="4"/>)"
                            R"(<circle cx="1e300" cy="5" r="1e300"/>)"),
      false, 1.0f);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels[(20 * 40 + 30) * 4 + 3], 255);
}

TEST(RasterizeFigure, TextIsSetInTheEmbeddedFaces) {
  const auto image = rasterize_figure(
      sized_svg("120", "40", R"(<text x="4" y="30" font-family="system-ui, sans-serif" font-size="20">Beta</text>)"),
      false, 1.0f);
  ASSERT_TRUE(image);
  std::size_t inked = 0;
  for (std::size_t alpha = 3; alpha < image->pixels.size(); alpha += 4) inked += image->pixels[alpha] != 0;
  EXPECT_GT(inked, 50u);
  EXPECT_TRUE(svg_font_database());
  // Only the three embedded faces are known to the renderer, whatever the machine has installed.
  FcPattern* any = FcPatternCreate();
  FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, FC_STYLE, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, any, fields);
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(fonts->nfont, 3);
  FcFontSetDestroy(fonts);
  FcObjectSetDestroy(fields);
  FcPatternDestroy(any);
}

TEST(RecolourForDark, LightensTheThreeGreysAndKeepsAlphaSuffixes) {
  EXPECT_EQ(recolour_for_dark("fill:#85828f;fill:#7f7c8a;stroke:#8a879455;fill:#8a879473;fill:#4c72b0"),
            "fill:#b4b1bf;fill:#b9b6c4;stroke:#a19eac55;fill:#a19eac73;fill:#4c72b0");
}

TEST(Unpremultiply, ColoursComeBackToStraightAlpha) {
  const struct Case {
    std::array<std::uint8_t, 4> premultiplied, straight;
  } cases[] = {{{20, 40, 60, 100}, {51, 102, 153, 100}},
               {{64, 0, 0, 128}, {128, 0, 0, 128}},
               {{0, 0, 0, 0}, {0, 0, 0, 0}},
               {{9, 9, 9, 0}, {0, 0, 0, 0}},
               {{200, 100, 7, 255}, {200, 100, 7, 255}},
               {{255, 255, 255, 254}, {255, 255, 255, 254}}};
  for (const Case& c : cases) {
    auto pixel = c.premultiplied;
    unpremultiply(pixel.data());
    EXPECT_EQ(pixel, c.straight) << int(c.premultiplied[0]) << "," << int(c.premultiplied[3]);
  }
}

TEST(FiguresForResult, EveryFigureOfASolvedRequestIsDrawnInOrder) {
  const std::string request = R"({"key":"beta_binomial_credible_interval","inputs":{"alpha":"1","beta":"1","successes":"7","trials":"10","level":"0.9"},"target":null})";
  const auto figures = figures_for_result(bayes::bundled_model, request, true, 1.0f);
  ASSERT_FALSE(figures.empty());
  for (std::size_t i = 0; i < figures.size(); ++i) {
    EXPECT_EQ(figures[i].slug, "beta-binomial-credible-interval-live-" + std::to_string(i + 1));
    EXPECT_FALSE(figures[i].title.empty());
    ASSERT_TRUE(figures[i].image) << figures[i].slug;
    EXPECT_EQ(figures[i].image->width, 520u);
    // The SVG is kept as the builder wrote it, light greys and all, so a theme switch can draw it again.
    EXPECT_NE(figures[i].svg.find("#85828f"), std::string::npos);
  }
  EXPECT_TRUE(figures_for_result(bayes::bundled_model, "{", false, 1.0f).empty());
}

TEST(RasterizeFigureList, AFigureThatCannotBeDrawnKeepsItsTexts) {
  const auto figures = rasterize_figure_list(
      R"([{"slug":"s-live-1","title":"T","caption":"C","svg":""},{"slug":"s-live-2","svg":"<svg"},)"
      R"({"slug":"s-live-3","svg":"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>"}] )",
      false, 2.0f);
  ASSERT_EQ(figures.size(), 3u);
  EXPECT_EQ(figures[0].title, "T");
  EXPECT_EQ(figures[0].caption, "C");
  EXPECT_FALSE(figures[0].image);
  EXPECT_FALSE(figures[1].image);
  EXPECT_EQ(figures[1].title, "");
  ASSERT_TRUE(figures[2].image);
  EXPECT_EQ(figures[2].image->width, 8u);
  EXPECT_TRUE(rasterize_figure_list("[] x", false, 1.0f).empty());
  EXPECT_TRUE(rasterize_figure_list(R"({"slug":"a"})", false, 1.0f).empty());
}

}  // namespace
}  // namespace desktop
