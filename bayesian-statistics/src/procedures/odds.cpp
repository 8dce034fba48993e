// Odds and likelihood ratios: converting between a probability and its odds, Bayes' theorem in odds form
// (pre-test odds times a likelihood ratio), and the likelihood ratios of a diagnostic test from its
// sensitivity and specificity. Each body reads all its inputs before it checks any.
#include "bayes/frame.hpp"
#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "body_support.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_math.hpp"

namespace bayes {

using qv::PyError;

namespace {

// The Float 1.0 of the formulas.
PyValue one() { return PyValue::from_float(1.0); }

// p / (1.0 - p): the odds in favour of a probability.
PyResult<PyValue> odds_of(const PyValue& p) {
  auto rest = qv::py_sub(one(), p);
  if (!rest) return rest;
  return qv::py_truediv(p, *rest);
}

PyResult<bool> below_zero(const PyValue& x) { return qv::py_lt(x, PyValue::from_int(0)); }

}  // namespace

PyResult<PyValue> odds_to_probability(const PyValue& kwargs) {
  auto odds = required_input(kwargs, "odds");
  if (!odds) return odds;
  auto o = require_finite(*odds, "the odds");
  if (!o) return o;
  auto negative = below_zero(*o);
  if (!negative) return std::unexpected(negative.error());
  if (*negative) return std::unexpected(PyError::value("odds must not be negative"));
  // The complement comes from 1 + o itself, not as 1 minus the probability, so small complements keep
  // their digits.
  auto total = qv::py_add(one(), *o);
  if (!total) return total;
  auto probability = qv::py_truediv(*o, *total);
  if (!probability) return probability;
  auto total_again = qv::py_add(one(), *o);
  if (!total_again) return total_again;
  auto complement = qv::py_truediv(one(), *total_again);
  if (!complement) return complement;
  return round_result(qv::make_dict({{text("probability"), *probability}, {text("complement"), *complement}}));
}

PyResult<PyValue> probability_to_odds(const PyValue& kwargs) {
  auto probability = required_input(kwargs, "probability");
  if (!probability) return probability;
  auto p = require_probability(*probability, "the probability", true);
  if (!p) return p;
  auto odds = odds_of(*p);
  if (!odds) return odds;
  auto rest = qv::py_sub(one(), *p);
  if (!rest) return rest;
  auto odds_against = qv::py_truediv(*rest, *p);
  if (!odds_against) return odds_against;
  // log(p) - log1p(-p): ln(1 - p) without forming 1 - p, exact for small p.
  auto log_p = qv::py_math_call("log", *p);
  if (!log_p) return log_p;
  auto minus_p = qv::py_neg(*p);
  if (!minus_p) return minus_p;
  auto log_rest = qv::py_math_call("log1p", *minus_p);
  if (!log_rest) return log_rest;
  auto log_odds = qv::py_sub(*log_p, *log_rest);
  if (!log_odds) return log_odds;
  return round_result(qv::make_dict(
      {{text("odds"), *odds}, {text("odds_against"), *odds_against}, {text("log_odds"), *log_odds}}));
}

PyResult<PyValue> posterior_from_likelihood_ratio(const PyValue& kwargs) {
  auto prior = required_input(kwargs, "prior");
  if (!prior) return prior;
  auto likelihood_ratio = required_input(kwargs, "likelihood_ratio");
  if (!likelihood_ratio) return likelihood_ratio;
  auto p = require_probability(*prior, "the pre-test probability", true);
  if (!p) return p;
  auto lr = require_finite(*likelihood_ratio, "the likelihood ratio");
  if (!lr) return lr;
  auto negative = below_zero(*lr);
  if (!negative) return std::unexpected(negative.error());
  if (*negative) return std::unexpected(PyError::value("a likelihood ratio must not be negative"));
  auto prior_odds = odds_of(*p);
  if (!prior_odds) return prior_odds;
  auto posterior_odds = qv::py_mul(*prior_odds, *lr);
  if (!posterior_odds) return posterior_odds;
  auto total = qv::py_add(one(), *posterior_odds);
  if (!total) return total;
  auto posterior = qv::py_truediv(*posterior_odds, *total);
  if (!posterior) return posterior;
  auto prior_odds_again = odds_of(*p);
  if (!prior_odds_again) return prior_odds_again;
  return round_result(qv::make_dict({{text("posterior"), *posterior},
                                     {text("prior_odds"), *prior_odds_again},
                                     {text("posterior_odds"), *posterior_odds}}));
}

PyResult<PyValue> likelihood_ratios(const PyValue& kwargs) {
  auto sensitivity = required_input(kwargs, "sensitivity");
  if (!sensitivity) return sensitivity;
  auto specificity = required_input(kwargs, "specificity");
  if (!specificity) return specificity;
  auto se = require_probability(*sensitivity, "sensitivity", false);
  if (!se) return se;
  auto sp = require_probability(*specificity, "specificity", false);
  if (!sp) return sp;
  // sp >= 1, se >= 1 or sp <= 0 would make a ratio infinite or undefined; tested in that order.
  const PyValue zero = PyValue::from_float(0.0);
  auto sp_at_one = qv::py_le(one(), *sp);
  if (!sp_at_one) return std::unexpected(sp_at_one.error());
  bool unbounded = *sp_at_one;
  if (!unbounded) {
    auto se_at_one = qv::py_le(one(), *se);
    if (!se_at_one) return std::unexpected(se_at_one.error());
    unbounded = *se_at_one;
  }
  if (!unbounded) {
    auto sp_at_zero = qv::py_le(*sp, zero);
    if (!sp_at_zero) return std::unexpected(sp_at_zero.error());
    unbounded = *sp_at_zero;
  }
  if (unbounded)
    return std::unexpected(PyError::value(
        "sensitivity and specificity must be below 1 (and specificity above 0) for finite ratios"));
  auto false_positive_rate = qv::py_sub(one(), *sp);
  if (!false_positive_rate) return false_positive_rate;
  auto lr_positive = qv::py_truediv(*se, *false_positive_rate);
  if (!lr_positive) return lr_positive;
  auto miss_rate = qv::py_sub(one(), *se);
  if (!miss_rate) return miss_rate;
  auto lr_negative = qv::py_truediv(*miss_rate, *sp);
  if (!lr_negative) return lr_negative;
  auto diagnostic_odds_ratio = qv::py_truediv(*lr_positive, *lr_negative);
  if (!diagnostic_odds_ratio) return diagnostic_odds_ratio;
  return round_result(qv::make_dict({{text("lr_positive"), *lr_positive},
                                     {text("lr_negative"), *lr_negative},
                                     {text("diagnostic_odds_ratio"), *diagnostic_odds_ratio}}));
}

}  // namespace bayes
