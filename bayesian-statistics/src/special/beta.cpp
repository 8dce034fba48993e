// The beta distribution: log B(a, b), the regularized incomplete beta function by its continued fraction,
// the density, and the quantile by the shared root finder, each written once over the number kits.
// Steps bind their values where they lie in each step's result (auto&&) instead of moving them out: these
// run in the inner loops of every interval and quantile.
#include <limits>

#include "root_finder.hpp"
#include "special_detail.hpp"

namespace bayes {

namespace detail {

namespace {

// The fraction's iterations run m = 1 .. kFractionLimit - 1.
constexpr std::int64_t kFractionLimit = 100000;

// One half-step of the modified Lentz method: d = 1 / floor(1 + aa d), c = floor(1 + aa / c); returns the
// factor d c by which h is multiplied.
template <class K>
Res<K> lentz_step(K kit, const Num<K>& aa, Num<K>& c, Num<K>& d) {
  QV_TRY(auto&& aa_d, K::mul(aa, d));
  QV_TRY(auto&& next_d, K::add(K::number(1.0), aa_d));
  QV_TRY(next_d, floor_at_tiny(kit, next_d));
  QV_TRY(auto&& aa_over_c, K::div(aa, c));
  QV_TRY(auto&& next_c, K::add(K::number(1.0), aa_over_c));
  QV_TRY(next_c, floor_at_tiny(kit, next_c));
  c = std::move(next_c);
  QV_TRY(d, K::div(K::number(1.0), next_d));
  return K::mul(d, c);
}

// (m (b - m) x) / ((qam + 2m) (a + 2m)): the coefficient of the even half-step.
template <class K>
Res<K> even_coefficient(K, const Num<K>& a, const Num<K>& b, const Num<K>& x, const Num<K>& qam, const Num<K>& m,
                        const Num<K>& m2) {
  QV_TRY(auto&& b_minus_m, K::sub(b, m));
  QV_TRY(auto&& num, K::mul(m, b_minus_m));
  QV_TRY(num, K::mul(num, x));
  QV_TRY(auto&& left, K::add(qam, m2));
  QV_TRY(auto&& right, K::add(a, m2));
  QV_TRY(auto&& den, K::mul(left, right));
  return K::div(num, den);
}

// ((-(a + m)) (qab + m) x) / ((a + 2m) (qap + 2m)): the coefficient of the odd half-step.
template <class K>
Res<K> odd_coefficient(K, const Num<K>& a, const Num<K>& x, const Num<K>& qab, const Num<K>& qap, const Num<K>& m,
                       const Num<K>& m2) {
  QV_TRY(auto&& a_plus_m, K::add(a, m));
  QV_TRY(auto&& negated, K::neg(a_plus_m));
  QV_TRY(auto&& qab_plus_m, K::add(qab, m));
  QV_TRY(auto&& num, K::mul(negated, qab_plus_m));
  QV_TRY(num, K::mul(num, x));
  QV_TRY(auto&& left, K::add(a, m2));
  QV_TRY(auto&& right, K::add(qap, m2));
  QV_TRY(auto&& den, K::mul(left, right));
  return K::div(num, den);
}

template <class K>
Res<K> beta_continued_fraction_in(K kit, const Num<K>& a, const Num<K>& b, const Num<K>& x) {
  QV_TRY(auto&& qab, K::add(a, b));
  QV_TRY(auto&& qap, K::add(a, K::number(1.0)));
  QV_TRY(auto&& qam, K::sub(a, K::number(1.0)));

  Num<K> c = K::number(1.0);
  QV_TRY(auto&& qab_x, K::mul(qab, x));
  QV_TRY(auto&& ratio, K::div(qab_x, qap));
  QV_TRY(auto&& d0, K::sub(K::number(1.0), ratio));
  QV_TRY(d0, floor_at_tiny(kit, d0));
  QV_TRY(Num<K> d, K::div(K::number(1.0), d0));
  Num<K> h = d;

  for (std::int64_t i = 1; i < kFractionLimit; ++i) {
    const Num<K> m = K::integer(i);
    QV_TRY(auto&& m2, K::mul(K::integer(2), m));

    QV_TRY(auto&& aa, even_coefficient(kit, a, b, x, qam, m, m2));
    QV_TRY(auto&& factor, lentz_step(kit, aa, c, d));
    QV_TRY(auto&& next_h, K::mul(h, factor));
    h = std::move(next_h);

    QV_TRY(aa, odd_coefficient(kit, a, x, qab, qap, m, m2));
    QV_TRY(auto&& delta, lentz_step(kit, aa, c, d));
    QV_TRY(next_h, K::mul(h, delta));
    h = std::move(next_h);

    // A NaN argument (or a breakdown) would otherwise run every iteration before failing.
    if (is_nan(kit, delta)) return std::unexpected(K::no_convergence());
    QV_TRY(auto&& off, K::sub(delta, K::number(1.0)));
    QV_TRY(auto&& distance, K::abs(off));
    QV_TRY(auto&& done, K::lt(distance, K::number(3e-16)));
    if (done) return h;
  }
  return std::unexpected(K::no_convergence());
}

// log(v) for the smaller of v and its complement w, log1p(-w) for the larger: 1 - w carries w's digits
// where v, rounded near 1, has lost them.
template <class K>
Res<K> log_of_part(K, const Num<K>& v, const Num<K>& w) {
  QV_TRY(auto&& small, K::le(v, K::number(0.5)));
  if (small) return K::math("log", v);
  QV_TRY(auto&& minus_w, K::neg(w));
  return K::math("log1p", minus_w);
}

// L = a log x + b log y - log B(a, b), the log of the fraction's prefactor x^a y^b / B(a, b). With both
// shapes from 10 up its terms run to 1e9 and cancel to a few units, so it is formed instead as
//   log(a y0) / 2 - log sqrt(2 pi) - (corr(a) + corr(b) - corr(a + b)) - a phi(x / x0 - 1) - b phi(y / y0 - 1)
// with x0 = a / (a + b), y0 = b / (a + b) and phi(u) = u - log1p(u) >= 0: the cancellation done in closed
// form by Stirling's series, nothing large left to subtract.
template <class K>
Res<K> beta_log_prefactor(K kit, const Num<K>& a, const Num<K>& b, const Num<K>& x, const Num<K>& y) {
  QV_TRY(bool small_shape, K::lt(a, K::number(10.0)));
  if (!small_shape) {
    QV_TRY(small_shape, K::lt(b, K::number(10.0)));
  }
  if (small_shape) {
    QV_TRY(auto&& log_x, log_of_part(kit, x, y));
    QV_TRY(auto&& a_log_x, K::mul(a, log_x));
    QV_TRY(auto&& log_y, log_of_part(kit, y, x));
    QV_TRY(auto&& b_log_y, K::mul(b, log_y));
    QV_TRY(auto&& sum, K::add(a_log_x, b_log_y));
    QV_TRY(auto&& lb, log_beta_in(kit, a, b));
    return K::sub(sum, lb);
  }
  QV_TRY(auto&& total, K::add(a, b));
  QV_TRY(auto&& x0, K::div(a, total));
  QV_TRY(auto&& y0, K::div(b, total));
  QV_TRY(auto&& x_offset, K::sub(x, x0));
  QV_TRY(auto&& u_x, K::div(x_offset, x0));
  QV_TRY(auto&& ratio_x, K::div(x, x0));
  QV_TRY(auto&& phi_x, log1p_remainder_in(kit, u_x, ratio_x));
  QV_TRY(auto&& drop_x, K::mul(a, phi_x));
  QV_TRY(auto&& y_offset, K::sub(y, y0));
  QV_TRY(auto&& u_y, K::div(y_offset, y0));
  QV_TRY(auto&& ratio_y, K::div(y, y0));
  QV_TRY(auto&& phi_y, log1p_remainder_in(kit, u_y, ratio_y));
  QV_TRY(auto&& drop_y, K::mul(b, phi_y));
  QV_TRY(auto&& a_y0, K::mul(a, y0));
  QV_TRY(auto&& log_a_y0, K::math("log", a_y0));
  QV_TRY(auto&& base, K::mul(K::number(0.5), log_a_y0));
  QV_TRY(base, K::sub(base, K::number(0.9189385332046727)));
  QV_TRY(auto&& corrections, stirling_correction_sum_in(kit, a, b));
  QV_TRY(base, K::sub(base, corrections));
  QV_TRY(auto&& drops, K::add(drop_x, drop_y));
  return K::sub(base, drops);
}

// From this size of a + b up, with both shapes above 1, the tails come from the fraction in lambda below:
// the classic fraction, which sees y only as 1 - x, loses the digits of a small y there (a = 9e7, b = 206,
// y = 3e-6: nine digits left).
constexpr double kLambdaFractionFrom = 1e4;

// The continued fraction of I_x(a, b) / (x^a y^b / B(a, b)) for a, b > 1 and lambda = a - (a + b) x =
// (a + b) y - b >= 0, given both x and y (Didonato and Morris's form, TOMS 708): x and y enter only as
// factors and through lambda, which the caller forms from whichever of them is precise, so a y near 0 keeps
// its digits. Convergents p_n / q_n by the three-term recurrence, rescaled every step.
template <class K>
Res<K> beta_lambda_fraction_in(K, const Num<K>& a, const Num<K>& b, const Num<K>& x, const Num<K>& y,
                               const Num<K>& lambda) {
  const Num<K> one = K::number(1.0);
  QV_TRY(auto&& c, K::add(lambda, one));
  QV_TRY(auto&& c0, K::div(b, a));
  QV_TRY(auto&& inverse_a, K::div(one, a));
  QV_TRY(auto&& c1, K::add(inverse_a, one));
  QV_TRY(auto&& y_plus_1, K::add(y, one));
  Num<K> p = one;
  QV_TRY(Num<K> s, K::add(a, one));
  Num<K> previous_numerator = K::number(0.0);
  Num<K> previous_denominator = one;
  Num<K> numerator = one;
  QV_TRY(Num<K> denominator, K::div(c, c1));
  QV_TRY(Num<K> r, K::div(c1, c));
  for (std::int64_t i = 1; i < kFractionLimit; ++i) {
    const Num<K> n = K::integer(i);
    QV_TRY(auto&& t, K::div(n, a));
    // w = n (b - n) x; alpha = p (p + c0) (a / s)^2 (w x)
    QV_TRY(auto&& b_less_n, K::sub(b, n));
    QV_TRY(Num<K> w, K::mul(n, b_less_n));
    QV_TRY(w, K::mul(w, x));
    QV_TRY(auto&& e, K::div(a, s));
    QV_TRY(auto&& p_plus_c0, K::add(p, c0));
    QV_TRY(Num<K> alpha, K::mul(p, p_plus_c0));
    QV_TRY(alpha, K::mul(alpha, e));
    QV_TRY(alpha, K::mul(alpha, e));
    QV_TRY(auto&& w_x, K::mul(w, x));
    QV_TRY(alpha, K::mul(alpha, w_x));
    // beta = n + w / s + ((t + 1) / (c1 + 2t)) (c + n (y + 1))
    QV_TRY(auto&& t_plus_1, K::add(t, one));
    QV_TRY(auto&& two_t, K::add(t, t));
    QV_TRY(auto&& weight_denominator, K::add(c1, two_t));
    QV_TRY(auto&& weight, K::div(t_plus_1, weight_denominator));
    QV_TRY(auto&& n_y_plus_1, K::mul(n, y_plus_1));
    QV_TRY(auto&& inner, K::add(c, n_y_plus_1));
    QV_TRY(auto&& weighted, K::mul(weight, inner));
    QV_TRY(auto&& w_over_s, K::div(w, s));
    QV_TRY(Num<K> beta, K::add(n, w_over_s));
    QV_TRY(beta, K::add(beta, weighted));
    p = t_plus_1;
    QV_TRY(s, K::add(s, K::number(2.0)));

    // The next convergent's numerator and denominator: alpha (the one before) + beta (the last).
    auto recur = [&](const Num<K>& before, const Num<K>& last) -> Res<K> {
      QV_TRY(auto&& older, K::mul(alpha, before));
      QV_TRY(auto&& newer, K::mul(beta, last));
      return K::add(older, newer);
    };
    QV_TRY(auto&& next_numerator, recur(previous_numerator, numerator));
    QV_TRY(auto&& next_denominator, recur(previous_denominator, denominator));
    QV_TRY(auto&& next_r, K::div(next_numerator, next_denominator));
    if (is_nan(K{}, next_r)) return std::unexpected(K::no_convergence());
    QV_TRY(auto&& change, K::sub(next_r, r));
    QV_TRY(auto&& distance, K::abs(change));
    QV_TRY(auto&& tolerance, K::mul(next_r, K::number(3e-15)));
    QV_TRY(auto&& done, K::le(distance, tolerance));
    if (done) return next_r;
    r = next_r;
    // Rescaled so the denominator is 1.
    QV_TRY(previous_numerator, K::div(numerator, next_denominator));
    QV_TRY(previous_denominator, K::div(denominator, next_denominator));
    numerator = r;
    denominator = one;
  }
  return std::unexpected(K::no_convergence());
}

// Whether both shapes exceed 1 and their sum reaches kLambdaFractionFrom.
template <class K>
Res<K, bool> lambda_fraction_serves(K, const Num<K>& a, const Num<K>& b, const Num<K>& a_plus_b) {
  QV_TRY(bool serves, K::le(K::number(kLambdaFractionFrom), a_plus_b));
  if (serves) {
    QV_TRY(serves, K::lt(K::number(1.0), a));
  }
  if (serves) {
    QV_TRY(serves, K::lt(K::number(1.0), b));
  }
  return serves;
}

// The lower tail by the fraction for (a, b) at x: exp(L) * fraction / a.
template <class K>
Res<K> fraction_tail(K kit, const Num<K>& prefactor_log, const Num<K>& a, const Num<K>& b, const Num<K>& x) {
  QV_TRY(auto&& prefactor, K::math("exp", prefactor_log));
  QV_TRY(auto&& fraction, beta_continued_fraction_in(kit, a, b, x));
  QV_TRY(auto&& product, K::mul(prefactor, fraction));
  return K::div(product, a);
}

// (cond_x and cond_p) evaluated lazily, each side a comparison that ticks.
template <class Left, class Right>
auto both(Left left, Right right) -> decltype(left()) {
  QV_TRY(auto&& l, left());
  if (!l) return false;
  return right();
}

// (a - 1) log x + (b - 1) log1p(-x) - log B(a, b): the log density at 0 < x < 1.
template <class K>
Res<K> beta_log_density_inside(K kit, const Num<K>& a, const Num<K>& b, const Num<K>& x) {
  const Num<K> one = K::number(1.0);
  QV_TRY(auto&& a_minus_1, K::sub(a, one));
  QV_TRY(auto&& log_x, K::math("log", x));
  QV_TRY(auto&& left, K::mul(a_minus_1, log_x));
  QV_TRY(auto&& b_minus_1, K::sub(b, one));
  QV_TRY(auto&& minus_x, K::neg(x));
  QV_TRY(auto&& log_y, K::math("log1p", minus_x));
  QV_TRY(auto&& right, K::mul(b_minus_1, log_y));
  QV_TRY(auto&& sum, K::add(left, right));
  QV_TRY(auto&& lb, log_beta_in(kit, a, b));
  return K::sub(sum, lb);
}

template <class K>
Res<K> beta_density_in(K kit, const Num<K>& a, const Num<K>& b, const Num<K>& x) {
  const Num<K> zero = K::number(0.0);
  const Num<K> one = K::number(1.0);
  const Num<K> int_one = K::integer(1);
  auto at_zero = [&] { return K::le(x, zero); };
  auto at_one = [&] { return K::le(one, x); };

  QV_TRY(auto&& outside, at_zero());
  if (!outside) {
    QV_TRY(outside, at_one());
  }
  if (outside) {
    // At an end the density is infinite, 1 / B(a, b) or zero as the parameter of that end is below, at or
    // above 1. The end tests are evaluated again for each case.
    QV_TRY(auto&& infinite, both(at_zero, [&] { return K::lt(a, int_one); }));
    if (!infinite) {
      QV_TRY(infinite, both(at_one, [&] { return K::lt(b, int_one); }));
    }
    if (infinite) return K::number(std::numeric_limits<double>::infinity());
    QV_TRY(auto&& finite, both(at_zero, [&]() -> Res<K, bool> { return K::eq(a, int_one); }));
    if (!finite) {
      QV_TRY(finite, both(at_one, [&]() -> Res<K, bool> { return K::eq(b, int_one); }));
    }
    if (!finite) return zero;
    QV_TRY(auto&& lb, log_beta_in(kit, a, b));
    QV_TRY(auto&& negated, K::neg(lb));
    return K::math("exp", negated);
  }

  QV_TRY(auto&& exponent, beta_log_density_inside(kit, a, b, x));
  return K::math("exp", exponent);
}

// Where the search starts: the classic approximation of algorithm AS 109 (Cran, Martin and Thomas), for
// the lower tail point p <= 1/2 of Beta(pp, qq); lb = log B(pp, qq). A normal approximation in the logit
// when both shapes exceed 1, else a chi-square one or a power-law tail.
template <class K>
Res<K> beta_lower_start(K kit, const Num<K>& p, const Num<K>& pp, const Num<K>& qq, const Num<K>& lb) {
  const Num<K> one = K::number(1.0);
  QV_TRY(auto&& y, rough_upper_normal_quantile(kit, p));
  QV_TRY(bool both_above_one, K::lt(one, pp));
  if (both_above_one) {
    QV_TRY(both_above_one, K::lt(one, qq));
  }
  if (both_above_one) {
    // r = (y^2 - 3) / 6, s = 1 / (2pp - 1), t = 1 / (2qq - 1), h = 2 / (s + t),
    // w = y sqrt(h + r) / h - (t - s) (r + 5/6 - 2 / (3h)), x = pp / (pp + qq exp(2w)).
    QV_TRY(auto&& y_squared, K::mul(y, y));
    QV_TRY(Num<K> r, K::sub(y_squared, K::number(3.0)));
    QV_TRY(r, K::div(r, K::number(6.0)));
    QV_TRY(auto&& two_pp, K::mul(K::number(2.0), pp));
    QV_TRY(auto&& two_pp_less, K::sub(two_pp, one));
    QV_TRY(auto&& s, K::div(one, two_pp_less));
    QV_TRY(auto&& two_qq, K::mul(K::number(2.0), qq));
    QV_TRY(auto&& two_qq_less, K::sub(two_qq, one));
    QV_TRY(auto&& t, K::div(one, two_qq_less));
    QV_TRY(auto&& s_plus_t, K::add(s, t));
    QV_TRY(auto&& h, K::div(K::number(2.0), s_plus_t));
    QV_TRY(auto&& h_plus_r, K::add(h, r));
    QV_TRY(auto&& root, K::math("sqrt", h_plus_r));
    QV_TRY(Num<K> w, K::mul(y, root));
    QV_TRY(w, K::div(w, h));
    QV_TRY(auto&& t_less_s, K::sub(t, s));
    QV_TRY(auto&& three_h, K::mul(K::number(3.0), h));
    QV_TRY(auto&& two_thirds_over_h, K::div(K::number(2.0), three_h));
    QV_TRY(Num<K> bracket, K::add(r, K::number(5.0 / 6.0)));
    QV_TRY(bracket, K::sub(bracket, two_thirds_over_h));
    QV_TRY(bracket, K::mul(t_less_s, bracket));
    QV_TRY(w, K::sub(w, bracket));
    QV_TRY(auto&& two_w, K::mul(K::number(2.0), w));
    QV_TRY(auto&& fits, K::lt(two_w, K::number(700.0)));
    if (!fits) return K::number(0.0);
    QV_TRY(auto&& growth, K::math("exp", two_w));
    QV_TRY(auto&& scaled, K::mul(qq, growth));
    QV_TRY(auto&& denominator, K::add(pp, scaled));
    return K::div(pp, denominator);
  }
  // t = 2qq (1 - 1 / (9qq) + y sqrt(1 / (9qq)))^3, a chi-square approximation.
  QV_TRY(auto&& r, K::mul(K::number(2.0), qq));
  QV_TRY(auto&& nine_qq, K::mul(K::number(9.0), qq));
  QV_TRY(auto&& ninth, K::div(one, nine_qq));
  QV_TRY(auto&& root, K::math("sqrt", ninth));
  QV_TRY(auto&& spread, K::mul(y, root));
  QV_TRY(Num<K> base, K::sub(one, ninth));
  QV_TRY(base, K::add(base, spread));
  QV_TRY(auto&& squared, K::mul(base, base));
  QV_TRY(auto&& cubed, K::mul(squared, base));
  QV_TRY(auto&& t, K::mul(r, cubed));
  QV_TRY(auto&& positive, K::lt(K::number(0.0), t));
  if (!positive) {
    // x = 1 - exp((log1p(-p) + log qq + lb) / qq)
    QV_TRY(auto&& minus_p, K::neg(p));
    QV_TRY(Num<K> exponent, K::math("log1p", minus_p));
    QV_TRY(auto&& log_qq, K::math("log", qq));
    QV_TRY(exponent, K::add(exponent, log_qq));
    QV_TRY(exponent, K::add(exponent, lb));
    QV_TRY(exponent, K::div(exponent, qq));
    QV_TRY(auto&& power, K::math("exp", exponent));
    return K::sub(one, power);
  }
  // t' = (4pp + r - 2) / t: at most 1 puts x in the power-law tail, else x = 1 - 2 / (t' + 1).
  QV_TRY(Num<K> ratio, K::mul(K::number(4.0), pp));
  QV_TRY(ratio, K::add(ratio, r));
  QV_TRY(ratio, K::sub(ratio, K::number(2.0)));
  QV_TRY(ratio, K::div(ratio, t));
  QV_TRY(auto&& near_zero, K::le(ratio, one));
  if (near_zero) {
    // x = exp((log(p) + log(pp) + lb) / pp); p pp itself may underflow.
    QV_TRY(Num<K> exponent, K::math("log", p));
    QV_TRY(auto&& log_pp, K::math("log", pp));
    QV_TRY(exponent, K::add(exponent, log_pp));
    QV_TRY(exponent, K::add(exponent, lb));
    QV_TRY(exponent, K::div(exponent, pp));
    return K::math("exp", exponent);
  }
  QV_TRY(auto&& ratio_plus_1, K::add(ratio, one));
  QV_TRY(auto&& share, K::div(K::number(2.0), ratio_plus_1));
  return K::sub(one, share);
}

// The start for any 0 < p < 1: above 1/2 the lower start of the mirrored pair at 1 - p, mirrored back.
template <class K>
Res<K> beta_quantile_start(K kit, const Num<K>& p, const Num<K>& a, const Num<K>& b, const Num<K>& lb) {
  QV_TRY(auto&& lower_half, K::le(p, K::number(0.5)));
  if (lower_half) return beta_lower_start(kit, p, a, b, lb);
  QV_TRY(auto&& q, K::sub(K::number(1.0), p));
  QV_TRY(auto&& mirrored, beta_lower_start(kit, q, b, a, lb));
  return K::sub(K::number(1.0), mirrored);
}

template <class K>
Res<K> beta_quantile_in(K kit, const Num<K>& p, const Num<K>& a, const Num<K>& b) {
  QV_TRY(auto&& at_zero, K::le(p, K::number(0.0)));
  if (at_zero) return K::number(0.0);
  QV_TRY(auto&& at_one, K::le(K::number(1.0), p));
  if (at_one) return K::number(1.0);
  QV_TRY(auto&& a_plus_b, K::add(a, b));
  QV_TRY(auto&& mean, K::div(a, a_plus_b));
  auto tails = [&](const Num<K>& x) { return incomplete_beta_in(kit, a, b, x, nullptr); };

  // Near 0, I_x(a, b) ~ x^a / (a B(a, b)). Where that puts the quantile far below the mean (tiny shapes,
  // lopsided pairs, targets deep in the lower tail) the search runs in log x from there.
  QV_TRY(auto&& log_p, K::math("log", p));
  QV_TRY(auto&& log_a, K::math("log", a));
  QV_TRY(auto&& lb, log_beta_in(kit, a, b));
  QV_TRY(auto&& log_start, K::add(log_p, log_a));
  QV_TRY(log_start, K::add(log_start, lb));
  QV_TRY(log_start, K::div(log_start, a));
  QV_TRY(auto&& log_tenth_percent_of_mean, K::math("log", mean));
  QV_TRY(log_tenth_percent_of_mean, K::sub(log_tenth_percent_of_mean, K::number(6.907755278982137)));
  QV_TRY(auto&& deep, K::lt(log_start, log_tenth_percent_of_mean));
  if (deep) {
    QV_TRY(auto&& start, K::math("exp", log_start));
    auto log_density = [&](const Num<K>& x) { return beta_log_density_inside(kit, a, b, x); };
    return solve_power_tail_quantile_in(kit, tails, log_density, p, K::number(1.0), start);
  }
  auto density = [&](const Num<K>& x) { return beta_density_in(kit, a, b, x); };
  QV_TRY(auto&& start, beta_quantile_start(kit, p, a, b, lb));
  QV_TRY(auto&& start_inside, strictly_inside(kit, K::number(0.0), start, K::number(1.0)));
  // d log f / dx = (a - 1) / x - (b - 1) / (1 - x).
  auto slope = [&](const Num<K>& x) -> Res<K> {
    QV_TRY(auto&& a_less, K::sub(a, K::number(1.0)));
    QV_TRY(auto&& left, K::div(a_less, x));
    QV_TRY(auto&& b_less, K::sub(b, K::number(1.0)));
    QV_TRY(auto&& rest, K::sub(K::number(1.0), x));
    QV_TRY(auto&& right, K::div(b_less, rest));
    return K::sub(left, right);
  };
  return solve_quantile_in(kit, tails, density, p, K::number(0.0), K::number(1.0), start_inside ? start : mean,
                           slope);
}

}  // namespace

namespace {

// Whether x, above the switch point but below 1/2, is better served by the direct fraction at x than by
// the mirrored one at y = 1 - x. The mirrored fraction forms quantities like 1 - (a + b) y / (b + 1), which
// lose the digits of x when y is near 1 (relative error about eps / x); the direct one loses only those of
// the upper tail taken as 1 - lower, about eps / upper. Just past the switch point — (a + b) x - a below
// log(1 / x), and below 50 so the fraction stays short — the upper tail is still above x (it falls about
// like min(a, 1) exp(-((a + b) x - a))), so the direct fraction is the more precise.
template <class K>
Res<K, bool> just_above_small_switch(K, const Num<K>& a, const Num<K>& a_plus_b, const Num<K>& x) {
  QV_TRY(auto&& below_half, K::lt(x, K::number(0.5)));
  if (!below_half) return false;
  QV_TRY(auto&& scaled, K::mul(a_plus_b, x));
  QV_TRY(Num<K> beyond, K::sub(scaled, a));
  // Below a = 1 the whole upper tail shrinks about in proportion to a.
  QV_TRY(auto&& small_a, K::lt(a, K::number(1.0)));
  if (small_a) {
    QV_TRY(auto&& log_a, K::math("log", a));
    QV_TRY(beyond, K::sub(beyond, log_a));
  }
  QV_TRY(auto&& log_x, K::math("log", x));
  QV_TRY(Num<K> reach, K::neg(log_x));
  QV_TRY(auto&& capped, K::lt(K::number(50.0), reach));
  if (capped) reach = K::number(50.0);
  return K::lt(beyond, reach);
}

}  // namespace

template <class K>
Res<K, Tails<K>> incomplete_beta_in(K kit, const Num<K>& a, const Num<K>& b, const Num<K>& x,
                                    const Num<K>* complement) {
  Num<K> y;
  if (complement) {
    y = *complement;
  } else {
    QV_TRY(y, K::sub(K::number(1.0), x));
  }
  QV_TRY(auto&& x_at_zero, K::le(x, K::number(0.0)));
  if (x_at_zero) return Tails<K>{K::number(0.0), K::number(1.0)};
  // The upper end is decided by the complement, which may be more precise than 1 - x.
  QV_TRY(auto&& y_at_zero, K::le(y, K::number(0.0)));
  if (y_at_zero) return Tails<K>{K::number(1.0), K::number(0.0)};

  // At equal shapes the middle splits the mass exactly.
  if (K::eq(a, b) && K::eq(x, K::number(0.5)) && K::eq(y, K::number(0.5))) {
    return Tails<K>{K::number(0.5), K::number(0.5)};
  }
  QV_TRY(auto&& log_prefactor, beta_log_prefactor(kit, a, b, x, y));

  QV_TRY(auto&& sum, K::add(a, b));
  QV_TRY(auto&& large, lambda_fraction_serves(kit, a, b, sum));
  if (large) {
    // lambda = a - (a + b) x, formed from y when a is the larger shape (x is then near 1); a negative one
    // means x lies above the mean, where the mirrored fraction gives the upper tail.
    QV_TRY(auto&& a_larger, K::lt(b, a));
    Num<K> lambda;
    if (a_larger) {
      QV_TRY(auto&& scaled, K::mul(sum, y));
      QV_TRY(lambda, K::sub(scaled, b));
    } else {
      QV_TRY(auto&& scaled, K::mul(sum, x));
      QV_TRY(lambda, K::sub(a, scaled));
    }
    QV_TRY(auto&& prefactor, K::math("exp", log_prefactor));
    QV_TRY(auto&& below_mean, K::le(K::number(0.0), lambda));
    if (below_mean) {
      QV_TRY(auto&& fraction, beta_lambda_fraction_in(kit, a, b, x, y, lambda));
      QV_TRY(auto&& lower, K::mul(prefactor, fraction));
      QV_TRY(auto&& upper, K::sub(K::number(1.0), lower));
      return Tails<K>{std::move(lower), std::move(upper)};
    }
    QV_TRY(auto&& minus_lambda, K::neg(lambda));
    QV_TRY(auto&& fraction, beta_lambda_fraction_in(kit, b, a, y, x, minus_lambda));
    QV_TRY(auto&& upper, K::mul(prefactor, fraction));
    QV_TRY(auto&& lower, K::sub(K::number(1.0), upper));
    return Tails<K>{std::move(lower), std::move(upper)};
  }

  // The fraction converges fast below the switch point (a + 1) / (a + b + 2); above it, the mirrored
  // fraction for (b, a) at y gives the upper tail, except just past a switch point near 0 (or just before
  // one near 1, where the mirrored fraction serves below it).
  QV_TRY(auto&& a_plus_1, K::add(a, K::number(1.0)));
  QV_TRY(auto&& a_plus_b, K::add(a, b));
  QV_TRY(auto&& denominator, K::add(a_plus_b, K::number(2.0)));
  QV_TRY(auto&& switch_point, K::div(a_plus_1, denominator));
  QV_TRY(bool direct, K::lt(x, switch_point));
  if (direct) {
    // The mirror image: just below a switch point near 1 the fraction at x would lose the digits of y.
    QV_TRY(auto&& mirrored, just_above_small_switch(kit, b, a_plus_b, y));
    direct = !mirrored;
  } else {
    QV_TRY(direct, just_above_small_switch(kit, a, a_plus_b, x));
  }

  if (direct) {
    QV_TRY(auto&& lower, fraction_tail(kit, log_prefactor, a, b, x));
    QV_TRY(auto&& upper, K::sub(K::number(1.0), lower));
    return Tails<K>{std::move(lower), std::move(upper)};
  }
  QV_TRY(auto&& upper, fraction_tail(kit, log_prefactor, b, a, y));
  QV_TRY(auto&& lower, K::sub(K::number(1.0), upper));
  return Tails<K>{std::move(lower), std::move(upper)};
}

template Res<ValueKit, Tails<ValueKit>> incomplete_beta_in(ValueKit, const PyValue&, const PyValue&, const PyValue&,
                                                           const PyValue*);
template Res<FloatKit, Tails<FloatKit>> incomplete_beta_in(FloatKit, const double&, const double&, const double&,
                                                           const double*);

}  // namespace detail

PyValue tiny_constant() {
  thread_local const PyValue tiny = PyValue::from_float(1e-300);
  return tiny;
}

PyResult<PyValue> incomplete_beta(const PyValue& a, const PyValue& b, const PyValue& x, const PyValue& complement) {
  if (complement.is_none()) {
    return detail::compute(
        [](auto kit, const auto&... xs) { return detail::incomplete_beta_in(kit, xs..., nullptr); }, a, b, x);
  }
  return detail::compute(
      [](auto kit, const auto& shape_a, const auto& shape_b, const auto& at, const auto& one_minus_at) {
        return detail::incomplete_beta_in(kit, shape_a, shape_b, at, &one_minus_at);
      },
      a, b, x, complement);
}

PyResult<PyValue> beta_continued_fraction(const PyValue& a, const PyValue& b, const PyValue& x) {
  return detail::compute(
      [](auto kit, const auto&... xs) { return detail::beta_continued_fraction_in(kit, xs...); }, a, b, x);
}

PyValue beta_tails(const PyValue& a, const PyValue& b) {
  return qv::make_function([a, b](std::span<const PyValue> args) -> PyResult<PyValue> {
    return incomplete_beta(a, b, detail::first_arg(args), PyValue::none());
  });
}

PyValue beta_density(const PyValue& a, const PyValue& b) {
  return qv::make_function([a, b](std::span<const PyValue> args) -> PyResult<PyValue> {
    return detail::compute([](auto kit, const auto&... xs) { return detail::beta_density_in(kit, xs...); }, a, b,
                           detail::first_arg(args));
  });
}

PyResult<PyValue> beta_quantile(const PyValue& p, const PyValue& a, const PyValue& b) {
  return detail::compute([](auto kit, const auto&... xs) { return detail::beta_quantile_in(kit, xs...); }, p, a, b);
}

}  // namespace bayes
