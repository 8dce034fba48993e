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
  auto variance = qv::py_mul(s, s);
  if (!variance) return variance;
  auto half = qv::py_truediv(*variance, PyValue::from_int(2));
  if (!half) return half;
  return qv::py_add(m, *half);
}

}  // namespace

// --- Product of two normal variables ---

PyResult<PyValue> product_of_normals_moments(const PyValue& mean_x, const PyValue& sd_x, const PyValue& mean_y,
                                             const PyValue& sd_y) {
  // Both means are checked before either standard deviation.
  auto mx = require_finite(mean_x, "mean_x");
  if (!mx) return mx;
  auto my = require_finite(mean_y, "mean_y");
  if (!my) return my;
  auto sx = require_positive(sd_x, "sd_x");
  if (!sx) return sx;
  auto sy = require_positive(sd_y, "sd_y");
  if (!sy) return sy;

  // w = (mx sy)^2 + (my sx)^2 is the first-order variance; the exact one adds (sx sy)^2.
  auto mx_sy = qv::py_mul(*mx, *sy);
  if (!mx_sy) return mx_sy;
  auto first = square(*mx_sy);
  if (!first) return first;
  auto my_sx = qv::py_mul(*my, *sx);
  if (!my_sx) return my_sx;
  auto second = square(*my_sx);
  if (!second) return second;
  auto w = qv::py_add(*first, *second);
  if (!w) return w;
  auto exact_mean = qv::py_mul(*mx, *my);
  if (!exact_mean) return exact_mean;
  auto sx_sy = qv::py_mul(*sx, *sy);
  if (!sx_sy) return sx_sy;
  auto cross = square(*sx_sy);
  if (!cross) return cross;
  auto exact_variance = qv::py_add(*w, *cross);
  if (!exact_variance) return exact_variance;
  auto exact_sd = qv::py_math_call("sqrt", *exact_variance);
  if (!exact_sd) return exact_sd;
  auto first_order_sd = qv::py_math_call("sqrt", *w);
  if (!first_order_sd) return first_order_sd;
  return qv::make_dict({{text("exact_mean"), *exact_mean},
                        {text("exact_sd"), *exact_sd},
                        {text("first_order_sd"), *first_order_sd}});
}

PyResult<PyValue> product_of_normals_exact_moments(const PyValue& kwargs) {
  std::vector<PyValue> inputs;
  for (const char* name : {"mean_x", "sd_x", "mean_y", "sd_y"}) {
    auto v = required_input(kwargs, name);
    if (!v) return v;
    inputs.push_back(std::move(*v));
  }
  auto result = product_of_normals_moments(inputs[0], inputs[1], inputs[2], inputs[3]);
  if (!result) return result;
  return round_result(*result);
}

// --- Polynomial of a normal variable ---

PyResult<PyValue> normal_moment(const PyValue& k) {
  auto parity = qv::py_mod(k, PyValue::from_int(2));
  if (!parity) return parity;
  if (qv::py_truthy(*parity)) return PyValue::from_float(0.0);
  if (!qv::py_truthy(k)) return PyValue::from_float(1.0);
  // (k - 1)!! = (k - 1)(k - 3)...1
  auto below = qv::py_sub(k, PyValue::from_int(1));
  if (!below) return below;
  auto start = qv::value_to_i64(*below);
  if (!start) return std::unexpected(start.error());
  auto product = qv::py_math_prod(int_range(*start, 0, -2));
  if (!product) return product;
  return qv::py_float(*product);
}

