// The beta distribution: log B(a, b), the regularized incomplete beta function by its continued fraction,
// the density, and the quantile by the shared root finder.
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

// The fraction's iterations run m = 1 .. kFractionLimit - 1.
constexpr std::int64_t kFractionLimit = 100000;

// One half-step of the modified Lentz method: d = 1 / floor(1 + aa d), c = floor(1 + aa / c); returns the
// factor d c by which h is multiplied.
PyResult<PyValue> lentz_step(const PyValue& aa, PyValue& c, PyValue& d) {
  QV_TRY(auto&& aa_d, qv::py_mul(aa, d));
  QV_TRY(auto&& next_d, qv::py_add(flt(1.0), aa_d));
  QV_TRY(next_d, detail::floor_at_tiny(next_d));
  QV_TRY(auto&& aa_over_c, qv::py_truediv(aa, c));
  QV_TRY(auto&& next_c, qv::py_add(flt(1.0), aa_over_c));
  QV_TRY(next_c, detail::floor_at_tiny(next_c));
  c = std::move(next_c);
  QV_TRY(d, qv::py_truediv(flt(1.0), next_d));
  return qv::py_mul(d, c);
}

// (m (b - m) x) / ((qam + 2m) (a + 2m)): the coefficient of the even half-step.
PyResult<PyValue> even_coefficient(const PyValue& a, const PyValue& b, const PyValue& x, const PyValue& qam,
                                   const PyValue& m, const PyValue& m2) {
  QV_TRY(auto&& b_minus_m, qv::py_sub(b, m));
  QV_TRY(auto&& num, qv::py_mul(m, b_minus_m));
  QV_TRY(num, qv::py_mul(num, x));
  QV_TRY(auto&& left, qv::py_add(qam, m2));
  QV_TRY(auto&& right, qv::py_add(a, m2));
  QV_TRY(auto&& den, qv::py_mul(left, right));
  return qv::py_truediv(num, den);
}

// ((-(a + m)) (qab + m) x) / ((a + 2m) (qap + 2m)): the coefficient of the odd half-step.
PyResult<PyValue> odd_coefficient(const PyValue& a, const PyValue& x, const PyValue& qab, const PyValue& qap,
                                  const PyValue& m, const PyValue& m2) {
  QV_TRY(auto&& a_plus_m, qv::py_add(a, m));
  QV_TRY(auto&& negated, qv::py_neg(a_plus_m));
  QV_TRY(auto&& qab_plus_m, qv::py_add(qab, m));
  QV_TRY(auto&& num, qv::py_mul(negated, qab_plus_m));
  QV_TRY(num, qv::py_mul(num, x));
  QV_TRY(auto&& left, qv::py_add(a, m2));
  QV_TRY(auto&& right, qv::py_add(qap, m2));
  QV_TRY(auto&& den, qv::py_mul(left, right));
  return qv::py_truediv(num, den);
}

// The lower tail by the fraction for (a, b) at x: exp(L) * fraction / a.
PyResult<PyValue> fraction_tail(const PyValue& prefactor_log, const PyValue& a, const PyValue& b, const PyValue& x) {
  QV_TRY(auto&& prefactor, qv::py_math_call("exp", prefactor_log));
  QV_TRY(auto&& fraction, beta_continued_fraction(a, b, x));
  QV_TRY(auto&& product, qv::py_mul(prefactor, fraction));
  return qv::py_truediv(product, a);
}

// (cond_x and cond_p) evaluated lazily, each side a comparison that ticks.
template <class Left, class Right>
PyResult<bool> both(Left left, Right right) {
  QV_TRY(auto&& l, left());
  if (!l) return false;
  return right();
}

}  // namespace

PyValue tiny_constant() {
  thread_local const PyValue tiny = flt(1e-300);
  return tiny;
}

