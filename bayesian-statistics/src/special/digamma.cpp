// The digamma function: the recurrence psi(x) = psi(x + 1) - 1 / x lifts x to 10 or above, where the
// asymptotic series log x - 1 / (2x) - sum B_2k / (2k x^2k) is accurate to double precision.
// Steps bind their values where they lie in each step's result (auto&&) instead of moving them out: these
// run in the inner loops of every interval and quantile, where the moves cost a few percent of a solve.
#include "qv/py_arith.hpp"
#include "qv/py_math.hpp"
#include "qv/try.hpp"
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
    QV_TRY(auto&& small, qv::py_lt(x, flt(10.0)));
    if (!small) break;
    QV_TRY(auto&& reciprocal, qv::py_truediv(flt(1.0), x));
    QV_TRY(result, qv::py_sub(result, reciprocal));
    QV_TRY(x, qv::py_iadd(x, flt(1.0)));
  }

  QV_TRY(auto&& x_squared, qv::py_mul(x, x));
  QV_TRY(auto&& f, qv::py_truediv(flt(1.0), x_squared));
  QV_TRY(auto&& log_x, qv::py_math_call("log", x));
  QV_TRY(auto&& leading, qv::py_add(result, log_x));
  QV_TRY(auto&& half_over_x, qv::py_truediv(flt(0.5), x));
  QV_TRY(leading, qv::py_sub(leading, half_over_x));

  std::vector<PyValue> coefficients;
  for (const std::int64_t denominator : kSeriesDenominators) {
    QV_TRY(auto&& c, qv::py_truediv(integer(1), integer(denominator)));
    coefficients.push_back(std::move(c));
  }
  // Horner's rule in f from the innermost coefficient out: c240 - f c132, c252 - f (...), ...
  PyValue series = coefficients.back();
  for (std::size_t k = coefficients.size() - 1; k-- > 0;) {
    QV_TRY(auto&& product, qv::py_mul(f, series));
    QV_TRY(series, qv::py_sub(coefficients[k], product));
  }
  QV_TRY(auto&& tail, qv::py_mul(f, series));
  return qv::py_sub(leading, tail);
}

}  // namespace bayes
