// What the special-function sources share: the two number kits their algorithms are written over, the
// dispatch from the public entry points to one kit or the other, and tail pairs.
//
// Each algorithm is written once, as a template over a kit K passed as its first argument:
//   - ValueKit computes with the runtime's values and operators: any type of value, every step through the
//     runtime, errors as the runtime's PyError.
//   - FloatKit computes with plain doubles. Each +, -, *, / and < or <= ticks the work meter exactly as the
//     runtime's operator on two Floats does, the math functions are the runtime's own kernels, and a failure
//     is a one-byte fault turned into the runtime's error only when it leaves the special functions. So for
//     Float arguments it takes the same steps to the same bits and the same errors as ValueKit, at a fraction
//     of the cost: the results are 16 bytes, trivially destructible, and never allocate.
// The public entry points take values; `compute` runs FloatKit when every argument is a Float, else ValueKit.
#pragma once

#include <cmath>
#include <cstdint>
#include <expected>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "bayes/special.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/try.hpp"

namespace bayes::detail {

struct ValueKit {
  using Value = PyValue;
  using Error = qv::PyError;
  template <class T>
  using Result = PyResult<T>;

  static Value number(double x) { return PyValue::from_float(x); }
  static Value integer(std::int64_t i) { return PyValue::from_int(i); }
  static Value tiny() { return tiny_constant(); }

  static Result<Value> add(const Value& a, const Value& b) { return qv::py_add(a, b); }
  static Result<Value> sub(const Value& a, const Value& b) { return qv::py_sub(a, b); }
  static Result<Value> mul(const Value& a, const Value& b) { return qv::py_mul(a, b); }
  static Result<Value> div(const Value& a, const Value& b) { return qv::py_truediv(a, b); }
  static Result<Value> neg(const Value& a) { return qv::py_neg(a); }
  static Result<Value> abs(const Value& a) { return qv::py_abs(a); }
  static Result<bool> lt(const Value& a, const Value& b) { return qv::py_lt(a, b); }
  static Result<bool> le(const Value& a, const Value& b) { return qv::py_le(a, b); }
  static bool eq(const Value& a, const Value& b) { return qv::py_eq(a, b); }
  static Result<Value> math(qv::MathFunction function, const Value& x) { return qv::py_math_call(function, x); }
  static Result<bool> is_finite(const Value& x) {
    QV_TRY(auto&& finite, qv::py_math_call("isfinite", x));
    return qv::py_truthy(finite);
  }
  // max(a, b): one < comparison; a stays on a tie or a NaN.
  static Result<Value> max(const Value& a, const Value& b) {
    const PyValue candidates[] = {a, b};
    return qv::py_min_max(candidates, true);
  }

  // A continued fraction or series that cannot reach its stop test fails with Python's ArithmeticError.
  static Error no_convergence() { return qv::PyError::other("ArithmeticError"); }
  static Error not_open_probability() {
    return qv::PyError::value("a probability strictly between 0 and 1 is required");
  }
};

// The errors FloatKit can end with, each standing for one PyError (see fault_error).
enum class FloatFault : std::uint8_t {
  ZeroDivision,
  MathDomain,
  MathRange,
  WorkLimit,
  NoConvergence,
  NotOpenProbability,
};

struct FloatKit {
  using Value = double;
  using Error = FloatFault;
  template <class T>
  using Result = std::expected<T, FloatFault>;

  static Value number(double x) { return x; }
  // The Ints of ValueKit's algorithms are small, so they and every Int/Float step are exact as doubles.
  static Value integer(std::int64_t i) { return static_cast<double>(i); }
  static Value tiny() { return 1e-300; }

  [[gnu::always_inline]] static Result<Value> add(double a, double b) {
    if (!qv::tick_work_budget_within_limit()) [[unlikely]] return std::unexpected(FloatFault::WorkLimit);
    return a + b;
  }
  [[gnu::always_inline]] static Result<Value> sub(double a, double b) {
    if (!qv::tick_work_budget_within_limit()) [[unlikely]] return std::unexpected(FloatFault::WorkLimit);
    return a - b;
  }
  [[gnu::always_inline]] static Result<Value> mul(double a, double b) {
    if (!qv::tick_work_budget_within_limit()) [[unlikely]] return std::unexpected(FloatFault::WorkLimit);
    return a * b;
  }
  [[gnu::always_inline]] static Result<Value> div(double a, double b) {
    if (!qv::tick_work_budget_within_limit()) [[unlikely]] return std::unexpected(FloatFault::WorkLimit);
    if (b == 0.0) return std::unexpected(FloatFault::ZeroDivision);
    return a / b;
  }
  static Result<Value> neg(double a) { return -a; }
  static Result<Value> abs(double a) { return std::fabs(a); }
  [[gnu::always_inline]] static Result<bool> lt(double a, double b) {
    if (!qv::tick_work_budget_within_limit()) [[unlikely]] return std::unexpected(FloatFault::WorkLimit);
    return a < b;
  }
  [[gnu::always_inline]] static Result<bool> le(double a, double b) {
    if (!qv::tick_work_budget_within_limit()) [[unlikely]] return std::unexpected(FloatFault::WorkLimit);
    return a <= b;
  }
  static bool eq(double a, double b) { return a == b; }
  static Result<Value> math(qv::MathFunction function, double x) {
    const qv::MathOutcome outcome = qv::math_f64(function, x);
    if (outcome.fault == qv::MathFault::Domain) return std::unexpected(FloatFault::MathDomain);
    if (outcome.fault == qv::MathFault::Range) return std::unexpected(FloatFault::MathRange);
    return outcome.value;
  }
  static Result<bool> is_finite(double x) { return std::isfinite(x); }
  static Result<Value> max(double a, double b) {
    QV_TRY(auto better, lt(a, b));
    return better ? b : a;
  }

