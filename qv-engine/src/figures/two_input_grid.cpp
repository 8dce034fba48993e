/*
 * Draws a map of how a labelled output changes over two inputs. It solves the request once for
 * each pair of sampled values, notes the category of each answer, and paints one rectangle per
 * answered pair in that category's colour. All sampling comes before any drawing, so a result with
 * too few answers or with too few or too many categories ends without a figure. The same category
 * numbers colour both the cells and the legend.
 */
#include <algorithm>
#include <cmath>

#include "qv/figures_plot.hpp"
#include "qv/figures_special.hpp"
#include "qv/figures_text.hpp"

namespace qv {

namespace {

constexpr std::size_t kMaxCategories = 4;
constexpr std::size_t kMinCells = 8;

struct GridCell {
  std::size_t i = 0;
  std::size_t j = 0;
  std::size_t category = 0;
};

PlotAxis grid_axis(const std::vector<double>& values, double px_from, double px_to) {
  double a = values.front(), b = values.back();
  // A single value has no span, so the range is widened by a tenth of it: 5 becomes 4.5 to 5.5,
  // and 0 becomes -1 to 1.
  if (a >= b || !std::isfinite(b - a)) {
    const double pad = a == 0.0 ? 1.0 : 0.1 * std::fabs(a);
    a -= pad;
    b += pad;
  }
  const double m = 0.06 * (b - a);
  return PlotAxis{a - m, b + m, px_from, px_to, false};
}

// The data edges of the cell around values[i]: halfway to each neighbour, mirrored at the ends.
std::pair<double, double> cell_edges(const std::vector<double>& values, std::size_t i) {
  const std::size_t n = values.size();
  // For the values 1, 2, 4 the cells run 0.5 to 1.5, 1.5 to 3 and 3 to 5, so neighbours meet
  // without a gap. A lone value gets a cell of no width.
  const double lower = i > 0 ? (values[i] - values[i - 1]) / 2.0 : n > 1 ? (values[1] - values[0]) / 2.0 : 0.0;
  const double upper = i + 1 < n ? (values[i + 1] - values[i]) / 2.0 : n > 1 ? (values[i] - values[i - 1]) / 2.0 : 0.0;
  return {values[i] - lower, values[i] + upper};
}

}  // namespace

std::optional<FigureDraft> draw_two_input_grid(SampleBudget& budget, const FigureContext& context,
                                               const SampleAxis& first, const SampleAxis& second) {
  // The lines below dereference label_output, so they depend on this test.
  if (!first.label_output) return std::nullopt;
  const std::uint64_t n = samples_left(budget);
  // Takes three fifths of the samples left, but at least 25 (or all, if fewer remain) and at most
  // 121. With 100 left, 60 are wanted and the side is 7; with 24 left the side is 4 and no figure
  // is tried.
  const std::uint64_t wanted = std::clamp<std::uint64_t>(n * 3 / 5, std::min<std::uint64_t>(n, 25), 121);
  const auto side = static_cast<std::size_t>(std::floor(std::sqrt(static_cast<double>(wanted))));
  if (side < 5) return std::nullopt;
  const std::size_t k = std::min<std::size_t>(side, 11);
  const std::vector<double> xs = thin_points(sample_points(first, k - 1), k);
  const std::vector<double> ys = thin_points(sample_points(second, k - 1), k);
  if (xs.empty() || ys.empty()) return std::nullopt;

  std::vector<std::string> categories;
  std::vector<GridCell> cells;
  for (std::size_t j = 0; j < ys.size(); ++j) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
      const RequestInputs inputs = inputs_with_value(inputs_with_value(context.request_inputs, first, xs[i]), second, ys[j]);
      const auto answer = sample_solve(budget, inputs);
      // A pair without an answer adds no cell and stays blank, as the description tells the
      // reader.
      if (!answer) continue;
      const auto category = output_category(result_outputs(*budget.model, budget.key, *answer), first.label_output);
      if (!category) continue;
      auto at = std::find(categories.begin(), categories.end(), *category);
      if (at == categories.end()) {
        // A further category beyond the limit gives up the whole figure instead of leaving that
        // category out.
        if (categories.size() == kMaxCategories) return std::nullopt;
        categories.push_back(*category);
        at = categories.end() - 1;
      }
      // The category number is the order of first appearance in the scan, row by row.
      cells.push_back(GridCell{i, j, static_cast<std::size_t>(at - categories.begin())});
    }
  }
  if (categories.size() < 2 || cells.size() < kMinCells) return std::nullopt;

  const PlotAxis xa = grid_axis(xs, 96.0, 504.0);
  // The pixel range runs from the bottom up because SVG y grows downwards; hence y_high gives the
  // top edge below.
  const PlotAxis ya = grid_axis(ys, 278.0, 44.0);
  FigureDraft draft;
  std::string& body = draft.body;
  for (const GridCell& cell : cells) {
    const auto [x_low, x_high] = cell_edges(xs, cell.i);
    const auto [y_low, y_high] = cell_edges(ys, cell.j);
    // Outer cells reach half a step past the last value, which can exceed the 6% axis margin: for
    // 0 to 4 in steps of 1 that is 0.5 against 0.24. The clamps cut them at the plot frame.
    const double left = std::max(axis_pixel(xa, x_low), 96.0);
    const double right = std::min(axis_pixel(xa, x_high), 504.0);
    const double top = std::max(axis_pixel(ya, y_high), 44.0);
    const double bottom = std::min(axis_pixel(ya, y_low), 278.0);
    // Written as negated comparisons so that a NaN size is skipped too.
    if (!(right - left > 0.0) || !(bottom - top > 0.0)) continue;
    body += "<rect class=\"" + std::string(series_class(SeriesPart::Swatch, cell.category)) + "\" x=\"" + svg_num(left) +
            "\" y=\"" + svg_num(top) + "\" width=\"" + svg_num(right - left) + "\" height=\"" + svg_num(bottom - top) + "\"/>";
  }
  draw_axes(body, xa, ya, input_axis_title(first), input_axis_title(second, kTurnedTitleWidth), context.reading);
  const std::string cx = svg_num(axis_pixel(xa, first.value)), cy = svg_num(axis_pixel(ya, second.value));
  // SVG paints in document order, so the marker has to follow the cells to stay visible.
  body += "<circle class=\"qvp-k\" cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"8\"/><circle class=\"qvp-m\" cx=\"" + cx +
          "\" cy=\"" + cy + "\" r=\"4\"/>";
  std::vector<LegendEntry> legend;
  for (std::size_t c = 0; c < categories.size(); ++c) legend.push_back({categories[c], series_class(SeriesPart::Swatch, c)});
  draw_legend(body, legend);

  const std::string label = capitalize_first(output_label(context.outputs, OutputPick{*first.label_output, std::nullopt}));
  draft.title = capitalize_first(output_title(context.outputs, OutputPick{*first.label_output, std::nullopt})) + " over " +
                input_display_name(first) + " and " + input_display_name(second);
  draft.description = label + " for " + std::to_string(cells.size()) + " " + std::to_string(xs.size()) + " x " +
                      std::to_string(ys.size()) + " combinations of " + input_display_name(first) + " and " +
                      input_display_name(second) +
                      " around your inputs (the other inputs as entered); the ring marks your inputs, which give " +
                      output_category(context.outputs, first.label_output).value_or("") + ". Blank cells admit no answer.";
  return draft;
}

}  // namespace qv
