/*
 * Checks the drawing kit under the figures: ticks and ranges, curves, legends, marker labels, bars
 * and heat maps. The draw functions return SVG text, which the tests search for exact fragments or
 * take apart with regular expressions into tick texts, label boxes and curve points. Many expected
 * numbers are pixels of a plot area that runs from x = 96 to 504 and from y = 44 at the top to 278
 * at the bottom. Label tests rebuild each text's box from the same width measures the library
 * offers, so they can check overlaps without rendering.
 */
#include <cmath>
#include <limits>
#include <regex>

#include <gtest/gtest.h>

#include "figures_test_support.hpp"
#include "qv/figures_measure.hpp"
#include "qv/figures_plot.hpp"

namespace qv {
namespace {

// Asks for no letter on either side, so that a word such as "information" is not taken for a
// number that went wrong.
const std::regex kNotANumber("(^|[^A-Za-z])-?(nan|inf)($|[^A-Za-z])");

// Tick texts of the y axis stand at x = 90, just left of the plot edge at 96. That position tells
// them from the other texts of class qvp-t.
std::vector<std::string> y_tick_texts(const std::string& body) {
  std::vector<std::string> out;
  const std::regex tick("<text class=\"qvp-t\" x=\"90\"[^>]*>([^<]*)</text>");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), tick); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

PlotSeries series(std::string name, std::vector<std::pair<double, double>> points) {
  PlotSeries s{std::move(name), {}};
  // Each point is wrapped in an optional, as a series can also hold empty entries that stand for
  // gaps.
  for (const auto& p : points) s.points.emplace_back(p);
  return s;
}

TEST(PlotKit, Ticks) {
  // An axis is given as lowest and highest value, the pixels these fall on, and whether it is
  // logarithmic. From 0.5 to 2e6 there are seven powers of ten, thinned to every second one. From
  // 2 to 9 there is none, so the one tick is the geometric mean, the root of 18. An empty range
  // such as 3 to 3 gets its single value.
  struct Case {
    PlotAxis axis;
    std::vector<double> want;
  };
  const Case cases[] = {
      {{0, 10, 96, 504, false}, {0, 2, 4, 6, 8, 10}},
      {{-1.12, 1.12, 96, 504, false}, {-1, -0.5, 0, 0.5, 1}},
      {{1, 1000, 96, 504, true}, {1, 10, 100, 1000}},
      {{1 / 1.3, 1300, 96, 504, true}, {1, 10, 100, 1000}},
      {{0.5, 2e6, 96, 504, true}, {1, 100, 10000, 1e6}},
      {{2, 9, 96, 504, true}, {std::sqrt(18.0)}},
      {{3, 3, 96, 504, false}, {3}},
  };
  for (const Case& c : cases) {
    const auto ticks = axis_ticks(c.axis);
    ASSERT_EQ(ticks.size(), c.want.size()) << c.axis.lo << ".." << c.axis.hi;
    // The tolerance is relative, so a wanted 0 has to come out as exactly 0.
    for (std::size_t i = 0; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], c.want[i], 1e-9 * std::fabs(c.want[i]));
  }
  // Near the largest double the ticks stop at the last finite one.
  for (double t : axis_ticks({1e308, std::numeric_limits<double>::max(), 96, 504, false})) EXPECT_TRUE(std::isfinite(t));
  // A residue of rounding is written as 0.
  EXPECT_EQ(axis_ticks({-0.3, 0.2, 96, 504, false})[2], 0.0);
}

