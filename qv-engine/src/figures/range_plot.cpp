/*
 * Draws how a result responds when one input is swept while the other inputs keep their entered
 * values. Sampler gathers samples by solving at chosen positions; draw_range_plot then sorts them,
 * decides whether enough of them answered and whether anything changes, and turns them into
 * curves, shaded bands and the wording around the plot. The shared SampleBudget limits the solves,
 * so a sweep can end with fewer samples than planned. An empty optional means the samples do not
 * support a plot.
 */
#include <algorithm>
#include <cmath>

#include "qv/figures.hpp"
#include "qv/figures_measure.hpp"
#include "qv/figures_plot.hpp"
#include "qv/figures_text.hpp"
#include "qv/py_repr.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

// An unanswered position still gets a sample, with empty values and no label, so that later steps
// can count it and leave an empty entry in the curves.
struct RangeSample {
  std::vector<std::optional<double>> values;  // one per pick
  double x = 0.0;
  std::optional<std::string> label;
  bool answered() const {
    return label.has_value() || std::any_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
  }
};

// With a = 2, b = 6 and m = 4, i = 1 gives 3. If b - a overflows, the weighted form in
// spread_point takes over.
double refine_point(double a, double b, double i, double m) {
  const double x = a + (b - a) * i / m;
  return std::isfinite(x) ? x : spread_point(a, b, i, m);
}

// Holds references to the budget, context and axis, so it must not outlive them. The samples stay
// in solving order until sort_by_x runs.
struct Sampler {
  SampleBudget& budget;
  const FigureContext& context;
  const SampleAxis& axis;
  std::vector<RangeSample> samples;
  std::vector<double> too_long;

  RangeSample read(const std::vector<ResultOutput>& outputs, double x) const {
    RangeSample s;
    s.x = x;
    // Slot k of values belongs to axis.picks[k]; the curve building in draw_range_plot relies on
    // that.
    for (const OutputPick& pick : axis.picks) s.values.push_back(output_number(outputs, pick));
    s.label = output_category(outputs, axis.label_output);
    return s;
  }

  // The answer for the entered value is already in context.outputs, so this sample costs no solve.
  void add_base() { samples.push_back(read(context.outputs, axis.value)); }

  // A failed solve is recorded in one of two ways. If the limit was hit, x goes to too_long and is
  // reported apart; otherwise an empty sample marks the gap.
  void solve_point(double x) {
    const auto answer = sample_solve(budget, inputs_with_value(context.request_inputs, axis, x));
    if (!answer) {
      if (budget.limit_hit) {
        too_long.push_back(x);
        return;
      }
      RangeSample empty;
      empty.x = x;
      // One empty slot per pick keeps values[k] in range for unanswered samples too.
      empty.values.assign(axis.picks.size(), std::nullopt);
      samples.push_back(std::move(empty));
      return;
    }
    samples.push_back(read(result_outputs(*budget.model, budget.key, *answer), x));
  }

  // Looks in too_long as well, so a later pass does not spend another solve on a position that
  // already ran into the limit.
  bool known(double x) const {
    return std::any_of(samples.begin(), samples.end(), [&](const RangeSample& s) { return s.x == x; }) ||
           std::find(too_long.begin(), too_long.end(), x) != too_long.end();
  }

  // Takes the ends first and then midpoints, so a budget that runs out midway still leaves samples
  // spread over the range.
  void spread_pass(const std::vector<double>& points) {
    // Relative to the entered value: 50 gives 5e-11. The 1e-300 floor keeps the tolerance above
    // zero when the value is 0.
    const double tolerance = 1e-12 * std::max(std::fabs(axis.value), 1e-300);
    for (std::size_t position : bisection_order(points.size())) {
      const double x = points[position];
      if (known(x)) continue;
      if (std::fabs(x - axis.value) <= tolerance) {
        add_base();
        continue;
      }
      // Skips on instead of stopping, because the entered value may come later in the order and
      // needs no solve.
      if (!sample_admits_solve(budget)) continue;
      solve_point(x);
    }
  }

