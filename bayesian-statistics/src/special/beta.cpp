// The beta distribution: log B(a, b), the regularized incomplete beta function by its continued fraction,
// the density, and the quantile by the shared root finder.
#include "qv/py_arith.hpp"
#include "qv/py_math.hpp"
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
  auto aa_d = qv::py_mul(aa, d);
  if (!aa_d) return aa_d;
  auto next_d = qv::py_add(flt(1.0), *aa_d);
  if (!next_d) return next_d;
  next_d = detail::floor_at_tiny(*next_d);
  if (!next_d) return next_d;
  auto aa_over_c = qv::py_truediv(aa, c);
  if (!aa_over_c) return aa_over_c;
  auto next_c = qv::py_add(flt(1.0), *aa_over_c);
  if (!next_c) return next_c;
  next_c = detail::floor_at_tiny(*next_c);
  if (!next_c) return next_c;
  c = std::move(*next_c);
  auto inverse = qv::py_truediv(flt(1.0), *next_d);
  if (!inverse) return inverse;
  d = std::move(*inverse);
  return qv::py_mul(d, c);
}

// (m (b - m) x) / ((qam + 2m) (a + 2m)): the coefficient of the even half-step.
PyResult<PyValue> even_coefficient(const PyValue& a, const PyValue& b, const PyValue& x, const PyValue& qam,
                                   const PyValue& m, const PyValue& m2) {
  auto b_minus_m = qv::py_sub(b, m);
  if (!b_minus_m) return b_minus_m;
  auto num = qv::py_mul(m, *b_minus_m);
  if (!num) return num;
  num = qv::py_mul(*num, x);
  if (!num) return num;
  auto left = qv::py_add(qam, m2);
  if (!left) return left;
  auto right = qv::py_add(a, m2);
  if (!right) return right;
  auto den = qv::py_mul(*left, *right);
  if (!den) return den;
  return qv::py_truediv(*num, *den);
}

// ((-(a + m)) (qab + m) x) / ((a + 2m) (qap + 2m)): the coefficient of the odd half-step.
PyResult<PyValue> odd_coefficient(const PyValue& a, const PyValue& x, const PyValue& qab, const PyValue& qap,
                                  const PyValue& m, const PyValue& m2) {
  auto a_plus_m = qv::py_add(a, m);
  if (!a_plus_m) return a_plus_m;
  auto negated = qv::py_neg(*a_plus_m);
  if (!negated) return negated;
  auto qab_plus_m = qv::py_add(qab, m);
  if (!qab_plus_m) return qab_plus_m;
  auto num = qv::py_mul(*negated, *qab_plus_m);
  if (!num) return num;
  num = qv::py_mul(*num, x);
  if (!num) return num;
  auto left = qv::py_add(a, m2);
  if (!left) return left;
  auto right = qv::py_add(qap, m2);
  if (!right) return right;
  auto den = qv::py_mul(*left, *right);
  if (!den) return den;
  return qv::py_truediv(*num, *den);
}

// The lower tail by the fraction for (a, b) at x: exp(L) * fraction / a.
PyResult<PyValue> fraction_tail(const PyValue& prefactor_log, const PyValue& a, const PyValue& b, const PyValue& x) {
  auto prefactor = qv::py_math_call("exp", prefactor_log);
  if (!prefactor) return prefactor;
  auto fraction = beta_continued_fraction(a, b, x);
  if (!fraction) return fraction;
  auto product = qv::py_mul(*prefactor, *fraction);
  if (!product) return product;
  return qv::py_truediv(*product, a);
}

// (cond_x and cond_p) evaluated lazily, each side a comparison that ticks.
template <class Left, class Right>
PyResult<bool> both(Left left, Right right) {
  auto l = left();
  if (!l || !*l) return l;
  return right();
}

}  // namespace

PyValue tiny_constant() {
  thread_local const PyValue tiny = flt(1e-300);
  return tiny;
}