// On a linear axis 6 percent of the span is added at each end: a lone 50 is first widened to 45 ..
// 55, then padded by 0.6 to 44.4 .. 55.6. The values 1 and 5000 lie far enough apart for a log
// axis, while 1 and 500 do not.
TEST(PlotKit, AxisRangesFollowTheData) {
  struct Case {
    std::vector<double> ys;
    std::optional<double> marker_y;
    std::vector<std::string> y_ticks;
  };
  std::vector<double> outliers;
  for (int i = 0; i < 20; ++i) outliers.push_back(i);
  // One value of 10000 after 0 to 19 would flatten the others against the bottom if the axis
  // followed it.
  outliers.push_back(10000);
  const Case cases[] = {
      {{0}, std::nullopt, {"-1", "-0.5", "0", "0.5", "1"}},        // -1.12 .. 1.12
      {{50}, std::nullopt, {"46", "48", "50", "52", "54"}},         // 44.4 .. 55.6
      {{1, 5000}, std::nullopt, {"1", "10", "100", "1000"}},        // log, 1/1.3 .. 6500
      {{1, 500}, std::nullopt, {"0", "100", "200", "300", "400", "500"}},
      {outliers, std::nullopt, {"0", "10", "20", "30"}},            // outliers clipped: -2.04 .. 36.04
      {outliers, 10000.0, {"0", "2000", "4000", "6000", "8000", "1e+04"}},  // the marker stays in range
  };
  for (const Case& c : cases) {
    std::vector<std::pair<double, double>> pts;
    for (std::size_t i = 0; i < c.ys.size(); ++i) pts.emplace_back(static_cast<double>(i), c.ys[i]);
    std::optional<std::pair<double, double>> marker;
    // The marker stands at x = 0, which the data covers already, so it is its y that can change
    // the range under test.
    if (c.marker_y) marker = std::pair(0.0, *c.marker_y);
    const std::string body = draw_plot_frame({series("s", pts)}, {}, 0, 20, "x", "y", marker, "m", "", false, false);
    EXPECT_EQ(y_tick_texts(body), c.y_ticks) << c.ys.size() << " values";
  }
  // Without series there are no values to scale, and so no y ticks.
  EXPECT_EQ(y_tick_texts(draw_plot_frame({}, {}, 0, 0, "x", "", std::nullopt, "", "", false, false)),
            std::vector<std::string>{});
  // x_lo = x_hi = 0 is widened to -1 .. 1 and padded to -1.12 .. 1.12.
  const std::string flat_x = draw_plot_frame({series("s", {{0, 1}})}, {}, 0, 0, "x", "y", std::nullopt, "", "", false, false);
  EXPECT_NE(flat_x.find(">-1</text>"), std::string::npos);
  // Around 0 there is no size to go by, so the range opens by 1 to each side. 50 opens by 5, a
  // tenth of itself.
  EXPECT_EQ(widen_range(0, 0), std::pair(-1.0, 1.0));
  EXPECT_EQ(widen_range(50, 50), std::pair(45.0, 55.0));
}

// The difference of the largest double and its negative overflows to infinity, and dividing by
// that would put nan or inf into the coordinates. The cases use such spans in x, in y and in both,
// and add infinite values.
TEST(PlotKit, DataBeyondTheDoubleRangeStaysFinite) {
  const double big = std::numeric_limits<double>::max();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::pair<double, double>> cases[] = {
      {{-big, -big}, {big, big}},
      {{0, big}, {1, -big}, {2, inf}},
      {{0, inf}, {1, inf}},
      {{-big, 1}, {big, 2}},
  };
  for (const auto& pts : cases) {
    // The marker is the first point of the series, so in one case it has an infinite y itself.
    const std::string body = draw_plot_frame({series("s", pts)}, {}, pts.front().first, pts.back().first, "x", "y",
                                             std::pair(pts.front().first, pts.front().second), "marker", "", true, false);
    EXPECT_FALSE(std::regex_search(body, kNotANumber)) << body;
    const std::string bars = draw_bars({"a", "b"}, {BarSeries{"", {big, -big}}}, {}, "", "y", "");
    EXPECT_FALSE(std::regex_search(bars, kNotANumber)) << bars;
  }
  for (const auto& [lo, hi] : {std::pair(-big, big), std::pair(big, big), std::pair(-inf, inf), std::pair(-big, -big),
                               std::pair(std::nan(""), 1.0)}) {
    const auto [a, b] = widen_range(lo, hi);
    // Finite ends are not enough: the span b - a must be finite too, since positions are scaled by
    // it. This holds for nan and infinite ends as well.
    EXPECT_TRUE(std::isfinite(a) && std::isfinite(b) && a < b && std::isfinite(b - a)) << lo << " " << hi;
  }
  // An SVG number must be readable, so nan is written as 0.0.
  EXPECT_EQ(svg_num(std::nan("")), "0.0");
  EXPECT_EQ(svg_num(300), "300.0");
}