PyResult<PyValue> polynomial_normal_moments(const PyValue& coefficients, const PyValue& mean, const PyValue& sd) {
  auto c_value = read_number_list(coefficients, "the coefficients", PyValue::none(), 1);
  if (!c_value) return c_value;
  const std::vector<PyValue>& c = c_value->payload<qv::ListBox>().items;
  auto count = qv::py_len(*c_value);
  if (!count) return count;
  auto too_many = qv::py_lt(PyValue::from_int(7), *count);
  if (!too_many) return std::unexpected(too_many.error());
  if (*too_many) return std::unexpected(qv::PyError::value("at most degree 6 (7 coefficients)"));
  auto m = require_finite(mean, "the mean");
  if (!m) return m;
  auto s = require_positive(sd, "the standard deviation");
  if (!s) return s;

  // Y = sum_j b_j Z^j with b_j = sum_{k >= j} c_k C(k, j) m^(k - j) s^j.
  const std::int64_t n = static_cast<std::int64_t>(c.size());
  std::vector<PyValue> b;
  b.reserve(c.size());
  for (std::int64_t j = 0; j < n; ++j) {
    const PyValue jv = PyValue::from_int(j);
    std::vector<PyValue> terms;
    for (std::int64_t k = j; k < n; ++k) {
      auto binomial = qv::py_math_comb(PyValue::from_int(k), jv);
      if (!binomial) return binomial;
      auto term = qv::py_mul(c[static_cast<std::size_t>(k)], *binomial);
      if (!term) return term;
      auto shift = qv::py_pow(*m, PyValue::from_int(k - j));
      if (!shift) return shift;
      term = qv::py_mul(*term, *shift);
      if (!term) return term;
      auto spread = qv::py_pow(*s, jv);
      if (!spread) return spread;
      term = qv::py_mul(*term, *spread);
      if (!term) return term;
      terms.push_back(std::move(*term));
    }
    auto bj = sum_exactly(std::move(terms));
    if (!bj) return bj;
    b.push_back(std::move(*bj));
  }

  std::vector<PyValue> mean_terms;
  for (std::size_t i = 0; i < b.size(); ++i) {
    auto moment = normal_moment(PyValue::from_int(static_cast<std::int64_t>(i)));
    if (!moment) return moment;
    auto term = qv::py_mul(b[i], *moment);
    if (!term) return term;
    mean_terms.push_back(std::move(*term));
  }
  auto y_mean = sum_exactly(std::move(mean_terms));
  if (!y_mean) return y_mean;

  // The centred coefficients: the constant less the mean, the others unchanged.
  std::vector<PyValue> d = b;
  auto centred = qv::py_sub(b[0], *y_mean);
  if (!centred) return centred;
  d[0] = std::move(*centred);
  std::vector<PyValue> raw_terms;
  raw_terms.reserve(d.size() * d.size());
  for (std::size_t i = 0; i < d.size(); ++i) {
    for (std::size_t j = 0; j < d.size(); ++j) {
      auto pair = qv::py_mul(d[i], d[j]);
      if (!pair) return pair;
      auto moment = normal_moment(PyValue::from_int(static_cast<std::int64_t>(i + j)));
      if (!moment) return moment;
      auto term = qv::py_mul(*pair, *moment);
      if (!term) return term;
      raw_terms.push_back(std::move(*term));
    }
  }
  auto raw = sum_exactly(std::move(raw_terms));
  if (!raw) return raw;
  auto variance = clamp_at_zero(*raw);
  if (!variance) return variance;
  auto variance_again = clamp_at_zero(*raw);
  if (!variance_again) return variance_again;
  auto y_sd = qv::py_math_call("sqrt", *variance_again);
  if (!y_sd) return y_sd;
  return qv::make_dict({{text("mean"), *y_mean}, {text("variance"), *variance}, {text("sd"), *y_sd}});
}

PyResult<PyValue> polynomial_of_normal_moments(const PyValue& kwargs) {
  return run_body(kwargs, {{"coefficients"}, {"mean"}, {"sd"}}, polynomial_normal_moments);
}

// --- Exponential of a normal variable ---

PyResult<PyValue> lognormal_propagation(const PyValue& kwargs) {
  auto mu = required_input(kwargs, "mu");
  if (!mu) return mu;
  auto sigma = required_input(kwargs, "sigma");
  if (!sigma) return sigma;
  auto m = require_finite(*mu, "mu");
  if (!m) return m;
  auto s = require_positive(*sigma, "sigma");
  if (!s) return s;
  // exp(m + s^2) is the size of the exact sd; past exp(700) it would leave the double range.
  auto variance = qv::py_mul(*s, *s);
  if (!variance) return variance;
  auto t = qv::py_add(*m, *variance);
  if (!t) return t;
  auto overflows = qv::py_lt(PyValue::from_int(700), *t);
  if (!overflows) return std::unexpected(overflows.error());
  if (*overflows) return std::unexpected(qv::PyError::value("the result overflows"));

  auto exponent = lognormal_mean_exponent(*m, *s);
  if (!exponent) return exponent;
  auto exact_mean = qv::py_math_call("exp", *exponent);
  if (!exact_mean) return exact_mean;
  // sqrt(expm1(s^2)) * exp(m + s^2 / 2)
  auto variance_again = qv::py_mul(*s, *s);
  if (!variance_again) return variance_again;
  auto growth = qv::py_math_call("expm1", *variance_again);
  if (!growth) return growth;
  auto spread = qv::py_math_call("sqrt", *growth);
  if (!spread) return spread;
  auto exponent_again = lognormal_mean_exponent(*m, *s);
  if (!exponent_again) return exponent_again;
  auto level = qv::py_math_call("exp", *exponent_again);
  if (!level) return level;
  auto exact_sd = qv::py_mul(*spread, *level);
  if (!exact_sd) return exact_sd;
  auto first_order_mean = qv::py_math_call("exp", *m);
  if (!first_order_mean) return first_order_mean;
  auto at_mean = qv::py_math_call("exp", *m);
  if (!at_mean) return at_mean;
  auto first_order_sd = qv::py_mul(*at_mean, *s);
  if (!first_order_sd) return first_order_sd;
  return round_result(qv::make_dict({{text("exact_mean"), *exact_mean},
                                     {text("exact_sd"), *exact_sd},
                                     {text("first_order_mean"), *first_order_mean},
                                     {text("first_order_sd"), *first_order_sd}}));
}

}  // namespace bayes
