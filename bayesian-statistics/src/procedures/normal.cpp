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

namespace bayes {

namespace {

struct NormalPrior {
  PyValue mean, sd, sigma;
};
PyResult<NormalPrior> checked_prior(const PyValue& prior_mean, const PyValue& prior_sd, const PyValue& sigma) {
  auto prior = read_normal_prior(prior_mean, prior_sd, sigma);
  if (!prior) return std::unexpected(prior.error());
  auto parts = qv::iter_values(*prior);
  if (!parts) return std::unexpected(parts.error());
  return NormalPrior{(*parts)[0], (*parts)[1], (*parts)[2]};
}

// The (mean, variance) pair of normal_normal_update.
struct MeanVariance {
  PyValue mean, variance;
};
PyResult<MeanVariance> updated(const NormalPrior& prior, const PyValue& xbar, const PyValue& n) {
  auto pair = normal_normal_update(prior.mean, prior.sd, prior.sigma, xbar, n);
  if (!pair) return std::unexpected(pair.error());
  auto parts = qv::iter_values(*pair);
  if (!parts) return std::unexpected(parts.error());
  return MeanVariance{(*parts)[0], (*parts)[1]};
}

// The sample mean and sample size checked for a summary: "the sample mean" finite, "the sample size" whole >= 1.
struct Sample {
  PyValue mean, size;
};
PyResult<Sample> checked_sample(const PyValue& sample_mean, const PyValue& n) {
  auto xbar = require_finite(sample_mean, "the sample mean");
  if (!xbar) return std::unexpected(xbar.error());
  auto m = require_whole_at_least(n, "the sample size", 1);
  if (!m) return std::unexpected(m.error());
  return Sample{std::move(*xbar), std::move(*m)};
}

PyResult<PyValue> square(const PyValue& x) { return qv::py_pow(x, PyValue::from_int(2)); }

// 0.5 * erfc(z / sqrt(2)): the probability above z of a standard normal.
PyResult<PyValue> normal_upper_tail(const PyValue& z) {
  auto scaled = qv::py_truediv(z, sqrt2_constant());
  if (!scaled) return scaled;
  auto e = qv::py_math_call("erfc", *scaled);
  if (!e) return e;
  return qv::py_mul(PyValue::from_float(0.5), *e);
}

// centre - q * scale and centre + q * scale.
PyResult<std::pair<PyValue, PyValue>> central_interval(const PyValue& centre, const PyValue& q, const PyValue& scale) {
  auto offset = qv::py_mul(q, scale);
  if (!offset) return std::unexpected(offset.error());
  auto lower = qv::py_sub(centre, *offset);
  if (!lower) return std::unexpected(lower.error());
  auto offset_again = qv::py_mul(q, scale);
  if (!offset_again) return std::unexpected(offset_again.error());
  auto upper = qv::py_add(centre, *offset_again);
  if (!upper) return std::unexpected(upper.error());
  return std::pair{std::move(*lower), std::move(*upper)};
}

}  // namespace

// --- The conjugate update and the computations ---

PyResult<PyValue> normal_normal_update(const PyValue& m0, const PyValue& s0, const PyValue& sigma, const PyValue& xbar,
                                       const PyValue& n) {
  const PyValue one = PyValue::from_int(1);
  // precision = 1 / s0**2 + n / sigma**2
  auto s0_squared = square(s0);
  if (!s0_squared) return s0_squared;
  auto prior_precision = qv::py_truediv(one, *s0_squared);
  if (!prior_precision) return prior_precision;
  auto sigma_squared = square(sigma);
  if (!sigma_squared) return sigma_squared;
  auto data_precision = qv::py_truediv(n, *sigma_squared);
  if (!data_precision) return data_precision;
  auto precision = qv::py_add(*prior_precision, *data_precision);
  if (!precision) return precision;
  auto variance = qv::py_truediv(one, *precision);
  if (!variance) return variance;
  // mean = variance * (m0 / s0**2 + (n * xbar) / sigma**2)
  auto s0_squared_again = square(s0);
  if (!s0_squared_again) return s0_squared_again;
  auto prior_part = qv::py_truediv(m0, *s0_squared_again);
  if (!prior_part) return prior_part;
  auto n_xbar = qv::py_mul(n, xbar);
  if (!n_xbar) return n_xbar;
  auto sigma_squared_again = square(sigma);
  if (!sigma_squared_again) return sigma_squared_again;
  auto data_part = qv::py_truediv(*n_xbar, *sigma_squared_again);
  if (!data_part) return data_part;
  auto weighted = qv::py_add(*prior_part, *data_part);
  if (!weighted) return weighted;
  auto mean = qv::py_mul(*variance, *weighted);
  if (!mean) return mean;
  return qv::make_tuple({*mean, *variance});
}

PyResult<PyValue> read_normal_prior(const PyValue& prior_mean, const PyValue& prior_sd, const PyValue& sigma) {
  auto m0 = require_finite(prior_mean, "the prior mean");
  if (!m0) return m0;
  auto s0 = require_positive(prior_sd, "the prior standard deviation");
  if (!s0) return s0;
  auto sd = require_positive(sigma, "sigma");
  if (!sd) return sd;
  return qv::make_tuple({*m0, *s0, *sd});
}

PyResult<PyValue> compute_normal_normal_posterior(const PyValue& prior_mean, const PyValue& prior_sd,
                                                  const PyValue& sigma, const PyValue& data) {
  auto prior = checked_prior(prior_mean, prior_sd, sigma);
  if (!prior) return std::unexpected(prior.error());
  auto xs = read_number_list(data, "the data", PyValue::none(), 1);
  if (!xs) return xs;
  auto xbar = list_mean(*xs);
  if (!xbar) return xbar;
  auto n = qv::py_len(*xs);
  if (!n) return n;
  auto post = updated(*prior, *xbar, *n);
  if (!post) return std::unexpected(post.error());
  auto sd = qv::py_math_call("sqrt", post->variance);
  if (!sd) return sd;
  return qv::make_dict({{text("posterior_mean"), post->mean},
                        {text("posterior_sd"), *sd},
                        {text("posterior_variance"), post->variance}});
}

PyResult<PyValue> compute_normal_normal_summary(const PyValue& prior_mean, const PyValue& prior_sd,
                                                const PyValue& sigma, const PyValue& sample_mean, const PyValue& n,
                                                const PyValue& level) {
  auto prior = checked_prior(prior_mean, prior_sd, sigma);
  if (!prior) return std::unexpected(prior.error());
  auto sample = checked_sample(sample_mean, n);
  if (!sample) return std::unexpected(sample.error());
  auto L = read_level(level);
  if (!L) return L;
  auto post = updated(*prior, sample->mean, sample->size);
  if (!post) return std::unexpected(post.error());
  auto p = upper_tail_point(*L);
  if (!p) return p;
  auto z = normal_quantile(*p);
  if (!z) return z;
  auto sd = qv::py_math_call("sqrt", post->variance);
  if (!sd) return sd;
  auto interval = central_interval(post->mean, *z, *sd);
  if (!interval) return std::unexpected(interval.error());
  // shrinkage = ((sigma * sigma) / n) / ((sigma * sigma) / n + s0 * s0)
  auto sigma_squared = qv::py_mul(prior->sigma, prior->sigma);
  if (!sigma_squared) return sigma_squared;
  auto sampling_variance = qv::py_truediv(*sigma_squared, sample->size);
  if (!sampling_variance) return sampling_variance;
  auto sigma_squared_again = qv::py_mul(prior->sigma, prior->sigma);
  if (!sigma_squared_again) return sigma_squared_again;
  auto sampling_variance_again = qv::py_truediv(*sigma_squared_again, sample->size);
  if (!sampling_variance_again) return sampling_variance_again;
  auto prior_variance = qv::py_mul(prior->sd, prior->sd);
  if (!prior_variance) return prior_variance;
  auto total_variance = qv::py_add(*sampling_variance_again, *prior_variance);
  if (!total_variance) return total_variance;
  auto shrinkage = qv::py_truediv(*sampling_variance, *total_variance);
  if (!shrinkage) return shrinkage;
  return qv::make_dict({{text("posterior_mean"), post->mean},
                        {text("posterior_sd"), *sd},
                        {text("lower"), interval->first},
                        {text("upper"), interval->second},
                        {text("shrinkage"), *shrinkage}});
}

PyResult<PyValue> compute_normal_posterior_predictive(const PyValue& prior_mean, const PyValue& prior_sd,
                                                      const PyValue& sigma, const PyValue& sample_mean,
                                                      const PyValue& n, const PyValue& threshold) {
  auto prior = checked_prior(prior_mean, prior_sd, sigma);
  if (!prior) return std::unexpected(prior.error());
  auto sample = checked_sample(sample_mean, n);
  if (!sample) return std::unexpected(sample.error());
  auto c = require_finite(threshold, "the threshold");
  if (!c) return c;
  auto post = updated(*prior, sample->mean, sample->size);
  if (!post) return std::unexpected(post.error());
  auto sampling_variance = qv::py_mul(prior->sigma, prior->sigma);
  if (!sampling_variance) return sampling_variance;
  auto predictive_variance = qv::py_add(post->variance, *sampling_variance);
  if (!predictive_variance) return predictive_variance;
  auto spred = qv::py_math_call("sqrt", *predictive_variance);
  if (!spred) return spred;
  auto distance = qv::py_sub(*c, post->mean);
  if (!distance) return distance;
  auto z = qv::py_truediv(*distance, *spred);
  if (!z) return z;
  // Both tails from erfc, neither as one minus the other, so a far tail keeps its digits.
  auto above = normal_upper_tail(*z);
  if (!above) return above;
  auto minus_z = qv::py_neg(*z);
  if (!minus_z) return minus_z;
  auto below = normal_upper_tail(*minus_z);
  if (!below) return below;
  return qv::make_dict({{text("predictive_mean"), post->mean},
                        {text("predictive_sd"), *spred},
                        {text("prob_above"), *above},
                        {text("prob_below"), *below}});
}

PyResult<PyValue> compute_normal_inverse_gamma_posterior(const PyValue& mu0, const PyValue& kappa0,
                                                         const PyValue& alpha0, const PyValue& beta0,
                                                         const PyValue& data, const PyValue& level) {
  auto m0 = require_finite(mu0, "mu0");
  if (!m0) return m0;
  auto k0 = require_positive(kappa0, "kappa0");
  if (!k0) return k0;
  auto a0 = require_positive(alpha0, "alpha0");
  if (!a0) return a0;
  auto b0 = require_positive(beta0, "beta0");
  if (!b0) return b0;
  auto xs = read_number_list(data, "the data", PyValue::none(), 1);
  if (!xs) return xs;
  auto L = read_level(level);
  if (!L) return L;

  const PyValue two = PyValue::from_int(2);
  auto n = qv::py_len(*xs);
  if (!n) return n;
  auto xbar = list_mean(*xs);
  if (!xbar) return xbar;
  std::vector<PyValue> squares;
  for (const PyValue& x : xs->payload<qv::ListBox>().items) {
    auto deviation = qv::py_sub(x, *xbar);
    if (!deviation) return deviation;
    auto sq = square(*deviation);
    if (!sq) return sq;
    squares.push_back(std::move(*sq));
  }
  auto ss = qv::py_math_fsum(qv::make_list(std::move(squares)));
  if (!ss) return ss;

  auto kappa_n = qv::py_add(*k0, *n);
  if (!kappa_n) return kappa_n;
  auto half_n = qv::py_truediv(*n, two);
  if (!half_n) return half_n;
  auto alpha_n = qv::py_add(*a0, *half_n);
  if (!alpha_n) return alpha_n;
  // mu_n = (k0 * m0 + n * xbar) / kappa_n
  auto prior_weight = qv::py_mul(*k0, *m0);
  if (!prior_weight) return prior_weight;
  auto data_weight = qv::py_mul(*n, *xbar);
  if (!data_weight) return data_weight;
  auto weighted = qv::py_add(*prior_weight, *data_weight);
  if (!weighted) return weighted;
  auto mu_n = qv::py_truediv(*weighted, *kappa_n);
  if (!mu_n) return mu_n;
  // beta_n = (b0 + ss / 2) + (k0 * n * (xbar - m0)**2) / (2 * kappa_n)
  auto half_ss = qv::py_truediv(*ss, two);
  if (!half_ss) return half_ss;
  auto spread = qv::py_add(*b0, *half_ss);
  if (!spread) return spread;
  auto k0_n = qv::py_mul(*k0, *n);
  if (!k0_n) return k0_n;
  auto shift = qv::py_sub(*xbar, *m0);
  if (!shift) return shift;
  auto shift_squared = square(*shift);
  if (!shift_squared) return shift_squared;
  auto numerator = qv::py_mul(*k0_n, *shift_squared);
  if (!numerator) return numerator;
  auto denominator = qv::py_mul(two, *kappa_n);
  if (!denominator) return denominator;
  auto disagreement = qv::py_truediv(*numerator, *denominator);
  if (!disagreement) return disagreement;
  auto beta_n = qv::py_add(*spread, *disagreement);
  if (!beta_n) return beta_n;
  // The marginal posterior of the mean: Student t, location mu_n, scale sqrt(beta_n / (alpha_n kappa_n)),
  // 2 alpha_n degrees of freedom.
  auto alpha_kappa = qv::py_mul(*alpha_n, *kappa_n);
  if (!alpha_kappa) return alpha_kappa;
  auto scale_squared = qv::py_truediv(*beta_n, *alpha_kappa);
  if (!scale_squared) return scale_squared;
  auto scale = qv::py_math_call("sqrt", *scale_squared);
  if (!scale) return scale;
  auto p = upper_tail_point(*L);
  if (!p) return p;
  auto dof = qv::py_mul(two, *alpha_n);
  if (!dof) return dof;
  auto t = student_t_quantile(*p, *dof);
  if (!t) return t;
  PyValue sigma2_mean;  // None: the inverse-gamma mean exists only for alpha_n > 1
  auto has_mean = qv::py_lt(PyValue::from_int(1), *alpha_n);
  if (!has_mean) return std::unexpected(has_mean.error());
  if (*has_mean) {
    auto shape_less_one = qv::py_sub(*alpha_n, PyValue::from_int(1));
    if (!shape_less_one) return shape_less_one;
    auto mean = qv::py_truediv(*beta_n, *shape_less_one);
    if (!mean) return mean;
    sigma2_mean = std::move(*mean);
  }
  auto interval = central_interval(*mu_n, *t, *scale);
  if (!interval) return std::unexpected(interval.error());
  return qv::make_dict({{text("mu_n"), *mu_n},
                        {text("kappa_n"), *kappa_n},
                        {text("alpha_n"), *alpha_n},
                        {text("beta_n"), *beta_n},
                        {text("sigma2_mean"), sigma2_mean},
                        {text("lower"), interval->first},
                        {text("upper"), interval->second}});
}

// --- Bodies ---

PyResult<PyValue> kl_divergence_normal(const PyValue& kwargs) {
  return run_body(kwargs, {{"mean1"}, {"sd1"}, {"mean2"}, {"sd2"}}, compute_kl_divergence_normal);
}

PyResult<PyValue> normal_normal_posterior(const PyValue& kwargs) {
  return run_body(kwargs, {{"prior_mean"}, {"prior_sd"}, {"sigma"}, {"data"}}, compute_normal_normal_posterior);
}

PyResult<PyValue> normal_normal_summary(const PyValue& kwargs) {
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