TEST(PlotKit, CurvesBreakAtPolesAndGaps) {
  const PlotAxis x{-1, 1, 96, 504, false};
  // The pixels run from 278 down to 44 because y grows downward in SVG.
  const PlotAxis y{-100, 100, 278, 44, false};
  std::vector<PlotPoint> pts;
  for (double v : {-0.5, -0.01, 0.01, 0.5}) pts.emplace_back(std::pair(v, 1 / v));
  const std::string d = curve_path_data(pts, x, y);
  // At -0.5 the curve 1 / v is -2: x is 96 + 0.25 * 408 = 198 and y is 278 - 0.49 * 234 = 163.3.
  // From -0.01 to 0.01 it leaps from -100 to 100, the full height, so a new M starts there instead
  // of a line across the pole.
  EXPECT_EQ(d, "M198.0,163.3 L298.0,278.0 M302.0,44.0 L402.0,158.7");
  pts.insert(pts.begin() + 1, std::nullopt);
  // An empty point ends the stroke, so the point after it starts with M again. The single point
  // before the gap remains as a bare M.
  EXPECT_EQ(curve_path_data(pts, x, y).substr(0, 20), "M198.0,163.3 M298.0,");
  EXPECT_EQ(curve_path_data({std::nullopt}, x, y), "");
}

TEST(PlotKit, LegendMarkerAndBands) {
  std::string legend;
  // Five of the six entries have a name, one more than the legend holds, so "a" is dropped.
  draw_legend(legend, {{"a", "qvp-b"}, {"", "qvp-b2"}, {"b", "qvp-b3"}, {"c", "qvp-b4"}, {"d", "qvp-b"}, {"e", "qvp-b2"}});
  EXPECT_EQ(legend.find(">a<"), std::string::npos);  // the last four named entries only
  // The last one at the right edge, its room measured by the advance width of "e".
  EXPECT_NE(legend.find("x=\"474.0\" y=\"28\""), std::string::npos) << legend;

  const auto pts = std::vector<std::pair<double, double>>{{0, 0}, {1, 1}, {2, 4}};
  // The marker is the last point, at the right end of the axis. A label to its right would leave
  // the plot, so it is anchored by its end and runs to the left.
  const std::string right = draw_plot_frame({series("s", pts)}, {}, 0, 2, "", "", std::pair(2.0, 4.0),
                                            "a long marker label here", "", false, false);
  EXPECT_NE(right.find("text-anchor=\"end\">a long marker label here"), std::string::npos) << right;

  std::vector<ShadeSample> shades;
  const char* labels[] = {"a", "a", "b", "c", "d", "e"};
  for (int i = 0; i < 6; ++i) shades.push_back({static_cast<double>(i), std::string(labels[i])});
  const std::string bands = draw_plot_frame({}, shades, 0, 5, "x", "", std::nullopt, "", "", false, false);
  // Neighbouring samples with one label merge into a band, and bands meet halfway between samples.
  // "a" covers 0 and 1 and ends at 1.5, which is 1.5 / 5 of 408 = 122.4 wide.
  EXPECT_NE(bands.find("<rect class=\"qvp-s\" x=\"96.0\" y=\"44\" width=\"122.4\""), std::string::npos) << bands;
  EXPECT_EQ(bands.find(">e</text>"), std::string::npos);  // the fifth label has no legend entry
  EXPECT_EQ(bands.find("clipPath"), std::string::npos);   // no values: no clip group
}

// A text and its box in SVG units. Since y grows downward, top is less than bottom.
struct DrawnText {
  std::string text;
  double left, top, right, bottom;
};

