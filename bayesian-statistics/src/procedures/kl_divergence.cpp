// Kullback-Leibler divergences in closed form: of one beta distribution from another (log-gamma and
// digamma terms, added precisely) and between two normal distributions in both directions.
#include <array>
#include <utility>

#include "bayes/precise_sums.hpp"
#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "bayes/special.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_math.hpp"
#include "qv/try.hpp"

namespace bayes {

namespace {

// Below this size of u the series is used; above it the difference loses at most a digit.
constexpr double kSeriesBelow = 0.5;

// r^2 - 1 - log(r^2) for r = s_a / s_b, which is about u^2 / 2 with u = r^2 - 1 near r = 1 and so cannot be
// formed as a difference there. Near 1, u = ((s_a - s_b)(s_a + s_b)) / s_b^2 keeps its digits, and with
// z = u / (2 + u), log1p(u) = 2 (z + z^3/3 + z^5/5 + ...) and u - 2z = u z, so
// u - log1p(u) = u z - 2 (z^3/3 + z^5/5 + ...), a series in z^2 <= 1/9 whose terms shrink ninefold. Away
// from 1 the log is taken of r itself, never of 1 + u, whose digits are gone when r is small.
PyResult<PyValue> spread_divergence(const PyValue& s_a, const PyValue& s_b) {
  // Each factor divided by s_b apart, so that neither product overflows where u itself does not.
  QV_TRY(auto gap, qv::py_sub(s_a, s_b));
  QV_TRY(auto gap_share, qv::py_truediv(gap, s_b));
  QV_TRY(auto total, qv::py_add(s_a, s_b));
  QV_TRY(auto total_share, qv::py_truediv(total, s_b));
  QV_TRY(auto u, qv::py_mul(gap_share, total_share));
  QV_TRY(auto size, qv::py_abs(u));
  QV_TRY(auto small, qv::py_lt(size, PyValue::from_float(kSeriesBelow)));
  // A u beyond the double range is the divergence's own size (log r cannot match it).
  QV_TRY(auto finite, qv::py_math_call("isfinite", u));
  if (!qv::py_truthy(finite)) return u;
  if (!small) {
    QV_TRY(auto r, qv::py_truediv(s_a, s_b));
    QV_TRY(auto log_r, qv::py_math_call("log", r));
    QV_TRY(auto log_r2, qv::py_mul(PyValue::from_int(2), log_r));
    return qv::py_sub(u, log_r2);
  }
  QV_TRY(auto two_u, qv::py_add(PyValue::from_int(2), u));
  QV_TRY(auto z, qv::py_truediv(u, two_u));
  QV_TRY(auto z2, qv::py_mul(z, z));
  QV_TRY(auto power, qv::py_mul(z, z2));
  PyValue series = PyValue::from_float(0.0);
  for (std::int64_t odd = 3; odd < 60; odd += 2) {
    QV_TRY(auto term, qv::py_truediv(power, PyValue::from_int(odd)));
    QV_TRY(auto next, qv::py_add(series, term));
    if (qv::py_eq(next, series)) break;
    series = std::move(next);
    QV_TRY(power, qv::py_mul(power, z2));
  }
  QV_TRY(auto leading, qv::py_mul(u, z));
  QV_TRY(auto twice, qv::py_mul(PyValue::from_int(2), series));
  return qv::py_sub(leading, twice);
}

// KL(N(m_a, s_a) || N(m_b, s_b)) = log(s_b / s_a) + (s_a^2 + (m_a - m_b)^2) / (2 s_b^2) - 1/2, called with
// (m_a, s_a, m_b, s_b); a missing argument is taken as None. Written as (r^2 - 1 - log(r^2)) / 2 + d^2 / 2
// with r = s_a / s_b and d = (m_a - m_b) / s_b: for near-equal distributions the terms as first written
// cancel to a result far below their rounding, these do not.
PyResult<PyValue> normal_kl(std::span<const PyValue> args) {
  auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : PyValue::none(); };
  const PyValue m_a = arg(0), s_a = arg(1), m_b = arg(2), s_b = arg(3);
  QV_TRY(auto spread, spread_divergence(s_a, s_b));
  QV_TRY(auto diff, qv::py_sub(m_a, m_b));
  QV_TRY(auto d, qv::py_truediv(diff, s_b));
  QV_TRY(auto d_squared, qv::py_mul(d, d));
  QV_TRY(auto sum, qv::py_add(spread, d_squared));
  return qv::py_mul(PyValue::from_float(0.5), sum);
}

}  // namespace

PyResult<PyValue> compute_kl_divergence_beta(const PyValue& alpha1, const PyValue& beta1, const PyValue& alpha2,
                                             const PyValue& beta2) {
  const std::array<std::pair<const PyValue*, const char*>, 4> inputs{
      {{&alpha1, "alpha1"}, {&beta1, "beta1"}, {&alpha2, "alpha2"}, {&beta2, "beta2"}}};
  std::array<PyValue, 4> checked;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    QV_TRY(checked[i], require_positive(*inputs[i].first, inputs[i].second));
  }
  const auto& [a1, b1, a2, b2] = checked;

  // (((log B(a2, b2) - log B(a1, b1)) + (a1 - a2) psi(a1)) + (b1 - b2) psi(b1)) + (((a2 - a1) + b2) - b1) psi(a1 + b1):
  // for near-equal shapes of 1e8 its terms near 20 cancel to 1e-9, so they are added precisely.
  using enum PreciseFunction;
  // Like terms side by side, so that equal distributions cancel to exactly 0.
  const PreciseTerm terms[] = {
      {+1, LogGamma, {{a2}}},
      {-1, LogGamma, {{a1}}},
      {+1, LogGamma, {{b2}}},
      {-1, LogGamma, {{b1}}},
      {-1, LogGamma, {{a2}, {b2}}},
      {+1, LogGamma, {{a1}, {b1}}},
      {+1, Digamma, {{a1}}, {{a1}, minus(a2)}},
      {+1, Digamma, {{b1}}, {{b1}, minus(b2)}},
      {+1, Digamma, {{a1}, {b1}}, {{a2}, minus(a1), {b2}, minus(b1)}},
  };
  QV_TRY(auto kl, precise_sum(terms));

  return qv::make_dict({{qv::make_str("kl"), std::move(kl)}});
}

PyResult<PyValue> compute_kl_divergence_normal(const PyValue& mean1, const PyValue& sd1, const PyValue& mean2,
                                               const PyValue& sd2) {
  // Both means are checked before either standard deviation.
  QV_TRY(auto m1, require_finite(mean1, "mean1"));
  QV_TRY(auto m2, require_finite(mean2, "mean2"));
  QV_TRY(auto s1, require_positive(sd1, "sd1"));
  QV_TRY(auto s2, require_positive(sd2, "sd2"));

  const PyValue kl = qv::make_function(normal_kl);
  const std::array<PyValue, 4> forward{m1, s1, m2, s2};
  QV_TRY(auto kl_1_to_2, qv::py_call(kl, forward));
  const std::array<PyValue, 4> backward{m2, s2, m1, s1};
  QV_TRY(auto kl_2_to_1, qv::py_call(kl, backward));
  return qv::make_dict({{qv::make_str("kl_1_to_2"), std::move(kl_1_to_2)},
                        {qv::make_str("kl_2_to_1"), std::move(kl_2_to_1)}});
}

}  // namespace bayes
