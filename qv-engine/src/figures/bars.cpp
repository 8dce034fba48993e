#include <algorithm>
#include <cmath>
#include <limits>

#include "qv/figures_measure.hpp"
#include "qv/figures_plot.hpp"
#include "qv/figures_text.hpp"
#include "qv/py_repr.hpp"

namespace qv {

namespace {

constexpr double kPlotLeft = 96.0, kPlotRight = 504.0;

bool clear_of(const TextBox& box, const std::vector<TextBox>& placed) {
  // Inside the plot's height, and right of the tick labels (which end at x 90) within the frame.
  if (box.left < 92.0 || box.right > 518.0 || box.top < 45.0 || box.bottom > 277.0) return false;
  // Neighbouring labels keep a few units apart, so that two numbers never read as one.
  const TextBox spaced{box.left - 3.0, box.top, box.right + 3.0, box.bottom};
  return std::none_of(placed.begin(), placed.end(), [&](const TextBox& b) { return boxes_overlap(spaced, b); });
}

// A bar's value: past the bar's end (above a bar that rises, below one that hangs) when that is clear of the
// other labels and inside the plot; else inside the bar at its end when the bar is long enough; else, for a
// hanging bar, just above the zero line; else left out, the axis giving the value.
void place_value_label(std::string& body, std::vector<TextBox>& placed, const std::string& text, double centre,
                       double bar_width, bool rises, double bar_top, double bar_bottom, double baseline) {
  const double ascent = text_ascent(kBarValueText), descent = text_descent(kBarValueText);
  const double w = text_width(text, kBarValueText);
  // Centred on the bar; a label wider than the bar at the plot's edge moves inward, by at most half the bar.
  const double cx = std::clamp(std::clamp(centre, kPlotLeft + 2.0 + w / 2.0, kPlotRight - 2.0 - w / 2.0), centre - bar_width / 2.0,
                               centre + bar_width / 2.0);
  const double outside = rises ? std::max(bar_top - 4.0, 55.0) : bar_bottom + 4.0 + ascent;
  const double inside = rises ? bar_top + 4.0 + ascent : bar_bottom - 4.0 - descent;
  std::vector<double> baselines{outside};
  if (bar_bottom - bar_top >= ascent + descent + 8.0 && w <= bar_width - 2.0) {
    // A bar reaching the top of the plot has its value inside, not pressed against the frame.
    const bool pressed = rises && bar_top - 4.0 < 58.0;
    baselines.insert(pressed ? baselines.begin() : baselines.end(), inside);
  }
  if (!rises) baselines.push_back(baseline - 4.0 - descent);
  for (double y : baselines) {
    const TextBox box = text_box(cx, y, "middle", text, kBarValueText);
    if (!clear_of(box, placed)) continue;
    placed.push_back(box);
    body += "<text class=\"qvp-bt\" x=\"" + svg_num(cx) + "\" y=\"" + svg_num(y) + "\" text-anchor=\"middle\">" +
            xml_escape(text) + "</text>";
    return;
  }
}

// An option without an answer keeps its empty slot, marked "no answer" just above the zero line (turned
// upright when the slot is too narrow for it across).
void write_missing_marks(std::string& body, const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                         double slot, double baseline, std::vector<TextBox>& placed) {
  if (series.size() != 1) return;
  static constexpr std::string_view kMark = "no answer";
  const double w = text_width(kMark, kLegendText);
  for (std::size_t l = 0; l < categories.size(); ++l) {
    if (l < series[0].values.size() && series[0].values[l]) continue;
    const double cx = 96.0 + (static_cast<double>(l) + 0.5) * slot;
    const double y = std::min(baseline, 276.0) - 4.0;
    if (w <= slot - 4.0) {
      const TextBox box = text_box(cx, y - text_descent(kLegendText), "middle", kMark, kLegendText);
      if (!clear_of(box, placed)) continue;
      placed.push_back(box);
      body += "<text class=\"qvp-lt\" x=\"" + svg_num(cx) + "\" y=\"" + svg_num(box.bottom - text_descent(kLegendText)) +
              "\" text-anchor=\"middle\">" + std::string(kMark) + "</text>";
    } else {
      const double x = cx + text_ascent(kLegendText) / 2.0 - 1.0;
      const TextBox box{x - text_ascent(kLegendText), y - w, x + text_descent(kLegendText), y};
      if (!clear_of(box, placed)) continue;
      placed.push_back(box);
      body += "<text class=\"qvp-lt\" transform=\"translate(" + svg_num(x) + "," + svg_num(y) + ") rotate(-90)\">" +
              std::string(kMark) + "</text>";
    }
  }
}

// Category labels under their bars; labels wider than their slot go on two rows, under alternate bars, each
// with two slots of room, and are shortened at a word to that room (a label of many characters, as a long
// category name, is first cut to a few dozen). A label near the frame's edge moves inside.
void write_category_labels(std::string& body, const std::vector<std::string>& categories, double slot, std::size_t every) {
  std::vector<std::string> labels;
  bool fit_one_row = true;
  for (std::size_t l = 0; l < categories.size(); l += every) {
    labels.push_back(truncate_text(categories[l], 40));
    fit_one_row = fit_one_row && text_width(labels.back(), kTickText) <= slot * static_cast<double>(every) - 4.0;
  }
  const double room = slot * static_cast<double>(every) * (fit_one_row ? 1.0 : 2.0) - 4.0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::size_t l = i * every;
    const std::string text = fit_text(labels[i], kTickText, room);
    const double w = text_width(text, kTickText);
    const double cx = std::clamp(96.0 + (static_cast<double>(l) + 0.5) * slot, 2.0 + w / 2.0, 518.0 - w / 2.0);
    const char* y = fit_one_row ? "298" : i % 2 == 0 ? "297" : "311";
    body += "<text class=\"qvp-t\" x=\"" + svg_num(cx) + "\" y=\"" + y + "\" text-anchor=\"middle\">" + xml_escape(text) +
            "</text>";
  }
}

}  // namespace

