// The gamma distribution with rate 1: the regularized incomplete gamma function by its series below
// x = a + 1 and by its continued fraction above, the log density, and the quantile by the shared root
// finder after doubling the bracket's top until it holds the quantile.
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

// The series runs at most kIterationLimit terms, the fraction i = 1 .. kIterationLimit - 1.
constexpr std::int64_t kIterationLimit = 100000;

// P(a, x) = exp(lp) * sum_n x^n / (a (a + 1) ... (a + n)), stopped when a term falls below 1e-17 of the sum.
PyResult<PyValue> lower_by_series(const PyValue& a, const PyValue& x, const PyValue& log_prefactor) {
  PyValue ap = a;
  QV_TRY(auto&& first, qv::py_truediv(flt(1.0), a));
  PyValue sum = first;
  PyValue term = std::move(first);
  for (std::int64_t n = 0; n < kIterationLimit; ++n) {
    QV_TRY(ap, qv::py_iadd(ap, flt(1.0)));
    QV_TRY(auto&& ratio, qv::py_truediv(x, ap));
    QV_TRY(term, qv::py_mul(term, ratio));
    QV_TRY(sum, qv::py_iadd(sum, term));

    QV_TRY(auto&& term_size, qv::py_abs(term));
    QV_TRY(auto&& sum_size, qv::py_abs(sum));
    QV_TRY(auto&& tolerance, qv::py_mul(sum_size, flt(1e-17)));
    QV_TRY(auto&& done, qv::py_lt(term_size, tolerance));
    if (done) {
      QV_TRY(auto&& prefactor, qv::py_math_call("exp", log_prefactor));
      return qv::py_mul(sum, prefactor);
    }
  }
  // Terms this slow to fall (a huge shape next to x) leave a truncated sum: no result beats a wrong one.
  return std::unexpected(detail::arithmetic_error());
}

// Q(a, x) = exp(lp) * h, h the continued fraction by the modified Lentz method.
PyResult<PyValue> upper_by_fraction(const PyValue& a, const PyValue& x, const PyValue& log_prefactor) {
  QV_TRY(auto&& x_plus_1, qv::py_add(x, flt(1.0)));
  QV_TRY(auto&& b, qv::py_sub(x_plus_1, a));
  QV_TRY(auto&& c, qv::py_truediv(flt(1.0), tiny_constant()));
  QV_TRY(auto&& d, qv::py_truediv(flt(1.0), b));
  PyValue h = d;

  for (std::int64_t i = 1; i < kIterationLimit; ++i) {
    const PyValue index = integer(i);
    QV_TRY(auto&& minus_i, qv::py_neg(index));
    QV_TRY(auto&& i_minus_a, qv::py_sub(index, a));
    QV_TRY(auto&& an, qv::py_mul(minus_i, i_minus_a));
    QV_TRY(b, qv::py_iadd(b, flt(2.0)));

    QV_TRY(auto&& an_d, qv::py_mul(an, d));
    QV_TRY(d, qv::py_add(an_d, b));
    QV_TRY(d, detail::floor_at_tiny(d));
    QV_TRY(auto&& an_over_c, qv::py_truediv(an, c));
    QV_TRY(c, qv::py_add(b, an_over_c));
    QV_TRY(c, detail::floor_at_tiny(c));
    QV_TRY(d, qv::py_truediv(flt(1.0), d));
    QV_TRY(auto&& delta, qv::py_mul(d, c));
    QV_TRY(h, qv::py_mul(h, delta));

    // A NaN argument (or a breakdown) would otherwise run every iteration before failing.
    if (detail::is_nan(delta)) return std::unexpected(detail::arithmetic_error());
    QV_TRY(auto&& off, qv::py_sub(delta, flt(1.0)));
    QV_TRY(auto&& distance, qv::py_abs(off));
    QV_TRY(auto&& done, qv::py_lt(distance, flt(3e-16)));
    if (done) {
      QV_TRY(auto&& prefactor, qv::py_math_call("exp", log_prefactor));
      return qv::py_mul(prefactor, h);
    }
  }
  // As the beta fraction: a fraction that does not converge gives no value rather than its last one.
  return std::unexpected(detail::arithmetic_error());
}

}  // namespace

