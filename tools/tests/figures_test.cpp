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
#include "figures/text_layout.hpp"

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

// Read as a statistician reads them: every text of every worked example's figures lies inside the 520 x 340
// frame and clear of every other text, measured with the advance widths of the faces it is drawn with.
TEST(WorkedExampleFigures, EveryTextFitsItsFrameAndOverprintsNone) {
  const qv::ModelPack& model = bayes::bundled_model();
  for (const qv::Procedure& p : model.procedures) {
    for (const qv::Figure& f : tools::draw_example_figures(model, p).figures) {
      for (const std::string& fault : tools::text_layout_faults(f.svg)) ADD_FAILURE() << f.slug << ": " << fault;
    }
  }
}

// The measure behind the test above: anchors, the rotated axis title, entities and the overlap rule.
TEST(FigureTextLayout, FindsTextsPastTheFrameAndOverEachOther) {
  struct Case {
    const char* name;
    std::string texts;
    std::size_t faults;
  };
  const Case cases[] = {
      {"a tick label inside", R"x(<text class="qvp-t" x="300" y="298" text-anchor="middle">0.25</text>)x", 0},
      {"a reading line too long for its row",
       R"x(<text class="qvp-mt" x="96" y="20">evidence = 0.31;  posterior = [0.1613, 0.3871, 0.4516]</text>)x", 1},
      {"a label anchored at its end that reaches left of 0", R"x(<text class="qvp-t" x="20" y="100" text-anchor="end">0.001</text>)x", 1},
      {"a turned axis title longer than the frame is high",
       R"x(<text class="qvp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">)x" + std::string(40, 'W') + "</text>", 1},
      {"a short turned axis title", R"x(<text class="qvp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">Value</text>)x", 0},
      {"two value labels over each other",
       R"x(<text class="qvp-bt" x="200" y="100" text-anchor="middle">0.008686</text><text class="qvp-bt" x="240" y="100" text-anchor="middle">0.01581</text>)x", 1},
      {"two value labels side by side",
       R"x(<text class="qvp-bt" x="200" y="100" text-anchor="middle">0.02</text><text class="qvp-bt" x="240" y="100" text-anchor="middle">0.01</text>)x", 0},
      {"lines of a legend one under the other",
       R"x(<text class="qvp-lt" x="120" y="254">do not treat</text><text class="qvp-lt" x="120" y="270">treat</text>)x", 0},
      {"an escaped text measured as drawn", R"x(<text class="qvp-t" x="470" y="100">a &lt; b</text>)x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string svg = "<svg>" + c.texts + "</svg>";
    EXPECT_EQ(tools::text_layout_faults(svg).size(), c.faults);
  }
}

// The byte-exact figures of the engine's tests are documents the desktop's renderer reads and draws, with every
// text inside the frame and clear of the others; their PNGs land beside the worked examples'
// (build/tools/figures/goldens) for people to look at.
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
    for (const std::string& fault : tools::text_layout_faults(svg.str())) ADD_FAILURE() << fault;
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
