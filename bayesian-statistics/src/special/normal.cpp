// The standard normal and Student-t distributions: their tails and densities as callables, and their
// quantiles by the shared root finder.
#include "qv/py_arith.hpp"
#include "qv/py_math.hpp"
#include "special_detail.hpp"

namespace bayes {

namespace {

using detail::flt;
using detail::integer;

constexpr double kPi = 3.141592653589793;

PyResult<void> require_open_probability(const PyValue& p) {
  auto above_zero = qv::py_lt(flt(0.0), p);
  if (!above_zero) return std::unexpected(above_zero.error());
  bool inside = *above_zero;
  if (inside) {
    auto below_one = qv::py_lt(p, flt(1.0));
    if (!below_one) return std::unexpected(below_one.error());
    inside = *below_one;
  }
  if (!inside) return std::unexpected(qv::PyError::value("a probability strictly between 0 and 1 is required"));
  return {};
}

// 0.5 * erfc(v / sqrt(2)): P(Z > v) for the standard normal Z.
PyResult<PyValue> normal_upper_tail(const PyValue& v) {
  auto scaled = qv::py_truediv(v, sqrt2_constant());
  if (!scaled) return scaled;
  auto erfc = qv::py_math_call("erfc", *scaled);
  if (!erfc) return erfc;
  return qv::py_mul(flt(0.5), *erfc);
}

// 0.5 * (nu + 1), adding the Int 1.
PyResult<PyValue> half_of_nu_plus_1(const PyValue& nu) {
  auto nu_plus_1 = qv::py_add(nu, integer(1));
  if (!nu_plus_1) return nu_plus_1;
  return qv::py_mul(flt(0.5), *nu_plus_1);
}

}  // namespace

PyValue sqrt2_constant() {
  thread_local const PyValue sqrt2 = flt(1.4142135623730951);
  return sqrt2;
}

PyValue log_sqrt_2pi_constant() {
  thread_local const PyValue log_sqrt_2pi = flt(0.9189385332046727);
  return log_sqrt_2pi;
}

PyValue normal_tails() {
  return qv::make_function([](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue x = detail::first_arg(args);
    // Each tail by its own erfc, so neither loses precision as 1.0 minus the other.
    auto minus_x = qv::py_neg(x);
    if (!minus_x) return minus_x;
    auto lower = normal_upper_tail(*minus_x);
    if (!lower) return lower;
    auto upper = normal_upper_tail(x);
    if (!upper) return upper;
    return detail::tail_pair(std::move(*lower), std::move(*upper));
  });
}

PyValue normal_density() {
  return qv::make_function([](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue x = detail::first_arg(args);
    auto minus_half = qv::py_neg(flt(0.5));
    if (!minus_half) return minus_half;
    auto exponent = qv::py_mul(*minus_half, x);
    if (!exponent) return exponent;
    exponent = qv::py_mul(*exponent, x);
    if (!exponent) return exponent;
    exponent = qv::py_sub(*exponent, log_sqrt_2pi_constant());
    if (!exponent) return exponent;
    return qv::py_math_call("exp", *exponent);
  });
}

PyValue student_t_tails(const PyValue& nu) {
  return qv::make_function([nu](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue t = detail::first_arg(args);
    // z = nu / (nu + t^2) and its complement w = t^2 / (nu + t^2), each formed directly.
    auto t_squared = qv::py_mul(t, t);
    if (!t_squared) return t_squared;
    auto denominator = qv::py_add(nu, *t_squared);
    if (!denominator) return denominator;
    auto z = qv::py_truediv(nu, *denominator);
    if (!z) return z;
    auto numerator = qv::py_mul(t, t);
    if (!numerator) return numerator;
    t_squared = qv::py_mul(t, t);
    if (!t_squared) return t_squared;
    denominator = qv::py_add(nu, *t_squared);
    if (!denominator) return denominator;
    auto w = qv::py_truediv(*numerator, *denominator);
    if (!w) return w;

    // I = I_z(nu / 2, 1 / 2) = P(|T| > |t|).
    auto half_nu = qv::py_mul(flt(0.5), nu);
    if (!half_nu) return half_nu;
    auto pair = incomplete_beta(*half_nu, flt(0.5), *z, *w);
    if (!pair) return pair;
    auto both_tails = qv::py_getitem(*pair, integer(0));
    if (!both_tails) return both_tails;

    auto positive = qv::py_lt(integer(0), t);
    if (!positive) return std::unexpected(positive.error());
    auto one_tail = qv::py_mul(flt(0.5), *both_tails);
    if (!one_tail) return one_tail;
    if (*positive) {
      auto lower = qv::py_sub(flt(1.0), *one_tail);
      if (!lower) return lower;
      auto upper = qv::py_mul(flt(0.5), *both_tails);
      if (!upper) return upper;
      return detail::tail_pair(std::move(*lower), std::move(*upper));
    }
    auto upper = qv::py_mul(flt(0.5), *both_tails);
    if (!upper) return upper;
    upper = qv::py_sub(flt(1.0), *upper);
    if (!upper) return upper;
    return detail::tail_pair(std::move(*one_tail), std::move(*upper));
  });
}

PyValue student_t_density(const PyValue& nu) {
  return qv::make_function([nu](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue t = detail::first_arg(args);
    // exp(((lgamma((nu + 1) / 2) - lgamma(nu / 2)) - log(nu pi) / 2) - ((nu + 1) / 2) log1p(t^2 / nu))
    auto half_nu_plus_1 = half_of_nu_plus_1(nu);
    if (!half_nu_plus_1) return half_nu_plus_1;
    auto log_norm = qv::py_math_call("lgamma", *half_nu_plus_1);
    if (!log_norm) return log_norm;
    auto half_nu = qv::py_mul(flt(0.5), nu);
    if (!half_nu) return half_nu;
    auto lgamma_half_nu = qv::py_math_call("lgamma", *half_nu);
    if (!lgamma_half_nu) return lgamma_half_nu;
    log_norm = qv::py_sub(*log_norm, *lgamma_half_nu);
    if (!log_norm) return log_norm;
    auto nu_pi = qv::py_mul(nu, flt(kPi));
    if (!nu_pi) return nu_pi;
    auto log_nu_pi = qv::py_math_call("log", *nu_pi);
    if (!log_nu_pi) return log_nu_pi;
    auto half_log_nu_pi = qv::py_mul(flt(0.5), *log_nu_pi);
    if (!half_log_nu_pi) return half_log_nu_pi;
    log_norm = qv::py_sub(*log_norm, *half_log_nu_pi);
    if (!log_norm) return log_norm;

    auto power = half_of_nu_plus_1(nu);
    if (!power) return power;
    auto t_squared = qv::py_mul(t, t);
    if (!t_squared) return t_squared;
    auto ratio = qv::py_truediv(*t_squared, nu);
    if (!ratio) return ratio;
    auto log_kernel = qv::py_math_call("log1p", *ratio);
    if (!log_kernel) return log_kernel;
    log_kernel = qv::py_mul(*power, *log_kernel);
    if (!log_kernel) return log_kernel;
    auto exponent = qv::py_sub(*log_norm, *log_kernel);
    if (!exponent) return exponent;
    return qv::py_math_call("exp", *exponent);
  });
}

PyResult<PyValue> normal_quantile(const PyValue& p) {
  auto checked = require_open_probability(p);
  if (!checked) return std::unexpected(checked.error());
  return solve_quantile(normal_tails(), normal_density(), p, flt(-40.0), flt(40.0), flt(0.0));
}

PyResult<PyValue> student_t_quantile(const PyValue& p, const PyValue& nu) {
  auto checked = require_open_probability(p);
  if (!checked) return std::unexpected(checked.error());
  return solve_quantile(student_t_tails(nu), student_t_density(nu), p, flt(-1e12), flt(1e12), flt(0.0));
}

}  // namespace bayes
