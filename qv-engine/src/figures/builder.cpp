/*
 * Turns one request into a short list of SVG figures. It solves the request once, or takes over a
 * lent answer, gathers the outputs in a FigureContext and hands that to one drawing function after
 * another. The drawers that solve again share one SampleBudget, so those called earlier get their
 * samples first. Drafts pass through frame_figure, which skips empty ones and accepts no more than
 * four, so the order of the calls is also the order of preference.
 */
#include <algorithm>
#include <cmath>

#include "qv/figures.hpp"
#include "qv/figures_special.hpp"
#include "qv/figures_plot.hpp"
#include "qv/figures_text.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

// A lent answer's work is raised to at least this before it becomes budget.cost: 150 is stored as
// 2000, while 5000 stays 5000.
constexpr std::uint64_t kCachedMinCost = 2000;

bool is_numeric(const ResultOutput& o) { return json_finite_number(o.value).has_value(); }

// Prefers one numeric output, the primary if it is a number and otherwise the first number in the
// list, then adds up to two companions that can share its axis. Only when no output is a number
// does it fall back to entries of a short numeric list, whose picks carry an index.
std::vector<OutputPick> choose_picks(const std::vector<ResultOutput>& outputs, const std::string& primary) {
  std::vector<OutputPick> picks;
  const ResultOutput* first = nullptr;
  for (const ResultOutput& o : outputs)
    if (is_numeric(o) && o.name == primary) {
      first = &o;
      break;
    }
  if (!first)
    for (const ResultOutput& o : outputs)
      if (is_numeric(o)) {
        first = &o;
        break;
      }
  if (first) {
    picks.push_back(OutputPick{first->name, std::nullopt});
    if (first->unit.empty() || first->unit == "1") return picks;
    const double a = std::fabs(*json_finite_number(first->value));
    for (const ResultOutput& o : outputs) {
      if (picks.size() > 2) break;
      if (&o == first || !is_numeric(o) || o.unit != first->unit) continue;
      const double v = std::fabs(*json_finite_number(o.value));
      // The sizes may differ by a factor of at most 30: 2 and 50 (ratio 25) go together, 2 and 70
      // (ratio 35) do not. The zero tests come before the division, so a first pick of 0 gets no
      // companion.
      if (a > 0.0 && v > 0.0 && std::max(a / v, v / a) <= 30.0) picks.push_back(OutputPick{o.name, std::nullopt});
    }
    return picks;
  }
  std::vector<const ResultOutput*> ordered;
  for (const ResultOutput& o : outputs)
    if (o.name == primary) ordered.push_back(&o);
  for (const ResultOutput& o : outputs)
    if (o.name != primary) ordered.push_back(&o);
  for (const ResultOutput* o : ordered) {
    // A list of one to six numbers qualifies, but at most its first four entries are picked, and
    // the search ends at the first list that does.
    if (!o->value.is_array() || o->value.items().empty() || o->value.items().size() > 6) continue;
    if (!finite_numbers(o->value.items())) continue;
    for (std::size_t i = 0; i < std::min<std::size_t>(o->value.items().size(), 4); ++i) picks.push_back(OutputPick{o->name, i});
    break;
  }
  return picks;
}

std::optional<std::string> choose_label_output(const std::vector<ResultOutput>& outputs) {
  for (const ResultOutput& o : outputs)
    if (choice_text(o.value) && !o.name.ends_with("_exact") && o.name.find("form") == std::string::npos) return o.name;
  return std::nullopt;
}

// The main text comes from the primary if it has a caption, else from the first pick if that is a
// whole output, else from the first output. One further output may then be joined to it.
std::string make_reading(const std::vector<ResultOutput>& outputs, const std::string& primary,
                         const std::vector<OutputPick>& picks) {
  const ResultOutput* chosen = nullptr;
  for (const ResultOutput& o : outputs)
    if (o.name == primary && output_caption(o)) {
      chosen = &o;
      break;
    }
  if (!chosen && !picks.empty() && !picks.front().index)
    for (const ResultOutput& o : outputs)
      if (o.name == picks.front().name) {
        chosen = &o;
        break;
      }
  if (!chosen && !outputs.empty()) chosen = &outputs.front();
  if (!chosen) return {};
  std::string reading = output_caption(*chosen).value_or("");
  if (!is_numeric(*chosen)) {
    for (const ResultOutput& o : outputs) {
      if (o.name == chosen->name || !is_numeric(o)) continue;
      const std::string other = *output_caption(o);
      // Past 60 characters together, the number goes in front, ahead of the longer text that the
      // final truncation may shorten. Up to 60, the three-character separator brings the total to
      // 63 at most, within the limit of 64.
      reading = utf8_length(reading) + utf8_length(other) > 60 ? other + ";  " + reading : reading + ";  " + other;
      break;
    }
  } else if (utf8_length(reading) <= 34) {
    for (const ResultOutput& o : outputs) {
      if (o.name == chosen->name) continue;
      const auto other = output_caption(o);
      if (!other) continue;
      if (utf8_length(reading) + utf8_length(*other) <= 55) reading += ";  " + *other;
      break;
    }
  }
  return truncate_text(reading, 64);
}

