/*
 * Checks the arithmetic behind a sampled axis: the range around an entered value, the points
 * placed in it, the order in which they are visited, and the names shown for it. AxisShape holds
 * the few settings a case varies, and make() turns it into a SampleAxis. The tables then compare
 * input_range and sample_points with values worked out by hand.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "qv/figures_plot.hpp"

namespace qv {
namespace {

struct AxisShape {
  double value;
  bool whole = false;
  std::optional<double> min, max, step;
  bool decades = false, wide = false;
};

// Designated initializers have to follow the declaration order of SampleAxis; members left out
// keep their defaults.
SampleAxis make(const AxisShape& s) {
  return SampleAxis{.min = s.min, .max = s.max, .name = "x", .value = s.value, .whole = s.whole, .wide = s.wide,
                    .decades = s.decades, .step = s.step};
}

// A plain value spreads by three quarters of its size, so -4 gives -7 to -1. A decades axis runs
// from a tenth to ten times the value, but -3 falls back to the plain rule. A step of 0.5 gives
// eight steps each way, and equal limits of 5 are widened to 5 to 6.
TEST(SampleRanges, RangeAroundTheEnteredValue) {
  struct Case {
    AxisShape axis;
    double lo, hi;
  };
  const Case cases[] = {
      {{.value = 5, .whole = true}, 1, 9},          {{.value = 0, .whole = true}, 0, 4},
      {{.value = 9, .whole = true}, 2, 16},         {{.value = -5, .whole = true}, -9, -1},
      {{.value = 100, .whole = true}, 80, 120},     {{.value = 2, .max = 3.0}, 0.5, 3},
      {{.value = -4}, -7, -1},                      {{.value = 0}, -1, 1},
      {{.value = -3, .decades = true}, -5.25, -0.75}, {{.value = 0.02, .decades = true}, 0.002, 0.2},
      {{.value = 5, .min = 5.0, .max = 5.0}, 5, 6}, {{.value = 2, .step = 0.5}, -2, 6},
      {{.value = 0, .wide = true}, -3, 3},          {{.value = -2, .wide = true}, -6, 2},
  };
  for (const Case& c : cases) {
    const auto [lo, hi] = input_range(make(c.axis));
    EXPECT_DOUBLE_EQ(lo, c.lo) << c.axis.value;
    EXPECT_DOUBLE_EQ(hi, c.hi) << c.axis.value;
  }
}

// The count is a target: five whole numbers from 0 to 4 are not padded to nine, while four points
// over 0.5 to 3.5 become five because the entered 2 is inserted.
TEST(SampleRanges, SamplePointsHoldTheEnteredValue) {
  struct Case {
    AxisShape axis;
    std::size_t count;
    std::vector<double> want;
  };
  const Case cases[] = {
      {{.value = 0, .whole = true, .min = 0.0}, 9, {0, 1, 2, 3, 4}},
      {{.value = 100, .whole = true}, 10, {80, 85, 90, 95, 100, 105, 110, 115, 120}},
      {{.value = 5, .whole = true}, 41, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {{.value = 2}, 4, {0.5, 1.5, 2, 2.5, 3.5}},
      {{.value = 2, .step = 0.5}, 41, {-2, -1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6}},
      {{.value = 2, .min = 1.0, .step = 0.5}, 41, {1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(sample_points(make(c.axis), c.count), c.want) << c.axis.value;
  // Explicit points keep their order when they hold the entered value; otherwise it joins them, sorted.
  SampleAxis listed = make({.value = 3});
  listed.points = std::vector<double>{1, 3, 2};
  EXPECT_EQ(sample_points(listed, 5), (std::vector<double>{1, 3, 2}));
  listed.value = 4;
  EXPECT_EQ(sample_points(listed, 5), (std::vector<double>{1, 2, 3, 4}));
  const auto decades = sample_points(make({.value = 0.02, .decades = true}), 5);
  ASSERT_EQ(decades.size(), 5u);
  // Decades are spaced by equal ratios: five points from 0.002 to 0.2 differ by the square root of
  // ten.
  EXPECT_NEAR(decades[1], 0.00632455532, 1e-10);
  EXPECT_DOUBLE_EQ(decades[2], 0.02);
  // An entry near the largest double: every point is a finite number.
  for (const double huge : {1e308, -1e308, 1.7e308}) {
    const auto points = sample_points(make({.value = huge}), 41);
    EXPECT_TRUE(std::all_of(points.begin(), points.end(), [](double p) { return std::isfinite(p); })) << huge;
    EXPECT_NE(std::find(points.begin(), points.end(), huge), points.end());
  }
  // 41 points over 0.5 .. 3.5 for an entry of 2: the 21st is exactly 2, so nothing is appended.
  const auto spread = sample_points(make({.value = 2}), 41);
  ASSERT_EQ(spread.size(), 41u);
  EXPECT_EQ(spread[20], 2.0);
}

// Any leading part of the bisection order covers the whole span, ends first, which is what makes
// an early stop usable. One index must not be listed twice as both ends.
TEST(SampleRanges, OrdersThinningAndNames) {
  EXPECT_EQ(bisection_order(9), (std::vector<std::size_t>{0, 8, 4, 2, 6, 1, 3, 5, 7}));
  EXPECT_EQ(bisection_order(5), (std::vector<std::size_t>{0, 4, 2, 1, 3}));
  EXPECT_EQ(bisection_order(2), (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(bisection_order(1), (std::vector<std::size_t>{0}));
  EXPECT_TRUE(bisection_order(0).empty());
  std::vector<double> values(65);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
  // Both ends survive thinning; 64 does not divide evenly into nine gaps, so the last gap is 8
  // instead of 7.
  EXPECT_EQ(thin_points(values, 10), (std::vector<double>{0, 7, 14, 21, 28, 35, 42, 49, 56, 64}));

  SampleAxis a{.name = "x", .label = "prior mean", .shown_unit = "1", .value = 1};
  EXPECT_EQ(input_axis_title(a), "Prior mean");
  a.shown_unit = "kg";
  EXPECT_EQ(input_axis_title(a), "Prior mean (kg)");
  EXPECT_EQ(input_display_name(a), "x");
  // Index 5 in rows of three is row 5 / 3 = 1 and column 5 % 3 = 2, shown counting from one as
  // [2,3].
  a.element = AxisElement{5, {}, true, 3};
  EXPECT_EQ(input_display_name(a), "x[2,3]");
  a.element = AxisElement{1, {}, false, 0};
  EXPECT_EQ(input_display_name(a), "x[2]");
  // The element is still set here, so this also shows that an embedded number takes precedence in
  // the name.
  a.embedded = EmbeddedNumber{"t 1", 2, 3};
  EXPECT_EQ(input_display_name(a), "the number in x");
}

}  // namespace
}  // namespace qv