std::string draw_bars(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                      const std::vector<std::size_t>& highlights, std::string_view x_title,
                      std::string_view y_title, std::string_view note) {
  double ymin = std::numeric_limits<double>::infinity();
  double ymax = -ymin;
  bool any = false;
  for (const auto& s : series)
    for (const auto& v : s.values)
      if (v) {
        any = true;
        if (std::isnan(*v)) continue;
        ymin = std::min(ymin, *v);
        ymax = std::max(ymax, *v);
      }
  if (categories.empty() || !any) return {};
  PlotAxis y{0.0, 1.0, 278.0, 44.0, false};
  double baseline = 278.0;
  if (ymin > 0.0 && ymax / ymin > 10000.0 && std::isfinite(ymax)) {
    y = PlotAxis{ymin / 1.3, std::min(1.3 * ymax, std::numeric_limits<double>::max()), 278.0, 44.0, true};
  } else {
    auto [bottom, top] = widen_range(std::min(ymin, 0.0), std::max(ymax, 0.0));
    const double pad = 0.06 * (top - bottom);
    std::tie(y.lo, y.hi) = widen_range(bottom - pad, top + pad);
    baseline = axis_pixel(y, 0.0);
  }
  std::string body;
  draw_axes(body, std::nullopt, y, x_title, y_title, note);

  const std::size_t n = categories.size();
  const std::size_t s = std::max<std::size_t>(series.size(), 1);
  const double slot = 408.0 / static_cast<double>(n);
  const double step = std::min(0.78 * slot / static_cast<double>(s), 60.0);
  const double width = std::max(step - 1.0, 1.0);
  const std::size_t every = std::max<std::size_t>((n + 13) / 14, 1);
  const bool value_labels = s * n <= 16;
  const bool by_series = series.size() >= 2 || highlights.empty();
  std::vector<TextBox> placed;
  for (std::size_t l = 0; l < n; ++l) {
    const double cx = 96.0 + (static_cast<double>(l) + 0.5) * slot;
    for (std::size_t k = 0; k < series.size(); ++k) {
      if (l >= series[k].values.size() || !series[k].values[l]) continue;
      const double v = *series[k].values[l];
      const double x = cx - static_cast<double>(s) * step / 2.0 + static_cast<double>(k) * step;
      const double py = axis_pixel(y, v);
      const double top = std::min(py, baseline);
      const double h = std::max(std::fabs(py - baseline), 0.5);
      const bool highlighted = std::find(highlights.begin(), highlights.end(), l) != highlights.end();
      const char* cls = by_series ? series_class(SeriesPart::Swatch, k) : highlighted ? "qvp-b" : "qvp-b4";
      body += "<rect class=\"" + std::string(cls) + "\" x=\"" + svg_num(x) + "\" y=\"" + svg_num(top) + "\" width=\"" +
              svg_num(width) + "\" height=\"" + svg_num(h) + "\"/>";
      if (value_labels) place_value_label(body, placed, format_sig(v, 4), x + step / 2.0, width, v >= 0.0, top, top + h, baseline);
    }
  }
  write_missing_marks(body, categories, series, slot, baseline, placed);
  write_category_labels(body, categories, slot, every);
  if (series.size() >= 2) {
    std::vector<LegendEntry> entries;
    for (std::size_t k = 0; k < series.size(); ++k) entries.push_back({series[k].name, series_class(SeriesPart::Swatch, k)});
    draw_legend(body, entries);
  }
  return body;
}

