// Monte Carlo estimates from a run the user has already made: a plain integral estimate with its standard
// error, the number of draws for a target half-width, the importance-sampling, stratified and control-variate
// estimates. Nothing is drawn here; every output is a fixed function of the given sample summaries.
#include "bayes/frame.hpp"
#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "bayes/special.hpp"
#include "body_support.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "term_lists.hpp"

namespace bayes {

using qv::PyError;

namespace {

// The sum of squared deviations (x_i - centre)^2.
PyResult<PyValue> squared_deviations(const PyValue& xs, const PyValue& centre) {
  const auto& x = list_items(xs);
  return sum_of_terms(x.size(), [&](std::size_t i) -> PyResult<PyValue> {
    auto d = qv::py_sub(x[i], centre);
    if (!d) return d;
    return square(*d);
  });
}

// The sum of the products a_i * b_i over two lists of one length.
PyResult<PyValue> sum_of_products(const PyValue& as, const PyValue& bs) {
  const auto& a = list_items(as);
  const auto& b = list_items(bs);
  return sum_of_terms(a.size(), [&](std::size_t i) { return qv::py_mul(a[i], b[i]); });
}

PyResult<bool> is_positive(const PyValue& x) { return qv::py_lt(PyValue::from_int(0), x); }

}  // namespace

PyResult<PyValue> monte_carlo_integration(const PyValue& kwargs) {
  auto values = required_input(kwargs, "values");
  if (!values) return values;
  auto lower = required_input(kwargs, "lower");
  if (!lower) return lower;
  auto upper = required_input(kwargs, "upper");
  if (!upper) return upper;

  auto x = read_number_list(*values, "the function values", PyValue::none(), 2);
  if (!x) return x;
  auto a = require_finite(*lower, "the lower limit");
  if (!a) return a;
  auto b = require_finite(*upper, "the upper limit");
  if (!b) return b;
  auto empty = qv::py_le(*b, *a);
  if (!empty) return std::unexpected(empty.error());
  if (*empty) return std::unexpected(PyError::value("the upper limit must exceed the lower limit"));

  auto m = list_mean(*x);
  if (!m) return m;
  auto n = qv::py_len(*x);
  if (!n) return n;
  // The sample standard deviation, divisor n - 1.
  auto ss = squared_deviations(*x, *m);
  if (!ss) return ss;
  auto dof = qv::py_sub(*n, PyValue::from_int(1));
  if (!dof) return dof;
  auto variance = qv::py_truediv(*ss, *dof);
  if (!variance) return variance;
  auto s = qv::py_math_call("sqrt", *variance);
  if (!s) return s;

  auto width = qv::py_sub(*b, *a);
  if (!width) return width;
  auto estimate = qv::py_mul(*width, *m);
  if (!estimate) return estimate;
  auto spread = qv::py_mul(*width, *s);
  if (!spread) return spread;
  auto root_n = qv::py_math_call("sqrt", *n);
  if (!root_n) return root_n;
  auto standard_error = qv::py_truediv(*spread, *root_n);
  if (!standard_error) return standard_error;
  return round_result(
      qv::make_dict({{text("estimate"), *estimate}, {text("standard_error"), *standard_error}, {text("n"), *n}}));
}

PyResult<PyValue> monte_carlo_sample_size(const PyValue& kwargs) {
  auto sigma = required_input(kwargs, "sigma");
  if (!sigma) return sigma;
  auto half_width = required_input(kwargs, "half_width");
  if (!half_width) return half_width;
  auto level = optional_input(kwargs, "level");
  if (!level) return level;

  auto sd = require_positive(*sigma, "the standard deviation");
  if (!sd) return sd;
  auto E = require_positive(*half_width, "the half-width");
  if (!E) return E;
  auto c = read_level(*level);
  if (!c) return c;

  auto p = upper_tail_point(*c);
  if (!p) return p;
  auto z = normal_quantile(*p);
  if (!z) return z;
  auto spread = qv::py_mul(*z, *sd);
  if (!spread) return spread;
  auto ratio = qv::py_truediv(*spread, *E);
  if (!ratio) return ratio;
  auto squared = square(*ratio);
  if (!squared) return squared;
  // Less 1e-9 before rounding up, so a square a hair above a whole number k still asks for k draws.
  auto reduced = qv::py_sub(*squared, PyValue::from_float(1e-9));
  if (!reduced) return reduced;
  auto draws = qv::py_math_call("ceil", *reduced);
  if (!draws) return draws;
  auto target = qv::py_truediv(*E, *z);
  if (!target) return target;
  return round_result(
      qv::make_dict({{text("draws"), *draws}, {text("z"), *z}, {text("standard_error_target"), *target}}));
}

PyResult<PyValue> importance_sampling_core(const PyValue& values, const PyValue& target_density,
                                           const PyValue& proposal_density) {
  auto f = read_number_list(values, "the function values", PyValue::none(), 2);
  if (!f) return f;
  auto n = qv::py_len(*f);
  if (!n) return n;
  auto p = read_number_list(target_density, "the target densities", *n, 1);
  if (!p) return p;
  auto q = read_number_list(proposal_density, "the proposal densities", *n, 1);
  if (!q) return q;

  auto bad_proposal = any_flagged(*q, [](const PyValue& x) { return qv::py_le(x, PyValue::from_int(0)); });
  if (!bad_proposal) return std::unexpected(bad_proposal.error());
  bool refused = *bad_proposal;
  if (!refused) {
    auto negative = any_flagged(*p, [](const PyValue& x) { return qv::py_lt(x, PyValue::from_int(0)); });
    if (!negative) return std::unexpected(negative.error());
    refused = *negative;
  }
  if (!refused) {
    auto some_positive = any_flagged(*p, is_positive);
    if (!some_positive) return std::unexpected(some_positive.error());
    refused = !*some_positive;
  }
  if (refused) {
    return std::unexpected(
        PyError::value("proposal densities must be positive and target densities non-negative (not all zero)"));
  }

  const auto& pi = list_items(*p);
  const auto& qi = list_items(*q);
  auto w = list_of_terms(pi.size(), [&](std::size_t i) { return qv::py_truediv(pi[i], qi[i]); });
  if (!w) return w;
  auto S = qv::py_math_fsum(*w);
  if (!S) return S;
  auto weighted_sum = sum_of_products(*w, *f);
  if (!weighted_sum) return weighted_sum;
  auto estimate = qv::py_truediv(*weighted_sum, *S);
  if (!estimate) return estimate;
  auto unnormalized = qv::py_truediv(*weighted_sum, *n);
  if (!unnormalized) return unnormalized;
  auto S_squared = qv::py_mul(*S, *S);
  if (!S_squared) return S_squared;
  auto sum_w_squared = sum_of_products(*w, *w);
  if (!sum_w_squared) return sum_w_squared;
  auto ess = qv::py_truediv(*S_squared, *sum_w_squared);
  if (!ess) return ess;
  return qv::make_dict({{text("estimate"), *estimate},
                        {text("unnormalized_estimate"), *unnormalized},
                        {text("effective_sample_size"), *ess}});
}

PyResult<PyValue> importance_sampling_estimate(const PyValue& kwargs) {
  return run_body(kwargs, {{"values"}, {"target_density"}, {"proposal_density"}}, importance_sampling_core);
}

PyResult<PyValue> stratified_sampling_core(const PyValue& weights, const PyValue& means, const PyValue& sds,
                                           const PyValue& sizes) {
  auto W = read_probability_vector(weights, "the stratum weights", PyValue::none());
  if (!W) return W;
  auto k = qv::py_len(*W);
  if (!k) return k;
  auto m = read_number_list(means, "the stratum means", *k, 1);
  if (!m) return m;
  auto s = read_number_list(sds, "the stratum standard deviations", *k, 1);
  if (!s) return s;
  auto n = read_number_list(sizes, "the stratum sample sizes", *k, 1);
  if (!n) return n;

  auto negative_sd = any_flagged(*s, [](const PyValue& x) { return qv::py_lt(x, PyValue::from_int(0)); });
  if (!negative_sd) return std::unexpected(negative_sd.error());
  bool refused = *negative_sd;
  if (!refused) {
    auto not_size = any_flagged(*n, [](const PyValue& x) -> PyResult<bool> {
      auto below = qv::py_lt(x, PyValue::from_int(1));
      if (!below || *below) return below;
      auto whole = qv::py_int(x);
      if (!whole) return std::unexpected(whole.error());
      return !qv::py_eq(x, *whole);
    });
    if (!not_size) return std::unexpected(not_size.error());
    refused = *not_size;
  }
  if (refused) {
    return std::unexpected(
        PyError::value("standard deviations must be >= 0 and sample sizes whole numbers >= 1"));
  }

  auto estimate = sum_of_products(*W, *m);
  if (!estimate) return estimate;
  const auto& Wh = list_items(*W);
  const auto& sh = list_items(*s);
  const auto& nh = list_items(*n);
  auto variance = sum_of_terms(Wh.size(), [&](std::size_t h) -> PyResult<PyValue> {
    auto spread = qv::py_mul(Wh[h], sh[h]);
    if (!spread) return spread;
    auto squared = square(*spread);
    if (!squared) return squared;
    return qv::py_truediv(*squared, nh[h]);
  });
  if (!variance) return variance;
  auto standard_error = qv::py_math_call("sqrt", *variance);
  if (!standard_error) return standard_error;
  return qv::make_dict({{text("estimate"), *estimate}, {text("standard_error"), *standard_error}});
}

PyResult<PyValue> stratified_sampling_estimate(const PyValue& kwargs) {
  return run_body(kwargs, {{"weights"}, {"means"}, {"sds"}, {"sizes"}}, stratified_sampling_core);
}

PyResult<PyValue> control_variate_core(const PyValue& y, const PyValue& c, const PyValue& control_mean) {
  auto ys = read_number_list(y, "the outputs", PyValue::none(), 3);
  if (!ys) return ys;
  auto count = qv::py_len(*ys);
  if (!count) return count;
  auto cs = read_number_list(c, "the control values", *count, 1);
  if (!cs) return cs;
  auto mu = require_finite(control_mean, "the known control mean");
  if (!mu) return mu;

  auto y_bar = list_mean(*ys);
  if (!y_bar) return y_bar;
  auto c_bar = list_mean(*cs);
  if (!c_bar) return c_bar;
  auto Scc = squared_deviations(*cs, *c_bar);
  if (!Scc) return Scc;
  auto Syy = squared_deviations(*ys, *y_bar);
  if (!Syy) return Syy;
  if (qv::py_eq(*Scc, PyValue::from_int(0)) || qv::py_eq(*Syy, PyValue::from_int(0)))
    return std::unexpected(PyError::value("the outputs and the control must both vary"));

  const auto& yi = list_items(*ys);
  const auto& ci = list_items(*cs);
  auto Syc = sum_of_terms(yi.size(), [&](std::size_t i) -> PyResult<PyValue> {
    auto dy = qv::py_sub(yi[i], *y_bar);
    if (!dy) return dy;
    auto dc = qv::py_sub(ci[i], *c_bar);
    if (!dc) return dc;
    return qv::py_mul(*dy, *dc);
  });
  if (!Syc) return Syc;
  // A ratio of sums: the n - 1 divisors of the covariance and the variance cancel.
  auto b = qv::py_truediv(*Syc, *Scc);
  if (!b) return b;

  auto offset = qv::py_sub(*c_bar, *mu);
  if (!offset) return offset;
  auto correction = qv::py_mul(*b, *offset);
  if (!correction) return correction;
  auto estimate = qv::py_sub(*y_bar, *correction);
  if (!estimate) return estimate;
  auto Syc_squared = qv::py_mul(*Syc, *Syc);
  if (!Syc_squared) return Syc_squared;
  auto SccSyy = qv::py_mul(*Scc, *Syy);
  if (!SccSyy) return SccSyy;
  auto r_squared = qv::py_truediv(*Syc_squared, *SccSyy);
  if (!r_squared) return r_squared;
  auto left = qv::py_sub(PyValue::from_int(1), *r_squared);
  if (!left) return left;
  return qv::make_dict({{text("estimate"), *estimate},
                        {text("coefficient"), *b},
                        {text("plain_estimate"), *y_bar},
                        {text("variance_reduction"), *left}});
}

PyResult<PyValue> control_variate_estimate(const PyValue& kwargs) {
  return run_body(kwargs, {{"y"}, {"c"}, {"control_mean"}}, control_variate_core);
}

}  // namespace bayes
