// Figures of a solved result: the records every figure reads, the sampling budget through which figures solve
// the capability again at other input points, and the one entry `draw_figures` that turns a solved request
// into at most four SVG documents. Figures never fail: a figure that cannot be drawn is simply left out.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qv/answer.hpp"
#include "qv/coerce.hpp"
#include "qv/json.hpp"
#include "qv/pack.hpp"
#include "qv/solve.hpp"

namespace qv {

// ---- Records ----

// One output of a solved answer as the figures read it.
struct ResultOutput {
  std::string name;
  std::string unit;     // as the answer carries it; may be empty
  std::string meaning;  // from the procedure's declaration; empty when it declares none of that name
  json::Value value;
  std::string title;  // the declaration's name of it standing alone, where its meaning leans on another output;
                      // a figure's titles, axes and legends name it so
};

// Which number `output_number` reads: a whole output, or one element of a list output.
struct OutputPick {
  std::string name;
  std::optional<std::size_t> index;  // 0-based element of a list output
  friend bool operator==(const OutputPick&, const OutputPick&) = default;
};

// One declared input as the figures read it.
struct InputInfo {
  std::optional<double> min;
  std::optional<double> max;
  std::optional<ProcedureInput> declaration;
  std::string name;
  std::string meaning;
  std::string type;  // "number" when the declaration gives none
  std::string unit;  // of the input's kind; empty for a plain number
  std::vector<std::string> options;
};

// One element of a vector or matrix input that a figure varies.
struct AxisElement {
  std::size_t index = 0;       // 0-based, row by row for a matrix
  std::vector<double> values;  // every value of the input
  bool matrix = false;
  std::size_t columns = 0;
};

// A number written inside a text input: the whole text and the byte span of the number.
struct EmbeddedNumber {
  std::string text;
  std::size_t start = 0;
  std::size_t end = 0;
};

// One number that the figures may vary around its entered value.
struct SampleAxis {
  std::optional<AxisElement> element;
  std::optional<double> min;
  std::optional<double> max;
  std::string name;
  std::string unit;  // the unit written after the entered number; empty otherwise
  std::string label;
  std::string shown_unit;
  std::vector<OutputPick> picks;
  std::optional<EmbeddedNumber> embedded;
  std::optional<std::string> label_output;
  std::optional<std::vector<double>> points;
  double value = 0.0;
  bool whole = false;
  bool wide = false;
  bool decades = false;
  bool whole_wide = false;
  std::optional<double> step;
};

// Neither an element of a vector or matrix input nor a number inside a text.
inline bool is_plain_axis(const SampleAxis& axis) { return !axis.element && !axis.embedded; }

// What every renderer reads besides the sampling budget.
struct FigureContext {
  std::string primary;
  std::vector<ResultOutput> outputs;
  std::vector<OutputPick> picks;  // at most 4
  std::string reading;            // at most 64 characters
  std::vector<InputInfo> inputs;
  std::optional<std::string> label_output;
  RequestInputs request_inputs;
};

// What a renderer hands over before framing. Title and description are plain text; the body is SVG elements,
// already escaped, possibly holding the clip-path placeholder "CLIPID".
struct FigureDraft {
  std::string title;
  std::string body;
  std::string description;
};

// One framed figure.
struct Figure {
  std::string slug;
  std::string title;
  std::string svg;
  std::string caption;
};

// ---- Framing ----

// The document's one style sheet (30 rules, every class "qvp-…").
std::string_view figure_style_sheet();

// Wraps a draft into a numbered one-line SVG document and appends it, while fewer than four figures exist.
void frame_figure(std::string_view caption_suffix, std::string_view id_stem, std::vector<Figure>& figures,
                  std::optional<FigureDraft> draft);

// ---- Budgeted sampling ----

inline constexpr std::uint64_t kMaxSampleSolves = 400;
inline constexpr std::int64_t kSampleMicros = 250000;

// The clock the budget reads. Tests that check what is drawn, not how fast, stop it (per thread) so a
// loaded machine cannot cut their figures short; nullptr restores the real clock.
using SampleClock = std::chrono::steady_clock;
using SampleClockReader = SampleClock::time_point (*)();
void set_sample_clock(SampleClockReader reader);

struct SampleBudget {
  std::optional<double> ms;
  std::optional<std::uint64_t> cost;
  SampleClock::time_point start;
  const ModelPack* model = nullptr;
  std::string key;
  std::optional<std::string> target;
  std::uint64_t count = 0;
  std::uint64_t budget = kMaxSampleSolves;
  std::uint64_t total_work = 0;
  std::uint64_t timed_count = 0;
  std::uint64_t used_work = 0;
  bool limit_hit = false;
  // Microseconds added to every reading of the clock; only tests set it.
  std::int64_t clock_offset_micros = 0;
};

// Reads the clock first; `budget` 0 becomes 1 and anything above 400 becomes 400.
SampleBudget make_sample_budget(const ModelPack& model, std::string_view key, std::optional<std::string> target,
                                std::optional<std::uint64_t> budget, std::optional<double> ms);

std::uint64_t sample_count_cap(const SampleBudget& b);
std::optional<std::uint64_t> sample_work_allowance(const SampleBudget& b);
std::int64_t sample_elapsed_micros(const SampleBudget& b);
// Whether another solve would be admitted by count, work and time (in that order), without making one.
bool sample_admits_solve(const SampleBudget& b);

// The solver `sample_solve` calls; tests replace it with a fake that burns work steps.
using SampleSolver = Answer (*)(const ModelPack&, std::string_view, const RequestInputs&,
                                const std::optional<std::string>&);
void set_sample_solver(SampleSolver solver);  // nullptr restores `solve`

std::optional<Answer> sample_solve(SampleBudget& b, const RequestInputs& inputs);
std::uint64_t samples_left(const SampleBudget& b);

std::vector<ResultOutput> result_outputs(const ModelPack& model, std::string_view key, const Answer& answer);
std::optional<double> output_number(const std::vector<ResultOutput>& outputs, const OutputPick& pick);
RequestInputs inputs_with_value(const RequestInputs& inputs, const SampleAxis& axis, double x);
RequestInputs inputs_with_text(const RequestInputs& inputs, std::string_view name, std::string_view text);

// ---- The builder ----

struct CachedSolve {
  Answer answer;
  std::uint64_t work = 0;
};

std::vector<Figure> draw_figures(const ModelPack& model, std::string_view key, const RequestInputs& inputs,
                                 const std::optional<std::string>& target, std::optional<std::uint64_t> budget,
                                 std::optional<double> ms, std::optional<CachedSolve> cached);

// The first declared input of that name, or nullptr.
const InputInfo* find_input_info(const FigureContext& context, std::string_view name);

// One record per declared input of the capability (or per symbol of a formula capability), in declaration order.
std::vector<InputInfo> figure_input_infos(const ModelPack& model, std::string_view key);

// The compact JSON array [key, inputs, target] of a figures or solve request; empty when it cannot be written.
std::string request_cache_key(const json::Value& request);

// A figures request read tolerantly: members of another type count as absent.
struct FigureRequest {
  std::string key;
  RequestInputs inputs;  // at most the first 64
  std::optional<std::string> target;
  std::optional<std::uint64_t> budget;  // only a plain unsigned integer that fits
  std::optional<double> ms;             // only a finite number above 0
  std::string request_key;              // `request_cache_key` of the request
};
FigureRequest read_figure_request(const json::Value& request);

// The caller's last solved answer, lent when it was solved for exactly this request key.
using AnswerLender = std::function<std::optional<CachedSolve>(std::string_view request_key)>;

// The figures of a request text as a compact JSON array of {"slug", "title", "svg", "caption"}; "[]" when the
// text is not JSON or nothing could be drawn.
std::string figure_list_json(const ModelPack& model, std::string_view request_text, const AnswerLender& lend);

// The figure kinds the builder composes and tries in its fixed order; each gives nothing when it has no data.
std::vector<SampleAxis> rank_sample_axes(SampleBudget& budget, const FigureContext& context);
std::optional<FigureDraft> draw_range_plot(SampleBudget& budget, const FigureContext& context,
                                           const SampleAxis& axis, std::size_t points);
std::optional<FigureDraft> draw_choice_figure(SampleBudget& budget, const FigureContext& context,
                                              std::size_t input_position);
std::optional<FigureDraft> draw_output_heat_map(const FigureContext& context);
std::optional<FigureDraft> draw_output_series(const FigureContext& context);
std::optional<FigureDraft> draw_plane_points(const FigureContext& context);
std::optional<FigureDraft> draw_entry_bars(const FigureContext& context, std::size_t min_entries);
std::optional<FigureDraft> draw_answer_bars(const FigureContext& context, std::size_t min_answers);

}  // namespace qv