namespace {

// " (kg)" after the name of a quantity with a unit; nothing for a plain number.
std::string unit_suffix(std::string_view unit) { return unit_is_plain(unit) ? "" : " (" + std::string(unit) + ")"; }

}  // namespace

std::optional<FigureDraft> draw_entry_bars(const FigureContext& context, std::size_t min_entries) {
  for (const ResultOutput& o : context.outputs) {
    if (!o.value.is_object()) continue;
    const auto& members = o.value.members();
    if (o.value.find("re") && o.value.find("im")) continue;
    if (members.size() > 30 || members.size() < min_entries) continue;
    std::vector<std::pair<std::string, double>> pairs;
    for (const auto& [key, value] : members)
      if (const auto x = json_finite_number(value)) pairs.emplace_back(key, *x);
    if (pairs.size() < min_entries) continue;
    const std::string label = output_label(context.outputs, OutputPick{o.name, std::nullopt});
    std::vector<std::string> categories;
    BarSeries bars{o.name, {}};
    std::vector<std::string> described;
    for (const auto& [key, x] : pairs) {
      categories.push_back(truncate_text(key, 10));
      bars.values.emplace_back(x);
      described.push_back(key + " " + format_sig(x, 4));
    }
    FigureDraft draft;
    draft.body = draw_bars(categories, {bars}, {}, "", label, context.reading);
    draft.title = quantity_phrase(lowercase_first_word(output_title(context.outputs, OutputPick{o.name, std::nullopt})) +
                                  unit_suffix(o.unit));
    draft.description = capitalize_first(lowercase_first_word(label)) + " for your inputs: " + join_texts(described, ", ") + ".";
    return draft;
  }
  return std::nullopt;
}

std::optional<FigureDraft> draw_answer_bars(const FigureContext& context, std::size_t min_answers) {
  std::vector<std::pair<const ResultOutput*, double>> numeric;
  for (const ResultOutput& o : context.outputs)
    if (const auto x = json_finite_number(o.value)) numeric.emplace_back(&o, *x);
  if (numeric.empty()) return std::nullopt;
  // The largest group of one unit; on a tie the group of the earliest answer.
  std::string unit;
  std::size_t best = 0;
  for (const auto& [o, x] : numeric) {
    const std::size_t size = static_cast<std::size_t>(
        std::count_if(numeric.begin(), numeric.end(), [&](const auto& m) { return m.first->unit == o->unit; }));
    if (size > best) {
      best = size;
      unit = o->unit;
    }
  }
  if (best < min_answers) return std::nullopt;
  std::vector<std::string> categories;
  BarSeries bars;
  std::vector<std::string> described;
  const ResultOutput* first = nullptr;
  for (const auto& [o, x] : numeric) {
    if (o->unit != unit || categories.size() == 12) continue;
    if (!first) first = o;
    categories.push_back(truncate_text(o->name, 12));
    bars.values.emplace_back(x);
    described.push_back(o->name + " (" + (o->meaning.empty() ? o->name : o->meaning) + ") = " + format_sig(x, 4));
  }
  const std::string y_title = unit_is_plain(unit) ? "Value" : "Value (" + unit + ")";
  FigureDraft draft;
  draft.body = draw_bars(categories, {bars}, {}, "", y_title, context.reading);
  std::string prefix;
  if (best == 1) {
    draft.title = quantity_phrase(
        lowercase_first_word(output_title(context.outputs, OutputPick{first->name, std::nullopt})) + unit_suffix(unit));
    prefix = "The answer";
  } else {
    draft.title = "The computed values side by side";
    prefix = "Every answer of one unit";
  }
  draft.description = prefix + " for your inputs: " + join_texts(described, "; ") + ".";
  return draft;
}

}  // namespace qv
