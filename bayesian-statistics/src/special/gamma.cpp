// The gamma distribution with rate 1: the regularized incomplete gamma function by its series below
// x = a + 1 and by its continued fraction above, the log density, and the quantile by the shared root
// finder after doubling the bracket's top until it holds the quantile.
#include "qv/py_arith.hpp"
#include "qv/py_math.hpp"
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
  auto first = qv::py_truediv(flt(1.0), a);
  if (!first) return first;
  PyValue sum = *first;
  PyValue term = std::move(*first);
  for (std::int64_t n = 0; n < kIterationLimit; ++n) {
    auto next_ap = qv::py_iadd(ap, flt(1.0));
    if (!next_ap) return next_ap;
    ap = std::move(*next_ap);
    auto ratio = qv::py_truediv(x, ap);
    if (!ratio) return ratio;
    auto next_term = qv::py_mul(term, *ratio);
    if (!next_term) return next_term;
    term = std::move(*next_term);
    auto next_sum = qv::py_iadd(sum, term);
    if (!next_sum) return next_sum;
    sum = std::move(*next_sum);

    auto term_size = qv::py_abs(term);
    if (!term_size) return term_size;
    auto sum_size = qv::py_abs(sum);
    if (!sum_size) return sum_size;
    auto tolerance = qv::py_mul(*sum_size, flt(1e-17));
    if (!tolerance) return tolerance;
    auto done = qv::py_lt(*term_size, *tolerance);
    if (!done) return std::unexpected(done.error());
    if (*done) {
      auto prefactor = qv::py_math_call("exp", log_prefactor);
      if (!prefactor) return prefactor;
      return qv::py_mul(sum, *prefactor);
    }
  }
  // Terms this slow to fall (a huge shape next to x) leave a truncated sum: no result beats a wrong one.
  return std::unexpected(detail::arithmetic_error());
}

// Q(a, x) = exp(lp) * h, h the continued fraction by the modified Lentz method.
PyResult<PyValue> upper_by_fraction(const PyValue& a, const PyValue& x, const PyValue& log_prefactor) {
  auto x_plus_1 = qv::py_add(x, flt(1.0));
  if (!x_plus_1) return x_plus_1;
  auto b = qv::py_sub(*x_plus_1, a);
  if (!b) return b;
  auto c = qv::py_truediv(flt(1.0), tiny_constant());
  if (!c) return c;
  auto d = qv::py_truediv(flt(1.0), *b);
  if (!d) return d;
  PyValue h = *d;

  for (std::int64_t i = 1; i < kIterationLimit; ++i) {
    const PyValue index = integer(i);
    auto minus_i = qv::py_neg(index);
    if (!minus_i) return minus_i;
    auto i_minus_a = qv::py_sub(index, a);
    if (!i_minus_a) return i_minus_a;
    auto an = qv::py_mul(*minus_i, *i_minus_a);
    if (!an) return an;
    b = qv::py_iadd(*b, flt(2.0));
    if (!b) return b;

    auto an_d = qv::py_mul(*an, *d);
    if (!an_d) return an_d;
    d = qv::py_add(*an_d, *b);
    if (!d) return d;
    d = detail::floor_at_tiny(*d);
    if (!d) return d;
    auto an_over_c = qv::py_truediv(*an, *c);
    if (!an_over_c) return an_over_c;
    c = qv::py_add(*b, *an_over_c);
    if (!c) return c;
    c = detail::floor_at_tiny(*c);
    if (!c) return c;
    d = qv::py_truediv(flt(1.0), *d);
    if (!d) return d;
    auto delta = qv::py_mul(*d, *c);
    if (!delta) return delta;
    auto next_h = qv::py_mul(h, *delta);
    if (!next_h) return next_h;
    h = std::move(*next_h);

    // A NaN argument (or a breakdown) would otherwise run every iteration before failing.
    if (detail::is_nan(*delta)) return std::unexpected(detail::arithmetic_error());
    auto off = qv::py_sub(*delta, flt(1.0));
    if (!off) return off;
    auto distance = qv::py_abs(*off);
    if (!distance) return distance;
    auto done = qv::py_lt(*distance, flt(3e-16));
    if (!done) return std::unexpected(done.error());
    if (*done) {
      auto prefactor = qv::py_math_call("exp", log_prefactor);
      if (!prefactor) return prefactor;
      return qv::py_mul(*prefactor, h);
    }
  }
  // As the beta fraction: a fraction that does not converge gives no value rather than its last one.
  return std::unexpected(detail::arithmetic_error());
}

}  // namespace

