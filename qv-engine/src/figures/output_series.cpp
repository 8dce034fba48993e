/*
 * Plots the numeric lists of an answer. draw_output_series collects the outputs that are arrays of
 * 2 to 400 finite numbers and looks among them for a strictly increasing list that can serve as x
 * for others of the same length. If there is one, paired_plot draws up to three lists against it;
 * otherwise entry_plot shows the first list, with up to two related ones, entry by entry. Both
 * hand back a finished draft with body, title and description.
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

// The pointer refers to an output owned by the context, which must outlive this struct.
// draw_output_series stores only lists of two or more values, so min_element and front() are used
// on them without a check for empty.
struct ListOutput {
  const ResultOutput* output = nullptr;
  std::vector<double> values;
};

bool all_whole(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return v == std::floor(v); });
}

bool strictly_increasing(const std::vector<double>& values) {
  // Equal neighbours fail as well, so each x value belongs to exactly one point.
  for (std::size_t i = 1; i < values.size(); ++i)
    if (!(values[i] > values[i - 1])) return false;
  return true;
}

std::size_t common_prefix(const std::vector<char32_t>& a, const std::vector<char32_t>& b) {
  std::size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// Names are related when they are equal or share at least three characters at the start or at the
// end: "loss_a" and "loss_b" by their start, "x_mean" and "y_mean" by their end. Two names that
// are both under three bytes could never share that many, so they pass at once. The reversal lets
// common_prefix measure the shared ending too.
bool names_related(std::string_view a, std::string_view b) {
  if (a == b || (a.size() < 3 && b.size() < 3)) return true;
  auto ca = code_points(a), cb = code_points(b);
  if (common_prefix(ca, cb) >= 3) return true;
  std::reverse(ca.begin(), ca.end());
  std::reverse(cb.begin(), cb.end());
  return common_prefix(ca, cb) >= 3;
}

// Lists may share a plot only when length, unit, wholeness and names all agree. A list is always
// related to itself, which is how entry_plot gets the first list as its first series.
bool related(const ListOutput& target, const ListOutput& candidate) {
  return candidate.values.size() == target.values.size() && candidate.output->unit == target.output->unit &&
         all_whole(candidate.values) == all_whole(target.values) &&
         names_related(candidate.output->name, target.output->name);
}

// The accepted lists for `target`, from position `start` on, at most `limit` of them.
std::vector<const ListOutput*> next_related_lists(const std::vector<ListOutput>& lists, const ListOutput& target,
                                                  std::size_t start, std::size_t limit) {
  std::vector<const ListOutput*> out;
  for (std::size_t i = start; i < lists.size() && out.size() < limit; ++i)
    if (related(target, lists[i])) out.push_back(&lists[i]);
  return out;
}

std::pair<double, double> padded(double lo, double hi) {
  std::tie(lo, hi) = widen_range(lo, hi);
  // Adds 6 % of the span at both ends: where widen_range leaves the range as it is, 0 to 10
  // becomes -0.6 to 10.6.
  const double margin = 0.06 * (hi - lo);
  return widen_range(lo - margin, hi + margin);
}

FigureDraft paired_plot(const FigureContext& context, const ListOutput& x, const std::vector<const ListOutput*>& ys) {
  double xlo = *std::min_element(x.values.begin(), x.values.end());
  double xhi = *std::max_element(x.values.begin(), x.values.end());
  // Starting from 0 keeps zero within the y range whatever the sign of the values; the stems drawn
  // below need it as their foot.
  double ylo = 0.0, yhi = 0.0;
  for (const ListOutput* y : ys) {
    ylo = std::min(ylo, *std::min_element(y->values.begin(), y->values.end()));
    yhi = std::max(yhi, *std::max_element(y->values.begin(), y->values.end()));
  }
  std::tie(xlo, xhi) = padded(xlo, xhi);
  std::tie(ylo, yhi) = padded(ylo, yhi);
  const PlotAxis x_axis{xlo, xhi, 96.0, 504.0, false};
  // The pixel ends run from 278 to 44, since y grows downward in SVG and larger values must sit
  // higher.
  const PlotAxis y_axis{ylo, yhi, 278.0, 44.0, false};
  const std::string x_title = output_label(context.outputs, OutputPick{x.output->name, std::nullopt});
  const std::string y_title =
      ys.size() == 1 ? output_label(context.outputs, OutputPick{ys.front()->output->name, std::nullopt}) : "Value";
  FigureDraft draft;
  draw_axes(draft.body, x_axis, y_axis, x_title, y_title, context.reading);
  // Every list in ys must be as long as x, because k indexes both; draw_output_series picks them
  // that way.
  const std::size_t n = x.values.size();
  for (std::size_t i = 0; i < ys.size(); ++i) {
    std::vector<PlotPoint> points;
    for (std::size_t k = 0; k < n; ++k) points.emplace_back(std::pair{x.values[k], ys[i]->values[k]});
    draft.body += "<path class=\"" + std::string(series_class(SeriesPart::Curve, i)) + "\" d=\"" + curve_path_data(points, x_axis, y_axis) + "\"/>";
    // The curve runs through all points, but only the first 200 get a dot, and stems to the zero
    // line appear only with 40 points or fewer.
    for (std::size_t k = 0; k < std::min<std::size_t>(n, 200); ++k) {
      const std::string px = svg_num(axis_pixel(x_axis, x.values[k]));
      const std::string py = svg_num(axis_pixel(y_axis, ys[i]->values[k]));
      if (n <= 40)
        draft.body += "<line class=\"qvp-g\" x1=\"" + px + "\" y1=\"" + svg_num(axis_pixel(y_axis, 0.0)) + "\" x2=\"" + px +
                      "\" y2=\"" + py + "\"/>";
      draft.body += "<circle class=\"" + std::string(series_class(SeriesPart::Dot, i)) + "\" cx=\"" + px + "\" cy=\"" + py + "\" r=\"3.5\"/>";
    }
  }
  // A single list is already named by the y axis. With more, that axis says only "Value", and the
  // legend has to tell them apart.
  if (ys.size() >= 2) {
    std::vector<LegendEntry> entries;
    for (std::size_t i = 0; i < ys.size(); ++i) entries.push_back({ys[i]->output->name, series_class(SeriesPart::Swatch, i)});
    draw_legend(draft.body, entries);
  }
  const std::string y_words =
      ys.size() == 1 ? capitalize_first(output_title(context.outputs, OutputPick{ys.front()->output->name, std::nullopt}))
                     : "Value";
  draft.title = y_words + " against " +
                lowercase_first_word(output_title(context.outputs, OutputPick{x.output->name, std::nullopt}));
  std::vector<std::string> names;
  for (const ListOutput* y : ys) names.push_back(y->output->name);
  draft.description = "The computed " + join_texts(names, " and ") + " plotted against " + x.output->name + " (" +
                      std::to_string(n) + " points, from your inputs).";
  return draft;
}

// What the entries of a list stand for when its meaning says ("expected loss of each action": "action").
std::optional<std::string> entry_kind(std::string_view meaning) {
  const std::size_t found = meaning.starts_with("each ") ? 0 : meaning.find(" each ");
  if (found == std::string_view::npos) return std::nullopt;
  // found is 0 or the blank before "each", so searching again from there gives the start of the
  // word in both cases. In "expected loss of each action" it is 17, and 5 further on the rest is
  // "action".
  std::string_view rest = meaning.substr(meaning.find("each ", found) + 5);
  // Without a stop character, find_first_of gives npos and substr keeps the whole rest. When a
  // stop character comes first the word is empty, and nothing is returned.
  rest = rest.substr(0, rest.find_first_of(" ,;:()"));
  if (rest.empty()) return std::nullopt;
  return std::string(rest);
}

// The meaning without its "of each action" part, for an axis too short for the whole.
std::string without_entry_kind(std::string_view meaning) {
  const std::size_t at = meaning.find(" each ");
  if (at == std::string_view::npos) return std::string(meaning);
  // Drops the word before "each" as well. In "expected loss of each action" the blank is at 16,
  // the one before it at 13, and "expected loss" remains. If only one word stands before "each",
  // there is no earlier blank and that word stays.
  const std::size_t word = meaning.rfind(' ', at - 1);
  return std::string(meaning.substr(0, word == std::string_view::npos ? at : word));
}

FigureDraft entry_plot(const FigureContext& context, const std::vector<ListOutput>& lists) {
  const std::vector<const ListOutput*> series = next_related_lists(lists, lists.front(), 0, 3);
  const std::size_t n = lists.front().values.size();
  std::vector<std::string> labels;
  // The first output that is an array of exactly n texts supplies the labels; without one the
  // entries are numbered from 1.
  for (const ResultOutput& o : context.outputs) {
    if (!o.value.is_array() || o.value.items().size() != n) continue;
    if (!std::all_of(o.value.items().begin(), o.value.items().end(), [](const json::Value& v) { return v.is_string(); }))
      continue;
    for (const json::Value& v : o.value.items()) labels.push_back(truncate_text(v.as_string(), 10));
    break;
  }
  if (labels.empty())
    for (std::size_t k = 1; k <= n; ++k) labels.push_back(std::to_string(k));
  const std::string& first_unit = lists.front().output->unit;
  std::string y_title;
  const ResultOutput& first = *lists.front().output;
  if (series.size() == 1) {
    y_title = output_label(context.outputs, OutputPick{first.name, std::nullopt});
    if (text_width(y_title, kAxisTitleText) > kTurnedTitleWidth && !first.meaning.empty()) {
      // Too long for the turned axis: the words without their remarks and their "of each action", and when even
      // those do not fit, the output's name, which the answer line over the plot shows too.
      const std::string shorter =
          capitalize_first(without_entry_kind(strip_parenthetical(output_label(context.outputs, first.name))));
      y_title = (text_width(shorter, kAxisTitleText) <= kTurnedTitleWidth ? shorter : first.name) +
                (unit_is_plain(first_unit) ? "" : " (" + first_unit + ")");
    }
  } else {
    // related demands equal units, so the unit of the first list holds for all the series.
    y_title = first_unit.empty() || first_unit == "1" ? "Value" : "Value (" + first_unit + ")";
  }
  // The axis under the bars names what the entries are when the meaning says it.
  const std::string x_title = capitalize_first(entry_kind(first.meaning).value_or("entry"));
  std::vector<std::string> names;
  for (const ListOutput* s : series) names.push_back(s->output->name);
  FigureDraft draft;
  // Up to 40 entries become bars that carry the labels. Longer lists become points at x = 1 to n,
  // matching the axis range passed to draw_plot_frame, and the labels are not used.
  if (n <= 40) {
    std::vector<BarSeries> bars;
    for (const ListOutput* s : series) bars.push_back(BarSeries{s->output->name, {s->values.begin(), s->values.end()}});
    draft.body = draw_bars(labels, bars, {}, x_title, y_title, context.reading);
  } else {
    std::vector<PlotSeries> plots;
    for (const ListOutput* s : series) {
      PlotSeries p{s->output->name, {}};
      for (std::size_t k = 0; k < n; ++k) p.points.emplace_back(std::pair{static_cast<double>(k + 1), s->values[k]});
      plots.push_back(std::move(p));
    }
    draft.body = draw_plot_frame(plots, {}, 1.0, static_cast<double>(n), x_title, y_title, std::nullopt, "",
                                 context.reading, true, false);
  }
  draft.title = series.size() == 1
                    ? quantity_phrase(lowercase_first_word(output_title(context.outputs, OutputPick{first.name, std::nullopt})))
                    : "The computed " + join_texts(names, ", ");
  std::vector<std::string> shown;
  // The description quotes at most eight entries, all from the first list; from nine entries on,
  // dots show that more follow.
  for (std::size_t k = 0; k < std::min<std::size_t>(n, 8); ++k) shown.push_back(format_sig(lists.front().values[k], 4));
  draft.description = "Every entry of " + join_texts(names, ", ") + " as computed for your inputs (" + std::to_string(n) +
                      " entries" + (series.size() > 1 ? ", " + names.front() + " first" : "") + ": " +
                      join_texts(shown, ", ") + (n >= 9 ? ", ..." : "") + ").";
  return draft;
}

}  // namespace

std::optional<FigureDraft> draw_output_series(const FigureContext& context) {
  std::vector<ListOutput> lists;
  for (const ResultOutput& o : context.outputs) {
    if (!o.value.is_array() || o.value.items().size() < 2 || o.value.items().size() > 400) continue;
    if (auto values = finite_numbers(o.value.items())) lists.push_back(ListOutput{&o, std::move(*values)});
  }
  // entry_plot reads lists.front() without a check, so an empty collection has to leave here.
  if (lists.empty()) return std::nullopt;
  // From here on pointers into lists are handed out, so nothing may be added to it any more:
  // growth could move its elements and leave the pointers dangling.
  for (const ListOutput& x : lists) {
    // The first list in output order with at least four strictly increasing values and a fitting
    // partner becomes x.
    if (x.values.size() < 4 || !strictly_increasing(x.values)) continue;
    std::vector<const ListOutput*> ys;
    for (const ListOutput& y : lists) {
      if (ys.size() == 3) break;
      // Lists of whole numbers only are not taken as y. If 1, 2, 3, 4 has nothing but such lists
      // beside it, ys stays empty and, unless another x fits, entry_plot draws instead.
      if (y.output->name != x.output->name && y.values.size() == x.values.size() && !all_whole(y.values)) ys.push_back(&y);
    }
    if (!ys.empty()) return paired_plot(context, x, ys);
  }
  return entry_plot(context, lists);
}

}  // namespace qv