// A whole-number input is swept over every whole number of its range, rather than every second or third, when
// that takes at most three quarters of the samples left, so the figures after it keep some.
std::uint64_t whole_number_points(const SampleAxis& axis, std::uint64_t points, std::uint64_t left) {
  if (!axis.whole || axis.whole_wide || axis.step || axis.points) return points;
  const auto [lo, hi] = input_range(axis);
  // Both ends count: a range of 1 to 20 gives 19 + 1 = 20 values. With 40 samples left the limit
  // is 30, so all 20 are swept; with 24 left it is 18, and points is returned unchanged.
  const double every = std::floor(hi - lo) + 1.0;
  if (!(every >= 1.0) || every > static_cast<double>(left) * 0.75) return points;
  return std::max(points, static_cast<std::uint64_t>(every));
}

// The leading space matters, because frame_figure appends this directly to the description. Only
// the first eight inputs are listed, and a value with no text form shows as "(list)".
std::string make_caption_suffix(const RequestInputs& inputs) {
  if (inputs.empty()) return {};
  std::vector<std::string> items;
  for (std::size_t i = 0; i < std::min<std::size_t>(inputs.size(), 8); ++i)
    items.push_back(inputs[i].first + " = " + truncate_text(value_text(inputs[i].second).value_or("(list)"), 28));
  return " Your inputs: " + join_texts(items, ", ") + ".";
}

}  // namespace

std::vector<InputInfo> figure_input_infos(const ModelPack& model, std::string_view key) {
  std::vector<InputInfo> infos;
  if (const Procedure* p = find_by_key(model.procedures, key)) {
    for (const ProcedureInput& in : p->inputs) {
      InputInfo info;
      if (in.min) info.min = in.min->value;
      if (in.max) info.max = in.max->value;
      info.declaration = in;
      info.name = in.symbol;
      info.meaning = in.meaning;
      info.type = in.type.empty() ? "number" : in.type;
      info.unit = kind_unit_text(model, in.kind);
      // Booleans get explicit options so that draw_choice_figure can step through them in the same
      // way as declared choices.
      info.options = info.type == "boolean" ? std::vector<std::string>{"true", "false"} : in.choices;
      infos.push_back(std::move(info));
    }
    return infos;
  }
  if (const Relation* r = find_by_key(model.relations, key)) {
    for (const RelationSymbol& s : r->symbols) {
      InputInfo info;
      info.name = s.name;
      info.meaning = s.desc;
      info.type = "number";
      info.unit = kind_unit_text(model, s.kind);
      // Both signs set the same bound, so a "positive" symbol also has 0 as its minimum.
      if (s.sign == "nonnegative" || s.sign == "positive") info.min = 0.0;
      infos.push_back(std::move(info));
    }
  }
  return infos;
}

// The pointer refers into context.inputs, so it is valid only while that vector is left unchanged.
const InputInfo* find_input_info(const FigureContext& context, std::string_view name) {
  for (const InputInfo& info : context.inputs)
    if (info.name == name) return &info;
  return nullptr;
}

