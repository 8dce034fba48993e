// The standard normal and Student-t distributions: their tails and densities as callables, and their
// quantiles by the shared root finder.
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

constexpr double kPi = 3.141592653589793;

PyResult<void> require_open_probability(const PyValue& p) {
  QV_TRY(bool inside, qv::py_lt(flt(0.0), p));
  if (inside) {
    QV_TRY(inside, qv::py_lt(p, flt(1.0)));
  }
  if (!inside) return std::unexpected(qv::PyError::value("a probability strictly between 0 and 1 is required"));
  return {};
}

// 0.5 * erfc(v / sqrt(2)): P(Z > v) for the standard normal Z.
PyResult<PyValue> normal_upper_tail(const PyValue& v) {
  QV_TRY(auto&& scaled, qv::py_truediv(v, sqrt2_constant()));
  QV_TRY(auto&& erfc, qv::py_math_call("erfc", scaled));
  return qv::py_mul(flt(0.5), erfc);
}

// 0.5 * (nu + 1), adding the Int 1.
PyResult<PyValue> half_of_nu_plus_1(const PyValue& nu) {
  QV_TRY(auto&& nu_plus_1, qv::py_add(nu, integer(1)));
  return qv::py_mul(flt(0.5), nu_plus_1);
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
    QV_TRY(auto&& minus_x, qv::py_neg(x));
    QV_TRY(auto&& lower, normal_upper_tail(minus_x));
    QV_TRY(auto&& upper, normal_upper_tail(x));
    return detail::tail_pair(std::move(lower), std::move(upper));
  });
}

PyValue normal_density() {
  return qv::make_function([](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue x = detail::first_arg(args);
    QV_TRY(auto&& minus_half, qv::py_neg(flt(0.5)));
    QV_TRY(auto&& exponent, qv::py_mul(minus_half, x));
    QV_TRY(exponent, qv::py_mul(exponent, x));
    QV_TRY(exponent, qv::py_sub(exponent, log_sqrt_2pi_constant()));
    return qv::py_math_call("exp", exponent);
  });
}

PyValue student_t_tails(const PyValue& nu) {
  return qv::make_function([nu](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue t = detail::first_arg(args);
    // z = nu / (nu + t^2) and its complement w = t^2 / (nu + t^2), each formed directly.
    QV_TRY(auto&& t_squared, qv::py_mul(t, t));
    QV_TRY(auto&& denominator, qv::py_add(nu, t_squared));
    QV_TRY(auto&& z, qv::py_truediv(nu, denominator));
    QV_TRY(auto&& numerator, qv::py_mul(t, t));
    QV_TRY(t_squared, qv::py_mul(t, t));
    QV_TRY(denominator, qv::py_add(nu, t_squared));
    QV_TRY(auto&& w, qv::py_truediv(numerator, denominator));

    // I = I_z(nu / 2, 1 / 2) = P(|T| > |t|).
    QV_TRY(auto&& half_nu, qv::py_mul(flt(0.5), nu));
    QV_TRY(auto&& pair, incomplete_beta(half_nu, flt(0.5), z, w));
    QV_TRY(auto&& both_tails, qv::py_getitem(pair, integer(0)));

    QV_TRY(auto&& positive, qv::py_lt(integer(0), t));
    QV_TRY(auto&& one_tail, qv::py_mul(flt(0.5), both_tails));
    if (positive) {
      QV_TRY(auto&& lower, qv::py_sub(flt(1.0), one_tail));
      QV_TRY(auto&& upper, qv::py_mul(flt(0.5), both_tails));
      return detail::tail_pair(std::move(lower), std::move(upper));
    }
    QV_TRY(auto&& upper, qv::py_mul(flt(0.5), both_tails));
    QV_TRY(upper, qv::py_sub(flt(1.0), upper));
    return detail::tail_pair(std::move(one_tail), std::move(upper));
  });
}

PyValue student_t_density(const PyValue& nu) {
  return qv::make_function([nu](std::span<const PyValue> args) -> PyResult<PyValue> {
    const PyValue t = detail::first_arg(args);
    // exp(((lgamma((nu + 1) / 2) - lgamma(nu / 2)) - log(nu pi) / 2) - ((nu + 1) / 2) log1p(t^2 / nu))
    QV_TRY(auto&& half_nu_plus_1, half_of_nu_plus_1(nu));
    QV_TRY(auto&& log_norm, qv::py_math_call("lgamma", half_nu_plus_1));
    QV_TRY(auto&& half_nu, qv::py_mul(flt(0.5), nu));
    QV_TRY(auto&& lgamma_half_nu, qv::py_math_call("lgamma", half_nu));
    QV_TRY(log_norm, qv::py_sub(log_norm, lgamma_half_nu));
    QV_TRY(auto&& nu_pi, qv::py_mul(nu, flt(kPi)));
    QV_TRY(auto&& log_nu_pi, qv::py_math_call("log", nu_pi));
    QV_TRY(auto&& half_log_nu_pi, qv::py_mul(flt(0.5), log_nu_pi));
    QV_TRY(log_norm, qv::py_sub(log_norm, half_log_nu_pi));

    QV_TRY(auto&& power, half_of_nu_plus_1(nu));
    QV_TRY(auto&& t_squared, qv::py_mul(t, t));
    QV_TRY(auto&& ratio, qv::py_truediv(t_squared, nu));
    QV_TRY(auto&& log_kernel, qv::py_math_call("log1p", ratio));
    QV_TRY(log_kernel, qv::py_mul(power, log_kernel));
    QV_TRY(auto&& exponent, qv::py_sub(log_norm, log_kernel));
    return qv::py_math_call("exp", exponent);
  });
}

PyResult<PyValue> normal_quantile(const PyValue& p) {
  QV_CHECK(require_open_probability(p));
  return solve_quantile(normal_tails(), normal_density(), p, flt(-40.0), flt(40.0), flt(0.0));
}

PyResult<PyValue> student_t_quantile(const PyValue& p, const PyValue& nu) {
  QV_CHECK(require_open_probability(p));
  return solve_quantile(student_t_tails(nu), student_t_density(nu), p, flt(-1e12), flt(1e12), flt(0.0));
}

}  // namespace bayes
