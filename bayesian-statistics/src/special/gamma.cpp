// The gamma distribution with rate 1: the regularized incomplete gamma function by its series below
// x = a + 1 and by its continued fraction above, the log density, and the quantile by the shared root
// finder after doubling the bracket's top until it holds the quantile; each written once over the number
// kits.
// Steps bind their values where they lie in each step's result (auto&&) instead of moving them out: these
// run in the inner loops of every interval and quantile.
#include <limits>

#include "root_finder.hpp"
#include "special_detail.hpp"

namespace bayes {

namespace detail {

namespace {

// The series runs at most kIterationLimit terms, the fraction i = 1 .. kIterationLimit - 1.
constexpr std::int64_t kIterationLimit = 100000;

// P(a, x) = exp(lp) * sum_n x^n / (a (a + 1) ... (a + n)), stopped when a term falls below 1e-17 of the sum.
template <class K>
Res<K> lower_by_series(K, const Num<K>& a, const Num<K>& x, const Num<K>& log_prefactor) {
  Num<K> ap = a;
  QV_TRY(auto&& first, K::div(K::number(1.0), a));
  Num<K> sum = first;
  Num<K> term = std::move(first);
  for (std::int64_t n = 0; n < kIterationLimit; ++n) {
    QV_TRY(ap, K::add(ap, K::number(1.0)));
    QV_TRY(auto&& ratio, K::div(x, ap));
    QV_TRY(term, K::mul(term, ratio));
    QV_TRY(sum, K::add(sum, term));

    QV_TRY(auto&& term_size, K::abs(term));
    QV_TRY(auto&& sum_size, K::abs(sum));
    QV_TRY(auto&& tolerance, K::mul(sum_size, K::number(1e-17)));
    QV_TRY(auto&& done, K::lt(term_size, tolerance));
    if (done) {
      QV_TRY(auto&& prefactor, K::math("exp", log_prefactor));
      return K::mul(sum, prefactor);
    }
  }
  // Terms this slow to fall (a huge shape next to x) leave a truncated sum: no result beats a wrong one.
  return std::unexpected(K::no_convergence());
}

// Q(a, x) = exp(lp) * h, h the continued fraction by the modified Lentz method.
template <class K>
Res<K> upper_by_fraction(K kit, const Num<K>& a, const Num<K>& x, const Num<K>& log_prefactor) {
  QV_TRY(auto&& x_plus_1, K::add(x, K::number(1.0)));
  QV_TRY(auto&& b, K::sub(x_plus_1, a));
  QV_TRY(auto&& c, K::div(K::number(1.0), K::tiny()));
  QV_TRY(auto&& d, K::div(K::number(1.0), b));
  Num<K> h = d;

  for (std::int64_t i = 1; i < kIterationLimit; ++i) {
    const Num<K> index = K::integer(i);
    QV_TRY(auto&& minus_i, K::neg(index));
    QV_TRY(auto&& i_minus_a, K::sub(index, a));
    QV_TRY(auto&& an, K::mul(minus_i, i_minus_a));
    QV_TRY(b, K::add(b, K::number(2.0)));

    QV_TRY(auto&& an_d, K::mul(an, d));
    QV_TRY(d, K::add(an_d, b));
    QV_TRY(d, floor_at_tiny(kit, d));
    QV_TRY(auto&& an_over_c, K::div(an, c));
    QV_TRY(c, K::add(b, an_over_c));
    QV_TRY(c, floor_at_tiny(kit, c));
    QV_TRY(d, K::div(K::number(1.0), d));
    QV_TRY(auto&& delta, K::mul(d, c));
    QV_TRY(h, K::mul(h, delta));

    // A NaN argument (or a breakdown) would otherwise run every iteration before failing.
    if (is_nan(kit, delta)) return std::unexpected(K::no_convergence());
    QV_TRY(auto&& off, K::sub(delta, K::number(1.0)));
    QV_TRY(auto&& distance, K::abs(off));
    QV_TRY(auto&& done, K::lt(distance, K::number(3e-16)));
    if (done) {
      QV_TRY(auto&& prefactor, K::math("exp", log_prefactor));
      return K::mul(prefactor, h);
    }
  }
  // As the beta fraction: a fraction that does not converge gives no value rather than its last one.
  return std::unexpected(K::no_convergence());
}

// From this shape up, log-gamma values are large enough that a log x - x - lgamma(a) loses digits to
// cancellation; the Stirling form below keeps them.
constexpr double kStirlingFrom = 10.0;
// From this shape up the tails come from the uniform asymptotic expansion: the series and the fraction
// would need thousands of terms near the mean, and three terms of the expansion hold full precision.
constexpr double kAsymptoticFrom = 1e4;
constexpr double kLogSqrt2Pi = 0.9189385332046727;
constexpr double kSqrt2Pi = 2.5066282746310002;

// The Taylor coefficients in eta of the expansion's first three terms C0, C1, C2 (Temme's expansion, as
// tabulated by DiDonato and Morris).
constexpr double kTemme0[] = {
    -1.0 / 3.0, 1.0 / 12.0, -2.0 / 135.0, 1.0 / 864.0, 1.0 / 2835.0, -.178755144032922e-03, .391926317852244e-04,
    -.218544851067999e-05, -.185406221071516e-05, .829671134095309e-06, -.176659527368261e-06,
    .670785354340150e-08, .102618097842403e-07, -.438203601845335e-08};
constexpr double kTemme1[] = {
    -1.0 / 540.0, -1.0 / 288.0, 1.0 / 378.0, -.990226337448560e-03, .205761316872428e-03, -.401877572016461e-06,
    -.180985503344900e-04, .764916091608111e-05, -.161209008945634e-05, .464712780280743e-08,
    .137863344691572e-06, -.575254560351770e-07, .119516285997781e-07};
constexpr double kTemme2[] = {
    25.0 / 6048.0, -.268132716049383e-02, .771604938271605e-03, .200938786008230e-05, -.107366532263652e-03,
    .529234488291201e-04, -.127606351886187e-04, .342357873409614e-07, .137219573090629e-05,
    -.629899213838006e-06, .142806142060642e-06};

// c[0] + c[1] t + c[2] t^2 + ... by Horner's rule.
template <class K, std::size_t N>
Res<K> polynomial(K, const double (&c)[N], const Num<K>& t) {
  Num<K> sum = K::number(c[N - 1]);
  for (std::size_t k = N - 1; k-- > 0;) {
    QV_TRY(sum, K::mul(sum, t));
    QV_TRY(sum, K::add(sum, K::number(c[k])));
  }
  return sum;
}

// (P(a, x), Q(a, x)) for a >= kAsymptoticFrom: with u = (x - a) / a, eta = sign(u) sqrt(2 (u - log1p(u))),
//   Q = erfc(eta sqrt(a / 2)) / 2 + R,  P = erfc(-eta sqrt(a / 2)) / 2 - R,
//   R = exp(-a eta^2 / 2) / sqrt(2 pi a) (C0(eta) + C1(eta) / a + C2(eta) / a^2).
// Each tail comes from its own erfc, so the smaller one keeps its digits.
template <class K>
Res<K, Tails<K>> asymptotic_tails(K kit, const Num<K>& a, const Num<K>& x) {
  QV_TRY(auto&& offset, K::sub(x, a));
  QV_TRY(auto&& u, K::div(offset, a));
  QV_TRY(auto&& ratio, K::div(x, a));
  QV_TRY(auto&& remainder, log1p_remainder_in(kit, u, ratio));
  QV_TRY(auto&& twice, K::mul(K::number(2.0), remainder));
  QV_TRY(Num<K> eta, K::math("sqrt", twice));
  QV_TRY(auto&& below_mean, K::lt(u, K::number(0.0)));
  if (below_mean) {
    QV_TRY(eta, K::neg(eta));
  }
  QV_TRY(auto&& half_a, K::mul(K::number(0.5), a));
  QV_TRY(auto&& root, K::math("sqrt", half_a));
  QV_TRY(auto&& z, K::mul(eta, root));
  QV_TRY(auto&& minus_z, K::neg(z));
  QV_TRY(auto&& erfc_low, K::math("erfc", minus_z));
  QV_TRY(auto&& lower_lead, K::mul(K::number(0.5), erfc_low));
  QV_TRY(auto&& erfc_high, K::math("erfc", z));
  QV_TRY(auto&& upper_lead, K::mul(K::number(0.5), erfc_high));

  // Far out both tails are settled by the erfc terms alone and exp underflows: R is taken as 0 there,
  // which also keeps the polynomials from being evaluated at a huge eta.
  QV_TRY(auto&& exponent, K::mul(a, remainder));
  QV_TRY(auto&& within_range, K::lt(exponent, K::number(745.0)));
  if (!within_range) return Tails<K>{std::move(lower_lead), std::move(upper_lead)};
  QV_TRY(auto&& c0, polynomial(kit, kTemme0, eta));
  QV_TRY(auto&& c1, polynomial(kit, kTemme1, eta));
  QV_TRY(auto&& c2, polynomial(kit, kTemme2, eta));
  QV_TRY(auto&& inner, K::div(c2, a));
  QV_TRY(inner, K::add(c1, inner));
  QV_TRY(inner, K::div(inner, a));
  QV_TRY(auto&& series, K::add(c0, inner));
  QV_TRY(auto&& minus_exponent, K::neg(exponent));
  QV_TRY(auto&& weight, K::math("exp", minus_exponent));
  QV_TRY(auto&& root_a, K::math("sqrt", a));
  QV_TRY(auto&& scale, K::mul(K::number(kSqrt2Pi), root_a));
  QV_TRY(weight, K::div(weight, scale));
  QV_TRY(auto&& r, K::mul(weight, series));
  QV_TRY(auto&& lower, K::sub(lower_lead, r));
  QV_TRY(auto&& upper, K::add(upper_lead, r));
  return Tails<K>{std::move(lower), std::move(upper)};
}

// (a log x - x) - lgamma(a), the log of x^a e^-x / Gamma(a). From kStirlingFrom up it is formed as
// -a (u - log1p(u)) + (log(a) / 2 - log sqrt(2 pi)) - correction(a) with u = (x - a) / a, where the large
// terms a log x, x and lgamma(a) have cancelled in closed form.
template <class K>
Res<K> gamma_log_prefactor(K kit, const Num<K>& a, const Num<K>& x) {
  QV_TRY(auto&& small, K::lt(a, K::number(kStirlingFrom)));
  if (small) {
    QV_TRY(auto&& log_x, K::math("log", x));
    QV_TRY(auto&& result, K::mul(a, log_x));
    QV_TRY(result, K::sub(result, x));
    QV_TRY(auto&& lgamma_a, K::math("lgamma", a));
    return K::sub(result, lgamma_a);
  }
  QV_TRY(auto&& offset, K::sub(x, a));
  QV_TRY(auto&& u, K::div(offset, a));
  QV_TRY(auto&& ratio, K::div(x, a));
  QV_TRY(auto&& remainder, log1p_remainder_in(kit, u, ratio));
  QV_TRY(auto&& drop, K::mul(a, remainder));
  QV_TRY(auto&& log_a, K::math("log", a));
  QV_TRY(auto&& half_log_a, K::mul(K::number(0.5), log_a));
  QV_TRY(auto&& base, K::sub(half_log_a, K::number(kLogSqrt2Pi)));
  QV_TRY(auto&& correction, stirling_correction_in(kit, a));
  QV_TRY(base, K::sub(base, correction));
  return K::sub(base, drop);
}

template <class K>
Res<K, Tails<K>> incomplete_gamma_in(K kit, const Num<K>& a, const Num<K>& x) {
  QV_TRY(auto&& at_zero, K::le(x, K::number(0.0)));
  if (at_zero) return Tails<K>{K::number(0.0), K::number(1.0)};
  QV_TRY(auto&& huge, K::le(K::number(kAsymptoticFrom), a));
  if (huge) return asymptotic_tails(kit, a, x);

  QV_TRY(auto&& log_prefactor, gamma_log_prefactor(kit, a, x));
  QV_TRY(auto&& a_plus_1, K::add(a, K::number(1.0)));
  QV_TRY(auto&& use_series, K::lt(x, a_plus_1));
  if (use_series) {
    QV_TRY(auto&& lower, lower_by_series(kit, a, x, log_prefactor));
    QV_TRY(auto&& upper, K::sub(K::number(1.0), lower));
    return Tails<K>{std::move(lower), std::move(upper)};
  }
  QV_TRY(auto&& upper, upper_by_fraction(kit, a, x, log_prefactor));
  QV_TRY(auto&& lower, K::sub(K::number(1.0), upper));
  return Tails<K>{std::move(lower), std::move(upper)};
}

// (shape - 1) log x - x - lgamma(shape): the prefactor less log x.
template <class K>
Res<K> gamma_log_density_in(K kit, const Num<K>& x, const Num<K>& shape) {
  QV_TRY(auto&& small, K::lt(shape, K::number(kStirlingFrom)));
  if (small) {
    QV_TRY(auto&& shape_minus_1, K::sub(shape, K::number(1.0)));
    QV_TRY(auto&& log_x, K::math("log", x));
    QV_TRY(auto&& result, K::mul(shape_minus_1, log_x));
    QV_TRY(result, K::sub(result, x));
    QV_TRY(auto&& lgamma_shape, K::math("lgamma", shape));
    return K::sub(result, lgamma_shape);
  }
  QV_TRY(auto&& log_prefactor, gamma_log_prefactor(kit, shape, x));
  QV_TRY(auto&& log_x, K::math("log", x));
  return K::sub(log_prefactor, log_x);
}

template <class K>
Res<K> gamma_density_in(K kit, const Num<K>& shape, const Num<K>& x) {
  QV_TRY(auto&& positive, K::lt(K::integer(0), x));
  if (!positive) return K::number(0.0);
  QV_TRY(auto&& log_density, gamma_log_density_in(kit, x, shape));
  return K::math("exp", log_density);
}

// Where the search starts: the Wilson-Hilferty approximation a (1 - 1 / (9a) + z / (3 sqrt(a)))^3, z the
// rough normal quantile of p, or the shape itself where that is not positive (or p is not below 1).
template <class K>
Res<K> gamma_quantile_start(K kit, const Num<K>& p, const Num<K>& shape) {
  QV_TRY(auto&& usable, K::lt(p, K::number(1.0)));
  if (!usable) return shape;
  QV_TRY(auto&& z, rough_normal_quantile(kit, p));
  QV_TRY(auto&& nine_a, K::mul(K::number(9.0), shape));
  QV_TRY(auto&& inverse, K::div(K::number(1.0), nine_a));
  QV_TRY(auto&& root, K::math("sqrt", inverse));
  QV_TRY(auto&& spread, K::mul(z, root));
  QV_TRY(Num<K> base, K::sub(K::number(1.0), inverse));
  QV_TRY(base, K::add(base, spread));
  QV_TRY(auto&& positive, K::lt(K::number(0.0), base));
  if (!positive) return shape;
  QV_TRY(auto&& squared, K::mul(base, base));
  QV_TRY(auto&& cubed, K::mul(squared, base));
  return K::mul(shape, cubed);
}

template <class K>
Res<K> gamma_quantile_in(K kit, const Num<K>& p, const Num<K>& shape) {
  QV_TRY(auto&& at_zero, K::le(p, K::number(0.0)));
  if (at_zero) return K::number(0.0);

  auto tails = [&](const Num<K>& x) { return incomplete_gamma_in(kit, shape, x); };
  // Near 0, P(shape, x) ~ x^shape / Gamma(shape + 1). Where that puts the quantile far below the mean (tiny
  // shapes, or targets deep in the lower tail) the search runs in log x from there.
  QV_TRY(auto&& log_p, K::math("log", p));
  QV_TRY(auto&& shape_plus_1, K::add(shape, K::number(1.0)));
  QV_TRY(auto&& lgamma_next, K::math("lgamma", shape_plus_1));
  QV_TRY(auto&& log_start, K::add(log_p, lgamma_next));
  QV_TRY(log_start, K::div(log_start, shape));
  QV_TRY(auto&& log_tenth_percent_of_mean, K::math("log", shape));
  QV_TRY(log_tenth_percent_of_mean, K::sub(log_tenth_percent_of_mean, K::number(6.907755278982137)));
  QV_TRY(auto&& deep, K::lt(log_start, log_tenth_percent_of_mean));
  if (deep) {
    QV_TRY(auto&& start, K::math("exp", log_start));
    auto log_density = [&](const Num<K>& x) { return gamma_log_density_in(kit, x, shape); };
    return solve_power_tail_quantile_in(kit, tails, log_density, p,
                                        K::number(std::numeric_limits<double>::infinity()), start);
  }

  QV_TRY(Num<K> hi, K::max(K::number(1.0), shape));
  // Double the top until its lower tail reaches p (or the top reaches 1e300, which ends p >= 1).
  for (;;) {
    QV_TRY(auto&& pair, incomplete_gamma_in(kit, shape, hi));
    QV_TRY(auto&& short_of_p, K::lt(pair.first, p));
    if (!short_of_p) break;
    QV_TRY(auto&& below_limit, K::lt(hi, K::number(1e300)));
    if (!below_limit) break;
    QV_TRY(hi, K::mul(hi, K::number(2.0)));
  }
  QV_TRY(auto&& start, gamma_quantile_start(kit, p, shape));
  auto density = [&](const Num<K>& x) { return gamma_density_in(kit, shape, x); };
  // d log f / dx = (shape - 1) / x - 1.
  auto slope = [&](const Num<K>& x) -> Res<K> {
    QV_TRY(auto&& shape_less, K::sub(shape, K::number(1.0)));
    QV_TRY(auto&& ratio, K::div(shape_less, x));
    return K::sub(ratio, K::number(1.0));
  };
  return solve_quantile_in(kit, tails, density, p, K::number(0.0), hi, start, slope);
}

}  // namespace

}  // namespace detail

PyResult<PyValue> incomplete_gamma(const PyValue& a, const PyValue& x) {
  return detail::compute([](auto kit, const auto&... xs) { return detail::incomplete_gamma_in(kit, xs...); }, a, x);
}

PyResult<PyValue> gamma_log_density(const PyValue& x, const PyValue& shape) {
  return detail::compute([](auto kit, const auto&... xs) { return detail::gamma_log_density_in(kit, xs...); }, x,
                         shape);
}

PyValue gamma_tails(const PyValue& shape) {
  return qv::make_function([shape](std::span<const PyValue> args) -> PyResult<PyValue> {
    return incomplete_gamma(shape, detail::first_arg(args));
  });
}

PyValue gamma_density(const PyValue& shape) {
  return qv::make_function([shape](std::span<const PyValue> args) -> PyResult<PyValue> {
    return detail::compute([](auto kit, const auto&... xs) { return detail::gamma_density_in(kit, xs...); }, shape,
                           detail::first_arg(args));
  });
}

PyResult<PyValue> gamma_quantile(const PyValue& p, const PyValue& shape) {
  return detail::compute([](auto kit, const auto&... xs) { return detail::gamma_quantile_in(kit, xs...); }, p,
                         shape);
}

}  // namespace bayes