// Compares the first picked output across the options of one boolean or choice input, solving
// again with only that input changed.
std::optional<FigureDraft> draw_choice_figure(SampleBudget& budget, const FigureContext& context,
                                              std::size_t input_position) {
  if (context.picks.empty() || input_position >= context.request_inputs.size()) return std::nullopt;
  const auto& [name, value] = context.request_inputs[input_position];
  const InputInfo* info = find_input_info(context, name);
  if (!info || (info->type != "boolean" && info->type != "choice")) return std::nullopt;
  const std::vector<std::string>& options = info->options;
  // The entered option needs no solve, hence size - 1: a choice of 4 needs 3 samples left.
  if (options.size() < 2 || options.size() > 12 || samples_left(budget) < options.size() - 1) return std::nullopt;
  const OutputPick& pick = context.picks.front();
  const std::string entered = unicode_lower(trim_unicode_space(value_text(value).value_or("")));
  std::optional<std::size_t> entered_at;
  std::vector<std::optional<double>> numbers;
  for (std::size_t i = 0; i < options.size(); ++i) {
    if (!entered_at && unicode_lower(options[i]) == entered) {
      entered_at = i;
      numbers.push_back(output_number(context.outputs, pick));
      continue;
    }
    const auto answer = sample_solve(budget, inputs_with_text(context.request_inputs, name, options[i]));
    // An option without a number still gets an empty slot, which keeps numbers and options aligned
    // by index for the bars and the highlight.
    numbers.push_back(answer ? output_number(result_outputs(*budget.model, budget.key, *answer), pick) : std::nullopt);
  }
  std::vector<double> present;
  for (const auto& n : numbers)
    if (n) present.push_back(*n);
  if (present.size() < 2) return std::nullopt;
  const double lo = *std::min_element(present.begin(), present.end());
  const double hi = *std::max_element(present.begin(), present.end());
  // The spread must exceed a tiny share of the larger size, so that rounding noise does not pass
  // for a difference: near 5 it must be over 5e-12. All zeros fail too, since 0 > 0 is false.
  if (!(hi - lo > 1e-12 * std::max(std::fabs(lo), std::fabs(hi)))) return std::nullopt;

  const std::string label = output_label(context.outputs, pick);
  std::vector<std::size_t> highlights;
  if (entered_at) highlights.push_back(*entered_at);
  FigureDraft draft;
  draft.body = draw_bars(options, {BarSeries{"", numbers}}, highlights,
                         capitalize_first(input_phrase(info->meaning)), label, context.reading);
  const std::string phrase = capitalize_first(output_title(context.outputs, pick));
  // A meaning that lists the choices themselves ("maximin, maximax, ... or hurwicz") is no name for the input.
  std::string input = title_phrase(input_phrase(info->meaning), kTitleInputChars);
  if (std::ranges::any_of(options, [&](const std::string& o) { return input.find(o) != std::string::npos; })) {
    input = name;
    std::replace(input.begin(), input.end(), '_', ' ');
  }
  draft.title = phrase + " for each choice of " + lowercase_first_word(input);
  draft.description = lowercase_first_word(phrase) + " for every choice of " + name +
                      ", every other input as you entered it (highlighted: your choice). " +
                      join_texts(choice_value_texts(options, numbers, 0, options.size()), "; ") + ".";
  return draft;
}

// Requests that differ only in other members, such as budget or ms, get the same key, and so do a
// missing member and an explicit null. The fixed order of the parts makes the order of the
// request's own members irrelevant.
std::string request_cache_key(const json::Value& request) {
  json::Array parts;
  for (const char* member : {"key", "inputs", "target"}) {
    const json::Value* v = request.is_object() ? request.find(member) : nullptr;
    parts.push_back(v ? *v : json::Value::null());
  }
  return json::write(json::Value::array(std::move(parts)));
}

