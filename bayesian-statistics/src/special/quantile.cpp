// The one root finder of the quantiles: a Newton iteration on the tail equation, replaced by a bisection
// step (or a growth step while the upper end is infinite) whenever it would leave the bracket.
// Steps bind their values where they lie in each step's result (auto&&) instead of moving them out: these
// run in the inner loops of every interval and quantile, where the moves cost a few percent of a solve.
#include "qv/py_arith.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/try.hpp"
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
    QV_TRY(auto&& pair, qv::py_call(tails, std::span(&x, 1)));
    QV_TRY(auto&& items, detail::unpack_tail_pair(pair));
    if (qv::py_truthy(lower_side)) return qv::py_sub(items.first, target);
    return qv::py_sub(target, items.second);
  });
}

// lo < x and x < hi, the second comparison only when the first holds.
PyResult<bool> strictly_inside(const PyValue& lo, const PyValue& x, const PyValue& hi) {
  QV_TRY(auto&& above_lo, qv::py_lt(lo, x));
  if (!above_lo) return false;
  return qv::py_lt(x, hi);
}

PyResult<bool> is_finite(const PyValue& v) {
  QV_TRY(auto&& finite, qv::py_math_call("isfinite", v));
  return qv::py_truthy(finite);
}

PyResult<PyValue> midpoint(const PyValue& lo, const PyValue& hi) {
  QV_TRY(auto&& sum, qv::py_add(lo, hi));
  return qv::py_mul(flt(0.5), sum);
}

// The point to try when the Newton step is unusable: the middle of a finite bracket, else max(2x, x + 1).
PyResult<PyValue> fallback_point(const PyValue& x, const PyValue& lo, const PyValue& hi) {
  QV_TRY(auto&& finite, is_finite(hi));
  if (finite) return midpoint(lo, hi);
  QV_TRY(auto&& doubled, qv::py_mul(flt(2.0), x));
  QV_TRY(auto&& stepped, qv::py_add(x, flt(1.0)));
  const PyValue candidates[] = {doubled, stepped};
  return qv::py_min_max(candidates, true);
}

// x - F(x) / F'(x) when the density is positive and finite there, else NaN (which no bracket holds).
PyResult<PyValue> newton_point(const PyValue& x, const PyValue& fx, const PyValue& d) {
  QV_TRY(bool usable, qv::py_lt(flt(0.0), d));
  if (usable) {
    QV_TRY(usable, is_finite(d));
  }
  if (!usable) return qv::py_float(qv::make_str("nan"));
  QV_TRY(auto&& step, qv::py_truediv(fx, d));
  return qv::py_sub(x, step);
}

// |x_new - x| <= 2e-16 |x|, or x_new has reached an end of the bracket.
PyResult<bool> converged(const PyValue& x_new, const PyValue& x, const PyValue& lo, const PyValue& hi) {
  QV_TRY(auto&& moved, qv::py_sub(x_new, x));
  QV_TRY(auto&& distance, qv::py_abs(moved));
  QV_TRY(auto&& scale, qv::py_abs(x));
  QV_TRY(auto&& tolerance, qv::py_mul(flt(2e-16), scale));
  QV_TRY(auto&& close, qv::py_le(distance, tolerance));
  if (close) return true;
  return qv::py_eq(x_new, lo) || qv::py_eq(x_new, hi);
}

}  // namespace

PyResult<PyValue> solve_quantile(const PyValue& tails, const PyValue& density, const PyValue& p, const PyValue& lo_in,
                                 const PyValue& hi_in, const PyValue& x0) {
  QV_TRY(auto&& lower_side, qv::py_le(p, flt(0.5)));
  PyValue target = p;
  if (!lower_side) {
    QV_TRY(target, qv::py_sub(flt(1.0), p));
  }
  const PyValue objective = quantile_objective(tails, PyValue::from_bool(lower_side), target);

  PyValue lo = lo_in;
  PyValue hi = hi_in;
  PyValue x;
  QV_TRY(auto&& start_inside, strictly_inside(lo, x0, hi));
  if (start_inside) {
    x = x0;
  } else {
    QV_TRY(auto&& finite, is_finite(hi));
    QV_TRY(x, finite ? midpoint(lo, hi) : qv::py_add(lo, flt(1.0)));
  }

  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    QV_TRY(auto&& fx, qv::py_call(objective, std::span(&x, 1)));
    if (qv::py_eq(fx, flt(0.0))) return x;
    // A NaN objective is not positive, so it moves the lower end.
    QV_TRY(auto&& above, qv::py_lt(flt(0.0), fx));
    (above ? hi : lo) = x;

    QV_TRY(auto&& d, qv::py_call(density, std::span(&x, 1)));
    QV_TRY(auto&& x_new, newton_point(x, fx, d));
    QV_TRY(auto&& inside, strictly_inside(lo, x_new, hi));
    if (!inside) {
      QV_TRY(x_new, fallback_point(x, lo, hi));
    }
    QV_TRY(auto&& done, converged(x_new, x, lo, hi));
    if (done) return x_new;
    x = std::move(x_new);
  }
  return x;
}

}  // namespace bayes
