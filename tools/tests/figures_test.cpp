// Every capability's worked example gets 1 to 4 figures within the time budget; every figure is a document that
// librsvg reads and draws, with no NaN or infinity in its text. The PNGs land in the build tree for people to
// look at (build/tools/figures).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "bayes/model.hpp"
#include "figures/example_figures.hpp"
#include "qv/figures_text.hpp"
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

// The figures of a request with `target` as the result asked for, drawn with the sampling clock stopped, so
// a loaded machine never cuts their sampling short.
std::vector<qv::Figure> figures_of(std::string_view key, const qv::RequestInputs& inputs,
                                   std::optional<std::string> target = std::nullopt) {
  qv::set_sample_clock([] { return qv::SampleClock::time_point{}; });
  std::vector<qv::Figure> figures =
      qv::draw_figures(bayes::bundled_model(), key, inputs, target, std::nullopt, std::nullopt, std::nullopt);
  qv::set_sample_clock(nullptr);
  return figures;
}

qv::RequestInputs texts(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  qv::RequestInputs inputs;
  for (const auto& [name, value] : pairs) inputs.emplace_back(name, std::string(value));
  return inputs;
}

// Titles name their quantities in whole words: no ellipsis inside, no bracket left open, no "its" that names
// nothing, the notation drawn. Every worked example's figures, and the cases people met.
TEST(WorkedExampleFigures, TitlesNameTheirQuantitiesInWholeWords) {
  const qv::ModelPack& model = bayes::bundled_model();
  for (const qv::Procedure& p : model.procedures)
    for (const qv::Figure& f : tools::draw_example_figures(model, p).figures) {
      SCOPED_TRACE(f.slug + ": " + f.title);
      EXPECT_EQ(f.title.find("\u2026"), std::string::npos);
      EXPECT_EQ(f.title.find(" its "), std::string::npos);
      EXPECT_FALSE(f.title.starts_with("Its "));
      EXPECT_EQ(f.title.find("Sigma"), std::string::npos);
      EXPECT_EQ(f.title.find("^T"), std::string::npos);
      // Brackets close, but for an interval written as such ("in [0, 1)").
      if (f.title.find("[0, 1)") == std::string::npos)
        EXPECT_EQ(std::ranges::count(f.title, '('), std::ranges::count(f.title, ')'));
      // The axes name what they show standing alone too.
      static const std::regex axis_title(R"re(<text class="qvp-l"[^>]*>([^<]*)</text>)re");
      for (auto it = std::sregex_iterator(f.svg.begin(), f.svg.end(), axis_title); it != std::sregex_iterator(); ++it) {
        const std::string axis = (*it)[1];
        EXPECT_EQ(axis.find(" its "), std::string::npos) << axis;
        EXPECT_FALSE(axis.starts_with("Its ")) << axis;
      }
    }

  struct Case {
    const char* what;
    const char* key;
    qv::RequestInputs inputs;
    std::optional<std::string> target;
    std::size_t figure;
    const char* title;
  };
  const Case cases[] = {
      {"a remark in nested brackets goes whole", "beta_credible_interval",
       texts({{"alpha", "2"}, {"beta", "3"}, {"level", "0.95"}}), std::nullopt, 0, "Lower limit as beta alpha varies"},
      {"a name before its formula, no ellipsis", "diagnostic_test_predictive_values",
       texts({{"sensitivity", "0.9"}, {"specificity", "0.95"}, {"prevalence", "0.02"}}), std::nullopt, 0,
       "Positive predictive value as specificity P(negative | no condition) varies"},
      {"the result asked for, not the main one", "ab_test_probability_beta",
       texts({{"alpha_a", "21"}, {"beta_a", "81"}, {"alpha_b", "31"}, {"beta_b", "71"}}), "prob_b_greater", 0,
       "Chance that B beats A as posterior beta of B varies"},
      {"a matrix named with its symbols", "covariance_propagation_linear",
       texts({{"matrix", "[[1, 0.5], [0, 1]]"}, {"covariance", "[[0.1, -0.05], [-0.05, 0.11]]"}}), std::nullopt, 2,
       "The computed A \u03a3 A\u1d40 (2 x 2)"},
      {"\"square roots of its diagonal\" named standing alone", "covariance_propagation_linear",
       texts({{"matrix", "[[1, 0.5], [0, 1]]"}, {"covariance", "[[0.1, -0.05], [-0.05, 0.11]]"}}), std::nullopt, 1,
       "The computed standard uncertainties of the outputs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<qv::Figure> figures = figures_of(c.key, c.inputs, c.target);
    ASSERT_GT(figures.size(), c.figure);
    EXPECT_EQ(figures[c.figure].title, c.title);
  }
}

// The line of answers over a plot starts over the plot's left edge and moves into the margin rather than be cut
// while the frame has room: the A/B test's two answers, the asked one first, both whole.
TEST(WorkedExampleFigures, TheAnswerLineIsWholeWhileTheFrameHasRoom) {
  const std::vector<qv::Figure> figures =
      figures_of("ab_test_probability_beta", texts({{"alpha_a", "21"}, {"beta_a", "81"}, {"alpha_b", "31"}, {"beta_b", "71"}}),
                 "prob_b_greater");
  ASSERT_FALSE(figures.empty());
  for (const qv::Figure& f : figures) {
    SCOPED_TRACE(f.slug);
    EXPECT_NE(f.svg.find(">prob_b_greater = 0.9476;  prob_a_greater = 0.0524</text>"), std::string::npos);
    EXPECT_TRUE(tools::text_layout_faults(f.svg).empty());
  }
}

// alpha_b of the A/B test, which the procedure takes only whole, is swept over whole numbers: every whole number
// from 11 to 51 around the entered 31, each one answered, none left out.
TEST(WorkedExampleFigures, AWholeNumberInputIsSweptOverWholeNumbers) {
  const qv::ModelPack& model = bayes::bundled_model();
  const std::string key = "ab_test_probability_beta";
  const qv::RequestInputs inputs = texts({{"alpha_a", "21"}, {"beta_a", "81"}, {"alpha_b", "31"}, {"beta_b", "71"}});
  qv::set_sample_clock([] { return qv::SampleClock::time_point{}; });
  qv::FigureContext context;
  context.outputs = qv::result_outputs(model, key, qv::solve(model, key, inputs, std::nullopt));
  context.primary = "prob_b_greater";
  context.picks = {qv::OutputPick{"prob_b_greater", std::nullopt}};
  context.inputs = qv::figure_input_infos(model, key);
  context.request_inputs = inputs;
  qv::SampleBudget budget = qv::make_sample_budget(model, key, std::nullopt, std::nullopt, std::nullopt);
  const std::vector<qv::SampleAxis> axes = qv::rank_sample_axes(budget, context);
  const auto alpha_b = std::ranges::find(axes, std::string("alpha_b"), &qv::SampleAxis::name);
  ASSERT_NE(alpha_b, axes.end());
  EXPECT_TRUE(alpha_b->whole);
  const std::optional<qv::FigureDraft> draft = qv::draw_range_plot(budget, context, *alpha_b, 50);
  qv::set_sample_clock(nullptr);
  ASSERT_TRUE(draft);
  EXPECT_NE(draft->description.find("as alpha_b runs from 11 to 51, every other input as you entered it (41 solutions)"),
            std::string::npos)
      << draft->description;
  EXPECT_EQ(draft->description.find("left out"), std::string::npos) << draft->description;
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
