#include <algorithm>
#include <cmath>
#include <limits>

#include "qv/figures_plot.hpp"
#include "qv/figures_text.hpp"
#include "qv/py_repr.hpp"

namespace qv {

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
  const std::size_t label_chars = n < 9 ? 12 : 6;
  const std::size_t every = std::max<std::size_t>((n + 13) / 14, 1);
  const bool value_labels = s * n <= 16;
  const bool by_series = series.size() >= 2 || highlights.empty();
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
      if (value_labels) {
        const double ty = v >= 0.0 ? std::max(top - 4.0, 55.0) : std::max(top + std::fabs(py - baseline) + 13.0, 55.0);
        body += "<text class=\"qvp-bt\" x=\"" + svg_num(x + step / 2.0) + "\" y=\"" + svg_num(ty) +
                "\" text-anchor=\"middle\">" + xml_escape(format_sig(v, 4)) + "</text>";
      }
    }
    if (l % every == 0) {
      body += "<text class=\"qvp-t\" x=\"" + svg_num(cx) + "\" y=\"298\" text-anchor=\"middle\">" +
              xml_escape(truncate_text(categories[l], label_chars)) + "</text>";
    }
  }
  if (series.size() >= 2) {
    std::vector<LegendEntry> entries;
    for (std::size_t k = 0; k < series.size(); ++k) entries.push_back({series[k].name, series_class(SeriesPart::Swatch, k)});
    draw_legend(body, entries);
  }
  return body;
}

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
    draft.title = quantity_phrase(lowercase_first_word(label));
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
    draft.title = quantity_phrase(lowercase_first_word(output_label(context.outputs, OutputPick{first->name, std::nullopt})));
    prefix = "The answer";
  } else {
    draft.title = "The computed values side by side";
    prefix = "Every answer of one unit";
  }
  draft.description = prefix + " for your inputs: " + join_texts(described, "; ") + ".";
  return draft;
}

}  // namespace qv
