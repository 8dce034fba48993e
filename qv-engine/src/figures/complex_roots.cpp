/*
 * Draws the complex-valued outputs of an answer as labelled points in the plane and, given an axis
 * to vary, the path each one takes as that input changes. The names are fixed first, from at most
 * four outputs, and index r then means the same output in the names, samples and tracks. The view
 * is computed from all the points before anything is drawn, since each pixel position depends on
 * it.
 */
#include <algorithm>
#include <cmath>

#include "qv/figures_plot.hpp"
#include "qv/figures_special.hpp"
#include "qv/figures_text.hpp"
#include "qv/py_repr.hpp"

namespace qv {

namespace {

constexpr std::size_t kMaxRoots = 4;

using ComplexPoint = std::pair<double, double>;

struct Root {
  std::string name;
  double re = 0.0;
  double im = 0.0;
};

struct TraceSample {
  double x = 0.0;
  std::vector<std::optional<ComplexPoint>> points;  // one per root name
};

// Checks only that both members exist, so an output can be listed by name and still give no point
// when complex_from_json returns nothing for it.
bool is_complex_object(const json::Value& value) {
  return value.is_object() && value.find("re") && value.find("im");
}

std::optional<ComplexPoint> root_value(const std::vector<ResultOutput>& outputs, const std::string& name) {
  for (const ResultOutput& o : outputs)
    if (o.name == name) return complex_from_json(o.value);
  return std::nullopt;
}

std::string root_text(const Root& root) { return root.name + " = " + complex_text(root.re, root.im); }

}  // namespace

std::optional<FigureDraft> draw_complex_roots(SampleBudget& budget, const FigureContext& context,
                                              const SampleAxis* varied) {
  std::vector<std::string> names;
  for (const ResultOutput& o : context.outputs)
    if (is_complex_object(o.value) && names.size() < kMaxRoots) names.push_back(o.name);
  if (names.empty()) return std::nullopt;
  std::vector<Root> roots;
  for (const std::string& name : names)
    if (const auto c = root_value(context.outputs, name)) roots.push_back(Root{name, c->first, c->second});

  std::vector<std::vector<PlotPoint>> tracks(names.size());
  if (varied) {
    const std::uint64_t n = samples_left(budget);
    const std::uint64_t spread = std::max<std::uint64_t>(n * 3 / 10, std::min<std::uint64_t>(n, 9));
    // Three tenths of the samples are used, raised to nine where that many are left, and kept
    // within 2 to 31: n = 50 gives 15, n = 20 gives 9 rather than 6, n = 200 gives 31.
    const std::uint64_t k = std::clamp<std::uint64_t>(spread, 2, 31);
    const std::vector<double> xs = sample_points(*varied, k);
    std::vector<TraceSample> samples;
    for (std::size_t index : bisection_order(xs.size())) {
      if (!sample_admits_solve(budget)) break;
      const auto answer = sample_solve(budget, inputs_with_value(context.request_inputs, *varied, xs[index]));
      // A failed solve loses just this sample, whereas a budget that admits no further solve ends
      // the loop above.
      if (!answer) continue;
      const std::vector<ResultOutput> outputs = result_outputs(*budget.model, budget.key, *answer);
      TraceSample sample{xs[index], {}};
      for (const std::string& name : names) sample.points.push_back(root_value(outputs, name));
      samples.push_back(std::move(sample));
    }
    // The samples were taken in the order given by bisection_order, so they are put back in order
    // of x; otherwise the curve would join points that are not neighbours.
    std::stable_sort(samples.begin(), samples.end(), [](const TraceSample& a, const TraceSample& b) { return a.x < b.x; });
    for (const TraceSample& sample : samples)
      for (std::size_t r = 0; r < names.size(); ++r)
        if (sample.points[r]) tracks[r].push_back(*sample.points[r]);
  }

  bool unit_circle = false;
  for (const ResultOutput& o : context.outputs)
    if (o.meaning.find("radius") != std::string::npos || o.name == "radius") unit_circle = true;
  std::vector<double> res, ims;
  for (const auto& track : tracks)
    for (const PlotPoint& p : track) res.push_back(p->first), ims.push_back(p->second);
  for (const Root& root : roots) res.push_back(root.re), ims.push_back(root.im);
  // The origin is added in every case, which also keeps both lists non-empty when no root could be
  // read.
  res.push_back(0.0), ims.push_back(0.0);
  if (unit_circle) {
    // The corners of the unit square bring the whole circle into view even when the roots lie
    // close to the origin.
    res.insert(res.end(), {-1.0, 1.0});
    ims.insert(ims.end(), {-1.0, 1.0});
  }
  const auto [xa, ya] = plane_view(res, ims);

  FigureDraft draft;
  std::string& body = draft.body;
  draw_axes(body, xa, ya, "Real part", "Imaginary part", context.reading);
  open_plot_clip(body);
  if (unit_circle) {
    const double ox = axis_pixel(xa, 0.0);
    // The radius is measured along the horizontal axis alone, so the circle relies on plane_view
    // giving both axes the same scale.
    body += "<circle class=\"qvp-c4\" stroke-dasharray=\"5 4\" cx=\"" + svg_num(ox) + "\" cy=\"" + svg_num(axis_pixel(ya, 0.0)) +
            "\" r=\"" + svg_num(std::fabs(axis_pixel(xa, 1.0) - ox)) + "\"/>";
  }
  for (std::size_t r = 0; r < tracks.size(); ++r) {
    const std::string d = curve_path_data(tracks[r], xa, ya);
    if (!d.empty()) body += "<path class=\"" + std::string(series_class(SeriesPart::Curve, r)) + "\" d=\"" + d + "\"/>";
  }
  // Closes the group opened by open_plot_clip, so the markers and labels that follow are not
  // clipped.
  body += "</g>";
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const double px = axis_pixel(xa, roots[i].re), py = axis_pixel(ya, roots[i].im);
    texts.push_back(root_text(roots[i]));
    // Labels step down 16 pixels per root, at -8, 8 and 24 from their own points, which keeps the
    // names of coinciding roots apart.
    body += "<circle class=\"qvp-m\" cx=\"" + svg_num(px) + "\" cy=\"" + svg_num(py) + "\" r=\"6\"/><text class=\"qvp-mt\" x=\"" +
            svg_num(px + 9.0) + "\" y=\"" + svg_num(py - 8.0 + 16.0 * static_cast<double>(i)) + "\">" + xml_escape(texts.back()) +
            "</text>";
  }

  draft.title = "The roots in the complex plane";
  // Without a root that reads, the sentence names the answers that were not numbers.
  draft.description = texts.empty() ? "Your inputs give no finite value of " + join_texts(names, ", ") + "."
                                    : "Your inputs give " + join_texts(texts, ", ") + ".";
  if (varied) {
    const std::string name = input_display_name(*varied);
    const auto [lo, hi] = input_range(*varied);
    draft.title += " as " + name + " varies";
    draft.description += " The lines trace each root as " + name + " runs from " + format_sig(lo, 4) + " to " +
                         format_sig(hi, 4) + " (the other inputs as entered).";
  }
  if (unit_circle) draft.description += " Dashed: the unit circle.";
  return draft;
}

}  // namespace qv
