// Kullback-Leibler divergences in closed form: of one beta distribution from another (log-beta and digamma
// terms) and between two normal distributions in both directions.
#include <array>
#include <utility>

#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "bayes/special.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_math.hpp"
#include "qv/try.hpp"

namespace bayes {

namespace {

// KL(N(m_a, s_a) || N(m_b, s_b)) = (log(s_b / s_a) + (s_a * s_a + (m_a - m_b) ** 2) / ((2 * s_b) * s_b)) - 0.5,
// called with (m_a, s_a, m_b, s_b); a missing argument is taken as None.
PyResult<PyValue> normal_kl(std::span<const PyValue> args) {
  auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : PyValue::none(); };
  const PyValue m_a = arg(0), s_a = arg(1), m_b = arg(2), s_b = arg(3);
  QV_TRY(auto ratio, qv::py_truediv(s_b, s_a));
  QV_TRY(auto log_ratio, qv::py_math_call("log", ratio));
  QV_TRY(auto var_a, qv::py_mul(s_a, s_a));
  QV_TRY(auto diff, qv::py_sub(m_a, m_b));
  QV_TRY(auto diff_sq, qv::py_pow(diff, PyValue::from_int(2)));
  QV_TRY(auto numerator, qv::py_add(var_a, diff_sq));
  QV_TRY(auto twice, qv::py_mul(PyValue::from_int(2), s_b));
  QV_TRY(auto denominator, qv::py_mul(twice, s_b));
  QV_TRY(auto quotient, qv::py_truediv(numerator, denominator));
  QV_TRY(auto sum, qv::py_add(log_ratio, quotient));
  return qv::py_sub(sum, PyValue::from_float(0.5));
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

  // ((((log B(a2, b2) - log B(a1, b1)) + (a1 - a2) psi(a1)) + (b1 - b2) psi(b1))
  //   + (((a2 - a1) + b2) - b1) psi(a1 + b1)), left to right.
  QV_TRY(auto lb2, log_beta(a2, b2));
  QV_TRY(auto lb1, log_beta(a1, b1));
  QV_TRY(auto kl, qv::py_sub(lb2, lb1));

  QV_TRY(auto da, qv::py_sub(a1, a2));
  QV_TRY(auto psi_a, digamma(a1));
  QV_TRY(auto term, qv::py_mul(da, psi_a));
  QV_TRY(kl, qv::py_add(kl, term));

  QV_TRY(auto db, qv::py_sub(b1, b2));
  QV_TRY(auto psi_b, digamma(b1));
  QV_TRY(term, qv::py_mul(db, psi_b));
  QV_TRY(kl, qv::py_add(kl, term));

  QV_TRY(auto dsum, qv::py_sub(a2, a1));
  QV_TRY(dsum, qv::py_add(dsum, b2));
  QV_TRY(dsum, qv::py_sub(dsum, b1));
  QV_TRY(auto s1, qv::py_add(a1, b1));
  QV_TRY(auto psi_s, digamma(s1));
  QV_TRY(term, qv::py_mul(dsum, psi_s));
  QV_TRY(kl, qv::py_add(kl, term));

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
