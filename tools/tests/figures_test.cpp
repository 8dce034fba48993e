// Every capability's worked example gets 1 to 4 figures within the time budget; every figure is a document that
// librsvg reads and draws, with no NaN or infinity in its text. The PNGs land in the build tree for people to
// look at (build/tools/figures).
#include <filesystem>
#include <fstream>
#include <sstream>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "bayes/model.hpp"
#include "figures/example_figures.hpp"
#include "figures/svg_raster.hpp"

namespace {

TEST(WorkedExampleFigures, EveryCapabilityGetsDrawableFigures) {
  const qv::ModelPack& model = bayes::bundled_model();
  const std::filesystem::path folder = FIGURES_OUT_DIR;
  std::filesystem::create_directories(folder);
  // A number that is not one: "nan", "inf" or "-inf" standing alone, not inside a word such as "information".
  const std::regex not_a_number("(^|[^A-Za-z])-?(nan|inf)($|[^A-Za-z])");
  std::set<std::string> slugs;
  for (const qv::Procedure& p : model.procedures) {
    SCOPED_TRACE(p.key);
    const tools::ExampleFigures drawn = tools::draw_example_figures(model, p);
    EXPECT_GE(drawn.figures.size(), 1u);
    EXPECT_LE(drawn.figures.size(), 4u);
    // The sampling stops at 250 ms; the last solve and the drawing may run a little past it.
    EXPECT_LT(drawn.millis, 1000.0);
    for (const qv::Figure& f : drawn.figures) {
      SCOPED_TRACE(f.slug);
      EXPECT_TRUE(slugs.insert(f.slug).second);
      EXPECT_FALSE(std::regex_search(f.svg, not_a_number));
      EXPECT_FALSE(f.title.empty());
      const auto image = tools::rasterise_svg(f.svg, 2.0);
      ASSERT_TRUE(image.has_value());
      EXPECT_GT(image->drawn_pixels(), 1000u);
      EXPECT_TRUE(tools::write_png(*image, (folder / (f.slug + ".png")).string()));
    }
  }
}

// The byte-exact figures of the engine's tests are documents the desktop's renderer reads and draws; their PNGs
// land beside the worked examples' (build/tools/figures/goldens) for people to look at.
TEST(FigureGoldens, EveryGoldenRasterises) {
  const std::filesystem::path folder = std::filesystem::path(FIGURES_OUT_DIR) / "goldens";
  std::filesystem::create_directories(folder);
  std::size_t goldens = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FIGURE_GOLDENS_DIR)) {
    if (entry.path().extension() != ".svg") continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path());
    std::stringstream svg;
    svg << in.rdbuf();
    const auto image = tools::rasterise_svg(svg.str(), 1.0);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 520);
    EXPECT_EQ(image->height, 340);
    EXPECT_GT(image->drawn_pixels(), 500u);
    EXPECT_TRUE(tools::write_png(*image, (folder / entry.path().filename().replace_extension(".png")).string()));
    ++goldens;
  }
  EXPECT_GE(goldens, 4u);
}

}  // namespace
