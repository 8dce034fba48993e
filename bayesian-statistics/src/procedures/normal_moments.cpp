// Exact moments where first-order propagation only approximates them: the product of two independent
// normal variables, a polynomial of degree at most 6 in a normal variable (through X = mean + sd Z and the
// standard normal moments), and the exponential of a normal variable (the lognormal moments), each beside
// its first-order counterpart where the procedure reports one.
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

namespace {

PyResult<PyValue> square(const PyValue& x) { return qv::py_pow(x, PyValue::from_int(2)); }

PyResult<PyValue> sum_exactly(std::vector<PyValue> terms) { return qv::py_math_fsum(qv::make_list(std::move(terms))); }

// max(0.0, x): 0.0 unless x is strictly greater.
PyResult<PyValue> clamp_at_zero(const PyValue& x) {
  const PyValue both[] = {PyValue::from_float(0.0), x};
  return qv::py_min_max(both, true);
}

// m + (s * s) / 2, the exponent of the lognormal mean.
PyResult<PyValue> lognormal_mean_exponent(const PyValue& m, const PyValue& s) {
  QV_TRY(auto variance, qv::py_mul(s, s));
  QV_TRY(auto half, qv::py_truediv(variance, PyValue::from_int(2)));
  return qv::py_add(m, half);
}

}  // namespace

// --- Product of two normal variables ---

PyResult<PyValue> product_of_normals_moments(const PyValue& mean_x, const PyValue& sd_x, const PyValue& mean_y,
                                             const PyValue& sd_y) {
  // Both means are checked before either standard deviation.
  QV_TRY(auto mx, require_finite(mean_x, "mean_x"));
  QV_TRY(auto my, require_finite(mean_y, "mean_y"));
  QV_TRY(auto sx, require_positive(sd_x, "sd_x"));
  QV_TRY(auto sy, require_positive(sd_y, "sd_y"));

  // w = (mx sy)^2 + (my sx)^2 is the first-order variance; the exact one adds (sx sy)^2.
  QV_TRY(auto mx_sy, qv::py_mul(mx, sy));
  QV_TRY(auto first, square(mx_sy));
  QV_TRY(auto my_sx, qv::py_mul(my, sx));
  QV_TRY(auto second, square(my_sx));
  QV_TRY(auto w, qv::py_add(first, second));
  QV_TRY(auto exact_mean, qv::py_mul(mx, my));
  QV_TRY(auto sx_sy, qv::py_mul(sx, sy));
  QV_TRY(auto cross, square(sx_sy));
  QV_TRY(auto exact_variance, qv::py_add(w, cross));
  QV_TRY(auto exact_sd, qv::py_math_call("sqrt", exact_variance));
  QV_TRY(auto first_order_sd, qv::py_math_call("sqrt", w));
  return qv::make_dict({{text("exact_mean"), exact_mean},
                        {text("exact_sd"), exact_sd},
                        {text("first_order_sd"), first_order_sd}});
}

PyResult<PyValue> product_of_normals_exact_moments(const PyValue& kwargs) {
  std::vector<PyValue> inputs;
  for (const char* name : {"mean_x", "sd_x", "mean_y", "sd_y"}) {
    QV_TRY(auto v, required_input(kwargs, name));
    inputs.push_back(std::move(v));
  }
  QV_TRY(auto result, product_of_normals_moments(inputs[0], inputs[1], inputs[2], inputs[3]));
  return round_result(result);
}

// --- Polynomial of a normal variable ---

PyResult<PyValue> normal_moment(const PyValue& k) {
  QV_TRY(auto parity, qv::py_mod(k, PyValue::from_int(2)));
  if (qv::py_truthy(parity)) return PyValue::from_float(0.0);
  if (!qv::py_truthy(k)) return PyValue::from_float(1.0);
  // (k - 1)!! = (k - 1)(k - 3)...1
  QV_TRY(auto below, qv::py_sub(k, PyValue::from_int(1)));
  QV_TRY(auto start, qv::value_to_i64(below));
  QV_TRY(auto product, qv::py_math_prod(int_range(start, 0, -2)));
  return qv::py_float(product);
}

