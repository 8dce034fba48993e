// The standard normal and Student-t distributions: their tails and densities, and their quantiles by the
// shared root finder; each written once over the number kits.
// Steps bind their values where they lie in each step's result (auto&&) instead of moving them out: these
// run in the inner loops of every interval and quantile.
#include "root_finder.hpp"
#include "special_detail.hpp"

namespace bayes {

namespace detail {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kLogSqrt2Pi = 0.9189385332046727;

template <class K>
Res<K, void> require_open_probability(K, const Num<K>& p) {
  QV_TRY(bool inside, K::lt(K::number(0.0), p));
  if (inside) {
    QV_TRY(inside, K::lt(p, K::number(1.0)));
  }
  if (!inside) return std::unexpected(K::not_open_probability());
  return {};
}

// 0.5 * erfc(v / sqrt(2)): P(Z > v) for the standard normal Z.
template <class K>
Res<K> normal_upper_tail(K, const Num<K>& v) {
  QV_TRY(auto&& scaled, K::div(v, K::number(kSqrt2)));
  QV_TRY(auto&& erfc, K::math("erfc", scaled));
  return K::mul(K::number(0.5), erfc);
}

// 0.5 * (nu + 1), adding the Int 1.
template <class K>
Res<K> half_of_nu_plus_1(K, const Num<K>& nu) {
  QV_TRY(auto&& nu_plus_1, K::add(nu, K::integer(1)));
  return K::mul(K::number(0.5), nu_plus_1);
}

template <class K>
Res<K, Tails<K>> normal_tails_in(K kit, const Num<K>& x) {
  // Each tail by its own erfc, so neither loses precision as 1.0 minus the other.
  QV_TRY(auto&& minus_x, K::neg(x));
  QV_TRY(auto&& lower, normal_upper_tail(kit, minus_x));
  QV_TRY(auto&& upper, normal_upper_tail(kit, x));
  return Tails<K>{std::move(lower), std::move(upper)};
}

template <class K>
Res<K> normal_density_in(K, const Num<K>& x) {
  QV_TRY(auto&& minus_half, K::neg(K::number(0.5)));
  QV_TRY(auto&& exponent, K::mul(minus_half, x));
  QV_TRY(exponent, K::mul(exponent, x));
  QV_TRY(exponent, K::sub(exponent, K::number(kLogSqrt2Pi)));
  return K::math("exp", exponent);
}

template <class K>
Res<K, Tails<K>> student_t_tails_in(K kit, const Num<K>& nu, const Num<K>& t) {
  // z = nu / (nu + t^2) and its complement w = t^2 / (nu + t^2), each formed directly.
  QV_TRY(auto&& t_squared, K::mul(t, t));
  QV_TRY(auto&& denominator, K::add(nu, t_squared));
  QV_TRY(auto&& z, K::div(nu, denominator));
  QV_TRY(auto&& numerator, K::mul(t, t));
  QV_TRY(t_squared, K::mul(t, t));
  QV_TRY(denominator, K::add(nu, t_squared));
  QV_TRY(auto&& w, K::div(numerator, denominator));

  // I = I_z(nu / 2, 1 / 2) = P(|T| > |t|).
  QV_TRY(auto&& half_nu, K::mul(K::number(0.5), nu));
  QV_TRY(auto&& pair, incomplete_beta_in(kit, half_nu, K::number(0.5), z, &w));
  const Num<K>& both_tails = pair.first;

  QV_TRY(auto&& positive, K::lt(K::integer(0), t));
  QV_TRY(auto&& one_tail, K::mul(K::number(0.5), both_tails));
  if (positive) {
    QV_TRY(auto&& lower, K::sub(K::number(1.0), one_tail));
    QV_TRY(auto&& upper, K::mul(K::number(0.5), both_tails));
    return Tails<K>{std::move(lower), std::move(upper)};
  }
  QV_TRY(auto&& upper, K::mul(K::number(0.5), both_tails));
  QV_TRY(upper, K::sub(K::number(1.0), upper));
  return Tails<K>{std::move(one_tail), std::move(upper)};
}

template <class K>
Res<K> student_t_density_in(K kit, const Num<K>& nu, const Num<K>& t) {
  // exp(((lgamma((nu + 1) / 2) - lgamma(nu / 2)) - log(nu pi) / 2) - ((nu + 1) / 2) log1p(t^2 / nu))
  QV_TRY(auto&& half_nu_plus_1, half_of_nu_plus_1(kit, nu));
  QV_TRY(auto&& log_norm, K::math("lgamma", half_nu_plus_1));
  QV_TRY(auto&& half_nu, K::mul(K::number(0.5), nu));
  QV_TRY(auto&& lgamma_half_nu, K::math("lgamma", half_nu));
  QV_TRY(log_norm, K::sub(log_norm, lgamma_half_nu));
  QV_TRY(auto&& nu_pi, K::mul(nu, K::number(kPi)));
  QV_TRY(auto&& log_nu_pi, K::math("log", nu_pi));
  QV_TRY(auto&& half_log_nu_pi, K::mul(K::number(0.5), log_nu_pi));
  QV_TRY(log_norm, K::sub(log_norm, half_log_nu_pi));

  QV_TRY(auto&& power, half_of_nu_plus_1(kit, nu));
  QV_TRY(auto&& t_squared, K::mul(t, t));
  QV_TRY(auto&& ratio, K::div(t_squared, nu));
  QV_TRY(auto&& log_kernel, K::math("log1p", ratio));
  QV_TRY(log_kernel, K::mul(power, log_kernel));
  QV_TRY(auto&& exponent, K::sub(log_norm, log_kernel));
  return K::math("exp", exponent);
}

template <class K>
Res<K> normal_quantile_in(K kit, const Num<K>& p) {
  QV_CHECK(require_open_probability(kit, p));
  auto tails = [&](const Num<K>& x) { return normal_tails_in(kit, x); };
  auto density = [&](const Num<K>& x) { return normal_density_in(kit, x); };
  return solve_quantile_in(kit, tails, density, p, K::number(-40.0), K::number(40.0), K::number(0.0));
}

// Where the search starts: the Cornish-Fisher expansion z + (z^3 + z) / (4 nu) + (5z^5 + 16z^3 + 3z) / (96 nu^2)
// about the rough normal quantile z; 0 below nu = 1 and at the median.
template <class K>
Res<K> student_t_quantile_start(K kit, const Num<K>& p, const Num<K>& nu) {
  // The median is 0 exactly; the expansion serves from nu = 1 up (below, its terms run to overflow).
  QV_TRY(bool usable, K::le(K::number(1.0), nu));
  if (usable) usable = !K::eq(p, K::number(0.5));
  if (!usable) return K::number(0.0);
  QV_TRY(auto&& z, rough_normal_quantile(kit, p));
  QV_TRY(auto&& z2, K::mul(z, z));
  QV_TRY(auto&& z3, K::mul(z2, z));
  QV_TRY(auto&& z5, K::mul(z3, z2));
  QV_TRY(auto&& first, K::add(z3, z));
  QV_TRY(auto&& four_nu, K::mul(K::number(4.0), nu));
  QV_TRY(first, K::div(first, four_nu));
  QV_TRY(Num<K> second, K::mul(K::number(5.0), z5));
  QV_TRY(auto&& middle, K::mul(K::number(16.0), z3));
  QV_TRY(second, K::add(second, middle));
  QV_TRY(auto&& last, K::mul(K::number(3.0), z));
  QV_TRY(second, K::add(second, last));
  QV_TRY(auto&& nu_squared, K::mul(nu, nu));
  QV_TRY(auto&& scale, K::mul(K::number(96.0), nu_squared));
  QV_TRY(second, K::div(second, scale));
  QV_TRY(auto&& start, K::add(z, first));
  return K::add(start, second);
}

template <class K>
Res<K> student_t_quantile_in(K kit, const Num<K>& p, const Num<K>& nu) {
  QV_CHECK(require_open_probability(kit, p));
  auto tails = [&](const Num<K>& t) { return student_t_tails_in(kit, nu, t); };
  auto density = [&](const Num<K>& t) { return student_t_density_in(kit, nu, t); };
  QV_TRY(auto&& start, student_t_quantile_start(kit, p, nu));
  // d log f / dt = -(nu + 1) t / (nu + t^2).
  auto slope = [&](const Num<K>& t) -> Res<K> {
    QV_TRY(auto&& nu_plus_1, K::add(nu, K::number(1.0)));
    QV_TRY(auto&& numerator, K::mul(nu_plus_1, t));
    QV_TRY(auto&& t_squared, K::mul(t, t));
    QV_TRY(auto&& denominator, K::add(nu, t_squared));
    QV_TRY(auto&& ratio, K::div(numerator, denominator));
    return K::neg(ratio);
  };
  return solve_quantile_in(kit, tails, density, p, K::number(-1e12), K::number(1e12), start, slope);
}

}  // namespace

}  // namespace detail

