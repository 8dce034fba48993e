// The digamma function: the recurrence psi(x) = psi(x + 1) - 1 / x lifts x to 10 or above, where the
// asymptotic series log x - 1 / (2x) - sum B_2k / (2k x^2k) is accurate to double precision. Written once
// over the number kits.
#include <array>

#include "special_detail.hpp"

namespace bayes {

namespace detail {

namespace {

// The denominators of the series' coefficients 1/12, 1/120, 1/252, 1/240, 1/132 of 1 / x^2, 1 / x^4, ...
constexpr std::int64_t kSeriesDenominators[] = {12, 120, 252, 240, 132};

template <class K>
Res<K> digamma_in(K, const Num<K>& x_in) {
  Num<K> x = x_in;
  Num<K> result = K::number(0.0);
  for (;;) {
    QV_TRY(auto&& small, K::lt(x, K::number(10.0)));
    if (!small) break;
    QV_TRY(auto&& reciprocal, K::div(K::number(1.0), x));
    QV_TRY(result, K::sub(result, reciprocal));
    QV_TRY(x, K::add(x, K::number(1.0)));
  }

  QV_TRY(auto&& x_squared, K::mul(x, x));
  QV_TRY(auto&& f, K::div(K::number(1.0), x_squared));
  QV_TRY(auto&& log_x, K::math("log", x));
  QV_TRY(auto&& leading, K::add(result, log_x));
  QV_TRY(auto&& half_over_x, K::div(K::number(0.5), x));
  QV_TRY(leading, K::sub(leading, half_over_x));

  std::array<Num<K>, std::size(kSeriesDenominators)> coefficients;
  for (std::size_t k = 0; k < coefficients.size(); ++k) {
    QV_TRY(coefficients[k], K::div(K::integer(1), K::integer(kSeriesDenominators[k])));
  }
  // Horner's rule in f from the innermost coefficient out: c240 - f c132, c252 - f (...), ...
  Num<K> series = coefficients.back();
  for (std::size_t k = coefficients.size() - 1; k-- > 0;) {
    QV_TRY(auto&& product, K::mul(f, series));
    QV_TRY(series, K::sub(coefficients[k], product));
  }
  QV_TRY(auto&& tail, K::mul(f, series));
  return K::sub(leading, tail);
}

}  // namespace

}  // namespace detail

PyResult<PyValue> digamma(const PyValue& x) {
  return detail::compute([](auto kit, const auto&... xs) { return detail::digamma_in(kit, xs...); }, x);
}

}  // namespace bayes
