// The gamma distribution with rate 1: the regularized incomplete gamma function by its series below
// x = a + 1 and by its continued fraction above, the log density, and the quantile by the shared root
// finder after doubling the bracket's top until it holds the quantile; each written once over the number
// kits.
// Steps bind their values where they lie in each step's result (auto&&) instead of moving them out: these
// run in the inner loops of every interval and quantile.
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

template <class K>
Res<K, Tails<K>> incomplete_gamma_in(K kit, const Num<K>& a, const Num<K>& x) {
  QV_TRY(auto&& at_zero, K::le(x, K::number(0.0)));
  if (at_zero) return Tails<K>{K::number(0.0), K::number(1.0)};

  // lp = ((a log x) - x) - lgamma(a)
  QV_TRY(auto&& log_x, K::math("log", x));
  QV_TRY(auto&& log_prefactor, K::mul(a, log_x));
  QV_TRY(log_prefactor, K::sub(log_prefactor, x));
  QV_TRY(auto&& lgamma_a, K::math("lgamma", a));
  QV_TRY(log_prefactor, K::sub(log_prefactor, lgamma_a));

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

template <class K>
Res<K> gamma_log_density_in(K, const Num<K>& x, const Num<K>& shape) {
  QV_TRY(auto&& shape_minus_1, K::sub(shape, K::number(1.0)));
  QV_TRY(auto&& log_x, K::math("log", x));
  QV_TRY(auto&& result, K::mul(shape_minus_1, log_x));
  QV_TRY(result, K::sub(result, x));
  QV_TRY(auto&& lgamma_shape, K::math("lgamma", shape));
  return K::sub(result, lgamma_shape);
}

template <class K>
Res<K> gamma_density_in(K kit, const Num<K>& shape, const Num<K>& x) {
  QV_TRY(auto&& positive, K::lt(K::integer(0), x));
  if (!positive) return K::number(0.0);
  QV_TRY(auto&& log_density, gamma_log_density_in(kit, x, shape));
  return K::math("exp", log_density);
}

template <class K>
Res<K> gamma_quantile_in(K kit, const Num<K>& p, const Num<K>& shape) {
  QV_TRY(auto&& at_zero, K::le(p, K::number(0.0)));
  if (at_zero) return K::number(0.0);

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
  auto tails = [&](const Num<K>& x) { return incomplete_gamma_in(kit, shape, x); };
  auto density = [&](const Num<K>& x) { return gamma_density_in(kit, shape, x); };
  return solve_quantile_in(kit, tails, density, p, K::number(0.0), hi, shape);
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