PyResult<PyValue> incomplete_gamma(const PyValue& a, const PyValue& x) {
  QV_TRY(auto&& at_zero, qv::py_le(x, flt(0.0)));
  if (at_zero) return detail::tail_pair(flt(0.0), flt(1.0));

  // lp = ((a log x) - x) - lgamma(a)
  QV_TRY(auto&& log_x, qv::py_math_call("log", x));
  QV_TRY(auto&& log_prefactor, qv::py_mul(a, log_x));
  QV_TRY(log_prefactor, qv::py_sub(log_prefactor, x));
  QV_TRY(auto&& lgamma_a, qv::py_math_call("lgamma", a));
  QV_TRY(log_prefactor, qv::py_sub(log_prefactor, lgamma_a));

  QV_TRY(auto&& a_plus_1, qv::py_add(a, flt(1.0)));
  QV_TRY(auto&& use_series, qv::py_lt(x, a_plus_1));
  if (use_series) {
    QV_TRY(auto&& lower, lower_by_series(a, x, log_prefactor));
    QV_TRY(auto&& upper, qv::py_sub(flt(1.0), lower));
    return detail::tail_pair(std::move(lower), std::move(upper));
  }
  QV_TRY(auto&& upper, upper_by_fraction(a, x, log_prefactor));
  QV_TRY(auto&& lower, qv::py_sub(flt(1.0), upper));
  return detail::tail_pair(std::move(lower), std::move(upper));
}

PyResult<PyValue> gamma_log_density(const PyValue& x, const PyValue& shape) {
  QV_TRY(auto&& shape_minus_1, qv::py_sub(shape, flt(1.0)));
  QV_TRY(auto&& log_x, qv::py_math_call("log", x));
  QV_TRY(auto&& result, qv::py_mul(shape_minus_1, log_x));
  QV_TRY(result, qv::py_sub(result, x));
  QV_TRY(auto&& lgamma_shape, qv::py_math_call("lgamma", shape));
  return qv::py_sub(result, lgamma_shape);
}

PyValue gamma_tails(const PyValue& shape) {
  return qv::make_function([shape](std::span<const PyValue> args) -> PyResult<PyValue> {
    return incomplete_gamma(shape, detail::first_arg(args));
  });
}

PyValue gamma_density(const PyValue& shape) {
  return qv::make_function([shape](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue x = detail::first_arg(args);
    QV_TRY(auto&& positive, qv::py_lt(integer(0), x));
    if (!positive) return flt(0.0);
    QV_TRY(auto&& log_density, gamma_log_density(x, shape));
    return qv::py_math_call("exp", log_density);
  });
}

PyResult<PyValue> gamma_quantile(const PyValue& p, const PyValue& shape) {
  QV_TRY(auto&& at_zero, qv::py_le(p, flt(0.0)));
  if (at_zero) return flt(0.0);

  const PyValue start_candidates[] = {flt(1.0), shape};
  QV_TRY(auto&& hi, qv::py_min_max(start_candidates, true));
  // Double the top until its lower tail reaches p (or the top reaches 1e300, which ends p >= 1).
  for (;;) {
    QV_TRY(auto&& pair, incomplete_gamma(shape, hi));
    QV_TRY(auto&& lower, qv::py_getitem(pair, integer(0)));
    QV_TRY(auto&& short_of_p, qv::py_lt(lower, p));
    if (!short_of_p) break;
    QV_TRY(auto&& below_limit, qv::py_lt(hi, flt(1e300)));
    if (!below_limit) break;
    QV_TRY(hi, qv::py_mul(hi, flt(2.0)));
  }
  return solve_quantile(gamma_tails(shape), gamma_density(shape), p, flt(0.0), hi, shape);
}

}  // namespace bayes
