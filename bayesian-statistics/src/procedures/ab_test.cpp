// The exact A/B test: P(p_B > p_A) for independent Beta(alpha_a, beta_a) and Beta(alpha_b, beta_b) rates,
// as Miller's finite sum with one term per unit of alpha_b. When P(p_A > p_B) is the much smaller side it is
// summed on its own rather than got as 1 minus a sum near 1, which would leave it with none of its digits:
// by Miller's sum with the roles swapped where a shape allows it, or else by a power series in 1 - p_B that
// converges fast for a large alpha_b, or by Miller's terms from alpha_b on (over all i >= 0 they sum to 1).
#include <optional>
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
constexpr double kComplementKeepsDigits = 1e-5;
// Enough terms of the power series in 1 - p_B once alpha_b is a dozen or more; below that Miller's terms
// from alpha_b on serve.
constexpr std::int64_t kSeriesTerms = 1000;
constexpr const char* kTailTooSlow =
    "P(p_A > p_B) lies below 1e-5 here and the terms of its exact sums fall too slowly (like i to the power "
    "-(1 + beta_a) or -(1 + alpha_b)) to give its digits: the test answers so small a probability when beta_a "
    "or alpha_b is larger";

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

// The terms of P(p_A > p_B) got by integrating the density of p_B against the power series of
// 1 - I_x(aA, bA) = I_(1 - x)(bA, aA) in 1 - x: c(j) = (aA + bA)_j / (bA + 1)_j B(nB + aA, bA + bB + j)
// / (bA B(aA, bA) B(nB, bB)), with ratio c(j + 1) / c(j) = ((aA + bA + j)(bA + bB + j)) / ((bA + 1 + j)
// ((aA + bA) + bB + nB + j)). All are positive and they fall from the first on, far out like j^-(1 + nB),
// so for a large alpha_b a handful of them hold the whole sum.
TermSequence upper_tail_series_terms(const PyValue& aA, const PyValue& bA, const PyValue& nB, const PyValue& bB) {
  return {[aA, bA, nB, bB](std::int64_t index) {
            const PyValue j = PyValue::from_int(index);
            const PyValue one = PyValue::from_int(1);
            using enum PreciseFunction;
            // bA B(aA, bA) (bA + 1)_j / (aA + bA)_j = Gamma(aA) Gamma(bA + 1 + j) / Gamma(aA + bA + j).
            const PreciseTerm terms[] = {
                {+1, LogGamma, {{aA}, {bA}, {j}}},  {-1, LogGamma, {{bA}, {one}, {j}}},
                {+1, LogGamma, {{nB}, {aA}}},       {+1, LogGamma, {{bA}, {bB}, {j}}},
                {-1, LogGamma, {{aA}, {bA}, {bB}, {nB}, {j}}},
                {-1, LogGamma, {{aA}}},             {-1, LogGamma, {{nB}}},
                {-1, LogGamma, {{bB}}},             {+1, LogGamma, {{nB}, {bB}}},
            };
            return precise_sum(terms);
          },
          [aA, bA, nB, bB](std::int64_t index) -> PyResult<PyValue> {
            const PyValue j = PyValue::from_int(index);
            QV_TRY(auto shapes, qv::py_add(aA, bA));
            QV_TRY(auto shapes_j, qv::py_add(shapes, j));
            QV_TRY(auto failures_j, qv::py_add(bA, bB));
            QV_TRY(auto failures_jj, qv::py_add(failures_j, j));
            QV_TRY(auto up, qv::py_mul(shapes_j, failures_jj));
            QV_TRY(auto b_one, qv::py_add(bA, PyValue::from_int(1)));
            QV_TRY(auto b_one_j, qv::py_add(b_one, j));
            QV_TRY(auto shapes_b, qv::py_add(shapes, bB));
            QV_TRY(auto all_shapes, qv::py_add(shapes_b, nB));
            QV_TRY(auto all_j, qv::py_add(all_shapes, j));
            QV_TRY(auto down, qv::py_mul(b_one_j, all_j));
            return qv::py_truediv(up, down);
          }};
}

