// Differences of log-gamma values that keep their relative precision where the values themselves are huge:
// lgamma(a + b) - lgamma(a) and log B(a, b). Subtracting two lgamma values of 1e9 leaves about seven correct
// digits of a result near 1; instead both are written by Stirling's series, whose leading terms cancel in
// closed form (through log1p), leaving only the small corrections to subtract. Written once over the
// number kits.
#include "special_detail.hpp"

namespace bayes {

namespace detail {

namespace {

constexpr double kLogSqrt2Pi = 0.9189385332046727;
// Stirling's series is used from this argument up; below it the arguments are shifted up to it.
constexpr double kStirlingFrom = 10.0;
// B_2k / (2k (2k - 1)) for k = 8 .. 1: the remainder after the ninth term is below 2e-18 from 10 up.
constexpr double kStirlingCoefficients[] = {
    -3617.0 / 122400.0, 1.0 / 156.0, -691.0 / 360360.0, 1.0 / 1188.0,
    -1.0 / 1680.0,      1.0 / 1260.0, -1.0 / 360.0,      1.0 / 12.0,
};

// correction(a) - correction(a + b) for a >= 10 and a + b >= 10, without subtracting the two: with
// x = a / (a + b) and c = b / (a + b), a^-m - (a + b)^-m = a^-m c (1 + x + ... + x^(m - 1)), so a tiny b
// leaves a tiny result with all its digits.
template <class K>
Res<K> stirling_correction_drop(K, const Num<K>& a, const Num<K>& b, const Num<K>& sum) {
  QV_TRY(auto&& x, K::div(a, sum));
  QV_TRY(auto&& c, K::div(b, sum));
  QV_TRY(auto&& x_squared, K::mul(x, x));
  QV_TRY(auto&& inverse, K::div(K::number(1.0), a));
  QV_TRY(auto&& inverse_squared, K::mul(inverse, inverse));
  // Term k = 1 .. 8 holds the coefficient of a^-(2k - 1) and s = 1 + x + ... + x^(2k - 2).
  Num<K> s = K::number(1.0);
  Num<K> power = x;  // x^(2k - 1)
  Num<K> scale = K::number(1.0);  // a^-(2k - 2)
  Num<K> total = K::number(0.0);
  for (std::size_t k = std::size(kStirlingCoefficients); k-- > 0;) {
    QV_TRY(auto&& weighted, K::mul(K::number(kStirlingCoefficients[k]), s));
    QV_TRY(auto&& term, K::mul(weighted, scale));
    QV_TRY(total, K::add(total, term));
    QV_TRY(auto&& next_power, K::mul(power, x));
    QV_TRY(s, K::add(s, power));
    QV_TRY(s, K::add(s, next_power));
    QV_TRY(power, K::mul(power, x_squared));
    QV_TRY(scale, K::mul(scale, inverse_squared));
  }
  QV_TRY(auto&& c_over_a, K::mul(c, inverse));
  return K::mul(total, c_over_a);
}

// lgamma(a + b) - lgamma(a) for a >= 10 and a + b >= 10:
// ((a + b) - 0.5) log1p(b / a) + b (log a - 1) - (correction(a) - correction(a + b)).
// The first two terms have the sign of b whenever a > e, so the sum does not cancel.
template <class K>
Res<K> stirling_difference(K kit, const Num<K>& a, const Num<K>& b, const Num<K>& sum) {
  QV_TRY(auto&& ratio, K::div(b, a));
  QV_TRY(auto&& log1p_ratio, K::math("log1p", ratio));
  QV_TRY(auto&& weight, K::sub(sum, K::number(0.5)));
  QV_TRY(auto&& first, K::mul(weight, log1p_ratio));
  QV_TRY(auto&& log_a, K::math("log", a));
  QV_TRY(auto&& log_a_minus_1, K::sub(log_a, K::number(1.0)));
  QV_TRY(auto&& second, K::mul(b, log_a_minus_1));
  QV_TRY(auto&& drop, stirling_correction_drop(kit, a, b, sum));
  QV_TRY(auto&& leading, K::add(first, second));
  return K::sub(leading, drop);
}

// log(x + b) - log(x): by log1p where b is small beside x, else as a difference of logs (which cannot
// overflow the way (x + b) / x can for a tiny x).
template <class K>
Res<K> log_shift_ratio(K, const Num<K>& x, const Num<K>& b, const Num<K>& x_plus_b) {
  QV_TRY(auto&& size, K::abs(b));
  QV_TRY(auto&& small, K::lt(size, x));
  if (small) {
    QV_TRY(auto&& ratio, K::div(b, x));
    return K::math("log1p", ratio);
  }
  QV_TRY(auto&& log_x_plus_b, K::math("log", x_plus_b));
  QV_TRY(auto&& log_x, K::math("log", x));
  return K::sub(log_x_plus_b, log_x);
}

// (a, b) ordered smaller first, by one comparison (a stays first on a tie).
template <class K>
Res<K, std::pair<Num<K>, Num<K>>> smaller_first(K, const Num<K>& a, const Num<K>& b) {
  QV_TRY(auto&& b_smaller, K::lt(b, a));
  if (b_smaller) return std::pair{b, a};
  return std::pair{a, b};
}

}  // namespace

template <class K>
Res<K> stirling_correction_in(K, const Num<K>& x) {
  QV_TRY(auto&& inverse, K::div(K::number(1.0), x));
  QV_TRY(auto&& inverse_squared, K::mul(inverse, inverse));
  Num<K> sum = K::number(kStirlingCoefficients[0]);
  for (std::size_t k = 1; k < std::size(kStirlingCoefficients); ++k) {
    QV_TRY(sum, K::mul(sum, inverse_squared));
    QV_TRY(sum, K::add(sum, K::number(kStirlingCoefficients[k])));
  }
  return K::mul(sum, inverse);
}

template <class K>
Res<K> log1p_remainder_in(K, const Num<K>& u, const Num<K>& ratio) {
  // Near 0 the difference keeps only u^2 / 2 of u's digits; the alternating series sum_k>=2 (-u)^k / k
  // keeps them all and needs at most about 27 terms up to |u| = 1/4. Further out the log of the ratio
  // itself keeps the digits that u, rounded near -1, has lost.
  QV_TRY(auto&& size, K::abs(u));
  QV_TRY(auto&& near_zero, K::le(size, K::number(0.25)));
  if (!near_zero) {
    QV_TRY(auto&& log_ratio, K::math("log", ratio));
    return K::sub(u, log_ratio);
  }
  QV_TRY(auto&& minus_u, K::neg(u));
  QV_TRY(Num<K> power, K::mul(u, u));
  QV_TRY(Num<K> sum, K::mul(power, K::number(0.5)));
  for (std::int64_t k = 3; k < 64; ++k) {
    QV_TRY(power, K::mul(power, minus_u));
    QV_TRY(auto&& term, K::div(power, K::integer(k)));
    QV_TRY(sum, K::add(sum, term));
    QV_TRY(auto&& term_size, K::abs(term));
    QV_TRY(auto&& tolerance, K::mul(sum, K::number(1e-17)));
    QV_TRY(auto&& done, K::le(term_size, tolerance));
    if (done) break;
  }
  return sum;
}

template <class K>
Res<K> log_gamma_difference_in(K kit, const Num<K>& a, const Num<K>& b) {
  QV_TRY(auto&& sum, K::add(a, b));
  QV_TRY(auto&& domain_ok, K::lt(K::number(0.0), a));
  if (domain_ok) {
    QV_TRY(domain_ok, K::lt(K::number(0.0), sum));
  }
  // lgamma gives the error a non-positive argument deserves.
  if (!domain_ok) {
    QV_TRY(auto&& lgamma_sum, K::math("lgamma", sum));
    QV_TRY(auto&& lgamma_a, K::math("lgamma", a));
    return K::sub(lgamma_sum, lgamma_a);
  }
  // Below the series' range, Gamma(x + 1) = x Gamma(x) moves both arguments up together; each step takes
  // log(x + b) - log(x) off the difference.
  Num<K> shifted = a;
  Num<K> shifted_sum = sum;
  Num<K> taken = K::number(0.0);
  for (;;) {
    QV_TRY(auto&& a_low, K::lt(shifted, K::number(kStirlingFrom)));
    QV_TRY(auto&& sum_low, K::lt(shifted_sum, K::number(kStirlingFrom)));
    if (!a_low && !sum_low) break;
    QV_TRY(auto&& step, log_shift_ratio(kit, shifted, b, shifted_sum));
    QV_TRY(taken, K::add(taken, step));
    QV_TRY(shifted, K::add(shifted, K::number(1.0)));
    QV_TRY(shifted_sum, K::add(shifted_sum, K::number(1.0)));
  }
  QV_TRY(auto&& difference, stirling_difference(kit, shifted, b, shifted_sum));
  return K::sub(difference, taken);
}

template <class K>
Res<K> stirling_correction_sum_in(K kit, const Num<K>& a, const Num<K>& b) {
  QV_TRY(auto&& shapes, smaller_first(kit, a, b));
  const auto& [small, large] = shapes;
  QV_TRY(auto&& sum, K::add(small, large));
  QV_TRY(auto&& correction_small, stirling_correction_in(kit, small));
  QV_TRY(auto&& drop, stirling_correction_drop(kit, large, small, sum));
  return K::add(correction_small, drop);
}

template <class K>
Res<K> log_beta_in(K kit, const Num<K>& a, const Num<K>& b) {
  QV_TRY(auto&& shapes, smaller_first(kit, a, b));
  const auto& [small, large] = shapes;
  QV_TRY(auto&& large_is_small, K::lt(large, K::number(kStirlingFrom)));
  if (large_is_small) {
    // Both shapes small: the log-gamma values are small too and their plain sum keeps its precision.
    QV_TRY(auto&& lgamma_a, K::math("lgamma", a));
    QV_TRY(auto&& lgamma_b, K::math("lgamma", b));
    QV_TRY(auto&& lgamma_sum, K::add(lgamma_a, lgamma_b));
    QV_TRY(auto&& a_plus_b, K::add(a, b));
    QV_TRY(auto&& lgamma_ab, K::math("lgamma", a_plus_b));
    return K::sub(lgamma_sum, lgamma_ab);
  }
  QV_TRY(auto&& small_is_small, K::lt(small, K::number(kStirlingFrom)));
  if (small_is_small) {
    // lgamma(small) - (lgamma(large + small) - lgamma(large)).
    QV_TRY(auto&& lgamma_small, K::math("lgamma", small));
    QV_TRY(auto&& difference, log_gamma_difference_in(kit, large, small));
    return K::sub(lgamma_small, difference);
  }
  // Both large, with s = a + b and h = small / large:
  // log B = (log sqrt(2 pi) - 0.5 log s) + (corr(small) + (corr(large) - corr(s)))
  //         + (small - 0.5) log(small / s) - (large - 0.5) log1p(h).
  // The last two terms are both negative, so nothing large cancels.
  QV_TRY(auto&& sum, K::add(small, large));
  QV_TRY(auto&& log_sum, K::math("log", sum));
  QV_TRY(auto&& half_log_sum, K::mul(K::number(0.5), log_sum));
  QV_TRY(auto&& base, K::sub(K::number(kLogSqrt2Pi), half_log_sum));
  QV_TRY(auto&& corrections, stirling_correction_sum_in(kit, small, large));
  QV_TRY(auto&& share, K::div(small, sum));
  QV_TRY(auto&& log_share, K::math("log", share));
  QV_TRY(auto&& small_weight, K::sub(small, K::number(0.5)));
  QV_TRY(auto&& small_term, K::mul(small_weight, log_share));
  QV_TRY(auto&& h, K::div(small, large));
  QV_TRY(auto&& log1p_h, K::math("log1p", h));
  QV_TRY(auto&& large_weight, K::sub(large, K::number(0.5)));
  QV_TRY(auto&& large_term, K::mul(large_weight, log1p_h));
  QV_TRY(auto&& result, K::add(base, corrections));
  QV_TRY(auto&& shape_terms, K::sub(small_term, large_term));
  return K::add(result, shape_terms);
}

template Res<ValueKit> stirling_correction_in(ValueKit, const PyValue&);
template Res<FloatKit> stirling_correction_in(FloatKit, const double&);
template Res<ValueKit> log1p_remainder_in(ValueKit, const PyValue&, const PyValue&);
template Res<FloatKit> log1p_remainder_in(FloatKit, const double&, const double&);
template Res<ValueKit> stirling_correction_sum_in(ValueKit, const PyValue&, const PyValue&);
template Res<FloatKit> stirling_correction_sum_in(FloatKit, const double&, const double&);
template Res<ValueKit> log_gamma_difference_in(ValueKit, const PyValue&, const PyValue&);
template Res<FloatKit> log_gamma_difference_in(FloatKit, const double&, const double&);
template Res<ValueKit> log_beta_in(ValueKit, const PyValue&, const PyValue&);
template Res<FloatKit> log_beta_in(FloatKit, const double&, const double&);

}  // namespace detail

PyResult<PyValue> log_beta(const PyValue& a, const PyValue& b) {
  return detail::compute([](auto kit, const auto&... xs) { return detail::log_beta_in(kit, xs...); }, a, b);
}

PyResult<PyValue> log_gamma_difference(const PyValue& a, const PyValue& b) {
  return detail::compute([](auto kit, const auto&... xs) { return detail::log_gamma_difference_in(kit, xs...); },
                         a, b);
}

}  // namespace bayes
