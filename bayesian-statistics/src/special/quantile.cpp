// The one root finder of the quantiles: a Newton iteration on the tail equation, replaced by a bisection
// step (or a growth step while the upper end is infinite) whenever it would leave the bracket.
#include "qv/py_arith.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "special_detail.hpp"

namespace bayes {

namespace {

using detail::flt;

constexpr int kMaxIterations = 400;

// F(x) = lower(x) - p on the lower side (p <= 0.5), else (1 - p) - upper(x): rising in x, zero at the
// quantile, and computed from the smaller tail so a target near 1 keeps its precision.
PyValue quantile_objective(const PyValue& tails, const PyValue& lower_side, const PyValue& target) {
  return qv::make_function([tails, lower_side, target](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue x = detail::first_arg(args);
    auto pair = qv::py_call(tails, std::span(&x, 1));
    if (!pair) return pair;
    auto items = qv::iter_values(*pair);
    if (!items) return std::unexpected(items.error());
    if (items->size() != 2) return std::unexpected(qv::PyError::value("unpack"));
    if (qv::py_truthy(lower_side)) return qv::py_sub((*items)[0], target);
    return qv::py_sub(target, (*items)[1]);
  });
}

// lo < x and x < hi, the second comparison only when the first holds.
PyResult<bool> strictly_inside(const PyValue& lo, const PyValue& x, const PyValue& hi) {
  auto above_lo = qv::py_lt(lo, x);
  if (!above_lo || !*above_lo) return above_lo;
  return qv::py_lt(x, hi);
}

PyResult<bool> is_finite(const PyValue& v) {
  auto finite = qv::py_math_call("isfinite", v);
  if (!finite) return std::unexpected(finite.error());
  return qv::py_truthy(*finite);
}

PyResult<PyValue> midpoint(const PyValue& lo, const PyValue& hi) {
  auto sum = qv::py_add(lo, hi);
  if (!sum) return sum;
  return qv::py_mul(flt(0.5), *sum);
}

// The point to try when the Newton step is unusable: the middle of a finite bracket, else max(2x, x + 1).
PyResult<PyValue> fallback_point(const PyValue& x, const PyValue& lo, const PyValue& hi) {
  auto finite = is_finite(hi);
  if (!finite) return std::unexpected(finite.error());
  if (*finite) return midpoint(lo, hi);
  auto doubled = qv::py_mul(flt(2.0), x);
  if (!doubled) return doubled;
  auto stepped = qv::py_add(x, flt(1.0));
  if (!stepped) return stepped;
  const PyValue candidates[] = {*doubled, *stepped};
  return qv::py_min_max(candidates, true);
}

// x - F(x) / F'(x) when the density is positive and finite there, else NaN (which no bracket holds).
PyResult<PyValue> newton_point(const PyValue& x, const PyValue& fx, const PyValue& d) {
  auto positive = qv::py_lt(flt(0.0), d);
  if (!positive) return std::unexpected(positive.error());
  bool usable = *positive;
  if (usable) {
    auto finite = is_finite(d);
    if (!finite) return std::unexpected(finite.error());
    usable = *finite;
  }
  if (!usable) return qv::py_float(qv::make_str("nan"));
  auto step = qv::py_truediv(fx, d);
  if (!step) return step;
  return qv::py_sub(x, *step);
}

// |x_new - x| <= 2e-16 |x|, or x_new has reached an end of the bracket.
PyResult<bool> converged(const PyValue& x_new, const PyValue& x, const PyValue& lo, const PyValue& hi) {
  auto moved = qv::py_sub(x_new, x);
  if (!moved) return std::unexpected(moved.error());
  auto distance = qv::py_abs(*moved);
  if (!distance) return std::unexpected(distance.error());
  auto scale = qv::py_abs(x);
  if (!scale) return std::unexpected(scale.error());
  auto tolerance = qv::py_mul(flt(2e-16), *scale);
  if (!tolerance) return std::unexpected(tolerance.error());
  auto close = qv::py_le(*distance, *tolerance);
  if (!close || *close) return close;
  return qv::py_eq(x_new, lo) || qv::py_eq(x_new, hi);
}

}  // namespace

PyResult<PyValue> solve_quantile(const PyValue& tails, const PyValue& density, const PyValue& p, const PyValue& lo_in,
                                 const PyValue& hi_in, const PyValue& x0) {
  auto lower_side = qv::py_le(p, flt(0.5));
  if (!lower_side) return std::unexpected(lower_side.error());
  PyValue target = p;
  if (!*lower_side) {
    auto complement = qv::py_sub(flt(1.0), p);
    if (!complement) return complement;
    target = std::move(*complement);
  }
  const PyValue objective = quantile_objective(tails, PyValue::from_bool(*lower_side), target);

  PyValue lo = lo_in;
  PyValue hi = hi_in;
  PyValue x;
  auto start_inside = strictly_inside(lo, x0, hi);
  if (!start_inside) return std::unexpected(start_inside.error());
  if (*start_inside) {
    x = x0;
  } else {
    auto finite = is_finite(hi);
    if (!finite) return std::unexpected(finite.error());
    auto start = *finite ? midpoint(lo, hi) : qv::py_add(lo, flt(1.0));
    if (!start) return start;
    x = std::move(*start);
  }

  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    auto fx = qv::py_call(objective, std::span(&x, 1));
    if (!fx) return fx;
    if (qv::py_eq(*fx, flt(0.0))) return x;
    // A NaN objective is not positive, so it moves the lower end.
    auto above = qv::py_lt(flt(0.0), *fx);
    if (!above) return std::unexpected(above.error());
    (*above ? hi : lo) = x;

    auto d = qv::py_call(density, std::span(&x, 1));
    if (!d) return d;
    auto x_new = newton_point(x, *fx, *d);
    if (!x_new) return x_new;
    auto inside = strictly_inside(lo, *x_new, hi);
    if (!inside) return std::unexpected(inside.error());
    if (!*inside) {
      x_new = fallback_point(x, lo, hi);
      if (!x_new) return x_new;
    }
    auto done = converged(*x_new, x, lo, hi);
    if (!done) return std::unexpected(done.error());
    if (*done) return x_new;
    x = std::move(*x_new);
  }
  return x;
}

}  // namespace bayes
