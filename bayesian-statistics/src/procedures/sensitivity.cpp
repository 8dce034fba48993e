// Sensitivity analysis: Morris screening from one-at-a-time trajectories the user has computed, and exact
// variance-based (Sobol) indices for four model families whose variance decomposes in closed form: the
// linear additive model, a bilinear model with normal inputs, the Ishigami function and Sobol's G-function.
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
#include "term_lists.hpp"

namespace bayes {

using qv::PyError;

namespace {

PyValue integer(std::int64_t i) { return PyValue::from_int(i); }

PyError zero_variance() { return PyError::value("the model has zero variance"); }

// The pairs of zip(a, b), each taken apart.
PyResult<std::vector<std::array<PyValue, 2>>> zipped_pairs(const PyValue& a, const PyValue& b) {
  const std::array<PyValue, 2> lists{a, b};
  auto zipped = qv::py_zip(lists);
  if (!zipped) return std::unexpected(zipped.error());
  std::vector<std::array<PyValue, 2>> pairs;
  for (const PyValue& pair : list_items(*zipped)) {
    auto parts = qv::iter_values(pair);
    if (!parts) return std::unexpected(parts.error());
    pairs.push_back({(*parts)[0], (*parts)[1]});
  }
  return pairs;
}

// Each element of `terms` divided by `total`, as a new List.
PyResult<PyValue> shares_of(const std::vector<PyValue>& terms, const PyValue& total) {
  return list_of_terms(terms.size(), [&](std::size_t i) { return qv::py_truediv(terms[i], total); });
}

// The element at `index` of a List.
PyResult<PyValue> at(const PyValue& list, std::int64_t index) { return qv::py_getitem(list, integer(index)); }

}  // namespace

// --- Morris screening ---

PyResult<PyValue> morris_statistics(const PyValue& outputs, const PyValue& delta) {
  auto Y = read_matrix(outputs, "the model outputs", PyValue::none(), PyValue::none());
  if (!Y) return Y;
  auto step = require_positive(delta, "the step delta");
  if (!step) return step;
  auto r = qv::py_len(*Y);
  if (!r) return r;
  auto first_row = at(*Y, 0);
  if (!first_row) return first_row;
  auto width = qv::py_len(*first_row);
  if (!width) return width;
  auto k = qv::py_sub(*width, integer(1));
  if (!k) return k;
  auto few_rows = qv::py_lt(*r, integer(2));
  if (!few_rows) return std::unexpected(few_rows.error());
  bool refused = *few_rows;
  if (!refused) {
    auto no_inputs = qv::py_lt(*k, integer(1));
    if (!no_inputs) return std::unexpected(no_inputs.error());
    refused = *no_inputs;
  }
  if (refused) return std::unexpected(PyError::value("give at least 2 trajectories, each with k + 1 >= 2 outputs"));

  // Column j + 1 minus column j of each row is input j's step on that trajectory.
  const auto& rows = list_items(*Y);
  const auto inputs = static_cast<std::size_t>(k->as_int());
  auto effects = list_of_terms(inputs, [&](std::size_t j) {
    return list_of_terms(rows.size(), [&](std::size_t t) -> PyResult<PyValue> {
      const auto& row = list_items(rows[t]);
      auto change = qv::py_sub(row[j + 1], row[j]);
      if (!change) return change;
      return qv::py_truediv(*change, *step);
    });
  });
  if (!effects) return effects;
  const auto& EE = list_items(*effects);

  auto mu = list_of_terms(inputs, [&](std::size_t j) { return list_mean(EE[j]); });
  if (!mu) return mu;
  auto mu_star = list_of_terms(inputs, [&](std::size_t j) -> PyResult<PyValue> {
    const auto& ee = list_items(EE[j]);
    auto magnitudes = list_of_terms(ee.size(), [&](std::size_t t) { return qv::py_abs(ee[t]); });
    if (!magnitudes) return magnitudes;
    return list_mean(*magnitudes);
  });
  if (!mu_star) return mu_star;
  // The sample standard deviation (divisor r - 1) about the unrounded mean of each input's effects.
  auto pairs = zipped_pairs(*effects, *mu);
  if (!pairs) return std::unexpected(pairs.error());
  auto sigma = list_of_terms(pairs->size(), [&](std::size_t j) -> PyResult<PyValue> {
    const auto& [ee_j, mu_j] = (*pairs)[j];
    const auto& ee = list_items(ee_j);
    auto D = sum_of_terms(ee.size(), [&](std::size_t t) -> PyResult<PyValue> {
      auto deviation = qv::py_sub(ee[t], mu_j);
      if (!deviation) return deviation;
      return square(*deviation);
    });
    if (!D) return D;
    auto dof = qv::py_sub(*r, integer(1));
    if (!dof) return dof;
    auto variance = qv::py_truediv(*D, *dof);
    if (!variance) return variance;
    return qv::py_math_call("sqrt", *variance);
  });
  if (!sigma) return sigma;
  return qv::make_dict({{text("mu"), *mu}, {text("mu_star"), *mu_star}, {text("sigma"), *sigma}});
}

PyResult<PyValue> morris_elementary_effects(const PyValue& kwargs) {
  return run_body(kwargs, {{"outputs"}, {"delta"}}, morris_statistics);
}

// --- Sobol indices in closed form ---

PyResult<PyValue> sobol_indices_linear_model(const PyValue& kwargs) {
  auto coefficients = required_input(kwargs, "coefficients");
  if (!coefficients) return coefficients;
  auto sds = required_input(kwargs, "sds");
  if (!sds) return sds;

  auto a = read_number_list(*coefficients, "the coefficients", PyValue::none(), 2);
  if (!a) return a;
  auto count = qv::py_len(*a);
  if (!count) return count;
  auto s = read_number_list(*sds, "the input standard deviations", *count, 1);
  if (!s) return s;
  auto not_positive = any_flagged(*s, [](const PyValue& x) { return qv::py_le(x, integer(0)); });
  if (!not_positive) return std::unexpected(not_positive.error());
  if (*not_positive) return std::unexpected(PyError::value("input standard deviations must be positive"));

  auto pairs = zipped_pairs(*a, *s);
  if (!pairs) return std::unexpected(pairs.error());
  auto terms = list_of_terms(pairs->size(), [&](std::size_t i) -> PyResult<PyValue> {
    auto product = qv::py_mul((*pairs)[i][0], (*pairs)[i][1]);
    if (!product) return product;
    return square(*product);
  });
  if (!terms) return terms;
  auto V = qv::py_math_fsum(*terms);
  if (!V) return V;
  if (qv::py_eq(*V, integer(0))) return std::unexpected(zero_variance());
  auto first_order = shares_of(list_items(*terms), *V);
  if (!first_order) return first_order;
  return round_result(qv::make_dict({{text("first_order"), *first_order}, {text("variance"), *V}}));
}

PyResult<PyValue> sobol_indices_ishigami(const PyValue& kwargs) {
  auto a_value = required_input(kwargs, "a");
  if (!a_value) return a_value;
  auto b_value = required_input(kwargs, "b");
  if (!b_value) return b_value;
  auto a = require_finite(*a_value, "a");
  if (!a) return a;
  auto b = require_finite(*b_value, "b");
  if (!b) return b;

  const PyValue pi = PyValue::from_float(3.141592653589793);
  auto pi4 = qv::py_pow(pi, integer(4));
  if (!pi4) return pi4;
  auto pi8 = qv::py_pow(pi, integer(8));
  if (!pi8) return pi8;
  // V1 = 0.5 (1 + b pi^4 / 5)^2
  auto b_pi4 = qv::py_mul(*b, *pi4);
  if (!b_pi4) return b_pi4;
  auto fifth = qv::py_truediv(*b_pi4, integer(5));
  if (!fifth) return fifth;
  auto base = qv::py_add(integer(1), *fifth);
  if (!base) return base;
  auto base_squared = square(*base);
  if (!base_squared) return base_squared;
  auto V1 = qv::py_mul(PyValue::from_float(0.5), *base_squared);
  if (!V1) return V1;
  // V2 = a a / 8
  auto a_a = qv::py_mul(*a, *a);
  if (!a_a) return a_a;
  auto V2 = qv::py_truediv(*a_a, integer(8));
  if (!V2) return V2;
  // V13 = 8 b b pi^8 / 225
  auto eight_b = qv::py_mul(integer(8), *b);
  if (!eight_b) return eight_b;
  auto eight_b_b = qv::py_mul(*eight_b, *b);
  if (!eight_b_b) return eight_b_b;
  auto scaled = qv::py_mul(*eight_b_b, *pi8);
  if (!scaled) return scaled;
  auto V13 = qv::py_truediv(*scaled, integer(225));
  if (!V13) return V13;
  // V1 and V13 never vanish together, so V > 0 for finite a and b.
  auto V12 = qv::py_add(*V1, *V2);
  if (!V12) return V12;
  auto V = qv::py_add(*V12, *V13);
  if (!V) return V;

  auto S1 = qv::py_truediv(*V1, *V);
  if (!S1) return S1;
  auto S2 = qv::py_truediv(*V2, *V);
  if (!S2) return S2;
  auto V1_V13 = qv::py_add(*V1, *V13);
  if (!V1_V13) return V1_V13;
  auto ST1 = qv::py_truediv(*V1_V13, *V);
  if (!ST1) return ST1;
  auto ST2 = qv::py_truediv(*V2, *V);
  if (!ST2) return ST2;
  auto ST3 = qv::py_truediv(*V13, *V);
  if (!ST3) return ST3;
  // x3 acts only through its interaction with x1: its first-order index is 0.
  return round_result(qv::make_dict({{text("S1"), *S1},
                                     {text("S2"), *S2},
                                     {text("S3"), PyValue::from_float(0.0)},
                                     {text("ST1"), *ST1},
                                     {text("ST2"), *ST2},
                                     {text("ST3"), *ST3},
                                     {text("variance"), *V}}));
}

PyResult<PyValue> interaction_model_indices(const PyValue& a1, const PyValue& a2, const PyValue& a12,
                                            const PyValue& mean1, const PyValue& sd1, const PyValue& mean2,
                                            const PyValue& sd2) {
  auto c1 = require_finite(a1, "a1");
  if (!c1) return c1;
  auto c2 = require_finite(a2, "a2");
  if (!c2) return c2;
  auto c12 = require_finite(a12, "a12");
  if (!c12) return c12;
  auto m1 = require_finite(mean1, "mean1");
  if (!m1) return m1;
  auto m2 = require_finite(mean2, "mean2");
  if (!m2) return m2;
  auto s1 = require_positive(sd1, "sd1");
  if (!s1) return s1;
  auto s2 = require_positive(sd2, "sd2");
  if (!s2) return s2;

  // ((own + a12 * other mean) * sd)^2: the variance of one input's main effect.
  auto main_effect = [&](const PyValue& own, const PyValue& other_mean, const PyValue& sd) -> PyResult<PyValue> {
    auto cross = qv::py_mul(*c12, other_mean);
    if (!cross) return cross;
    auto slope = qv::py_add(own, *cross);
    if (!slope) return slope;
    auto spread = qv::py_mul(*slope, sd);
    if (!spread) return spread;
    return square(*spread);
  };
  auto V1 = main_effect(*c1, *m2, *s1);
  if (!V1) return V1;
  auto V2 = main_effect(*c2, *m1, *s2);
  if (!V2) return V2;
  auto a12_s1 = qv::py_mul(*c12, *s1);
  if (!a12_s1) return a12_s1;
  auto a12_s1_s2 = qv::py_mul(*a12_s1, *s2);
  if (!a12_s1_s2) return a12_s1_s2;
  auto V12 = square(*a12_s1_s2);
  if (!V12) return V12;
  auto V_main = qv::py_add(*V1, *V2);
  if (!V_main) return V_main;
  auto V = qv::py_add(*V_main, *V12);
  if (!V) return V;
  if (qv::py_eq(*V, integer(0))) return std::unexpected(zero_variance());

  auto S1 = qv::py_truediv(*V1, *V);
  if (!S1) return S1;
  auto S2 = qv::py_truediv(*V2, *V);
  if (!S2) return S2;
  auto S12 = qv::py_truediv(*V12, *V);
  if (!S12) return S12;
  auto total1 = qv::py_add(*V1, *V12);
  if (!total1) return total1;
  auto ST1 = qv::py_truediv(*total1, *V);
  if (!ST1) return ST1;
  auto total2 = qv::py_add(*V2, *V12);
  if (!total2) return total2;
  auto ST2 = qv::py_truediv(*total2, *V);
  if (!ST2) return ST2;
  return qv::make_dict({{text("S1"), *S1},
                        {text("S2"), *S2},
                        {text("S12"), *S12},
                        {text("ST1"), *ST1},
                        {text("ST2"), *ST2},
                        {text("variance"), *V}});
}

PyResult<PyValue> sobol_indices_interaction_model(const PyValue& kwargs) {
  std::vector<PyValue> in;
  for (const char* name : {"a1", "a2", "a12", "mean1", "sd1", "mean2", "sd2"}) {
    auto v = required_input(kwargs, name);
    if (!v) return v;
    in.push_back(std::move(*v));
  }
  auto result = interaction_model_indices(in[0], in[1], in[2], in[3], in[4], in[5], in[6]);
  if (!result) return result;
  return round_result(*result);
}

PyResult<PyValue> sobol_indices_g_function(const PyValue& kwargs) {
  auto a_value = required_input(kwargs, "a");
  if (!a_value) return a_value;
  auto a = read_number_list(*a_value, "the parameters a_i", PyValue::none(), 1);
  if (!a) return a;
  auto negative = any_flagged(*a, [](const PyValue& x) { return qv::py_lt(x, integer(0)); });
  if (!negative) return std::unexpected(negative.error());
  if (*negative) return std::unexpected(PyError::value("the G-function parameters must be >= 0"));

  // V_i = 1 / (3 (1 + a_i)^2): the partial variance of factor i.
  const auto& ai = list_items(*a);
  auto partial = list_of_terms(ai.size(), [&](std::size_t i) -> PyResult<PyValue> {
    auto shifted = qv::py_add(integer(1), ai[i]);
    if (!shifted) return shifted;
    auto squared = square(*shifted);
    if (!squared) return squared;
    auto tripled = qv::py_mul(integer(3), *squared);
    if (!tripled) return tripled;
    return qv::py_truediv(integer(1), *tripled);
  });
  if (!partial) return partial;
  const auto& Vi = list_items(*partial);
  auto factors = list_of_terms(Vi.size(), [&](std::size_t i) { return qv::py_add(integer(1), Vi[i]); });
  if (!factors) return factors;
  auto P = qv::py_math_prod(*factors);
  if (!P) return P;
  auto V = qv::py_sub(*P, integer(1));
  if (!V) return V;

  auto first_order = shares_of(Vi, *V);
  if (!first_order) return first_order;
  // V_i times the product of (1 + V_j) over j != i, as V_i P / (1 + V_i).
  auto total_order = list_of_terms(Vi.size(), [&](std::size_t i) -> PyResult<PyValue> {
    auto scaled = qv::py_mul(Vi[i], *P);
    if (!scaled) return scaled;
    auto factor = qv::py_add(integer(1), Vi[i]);
    if (!factor) return factor;
    auto rest = qv::py_truediv(*scaled, *factor);
    if (!rest) return rest;
    return qv::py_truediv(*rest, *V);
  });
  if (!total_order) return total_order;
  return round_result(qv::make_dict(
      {{text("first_order"), *first_order}, {text("total_order"), *total_order}, {text("variance"), *V}}));
}

}  // namespace bayes
