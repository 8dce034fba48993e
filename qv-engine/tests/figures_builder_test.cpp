#include <regex>

#include <gtest/gtest.h>

#include "figures_test_support.hpp"
#include "qv/figures.hpp"
#include "qv/figures_plot.hpp"

namespace qv {
namespace {

using figures_test::figures_model;

std::vector<Figure> draw(std::string_view key, RequestInputs inputs, std::optional<std::uint64_t> budget = std::nullopt) {
  return draw_figures(figures_model(), key, inputs, std::nullopt, budget, std::nullopt, std::nullopt);
}

RequestInputs beta_inputs() { return {{"a", std::string("2")}, {"b", std::string("3")}}; }

std::vector<std::string> titles(const std::vector<Figure>& figures) {
  std::vector<std::string> out;
  for (const Figure& f : figures) out.push_back(f.title);
  return out;
}

TEST(FigureBuilder, RangePlotsOfTheSensitiveInputs) {
  const auto figures = draw("beta_summary", beta_inputs());
  ASSERT_GE(figures.size(), 2u);
  EXPECT_EQ(figures[0].slug, "beta-summary-live-1");
  EXPECT_EQ(figures[1].slug, "beta-summary-live-2");
  for (const Figure& f : figures) EXPECT_TRUE(f.caption.ends_with(" Your inputs: a = 2, b = 3.")) << f.caption;
  // Both inputs move the mean; the plots are titled by the answer and the varied input.
  EXPECT_EQ(titles(figures)[0].substr(0, 15), "Posterior mean ");
  for (const Figure& f : figures) {
    EXPECT_NE(f.svg.find("mean = 0.4;  var = 0.04"), std::string::npos);  // the reading
    EXPECT_NE(f.svg.find("class=\"qvp-m\""), std::string::npos);          // the marker at the entered value
  }
  figures_test::expect_golden("beta_summary_1.svg", figures[0].svg);
}

TEST(FigureBuilder, ModelTextsAreEscapedInEveryPlace) {
  // The meaning of a carries <, & and double quotes: in titles, axis titles and descriptions alike.
  const auto figures = draw("beta_summary", beta_inputs());
  const std::regex unescaped("<(?![a-zA-Z/])|&(?!(amp|lt|gt|quot);)");
  bool seen = false;
  for (const Figure& f : figures) {
    EXPECT_FALSE(std::regex_search(f.svg, unescaped)) << f.svg;
    seen = seen || f.svg.find("&lt;a&gt; &amp; &quot;alpha&quot;") != std::string::npos;
  }
  EXPECT_TRUE(seen);
}

TEST(FigureBuilder, NothingWithoutASolvedBasePoint) {
  EXPECT_TRUE(draw("beta_summary", {{"a", std::string("-1")}, {"b", std::string("3")}}).empty());
  EXPECT_TRUE(draw("no_such_capability", {}).empty());
  // A cached answer that was not solved is dropped and the base point solved again.
  CachedSolve bad{status_answer("INVALID_INPUT", "no"), 5};
  EXPECT_FALSE(draw_figures(figures_model(), "beta_summary", beta_inputs(), std::nullopt, std::nullopt, std::nullopt, bad)
                   .empty());
}

TEST(FigureBuilder, ACachedAnswerSavesTheBaseSolve) {
  const Answer base = solve(figures_model(), "beta_summary", beta_inputs(), std::nullopt);
  ASSERT_EQ(base.outcome, "SOLVED");
  // A budget of one solve: the cached base point leaves it for sampling, which is too little for a range plot.
  const auto cached = draw_figures(figures_model(), "beta_summary", beta_inputs(), std::nullopt, 1, std::nullopt,
                                   CachedSolve{clone_answer(base), 150});
  const auto solved = draw("beta_summary", beta_inputs(), 1);
  // Without sampling only the answer bars remain: every answer of one unit side by side.
  ASSERT_EQ(solved.size(), 1u);
  EXPECT_EQ(solved[0].title, "The computed values side by side");
  EXPECT_TRUE(solved[0].caption.starts_with(
      "Every answer of one unit for your inputs: mean (posterior mean) = 0.4; var (posterior variance) = 0.04."))
      << solved[0].caption;
  ASSERT_FALSE(cached.empty());
}

TEST(FigureBuilder, ChoiceFigureAndPicksOfOneUnit) {
  const auto figures = draw("scaled", {{"x", std::string("1")}, {"factor", std::string("double")}});
  const auto names = titles(figures);
  const auto choice = std::find(names.begin(), names.end(), "Scaled length for each choice of scaling factor");
  ASSERT_NE(choice, names.end()) << ::testing::PrintToString(names);
  const Figure& f = figures[static_cast<std::size_t>(choice - names.begin())];
  EXPECT_EQ(f.caption.substr(0, f.caption.find(" Your inputs")),
            "scaled length for every choice of factor, every other input as you entered it (highlighted: your choice). "
            "same: 1; double: 2; triple: 3; flat: 1.");
  // The entered option is the one bar in the first colour.
  EXPECT_EQ(f.svg.find("class=\"qvp-b\""), f.svg.rfind("class=\"qvp-b\""));
  // The range plot over x draws a, b (20 times a) and c (a fifth of a), not d (100 times a).
  const Figure& range = figures[0];
  EXPECT_NE(range.svg.find(">b</text>"), std::string::npos);
  EXPECT_NE(range.svg.find(">c</text>"), std::string::npos);
  EXPECT_EQ(range.svg.find(">d</text>"), std::string::npos);
  EXPECT_NE(range.svg.find("Value (m)"), std::string::npos);
}

TEST(FigureBuilder, MatrixAndListAnswers) {
  const auto figures = draw("tables", {{"n", std::string("6")}});
  const auto names = titles(figures);
  EXPECT_NE(std::find(names.begin(), names.end(), "The computed covariance matrix (2 x 2)"), names.end())
      << ::testing::PrintToString(names);
  EXPECT_NE(std::find(names.begin(), names.end(), "Density at the grid points against grid points"), names.end())
      << ::testing::PrintToString(names);
  for (const Figure& f : figures) {
    if (f.title.starts_with("Density")) {
      EXPECT_TRUE(f.caption.starts_with("The computed density plotted against x (6 points, from your inputs).")) << f.caption;
    }
  }
}

TEST(FigureBuilder, CacheKeyOfARequest) {
  const auto request = json::parse(R"({"target": null, "inputs": {"a": "1"}, "key": "k", "budget": 3})");
  ASSERT_TRUE(request);
  EXPECT_EQ(request_cache_key(*request), R"(["k",{"a":"1"},null])");
  const auto no_target = json::parse(R"({"key": "k", "inputs": {"a": "1"}})");
  EXPECT_EQ(request_cache_key(*no_target), request_cache_key(*request));
  const auto other_order = json::parse(R"({"key": "k", "inputs": {"b": "2", "a": "1"}})");
  EXPECT_NE(request_cache_key(*other_order), request_cache_key(*request));
}

}  // namespace
}  // namespace qv