std::vector<Figure> draw_figures(const ModelPack& model, std::string_view key, const RequestInputs& inputs,
                                 const std::optional<std::string>& target, std::optional<std::uint64_t> budget_count,
                                 std::optional<double> ms, std::optional<CachedSolve> cached) {
  SampleBudget budget = make_sample_budget(model, key, target, budget_count, ms);
  std::optional<Answer> base;
  // Only a lent answer with the outcome "SOLVED" spares the first solve; any other is dropped and
  // the request is solved here.
  if (cached && cached->answer.outcome == "SOLVED") {
    budget.cost = std::max(cached->work, kCachedMinCost);
    base = std::move(cached->answer);
  } else {
    cached.reset();
    base = sample_solve(budget, inputs);
    if (!base) return {};
  }
  FigureContext context;
  context.outputs = result_outputs(model, key, *base);
  if (context.outputs.empty()) return {};
  if (const Procedure* p = find_by_key(model.procedures, key)) {
    // A procedure gives all its outputs at once; the figures follow the one a question asked for, else the
    // procedure's main one.
    const bool asked = target && std::ranges::any_of(p->outputs, [&](const ProcedureOutput& o) { return o.symbol == *target; });
    context.primary = asked ? *target : p->primary;
  } else
    context.primary = base->solved_for.value_or("");
  // The answer itself is not read below, so it is released; solved_for had to be read before this.
  base.reset();
  context.picks = choose_picks(context.outputs, context.primary);
  context.label_output = choose_label_output(context.outputs);
  context.reading = make_reading(context.outputs, context.primary, context.picks);
  context.inputs = figure_input_infos(model, key);
  context.request_inputs = inputs;

  std::string id_stem(key);
  std::replace(id_stem.begin(), id_stem.end(), '_', '-');
  const std::string suffix = make_caption_suffix(inputs);
  std::vector<Figure> figures;
  const auto frame = [&](std::optional<FigureDraft> draft) { frame_figure(suffix, id_stem, figures, std::move(draft)); };

  std::vector<SampleAxis> axes = rank_sample_axes(budget, context);
  bool first_plot_drawn = false;
  bool ranges_allowed = sample_admits_solve(budget) && !axes.empty();
  if (ranges_allowed) {
    const std::uint64_t n = samples_left(budget);
    // The first plot gets two fifths of the samples, but at least nine or whatever is left, and at
    // most 41: n = 60 gives 24, n = 15 gives 9 rather than 6, n = 200 gives 41. A whole-number
    // axis may then raise the count.
    const std::uint64_t points = whole_number_points(
        axes.front(), std::min<std::uint64_t>(std::max<std::uint64_t>(n * 2 / 5, std::min<std::uint64_t>(n, 9)), 41), n);
    auto draft = draw_range_plot(budget, context, axes.front(), points);
    first_plot_drawn = draft.has_value();
    frame(std::move(draft));
  } else {
    // Emptying the list also turns off the two-input grid and the later range plots, which test
    // its size.
    axes.clear();
  }
  if (!context.picks.empty()) {
    for (std::size_t i = 0; i < context.request_inputs.size(); ++i) {
      if (auto draft = draw_choice_figure(budget, context, i)) {
        frame(std::move(draft));
        break;
      }
    }
  }
  frame(draw_truth_table(budget, context));
  for (auto& draft : draw_gene_figures(budget, context)) frame(std::move(draft));

  // Kinds drawn from the shape of the data; all are offered, at most the first two that drew are kept.
  std::vector<std::optional<FigureDraft>> data_kinds;
  data_kinds.push_back(draw_network(context));
  data_kinds.push_back(draw_plane_points(context));
  // Roots are traced along an axis only if the first range plot drew; the condition also keeps
  // front() from being called on an empty list.
  data_kinds.push_back(draw_complex_roots(budget, context, first_plot_drawn ? &axes.front() : nullptr));
  data_kinds.push_back(draw_output_series(context));
  data_kinds.push_back(draw_output_heat_map(context));
  data_kinds.push_back(draw_entry_bars(context, 2));
  data_kinds.push_back(draw_letter_shifts(context));
  std::size_t framed_data_kinds = 0;
  for (auto& draft : data_kinds) {
    if (!draft || framed_data_kinds == 2) continue;
    ++framed_data_kinds;
    frame(std::move(draft));
  }

  if (axes.size() >= 2 && is_plain_axis(axes[0]) && is_plain_axis(axes[1]) && axes[0].label_output)
    frame(draw_two_input_grid(budget, context, axes[0], axes[1]));

  const std::size_t used = first_plot_drawn ? 1 : 0;
  if (figures.size() < 3 && axes.size() > used) {
    for (std::size_t next = used, tries = 0; next < axes.size() && tries < 2; ++next, ++tries) {
      if (tries == 1 && figures.size() > 2) break;
      const std::uint64_t left = samples_left(budget);
      // With 20 samples left p is 12; with 100 it is 60, which is cut to 29 below. With 4 left p
      // is 4 and the loop ends, as fewer than five points are not plotted here.
      const std::uint64_t p = std::max<std::uint64_t>(left * 3 / 5, std::min<std::uint64_t>(left, 9));
      if (p < 5) break;
      auto draft = draw_range_plot(budget, context, axes[next], whole_number_points(axes[next], std::min<std::uint64_t>(p, 29), left));
      const bool drawn = draft.has_value();
      frame(std::move(draft));
      if (drawn) break;
    }
  }

  // Fallbacks for a request that gave fewer than two figures; the last two run only while the list
  // is still empty.
  if (figures.size() < 2) {
    if (!context.picks.empty() && !context.picks.front().index) frame(draw_prefix_figures(budget, context));
    if (figures.size() < 2) frame(draw_answer_bars(context, 2));
    if (figures.empty()) frame(draw_entry_bars(context, 1));
    if (figures.empty()) frame(draw_answer_bars(context, 1));
  }
  return figures;
}

}  // namespace qv
