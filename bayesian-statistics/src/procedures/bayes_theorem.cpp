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

namespace bayes {

using qv::PyError;

namespace {

const std::vector<PyValue>& items(const PyValue& list) { return list.payload<qv::ListBox>().items; }

// The products a_i * b_i of zip(a, b), in order.
PyResult<PyValue> pairwise_products(const PyValue& a, const PyValue& b) {
  auto pairs = zip_pairs(a, b);
  if (!pairs) return std::unexpected(pairs.error());
  std::vector<PyValue> products;
  products.reserve(pairs->size());
  for (const auto& [x, y] : *pairs) {
    auto product = qv::py_mul(x, y);
    if (!product) return product;
    products.push_back(std::move(*product));
  }
  return qv::make_list(std::move(products));
}

// 0.0 <= x <= 1.0, the upper bound compared only when the lower one holds.
PyResult<bool> outside_unit_interval(const PyValue& x) {
  auto above_zero = qv::py_le(PyValue::from_float(0.0), x);
  if (!above_zero) return above_zero;
  if (!*above_zero) return true;
  auto below_one = qv::py_le(x, PyValue::from_float(1.0));
  if (!below_one) return below_one;
  return !*below_one;
}

PyValue sequential_answer(double posterior, const PyValue& odds) {
  return qv::make_dict({{text("posterior"), PyValue::from_float(posterior)}, {text("posterior_odds"), odds}});
}

}  // namespace

PyValue list_item_key(const PyValue& list) {
  return qv::make_function(
      [list](std::span<const PyValue> args) -> PyResult<PyValue> { return qv::py_getitem(list, first_argument(args)); });
}

PyResult<PyValue> largest_item_index(const PyValue& list) {
  auto n = qv::py_len(list);
  if (!n) return n;
  return qv::py_min_max_key(int_range(0, n->as_int(), 1), list_item_key(list));
}

PyResult<PyValue> compute_bayes_theorem(const PyValue& p_a, const PyValue& p_b_given_a,
                                        const PyValue& p_b_given_not_a) {
  auto a = require_probability(p_a, "P(A)", false);
  if (!a) return a;
  auto l1 = require_probability(p_b_given_a, "P(B|A)", false);
  if (!l1) return l1;
  auto l0 = require_probability(p_b_given_not_a, "P(B|not A)", false);
  if (!l0) return l0;
  const PyValue one = PyValue::from_float(1.0);
  // Each joint probability is formed again where it is divided, as the total was formed.
  auto joint_a = [&]() { return qv::py_mul(*a, *l1); };
  auto joint_not_a = [&]() -> PyResult<PyValue> {
    auto not_a = qv::py_sub(one, *a);
    if (!not_a) return not_a;
    return qv::py_mul(*not_a, *l0);
  };
  auto with_a = joint_a();
  if (!with_a) return with_a;
  auto without_a = joint_not_a();
  if (!without_a) return without_a;
  auto p_b = qv::py_add(*with_a, *without_a);
  if (!p_b) return p_b;
  auto impossible = qv::py_le(*p_b, PyValue::from_float(0.0));
  if (!impossible) return std::unexpected(impossible.error());
  if (*impossible) return std::unexpected(PyError::value("P(B) is 0: B cannot occur, so P(A|B) is undefined"));
  auto numerator = joint_a();
  if (!numerator) return numerator;
  auto posterior = qv::py_truediv(*numerator, *p_b);
  if (!posterior) return posterior;
  // P(not A|B) from its own numerator, not as 1 - P(A|B), so a small value keeps its digits.
  auto complement_numerator = joint_not_a();
  if (!complement_numerator) return complement_numerator;
  auto complement = qv::py_truediv(*complement_numerator, *p_b);
  if (!complement) return complement;
  return qv::make_dict(
      {{text("p_a_given_b"), *posterior}, {text("p_b"), *p_b}, {text("p_not_a_given_b"), *complement}});
}

PyResult<PyValue> compute_total_probability(const PyValue& priors, const PyValue& conditionals) {
  auto p = read_probability_vector(priors, "the probabilities of the partition", PyValue::none());
  if (!p) return p;
  auto n = qv::py_len(*p);
  if (!n) return n;
  auto c = read_number_list(conditionals, "the conditional probabilities", *n, 1);
  if (!c) return c;
  auto outside = any_flagged(*c, outside_unit_interval);
  if (!outside) return std::unexpected(outside.error());
  if (*outside) return std::unexpected(PyError::value("the conditional probabilities must be between 0 and 1"));
  auto joint = pairwise_products(*p, *c);
  if (!joint) return joint;
  // The correctly rounded sum, so the order of the parts does not change P(B); a P(B) of 0 is an answer.
  auto p_b = qv::py_math_fsum(*joint);
  if (!p_b) return p_b;
  return qv::make_dict({{text("p_b"), *p_b}, {text("joint"), *joint}});
}

PyResult<PyValue> compute_diagnostic_test_predictive_values(const PyValue& prevalence, const PyValue& sensitivity,
                                                            const PyValue& specificity) {
  auto pi = require_probability(prevalence, "prevalence", false);
  if (!pi) return pi;
  auto se = require_probability(sensitivity, "sensitivity", false);
  if (!se) return se;
  auto sp = require_probability(specificity, "specificity", false);
  if (!sp) return sp;
  const PyValue one = PyValue::from_float(1.0), zero = PyValue::from_float(0.0);
  // P(+) = pi * Se + (1 - pi) * (1 - Sp); P(-) = 1 - P(+).
  auto true_positive = qv::py_mul(*pi, *se);
  if (!true_positive) return true_positive;
  auto healthy = qv::py_sub(one, *pi);
  if (!healthy) return healthy;
  auto false_positive_rate = qv::py_sub(one, *sp);
  if (!false_positive_rate) return false_positive_rate;
  auto false_positive = qv::py_mul(*healthy, *false_positive_rate);
  if (!false_positive) return false_positive;
  auto p_positive = qv::py_add(*true_positive, *false_positive);
  if (!p_positive) return p_positive;
  auto p_negative = qv::py_sub(one, *p_positive);
  if (!p_negative) return p_negative;
  auto no_positive = qv::py_le(*p_positive, zero);
  if (!no_positive) return std::unexpected(no_positive.error());
  bool undefined = *no_positive;
  if (!undefined) {
    auto no_negative = qv::py_le(*p_negative, zero);
    if (!no_negative) return std::unexpected(no_negative.error());
    undefined = *no_negative;
  }
  if (undefined) {
    return std::unexpected(
        PyError::value("a positive (or negative) result is impossible with these values: a predictive value is undefined"));
  }
  auto ppv_numerator = qv::py_mul(*pi, *se);
  if (!ppv_numerator) return ppv_numerator;
  auto ppv = qv::py_truediv(*ppv_numerator, *p_positive);
  if (!ppv) return ppv;
  auto healthy_again = qv::py_sub(one, *pi);
  if (!healthy_again) return healthy_again;
  auto npv_numerator = qv::py_mul(*healthy_again, *sp);
  if (!npv_numerator) return npv_numerator;
  auto npv = qv::py_truediv(*npv_numerator, *p_negative);
  if (!npv) return npv;
  auto false_discovery = qv::py_sub(one, *ppv);
  if (!false_discovery) return false_discovery;
  auto false_omission = qv::py_sub(one, *npv);
  if (!false_omission) return false_omission;
  return qv::make_dict({{text("ppv"), *ppv},
                        {text("npv"), *npv},
                        {text("p_positive"), *p_positive},
                        {text("false_discovery_rate"), *false_discovery},
                        {text("false_omission_rate"), *false_omission}});
}

PyResult<PyValue> compute_discrete_bayes_posterior(const PyValue& priors, const PyValue& likelihoods) {
  auto p = read_probability_vector(priors, "the prior probabilities", PyValue::none());
  if (!p) return p;
  auto n = qv::py_len(*p);
  if (!n) return n;
  auto L = read_number_list(likelihoods, "the likelihoods", *n, 1);
  if (!L) return L;
  auto negative = any_flagged(*L, [](const PyValue& x) { return qv::py_lt(x, PyValue::from_int(0)); });
  if (!negative) return std::unexpected(negative.error());
  if (*negative) return std::unexpected(PyError::value("the likelihoods must not be negative"));
  auto joint = pairwise_products(*p, *L);
  if (!joint) return joint;
  auto evidence = qv::py_math_fsum(*joint);
  if (!evidence) return evidence;
  auto impossible = qv::py_le(*evidence, PyValue::from_int(0));
  if (!impossible) return std::unexpected(impossible.error());
  if (*impossible) {
    return std::unexpected(
        PyError::value("the evidence is 0: no hypothesis gives the observation a positive probability"));
  }
  std::vector<PyValue> shares;
  for (const PyValue& j : items(*joint)) {
    auto share = qv::py_truediv(j, *evidence);
    if (!share) return share;
    shares.push_back(std::move(*share));
  }
  const PyValue posterior = qv::make_list(std::move(shares));
  auto best = largest_item_index(posterior);
  if (!best) return best;
  auto number = qv::py_add(*best, PyValue::from_int(1));
  if (!number) return number;
  auto best_probability = qv::py_getitem(posterior, *best);
  if (!best_probability) return best_probability;
  return qv::make_dict({{text("posterior"), posterior},
                        {text("evidence"), *evidence},
                        {text("map_hypothesis"), *number},
                        {text("map_probability"), *best_probability}});
}

PyResult<PyValue> sequential_test_core(const PyValue& prevalence, const PyValue& sensitivity,
                                       const PyValue& specificity, const PyValue& positives,
                                       const PyValue& negatives) {
  auto pi = require_probability(prevalence, "prevalence", true);
  if (!pi) return pi;
  auto se = require_probability(sensitivity, "sensitivity", false);
  if (!se) return se;
  auto sp = require_probability(specificity, "specificity", false);
  if (!sp) return sp;
  auto k = require_whole_at_least(positives, "the number of positive results", 0);
  if (!k) return k;
  auto m = require_whole_at_least(negatives, "the number of negative results", 0);
  if (!m) return m;
  auto results = qv::py_add(*k, *m);
  if (!results) return results;
  auto none = qv::py_lt(*results, PyValue::from_int(1));
  if (!none) return std::unexpected(none.error());
  if (*none) return std::unexpected(PyError::value("at least one test result is needed"));

  // The prior log-odds log(pi) - log1p(-pi).
  auto log_pi = qv::py_math_call("log", *pi);
  if (!log_pi) return log_pi;
  auto minus_pi = qv::py_neg(*pi);
  if (!minus_pi) return minus_pi;
  auto log_healthy = qv::py_math_call("log1p", *minus_pi);
  if (!log_healthy) return log_healthy;
  auto lambda = qv::py_sub(*log_pi, *log_healthy);
  if (!lambda) return lambda;

  const PyValue one = PyValue::from_float(1.0), zero = PyValue::from_float(0.0);
  auto false_positive_rate = qv::py_sub(one, *sp);
  if (!false_positive_rate) return false_positive_rate;
  auto false_negative_rate = qv::py_sub(one, *se);
  if (!false_negative_rate) return false_negative_rate;
  // (count, P(result | condition), P(result | no condition)), positives first; the first early answer ends it.
  const std::array<std::array<PyValue, 3>, 2> kinds{{{*k, *se, *false_positive_rate}, {*m, *false_negative_rate, *sp}}};
  for (const auto& [count, with, without] : kinds) {
    if (qv::py_eq(count, PyValue::from_int(0))) continue;
    auto with_impossible = qv::py_le(with, zero);
    if (!with_impossible) return std::unexpected(with_impossible.error());
    if (*with_impossible) {
      auto without_impossible = qv::py_le(without, zero);
      if (!without_impossible) return std::unexpected(without_impossible.error());
      if (*without_impossible) return std::unexpected(PyError::value("this result is impossible with these values"));
    }
    auto excludes = qv::py_le(with, zero);
    if (!excludes) return std::unexpected(excludes.error());
    if (*excludes) return sequential_answer(0.0, zero);
    auto proves = qv::py_le(without, zero);
    if (!proves) return std::unexpected(proves.error());
    if (*proves) {
      auto inf = qv::py_float(text("inf"));
      if (!inf) return inf;
      return sequential_answer(1.0, *inf);
    }
    auto log_with = qv::py_math_call("log", with);
    if (!log_with) return log_with;
    auto log_without = qv::py_math_call("log", without);
    if (!log_without) return log_without;
    auto log_ratio = qv::py_sub(*log_with, *log_without);
    if (!log_ratio) return log_ratio;
    auto step = qv::py_mul(count, *log_ratio);
    if (!step) return step;
    lambda = qv::py_add(*lambda, *step);
    if (!lambda) return lambda;
  }

  // The exponentials are taken only where they stay inside the double range.
  PyValue odds;
  auto odds_finite = qv::py_lt(*lambda, PyValue::from_int(700));
  if (!odds_finite) return std::unexpected(odds_finite.error());
  if (*odds_finite) {
    auto e = qv::py_math_call("exp", *lambda);
    if (!e) return e;
    odds = std::move(*e);
  } else {
    auto inf = qv::py_float(text("inf"));
    if (!inf) return inf;
    odds = std::move(*inf);
  }
  PyValue posterior = zero;
  auto posterior_positive = qv::py_lt(PyValue::from_int(-700), *lambda);
  if (!posterior_positive) return std::unexpected(posterior_positive.error());
  if (*posterior_positive) {
    auto minus_lambda = qv::py_neg(*lambda);
    if (!minus_lambda) return minus_lambda;
    auto e = qv::py_math_call("exp", *minus_lambda);
    if (!e) return e;
    auto denominator = qv::py_add(one, *e);
    if (!denominator) return denominator;
    auto p = qv::py_truediv(one, *denominator);
    if (!p) return p;
    posterior = std::move(*p);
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
  return run_body(kwargs,
                  {{"prevalence"}, {"sensitivity"}, {"specificity"}, {"positives"}, {"negatives", true, PyValue::from_int(0)}},
                  sequential_test_core);
}

}  // namespace bayes