PyResult<PyValue> log_beta(const PyValue& a, const PyValue& b) {
  QV_TRY(auto&& lgamma_a, qv::py_math_call("lgamma", a));
  QV_TRY(auto&& lgamma_b, qv::py_math_call("lgamma", b));
  QV_TRY(auto&& sum, qv::py_add(lgamma_a, lgamma_b));
  QV_TRY(auto&& a_plus_b, qv::py_add(a, b));
  QV_TRY(auto&& lgamma_ab, qv::py_math_call("lgamma", a_plus_b));
  return qv::py_sub(sum, lgamma_ab);
}

PyResult<PyValue> incomplete_beta(const PyValue& a, const PyValue& b, const PyValue& x, const PyValue& complement) {
  PyValue y = complement;
  if (complement.is_none()) {
    QV_TRY(y, qv::py_sub(flt(1.0), x));
  }
  QV_TRY(auto&& x_at_zero, qv::py_le(x, flt(0.0)));
  if (x_at_zero) return detail::tail_pair(flt(0.0), flt(1.0));
  // The upper end is decided by the complement, which may be more precise than 1 - x.
  QV_TRY(auto&& y_at_zero, qv::py_le(y, flt(0.0)));
  if (y_at_zero) return detail::tail_pair(flt(1.0), flt(0.0));

  // L = (a log x + b log y) - log B(a, b)
  QV_TRY(auto&& log_x, qv::py_math_call("log", x));
  QV_TRY(auto&& a_log_x, qv::py_mul(a, log_x));
  QV_TRY(auto&& log_y, qv::py_math_call("log", y));
  QV_TRY(auto&& b_log_y, qv::py_mul(b, log_y));
  QV_TRY(auto&& log_prefactor, qv::py_add(a_log_x, b_log_y));
  QV_TRY(auto&& lb, log_beta(a, b));
  QV_TRY(log_prefactor, qv::py_sub(log_prefactor, lb));

  // The fraction converges fast below the switch point (a + 1) / (a + b + 2); above it, the mirrored
  // fraction for (b, a) at y gives the upper tail.
  QV_TRY(auto&& a_plus_1, qv::py_add(a, flt(1.0)));
  QV_TRY(auto&& a_plus_b, qv::py_add(a, b));
  QV_TRY(auto&& denominator, qv::py_add(a_plus_b, flt(2.0)));
  QV_TRY(auto&& switch_point, qv::py_truediv(a_plus_1, denominator));
  QV_TRY(auto&& below_switch, qv::py_lt(x, switch_point));

  if (below_switch) {
    QV_TRY(auto&& lower, fraction_tail(log_prefactor, a, b, x));
    QV_TRY(auto&& upper, qv::py_sub(flt(1.0), lower));
    return detail::tail_pair(std::move(lower), std::move(upper));
  }
  QV_TRY(auto&& upper, fraction_tail(log_prefactor, b, a, y));
  QV_TRY(auto&& lower, qv::py_sub(flt(1.0), upper));
  return detail::tail_pair(std::move(lower), std::move(upper));
}

PyResult<PyValue> beta_continued_fraction(const PyValue& a, const PyValue& b, const PyValue& x) {
  QV_TRY(auto&& qab, qv::py_add(a, b));
  QV_TRY(auto&& qap, qv::py_add(a, flt(1.0)));
  QV_TRY(auto&& qam, qv::py_sub(a, flt(1.0)));

  PyValue c = flt(1.0);
  QV_TRY(auto&& qab_x, qv::py_mul(qab, x));
  QV_TRY(auto&& ratio, qv::py_truediv(qab_x, qap));
  QV_TRY(auto&& d0, qv::py_sub(flt(1.0), ratio));
  QV_TRY(d0, detail::floor_at_tiny(d0));
  QV_TRY(PyValue d, qv::py_truediv(flt(1.0), d0));
  PyValue h = d;

  for (std::int64_t i = 1; i < kFractionLimit; ++i) {
    const PyValue m = integer(i);
    QV_TRY(auto&& m2, qv::py_mul(integer(2), m));

    QV_TRY(auto&& aa, even_coefficient(a, b, x, qam, m, m2));
    QV_TRY(auto&& factor, lentz_step(aa, c, d));
    QV_TRY(auto&& next_h, qv::py_mul(h, factor));
    h = std::move(next_h);

    QV_TRY(aa, odd_coefficient(a, x, qab, qap, m, m2));
    QV_TRY(auto&& delta, lentz_step(aa, c, d));
    QV_TRY(next_h, qv::py_mul(h, delta));
    h = std::move(next_h);

    // A NaN argument (or a breakdown) would otherwise run every iteration before failing.
    if (detail::is_nan(delta)) return std::unexpected(detail::arithmetic_error());
    QV_TRY(auto&& off, qv::py_sub(delta, flt(1.0)));
    QV_TRY(auto&& distance, qv::py_abs(off));
    QV_TRY(auto&& done, qv::py_lt(distance, flt(3e-16)));
    if (done) return h;
  }
  return std::unexpected(detail::arithmetic_error());
}

