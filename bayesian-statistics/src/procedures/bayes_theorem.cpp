// Bayes' theorem and conditional probability: the posterior of an event and its complement, the law of total
// probability, the predictive values of a diagnostic test, the posterior over several discrete hypotheses
// and the posterior after repeated test results in log-odds form. Also the key callable with which an
// arg-max over list positions is found.
#include <array>
#include <vector>

#include "bayes/frame.hpp"
#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "body_support.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/try.hpp"

namespace bayes {

using qv::PyError;

namespace {

// Gives a reference to the vector held inside the list's own box, without a copy, so the list
// value must stay alive for as long as the reference or a loop over it is in use.
const std::vector<PyValue>& items(const PyValue& list) { return list.payload<qv::ListBox>().items; }

// The products a_i * b_i of zip(a, b), in order.
PyResult<PyValue> pairwise_products(const PyValue& a, const PyValue& b) {
  // Pairing is by position, so both lists must describe the same parts or hypotheses in the same
  // order. For (0.5, 0.5) and (0.2, 0.6) the result is (0.1, 0.3).
  QV_TRY(auto pairs, zip_pairs(a, b));
  std::vector<PyValue> products;
  products.reserve(pairs.size());
  for (const auto& [x, y] : pairs) {
    QV_TRY(auto product, qv::py_mul(x, y));
    products.push_back(std::move(product));
  }
  return qv::make_list(std::move(products));
}

// 0.0 <= x <= 1.0, the upper bound compared only when the lower one holds.
PyResult<bool> outside_unit_interval(const PyValue& x) {
  // True means the value is refused. Both bounds are included, so 0.0 and 1.0 give false, while a
  // NaN fails the first comparison and therefore counts as outside.
  QV_TRY(auto above_zero, qv::py_le(PyValue::from_float(0.0), x));
  if (!above_zero) return true;
  QV_TRY(auto below_one, qv::py_le(x, PyValue::from_float(1.0)));
  return !below_one;
}

// Builds the early answers of the sequential test, where the posterior is exactly 0 or 1. Its keys
// must match those of the dictionary at the end of sequential_test_core, so that callers see one
// shape of result.
PyValue sequential_answer(double posterior, const PyValue& odds) {
  return qv::make_dict({{text("posterior"), PyValue::from_float(posterior)}, {text("posterior_odds"), odds}});
}

}  // namespace

// The lambda captures the list value itself and not a reference to the caller's variable, so the
// callable stays valid after this function returns.
PyValue list_item_key(const PyValue& list) {
  return qv::make_function(
      [list](std::span<const PyValue> args) -> PyResult<PyValue> { return qv::py_getitem(list, first_argument(args)); });
}

// Searches the positions 0 to n - 1, comparing them by the item at each. The result counts from 0:
// for shares (0.2, 0.5, 0.3) it is 1, and callers that report a model or hypothesis number add 1
// to it.
PyResult<PyValue> largest_item_index(const PyValue& list) {
  QV_TRY(auto n, qv::py_len(list));
  return qv::py_min_max_key(int_range(0, n.as_int(), 1), list_item_key(list));
}

// With P(A) = 0.01, P(B|A) = 0.9 and P(B|not A) = 0.05 the joints are 0.009 and 0.0495, so P(B) =
// 0.0585, P(A|B) is about 0.154 and P(not A|B) about 0.846.
PyResult<PyValue> compute_bayes_theorem(const PyValue& p_a, const PyValue& p_b_given_a,
                                        const PyValue& p_b_given_not_a) {
  QV_TRY(auto a, require_probability(p_a, "P(A)", false));
  QV_TRY(auto l1, require_probability(p_b_given_a, "P(B|A)", false));
  QV_TRY(auto l0, require_probability(p_b_given_not_a, "P(B|not A)", false));
  const PyValue one = PyValue::from_float(1.0);
  // Each joint probability is formed again where it is divided, as the total was formed.
  auto joint_a = [&]() { return qv::py_mul(a, l1); };
  auto joint_not_a = [&]() -> PyResult<PyValue> {
    QV_TRY(auto not_a, qv::py_sub(one, a));
    return qv::py_mul(not_a, l0);
  };
  QV_TRY(auto with_a, joint_a());
  QV_TRY(auto without_a, joint_not_a());
  QV_TRY(auto p_b, qv::py_add(with_a, without_a));
  // This has to come before both divisions. The total is 0 when both joints are 0, for example
  // when P(A) = 0 and P(B|not A) = 0.
  QV_TRY(auto impossible, qv::py_le(p_b, PyValue::from_float(0.0)));
  if (impossible) return std::unexpected(PyError::value("P(B) is 0: B cannot occur, so P(A|B) is undefined"));
  QV_TRY(auto numerator, joint_a());
  QV_TRY(auto posterior, qv::py_truediv(numerator, p_b));
  // P(not A|B) from its own numerator, not as 1 - P(A|B), so a small value keeps its digits.
  QV_TRY(auto complement_numerator, joint_not_a());
  QV_TRY(auto complement, qv::py_truediv(complement_numerator, p_b));
  return qv::make_dict(
      {{text("p_a_given_b"), posterior}, {text("p_b"), p_b}, {text("p_not_a_given_b"), complement}});
}

// Priors (0.5, 0.3, 0.2) with conditionals (0.01, 0.02, 0.03) give the joint parts (0.005, 0.006,
// 0.006) and P(B) = 0.017.
PyResult<PyValue> compute_total_probability(const PyValue& priors, const PyValue& conditionals) {
  QV_TRY(auto p, read_probability_vector(priors, "the probabilities of the partition", PyValue::none()));
  QV_TRY(auto n, qv::py_len(p));
  // The partition is read first because its length is handed to this reader: each conditional
  // belongs to the part at the same position.
  QV_TRY(auto c, read_number_list(conditionals, "the conditional probabilities", n, 1));
  QV_TRY(auto outside, any_flagged(c, outside_unit_interval));
  if (outside) return std::unexpected(PyError::value("the conditional probabilities must be between 0 and 1"));
  QV_TRY(auto joint, pairwise_products(p, c));
  // The correctly rounded sum, so the order of the parts does not change P(B); a P(B) of 0 is an answer.
  QV_TRY(auto p_b, qv::py_math_fsum(joint));
  return qv::make_dict({{text("p_b"), p_b}, {text("joint"), joint}});
}

// With prevalence 0.01, sensitivity 0.95 and specificity 0.9 the true positives are 0.0095 and the
// false positives 0.99 * 0.1 = 0.099. P(+) is then 0.1085, the ppv about 0.088 and the npv 0.891 /
// 0.8915, about 0.9994.
PyResult<PyValue> compute_diagnostic_test_predictive_values(const PyValue& prevalence, const PyValue& sensitivity,
                                                            const PyValue& specificity) {
  QV_TRY(auto pi, require_probability(prevalence, "prevalence", false));
  QV_TRY(auto se, require_probability(sensitivity, "sensitivity", false));
  QV_TRY(auto sp, require_probability(specificity, "specificity", false));
  const PyValue one = PyValue::from_float(1.0), zero = PyValue::from_float(0.0);
  // P(+) = pi * Se + (1 - pi) * (1 - Sp); P(-) = 1 - P(+).
  QV_TRY(auto true_positive, qv::py_mul(pi, se));
  QV_TRY(auto healthy, qv::py_sub(one, pi));
  QV_TRY(auto false_positive_rate, qv::py_sub(one, sp));
  QV_TRY(auto false_positive, qv::py_mul(healthy, false_positive_rate));
  QV_TRY(auto p_positive, qv::py_add(true_positive, false_positive));
  QV_TRY(auto p_negative, qv::py_sub(one, p_positive));
  // Each total is a divisor below, so one that is 0 refuses the whole answer, even though the
  // other predictive value could still be formed. Sensitivity 0 with specificity 1 makes P(+) 0;
  // sensitivity 1 with specificity 0 makes P(-) 0.
  QV_TRY(bool undefined, qv::py_le(p_positive, zero));
  if (!undefined) {
    QV_TRY(undefined, qv::py_le(p_negative, zero));
  }
  if (undefined) {
    return std::unexpected(
        PyError::value("a positive (or negative) result is impossible with these values: a predictive value is undefined"));
  }
  QV_TRY(auto ppv_numerator, qv::py_mul(pi, se));
  QV_TRY(auto ppv, qv::py_truediv(ppv_numerator, p_positive));
  QV_TRY(auto healthy_again, qv::py_sub(one, pi));
  QV_TRY(auto npv_numerator, qv::py_mul(healthy_again, sp));
  QV_TRY(auto npv, qv::py_truediv(npv_numerator, p_negative));
  // Both rates are conditional on the test result, not on the true state: the false discovery rate
  // is the share of positives that are healthy, which differs from the false positive rate 1 - Sp.
  QV_TRY(auto false_discovery, qv::py_sub(one, ppv));
  QV_TRY(auto false_omission, qv::py_sub(one, npv));
  return qv::make_dict({{text("ppv"), ppv},
                        {text("npv"), npv},
                        {text("p_positive"), p_positive},
                        {text("false_discovery_rate"), false_discovery},
                        {text("false_omission_rate"), false_omission}});
}

// Priors (0.5, 0.5) with likelihoods (0.2, 0.6) give joints (0.1, 0.3), evidence 0.4, posterior
// (0.25, 0.75) and hypothesis number 2 as the most probable.
PyResult<PyValue> compute_discrete_bayes_posterior(const PyValue& priors, const PyValue& likelihoods) {
  QV_TRY(auto p, read_probability_vector(priors, "the prior probabilities", PyValue::none()));
  QV_TRY(auto n, qv::py_len(p));
  QV_TRY(auto L, read_number_list(likelihoods, "the likelihoods", n, 1));
  // Only negative values are refused. A likelihood may exceed 1, as a density can, and a factor
  // common to all of them cancels in the posterior although it scales the evidence.
  QV_TRY(auto negative, any_flagged(L, [](const PyValue& x) { return qv::py_lt(x, PyValue::from_int(0)); }));
  if (negative) return std::unexpected(PyError::value("the likelihoods must not be negative"));
  QV_TRY(auto joint, pairwise_products(p, L));
  QV_TRY(auto evidence, qv::py_math_fsum(joint));
  // No joint term is negative, so the evidence is positive as soon as one term is. The check
  // protects the divisions that follow.
  QV_TRY(auto impossible, qv::py_le(evidence, PyValue::from_int(0)));
  if (impossible) {
    return std::unexpected(
        PyError::value("the evidence is 0: no hypothesis gives the observation a positive probability"));
  }
  std::vector<PyValue> shares;
  for (const PyValue& j : items(joint)) {
    QV_TRY(auto share, qv::py_truediv(j, evidence));
    shares.push_back(std::move(share));
  }
  const PyValue posterior = qv::make_list(std::move(shares));
  QV_TRY(auto best, largest_item_index(posterior));
  QV_TRY(auto number, qv::py_add(best, PyValue::from_int(1)));
  QV_TRY(auto best_probability, qv::py_getitem(posterior, best));
  return qv::make_dict({{text("posterior"), posterior},
                        {text("evidence"), evidence},
                        {text("map_hypothesis"), number},
                        {text("map_probability"), best_probability}});
}

// Adds count * log(P(result | condition) / P(result | no condition)) to the prior log-odds for
// each kind of result, which treats repeated results as independent given the true state. With
// prevalence 0.01, sensitivity 0.95, specificity 0.9 and two positives, the odds are (1 / 99) *
// 9.5^2, about 0.912, and the posterior is about 0.477.
PyResult<PyValue> sequential_test_core(const PyValue& prevalence, const PyValue& sensitivity,
                                       const PyValue& specificity, const PyValue& positives,
                                       const PyValue& negatives) {
  // The prevalence must lie strictly between 0 and 1, since both logarithms of the prior log-odds
  // need a positive argument. Sensitivity and specificity may reach 0 or 1, and the loop below
  // deals with the zero probabilities this brings.
  QV_TRY(auto pi, require_probability(prevalence, "prevalence", true));
  QV_TRY(auto se, require_probability(sensitivity, "sensitivity", false));
  QV_TRY(auto sp, require_probability(specificity, "specificity", false));
  QV_TRY(auto k, require_whole_at_least(positives, "the number of positive results", 0));
  QV_TRY(auto m, require_whole_at_least(negatives, "the number of negative results", 0));
  QV_TRY(auto results, qv::py_add(k, m));
  QV_TRY(auto none, qv::py_lt(results, PyValue::from_int(1)));
  if (none) return std::unexpected(PyError::value("at least one test result is needed"));

  // The prior log-odds log(pi) - log1p(-pi).
  QV_TRY(auto log_pi, qv::py_math_call("log", pi));
  QV_TRY(auto minus_pi, qv::py_neg(pi));
  QV_TRY(auto log_healthy, qv::py_math_call("log1p", minus_pi));
  QV_TRY(auto lambda, qv::py_sub(log_pi, log_healthy));

  const PyValue one = PyValue::from_float(1.0), zero = PyValue::from_float(0.0);
  QV_TRY(auto false_positive_rate, qv::py_sub(one, sp));
  QV_TRY(auto false_negative_rate, qv::py_sub(one, se));
  // (count, P(result | condition), P(result | no condition)), positives first; the first early answer ends it.
  const std::array<std::array<PyValue, 3>, 2> kinds{{{k, se, false_positive_rate}, {m, false_negative_rate, sp}}};
  for (const auto& [count, with, without] : kinds) {
    // A kind that was not observed must not decide anything: with sensitivity 1 and no negative
    // results, the false negative rate of 0 would otherwise force the posterior to 0.
    if (qv::py_eq(count, PyValue::from_int(0))) continue;
    // A result impossible under both states contradicts the inputs and is an error. This is tested
    // first, because the next check alone would answer it with a posterior of 0.
    QV_TRY(auto with_impossible, qv::py_le(with, zero));
    if (with_impossible) {
      QV_TRY(auto without_impossible, qv::py_le(without, zero));
      if (without_impossible) return std::unexpected(PyError::value("this result is impossible with these values"));
    }
    QV_TRY(auto excludes, qv::py_le(with, zero));
    if (excludes) return sequential_answer(0.0, zero);
    QV_TRY(auto proves, qv::py_le(without, zero));
    if (proves) {
      QV_TRY(auto inf, qv::py_float(text("inf")));
      return sequential_answer(1.0, inf);
    }
    // Both probabilities are above 0 from here on, so both logarithms are finite.
    QV_TRY(auto log_with, qv::py_math_call("log", with));
    QV_TRY(auto log_without, qv::py_math_call("log", without));
    QV_TRY(auto log_ratio, qv::py_sub(log_with, log_without));
    QV_TRY(auto step, qv::py_mul(count, log_ratio));
    QV_TRY(lambda, qv::py_add(lambda, step));
  }

  // The exponentials are taken only where they stay inside the double range.
  PyValue odds;
  // exp(700) is about 1e304, still a finite double, while the exponential overflows a little above
  // 709. From 700 on the odds are given as infinity.
  QV_TRY(auto odds_finite, qv::py_lt(lambda, PyValue::from_int(700)));
  if (odds_finite) {
    QV_TRY(odds, qv::py_math_call("exp", lambda));
  } else {
    QV_TRY(odds, qv::py_float(text("inf")));
  }
  PyValue posterior = zero;
  // Here the exponent is -lambda, so the danger lies at the other end: at -700 or below the
  // posterior keeps its starting value 0. For a large positive lambda the exponential vanishes and
  // the quotient becomes 1.
  QV_TRY(auto posterior_positive, qv::py_lt(PyValue::from_int(-700), lambda));
  if (posterior_positive) {
    QV_TRY(auto minus_lambda, qv::py_neg(lambda));
    QV_TRY(auto e, qv::py_math_call("exp", minus_lambda));
    QV_TRY(auto denominator, qv::py_add(one, e));
    QV_TRY(posterior, qv::py_truediv(one, denominator));
  }
  return qv::make_dict({{text("posterior"), posterior}, {text("posterior_odds"), odds}});
}

// --- Bodies ---

PyResult<PyValue> bayes_theorem(const PyValue& kwargs) {
  return run_body(kwargs, {{"p_a"}, {"p_b_given_a"}, {"p_b_given_not_a"}}, compute_bayes_theorem);
}

PyResult<PyValue> total_probability(const PyValue& kwargs) {
  return run_body(kwargs, {{"priors"}, {"conditionals"}}, compute_total_probability);
}

PyResult<PyValue> diagnostic_test_predictive_values(const PyValue& kwargs) {
  return run_body(kwargs, {{"prevalence"}, {"sensitivity"}, {"specificity"}}, compute_diagnostic_test_predictive_values);
}

PyResult<PyValue> discrete_bayes_posterior(const PyValue& kwargs) {
  return run_body(kwargs, {{"priors"}, {"likelihoods"}}, compute_discrete_bayes_posterior);
}

PyResult<PyValue> sequential_test_posterior(const PyValue& kwargs) {
  // The names follow the parameter order of sequential_test_core. Only the negatives have a
  // default, 0, so a call may give positive results alone.
  return run_body(kwargs,
                  {{"prevalence"}, {"sensitivity"}, {"specificity"}, {"positives"}, {"negatives", true, PyValue::from_int(0)}},
                  sequential_test_core);
}

}  // namespace bayes
