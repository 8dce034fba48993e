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
#include "qv/try.hpp"
#include "term_lists.hpp"

namespace bayes {

using qv::PyError;

namespace {

// The sum of squared deviations (x_i - centre)^2.
PyResult<PyValue> squared_deviations(const PyValue& xs, const PyValue& centre) {
  // The centre is passed in rather than computed here, so the caller must form the mean of the
  // same list first and hand it over.
  const auto& x = list_items(xs);
  return sum_of_terms(x.size(), [&](std::size_t i) -> PyResult<PyValue> {
    QV_TRY(auto d, qv::py_sub(x[i], centre));
    return square(d);
  });
}

// The sum of the products a_i * b_i over two lists of one length.
PyResult<PyValue> sum_of_products(const PyValue& as, const PyValue& bs) {
  // The loop runs over the length of the first list only, so the second must be at least as long.
  // Passing one list twice, as is done for the importance weights, gives its sum of squares.
  const auto& a = list_items(as);
  const auto& b = list_items(bs);
  return sum_of_terms(a.size(), [&](std::size_t i) { return qv::py_mul(a[i], b[i]); });
}

// Strictly above zero, so a zero density does not count. It has the shape any_flagged expects,
// which lets it answer whether at least one target density is positive.
PyResult<bool> is_positive(const PyValue& x) { return qv::py_lt(PyValue::from_int(0), x); }

}  // namespace

// The estimate is (b - a) times the mean of the values, and its standard error is (b - a) * s /
// sqrt(n). For values 1, 2, 3 on [0, 2] the mean is 2 and s is 1, giving an estimate of 4 and a
// standard error of 2 / sqrt(3), about 1.155.
PyResult<PyValue> monte_carlo_integration(const PyValue& kwargs) {
  QV_TRY(auto values, required_input(kwargs, "values"));
  QV_TRY(auto lower, required_input(kwargs, "lower"));
  QV_TRY(auto upper, required_input(kwargs, "upper"));

  // The spread is divided by n - 1 further down, so a single value would not do.
  QV_TRY(auto x, read_number_list(values, "the function values", PyValue::none(), 2));
  QV_TRY(auto a, require_finite(lower, "the lower limit"));
  QV_TRY(auto b, require_finite(upper, "the upper limit"));
  // Equal limits are refused along with reversed ones, which keeps the width strictly positive.
  QV_TRY(auto empty, qv::py_le(b, a));
  if (empty) return std::unexpected(PyError::value("the upper limit must exceed the lower limit"));

  QV_TRY(auto m, list_mean(x));
  QV_TRY(auto n, qv::py_len(x));
  // The sample standard deviation, divisor n - 1.
  QV_TRY(auto ss, squared_deviations(x, m));
  QV_TRY(auto dof, qv::py_sub(n, PyValue::from_int(1)));
  QV_TRY(auto variance, qv::py_truediv(ss, dof));
  QV_TRY(auto s, qv::py_math_call("sqrt", variance));

  QV_TRY(auto width, qv::py_sub(b, a));
  QV_TRY(auto estimate, qv::py_mul(width, m));
  QV_TRY(auto spread, qv::py_mul(width, s));
  QV_TRY(auto root_n, qv::py_math_call("sqrt", n));
  QV_TRY(auto standard_error, qv::py_truediv(spread, root_n));
  return round_result(
      qv::make_dict({{text("estimate"), estimate}, {text("standard_error"), standard_error}, {text("n"), n}}));
}

// The count is (z * sd / E) squared, rounded up. With z near 1.96, sd 1 and E 0.1 the ratio is
// about 19.6, its square about 384.1, and 385 draws are asked for.
PyResult<PyValue> monte_carlo_sample_size(const PyValue& kwargs) {
  QV_TRY(auto sigma, required_input(kwargs, "sigma"));
  QV_TRY(auto half_width, required_input(kwargs, "half_width"));
  QV_TRY(auto level, optional_input(kwargs, "level"));

  QV_TRY(auto sd, require_positive(sigma, "the standard deviation"));
  QV_TRY(auto E, require_positive(half_width, "the half-width"));
  QV_TRY(auto c, read_level(level));

  QV_TRY(auto p, upper_tail_point(c));
  QV_TRY(auto z, normal_quantile(p));
  QV_TRY(auto spread, qv::py_mul(z, sd));
  QV_TRY(auto ratio, qv::py_truediv(spread, E));
  QV_TRY(auto squared, square(ratio));
  // Less 1e-9 before rounding up, so a square a hair above a whole number k still asks for k draws.
  QV_TRY(auto reduced, qv::py_sub(squared, PyValue::from_float(1e-9)));
  QV_TRY(auto rounded_up, qv::py_math_call("ceil", reduced));
  // An estimate needs a draw, however loose the target.
  QV_TRY(auto none_needed, qv::py_lt(rounded_up, PyValue::from_int(1)));
  // A ratio of 1e-5 squares to 1e-10, which is below zero after the subtraction and rounds up to
  // 0; this turns it into 1.
  const PyValue draws = none_needed ? PyValue::from_int(1) : rounded_up;
  // Solves E = z * standard error for the standard error, so it does not depend on sd: E 0.1 with
  // z near 1.96 gives about 0.051.
  QV_TRY(auto target, qv::py_truediv(E, z));
  return round_result(
      qv::make_dict({{text("draws"), draws}, {text("z"), z}, {text("standard_error_target"), target}}));
}

// Each value is weighted by w = p / q. Values 1, 3 with p 0.5, 0.5 and q 0.5, 0.25 have weights 1,
// 2, so S is 3 and the weighted sum 7: the estimate is 7/3, the unnormalized one 7/2 and the
// effective size 9/5.
PyResult<PyValue> importance_sampling_core(const PyValue& values, const PyValue& target_density,
                                           const PyValue& proposal_density) {
  QV_TRY(auto f, read_number_list(values, "the function values", PyValue::none(), 2));
  QV_TRY(auto n, qv::py_len(f));
  QV_TRY(auto p, read_number_list(target_density, "the target densities", n, 1));
  QV_TRY(auto q, read_number_list(proposal_density, "the proposal densities", n, 1));

  // The three conditions are tested in turn, each only if the earlier ones passed, and they share
  // one error message. Proposal densities come first because they are the divisors of the weights.
  QV_TRY(bool refused, any_flagged(q, [](const PyValue& x) { return qv::py_le(x, PyValue::from_int(0)); }));
  if (!refused) {
    QV_TRY(refused, any_flagged(p, [](const PyValue& x) { return qv::py_lt(x, PyValue::from_int(0)); }));
  }
  if (!refused) {
    // If all target densities were zero, S and the sum of squared weights would be zero too, and
    // both are divisors below.
    QV_TRY(auto some_positive, any_flagged(p, is_positive));
    refused = !some_positive;
  }
  if (refused) {
    return std::unexpected(
        PyError::value("proposal densities must be positive and target densities non-negative (not all zero)"));
  }

  const auto& pi = list_items(p);
  const auto& qi = list_items(q);
  QV_TRY(auto w, list_of_terms(pi.size(), [&](std::size_t i) { return qv::py_truediv(pi[i], qi[i]); }));
  QV_TRY(auto S, qv::py_math_fsum(w));
  QV_TRY(auto weighted_sum, sum_of_products(w, f));
  // Dividing by S cancels any constant factor in either density, so they need only be known up to
  // scale. The unnormalized estimate divides by n instead and does change with such a factor.
  QV_TRY(auto estimate, qv::py_truediv(weighted_sum, S));
  QV_TRY(auto unnormalized, qv::py_truediv(weighted_sum, n));
  QV_TRY(auto S_squared, qv::py_mul(S, S));
  QV_TRY(auto sum_w_squared, sum_of_products(w, w));
  // Equal weights give n, and the figure falls towards 1 as a single weight dominates.
  QV_TRY(auto ess, qv::py_truediv(S_squared, sum_w_squared));
  return qv::make_dict({{text("estimate"), estimate},
                        {text("unnormalized_estimate"), unnormalized},
                        {text("effective_sample_size"), ess}});
}

PyResult<PyValue> importance_sampling_estimate(const PyValue& kwargs) {
  return run_body(kwargs, {{"values"}, {"target_density"}, {"proposal_density"}}, importance_sampling_core);
}

// The estimate is the sum of W * m and its variance the sum of (W * s)^2 / n over the strata.
// Weights 0.5, 0.5, means 10, 20, deviations 2, 4 and sizes 4, 16 give 15 and a variance of 0.25 +
// 0.25, so a standard error of about 0.707.
PyResult<PyValue> stratified_sampling_core(const PyValue& weights, const PyValue& means, const PyValue& sds,
                                           const PyValue& sizes) {
  QV_TRY(auto W, read_probability_vector(weights, "the stratum weights", PyValue::none()));
  QV_TRY(auto k, qv::py_len(W));
  QV_TRY(auto m, read_number_list(means, "the stratum means", k, 1));
  QV_TRY(auto s, read_number_list(sds, "the stratum standard deviations", k, 1));
  QV_TRY(auto n, read_number_list(sizes, "the stratum sample sizes", k, 1));

  // A deviation of zero is accepted; that stratum then adds nothing to the variance.
  QV_TRY(bool refused, any_flagged(s, [](const PyValue& x) { return qv::py_lt(x, PyValue::from_int(0)); }));
  if (!refused) {
    QV_TRY(auto not_size, any_flagged(n, [](const PyValue& x) -> PyResult<bool> {
      QV_TRY(auto below, qv::py_lt(x, PyValue::from_int(1)));
      if (below) return true;
      // Converting to an integer drops the fraction, so 2.5 becomes 2 and is flagged, while 3.0
      // equals 3 and passes.
      QV_TRY(auto whole, qv::py_int(x));
      return !qv::py_eq(x, whole);
    }));
    refused = not_size;
  }
  if (refused) {
    return std::unexpected(
        PyError::value("standard deviations must be >= 0 and sample sizes whole numbers >= 1"));
  }

  QV_TRY(auto estimate, sum_of_products(W, m));
  const auto& Wh = list_items(W);
  const auto& sh = list_items(s);
  const auto& nh = list_items(n);
  QV_TRY(auto variance, sum_of_terms(Wh.size(), [&](std::size_t h) -> PyResult<PyValue> {
    QV_TRY(auto spread, qv::py_mul(Wh[h], sh[h]));
    QV_TRY(auto squared, square(spread));
    return qv::py_truediv(squared, nh[h]);
  }));
  QV_TRY(auto standard_error, qv::py_math_call("sqrt", variance));
  return qv::make_dict({{text("estimate"), estimate}, {text("standard_error"), standard_error}});
}

PyResult<PyValue> stratified_sampling_estimate(const PyValue& kwargs) {
  return run_body(kwargs, {{"weights"}, {"means"}, {"sds"}, {"sizes"}}, stratified_sampling_core);
}

// The mean output is corrected by b times the control's miss of its known mean. For y 2, 4, 9, c
// 1, 2, 3 and a known mean of 2.5, Syc is 7 and Scc 2, so b is 3.5 and the estimate 5 - 3.5 * (2 -
// 2.5) = 6.75.
PyResult<PyValue> control_variate_core(const PyValue& y, const PyValue& c, const PyValue& control_mean) {
  QV_TRY(auto ys, read_number_list(y, "the outputs", PyValue::none(), 3));
  QV_TRY(auto count, qv::py_len(ys));
  QV_TRY(auto cs, read_number_list(c, "the control values", count, 1));
  QV_TRY(auto mu, require_finite(control_mean, "the known control mean"));

  QV_TRY(auto y_bar, list_mean(ys));
  QV_TRY(auto c_bar, list_mean(cs));
  QV_TRY(auto Scc, squared_deviations(cs, c_bar));
  QV_TRY(auto Syy, squared_deviations(ys, y_bar));
  // Scc is the divisor of the coefficient, and Scc * Syy that of the squared correlation.
  if (qv::py_eq(Scc, PyValue::from_int(0)) || qv::py_eq(Syy, PyValue::from_int(0)))
    return std::unexpected(PyError::value("the outputs and the control must both vary"));

  const auto& yi = list_items(ys);
  const auto& ci = list_items(cs);
  QV_TRY(auto Syc, sum_of_terms(yi.size(), [&](std::size_t i) -> PyResult<PyValue> {
    QV_TRY(auto dy, qv::py_sub(yi[i], y_bar));
    QV_TRY(auto dc, qv::py_sub(ci[i], c_bar));
    return qv::py_mul(dy, dc);
  }));
  // A ratio of sums: the n - 1 divisors of the covariance and the variance cancel.
  QV_TRY(auto b, qv::py_truediv(Syc, Scc));

  QV_TRY(auto offset, qv::py_sub(c_bar, mu));
  QV_TRY(auto correction, qv::py_mul(b, offset));
  QV_TRY(auto estimate, qv::py_sub(y_bar, correction));
  QV_TRY(auto Syc_squared, qv::py_mul(Syc, Syc));
  QV_TRY(auto SccSyy, qv::py_mul(Scc, Syy));
  QV_TRY(auto r_squared, qv::py_truediv(Syc_squared, SccSyy));
  // This is the share of the plain estimate's variance that remains, not the share removed, so
  // smaller means a more useful control. Syc 7, Scc 2 and Syy 26 give 1 - 49/52, about 0.058.
  QV_TRY(auto left, qv::py_sub(PyValue::from_int(1), r_squared));
  return qv::make_dict({{text("estimate"), estimate},
                        {text("coefficient"), b},
                        {text("plain_estimate"), y_bar},
                        {text("variance_reduction"), left}});
}

PyResult<PyValue> control_variate_estimate(const PyValue& kwargs) {
  return run_body(kwargs, {{"y"}, {"c"}, {"control_mean"}}, control_variate_core);
}

}  // namespace bayes