// P(p_2 > p_1) for p_1 ~ Beta(a1, b1) and p_2 ~ Beta(count, b2): the sum of Miller's terms below count. Their
// ratio is at least 1 exactly while i <= (a1 b2 - ((a1 + b1) + b2)) / (b1 + 1): they rise to one peak and
// fall after it.
PyResult<PyValue> miller_sum(const PyValue& a1, const PyValue& b1, std::int64_t count, const PyValue& b2) {
  QV_TRY(auto product, qv::py_mul(a1, b2));
  QV_TRY(auto shapes, qv::py_add(a1, b1));
  QV_TRY(auto all_shapes, qv::py_add(shapes, b2));
  QV_TRY(auto lead, qv::py_sub(product, all_shapes));
  QV_TRY(auto b1_plus_one, qv::py_add(b1, PyValue::from_int(1)));
  QV_TRY(auto turn, qv::py_truediv(lead, b1_plus_one));
  QV_TRY(auto peak, first_index_past(turn, 0, count - 1));
  return sum_unimodal_terms(miller_terms(a1, b1, b2), 0, count - 1, peak);
}

// A shape that is a whole number from 1 to the cap, as a count of Miller's terms; none otherwise.
PyResult<std::optional<std::int64_t>> whole_count(const PyValue& shape) {
  QV_TRY(auto below, qv::py_lt(shape, PyValue::from_int(1)));
  QV_TRY(auto above, qv::py_lt(PyValue::from_int(kMaxAbTestTerms), shape));
  if (below || above) return std::optional<std::int64_t>();
  QV_TRY(auto whole, qv::py_int(shape));
  if (!qv::py_eq(whole, shape)) return std::optional<std::int64_t>();
  QV_TRY(auto n, qv::value_to_i64(whole));
  return std::optional<std::int64_t>(n);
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

  QV_TRY(auto prob_b, miller_sum(aA, bA, count, bB));
  const PyValue one = PyValue::from_float(1.0);
  QV_TRY(auto prob_a, qv::py_sub(one, prob_b));
  // Within 1e-3 of 1 the complement keeps fewer than 13 of its digits as 1 minus the sum, so it is summed on
  // its own: by Miller's sum with A and B swapped when alpha_a is whole, or for the failure rates 1 - p (which
  // swap the order) when beta_b is whole, else by the power series in 1 - p_B or Miller's terms from alpha_b
  // on. Where none of these serves, 1 minus the sum still holds 11 digits of a complement above 1e-5; below
  // that it holds none, and the inputs are refused rather than answered wrongly.
  QV_TRY(auto nearly_certain, qv::py_lt(PyValue::from_float(kComplementFrom), prob_b));
  if (!nearly_certain) {
    return qv::make_dict({{qv::make_str("prob_a_greater"), prob_a}, {qv::make_str("prob_b_greater"), prob_b}});
  }
  QV_TRY(auto swapped, whole_count(aA));
  QV_TRY(auto reflected, whole_count(bB));
  if (swapped) {
    QV_TRY(prob_a, miller_sum(PyValue::from_float(static_cast<double>(count)), bB, *swapped, bA));
  } else if (reflected) {
    QV_TRY(prob_a, miller_sum(bA, aA, *reflected, PyValue::from_float(static_cast<double>(count))));
  } else {
    // Far out the ratio of the terms is 1 - (bA + 1) / i: they fall like i^-(1 + bA).
    QV_TRY(auto tail, sum_falling_tail(upper_tail_series_terms(aA, bA, nB, bB), 0, kSeriesTerms, nB));
    if (!tail) {
      QV_TRY(tail, sum_falling_tail(miller_terms(aA, bA, bB), count, kMaxAbTestTerms, bA));
    }
    if (tail) {
      prob_a = *tail;
    } else {
      QV_TRY(auto unresolved, qv::py_lt(prob_a, PyValue::from_float(kComplementKeepsDigits)));
      if (unresolved) return std::unexpected(qv::PyError::value(kTailTooSlow));
    }
  }
  return qv::make_dict({{qv::make_str("prob_a_greater"), prob_a}, {qv::make_str("prob_b_greater"), prob_b}});
}

PyResult<PyValue> ab_test_probability_beta(const PyValue& kwargs) {
  return run_body(kwargs, {{"alpha_a"}, {"beta_a"}, {"alpha_b"}, {"beta_b"}}, compute_ab_test_probability_beta);
}

}  // namespace bayes
