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

namespace bayes {

namespace {

// KL(N(m_a, s_a) || N(m_b, s_b)) = (log(s_b / s_a) + (s_a * s_a + (m_a - m_b) ** 2) / ((2 * s_b) * s_b)) - 0.5,
// called with (m_a, s_a, m_b, s_b); a missing argument is taken as None.
PyResult<PyValue> normal_kl(std::span<const PyValue> args) {
  auto arg = [&](std::size_t i) { return i < args.size() ? args[i] : PyValue::none(); };
  const PyValue m_a = arg(0), s_a = arg(1), m_b = arg(2), s_b = arg(3);
  auto ratio = qv::py_truediv(s_b, s_a);
  if (!ratio) return ratio;
  auto log_ratio = qv::py_math_call("log", *ratio);
  if (!log_ratio) return log_ratio;
  auto var_a = qv::py_mul(s_a, s_a);
  if (!var_a) return var_a;
  auto diff = qv::py_sub(m_a, m_b);
  if (!diff) return diff;
  auto diff_sq = qv::py_pow(*diff, PyValue::from_int(2));
  if (!diff_sq) return diff_sq;
  auto numerator = qv::py_add(*var_a, *diff_sq);
  if (!numerator) return numerator;
  auto twice = qv::py_mul(PyValue::from_int(2), s_b);
  if (!twice) return twice;
  auto denominator = qv::py_mul(*twice, s_b);
  if (!denominator) return denominator;
  auto quotient = qv::py_truediv(*numerator, *denominator);
  if (!quotient) return quotient;
  auto sum = qv::py_add(*log_ratio, *quotient);
  if (!sum) return sum;
  return qv::py_sub(*sum, PyValue::from_float(0.5));
}

}  // namespace

PyResult<PyValue> compute_kl_divergence_beta(const PyValue& alpha1, const PyValue& beta1, const PyValue& alpha2,
                                             const PyValue& beta2) {
  const std::array<std::pair<const PyValue*, const char*>, 4> inputs{
      {{&alpha1, "alpha1"}, {&beta1, "beta1"}, {&alpha2, "alpha2"}, {&beta2, "beta2"}}};
  std::array<PyValue, 4> checked;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    auto v = require_positive(*inputs[i].first, inputs[i].second);
    if (!v) return v;
    checked[i] = std::move(*v);
  }
  const auto& [a1, b1, a2, b2] = checked;

  // ((((log B(a2, b2) - log B(a1, b1)) + (a1 - a2) psi(a1)) + (b1 - b2) psi(b1))
  //   + (((a2 - a1) + b2) - b1) psi(a1 + b1)), left to right.
  auto lb2 = log_beta(a2, b2);
  if (!lb2) return lb2;
  auto lb1 = log_beta(a1, b1);
  if (!lb1) return lb1;
  auto kl = qv::py_sub(*lb2, *lb1);
  if (!kl) return kl;

  auto da = qv::py_sub(a1, a2);
  if (!da) return da;
  auto psi_a = digamma(a1);
  if (!psi_a) return psi_a;
  auto term = qv::py_mul(*da, *psi_a);
  if (!term) return term;
  kl = qv::py_add(*kl, *term);
  if (!kl) return kl;

  auto db = qv::py_sub(b1, b2);
  if (!db) return db;
  auto psi_b = digamma(b1);
  if (!psi_b) return psi_b;
  term = qv::py_mul(*db, *psi_b);
  if (!term) return term;
  kl = qv::py_add(*kl, *term);
  if (!kl) return kl;

  auto dsum = qv::py_sub(a2, a1);
  if (!dsum) return dsum;
  dsum = qv::py_add(*dsum, b2);
  if (!dsum) return dsum;
  dsum = qv::py_sub(*dsum, b1);
  if (!dsum) return dsum;
  auto s1 = qv::py_add(a1, b1);
  if (!s1) return s1;
  auto psi_s = digamma(*s1);
  if (!psi_s) return psi_s;
  term = qv::py_mul(*dsum, *psi_s);
  if (!term) return term;
  kl = qv::py_add(*kl, *term);
  if (!kl) return kl;

  return qv::make_dict({{qv::make_str("kl"), std::move(*kl)}});
}

PyResult<PyValue> compute_kl_divergence_normal(const PyValue& mean1, const PyValue& sd1, const PyValue& mean2,
                                               const PyValue& sd2) {
  // Both means are checked before either standard deviation.
  auto m1 = require_finite(mean1, "mean1");
  if (!m1) return m1;
  auto m2 = require_finite(mean2, "mean2");
  if (!m2) return m2;
  auto s1 = require_positive(sd1, "sd1");
  if (!s1) return s1;
  auto s2 = require_positive(sd2, "sd2");
  if (!s2) return s2;

  const PyValue kl = qv::make_function(normal_kl);
  const std::array<PyValue, 4> forward{*m1, *s1, *m2, *s2};
  auto kl_1_to_2 = qv::py_call(kl, forward);
  if (!kl_1_to_2) return kl_1_to_2;
  const std::array<PyValue, 4> backward{*m2, *s2, *m1, *s1};
  auto kl_2_to_1 = qv::py_call(kl, backward);
  if (!kl_2_to_1) return kl_2_to_1;
  return qv::make_dict({{qv::make_str("kl_1_to_2"), std::move(*kl_1_to_2)},
                        {qv::make_str("kl_2_to_1"), std::move(*kl_2_to_1)}});
}

}  // namespace bayes
