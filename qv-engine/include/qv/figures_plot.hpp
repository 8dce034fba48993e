// The SVG plot kit shared by every figure body: the fixed plot box (x 96..504, y 44..278 of 520 x 340), axes
// with ticks and grid, clipped curves that break at poles, dots, shaded bands, legends, the your-input marker,
// bars and heat maps; and the sample ranges of a varied input. Every element is written from a fixed template;
// the look comes from the "qvp-" classes of the style sheet.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qv/figures.hpp"
#include "qv/figures_measure.hpp"

namespace qv {

struct PlotAxis {
  double lo = 0.0;
  double hi = 1.0;
  double px_from = 96.0;
  double px_to = 504.0;
  bool log = false;
};

using PlotPoint = std::optional<std::pair<double, double>>;

struct PlotSeries {
  std::string name;
  std::vector<PlotPoint> points;
};

struct ShadeSample {
  double x = 0.0;
  std::optional<std::string> label;
};

struct LegendEntry {
  std::string name;
  std::string css_class;
};

struct BarSeries {
  std::string name;
  std::vector<std::optional<double>> values;
};

// The style sheet's class of a series' curve, dots, legend swatch (and bars) or shaded band, cycling by four.
enum class SeriesPart { Curve, Dot, Swatch, Shade };
const char* series_class(SeriesPart part, std::size_t index);

// Fixed point with one decimal ("300.0"); a value that is not finite never reaches the text (written as 0.0).
std::string svg_num(double v);

// Shortest round-trip form without a bare ".0" ("14", "12.705882352941178"), for font sizes and fixed radii.
std::string svg_size(double v);

double axis_pixel(const PlotAxis& axis, double v);
// A range whose ends and span are finite and ordered, widened as the kit widens (1 around 0, else a tenth).
std::pair<double, double> widen_range(double lo, double hi);

// The axes of a plane figure: one scale across and up, centred on the data (values that are not numbers are
// ignored), so a unit spans as many pixels either way.
std::pair<PlotAxis, PlotAxis> plane_view(const std::vector<double>& xs, const std::vector<double>& ys);
std::vector<double> axis_ticks(const PlotAxis& axis);
std::string curve_path_data(const std::vector<PlotPoint>& points, const PlotAxis& x, const PlotAxis& y);
void draw_axes(std::string& body, const std::optional<PlotAxis>& x, const std::optional<PlotAxis>& y,
               std::string_view x_title, std::string_view y_title, std::string_view note);
// Opens a group clipped to the plot area; the caller closes it with "</g>" after the marks.
void open_plot_clip(std::string& body);
void draw_legend(std::string& body, const std::vector<LegendEntry>& entries);
void draw_note(std::string& body, std::string_view text);
// `entered_x`: the entered value of a plot that may have no values to mark, only shaded bands; it is then
// drawn as a labelled line (`marker_label`) across the bands.
std::string draw_plot_frame(const std::vector<PlotSeries>& series, const std::vector<ShadeSample>& shades,
                            double x_lo, double x_hi, std::string_view x_title, std::string_view y_title,
                            const std::optional<std::pair<double, double>>& marker, std::string_view marker_label,
                            std::string_view note, bool discrete_x, bool allow_log_x,
                            std::optional<double> entered_x = std::nullopt);

std::string draw_bars(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                      const std::vector<std::size_t>& highlights, std::string_view x_title,
                      std::string_view y_title, std::string_view note);
std::string draw_heat_map(const std::vector<std::vector<std::optional<double>>>& rows,
                          const std::vector<std::string>& row_labels, const std::vector<std::string>& column_labels,
                          std::string_view note);

// The 0-based positions 0..n-1 so that every prefix of the order spreads over the whole range.
std::vector<std::size_t> bisection_order(std::size_t n);

// The point i of n equal steps from a to b (i * (b - a) / n + a), finite whenever a and b are.
double spread_point(double a, double b, double i, double n);

std::pair<double, double> input_range(const SampleAxis& axis);
std::vector<double> sample_points(const SampleAxis& axis, std::size_t count);
std::vector<double> thin_points(const std::vector<double>& values, std::size_t count);
// The input's words and unit as an axis title of at most `width` units (that under the plot by default).
std::string input_axis_title(const SampleAxis& axis, double width = kAxisTitleWidth);
std::string input_display_name(const SampleAxis& axis);

}  // namespace qv