  void sort_by_x() {
    std::stable_sort(samples.begin(), samples.end(), [](const RangeSample& a, const RangeSample& b) { return a.x < b.x; });
  }

  // Walks outward from the entered value in the order -1, +1, -2, +2, so the samples stay centred
  // on it. The walk ends at 16 answered samples, when the budget admits no more, at the attempt
  // limit or after 400 steps each way.
  void unit_steps(std::size_t p) {
    add_base();
    // Counts solves, answered or not: p = 10 allows 96 and p = 30 allows 120.
    const std::size_t attempts_allowed = 4 * std::max<std::size_t>(24, p);
    std::size_t attempts = 0;
    for (int k = 1; k <= 400; ++k) {
      for (const double candidate : {axis.value - k, axis.value + k}) {
        const auto answered = std::count_if(samples.begin(), samples.end(), [](const RangeSample& s) { return s.answered(); });
        if (answered > 15 || !sample_admits_solve(budget)) return;
        // A position outside the limits uses no attempt, so the walk can go on along the other
        // side.
        if ((axis.min && candidate < *axis.min) || (axis.max && candidate > *axis.max)) continue;
        if (attempts == attempts_allowed) return;
        solve_point(candidate);
        ++attempts;
      }
    }
  }

  // Looks closer at the stretch that has answers when less than half of the samples do. The
  // samples must be sorted first, since the neighbours of the answered ones are found by index.
  void refine() {
    std::vector<std::size_t> answered;
    for (std::size_t i = 0; i < samples.size(); ++i)
      if (samples[i].answered()) answered.push_back(i);
    if (answered.empty() || 2 * answered.size() >= samples.size() || samples_left(budget) < 8) return;
    // One sample beyond the answered stretch on each side, so that its edges lie inside the new
    // span. With answers at indexes 8 to 11 of 20, the span runs from sample 7 to sample 12.
    const std::size_t lo_index = answered.front() == 0 ? 0 : answered.front() - 1;
    const std::size_t hi_index = std::min(answered.back() + 1, samples.size() - 1);
    const double a = samples[lo_index].x;
    const double b = samples[hi_index].x;
    const auto n = static_cast<double>(samples_left(budget));
    // About half of what is left, held between 8 and 25: 40 left gives 20, 10 gives 8 and 100
    // gives 25. m counts intervals, so the loop below adds m - 1 points and omits the two ends,
    // which are already sampled.
    const auto m = static_cast<std::size_t>(std::min(std::max(std::min(n, 8.0), std::floor(0.5 * n)), 25.0));
    std::vector<double> points;
    for (std::size_t i = 1; i < m; ++i) points.push_back(refine_point(a, b, static_cast<double>(i), static_cast<double>(m)));
    spread_pass(points);
  }
};

std::string unit_of(const std::vector<ResultOutput>& outputs, std::string_view name) {
  for (const ResultOutput& o : outputs)
    if (o.name == name) return o.unit;
  return {};
}

}  // namespace