PyValue sqrt2_constant() {
  thread_local const PyValue sqrt2 = PyValue::from_float(detail::kSqrt2);
  return sqrt2;
}

PyValue log_sqrt_2pi_constant() {
  thread_local const PyValue log_sqrt_2pi = PyValue::from_float(detail::kLogSqrt2Pi);
  return log_sqrt_2pi;
}

PyValue normal_tails() {
  return qv::make_function([](std::span<const PyValue> args) -> PyResult<PyValue> {
    return detail::compute([](auto kit, const auto& x) { return detail::normal_tails_in(kit, x); },
                           detail::first_arg(args));
  });
}

PyValue normal_density() {
  return qv::make_function([](std::span<const PyValue> args) -> PyResult<PyValue> {
    return detail::compute([](auto kit, const auto& x) { return detail::normal_density_in(kit, x); },
                           detail::first_arg(args));
  });
}

PyValue student_t_tails(const PyValue& nu) {
  return qv::make_function([nu](std::span<const PyValue> args) -> PyResult<PyValue> {
    return detail::compute([](auto kit, const auto&... xs) { return detail::student_t_tails_in(kit, xs...); }, nu,
                           detail::first_arg(args));
  });
}

PyValue student_t_density(const PyValue& nu) {
  return qv::make_function([nu](std::span<const PyValue> args) -> PyResult<PyValue> {
    return detail::compute([](auto kit, const auto&... xs) { return detail::student_t_density_in(kit, xs...); },
                           nu, detail::first_arg(args));
  });
}

PyResult<PyValue> normal_quantile(const PyValue& p) {
  return detail::compute([](auto kit, const auto&... xs) { return detail::normal_quantile_in(kit, xs...); }, p);
}

PyResult<PyValue> student_t_quantile(const PyValue& p, const PyValue& nu) {
  return detail::compute([](auto kit, const auto&... xs) { return detail::student_t_quantile_in(kit, xs...); }, p,
                         nu);
}

}  // namespace bayes
