/*
 * Decides which inputs of a request are worth varying in a figure, and in what order.
 * rank_sample_axes collects candidate axes, drops those that name network nodes, trims the list to
 * what the budget can bear, probes each remaining axis with a few solves and sorts by how strongly
 * the answer moved. The probe also settles how the axis is to be swept and which outputs to
 * follow, by setting fields on the SampleAxis. Probing and later drawing draw on a SampleBudget,
 * so the checks on samples left matter; with 9 or fewer left, probing is skipped altogether.
 */
#include <algorithm>
#include <cmath>

#include "qv/figures.hpp"
#include "qv/figures_logic.hpp"
#include "qv/figures_text.hpp"

namespace qv {

namespace {

// The kind of the winning group becomes a flag on the axis, and through it the range that is
// sampled later. Near sets none of the flags.
enum class ProbeKind { Near, Wide, Decades, WholeWide };

// Points that are tried together and judged as one. A step, if given, passes to the axis when the
// group wins.
struct ProbeGroup {
  std::optional<double> step;
  std::vector<double> points;
  ProbeKind kind = ProbeKind::Near;
};

// The score is the largest relative change of a number, between 0 and 1, plus 1 if a label
// changed.
struct ScoredAxis {
  SampleAxis axis;
  double score = 0.0;
};

std::string input_label(const InputInfo& info) { return info.meaning.empty() ? info.name : info.meaning; }

// Runs of 1 to 6 ASCII digits that are not part of a decimal number, the first two.
std::vector<std::pair<std::size_t, std::size_t>> embedded_runs(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  const auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  // The loop header has no increment, so both paths in the body must move i forward themselves.
  for (std::size_t i = 0; i < text.size() && runs.size() < 2;) {
    if (!digit(i)) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (digit(end)) ++end;
    // Both sides of a decimal point are refused: in "3.14" the 3 has a point and a digit after it,
    // and the 14 has a point before it. In "step 5." the 5 is kept, because no digit follows the
    // point.
    const bool after_point = i > 0 && text[i - 1] == '.';
    const bool before_point = end < text.size() && text[end] == '.' && digit(end + 1);
    if (!after_point && !before_point && end - i <= 6) runs.emplace_back(i, end);
    i = end;
  }
  return runs;
}

// Candidates in order of preference: a holds number and integer inputs, b holds list entries and
// numbers found in text, c holds matrix cells.
struct Collected {
  std::vector<SampleAxis> a, b, c;
};

// Adds no axis for an input it cannot use, be it unknown, unreadable or too large; the other
// inputs still count.
void collect_input(const FigureContext& context, const std::string& name, const InputValue& value, Collected& out) {
  const InputInfo* info = find_input_info(context, name);
  if (!info) return;
  const std::string label = input_label(*info);
  const std::string& type = info->type;
  if (type == "number" || type == "integer") {
    const auto text = value_text(value);
    if (!text) return;
    const auto split = split_number_unit(*text);
    if (!split) return;
    SampleAxis axis;
    axis.name = name;
    axis.value = split->first;
    axis.min = info->min;
    axis.max = info->max;
    axis.label = label;
    // A number the procedure takes only whole is swept over whole numbers, as an integer input is.
    if (type == "integer" || (info->declaration && info->declaration->whole)) {
      // A whole axis takes no unit and no fraction, so 7.5 is refused. Up to 1e15 a double still
      // holds every whole number exactly, so steps of 1 do not get lost.
      if (!split->second.empty() || std::fabs(split->first) > 1e15 || split->first != std::trunc(split->first)) return;
      axis.whole = true;
    } else {
      axis.unit = split->second;
      // The declared unit is used for display when none was typed, while axis.unit keeps what was
      // typed.
      axis.shown_unit = split->second.empty() ? info->unit : split->second;
    }
    out.a.push_back(std::move(axis));
    return;
  }
  if ((type == "vector" || type == "matrix") && info->declaration) {
    const auto arg = coerce_input(*info->declaration, value);
    if (!arg) return;
    if (const auto* vec = std::get_if<std::vector<double>>(&*arg); vec && type == "vector") {
      // Lists over 64 entries give no axis at all; from shorter ones the first 6 entries are
      // candidates.
      if (vec->empty() || vec->size() > 64) return;
      for (std::size_t k = 0; k < std::min<std::size_t>(vec->size(), 6); ++k) {
        SampleAxis axis;
        axis.name = name;
        // The whole list goes along with the index, so that one entry can be replaced while the
        // others keep their values.
        axis.element = AxisElement{k, *vec, false, 0};
        axis.value = (*vec)[k];
        axis.label = entry_phrase(label, k + 1);
        axis.shown_unit = info->unit;
        out.b.push_back(std::move(axis));
      }
    }
    if (const auto* m = std::get_if<Matrix>(&*arg); m && type == "matrix") {
      // Must come before the column count, which reads the first row and later serves as a
      // divisor.
      if (m->empty() || m->front().empty()) return;
      const std::size_t columns = m->front().size();
      if (m->size() * columns > 400) return;
      // Cells are laid out row by row, so with 3 columns index 3 is row 2, column 1. The width of
      // the first row is taken for all rows.
      std::vector<double> flat;
      for (const auto& row : *m) flat.insert(flat.end(), row.begin(), row.end());
      for (std::size_t k = 0; k < std::min<std::size_t>(flat.size(), 4); ++k) {
        SampleAxis axis;
        axis.name = name;
        axis.element = AxisElement{k, flat, true, columns};
        axis.value = flat[k];
        axis.label = cell_phrase(label, k / columns + 1, k % columns + 1);
        axis.shown_unit = info->unit;
        out.c.push_back(std::move(axis));
      }
    }
    return;
  }
  if (type == "text") {
    const auto text = value_text(value);
    // Texts that parse as truth assignments or as a logic formula are left alone, as are texts
    // over 400 characters.
    if (!text || text->size() > 400 || parse_truth_assignments(*text) || parse_logic_formula(*text)) return;
    for (const auto& [start, end] : embedded_runs(*text)) {
      SampleAxis axis;
      axis.name = name;
      // The run has 1 to 6 digits, so the conversion can neither fail nor round.
      axis.value = std::stod(text->substr(start, end - start));
      axis.embedded = EmbeddedNumber{*text, start, end};
      axis.whole = true;
      // The digits are taken without a sign, so the sweep starts no lower than 0.
      axis.min = 0.0;
      axis.label = "the number " + text->substr(start, end - start) + " in " + name + " (" + truncate_text(*text, 24) + ")";
      out.b.push_back(std::move(axis));
    }
  }
}

// Keeps the order of preference and at most 10 axes. With 3 in a and 9 in b, 7 are taken from b;
// matrix cells get a turn just when a and b gave nothing.
std::vector<SampleAxis> collect_axes(const FigureContext& context) {
  Collected c;
  for (const auto& [name, value] : context.request_inputs) collect_input(context, name, value, c);
  std::vector<SampleAxis> axes = std::move(c.a);
  if (axes.size() < 10) {
    const std::size_t take = std::min({10 - axes.size(), std::size_t{8}, c.b.size()});
    axes.insert(axes.end(), c.b.begin(), c.b.begin() + static_cast<std::ptrdiff_t>(take));
  }
  if (axes.empty()) axes = std::move(c.c);
  if (axes.size() > 10) axes.resize(10);
  return axes;
}

// Axes whose number names a node of a network input are not varied: the number is a name there.
void drop_node_axes(const FigureContext& context, std::vector<SampleAxis>& axes) {
  std::vector<std::string> nodes;
  for (const auto& [name, value] : context.request_inputs) {
    const InputInfo* info = find_input_info(context, name);
    if (!info || info->type != "edges" || !info->declaration) continue;
    const auto arg = coerce_input(*info->declaration, value);
    if (!arg) continue;
    const auto* edges = std::get_if<std::vector<GraphEdge>>(&*arg);
    if (!edges) continue;
    // The first 200 edges are read, which bounds the linear search for duplicates below.
    for (std::size_t i = 0; i < std::min<std::size_t>(edges->size(), 200); ++i)
      for (const std::string* node : {&(*edges)[i].from, &(*edges)[i].to})
        if (std::find(nodes.begin(), nodes.end(), *node) == nodes.end()) nodes.push_back(*node);
  }
  if (nodes.empty()) return;
  std::erase_if(axes, [&](const SampleAxis& axis) { return !axis_allowed(nodes, context.inputs, axis); });
}

// The order matters, because probe_axis settles on the first group that moves the answer. Points
// near the entered value come first, and the wide and decade groups serve as a fallback for
// answers that do not react nearby.
std::vector<ProbeGroup> probe_groups(const SampleAxis& axis) {
  const double v = axis.value;
  std::vector<ProbeGroup> groups;
  const auto pair = [&](double lo, double hi, ProbeKind kind = ProbeKind::Near, std::optional<double> step = {}) {
    groups.push_back(ProbeGroup{step, {lo, hi}, kind});
  };
  if (axis.whole) {
    // At least 1, so small values still move: 20 is tried at 12 and 28, and 1 at 0 and 2.
    const double d = std::max(std::round(0.4 * std::fabs(v)), 1.0);
    pair(v - d, v + d);
    for (double k : {1.0, 2.0, 3.0, 4.0, 6.0}) pair(v - k, v + k);
    if (is_plain_axis(axis) && std::fabs(v) >= 10.0) {
      ProbeGroup wide{std::nullopt, {}, ProbeKind::WholeWide};
      // Alternates sides going outward. probe_axis stops after 8 tries, so from 20 it reaches 16
      // and 24 if no point is skipped.
      for (int k = 1; k <= 40; ++k) {
        wide.points.push_back(v - k);
        wide.points.push_back(v + k);
      }
      groups.push_back(std::move(wide));
    }
    return groups;
  }
  if (v != 0.0) {
    pair(0.6 * v, 1.4 * v);
    pair(0.9 * v, 1.1 * v);
    pair(0.99 * v, 1.01 * v);
  } else {
    pair(-0.5, 0.5);
    pair(-0.05, 0.05);
  }
  // Holds for multiples of one half up to 50 in size: 2.5 doubles to 5 and passes, 2.3 doubles to
  // 4.6 and does not. Such values also get probes in steps of 0.5 and 1, and the step is kept for
  // the sweep.
  if (2.0 * v == std::trunc(2.0 * v) && std::fabs(v) <= 50.0 && is_plain_axis(axis)) {
    pair(v - 0.5, v + 0.5, ProbeKind::Near, 0.5);
    pair(v - 1.0, v + 1.0, ProbeKind::Near, 1.0);
  }
  // Twice the size of the value reaches across zero: 4 is tried at -4 and 12.
  const double w = v == 0.0 ? 3.0 : 2.0 * std::fabs(v);
  pair(v - w, v + w, ProbeKind::Wide);
  // Decades scale by factors and so need a positive value: 6 is tried at 0.6, 60, 2 and 18.
  if (v > 0.0 && !axis.embedded && !(axis.element && axis.element->matrix))
    groups.push_back(ProbeGroup{std::nullopt, {v / 10.0, 10.0 * v, v / 3.0, 3.0 * v}, ProbeKind::Decades});
  return groups;
}

// Uses the same widths as the whole and plain cases of input_range, so a whole axis is probed
// inside the range its plot would cover. A whole 3 gives 0 to 7, and a whole 20 gives 0 to 40.
std::pair<double, double> probe_range(const SampleAxis& axis) {
  const double v = axis.value;
  double lo = 0.0, hi = 0.0;
  if (axis.whole) {
    if (v >= 10.0) {
      lo = v - 20.0;
      hi = v + 20.0;
    } else {
      const double d = std::max(std::ceil(0.75 * std::fabs(v)), 4.0);
      lo = v >= 0.0 && v - d <= 0.0 ? 0.0 : v - d;
      hi = v + d;
    }
  } else if (v != 0.0) {
    lo = std::min(0.25 * v, 1.75 * v);
    hi = std::max(0.25 * v, 1.75 * v);
  } else {
    lo = -1.0;
    hi = 1.0;
  }
  if (axis.min) lo = std::max(lo, *axis.min);
  if (axis.max) hi = std::min(hi, *axis.max);
  if (lo >= hi) hi = lo + (axis.whole ? 4.0 : 1.0);
  return {lo, hi};
}

// Two pairs of parallel lists: base_values[i] belongs to picks[i], and base_labels[i] to
// label_outputs[i]. They hold the answer for the entered inputs, against which probes are
// compared.
struct References {
  std::vector<OutputPick> picks;
  std::vector<std::optional<double>> base_values;
  std::vector<std::string> label_outputs;
  std::vector<std::optional<std::string>> base_labels;
};

// An indexed first pick restricts the comparison to the shown picks; otherwise the first 12
// outputs with a finite number are watched, so a change elsewhere in the result can be noticed.
References reference_numbers(const FigureContext& context) {
  References r;
  if (!context.picks.empty() && context.picks.front().index) {
    r.picks = context.picks;
  } else {
    for (const ResultOutput& o : context.outputs)
      if (json_finite_number(o.value) && r.picks.size() < 12) r.picks.push_back(OutputPick{o.name, std::nullopt});
  }
  for (const OutputPick& pick : r.picks) r.base_values.push_back(output_number(context.outputs, pick));
  // The shown label output goes first, since probe_axis takes the first label that changed.
  if (context.label_output) r.label_outputs.push_back(*context.label_output);
  for (const ResultOutput& o : context.outputs) {
    if (r.label_outputs.size() >= 4) break;
    if (!choice_text(o.value) || o.name.ends_with("_exact")) continue;
    if (std::find(r.label_outputs.begin(), r.label_outputs.end(), o.name) != r.label_outputs.end()) continue;
    r.label_outputs.push_back(o.name);
  }
  for (const std::string& name : r.label_outputs) r.base_labels.push_back(output_category(context.outputs, name));
  return r;
}

// One axis probed group by group; the first group along which the answer changes keeps it.
std::optional<ScoredAxis> probe_axis(SampleBudget& budget, const FigureContext& context, SampleAxis axis,
                                     const References& refs) {
  const auto [lo, hi] = probe_range(axis);
  for (const ProbeGroup& group : probe_groups(axis)) {
    if (samples_left(budget) < 3) break;
    std::vector<double> change(refs.picks.size(), 0.0);
    std::vector<bool> label_changed(refs.label_outputs.size(), false);
    std::size_t tried = 0;
    std::size_t solved = 0;
    for (double x : group.points) {
      // Counts points that passed the checks below, so skipped positions do not use up the 8
      // tries.
      if (tried == 8) break;
      if (!std::isfinite(x)) continue;
      if (axis.whole && group.kind != ProbeKind::WholeWide && (x < lo || x > hi || x == axis.value)) continue;
      if ((axis.min && x < *axis.min) || (axis.max && x > *axis.max)) continue;
      // Stops with 2 samples still in hand, so probing does not drain the budget by itself.
      if (samples_left(budget) <= 2) break;
      ++tried;
      const auto answer = sample_solve(budget, inputs_with_value(context.request_inputs, axis, x));
      if (!answer) continue;
      ++solved;
      const auto outputs = result_outputs(*budget.model, budget.key, *answer);
      for (std::size_t i = 0; i < refs.picks.size(); ++i) {
        const auto a = output_number(outputs, refs.picks[i]);
        const auto& b = refs.base_values[i];
        // Relative to both values, so outputs of any size compare: 10 turning into 15 gives 5 / 25
        // = 0.2. The tiny term prevents 0 / 0, and a number missing on either side counts as no
        // change.
        if (a && b) change[i] = std::max(change[i], std::fabs(*a - *b) / (std::fabs(*a) + std::fabs(*b) + 1e-300));
      }
      for (std::size_t i = 0; i < refs.label_outputs.size(); ++i)
        if (output_category(outputs, refs.label_outputs[i]) != refs.base_labels[i]) label_changed[i] = true;
    }
    if (solved == 0) continue;
    double score = change.empty() ? 0.0 : *std::max_element(change.begin(), change.end());
    // A numeric change scores at most 1, so this puts an axis that changes a label level with or
    // ahead of one that moves numbers alone.
    if (std::find(label_changed.begin(), label_changed.end(), true) != label_changed.end()) score += 1.0;
    // Changes this small are taken for rounding noise, and the next group gets its try.
    if (!(score > 1e-9)) continue;
    axis.wide = group.kind == ProbeKind::Wide;
    axis.decades = group.kind == ProbeKind::Decades;
    axis.whole_wide = group.kind == ProbeKind::WholeWide;
    axis.step = group.step;
    // The shown outputs stay when the first of them moved; otherwise the one that moved most.
    bool first_moved = false;
    if (!context.picks.empty()) {
      const auto at = std::find(refs.picks.begin(), refs.picks.end(), context.picks.front());
      first_moved = at != refs.picks.end() && change[static_cast<std::size_t>(at - refs.picks.begin())] > 1e-9;
    }
    if (!context.picks.empty() && (context.picks.front().index || first_moved)) {
      axis.picks = context.picks;
    } else {
      std::optional<std::size_t> best;
      // With equal changes the later output wins, because the comparison includes equality.
      for (std::size_t i = 0; i < change.size(); ++i)
        if (change[i] > 1e-9 && (!best || change[i] >= change[*best])) best = i;
      // The picks stay empty if no number moved; the axis is then followed through its label
      // alone.
      axis.picks.clear();
      if (best) axis.picks.push_back(refs.picks[*best]);
    }
    // The shown label output remains unless another one changed during the probe.
    axis.label_output = context.label_output;
    for (std::size_t i = 0; i < label_changed.size(); ++i)
      if (label_changed[i]) {
        axis.label_output = refs.label_outputs[i];
        break;
      }
    return ScoredAxis{std::move(axis), score};
  }
  return std::nullopt;
}

}  // namespace

// Refuses an axis when its value is a whole number that matches a node name and its input is of
// type number or vector: with a node "3", a number input of 3 is not varied. Integer, matrix and
// text inputs keep their axes.
bool axis_allowed(const std::vector<std::string>& nodes, const std::vector<InputInfo>& inputs, const SampleAxis& axis) {
  const double v = axis.value;
  // Values below 9.2e18 fit a 64-bit integer, which the conversion in the next check needs.
  if (!std::isfinite(v) || v != std::trunc(v) || std::fabs(v) >= 9.2e18) return true;
  if (std::find(nodes.begin(), nodes.end(), std::to_string(static_cast<std::int64_t>(v))) == nodes.end()) return true;
  for (const InputInfo& info : inputs)
    if (info.name == axis.name) return info.type != "number" && info.type != "vector";
  return true;
}

std::vector<SampleAxis> rank_sample_axes(SampleBudget& budget, const FigureContext& context) {
  std::vector<SampleAxis> axes = collect_axes(context);
  drop_node_axes(context, axes);
  const std::uint64_t n = samples_left(budget);
  // One axis for every 10 samples, but at least one: 35 left keeps 3. The cut takes from the end,
  // so the preferred axes from collect_axes survive.
  axes.resize(std::min<std::size_t>(axes.size(), std::max<std::uint64_t>(n / 10, 1)));
  if (axes.empty()) return axes;
  // Too few solves to compare axes, so the first one is used unprobed with the outputs already
  // shown.
  if (samples_left(budget) <= 9) {
    SampleAxis axis = std::move(axes.front());
    axis.picks = context.picks;
    axis.label_output = context.label_output;
    const std::uint64_t left = samples_left(budget);
    if (is_plain_axis(axis) && axis.whole && axis.value >= 16.0) {
      if (left <= 2) {
        std::vector<double> points;
        const double floor_value = axis.min.value_or(0.0);
        for (double f : {0.5, 0.25, 0.75, 0.125, 0.375, 0.0625, 0.875, 0.03125}) {
          const double p = std::round(f * axis.value);
          // Rounding can make two fractions meet: for 16, both 0.0625 and 0.03125 give 1, and the
          // second is dropped. Points at or above the entered value are left out too.
          if (p >= floor_value && p < axis.value && std::find(points.begin(), points.end(), p) == points.end())
            points.push_back(p);
        }
        axis.points = std::move(points);
        axis.decades = true;
      }
    } else if (!axis.whole && axis.value != 0.0 && left <= 5) {
      // 10 gives 7 and 13; sample_points adds the entered value, which makes the 3 answers
      // draw_range_plot asks for here if both solves succeed.
      axis.points = std::vector<double>{0.7 * axis.value, 1.3 * axis.value};
    }
    return {std::move(axis)};
  }
  const References refs = reference_numbers(context);
  std::vector<ScoredAxis> kept;
  for (SampleAxis& axis : axes) {
    // Axes that are not reached before the budget runs low are left out of the ranking.
    if (samples_left(budget) < 3) break;
    if (auto scored = probe_axis(budget, context, std::move(axis), refs)) kept.push_back(std::move(*scored));
  }
  // Stable, so axes with equal scores keep the order of preference they were collected in.
  std::stable_sort(kept.begin(), kept.end(), [](const ScoredAxis& a, const ScoredAxis& b) { return a.score > b.score; });
  std::vector<SampleAxis> ranked;
  for (ScoredAxis& s : kept) ranked.push_back(std::move(s.axis));
  return ranked;
}

}  // namespace qv