// The texts of one class with their boxes, from their anchors and the faces' advances.
std::vector<DrawnText> drawn_texts(const std::string& body, const std::string& css_class, TextStyle style) {
  std::vector<DrawnText> out;
  // The pattern fixes the order of the attributes, so a text with any other attribute, such as a
  // font size, is not found. Without an anchor the third group is empty and x is the left edge.
  const std::regex element("<text class=\"" + css_class + "\" x=\"([-0-9.]+)\" y=\"([-0-9.]+)\"(?: text-anchor=\"(\\w+)\")?>([^<]*)</text>");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), element); it != std::sregex_iterator(); ++it) {
    const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
    const std::string anchor = (*it)[3];
    const double w = text_width((*it)[4].str(), style);
    const double left = anchor == "middle" ? x - w / 2.0 : anchor == "end" ? x - w : x;
    // The y of an SVG text is its baseline, so the box reaches up by the ascent and down by the
    // descent.
    out.push_back({(*it)[4], left, y - text_ascent(style), left + w, y + text_descent(style)});
  }
  return out;
}

// The your-input label sits beside its marker, never over the curve, whatever side has room; a label too long
// for one line keeps its "at x = ..." part on a second.
TEST(PlotKit, MarkerLabelsStayOffTheCurve) {
  struct Case {
    const char* name;
    // The curve, the point marked on or near it, the full label, and the part of the label that
    // must survive when it is shortened or split.
    std::vector<std::pair<double, double>> points;
    std::pair<double, double> marker;
    const char* label;
    const char* x_part;
  };
  const char* long_label = "evidence = 0.31 at likelihoods[2] = 0.4";
  const Case cases[] = {
      {"a rising line, marked in the middle", {{0.1, 0.22}, {0.7, 0.4}}, {0.4, 0.31}, long_label, "likelihoods[2] = 0.4"},
      {"a falling curve, marked low on the right", {{2, 0.5}, {4, 0.25}, {8, 0.125}, {16, 0.0625}}, {14, 0.0714}, long_label,
       "likelihoods[2] = 0.4"},
      {"a peak, marked at its top", {{0, 0}, {1, 1}, {2, 0}}, {1, 1}, "p = 1 at x = 1", "x = 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string body = draw_plot_frame({series("s", c.points)}, {}, c.points.front().first, c.points.back().first, "x",
                                             "y", c.marker, c.label, "", false, false);
    const std::vector<DrawnText> labels = drawn_texts(body, "qvp-mt", kMarkText);
    // At least one label has to be there, or the overlap check below would have nothing to test.
    ASSERT_FALSE(labels.empty()) << body;
    std::string joined;
    // A label on two lines is two text elements, so they are joined before the search.
    for (const DrawnText& t : labels) joined += t.text + " ";
    EXPECT_NE(joined.find(c.x_part), std::string::npos) << joined;  // the x value is kept
    // Sample the drawn curve finely and find no point inside a label's box.
    const std::regex path("<path class=\"qvp-c\" d=\"([^\"]*)\"");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(body, m, path));
    std::vector<std::pair<double, double>> pixels;
    // Reads M and L points alike, which suits these curves as they are drawn in one stroke. At a
    // break the samples below would run across the gap.
    const std::regex point("([-0-9.]+),([-0-9.]+)");
    const std::string d = m[1];
    for (auto it = std::sregex_iterator(d.begin(), d.end(), point); it != std::sregex_iterator(); ++it)
      pixels.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    for (std::size_t i = 0; i + 1 < pixels.size(); ++i)
      for (double t = 0.0; t <= 1.0; t += 0.01) {
        // Checking the corners alone would miss a long straight piece passing through a label, so
        // each piece is sampled in steps of a hundredth. Touching the edge of a box is allowed.
        const double x = pixels[i].first + t * (pixels[i + 1].first - pixels[i].first);
        const double y = pixels[i].second + t * (pixels[i + 1].second - pixels[i].second);
        for (const DrawnText& l : labels)
          EXPECT_FALSE(x > l.left && x < l.right && y > l.top && y < l.bottom) << l.text << " over the curve at " << x << "," << y;
      }
  }
}