PyResult<PyValue> log_beta(const PyValue& a, const PyValue& b) {
  auto lgamma_a = qv::py_math_call("lgamma", a);
  if (!lgamma_a) return lgamma_a;
  auto lgamma_b = qv::py_math_call("lgamma", b);
  if (!lgamma_b) return lgamma_b;
  auto sum = qv::py_add(*lgamma_a, *lgamma_b);
  if (!sum) return sum;
  auto a_plus_b = qv::py_add(a, b);
  if (!a_plus_b) return a_plus_b;
  auto lgamma_ab = qv::py_math_call("lgamma", *a_plus_b);
  if (!lgamma_ab) return lgamma_ab;
  return qv::py_sub(*sum, *lgamma_ab);
}

PyResult<PyValue> incomplete_beta(const PyValue& a, const PyValue& b, const PyValue& x, const PyValue& complement) {
  PyValue y = complement;
  if (complement.is_none()) {
    auto one_minus_x = qv::py_sub(flt(1.0), x);
    if (!one_minus_x) return one_minus_x;
    y = std::move(*one_minus_x);
  }
  auto x_at_zero = qv::py_le(x, flt(0.0));
  if (!x_at_zero) return std::unexpected(x_at_zero.error());
  if (*x_at_zero) return detail::tail_pair(flt(0.0), flt(1.0));
  // The upper end is decided by the complement, which may be more precise than 1 - x.
  auto y_at_zero = qv::py_le(y, flt(0.0));
  if (!y_at_zero) return std::unexpected(y_at_zero.error());
  if (*y_at_zero) return detail::tail_pair(flt(1.0), flt(0.0));

  // L = (a log x + b log y) - log B(a, b)
  auto log_x = qv::py_math_call("log", x);
  if (!log_x) return log_x;
  auto a_log_x = qv::py_mul(a, *log_x);
  if (!a_log_x) return a_log_x;
  auto log_y = qv::py_math_call("log", y);
  if (!log_y) return log_y;
  auto b_log_y = qv::py_mul(b, *log_y);
  if (!b_log_y) return b_log_y;
  auto log_prefactor = qv::py_add(*a_log_x, *b_log_y);
  if (!log_prefactor) return log_prefactor;
  auto lb = log_beta(a, b);
  if (!lb) return lb;
  log_prefactor = qv::py_sub(*log_prefactor, *lb);
  if (!log_prefactor) return log_prefactor;

  // The fraction converges fast below the switch point (a + 1) / (a + b + 2); above it, the mirrored
  // fraction for (b, a) at y gives the upper tail.
  auto a_plus_1 = qv::py_add(a, flt(1.0));
  if (!a_plus_1) return a_plus_1;
  auto a_plus_b = qv::py_add(a, b);
  if (!a_plus_b) return a_plus_b;
  auto denominator = qv::py_add(*a_plus_b, flt(2.0));
  if (!denominator) return denominator;
  auto switch_point = qv::py_truediv(*a_plus_1, *denominator);
  if (!switch_point) return switch_point;
  auto below_switch = qv::py_lt(x, *switch_point);
  if (!below_switch) return std::unexpected(below_switch.error());

  if (*below_switch) {
    auto lower = fraction_tail(*log_prefactor, a, b, x);
    if (!lower) return lower;
    auto upper = qv::py_sub(flt(1.0), *lower);
    if (!upper) return upper;
    return detail::tail_pair(std::move(*lower), std::move(*upper));
  }
  auto upper = fraction_tail(*log_prefactor, b, a, y);
  if (!upper) return upper;
  auto lower = qv::py_sub(flt(1.0), *upper);
  if (!lower) return lower;
  return detail::tail_pair(std::move(*lower), std::move(*upper));
}

