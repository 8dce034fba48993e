// The exact A/B test: P(p_B > p_A) for independent Beta(alpha_a, beta_a) and Beta(alpha_b, beta_b) rates,
// as Miller's finite sum with one term per unit of alpha_b. Over all i >= 0 the same terms sum to 1, so
// P(p_A > p_B) is the sum of the terms from alpha_b on: when it is the smaller side it is summed directly
// rather than got as 1 minus a sum near 1, which would leave it with none of its digits.
#include <vector>

#include "bayes/precise_sums.hpp"
#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "body_support.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_math.hpp"
#include "term_sums.hpp"
#include "qv/try.hpp"

namespace bayes {

namespace {

constexpr double kComplementFrom = 0.999;

// Miller's terms h(i) = B(aA + i, bA + bB) / ((bB + i) B(1 + i, bB) B(aA, bA)): each log precisely, and the
// ratio h(i + 1) / h(i) = ((aA + i)(bB + i)) / (((aA + bA) + bB + i)(i + 1)).
TermSequence miller_terms(const PyValue& aA, const PyValue& bA, const PyValue& bB) {
  return {[aA, bA, bB](std::int64_t index) {
            const PyValue i = PyValue::from_int(index);
            const PyValue one = PyValue::from_int(1);
            using enum PreciseFunction;
            // (bB + i) B(1 + i, bB) = Gamma(1 + i) Gamma(bB) / Gamma(bB + i).
            const PreciseTerm terms[] = {
                {+1, LogGamma, {{aA}, {i}}},     {+1, LogGamma, {{bA}, {bB}}}, {-1, LogGamma, {{aA}, {bA}, {bB}, {i}}},
                {-1, LogGamma, {{i}, {one}}},    {-1, LogGamma, {{bB}}},       {+1, LogGamma, {{bB}, {i}}},
                {-1, LogGamma, {{aA}}},          {-1, LogGamma, {{bA}}},       {+1, LogGamma, {{aA}, {bA}}},
            };
            return precise_sum(terms);
          },
          [aA, bA, bB](std::int64_t index) -> PyResult<PyValue> {
            const PyValue i = PyValue::from_int(index);
            QV_TRY(auto a_i, qv::py_add(aA, i));
            QV_TRY(auto b_i, qv::py_add(bB, i));
            QV_TRY(auto up, qv::py_mul(a_i, b_i));
            QV_TRY(auto shapes, qv::py_add(aA, bA));
            QV_TRY(auto shapes_b, qv::py_add(shapes, bB));
            QV_TRY(auto all_i, qv::py_add(shapes_b, i));
            QV_TRY(auto next, qv::py_add(i, PyValue::from_int(1)));
            QV_TRY(auto down, qv::py_mul(all_i, next));
            return qv::py_truediv(up, down);
          }};
}

}  // namespace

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

  const TermSequence terms = miller_terms(aA, bA, bB);
  // The ratio of the terms is at least 1 exactly while i <= (aA bB - ((aA + bA) + bB)) / (bA + 1): they rise
  // to one peak and fall after it.
  QV_TRY(auto product, qv::py_mul(aA, bB));
  QV_TRY(auto shapes, qv::py_add(aA, bA));
  QV_TRY(auto all_shapes, qv::py_add(shapes, bB));
  QV_TRY(auto lead, qv::py_sub(product, all_shapes));
  QV_TRY(auto bA_plus_one, qv::py_add(bA, PyValue::from_int(1)));
  QV_TRY(auto turn, qv::py_truediv(lead, bA_plus_one));
  QV_TRY(auto peak, first_index_past(turn, 0, count - 1));
  QV_TRY(auto prob_b, sum_unimodal_terms(terms, 0, count - 1, peak));
  const PyValue one = PyValue::from_float(1.0);
  QV_TRY(auto prob_a, qv::py_sub(one, prob_b));
  // Within 1e-3 of 1 the complement keeps fewer than 13 of its digits as 1 minus the sum; its own terms give
  // it all of them, unless they fall too slowly to be summed (then it is not that small, and 1 minus the sum
  // is kept).
  QV_TRY(auto nearly_certain, qv::py_lt(PyValue::from_float(kComplementFrom), prob_b));
  if (nearly_certain) {
    // Far out the ratio of the terms is 1 - (bA + 1) / i: they fall like i^-(1 + bA).
    QV_TRY(auto tail, sum_falling_tail(terms, count, kMaxAbTestTerms, bA));
    if (tail) prob_a = *tail;
  }
  return qv::make_dict({{qv::make_str("prob_a_greater"), prob_a}, {qv::make_str("prob_b_greater"), prob_b}});
}

PyResult<PyValue> ab_test_probability_beta(const PyValue& kwargs) {
  return run_body(kwargs, {{"alpha_a"}, {"beta_a"}, {"alpha_b"}, {"beta_b"}}, compute_ab_test_probability_beta);
}

}  // namespace bayes
