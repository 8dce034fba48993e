// The digamma function: the recurrence psi(x) = psi(x + 1) - 1 / x lifts x to 10 or above, where the
// asymptotic series log x - 1 / (2x) - sum B_2k / (2k x^2k) is accurate to double precision.
#include "qv/py_arith.hpp"
#include "qv/py_math.hpp"
#include "special_detail.hpp"

namespace bayes {

namespace {

using detail::flt;
using detail::integer;

// The denominators of the series' coefficients 1/12, 1/120, 1/252, 1/240, 1/132 of 1 / x^2, 1 / x^4, ...
constexpr std::int64_t kSeriesDenominators[] = {12, 120, 252, 240, 132};

}  // namespace

PyResult<PyValue> digamma(const PyValue& x_in) {
  PyValue x = x_in;
  PyValue result = flt(0.0);
  for (;;) {
    auto small = qv::py_lt(x, flt(10.0));
    if (!small) return std::unexpected(small.error());
    if (!*small) break;
    auto reciprocal = qv::py_truediv(flt(1.0), x);
    if (!reciprocal) return reciprocal;
    auto lowered = qv::py_sub(result, *reciprocal);
    if (!lowered) return lowered;
    result = std::move(*lowered);
    auto next = qv::py_iadd(x, flt(1.0));
    if (!next) return next;
    x = std::move(*next);
  }

  auto x_squared = qv::py_mul(x, x);
  if (!x_squared) return x_squared;
  auto f = qv::py_truediv(flt(1.0), *x_squared);
  if (!f) return f;
  auto log_x = qv::py_math_call("log", x);
  if (!log_x) return log_x;
  auto leading = qv::py_add(result, *log_x);
  if (!leading) return leading;
  auto half_over_x = qv::py_truediv(flt(0.5), x);
  if (!half_over_x) return half_over_x;
  leading = qv::py_sub(*leading, *half_over_x);
  if (!leading) return leading;

  std::vector<PyValue> coefficients;
  for (const std::int64_t denominator : kSeriesDenominators) {
    auto c = qv::py_truediv(integer(1), integer(denominator));
    if (!c) return c;
    coefficients.push_back(std::move(*c));
  }
  // Horner's rule in f from the innermost coefficient out: c240 - f c132, c252 - f (...), ...
  PyValue series = coefficients.back();
  for (std::size_t k = coefficients.size() - 1; k-- > 0;) {
    auto product = qv::py_mul(*f, series);
    if (!product) return product;
    auto next = qv::py_sub(coefficients[k], *product);
    if (!next) return next;
    series = std::move(*next);
  }
  auto tail = qv::py_mul(*f, series);
  if (!tail) return tail;
  return qv::py_sub(*leading, *tail);
}

}  // namespace bayes
