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

namespace bayes {

PyResult<PyValue> compute_ab_test_probability_beta(const PyValue& alpha_a, const PyValue& beta_a,
                                                   const PyValue& alpha_b, const PyValue& beta_b) {
  auto aA = require_positive(alpha_a, "alpha_a");
  if (!aA) return aA;
  auto bA = require_positive(beta_a, "beta_a");
  if (!bA) return bA;
  auto bB = require_positive(beta_b, "beta_b");
  if (!bB) return bB;
  auto nB = require_whole_at_least(alpha_b, "alpha_b", 1);
  if (!nB) return nB;
  auto count = qv::value_to_i64(*nB);
  if (!count) return std::unexpected(count.error());
  if (*count > kMaxAbTestTerms) {
    return std::unexpected(qv::PyError::value("alpha_b must be at most " + std::to_string(kMaxAbTestTerms) +
                                              " (the exact sum has one term per unit of alpha_b)"));
  }

  const PyValue one = PyValue::from_int(1);
  std::vector<PyValue> terms;
  terms.reserve(static_cast<std::size_t>(*count));
  for (std::int64_t k = 0; k < *count; ++k) {
    const PyValue i = PyValue::from_int(k);
    // exp(((log_beta(aA + i, bA + bB) - log(bB + i)) - log_beta(1 + i, bB)) - log_beta(aA, bA))
    auto a_plus_i = qv::py_add(*aA, i);
    if (!a_plus_i) return a_plus_i;
    auto b_sum = qv::py_add(*bA, *bB);
    if (!b_sum) return b_sum;
    auto lb1 = log_beta(*a_plus_i, *b_sum);
    if (!lb1) return lb1;
    auto b_plus_i = qv::py_add(*bB, i);
    if (!b_plus_i) return b_plus_i;
    auto log_b = qv::py_math_call("log", *b_plus_i);
    if (!log_b) return log_b;
    auto t = qv::py_sub(*lb1, *log_b);
    if (!t) return t;
    auto one_plus_i = qv::py_add(one, i);
    if (!one_plus_i) return one_plus_i;
    auto lb2 = log_beta(*one_plus_i, *bB);
    if (!lb2) return lb2;
    t = qv::py_sub(*t, *lb2);
    if (!t) return t;
    auto lb3 = log_beta(*aA, *bA);
    if (!lb3) return lb3;
    t = qv::py_sub(*t, *lb3);
    if (!t) return t;
    auto term = qv::py_math_call("exp", *t);
    if (!term) return term;
    terms.push_back(std::move(*term));
  }
  auto prob_b = qv::py_math_fsum(qv::make_list(std::move(terms)));
  if (!prob_b) return prob_b;
  auto prob_a = qv::py_sub(PyValue::from_float(1.0), *prob_b);
  if (!prob_a) return prob_a;
  return qv::make_dict({{qv::make_str("prob_a_greater"), *prob_a}, {qv::make_str("prob_b_greater"), *prob_b}});
}

PyResult<PyValue> ab_test_probability_beta(const PyValue& kwargs) {
  return run_body(kwargs, {{"alpha_a"}, {"beta_a"}, {"alpha_b"}, {"beta_b"}}, compute_ab_test_probability_beta);
}

}  // namespace bayes