PyValue beta_tails(const PyValue& a, const PyValue& b) {
  return qv::make_function([a, b](std::span<const PyValue> args) -> PyResult<PyValue> {
    return incomplete_beta(a, b, detail::first_arg(args), PyValue::none());
  });
}

PyValue beta_density(const PyValue& a, const PyValue& b) {
  return qv::make_function([a, b](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue x = detail::first_arg(args);
    const PyValue zero = flt(0.0);
    const PyValue one = flt(1.0);
    const PyValue int_one = integer(1);
    auto at_zero = [&] { return qv::py_le(x, zero); };
    auto at_one = [&] { return qv::py_le(one, x); };

    QV_TRY(auto&& outside, at_zero());
    if (!outside) {
      QV_TRY(outside, at_one());
    }
    if (outside) {
      // At an end the density is infinite, 1 / B(a, b) or zero as the parameter of that end is below,
      // at or above 1. The end tests are evaluated again for each case.
      QV_TRY(auto&& infinite, both(at_zero, [&] { return qv::py_lt(a, int_one); }));
      if (!infinite) {
        QV_TRY(infinite, both(at_one, [&] { return qv::py_lt(b, int_one); }));
      }
      if (infinite) return qv::py_float(qv::make_str("inf"));
      QV_TRY(auto&& finite, both(at_zero, [&]() -> PyResult<bool> { return qv::py_eq(a, int_one); }));
      if (!finite) {
        QV_TRY(finite, both(at_one, [&]() -> PyResult<bool> { return qv::py_eq(b, int_one); }));
      }
      if (!finite) return zero;
      QV_TRY(auto&& lb, log_beta(a, b));
      QV_TRY(auto&& negated, qv::py_neg(lb));
      return qv::py_math_call("exp", negated);
    }

    // exp((a - 1) log x + (b - 1) log1p(-x) - log B(a, b))
    QV_TRY(auto&& a_minus_1, qv::py_sub(a, one));
    QV_TRY(auto&& log_x, qv::py_math_call("log", x));
    QV_TRY(auto&& left, qv::py_mul(a_minus_1, log_x));
    QV_TRY(auto&& b_minus_1, qv::py_sub(b, one));
    QV_TRY(auto&& minus_x, qv::py_neg(x));
    QV_TRY(auto&& log_y, qv::py_math_call("log1p", minus_x));
    QV_TRY(auto&& right, qv::py_mul(b_minus_1, log_y));
    QV_TRY(auto&& sum, qv::py_add(left, right));
    QV_TRY(auto&& lb, log_beta(a, b));
    QV_TRY(auto&& exponent, qv::py_sub(sum, lb));
    return qv::py_math_call("exp", exponent);
  });
}

PyResult<PyValue> beta_quantile(const PyValue& p, const PyValue& a, const PyValue& b) {
  QV_TRY(auto&& at_zero, qv::py_le(p, flt(0.0)));
  if (at_zero) return flt(0.0);
  QV_TRY(auto&& at_one, qv::py_le(flt(1.0), p));
  if (at_one) return flt(1.0);
  QV_TRY(auto&& a_plus_b, qv::py_add(a, b));
  QV_TRY(auto&& mean, qv::py_truediv(a, a_plus_b));
  return solve_quantile(beta_tails(a, b), beta_density(a, b), p, flt(0.0), flt(1.0), mean);
}

}  // namespace bayes
