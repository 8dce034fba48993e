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
#include "qv/try.hpp"

namespace bayes {

using qv::PyError;

namespace {

// The Float 1.0 of the formulas.
PyValue one() { return PyValue::from_float(1.0); }

// p / (1.0 - p): the odds in favour of a probability.
PyResult<PyValue> odds_of(const PyValue& p) {
  QV_TRY(auto rest, qv::py_sub(one(), p));
  return qv::py_truediv(p, rest);
}

PyResult<bool> below_zero(const PyValue& x) { return qv::py_lt(x, PyValue::from_int(0)); }

}  // namespace

PyResult<PyValue> odds_to_probability(const PyValue& kwargs) {
  QV_TRY(auto odds, required_input(kwargs, "odds"));
  QV_TRY(auto o, require_finite(odds, "the odds"));
  QV_TRY(auto negative, below_zero(o));
  if (negative) return std::unexpected(PyError::value("odds must not be negative"));
  // The complement comes from 1 + o itself, not as 1 minus the probability, so small complements keep
  // their digits.
  QV_TRY(auto total, qv::py_add(one(), o));
  QV_TRY(auto probability, qv::py_truediv(o, total));
  QV_TRY(auto total_again, qv::py_add(one(), o));
  QV_TRY(auto complement, qv::py_truediv(one(), total_again));
  return round_result(qv::make_dict({{text("probability"), probability}, {text("complement"), complement}}));
}

PyResult<PyValue> probability_to_odds(const PyValue& kwargs) {
  QV_TRY(auto probability, required_input(kwargs, "probability"));
  QV_TRY(auto p, require_probability(probability, "the probability", true));
  QV_TRY(auto odds, odds_of(p));
  QV_TRY(auto rest, qv::py_sub(one(), p));
  QV_TRY(auto odds_against, qv::py_truediv(rest, p));
  // log(p) - log1p(-p): ln(1 - p) without forming 1 - p, exact for small p.
  QV_TRY(auto log_p, qv::py_math_call("log", p));
  QV_TRY(auto minus_p, qv::py_neg(p));
  QV_TRY(auto log_rest, qv::py_math_call("log1p", minus_p));
  QV_TRY(auto log_odds, qv::py_sub(log_p, log_rest));
  return round_result(qv::make_dict(
      {{text("odds"), odds}, {text("odds_against"), odds_against}, {text("log_odds"), log_odds}}));
}

PyResult<PyValue> posterior_from_likelihood_ratio(const PyValue& kwargs) {
  QV_TRY(auto prior, required_input(kwargs, "prior"));
  QV_TRY(auto likelihood_ratio, required_input(kwargs, "likelihood_ratio"));
  QV_TRY(auto p, require_probability(prior, "the pre-test probability", true));
  QV_TRY(auto lr, require_finite(likelihood_ratio, "the likelihood ratio"));
  QV_TRY(auto negative, below_zero(lr));
  if (negative) return std::unexpected(PyError::value("a likelihood ratio must not be negative"));
  QV_TRY(auto prior_odds, odds_of(p));
  QV_TRY(auto posterior_odds, qv::py_mul(prior_odds, lr));
  QV_TRY(auto total, qv::py_add(one(), posterior_odds));
  QV_TRY(auto posterior, qv::py_truediv(posterior_odds, total));
  QV_TRY(auto prior_odds_again, odds_of(p));
  return round_result(qv::make_dict({{text("posterior"), posterior},
                                     {text("prior_odds"), prior_odds_again},
                                     {text("posterior_odds"), posterior_odds}}));
}

PyResult<PyValue> likelihood_ratios(const PyValue& kwargs) {
  QV_TRY(auto sensitivity, required_input(kwargs, "sensitivity"));
  QV_TRY(auto specificity, required_input(kwargs, "specificity"));
  QV_TRY(auto se, require_probability(sensitivity, "sensitivity", false));
  QV_TRY(auto sp, require_probability(specificity, "specificity", false));
  // sp >= 1, se >= 1 or sp <= 0 would make a ratio infinite or undefined; tested in that order.
  const PyValue zero = PyValue::from_float(0.0);
  QV_TRY(bool unbounded, qv::py_le(one(), sp));
  if (!unbounded) {
    QV_TRY(unbounded, qv::py_le(one(), se));
  }
  if (!unbounded) {
    QV_TRY(unbounded, qv::py_le(sp, zero));
  }
  if (unbounded)
    return std::unexpected(PyError::value(
        "sensitivity and specificity must be below 1 (and specificity above 0) for finite ratios"));
  QV_TRY(auto false_positive_rate, qv::py_sub(one(), sp));
  QV_TRY(auto lr_positive, qv::py_truediv(se, false_positive_rate));
  QV_TRY(auto miss_rate, qv::py_sub(one(), se));
  QV_TRY(auto lr_negative, qv::py_truediv(miss_rate, sp));
  QV_TRY(auto diagnostic_odds_ratio, qv::py_truediv(lr_positive, lr_negative));
  return round_result(qv::make_dict({{text("lr_positive"), lr_positive},
                                     {text("lr_negative"), lr_negative},
                                     {text("diagnostic_odds_ratio"), diagnostic_odds_ratio}}));
}

}  // namespace bayes