TEST(PlotKit, TextIsEscaped) {
  const std::string body = draw_plot_frame({series("a<b", {{0, 1}, {1, 2}}), series("c&d", {{0, 2}, {1, 3}})}, {}, 0, 1,
                                           "x \"quoted\"", "y's", std::nullopt, "", "note <1>", false, false);
  EXPECT_NE(body.find("x &quot;quoted&quot;"), std::string::npos);
  // The apostrophe stays as it is, unlike <, >, & and the double quote.
  EXPECT_NE(body.find(">y's<"), std::string::npos);
  EXPECT_NE(body.find(">a&lt;b<"), std::string::npos);
  EXPECT_NE(body.find(">c&amp;d<"), std::string::npos);
  EXPECT_NE(body.find(">note &lt;1&gt;<"), std::string::npos);
}

TEST(Bars, AxisBarsAndLabels) {
  const std::string body = draw_bars({"a", "b"}, {BarSeries{"s", {3.0, -2.0}}}, {}, "", "y", "");
  // -2.3 .. 3.3: the bar of 3 rises from the zero line, the bar of -2 hangs below it to near the bottom of the
  // plot, so its label stands inside it at its end rather than on the frame line below.
  EXPECT_NE(body.find("<rect class=\"qvp-b\" x=\"168.0\" y=\"56.5\" width=\"59.0\" height=\"125.4\"/>"), std::string::npos)
      << body;
  EXPECT_NE(body.find("<rect class=\"qvp-b\" x=\"372.0\" y=\"181.9\" width=\"59.0\" height=\"83.6\"/><text class=\"qvp-bt\" "
                      "x=\"402.0\" y=\"258.3\""),
            std::string::npos)
      << body;
  // The highlight is given by index. First and last match are the same place, so no second bar has
  // the first colour.
  const std::string highlighted = draw_bars({"a", "b", "c"}, {BarSeries{"", {1.0, 2.0, 3.0}}}, {2}, "", "", "");
  EXPECT_EQ(highlighted.find("class=\"qvp-b\""), highlighted.rfind("class=\"qvp-b\""));
  const std::string logs = draw_bars({"a", "b"}, {BarSeries{"", {1.0, 20000.0}}}, {}, "", "", "");
  EXPECT_NE(logs.find(">1e+04<"), std::string::npos);  // a log axis: powers of ten
  // No categories, or no value in any of them, gives an empty body rather than an empty frame.
  EXPECT_TRUE(draw_bars({}, {}, {}, "", "", "").empty());
  EXPECT_TRUE(draw_bars({"a"}, {BarSeries{"", {std::nullopt}}}, {}, "", "", "").empty());
  figures_test::expect_golden("bars.svg", figures_test::framed(draw_bars({"alpha", "beta", "gamma"}, {BarSeries{"x", {0.5, 1.5, std::nullopt}},
                                                                     BarSeries{"y", {-0.25, 1.0, 2.0}}},
                                        {}, "Entry", "Value (m)", "x = 0.5")));
}

// Eight options of a choice with value labels that would print over each other, a long option name and an option
// without an answer: every label inside the frame and clear of the others, and the empty slot marked.
TEST(Bars, CrowdedLabelsMoveOrGo) {
  const std::vector<std::string> options{"exp", "ln", "log10", "sqrt", "sin", "cos", "tan", "reciprocal"};
  const BarSeries values{"", {0.6091, 0.02, 0.008686, 0.01581, 0.04006, 0.02992, std::nullopt, 0.008}};
  const std::string body = draw_bars(options, {values}, {1}, "Function", "|f'(x)| u(x)", "");
  std::vector<DrawnText> texts = drawn_texts(body, "qvp-bt", kBarValueText);
  const std::vector<DrawnText> categories = drawn_texts(body, "qvp-t", kTickText);
  // Value labels and category names go into one list, so the names are also checked against the
  // values.
  texts.insert(texts.end(), categories.begin(), categories.end());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The drawing is 520 units wide.
    EXPECT_GE(texts[i].left, 0.0) << texts[i].text;
    EXPECT_LE(texts[i].right, 520.0) << texts[i].text;
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      // Two boxes are apart as soon as they clear each other in one direction. Shared edges count
      // as apart.
      const bool apart = texts[i].right <= texts[j].left || texts[j].right <= texts[i].left ||
                         texts[i].bottom <= texts[j].top || texts[j].bottom <= texts[i].top;
      EXPECT_TRUE(apart) << texts[i].text << " / " << texts[j].text;
    }
  }
  EXPECT_NE(body.find(">reciprocal</text>"), std::string::npos);  // on a second row, whole
  // Value labels may be left out when they do not fit, but the one of the tallest bar has to stay.
  EXPECT_NE(body.find(">0.6091</text>"), std::string::npos);
  EXPECT_NE(body.find("no answer</text>"), std::string::npos);
}