PyResult<PyValue> incomplete_gamma(const PyValue& a, const PyValue& x) {
  auto at_zero = qv::py_le(x, flt(0.0));
  if (!at_zero) return std::unexpected(at_zero.error());
  if (*at_zero) return detail::tail_pair(flt(0.0), flt(1.0));

  // lp = ((a log x) - x) - lgamma(a)
  auto log_x = qv::py_math_call("log", x);
  if (!log_x) return log_x;
  auto log_prefactor = qv::py_mul(a, *log_x);
  if (!log_prefactor) return log_prefactor;
  log_prefactor = qv::py_sub(*log_prefactor, x);
  if (!log_prefactor) return log_prefactor;
  auto lgamma_a = qv::py_math_call("lgamma", a);
  if (!lgamma_a) return lgamma_a;
  log_prefactor = qv::py_sub(*log_prefactor, *lgamma_a);
  if (!log_prefactor) return log_prefactor;

  auto a_plus_1 = qv::py_add(a, flt(1.0));
  if (!a_plus_1) return a_plus_1;
  auto use_series = qv::py_lt(x, *a_plus_1);
  if (!use_series) return std::unexpected(use_series.error());
  if (*use_series) {
    auto lower = lower_by_series(a, x, *log_prefactor);
    if (!lower) return lower;
    auto upper = qv::py_sub(flt(1.0), *lower);
    if (!upper) return upper;
    return detail::tail_pair(std::move(*lower), std::move(*upper));
  }
  auto upper = upper_by_fraction(a, x, *log_prefactor);
  if (!upper) return upper;
  auto lower = qv::py_sub(flt(1.0), *upper);
  if (!lower) return lower;
  return detail::tail_pair(std::move(*lower), std::move(*upper));
}

PyResult<PyValue> gamma_log_density(const PyValue& x, const PyValue& shape) {
  auto shape_minus_1 = qv::py_sub(shape, flt(1.0));
  if (!shape_minus_1) return shape_minus_1;
  auto log_x = qv::py_math_call("log", x);
  if (!log_x) return log_x;
  auto result = qv::py_mul(*shape_minus_1, *log_x);
  if (!result) return result;
  result = qv::py_sub(*result, x);
  if (!result) return result;
  auto lgamma_shape = qv::py_math_call("lgamma", shape);
  if (!lgamma_shape) return lgamma_shape;
  return qv::py_sub(*result, *lgamma_shape);
}

PyValue gamma_tails(const PyValue& shape) {
  return qv::make_function([shape](std::span<const PyValue> args) -> PyResult<PyValue> {
    return incomplete_gamma(shape, detail::first_arg(args));
  });
}

PyValue gamma_density(const PyValue& shape) {
  return qv::make_function([shape](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue x = detail::first_arg(args);
    auto positive = qv::py_lt(integer(0), x);
    if (!positive) return std::unexpected(positive.error());
    if (!*positive) return flt(0.0);
    auto log_density = gamma_log_density(x, shape);
    if (!log_density) return log_density;
    return qv::py_math_call("exp", *log_density);
  });
}

PyResult<PyValue> gamma_quantile(const PyValue& p, const PyValue& shape) {
  auto at_zero = qv::py_le(p, flt(0.0));
  if (!at_zero) return std::unexpected(at_zero.error());
  if (*at_zero) return flt(0.0);

  const PyValue start_candidates[] = {flt(1.0), shape};
  auto hi = qv::py_min_max(start_candidates, true);
  if (!hi) return hi;
  // Double the top until its lower tail reaches p (or the top reaches 1e300, which ends p >= 1).
  for (;;) {
    auto pair = incomplete_gamma(shape, *hi);
    if (!pair) return pair;
    auto lower = qv::py_getitem(*pair, integer(0));
    if (!lower) return lower;
    auto short_of_p = qv::py_lt(*lower, p);
    if (!short_of_p) return std::unexpected(short_of_p.error());
    if (!*short_of_p) break;
    auto below_limit = qv::py_lt(*hi, flt(1e300));
    if (!below_limit) return std::unexpected(below_limit.error());
    if (!*below_limit) break;
    hi = qv::py_mul(*hi, flt(2.0));
    if (!hi) return hi;
  }
  return solve_quantile(gamma_tails(shape), gamma_density(shape), p, flt(0.0), *hi, shape);
}

}  // namespace bayes
