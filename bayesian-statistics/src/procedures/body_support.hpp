// What the procedure bodies and computations share: reading the keyword dictionary (and the common shape of
// a body), the argument of a callable, flag checks over a list, pairing two lists, and the tail points of a
// central interval.
#pragma once

#include <array>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "bayes/frame.hpp"
#include "bayes/readers.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/py_methods.hpp"
#include "qv/py_value.hpp"
#include "qv/try.hpp"

namespace bayes {

inline qv::PyValue text(const char* s) { return qv::make_str(s); }

// A required input by subscript, so a missing one is the Key error of the read.
inline qv::PyResult<qv::PyValue> required_input(const qv::PyValue& kwargs, const char* name) {
  return qv::py_getitem(kwargs, text(name));
}

// An optional input by the dictionary's "get" with a default (None unless given).
inline qv::PyResult<qv::PyValue> optional_input(const qv::PyValue& kwargs, const char* name,
                                                const qv::PyValue& fallback = qv::PyValue::none()) {
  const std::array<qv::PyValue, 2> args{text(name), fallback};
  return qv::py_call_method(kwargs, "get", args);
}

// One input of a body: read by name, required (a missing one is a Key error) or optional (with its default).
struct BodyInput {
  const char* name;
  bool optional = false;
  qv::PyValue fallback = qv::PyValue::none();
};

// The whole of most bodies: reads the inputs in order, hands them to `compute` in that order and rounds its
// result.
template <std::size_t N, class Compute>
qv::PyResult<qv::PyValue> run_body(const qv::PyValue& kwargs, const BodyInput (&inputs)[N], Compute compute) {
  std::array<qv::PyValue, N> values;
  for (std::size_t i = 0; i < N; ++i) {
    QV_TRY(auto v, inputs[i].optional ? optional_input(kwargs, inputs[i].name, inputs[i].fallback)
                                      : required_input(kwargs, inputs[i].name));
    values[i] = std::move(v);
  }
  QV_TRY(auto result, std::apply(compute, values));
  return round_result(result);
}

// The argument of a callable: the first value it is called with, None when it gets none.
inline qv::PyValue first_argument(std::span<const qv::PyValue> args) {
  return args.empty() ? qv::PyValue::none() : args.front();
}

// True when `flag` holds for some entry of the List; every flag is formed before any is tested.
template <class Flag>
qv::PyResult<bool> any_flagged(const qv::PyValue& list, Flag flag) {
  std::vector<bool> flags;
  for (const qv::PyValue& x : list.payload<qv::ListBox>().items) {
    QV_TRY(auto f, flag(x));
    flags.push_back(f);
  }
  for (bool f : flags)
    if (f) return true;
  return false;
}

// The pairs of zip(a, b), in order, as many as the shorter list has elements.
inline qv::PyResult<std::vector<std::array<qv::PyValue, 2>>> zip_pairs(const qv::PyValue& a, const qv::PyValue& b) {
  const std::array<qv::PyValue, 2> lists{a, b};
  QV_TRY(auto zipped, qv::py_zip(lists));
  std::vector<std::array<qv::PyValue, 2>> pairs;
  for (const qv::PyValue& pair : zipped.payload<qv::ListBox>().items) {
    QV_TRY(auto parts, qv::iter_values(pair));
    pairs.push_back({parts[0], parts[1]});
  }
  return pairs;
}

// A count fails when it is below 0, or else when it differs from its truncation to an integer.
inline qv::PyResult<bool> not_a_count(const qv::PyValue& c) {
  QV_TRY(auto negative, qv::py_lt(c, qv::PyValue::from_int(0)));
  if (negative) return true;
  QV_TRY(auto whole, qv::py_int(c));
  return !qv::py_eq(c, whole);
}

// The counts of a binomial experiment: the trials (whole, at least `min_trials`) checked before the successes
// (whole, at least 0), and no more successes than trials. Gives (trials, successes) as Ints.
inline qv::PyResult<std::pair<qv::PyValue, qv::PyValue>> binomial_counts(const qv::PyValue& successes,
                                                                         const qv::PyValue& trials,
                                                                         std::int64_t min_trials) {
  QV_TRY(auto n, require_whole_at_least(trials, "the number of trials", min_trials));
  QV_TRY(auto k, require_whole_at_least(successes, "the number of successes", 0));
  QV_TRY(auto too_many, qv::py_lt(n, k));
  if (too_many) return std::unexpected(qv::PyError::value("successes cannot exceed trials"));
  return std::pair{std::move(n), std::move(k)};
}

// The point that halves the bracket (lo, hi) of a highest-density interval's lower end, which may lie many
// orders of magnitude below hi: from lo = 0 a jump to hi / 2^32 (hi / 2 where that jump would round to 0),
// while hi / lo > 4 their geometric middle, and only then the arithmetic one, so the search reaches a lower
// end near 1e-300 as surely as one near hi. A lower end below the smallest double leaves the bracket
// (0, 2^-1074), whose middle is 0.
inline qv::PyResult<qv::PyValue> hdi_bisection_point(const qv::PyValue& lo, const qv::PyValue& hi) {
  QV_TRY(auto from_zero, qv::py_le(lo, qv::PyValue::from_int(0)));
  if (from_zero) {
    QV_TRY(auto jump, qv::py_mul(hi, qv::PyValue::from_float(0x1p-32)));
    QV_TRY(auto underflows, qv::py_le(jump, qv::PyValue::from_int(0)));
    if (underflows) return qv::py_mul(hi, qv::PyValue::from_float(0.5));
    return jump;
  }
  QV_TRY(auto quarter, qv::py_mul(hi, qv::PyValue::from_float(0.25)));
  QV_TRY(auto far_apart, qv::py_lt(lo, quarter));
  if (far_apart) {
    QV_TRY(auto root_lo, qv::py_math_call("sqrt", lo));
    QV_TRY(auto root_hi, qv::py_math_call("sqrt", hi));
    return qv::py_mul(root_lo, root_hi);
  }
  QV_TRY(auto sum, qv::py_add(lo, hi));
  return qv::py_mul(qv::PyValue::from_float(0.5), sum);
}

// A highest-density interval the search could not resolve: it misses the mode it must hold.
inline constexpr const char* kHdiBeyondPrecision =
    "the highest-density interval at this level is beyond double precision for this shape: choose a level further "
    "from 0 and 1";

inline constexpr const char* kLevelTooCloseToOne =
    "the level is too close to 1 for double precision (its upper tail rounds away): give at most 0.99999999999999";

// 0.5 * (1 - level) and 0.5 * (1 + level), each sum formed with the Int 1: the tail points of a central
// interval of probability `level`.
inline qv::PyResult<qv::PyValue> lower_tail_point(const qv::PyValue& level) {
  QV_TRY(auto d, qv::py_sub(qv::PyValue::from_int(1), level));
  return qv::py_mul(qv::PyValue::from_float(0.5), d);
}
// A level so close to 1 that the upper tail point rounds to 1 has no finite quantile there.
inline qv::PyResult<qv::PyValue> upper_tail_point(const qv::PyValue& level) {
  QV_TRY(auto s, qv::py_add(qv::PyValue::from_int(1), level));
  QV_TRY(auto p, qv::py_mul(qv::PyValue::from_float(0.5), s));
  if (qv::py_eq(p, qv::PyValue::from_float(1.0))) return std::unexpected(qv::PyError::value(kLevelTooCloseToOne));
  return p;
}

// The central interval of probability `level`: the lower tail point and its quantile, then the upper ones,
// in that order. `quantile` maps a probability to the distribution's quantile.
template <class Quantile>
qv::PyResult<std::pair<qv::PyValue, qv::PyValue>> central_interval(const qv::PyValue& level, Quantile quantile) {
  QV_TRY(auto p_lower, lower_tail_point(level));
  QV_TRY(auto lower, quantile(p_lower));
  QV_TRY(auto p_upper, upper_tail_point(level));
  QV_TRY(auto upper, quantile(p_upper));
  return std::pair{std::move(lower), std::move(upper)};
}

}  // namespace bayes
