// Normal models: the normal mean with a known observation standard deviation and a normal prior (posterior
// from data or from a sample mean, credible interval, predictive of a new observation), the normal model
// with unknown mean and variance under a normal-inverse-gamma prior, and the KL divergence of two normals.
#include <array>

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

namespace bayes {

namespace {

// Works out closed-form posteriors for normal data on PyValue numbers, with each fallible step
// wrapped in QV_TRY so that the first error ends the computation. The public bodies at the end
// hand their keyword arguments to the compute functions through run_body. For a known sigma, the
// compute functions check the prior first, then the data or sample summary, and feed both to
// normal_normal_update, which does no checking of its own. The normal-inverse-gamma computation
// has its own update and shares only the squaring and interval helpers. Results travel between the
// steps as tuples unpacked by position, and no state is kept between calls.
struct NormalPrior {
  // sd is the spread of the prior on the mean, while sigma is the spread of a single observation.
  // Swapping them still compiles and gives a wrong posterior.
  PyValue mean, sd, sigma;
};
// Unpacks the tuple of read_normal_prior by position, so the order of its elements and of the
// fields above must change together.
PyResult<NormalPrior> checked_prior(const PyValue& prior_mean, const PyValue& prior_sd, const PyValue& sigma) {
  QV_TRY(auto prior, read_normal_prior(prior_mean, prior_sd, sigma));
  QV_TRY(auto parts, qv::iter_values(prior));
  return NormalPrior{parts[0], parts[1], parts[2]};
}

// The (mean, variance) pair of normal_normal_update.
struct MeanVariance {
  // The variance is kept rather than its root because the predictive adds sigma squared to it.
  // Callers that report a posterior sd take the square root themselves.
  PyValue mean, variance;
};
// Relies on normal_normal_update returning the mean first and the variance second.
PyResult<MeanVariance> updated(const NormalPrior& prior, const PyValue& xbar, const PyValue& n) {
  QV_TRY(auto pair, normal_normal_update(prior.mean, prior.sd, prior.sigma, xbar, n));
  QV_TRY(auto parts, qv::iter_values(pair));
  return MeanVariance{parts[0], parts[1]};
}

// The sample mean and sample size checked for a summary: "the sample mean" finite, "the sample size" whole >= 1.
struct Sample {
  PyValue mean, size;
};
// A bad sample mean is reported before a bad size. The lower bound of 1 on the size also keeps
// sigma squared / n in the summary from dividing by zero.
PyResult<Sample> checked_sample(const PyValue& sample_mean, const PyValue& n) {
  QV_TRY(auto xbar, require_finite(sample_mean, "the sample mean"));
  QV_TRY(auto m, require_whole_at_least(n, "the sample size", 1));
  return Sample{std::move(xbar), std::move(m)};
}

PyResult<PyValue> square(const PyValue& x) { return qv::py_pow(x, PyValue::from_int(2)); }

// 0.5 * erfc(z / sqrt(2)): the probability above z of a standard normal.
PyResult<PyValue> normal_upper_tail(const PyValue& z) {
  // At z = 0 this gives 0.5 * erfc(0) = 0.5. A negative z gives more than one half, which is how
  // the predictive gets its lower tail from the same function.
  QV_TRY(auto scaled, qv::py_truediv(z, sqrt2_constant()));
  QV_TRY(auto e, qv::py_math_call("erfc", scaled));
  return qv::py_mul(PyValue::from_float(0.5), e);
}

// centre - q * scale and centre + q * scale.
PyResult<std::pair<PyValue, PyValue>> central_interval(const PyValue& centre, const PyValue& q, const PyValue& scale) {
  // The same half-width is used on both sides, so the interval is symmetric about the centre. A
  // negative q would put lower above upper.
  QV_TRY(auto offset, qv::py_mul(q, scale));
  QV_TRY(auto lower, qv::py_sub(centre, offset));
  QV_TRY(auto offset_again, qv::py_mul(q, scale));
  QV_TRY(auto upper, qv::py_add(centre, offset_again));
  return std::pair{std::move(lower), std::move(upper)};
}

}  // namespace

// --- The conjugate update and the computations ---

PyResult<PyValue> normal_normal_update(const PyValue& m0, const PyValue& s0, const PyValue& sigma, const PyValue& xbar,
                                       const PyValue& n) {
  // s0 and sigma are divisors once squared, so both must be non-zero on entry; the callers here
  // ensure this through checked_prior. Example: m0 = 0, s0 = 2, sigma = 4, xbar = 10, n = 4 gives
  // precision 1/4 + 4/16 = 0.5 and variance 2, then mean 2 * (0 + 40/16) = 5.
  const PyValue one = PyValue::from_int(1);
  // precision = 1 / s0**2 + n / sigma**2
  QV_TRY(auto s0_squared, square(s0));
  QV_TRY(auto prior_precision, qv::py_truediv(one, s0_squared));
  QV_TRY(auto sigma_squared, square(sigma));
  QV_TRY(auto data_precision, qv::py_truediv(n, sigma_squared));
  QV_TRY(auto precision, qv::py_add(prior_precision, data_precision));
  QV_TRY(auto variance, qv::py_truediv(one, precision));
  // mean = variance * (m0 / s0**2 + (n * xbar) / sigma**2)
  QV_TRY(auto s0_squared_again, square(s0));
  QV_TRY(auto prior_part, qv::py_truediv(m0, s0_squared_again));
  QV_TRY(auto n_xbar, qv::py_mul(n, xbar));
  QV_TRY(auto sigma_squared_again, square(sigma));
  QV_TRY(auto data_part, qv::py_truediv(n_xbar, sigma_squared_again));
  QV_TRY(auto weighted, qv::py_add(prior_part, data_part));
  // The mean is a precision-weighted average of m0 and xbar. Multiplying by the variance divides
  // by the total precision, so the variance has to be computed first.
  QV_TRY(auto mean, qv::py_mul(variance, weighted));
  return qv::make_tuple({mean, variance});
}

// Checks run in the order mean, standard deviation, sigma, and the first failure is the one
// returned. The tuple holds the checked values, not the raw arguments.
PyResult<PyValue> read_normal_prior(const PyValue& prior_mean, const PyValue& prior_sd, const PyValue& sigma) {
  QV_TRY(auto m0, require_finite(prior_mean, "the prior mean"));
  QV_TRY(auto s0, require_positive(prior_sd, "the prior standard deviation"));
  QV_TRY(auto sd, require_positive(sigma, "sigma"));
  return qv::make_tuple({m0, s0, sd});
}

PyResult<PyValue> compute_normal_normal_posterior(const PyValue& prior_mean, const PyValue& prior_sd,
                                                  const PyValue& sigma, const PyValue& data) {
  QV_TRY(auto prior, checked_prior(prior_mean, prior_sd, sigma));
  QV_TRY(auto xs, read_number_list(data, "the data", PyValue::none(), 1));
  // The data enter the update only through their mean and count, so this gives the same posterior
  // as the summary does for the same xbar and n.
  QV_TRY(auto xbar, list_mean(xs));
  QV_TRY(auto n, qv::py_len(xs));
  QV_TRY(auto post, updated(prior, xbar, n));
  QV_TRY(auto sd, qv::py_math_call("sqrt", post.variance));
  return qv::make_dict({{text("posterior_mean"), post.mean},
                        {text("posterior_sd"), sd},
                        {text("posterior_variance"), post.variance}});
}

PyResult<PyValue> compute_normal_normal_summary(const PyValue& prior_mean, const PyValue& prior_sd,
                                                const PyValue& sigma, const PyValue& sample_mean, const PyValue& n,
                                                const PyValue& level) {
  QV_TRY(auto prior, checked_prior(prior_mean, prior_sd, sigma));
  QV_TRY(auto sample, checked_sample(sample_mean, n));
  QV_TRY(auto L, read_level(level));
  // Only the posterior update sees the sample; the level affects nothing but the interval ends.
  QV_TRY(auto post, updated(prior, sample.mean, sample.size));
  QV_TRY(auto p, upper_tail_point(L));
  QV_TRY(auto z, normal_quantile(p));
  QV_TRY(auto sd, qv::py_math_call("sqrt", post.variance));
  QV_TRY(auto interval, central_interval(post.mean, z, sd));
  // shrinkage = ((sigma * sigma) / n) / ((sigma * sigma) / n + s0 * s0)
  QV_TRY(auto sigma_squared, qv::py_mul(prior.sigma, prior.sigma));
  // Shrinkage is the weight left on the prior mean: posterior mean = shrinkage * m0 + (1 -
  // shrinkage) * xbar. With s0 = 2, sigma = 4, n = 4 it is 4 / (4 + 4) = 0.5, so m0 = 0 and xbar =
  // 10 give 5. It falls towards 0 as n grows.
  QV_TRY(auto sampling_variance, qv::py_truediv(sigma_squared, sample.size));
  QV_TRY(auto sigma_squared_again, qv::py_mul(prior.sigma, prior.sigma));
  QV_TRY(auto sampling_variance_again, qv::py_truediv(sigma_squared_again, sample.size));
  QV_TRY(auto prior_variance, qv::py_mul(prior.sd, prior.sd));
  QV_TRY(auto total_variance, qv::py_add(sampling_variance_again, prior_variance));
  QV_TRY(auto shrinkage, qv::py_truediv(sampling_variance, total_variance));
  return qv::make_dict({{text("posterior_mean"), post.mean},
                        {text("posterior_sd"), sd},
                        {text("lower"), interval.first},
                        {text("upper"), interval.second},
                        {text("shrinkage"), shrinkage}});
}

PyResult<PyValue> compute_normal_posterior_predictive(const PyValue& prior_mean, const PyValue& prior_sd,
                                                      const PyValue& sigma, const PyValue& sample_mean,
                                                      const PyValue& n, const PyValue& threshold) {
  QV_TRY(auto prior, checked_prior(prior_mean, prior_sd, sigma));
  QV_TRY(auto sample, checked_sample(sample_mean, n));
  QV_TRY(auto c, require_finite(threshold, "the threshold"));
  QV_TRY(auto post, updated(prior, sample.mean, sample.size));
  QV_TRY(auto sampling_variance, qv::py_mul(prior.sigma, prior.sigma));
  // A new observation varies by sigma around a mean that is itself uncertain, so the two variances
  // add. A posterior variance of 2 with sigma = 4 gives 18, an sd of about 4.24. The predictive
  // mean is simply the posterior mean.
  QV_TRY(auto predictive_variance, qv::py_add(post.variance, sampling_variance));
  QV_TRY(auto spred, qv::py_math_call("sqrt", predictive_variance));
  QV_TRY(auto distance, qv::py_sub(c, post.mean));
  QV_TRY(auto z, qv::py_truediv(distance, spred));
  // Both tails from erfc, neither as one minus the other, so a far tail keeps its digits.
  QV_TRY(auto above, normal_upper_tail(z));
  // The probability below z equals the probability above -z by symmetry.
  QV_TRY(auto minus_z, qv::py_neg(z));
  QV_TRY(auto below, normal_upper_tail(minus_z));
  return qv::make_dict({{text("predictive_mean"), post.mean},
                        {text("predictive_sd"), spred},
                        {text("prob_above"), above},
                        {text("prob_below"), below}});
}

PyResult<PyValue> compute_normal_inverse_gamma_posterior(const PyValue& mu0, const PyValue& kappa0,
                                                         const PyValue& alpha0, const PyValue& beta0,
                                                         const PyValue& data, const PyValue& level) {
  // All inputs are checked before any arithmetic, the four prior parameters first, then the data
  // and the level. Positive kappa0, alpha0 and beta0 keep the later divisors and the square root's
  // argument positive.
  QV_TRY(auto m0, require_finite(mu0, "mu0"));
  QV_TRY(auto k0, require_positive(kappa0, "kappa0"));
  QV_TRY(auto a0, require_positive(alpha0, "alpha0"));
  QV_TRY(auto b0, require_positive(beta0, "beta0"));
  QV_TRY(auto xs, read_number_list(data, "the data", PyValue::none(), 1));
  QV_TRY(auto L, read_level(level));

  const PyValue two = PyValue::from_int(2);
  QV_TRY(auto n, qv::py_len(xs));
  QV_TRY(auto xbar, list_mean(xs));
  std::vector<PyValue> squares;
  for (const PyValue& x : xs.payload<qv::ListBox>().items) {
    // Deviations are taken from the sample mean, not from mu0; the distance between those two
    // enters beta_n separately. A single data point gives ss = 0.
    QV_TRY(auto deviation, qv::py_sub(x, xbar));
    QV_TRY(auto sq, square(deviation));
    squares.push_back(std::move(sq));
  }
  QV_TRY(auto ss, qv::py_math_fsum(qv::make_list(std::move(squares))));

  // kappa0 acts as a count of prior observations, so it grows by n, while alpha grows by n / 2.
  // With mu0 = 0, kappa0 = alpha0 = beta0 = 1 and data 1, 3: kappa_n = 3, alpha_n = 2, mu_n = (0 +
  // 2 * 2) / 3 = 4/3.
  QV_TRY(auto kappa_n, qv::py_add(k0, n));
  QV_TRY(auto half_n, qv::py_truediv(n, two));
  QV_TRY(auto alpha_n, qv::py_add(a0, half_n));
  // mu_n = (k0 * m0 + n * xbar) / kappa_n
  QV_TRY(auto prior_weight, qv::py_mul(k0, m0));
  QV_TRY(auto data_weight, qv::py_mul(n, xbar));
  QV_TRY(auto weighted, qv::py_add(prior_weight, data_weight));
  QV_TRY(auto mu_n, qv::py_truediv(weighted, kappa_n));
  // beta_n = (b0 + ss / 2) + (k0 * n * (xbar - m0)**2) / (2 * kappa_n)
  QV_TRY(auto half_ss, qv::py_truediv(ss, two));
  QV_TRY(auto spread, qv::py_add(b0, half_ss));
  QV_TRY(auto k0_n, qv::py_mul(k0, n));
  QV_TRY(auto shift, qv::py_sub(xbar, m0));
  QV_TRY(auto shift_squared, square(shift));
  // This term widens the posterior when the sample mean lies far from mu0 and vanishes when they
  // agree. In the same example ss = 2, so beta_n = (1 + 1) + (1 * 2 * 4) / (2 * 3) = 10/3.
  QV_TRY(auto numerator, qv::py_mul(k0_n, shift_squared));
  QV_TRY(auto denominator, qv::py_mul(two, kappa_n));
  QV_TRY(auto disagreement, qv::py_truediv(numerator, denominator));
  QV_TRY(auto beta_n, qv::py_add(spread, disagreement));
  // The marginal posterior of the mean: Student t, location mu_n, scale sqrt(beta_n / (alpha_n kappa_n)),
  // 2 alpha_n degrees of freedom.
  QV_TRY(auto alpha_kappa, qv::py_mul(alpha_n, kappa_n));
  QV_TRY(auto scale_squared, qv::py_truediv(beta_n, alpha_kappa));
  QV_TRY(auto scale, qv::py_math_call("sqrt", scale_squared));
  QV_TRY(auto p, upper_tail_point(L));
  // The example has 4 degrees of freedom and a squared scale of (10/3) / (2 * 3) = 5/9.
  QV_TRY(auto dof, qv::py_mul(two, alpha_n));
  QV_TRY(auto t, student_t_quantile(p, dof));
  PyValue sigma2_mean;  // None: the inverse-gamma mean exists only for alpha_n > 1
  // The comparison is strict: alpha0 = 0.5 with one data point gives alpha_n = 1, where the
  // division below would be by zero. The interval does not need this mean and is still returned.
  QV_TRY(auto has_mean, qv::py_lt(PyValue::from_int(1), alpha_n));
  if (has_mean) {
    QV_TRY(auto shape_less_one, qv::py_sub(alpha_n, PyValue::from_int(1)));
    QV_TRY(sigma2_mean, qv::py_truediv(beta_n, shape_less_one));
  }
  QV_TRY(auto interval, central_interval(mu_n, t, scale));
  return qv::make_dict({{text("mu_n"), mu_n},
                        {text("kappa_n"), kappa_n},
                        {text("alpha_n"), alpha_n},
                        {text("beta_n"), beta_n},
                        {text("sigma2_mean"), sigma2_mean},
                        {text("lower"), interval.first},
                        {text("upper"), interval.second}});
}

// --- Bodies ---

PyResult<PyValue> kl_divergence_normal(const PyValue& kwargs) {
  return run_body(kwargs, {{"mean1"}, {"sd1"}, {"mean2"}, {"sd2"}}, compute_kl_divergence_normal);
}

PyResult<PyValue> normal_normal_posterior(const PyValue& kwargs) {
  return run_body(kwargs, {{"prior_mean"}, {"prior_sd"}, {"sigma"}, {"data"}}, compute_normal_normal_posterior);
}

PyResult<PyValue> normal_normal_summary(const PyValue& kwargs) {
  // The names follow the parameter order of compute_normal_normal_summary, which receives plain
  // values, so the two lists must be changed together.
  return run_body(kwargs, {{"prior_mean"}, {"prior_sd"}, {"sigma"}, {"sample_mean"}, {"n"}, {"level", true}},
                  compute_normal_normal_summary);
}

PyResult<PyValue> normal_posterior_predictive(const PyValue& kwargs) {
  return run_body(kwargs, {{"prior_mean"}, {"prior_sd"}, {"sigma"}, {"sample_mean"}, {"n"}, {"threshold"}},
                  compute_normal_posterior_predictive);
}

PyResult<PyValue> normal_inverse_gamma_posterior(const PyValue& kwargs) {
  return run_body(kwargs, {{"mu0"}, {"kappa0"}, {"alpha0"}, {"beta0"}, {"data"}, {"level", true}},
                  compute_normal_inverse_gamma_posterior);
}

}  // namespace bayes