std::optional<FigureDraft> draw_range_plot(SampleBudget& budget, const FigureContext& context, const SampleAxis& axis,
                                           std::size_t p) {
  if (axis.picks.empty() && !axis.label_output) return std::nullopt;
  Sampler sampler{budget, context, axis, {}, {}};
  if (axis.whole_wide) {
    sampler.unit_steps(p);
    if (sampler.samples.size() < 2) return std::nullopt;
    sampler.sort_by_x();
  } else {
    sampler.spread_pass(sample_points(axis, std::max<std::size_t>(3, p)));
    if (sampler.samples.size() >= 2) sampler.sort_by_x();
    // Whole-number, stepped and listed axes have set positions, and refinement would put points
    // between them.
    if (!axis.whole && !axis.step && !axis.points) {
      const std::size_t before = sampler.samples.size();
      sampler.refine();
      if (sampler.samples.size() != before && sampler.samples.size() >= 2) sampler.sort_by_x();
    }
  }
  std::vector<RangeSample>& samples = sampler.samples;

  // These pointers aim into samples, so they hold only until the erase further down shifts its
  // elements; the count is saved for the description.
  std::vector<const RangeSample*> answered;
  for (const RangeSample& s : samples)
    if (s.answered()) answered.push_back(&s);
  const std::size_t minimum = axis.whole || axis.step ? 2 : 3;
  if (answered.size() < minimum) return std::nullopt;
  const std::size_t n_answered = answered.size();

  std::vector<double> ys;
  std::vector<std::string> distinct;
  bool labels_vary = false;
  std::optional<std::string> first_label;
  for (const RangeSample* s : answered) {
    for (const auto& v : s->values)
      if (v) ys.push_back(*v);
    if (s->label) {
      if (!first_label) first_label = s->label;
      if (*s->label != *first_label) labels_vary = true;
      if (std::find(distinct.begin(), distinct.end(), *s->label) == distinct.end()) distinct.push_back(*s->label);
    }
  }
  // Bands need two to four different labels, as a single one would leave nothing to tell apart.
  const bool shading = distinct.size() <= 4 && labels_vary;
  // Stays true when there are no numbers at all, which leaves out curves and marker and lets the
  // bands stand alone.
  bool flat = true;
  if (ys.empty()) {
    if (!shading) return std::nullopt;
  } else {
    const double ymin = *std::min_element(ys.begin(), ys.end());
    const double ymax = *std::max_element(ys.begin(), ys.end());
    // Relative to the larger magnitude, so rounding noise does not pass for a curve: around 1000,
    // a spread up to 1e-9 is flat.
    flat = ymax - ymin <= 1e-12 * std::max(std::fabs(ymax), std::fabs(ymin));
    if (flat && !shading) return std::nullopt;
  }
  std::optional<double> y0;
  if (!axis.picks.empty()) y0 = output_number(context.outputs, axis.picks.front());

  double xmin = answered.front()->x, xmax = answered.front()->x;
  for (const RangeSample* s : answered) {
    xmin = std::min(xmin, s->x);
    xmax = std::max(xmax, s->x);
  }
  // The entered value may lie beyond the answered samples, so the range is widened to show it:
  // answers from 2 to 8 with an entered 10 give 2 to 10.
  const double plot_lo = std::min(xmin, axis.value);
  const double plot_hi = std::max(xmax, axis.value);
  // Just unanswered samples can fall outside these bounds, as xmin and xmax span the answered
  // ones.
  std::erase_if(samples, [&](const RangeSample& s) { return s.x < plot_lo || s.x > plot_hi; });

  std::vector<PlotSeries> series;
  if (!flat) {
    for (std::size_t k = 0; k < axis.picks.size(); ++k) {
      PlotSeries s{output_ref_name(axis.picks[k]), {}};
      std::size_t present = 0;
      for (const RangeSample& sample : samples) {
        if (sample.values[k]) {
          s.points.emplace_back(std::pair{sample.x, *sample.values[k]});
          ++present;
        } else {
          s.points.emplace_back(std::nullopt);
        }
      }
      // A curve needs two points, so series may hold fewer entries than axis.picks.
      if (present >= 2) series.push_back(std::move(s));
    }
  }
  std::vector<ShadeSample> bands;
  if (shading)
    for (const RangeSample& s : samples) bands.push_back({s.x, s.label});

  const std::vector<ResultOutput>& outputs = context.outputs;
  std::string y_title;
  if (!series.empty()) {
    const OutputPick& first = axis.picks.front();
    if (axis.picks.size() == 1 || series.size() == 1) {
      y_title = output_label(outputs, first);
      if (text_width(y_title, kAxisTitleText) > kTurnedTitleWidth) {
        y_title = output_ref_name(first);
        const std::string unit = unit_of(outputs, first.name);
        if (!unit_is_plain(unit)) y_title += " (" + unit + ")";
      }
    } else {
      const std::string unit = unit_of(outputs, first.name);
      y_title = !first.index && !unit_is_plain(unit) ? "Value (" + unit + ")" : "Value";
    }
  }

  const std::string name = input_display_name(axis);
  const std::string unit_part = unit_is_plain(axis.shown_unit) ? "" : " " + axis.shown_unit;
  std::optional<std::pair<double, double>> marker;
  if (!flat && y0) marker = std::pair{axis.value, *y0};
  const std::string short_name = axis.picks.empty() ? std::string() : output_ref_name(axis.picks.front());
  const std::string marker_text = marker ? short_name + " = " + format_sig(*y0, 4) + " at " + name + " = " + format_sig(axis.value, 4)
                                         : "your " + name + " = " + format_sig(axis.value, 4);

  FigureDraft draft;
  draft.body = draw_plot_frame(series, bands, plot_lo, plot_hi, input_axis_title(axis), y_title, marker, marker_text,
                               context.reading, axis.whole || axis.step.has_value(), axis.decades, axis.value);
  std::string phrase;
  if (!axis.picks.empty() && !flat)
    phrase = output_title(outputs, axis.picks.front());
  else if (axis.label_output)
    phrase = output_title(outputs, OutputPick{*axis.label_output, std::nullopt});
  // A plain input is named as a title names it; an entry of a list or matrix keeps the words that say which.
  const std::string input = is_plain_axis(axis) ? title_phrase(input_phrase(axis.label), kTitleInputChars)
                                                : shorten_at_word(input_phrase(axis.label), kTitleInputChars);
  draft.title = capitalize_first(phrase) + " as " + lowercase_first_word(input) + " varies";

  std::string description = capitalize_first(phrase) + " as " + name + " runs from " +
                            format_sig(xmin, 4) + " to " + format_sig(xmax, 4) + unit_part +
                            ", every other input as you entered it (" + std::to_string(n_answered) + " solutions).";
  // Counted after the trimming above, so positions outside the plotted range enter neither number.
  const auto unanswered = static_cast<std::size_t>(
      std::count_if(samples.begin(), samples.end(), [](const RangeSample& s) { return !s.answered(); }));
  if (unanswered > 0)
    description += " Values in this range where the inputs admit no answer (" + std::to_string(unanswered) + " of " +
                   std::to_string(samples.size()) + ") are left out.";
  // too_long was not trimmed along with samples, hence the range test here.
  const auto stopped = static_cast<std::size_t>(std::count_if(sampler.too_long.begin(), sampler.too_long.end(),
                                                              [&](double x) { return x >= plot_lo && x <= plot_hi; }));
  if (stopped > 0)
    description += std::string(" ") + std::to_string(stopped) + " value" + (stopped == 1 ? "" : "s") +
                   " that would take too long to compute here " + (stopped == 1 ? "is" : "are") + " left out.";
  if (marker)
    description += " Marked: your " + name + " = " + format_sig(axis.value, 4) + unit_part + " gives " + short_name +
                   " = " + format_sig(*y0, 4) + ".";
  else if (shading)
    description += " Dashed line: your " + name + " = " + format_sig(axis.value, 4) + unit_part + ".";
  if (shading) {
    // The labels stand in order of rising x, since distinct was filled from sorted samples.
    std::vector<std::string> shown(distinct.begin(), distinct.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(distinct.size(), 4)));
    description += " Shaded by " + lowercase_first_word(output_label(outputs, *axis.label_output)) + ": " +
                   join_texts(shown, ", ") + ".";
  }
  draft.description = std::move(description);
  return draft;
}

}  // namespace qv
