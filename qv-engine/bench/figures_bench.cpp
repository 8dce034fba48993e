// Drawing and framing a typical range plot: two curves of 41 points with the your-input marker, axes, a legend and
// the answer note, wrapped into its SVG document.
#include <cmath>

#include <benchmark/benchmark.h>

#include "qv/figures.hpp"
#include "qv/figures_plot.hpp"

namespace {

// Times drawing the plot body alone and then drawing plus framing, so the difference between the
// two figures is roughly the cost of frame_figure. Both benchmarks build the same series before
// their loops and pass the same ranges, marker and texts, which have to agree with the series made
// here.
std::vector<qv::PlotSeries> typical_series() {
  std::vector<qv::PlotSeries> series(2);
  series[0].name = "lower";
  series[1].name = "upper";
  for (int i = 0; i < 41; ++i) {
    // Steps of 0.075 cover 0.5 to 3.5, the x range passed to draw_plot_frame. At i = 20, x is 2,
    // where the curves give 0.2 + 0.1 * ln 2 = 0.2693 and 0.7 + 0.05 * sqrt 2 = 0.7707, the
    // numbers quoted in the labels.
    const double x = 0.5 + 3.0 * i / 40.0;
    series[0].points.emplace_back(std::pair(x, 0.2 + 0.1 * std::log(x)));
    series[1].points.emplace_back(std::pair(x, 0.7 + 0.05 * std::sqrt(x)));
  }
  return series;
}

void BM_RangePlotBody(benchmark::State& state) {
  const auto series = typical_series();
  for (auto _ : state) {
    std::string body = qv::draw_plot_frame(series, {}, 0.5, 3.5, "Prior successes (alpha)", "Value", std::pair(2.0, 0.27),
                                           "lower = 0.2693 at alpha = 2", "lower = 0.2693;  upper = 0.7707", false, false);
    benchmark::DoNotOptimize(body);
  }
}
BENCHMARK(BM_RangePlotBody);

void BM_RangePlotFramed(benchmark::State& state) {
  const auto series = typical_series();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // A new vector in each iteration keeps figures from piling up across iterations, and makes
    // front() below refer to this iteration's result.
    std::vector<qv::Figure> figures;
    qv::frame_figure(" Your inputs: alpha = 2, beta = 3, level = 0.95.", "beta-credible-interval", figures,
                     qv::FigureDraft{"Lower bound as prior successes varies",
                                     qv::draw_plot_frame(series, {}, 0.5, 3.5, "Prior successes (alpha)", "Value",
                                                         std::pair(2.0, 0.27), "lower = 0.2693 at alpha = 2",
                                                         "lower = 0.2693;  upper = 0.7707", false, false),
                                     "Lower and upper bound as alpha runs from 0.5 to 3.5."});
    bytes = figures.front().svg.size();
    benchmark::DoNotOptimize(figures);
  }
  state.counters["svg_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RangePlotFramed);

}  // namespace
