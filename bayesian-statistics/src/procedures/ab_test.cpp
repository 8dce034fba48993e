// The exact A/B test: P(p_B > p_A) for independent Beta(alpha_a, beta_a) and Beta(alpha_b, beta_b) rates,
// as Miller's finite sum with one term per unit of alpha_b; P(p_A > p_B) is its complement.
#include <vector>

#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "bayes/special.hpp"
#include "body_support.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/try.hpp"

namespace bayes {

PyResult<PyValue> compute_ab_test_probability_beta(const PyValue& alpha_a, const PyValue& beta_a,
                                                   const PyValue& alpha_b, const PyValue& beta_b) {
  QV_TRY(auto aA, require_positive(alpha_a, "alpha_a"));
  QV_TRY(auto bA, require_positive(beta_a, "beta_a"));
  QV_TRY(auto bB, require_positive(beta_b, "beta_b"));
  QV_TRY(auto nB, require_whole_at_least(alpha_b, "alpha_b", 1));
  QV_TRY(auto count, qv::value_to_i64(nB));
  if (count > kMaxAbTestTerms) {
    return std::unexpected(qv::PyError::value("alpha_b must be at most " + std::to_string(kMaxAbTestTerms) +
                                              " (the exact sum has one term per unit of alpha_b)"));
  }

  const PyValue one = PyValue::from_int(1);
  std::vector<PyValue> terms;
  terms.reserve(static_cast<std::size_t>(count));
  for (std::int64_t k = 0; k < count; ++k) {
    const PyValue i = PyValue::from_int(k);
    // exp(((log_beta(aA + i, bA + bB) - log(bB + i)) - log_beta(1 + i, bB)) - log_beta(aA, bA))
    QV_TRY(auto a_plus_i, qv::py_add(aA, i));
    QV_TRY(auto b_sum, qv::py_add(bA, bB));
    QV_TRY(auto lb1, log_beta(a_plus_i, b_sum));
    QV_TRY(auto b_plus_i, qv::py_add(bB, i));
    QV_TRY(auto log_b, qv::py_math_call("log", b_plus_i));
    QV_TRY(auto t, qv::py_sub(lb1, log_b));
    QV_TRY(auto one_plus_i, qv::py_add(one, i));
    QV_TRY(auto lb2, log_beta(one_plus_i, bB));
    QV_TRY(t, qv::py_sub(t, lb2));
    QV_TRY(auto lb3, log_beta(aA, bA));
    QV_TRY(t, qv::py_sub(t, lb3));
    QV_TRY(auto term, qv::py_math_call("exp", t));
    terms.push_back(std::move(term));
  }
  QV_TRY(auto prob_b, qv::py_math_fsum(qv::make_list(std::move(terms))));
  QV_TRY(auto prob_a, qv::py_sub(PyValue::from_float(1.0), prob_b));
  return qv::make_dict({{qv::make_str("prob_a_greater"), prob_a}, {qv::make_str("prob_b_greater"), prob_b}});
}

PyResult<PyValue> ab_test_probability_beta(const PyValue& kwargs) {
  return run_body(kwargs, {{"alpha_a"}, {"beta_a"}, {"alpha_b"}, {"beta_b"}}, compute_ab_test_probability_beta);
}

}  // namespace bayes
