/*
 * Runs a model's solver repeatedly to gather points for a figure while holding the number of
 * solves, their work and the elapsed time within a budget. The first solve is measured, and later
 * allowances are multiples of its cost; each later solve runs under a limit taken from what is
 * left. The solver and clock overrides are held per thread. Around this, an answer is turned into
 * named outputs, one number is picked from them, and one input is rewritten as text for the next
 * sample.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "qv/figures.hpp"
#include "qv/figures_text.hpp"
#include "qv/py_error.hpp"
#include "qv/py_repr.hpp"

namespace qv {

namespace {

// Floor for the measured cost, so that a very cheap model still gets a usable allowance.
constexpr std::uint64_t kMinCost = 2000;
constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();

// Null means the real solver, and a null clock reader means SampleClock::now. An override set on
// one thread has no effect on the others.
thread_local SampleSolver t_solver = nullptr;
thread_local SampleClockReader t_clock = nullptr;

SampleClock::time_point sample_clock_now() { return t_clock ? t_clock() : SampleClock::now(); }

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) { return a > kU64Max - b ? kU64Max : a + b; }
std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  if (a != 0 && b > kU64Max / a) return kU64Max;
  return a * b;
}

// Truncation with saturation: negative or NaN gives 0, beyond the range the largest value.
std::uint64_t to_u64_saturating(double x) {
  // The negated comparison also catches NaN, which fails every ordered comparison.
  if (!(x > 0.0)) return 0;
  // This is the largest double below 2^64; casting a greater one would be undefined.
  if (x > 18446744073709549568.0) return kU64Max;
  return static_cast<std::uint64_t>(x);
}

// Held at zero because used work can pass the allowance, and the unsigned difference would then
// wrap.
std::uint64_t work_left(const SampleBudget& b, std::uint64_t allowance) {
  return allowance > b.used_work ? allowance - b.used_work : 0;
}

// Rounds halves away from zero into the signed 64-bit range (NaN gives 0).
std::int64_t round_to_i64(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::round(x);
  // As a double this literal is 2^63, the first value that no longer fits, hence the >=.
  if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

}  // namespace

SampleBudget make_sample_budget(const ModelPack& model, std::string_view key, std::optional<std::string> target,
                                std::optional<std::uint64_t> budget, std::optional<double> ms) {
  SampleBudget b;
  b.start = sample_clock_now();
  // Only the address is kept, so the model must outlive the budget.
  b.model = &model;
  b.key = std::string(key);
  b.target = std::move(target);
  // A missing budget becomes the maximum, and 0 becomes 1.
  b.budget = std::clamp<std::uint64_t>(budget.value_or(kMaxSampleSolves), 1, kMaxSampleSolves);
  b.ms = ms;
  return b;
}

std::uint64_t sample_count_cap(const SampleBudget& b) {
  // Before the first solve the cost is empty, so the request's own budget still applies.
  if (b.ms && b.cost && *b.cost >= 20000) return kMaxSampleSolves;
  return b.budget;
}

// Empty until a first solve has set the cost. With ms of 9 the allowance is 50 times the cost;
// with ms of 1 the factor 450 is held to 400. Without ms it is one and a half times cost times
// budget: 2000 * 10 * 3 / 2 = 30000.
std::optional<std::uint64_t> sample_work_allowance(const SampleBudget& b) {
  if (!b.cost) return std::nullopt;
  if (b.ms) return to_u64_saturating(std::min(450.0 / *b.ms, 400.0) * static_cast<double>(*b.cost));
  const std::uint64_t product = saturating_mul(saturating_mul(*b.cost, b.budget), 3);
  return product / 2;
}

std::int64_t sample_elapsed_micros(const SampleBudget& b) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(sample_clock_now() - b.start).count();
  // A clock that steps back counts as no time passed; the offset is added after that.
  return std::max<std::int64_t>(elapsed, 0) + b.clock_offset_micros;
}

bool sample_admits_solve(const SampleBudget& b) {
  if (b.count >= sample_count_cap(b)) return false;
  if (const auto allowance = sample_work_allowance(b); allowance && *allowance <= b.used_work) return false;
  return sample_elapsed_micros(b) < kSampleMicros;
}

void set_sample_solver(SampleSolver solver) { t_solver = solver; }

void set_sample_clock(SampleClockReader reader) { t_clock = reader; }

// Gives nothing when the budget refuses, the work limit is hit or the outcome is not SOLVED. Only
// limit_hit tells the second case apart, and it is cleared first so that a refusal does not show
// an older hit.
std::optional<Answer> sample_solve(SampleBudget& b, const RequestInputs& inputs) {
  b.limit_hit = false;
  if (!sample_admits_solve(b)) return std::nullopt;
  // Counted before the run, so failed solves use up the budget too.
  ++b.count;
  const std::uint64_t before = read_work_counter();
  const SampleSolver run = t_solver ? t_solver : &solve;
  Answer answer;
  if (!b.cost) {
    answer = run(*b.model, b.key, inputs, b.target);
    const std::uint64_t spent = read_work_counter() - before;
    // total_work and timed_count stay untouched here, so the mean in samples_left covers the later
    // solves only.
    b.cost = std::max(spent, kMinCost);
    b.used_work = *b.cost;
  } else {
    const std::uint64_t allowance = *sample_work_allowance(b);
    // One eighth of the allowance or one and a half times the cost, whichever is larger, then no
    // more than what is left. With cost 2000 and allowance 30000 that is max(3750, 3000) = 3750,
    // or 2500 if only 2500 is left.
    std::uint64_t per_call = std::max(allowance / 8, *b.cost + *b.cost / 2);
    per_call = std::max<std::uint64_t>(std::min(per_call, work_left(b, allowance)), 1);
    // The limit is a reading of the work counter, not an amount, so the reading from before the
    // run is added.
    set_work_limit(saturating_add(before, per_call));
    clear_work_limit_hit();
    answer = run(*b.model, b.key, inputs, b.target);
    reset_work_limit();
    b.limit_hit = take_work_limit_hit();
    const std::uint64_t spent = read_work_counter() - before;
    b.used_work = saturating_add(b.used_work, spent);
    b.total_work = saturating_add(b.total_work, spent);
    ++b.timed_count;
    // The work is booked before this return, so a solve that hit its limit is still paid for.
    if (b.limit_hit) return std::nullopt;
  }
  if (answer.outcome != "SOLVED") return std::nullopt;
  return answer;
}

std::uint64_t samples_left(const SampleBudget& b) {
  const std::uint64_t cap = sample_count_cap(b);
  std::uint64_t left = cap > b.count ? cap - b.count : 0;
  if (b.cost) {
    // The mean of the later solves, or the first cost while there are none. With 18000 left and a
    // mean of 3000, six more fit.
    const std::uint64_t mean_work =
        b.timed_count != 0 ? std::max<std::uint64_t>(b.total_work / b.timed_count, 1) : *b.cost;
    left = std::min(left, work_left(b, *sample_work_allowance(b)) / mean_work);
  }
  const std::int64_t elapsed = sample_elapsed_micros(b);
  if (elapsed >= kSampleMicros) return 0;
  // Without a solve there is no time per sample to divide by.
  if (b.count == 0) return left;
  const auto mean_time = std::max<std::uint64_t>(static_cast<std::uint64_t>(elapsed) / b.count, 1);
  const std::uint64_t time_left = static_cast<std::uint64_t>(kSampleMicros - elapsed) / mean_time;
  return std::min(time_left, left);
}

std::vector<ResultOutput> result_outputs(const ModelPack& model, std::string_view key, const Answer& answer) {
  std::vector<ResultOutput> out;
  if (const Procedure* p = find_by_key(model.procedures, key)) {
    for (const OutputItem& item : answer.values) {
      // An output the procedure does not declare is still listed, with empty meaning and title.
      const ProcedureOutput* declared = nullptr;
      for (const ProcedureOutput& o : p->outputs)
        if (o.symbol == item.name) {
          declared = &o;
          break;
        }
      out.push_back(ResultOutput{item.name, item.unit, declared ? declared->meaning : std::string(), item.value,
                                 declared ? declared->title : std::string()});
    }
    return out;
  }
  const Relation* r = find_by_key(model.relations, key);
  // A relation without a value gives an empty list, not an entry without a number.
  if (!r || !answer.value) return out;
  ResultOutput single;
  single.name = answer.solved_for.value_or("");
  single.unit = answer.unit.value_or("");
  for (const RelationSymbol& s : r->symbols)
    if (s.name == single.name) {
      single.meaning = s.desc;
      break;
    }
  // JSON has no infinities or NaN, so such a value is stored as null.
  single.value = std::isfinite(*answer.value) ? json::Value::number(*answer.value) : json::Value::null();
  out.push_back(std::move(single));
  return out;
}

std::optional<double> output_number(const std::vector<ResultOutput>& outputs, const OutputPick& pick) {
  for (const ResultOutput& o : outputs) {
    // The first output of that name decides; an index outside its list gives nothing.
    if (o.name != pick.name) continue;
    if (!pick.index) return json_finite_number(o.value);
    if (!o.value.is_array() || o.value.items().size() <= *pick.index) return std::nullopt;
    return json_finite_number(o.value.items()[*pick.index]);
  }
  return std::nullopt;
}

RequestInputs inputs_with_value(const RequestInputs& inputs, const SampleAxis& axis, double x) {
  std::string text;
  if (axis.embedded) {
    const EmbeddedNumber& e = *axis.embedded;
    // Replaces only the bytes from start up to end: in "ab12c" with 2 and 4, x = 7.6 gives "ab8c".
    text = e.text.substr(0, e.start) + std::to_string(round_to_i64(x)) + e.text.substr(e.end);
  } else if (axis.element) {
    std::vector<double> values = axis.element->values;
    if (axis.element->index < values.size()) values[axis.element->index] = x;
    std::vector<std::string> written;
    for (double v : values) written.push_back(float_repr(v));
    if (axis.element->matrix) {
      // At least one column, or the loop below would not advance. Six values in three columns
      // become "a b c; d e f".
      const std::size_t columns = std::max<std::size_t>(axis.element->columns, 1);
      std::vector<std::string> rows;
      for (std::size_t at = 0; at < written.size(); at += columns) {
        const auto row_end = written.begin() + static_cast<std::ptrdiff_t>(std::min(at + columns, written.size()));
        rows.push_back(join_texts(std::vector<std::string>(written.begin() + static_cast<std::ptrdiff_t>(at), row_end), " "));
      }
      text = join_texts(rows, "; ");
    } else {
      text = join_texts(written, ", ");
    }
  } else if (axis.whole) {
    text = std::to_string(round_to_i64(x));
  } else {
    text = float_repr(x);
    if (!axis.unit.empty()) text += " " + axis.unit;
  }
  return inputs_with_text(inputs, axis.name, text);
}

RequestInputs inputs_with_text(const RequestInputs& inputs, std::string_view name, std::string_view text) {
  RequestInputs out;
  out.reserve(inputs.size());
  for (const auto& [input_name, value] : inputs) {
    // Order and other entries stay as they are; a name that is not among the inputs adds nothing.
    if (input_name == name)
      out.emplace_back(input_name, InputValue(std::string(text)));
    else
      out.emplace_back(input_name, value);
  }
  return out;
}

}  // namespace qv