TEST(HeatMap, CellsShadesAndLabels) {
  const std::string body = draw_heat_map({{1.0, 2.0}, {3.0, 4.0}}, {"1", "2"}, {"1", "2"}, "note");
  figures_test::expect_golden("heat_map.svg", figures_test::framed(body));
  // The shade runs from 0.12 at zero to 0.90 at the largest size in the matrix. For 2 out of 4
  // that is 0.12 + 0.78 * 0.5 = 0.51.
  for (const char* opacity : {"0.32", "0.51", "0.70", "0.90"})
    EXPECT_NE(body.find(std::string("fill-opacity=\"") + opacity + "\""), std::string::npos) << opacity;
  // Two rows fill the 254 units under the answer line: cells of 127, the grid centred on x = 307.
  EXPECT_NE(body.find("x=\"180.0\" y=\"52.0\" width=\"126.0\""), std::string::npos);
  EXPECT_NE(body.find("font-size=\"24\">4</text>"), std::string::npos);  // values grow with their cells
  // Negative and other values have classes of their own, and the shade follows the size without
  // the sign: -2 is as strong as 2. Zero counts as not negative and keeps the faintest shade, so
  // its cell can still be seen.
  const std::string signs = draw_heat_map({{-2.0, 0.0}, {1.0, 2.0}}, {}, {}, "");
  EXPECT_NE(signs.find("class=\"qvp-hn\" x=\"180.0\" y=\"52.0\" width=\"126.0\" height=\"126.0\" fill-opacity=\"0.90\""),
            std::string::npos);
  EXPECT_NE(signs.find("class=\"qvp-hp\" x=\"307.0\" y=\"52.0\" width=\"126.0\" height=\"126.0\" fill-opacity=\"0.12\""),
            std::string::npos);
  // One row of two is as wide as the box allows; long values get a smaller size that fits their cell.
  EXPECT_NE(draw_heat_map({{1.0, 2.0}}, {}, {}, "").find("width=\"196.0\" height=\"196.0\""), std::string::npos);
  // Twelve cells in one row are narrow, and the text is nine characters long even after rounding
  // to three digits.
  const std::string narrow = draw_heat_map({std::vector<std::optional<double>>(12, -1.23456e-5)}, {}, {}, "");
  EXPECT_NE(narrow.find("font-size=\"8\">-1.23e-05</text>"), std::string::npos) << narrow;
  std::vector<std::vector<std::optional<double>>> big(13, std::vector<std::optional<double>>(12, 1.0));
  // 13 rows of 12 are 156 cells, too many for a value in each. Without the last row 144 are left,
  // and the values are written again.
  EXPECT_EQ(draw_heat_map(big, {}, {}, "").find("qvp-ht"), std::string::npos);
  big.pop_back();
  EXPECT_NE(draw_heat_map(big, {}, {}, "").find("qvp-ht"), std::string::npos);
  std::vector<std::vector<std::optional<double>>> huge(40, std::vector<std::optional<double>>(40, 1.0));
  // Only the first of the 40 columns has a label here, so a list shorter than the matrix is
  // accepted.
  const std::string labelled = draw_heat_map(huge, {}, {"parameter_7"}, "");
  EXPECT_NE(labelled.find(">..</text>"), std::string::npos);  // w = 2 keeps two characters
  // A cell without a value is still drawn, with a class of its own.
  EXPECT_NE(draw_heat_map({{std::nullopt, 1.0}}, {}, {}, "").find("class=\"qvp-f\""), std::string::npos);
}

}  // namespace
}  // namespace qv