  static Error no_convergence() { return FloatFault::NoConvergence; }
  static Error not_open_probability() { return FloatFault::NotOpenProbability; }
};

// The PyError that ValueKit ends with where FloatKit ends with this fault.
inline qv::PyError fault_error(FloatFault fault) {
  switch (fault) {
    case FloatFault::ZeroDivision: return qv::PyError::zero_division();
    case FloatFault::MathDomain: return qv::math_fault_error(qv::MathFault::Domain);
    case FloatFault::MathRange: return qv::math_fault_error(qv::MathFault::Range);
    case FloatFault::WorkLimit: return qv::PyError::unsupported("work limit");
    case FloatFault::NoConvergence: return ValueKit::no_convergence();
    case FloatFault::NotOpenProbability: return ValueKit::not_open_probability();
  }
  return ValueKit::no_convergence();
}

template <class K>
using Num = typename K::Value;
template <class K, class T = Num<K>>
using Res = typename K::template Result<T>;
// (lower, upper) = (P(X <= x), P(X > x)).
template <class K>
using Tails = std::pair<Num<K>, Num<K>>;

inline PyValue tail_pair(PyValue lower, PyValue upper) {
  std::vector<PyValue> items;
  items.reserve(2);
  items.push_back(std::move(lower));
  items.push_back(std::move(upper));
  return qv::make_tuple(std::move(items));
}

inline PyValue as_value(PyValue v) { return v; }
inline PyValue as_value(double x) { return PyValue::from_float(x); }
template <class V>
PyValue as_value(std::pair<V, V> tails) {
  return tail_pair(as_value(std::move(tails.first)), as_value(std::move(tails.second)));
}

// generic(kit, args...) with FloatKit on the doubles when every argument is a Float, else with ValueKit on
// the values; the result as a value (a tail pair as a Tuple), a fault as its PyError.
template <class Generic, class... Args>
PyResult<PyValue> compute(const Generic& generic, const Args&... args) {
  if ((args.is(qv::PyTag::Float) && ...)) {
    auto result = generic(FloatKit{}, args.as_float()...);
    if (!result) return std::unexpected(fault_error(result.error()));
    return as_value(*result);
  }
  QV_TRY(auto&& value, generic(ValueKit{}, args...));
  return as_value(std::move(value));
}

// The callables take x from their first argument and ignore the rest; called with nothing, x is None.
inline PyValue first_arg(std::span<const PyValue> args) { return args.empty() ? PyValue::none() : args.front(); }

// The (lower, upper) members of a tail pair returned by a caller's tails callable.
inline PyResult<std::pair<PyValue, PyValue>> unpack_tail_pair(const PyValue& pair) {
  QV_TRY(auto items, qv::iter_values(pair));
  if (items.size() != 2) return std::unexpected(qv::PyError::value("unpack"));
  return std::pair{std::move(items[0]), std::move(items[1])};
}

// v, or the tiny constant when |v| < tiny: keeps the Lentz denominators away from zero (one step).
template <class K>
Res<K> floor_at_tiny(K, const Num<K>& v) {
  QV_TRY(auto&& magnitude, K::abs(v));
  QV_TRY(auto&& below, K::lt(magnitude, K::tiny()));
  if (below) return K::tiny();
  return v;
}

// A NaN in a continued fraction stays NaN in every later convergent and never meets the stop test.
template <class K>
bool is_nan(K, const Num<K>& v) {
  return !K::eq(v, v);
}

// The generic algorithms that more than one source uses; each is instantiated for both kits where it is
// defined. `complement` is null or the caller's own value of 1 - x.
// Stirling's remainder lgamma(x) - ((x - 0.5) log x - x + log sqrt(2 pi)), for x >= 10.
template <class K>
Res<K> stirling_correction_in(K kit, const Num<K>& x);
// correction(a) + correction(b) - correction(a + b) for a, b >= 10, without cancellation.
template <class K>
Res<K> stirling_correction_sum_in(K kit, const Num<K>& a, const Num<K>& b);
// u - log(ratio) for ratio = 1 + u > 0, both given by the caller (ratio formed directly, as x / a, so it
// keeps its digits where u is near -1), without the cancellation near u = 0 (about u^2 / 2 there).
template <class K>
Res<K> log1p_remainder_in(K kit, const Num<K>& u, const Num<K>& ratio);
template <class K>
Res<K> log_beta_in(K kit, const Num<K>& a, const Num<K>& b);
template <class K>
Res<K> log_gamma_difference_in(K kit, const Num<K>& a, const Num<K>& b);
template <class K>
Res<K, Tails<K>> incomplete_beta_in(K kit, const Num<K>& a, const Num<K>& b, const Num<K>& x,
                                    const Num<K>* complement);

}  // namespace bayes::detail