PyResult<PyValue> beta_continued_fraction(const PyValue& a, const PyValue& b, const PyValue& x) {
  auto qab = qv::py_add(a, b);
  if (!qab) return qab;
  auto qap = qv::py_add(a, flt(1.0));
  if (!qap) return qap;
  auto qam = qv::py_sub(a, flt(1.0));
  if (!qam) return qam;

  PyValue c = flt(1.0);
  auto qab_x = qv::py_mul(*qab, x);
  if (!qab_x) return qab_x;
  auto ratio = qv::py_truediv(*qab_x, *qap);
  if (!ratio) return ratio;
  auto d0 = qv::py_sub(flt(1.0), *ratio);
  if (!d0) return d0;
  d0 = detail::floor_at_tiny(*d0);
  if (!d0) return d0;
  auto inverse = qv::py_truediv(flt(1.0), *d0);
  if (!inverse) return inverse;
  PyValue d = std::move(*inverse);
  PyValue h = d;

  for (std::int64_t i = 1; i < kFractionLimit; ++i) {
    const PyValue m = integer(i);
    auto m2 = qv::py_mul(integer(2), m);
    if (!m2) return m2;

    auto aa = even_coefficient(a, b, x, *qam, m, *m2);
    if (!aa) return aa;
    auto factor = lentz_step(*aa, c, d);
    if (!factor) return factor;
    auto next_h = qv::py_mul(h, *factor);
    if (!next_h) return next_h;
    h = std::move(*next_h);

    aa = odd_coefficient(a, x, *qab, *qap, m, *m2);
    if (!aa) return aa;
    auto delta = lentz_step(*aa, c, d);
    if (!delta) return delta;
    next_h = qv::py_mul(h, *delta);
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
    if (*done) return h;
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

    auto outside = at_zero();
    if (!outside) return std::unexpected(outside.error());
    if (!*outside) {
      outside = at_one();
      if (!outside) return std::unexpected(outside.error());
    }
    if (*outside) {
      // At an end the density is infinite, 1 / B(a, b) or zero as the parameter of that end is below,
      // at or above 1. The end tests are evaluated again for each case.
      auto infinite = both(at_zero, [&] { return qv::py_lt(a, int_one); });
      if (infinite && !*infinite) infinite = both(at_one, [&] { return qv::py_lt(b, int_one); });
      if (!infinite) return std::unexpected(infinite.error());
      if (*infinite) return qv::py_float(qv::make_str("inf"));
      auto finite = both(at_zero, [&]() -> PyResult<bool> { return qv::py_eq(a, int_one); });
      if (finite && !*finite) finite = both(at_one, [&]() -> PyResult<bool> { return qv::py_eq(b, int_one); });
      if (!finite) return std::unexpected(finite.error());
      if (!*finite) return zero;
      auto lb = log_beta(a, b);
      if (!lb) return lb;
      auto negated = qv::py_neg(*lb);
      if (!negated) return negated;
      return qv::py_math_call("exp", *negated);
    }

    // exp((a - 1) log x + (b - 1) log1p(-x) - log B(a, b))
    auto a_minus_1 = qv::py_sub(a, one);
    if (!a_minus_1) return a_minus_1;
    auto log_x = qv::py_math_call("log", x);
    if (!log_x) return log_x;
    auto left = qv::py_mul(*a_minus_1, *log_x);
    if (!left) return left;
    auto b_minus_1 = qv::py_sub(b, one);
    if (!b_minus_1) return b_minus_1;
    auto minus_x = qv::py_neg(x);
    if (!minus_x) return minus_x;
    auto log_y = qv::py_math_call("log1p", *minus_x);
    if (!log_y) return log_y;
    auto right = qv::py_mul(*b_minus_1, *log_y);
    if (!right) return right;
    auto sum = qv::py_add(*left, *right);
    if (!sum) return sum;
    auto lb = log_beta(a, b);
    if (!lb) return lb;
    auto exponent = qv::py_sub(*sum, *lb);
    if (!exponent) return exponent;
    return qv::py_math_call("exp", *exponent);
  });
}

PyResult<PyValue> beta_quantile(const PyValue& p, const PyValue& a, const PyValue& b) {
  auto at_zero = qv::py_le(p, flt(0.0));
  if (!at_zero) return std::unexpected(at_zero.error());
  if (*at_zero) return flt(0.0);
  auto at_one = qv::py_le(flt(1.0), p);
  if (!at_one) return std::unexpected(at_one.error());
  if (*at_one) return flt(1.0);
  auto a_plus_b = qv::py_add(a, b);
  if (!a_plus_b) return a_plus_b;
  auto mean = qv::py_truediv(a, *a_plus_b);
  if (!mean) return mean;
  return solve_quantile(beta_tails(a, b), beta_density(a, b), p, flt(0.0), flt(1.0), *mean);
}

}  // namespace bayes
