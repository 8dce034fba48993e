// The one root finder of the quantiles: a Newton iteration on the tail equation, replaced by a bisection
// step (or a growth step while the upper end is infinite) whenever it would leave the bracket. Written over
// a number kit (special_detail.hpp); `tails(x)` gives a tail pair, `density(x)` the derivative of the lower
// tail, both as results of that kit.
#pragma once

#include <limits>
#include <type_traits>

#include "special_detail.hpp"

namespace bayes::detail {

inline constexpr int kMaxQuantileIterations = 400;

// lo < x and x < hi, the second comparison only when the first holds.
template <class K>
Res<K, bool> strictly_inside(K, const Num<K>& lo, const Num<K>& x, const Num<K>& hi) {
  QV_TRY(auto&& above_lo, K::lt(lo, x));
  if (!above_lo) return false;
  return K::lt(x, hi);
}

template <class K>
Res<K> midpoint(K, const Num<K>& lo, const Num<K>& hi) {
  QV_TRY(auto&& sum, K::add(lo, hi));
  return K::mul(K::number(0.5), sum);
}

// The point to try when the Newton step is unusable: the middle of a finite bracket, else max(2x, x + 1).
template <class K>
Res<K> fallback_point(K kit, const Num<K>& x, const Num<K>& lo, const Num<K>& hi) {
  QV_TRY(auto&& finite, K::is_finite(hi));
  if (finite) return midpoint(kit, lo, hi);
  QV_TRY(auto&& doubled, K::mul(K::number(2.0), x));
  QV_TRY(auto&& stepped, K::add(x, K::number(1.0)));
  return K::max(doubled, stepped);
}

// x - F(x) / F'(x) when the density is positive and finite there, else NaN (which no bracket holds).
template <class K>
Res<K> newton_point(K, const Num<K>& x, const Num<K>& fx, const Num<K>& d) {
  QV_TRY(bool usable, K::lt(K::number(0.0), d));
  if (usable) {
    QV_TRY(usable, K::is_finite(d));
  }
  if (!usable) return K::number(std::numeric_limits<double>::quiet_NaN());
  QV_TRY(auto&& step, K::div(fx, d));
  return K::sub(x, step);
}

// No slope of the log density: the quantile searches take plain Newton steps.
struct NoSlope {};

// Halley's point x - s / (1 - s g / 2) from Newton's x - s, g the slope of the log density at x; Newton's
// own point where that is NaN or the correction is not small (the denominator outside (1/2, 2)).
template <class K, class SlopeAt>
Res<K> halley_point(K, const Num<K>& x, const Num<K>& newton, const SlopeAt& slope) {
  QV_TRY(auto&& s, K::sub(x, newton));
  QV_TRY(auto&& g, slope(x));
  QV_TRY(auto&& half_s, K::mul(K::number(0.5), s));
  QV_TRY(auto&& t, K::mul(half_s, g));
  QV_TRY(auto&& denominator, K::sub(K::number(1.0), t));
  QV_TRY(bool small, K::lt(K::number(0.5), denominator));
  if (small) {
    QV_TRY(small, K::lt(denominator, K::number(2.0)));
  }
  if (!small) return newton;
  QV_TRY(auto&& step, K::div(s, denominator));
  return K::sub(x, step);
}

// |x_new - x| <= relative |x|.
template <class K>
Res<K, bool> within_tolerance(K, const Num<K>& x_new, const Num<K>& x, double relative = 2e-16) {
  QV_TRY(auto&& moved, K::sub(x_new, x));
  QV_TRY(auto&& distance, K::abs(moved));
  QV_TRY(auto&& scale, K::abs(x));
  QV_TRY(auto&& tolerance, K::mul(K::number(relative), scale));
  return K::le(distance, tolerance);
}

// A Newton step this small (relative to x) lands, by the method's quadratic convergence, within about
// its square of the root: far below the rounding of the objective, whose noise the steps that follow
// would only trace.
inline constexpr double kNewtonStepDone = 1e-13;

// x_new when lo <= x_new <= hi, else x (the bracket end it stepped past).
template <class K>
Res<K> within_bracket_or(K, const Num<K>& x_new, const Num<K>& lo, const Num<K>& hi, const Num<K>& x) {
  QV_TRY(auto&& above_lo, K::le(lo, x_new));
  if (!above_lo) return x;
  QV_TRY(auto&& below_hi, K::le(x_new, hi));
  return below_hi ? x_new : x;
}

// Within the tolerance, or x_new has reached an end of the bracket.
template <class K>
Res<K, bool> converged(K kit, const Num<K>& x_new, const Num<K>& x, const Num<K>& lo, const Num<K>& hi) {
  QV_TRY(auto&& close, within_tolerance(kit, x_new, x));
  if (close) return true;
  return K::eq(x_new, lo) || K::eq(x_new, hi);
}

// Moves x to the search's next point, given Newton's candidate x_new; true when the search ends there.
// A negligible Newton step ends it (at x_new, or at x where x_new stepped past the bracket): x has just
// become an end of the bracket, so such a step may well fall on or beyond it, and bisecting on from there
// would only spend iterations halving a bracket around a root already found. A candidate outside the
// bracket is replaced by `fallback()`; a point within the tolerance of x, or on an end, ends the search.
template <class K, class Fallback>
Res<K, bool> take_step(K kit, Num<K>& x, Num<K> x_new, const Num<K>& lo, const Num<K>& hi,
                       const Fallback& fallback) {
  QV_TRY(auto&& newton_done, within_tolerance(kit, x_new, x, kNewtonStepDone));
  if (newton_done) {
    QV_TRY(x, within_bracket_or(kit, x_new, lo, hi, x));
    return true;
  }
  QV_TRY(auto&& inside, strictly_inside(kit, lo, x_new, hi));
  if (!inside) {
    QV_TRY(x_new, fallback());
  }
  QV_TRY(auto&& done, converged(kit, x_new, x, lo, hi));
  x = std::move(x_new);
  return done;
}

// The x with lower tail p inside [lo, hi] (hi may be infinite), from x0; the last point after
// kMaxQuantileIterations steps.
// With `slope` (x -> d log f / dx at x, f the density) the Newton step gains Halley's correction, which
// turns its quadratic convergence cubic: from a start a few parts in 1e8 off, one step instead of two.
template <class K, class TailsAt, class DensityAt, class SlopeAt = NoSlope>
Res<K> solve_quantile_in(K kit, const TailsAt& tails, const DensityAt& density, const Num<K>& p,
                         const Num<K>& lo_in, const Num<K>& hi_in, const Num<K>& x0, const SlopeAt& slope = {}) {
  QV_TRY(auto&& lower_side, K::le(p, K::number(0.5)));
  Num<K> target = p;
  if (!lower_side) {
    QV_TRY(target, K::sub(K::number(1.0), p));
  }
  // F(x) = lower(x) - p on the lower side (p <= 0.5), else (1 - p) - upper(x): rising in x, zero at the
  // quantile, and computed from the smaller tail so a target near 1 keeps its precision.
  auto objective = [&](const Num<K>& x) -> Res<K> {
    QV_TRY(auto&& pair, tails(x));
    if (lower_side) return K::sub(pair.first, target);
    return K::sub(target, pair.second);
  };

  Num<K> lo = lo_in;
  Num<K> hi = hi_in;
  Num<K> x;
  QV_TRY(auto&& start_inside, strictly_inside(kit, lo, x0, hi));
  if (start_inside) {
    x = x0;
  } else {
    QV_TRY(auto&& finite, K::is_finite(hi));
    QV_TRY(x, finite ? midpoint(kit, lo, hi) : K::add(lo, K::number(1.0)));
  }

  for (int iteration = 0; iteration < kMaxQuantileIterations; ++iteration) {
    QV_TRY(auto&& fx, objective(x));
    if (K::eq(fx, K::number(0.0))) return x;
    // A NaN objective is not positive, so it moves the lower end.
    QV_TRY(auto&& above, K::lt(K::number(0.0), fx));
    (above ? hi : lo) = x;

    QV_TRY(auto&& d, density(x));
    QV_TRY(Num<K> x_new, newton_point(kit, x, fx, d));
    if constexpr (!std::is_same_v<SlopeAt, NoSlope>) {
      QV_TRY(x_new, halley_point(kit, x, x_new, slope));
    }
    QV_TRY(auto&& done, take_step(kit, x, x_new, lo, hi, [&] { return fallback_point(kit, x, lo, hi); }));
    if (done) return x;
  }
  return x;
}

// The upper standard normal quantile of a tail probability 0 < q <= 0.5, to within 5e-4 (Hastings'
// rational approximation): a starting point for the quantile searches, which then converge in a few
// Newton steps instead of bisecting their way in from an end of the bracket.
template <class K>
Res<K> rough_upper_normal_quantile(K, const Num<K>& q) {
  QV_TRY(auto&& log_q, K::math("log", q));
  QV_TRY(auto&& twice, K::mul(K::number(-2.0), log_q));
  QV_TRY(auto&& t, K::math("sqrt", twice));
  QV_TRY(Num<K> numerator, K::mul(K::number(0.010328), t));
  QV_TRY(numerator, K::add(numerator, K::number(0.802853)));
  QV_TRY(numerator, K::mul(numerator, t));
  QV_TRY(numerator, K::add(numerator, K::number(2.515517)));
  QV_TRY(Num<K> denominator, K::mul(K::number(0.001308), t));
  QV_TRY(denominator, K::add(denominator, K::number(0.189269)));
  QV_TRY(denominator, K::mul(denominator, t));
  QV_TRY(denominator, K::add(denominator, K::number(1.432788)));
  QV_TRY(denominator, K::mul(denominator, t));
  QV_TRY(denominator, K::add(denominator, K::number(1.0)));
  QV_TRY(auto&& correction, K::div(numerator, denominator));
  return K::sub(t, correction);
}

// The standard normal quantile of 0 < p < 1 to within 5e-4: the rough upper quantile of the smaller tail,
// negated below the median.
template <class K>
Res<K> rough_normal_quantile(K kit, const Num<K>& p) {
  QV_TRY(auto&& below_median, K::lt(p, K::number(0.5)));
  if (below_median) {
    QV_TRY(auto&& z, rough_upper_normal_quantile(kit, p));
    return K::neg(z);
  }
  QV_TRY(auto&& q, K::sub(K::number(1.0), p));
  return rough_upper_normal_quantile(kit, q);
}

// A point strictly between lo and hi when Newton's step in log x leaves them: their geometric middle when
// both are positive and finite, else a jump of 2^64 toward the open end.
template <class K>
Res<K> geometric_fallback(K, const Num<K>& x, const Num<K>& lo, const Num<K>& hi) {
  QV_TRY(auto&& lo_positive, K::lt(K::number(0.0), lo));
  if (!lo_positive) return K::mul(x, K::number(0x1p-64));
  QV_TRY(auto&& hi_finite, K::is_finite(hi));
  if (!hi_finite) return K::mul(x, K::number(0x1p64));
  QV_TRY(auto&& root_lo, K::math("sqrt", lo));
  QV_TRY(auto&& root_hi, K::math("sqrt", hi));
  return K::mul(root_lo, root_hi);
}

// The x with lower tail p where the lower tail falls toward 0 like a power of x (tiny shapes, or targets
// deep in the tail): Newton's method on log F(x) = log p in log x, where such a tail is nearly a straight
// line, so each step gains the digits a step in x would need hundreds of halvings for. The bracket (0, hi)
// narrows as in solve_quantile_in. `log_density(x)` is the log of the derivative of the lower tail.
template <class K, class TailsAt, class LogDensityAt>
Res<K> solve_power_tail_quantile_in(K kit, const TailsAt& tails, const LogDensityAt& log_density,
                                    const Num<K>& p, const Num<K>& hi_in, const Num<K>& x0) {
  QV_TRY(auto&& log_p, K::math("log", p));
  Num<K> lo = K::number(0.0);
  Num<K> hi = hi_in;
  Num<K> x = x0;
  for (int iteration = 0; iteration < kMaxQuantileIterations; ++iteration) {
    QV_TRY(auto&& pair, tails(x));
    const Num<K>& lower = pair.first;
    if (K::eq(lower, p)) return x;
    QV_TRY(auto&& above, K::lt(p, lower));
    (above ? hi : lo) = x;

    // x exp(-step), step = (log F - log p) F / (x f), taken in logarithms so neither F nor f over- or
    // underflows; a step that would overflow is no step (NaN), and the fallback moves instead.
    Num<K> x_new = K::number(std::numeric_limits<double>::quiet_NaN());
    QV_TRY(auto&& positive, K::lt(K::number(0.0), lower));
    if (positive) {
      QV_TRY(auto&& log_lower, K::math("log", lower));
      QV_TRY(auto&& gap, K::sub(log_lower, log_p));
      QV_TRY(auto&& log_f, log_density(x));
      QV_TRY(auto&& log_x, K::math("log", x));
      QV_TRY(auto&& log_ratio, K::sub(log_lower, log_f));
      QV_TRY(log_ratio, K::sub(log_ratio, log_x));
      QV_TRY(auto&& ratio_fits, K::lt(log_ratio, K::number(700.0)));
      if (ratio_fits) {
        QV_TRY(auto&& ratio, K::math("exp", log_ratio));
        QV_TRY(auto&& step, K::mul(gap, ratio));
        QV_TRY(auto&& minus_step, K::neg(step));
        QV_TRY(auto&& factor_fits, K::lt(minus_step, K::number(700.0)));
        if (factor_fits) {
          QV_TRY(auto&& factor, K::math("exp", minus_step));
          QV_TRY(x_new, K::mul(x, factor));
        }
      }
    }
    QV_TRY(auto&& done, take_step(kit, x, x_new, lo, hi, [&] { return geometric_fallback(kit, x, lo, hi); }));
    if (done) return x;
  }
  return x;
}

}  // namespace bayes::detail