PyResult<PyValue> polynomial_normal_moments(const PyValue& coefficients, const PyValue& mean, const PyValue& sd) {
  QV_TRY(auto c_value, read_number_list(coefficients, "the coefficients", PyValue::none(), 1));
  const std::vector<PyValue>& c = c_value.payload<qv::ListBox>().items;
  QV_TRY(auto count, qv::py_len(c_value));
  QV_TRY(auto too_many, qv::py_lt(PyValue::from_int(7), count));
  if (too_many) return std::unexpected(qv::PyError::value("at most degree 6 (7 coefficients)"));
  QV_TRY(auto m, require_finite(mean, "the mean"));
  QV_TRY(auto s, require_positive(sd, "the standard deviation"));

  // Y = sum_j b_j Z^j with b_j = sum_{k >= j} c_k C(k, j) m^(k - j) s^j.
  const std::int64_t n = static_cast<std::int64_t>(c.size());
  std::vector<PyValue> b;
  b.reserve(c.size());
  for (std::int64_t j = 0; j < n; ++j) {
    const PyValue jv = PyValue::from_int(j);
    std::vector<PyValue> terms;
    for (std::int64_t k = j; k < n; ++k) {
      QV_TRY(auto binomial, qv::py_math_comb(PyValue::from_int(k), jv));
      QV_TRY(auto term, qv::py_mul(c[static_cast<std::size_t>(k)], binomial));
      QV_TRY(auto shift, qv::py_pow(m, PyValue::from_int(k - j)));
      QV_TRY(term, qv::py_mul(term, shift));
      QV_TRY(auto spread, qv::py_pow(s, jv));
      QV_TRY(term, qv::py_mul(term, spread));
      terms.push_back(std::move(term));
    }
    QV_TRY(auto bj, sum_exactly(std::move(terms)));
    b.push_back(std::move(bj));
  }

  std::vector<PyValue> mean_terms;
  for (std::size_t i = 0; i < b.size(); ++i) {
    QV_TRY(auto moment, normal_moment(PyValue::from_int(static_cast<std::int64_t>(i))));
    QV_TRY(auto term, qv::py_mul(b[i], moment));
    mean_terms.push_back(std::move(term));
  }
  QV_TRY(auto y_mean, sum_exactly(std::move(mean_terms)));

  // The centred coefficients: the constant less the mean, the others unchanged.
  std::vector<PyValue> d = b;
  QV_TRY(d[0], qv::py_sub(b[0], y_mean));
  std::vector<PyValue> raw_terms;
  raw_terms.reserve(d.size() * d.size());
  for (std::size_t i = 0; i < d.size(); ++i) {
    for (std::size_t j = 0; j < d.size(); ++j) {
      QV_TRY(auto pair, qv::py_mul(d[i], d[j]));
      QV_TRY(auto moment, normal_moment(PyValue::from_int(static_cast<std::int64_t>(i + j))));
      QV_TRY(auto term, qv::py_mul(pair, moment));
      raw_terms.push_back(std::move(term));
    }
  }
  QV_TRY(auto raw, sum_exactly(std::move(raw_terms)));
  QV_TRY(auto variance, clamp_at_zero(raw));
  QV_TRY(auto variance_again, clamp_at_zero(raw));
  QV_TRY(auto y_sd, qv::py_math_call("sqrt", variance_again));
  return qv::make_dict({{text("mean"), y_mean}, {text("variance"), variance}, {text("sd"), y_sd}});
}

PyResult<PyValue> polynomial_of_normal_moments(const PyValue& kwargs) {
  return run_body(kwargs, {{"coefficients"}, {"mean"}, {"sd"}}, polynomial_normal_moments);
}

// --- Exponential of a normal variable ---

PyResult<PyValue> lognormal_propagation(const PyValue& kwargs) {
  QV_TRY(auto mu, required_input(kwargs, "mu"));
  QV_TRY(auto sigma, required_input(kwargs, "sigma"));
  QV_TRY(auto m, require_finite(mu, "mu"));
  QV_TRY(auto s, require_positive(sigma, "sigma"));
  // exp(m + s^2) is the size of the exact sd; past exp(700) it would leave the double range.
  QV_TRY(auto variance, qv::py_mul(s, s));
  QV_TRY(auto t, qv::py_add(m, variance));
  QV_TRY(auto overflows, qv::py_lt(PyValue::from_int(700), t));
  if (overflows) return std::unexpected(qv::PyError::value("the result overflows"));

  QV_TRY(auto exponent, lognormal_mean_exponent(m, s));
  QV_TRY(auto exact_mean, qv::py_math_call("exp", exponent));
  // sqrt(expm1(s^2)) * exp(m + s^2 / 2)
  QV_TRY(auto variance_again, qv::py_mul(s, s));
  QV_TRY(auto growth, qv::py_math_call("expm1", variance_again));
  QV_TRY(auto spread, qv::py_math_call("sqrt", growth));
  QV_TRY(auto exponent_again, lognormal_mean_exponent(m, s));
  QV_TRY(auto level, qv::py_math_call("exp", exponent_again));
  QV_TRY(auto exact_sd, qv::py_mul(spread, level));
  QV_TRY(auto first_order_mean, qv::py_math_call("exp", m));
  QV_TRY(auto at_mean, qv::py_math_call("exp", m));
  QV_TRY(auto first_order_sd, qv::py_mul(at_mean, s));
  return round_result(qv::make_dict({{text("exact_mean"), exact_mean},
                                     {text("exact_sd"), exact_sd},
                                     {text("first_order_mean"), first_order_mean},
                                     {text("first_order_sd"), first_order_sd}}));
}

}  // namespace bayes
