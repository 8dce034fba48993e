/*
 * Turns an axis into the positions to sample and into the names shown for it. input_range chooses
 * an interval from the kind of axis and the entered value, and sample_points places points in it
 * and makes sure the entered value is among them. bisection_order gives an order for visiting such
 * points that covers the range early. The functions keep no state between calls.
 */
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "qv/figures_measure.hpp"
#include "qv/figures_plot.hpp"
#include "qv/figures_text.hpp"

namespace qv {

// With a = 0, b = 10 and n = 4, i = 1 gives 2.5. An end that is itself infinite or not a number
// gives a result callers must filter, as sample_points does.
double spread_point(double a, double b, double i, double n) {
  const double x = i * (b - a) / n + a;
  if (std::isfinite(x) || !std::isfinite(a) || !std::isfinite(b)) return x;
  // The span overflows near the end of the double range; weighting the ends keeps the point finite.
  const double t = i / n;
  return a * (1.0 - t) + b * t;
}

// Works breadth first through ever smaller halves, and each index appears once: n = 5 gives 0, 4,
// 2, 1, 3.
std::vector<std::size_t> bisection_order(std::size_t n) {
  std::vector<std::size_t> order;
  if (n == 0) return order;
  order.push_back(0);
  if (n < 2) return order;
  order.push_back(n - 1);
  std::deque<std::pair<std::size_t, std::size_t>> queue{{0, n - 1}};
  while (!queue.empty()) {
    const auto [lo, hi] = queue.front();
    queue.pop_front();
    const std::size_t mid = (lo + hi) / 2;
    // Neighbouring indexes have no midpoint between them, which ends that branch and in time
    // empties the queue.
    if (mid == lo || mid == hi) continue;
    order.push_back(mid);
    queue.emplace_back(lo, mid);
    queue.emplace_back(mid, hi);
  }
  return order;
}

// The first matching case wins, so a step outranks the other flags. A plain 20 gives 5 to 35, a
// wide 20 gives -20 to 60, and a whole 5 gives 1 to 9.
std::pair<double, double> input_range(const SampleAxis& axis) {
  const double x = axis.value;
  double lo = 0.0, hi = 0.0;
  if (axis.step) {
    lo = x - 8.0 * *axis.step;
    hi = x + 8.0 * *axis.step;
  } else if (axis.decades && x > 0.0) {
    lo = x / 10.0;
    hi = x * 10.0;
  } else if (axis.wide) {
    const double d = x == 0.0 ? 3.0 : 2.0 * std::fabs(x);
    lo = x - d;
    hi = x + d;
  } else if (axis.whole && x >= 10.0) {
    lo = x - 20.0;
    hi = x + 20.0;
  } else if (axis.whole) {
    const double d = std::max(std::ceil(0.75 * std::fabs(x)), 4.0);
    hi = x + d;
    lo = x >= 0.0 ? std::max(x - d, 0.0) : x - d;
  } else if (x != 0.0) {
    // For a negative value the two products swap places: -20 gives -35 to -5.
    lo = std::min(0.25 * x, 1.75 * x);
    hi = std::max(0.25 * x, 1.75 * x);
  } else {
    lo = -1.0;
    hi = 1.0;
  }
  if (axis.min && !std::isnan(*axis.min)) lo = std::max(lo, *axis.min);
  if (axis.max && !std::isnan(*axis.max)) hi = std::min(hi, *axis.max);
  if (lo >= hi) hi = lo + (axis.whole ? 4.0 : 1.0);
  // An entered value near the end of the double range: the range stops at the largest finite numbers.
  constexpr double kMax = std::numeric_limits<double>::max();
  return {std::clamp(lo, -kMax, kMax), std::clamp(hi, -kMax, kMax)};
}

std::vector<double> sample_points(const SampleAxis& axis, std::size_t count) {
  const double x = axis.value;
  const auto [lo, hi] = input_range(axis);
  std::vector<double> out;
  if (axis.points) {
    for (double p : *axis.points) {
      if (out.size() == 64) break;
      if (std::isfinite(p)) out.push_back(p);
    }
  } else if (axis.step) {
    // Steps on each side of the entered value: a count of 9 gives 4, so 9 points in all before the
    // limits cut in.
    const auto h = static_cast<long>(std::clamp<std::size_t>(count / 2, 1, 8));
    for (long k = -h; k <= h; ++k) {
      const double v = static_cast<double>(k) * *axis.step + x;
      if (lo <= v && v <= hi) out.push_back(v);
    }
  } else if (axis.whole) {
    const double span = hi - lo;
    // A span beyond any sensible count would only stride; cap it so the loop stays bounded.
    const double n = span < 0.0 ? 1.0 : std::min(std::floor(span) + 1.0, 1e15);
    // The stride that keeps the number of points within count: 0 to 100 with a count of 25 holds
    // 101 whole numbers, so the stride is 5 and 21 points result.
    const double s = std::max(std::ceil(n / static_cast<double>(std::max<std::size_t>(count, 1))), 1.0);
    for (double i = 0.0; i * s < n; i += 1.0) out.push_back(lo + i * s);
  } else if (axis.decades && lo > 0.0) {
    // Equal ratios instead of equal gaps: 1 to 100 with a count of 3 gives 1, 10, 100. Taking at
    // least 2 here avoids a division by zero.
    const double last = static_cast<double>(std::max<std::size_t>(count, 2) - 1);
    for (std::size_t i = 0; i < count; ++i) out.push_back(lo * std::pow(hi / lo, static_cast<double>(i) / last));
  } else {
    const double last = static_cast<double>(count > 1 ? count - 1 : 1);
    for (std::size_t i = 0; i < count; ++i) out.push_back(spread_point(lo, hi, static_cast<double>(i), last));
  }
  // A span beyond the double range gives points that are not numbers; they are not sampled.
  std::erase_if(out, [](double p) { return !std::isfinite(p); });
  const double tolerance = std::max(std::fabs(x), 1e-300) * 1e-12;
  // A point that differs from the entered value by rounding alone stands in for it, so no near
  // duplicate is added.
  if (std::any_of(out.begin(), out.end(), [&](double p) { return std::fabs(p - x) <= tolerance; })) return out;
  out.push_back(x);
  std::stable_sort(out.begin(), out.end(), [](double a, double b) { return a < b; });
  return out;
}

// Keeps the first and last values: 10 values thinned to 4 leave indexes 0, 3, 6 and 9. A count
// below 2 returns the list whole, since count - 1 is a divisor.
std::vector<double> thin_points(const std::vector<double>& values, std::size_t count) {
  const std::size_t n = values.size();
  if (n <= count || count < 2) return values;
  std::vector<double> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back(values[i * (n - 1) / (count - 1)]);
  return out;
}

std::string input_axis_title(const SampleAxis& axis, double width) {
  const std::string unit = unit_is_plain(axis.shown_unit) ? "" : " (" + axis.shown_unit + ")";
  const std::string whole = capitalize_first(axis.label) + unit;
  if (text_width(whole, kAxisTitleText) <= width) return whole;
  // Too long for its room: the phrase without its remarks, shortened at a word, the unit kept.
  const double room = width - text_width(unit, kAxisTitleText);
  return fit_text(capitalize_first(input_phrase(axis.label)), kAxisTitleText, room) + unit;
}

// Positions are shown counting from 1: index 5 in a matrix of 3 columns becomes [2,3].
std::string input_display_name(const SampleAxis& axis) {
  if (axis.embedded) return "the number in " + axis.name;
  if (!axis.element) return axis.name;
  const std::size_t index = axis.element->index;
  if (axis.element->matrix) {
    const std::size_t c = std::max<std::size_t>(axis.element->columns, 1);
    return axis.name + "[" + std::to_string(index / c + 1) + "," + std::to_string(index % c + 1) + "]";
  }
  return axis.name + "[" + std::to_string(index + 1) + "]";
}

}  // namespace qv
