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
#include "qv/try.hpp"
#include "term_lists.hpp"

namespace bayes {

using qv::PyError;

namespace {

PyValue integer(std::int64_t i) { return PyValue::from_int(i); }

// Shared by the linear and interaction models, which return it when V equals 0, before any share
// is divided by V.
PyError zero_variance() { return PyError::value("the model has zero variance"); }

// The pairs of zip(a, b), each taken apart.
PyResult<std::vector<std::array<PyValue, 2>>> zipped_pairs(const PyValue& a, const PyValue& b) {
  const std::array<PyValue, 2> lists{a, b};
  QV_TRY(auto zipped, qv::py_zip(lists));
  std::vector<std::array<PyValue, 2>> pairs;
  for (const PyValue& pair : list_items(zipped)) {
    QV_TRY(auto parts, qv::iter_values(pair));
    // Two lists go into the zip, so every element has exactly two parts and both indices exist.
    pairs.push_back({parts[0], parts[1]});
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
  // Row t holds the k + 1 outputs along trajectory t, so k is the width of the first row less one:
  // 4 rows of 3 outputs give r = 4 and k = 2.
  QV_TRY(auto Y, read_matrix(outputs, "the model outputs", PyValue::none(), PyValue::none()));
  QV_TRY(auto step, require_positive(delta, "the step delta"));
  QV_TRY(auto r, qv::py_len(Y));
  QV_TRY(auto first_row, at(Y, 0));
  QV_TRY(auto width, qv::py_len(first_row));
  QV_TRY(auto k, qv::py_sub(width, integer(1)));
  // The spread below divides by r - 1, so one trajectory is not enough; k is compared only once r
  // has passed.
  QV_TRY(bool refused, qv::py_lt(r, integer(2)));
  if (!refused) {
    QV_TRY(refused, qv::py_lt(k, integer(1)));
  }
  if (refused) return std::unexpected(PyError::value("give at least 2 trajectories, each with k + 1 >= 2 outputs"));

  // Column j + 1 minus column j of each row is input j's step on that trajectory.
  const auto& rows = list_items(Y);
  const auto inputs = static_cast<std::size_t>(k.as_int());
  // The result is turned round to input first, trajectory second, so that EE[j] gathers all
  // effects of input j. Crediting column j + 1 minus column j to input j requires every trajectory
  // to move the inputs in the same order. With delta 0.5, a row of 1, 3, 6 gives the effects 4 and
  // 6.
  QV_TRY(auto effects, list_of_terms(inputs, [&](std::size_t j) {
    return list_of_terms(rows.size(), [&](std::size_t t) -> PyResult<PyValue> {
      const auto& row = list_items(rows[t]);
      QV_TRY(auto change, qv::py_sub(row[j + 1], row[j]));
      return qv::py_truediv(change, step);
    });
  }));
  const auto& EE = list_items(effects);

  // The signed mean lets opposite effects cancel while the mean of magnitudes does not: effects 4
  // and -4 give mu = 0 but mu_star = 4, which reveals an input whose influence changes direction.
  QV_TRY(auto mu, list_of_terms(inputs, [&](std::size_t j) { return list_mean(EE[j]); }));
  QV_TRY(auto mu_star, list_of_terms(inputs, [&](std::size_t j) -> PyResult<PyValue> {
    const auto& ee = list_items(EE[j]);
    QV_TRY(auto magnitudes, list_of_terms(ee.size(), [&](std::size_t t) { return qv::py_abs(ee[t]); }));
    return list_mean(magnitudes);
  }));
  // The sample standard deviation (divisor r - 1) about the unrounded mean of each input's effects.
  QV_TRY(auto pairs, zipped_pairs(effects, mu));
  // Effects 2 and 6 have mean 4, so D = 4 + 4 = 8, the divisor is 1 and sigma is sqrt(8), about
  // 2.83. A sigma of 0 means that the input had the same effect on every trajectory.
  QV_TRY(auto sigma, list_of_terms(pairs.size(), [&](std::size_t j) -> PyResult<PyValue> {
    const auto& [ee_j, mu_j] = pairs[j];
    const auto& ee = list_items(ee_j);
    QV_TRY(auto D, sum_of_terms(ee.size(), [&](std::size_t t) -> PyResult<PyValue> {
      QV_TRY(auto deviation, qv::py_sub(ee[t], mu_j));
      return square(deviation);
    }));
    QV_TRY(auto dof, qv::py_sub(r, integer(1)));
    QV_TRY(auto variance, qv::py_truediv(D, dof));
    return qv::py_math_call("sqrt", variance);
  }));
  return qv::make_dict({{text("mu"), mu}, {text("mu_star"), mu_star}, {text("sigma"), sigma}});
}

// The names stand in the order of the parameters of morris_statistics; keep the two in step.
PyResult<PyValue> morris_elementary_effects(const PyValue& kwargs) {
  return run_body(kwargs, {{"outputs"}, {"delta"}}, morris_statistics);
}

// --- Sobol indices in closed form ---

PyResult<PyValue> sobol_indices_linear_model(const PyValue& kwargs) {
  // For a sum of a_i x_i with independent inputs, input i contributes (a_i s_i)^2 to the variance.
  // There are no interactions, so total indices would equal the first-order ones and are not
  // returned. Coefficients 1, 2 with deviations 3, 2 give terms 9 and 16, V = 25 and shares 0.36
  // and 0.64.
  QV_TRY(auto coefficients, required_input(kwargs, "coefficients"));
  QV_TRY(auto sds, required_input(kwargs, "sds"));

  QV_TRY(auto a, read_number_list(coefficients, "the coefficients", PyValue::none(), 2));
  QV_TRY(auto count, qv::py_len(a));
  QV_TRY(auto s, read_number_list(sds, "the input standard deviations", count, 1));
  QV_TRY(auto not_positive, any_flagged(s, [](const PyValue& x) { return qv::py_le(x, integer(0)); }));
  if (not_positive) return std::unexpected(PyError::value("input standard deviations must be positive"));

  QV_TRY(auto pairs, zipped_pairs(a, s));
  QV_TRY(auto terms, list_of_terms(pairs.size(), [&](std::size_t i) -> PyResult<PyValue> {
    QV_TRY(auto product, qv::py_mul(pairs[i][0], pairs[i][1]));
    return square(product);
  }));
  // fsum rounds only once, so V does not depend on the order of the inputs.
  QV_TRY(auto V, qv::py_math_fsum(terms));
  // The deviations are positive here, so V is 0 only if every coefficient is 0 or the squares
  // underflow. The test must come before shares_of, which divides by V.
  if (qv::py_eq(V, integer(0))) return std::unexpected(zero_variance());
  QV_TRY(auto first_order, shares_of(list_items(terms), V));
  return round_result(qv::make_dict({{text("first_order"), first_order}, {text("variance"), V}}));
}

// The model is sin(x1) + a sin(x2)^2 + b x3^4 sin(x1), with independent inputs uniform on [-pi,
// pi]. Its variance splits into V1, V2 and the x1-x3 interaction V13. For a = 7 and b = 0.1 these
// are about 4.346, 6.125 and 3.374, so V is about 13.845, S1 0.314, S2 0.442 and ST1 0.558.
PyResult<PyValue> sobol_indices_ishigami(const PyValue& kwargs) {
  QV_TRY(auto a_value, required_input(kwargs, "a"));
  QV_TRY(auto b_value, required_input(kwargs, "b"));
  // Both parameters may be zero or negative; b = 0 simply removes the interaction and leaves V1 =
  // 0.5.
  QV_TRY(auto a, require_finite(a_value, "a"));
  QV_TRY(auto b, require_finite(b_value, "b"));

  const PyValue pi = PyValue::from_float(3.141592653589793);
  QV_TRY(auto pi4, qv::py_pow(pi, integer(4)));
  QV_TRY(auto pi8, qv::py_pow(pi, integer(8)));
  // V1 = 0.5 (1 + b pi^4 / 5)^2
  QV_TRY(auto b_pi4, qv::py_mul(b, pi4));
  QV_TRY(auto fifth, qv::py_truediv(b_pi4, integer(5)));
  QV_TRY(auto base, qv::py_add(integer(1), fifth));
  QV_TRY(auto base_squared, square(base));
  QV_TRY(auto V1, qv::py_mul(PyValue::from_float(0.5), base_squared));
  // V2 = a a / 8
  QV_TRY(auto a_a, qv::py_mul(a, a));
  QV_TRY(auto V2, qv::py_truediv(a_a, integer(8)));
  // V13 = 8 b b pi^8 / 225
  QV_TRY(auto eight_b, qv::py_mul(integer(8), b));
  QV_TRY(auto eight_b_b, qv::py_mul(eight_b, b));
  QV_TRY(auto scaled, qv::py_mul(eight_b_b, pi8));
  QV_TRY(auto V13, qv::py_truediv(scaled, integer(225)));
  // V1 and V13 never vanish together, so V > 0 for finite a and b.
  QV_TRY(auto V12, qv::py_add(V1, V2));
  QV_TRY(auto V, qv::py_add(V12, V13));

  QV_TRY(auto S1, qv::py_truediv(V1, V));
  QV_TRY(auto S2, qv::py_truediv(V2, V));
  // A total index adds every interaction the input takes part in, so V13 counts towards both x1
  // and x3, while x2 has none and ST2 equals S2.
  QV_TRY(auto V1_V13, qv::py_add(V1, V13));
  QV_TRY(auto ST1, qv::py_truediv(V1_V13, V));
  QV_TRY(auto ST2, qv::py_truediv(V2, V));
  QV_TRY(auto ST3, qv::py_truediv(V13, V));
  // x3 acts only through its interaction with x1: its first-order index is 0.
  return round_result(qv::make_dict({{text("S1"), S1},
                                     {text("S2"), S2},
                                     {text("S3"), PyValue::from_float(0.0)},
                                     {text("ST1"), ST1},
                                     {text("ST2"), ST2},
                                     {text("ST3"), ST3},
                                     {text("variance"), V}}));
}

// The model is a1 x1 + a2 x2 + a12 x1 x2 with independent inputs. For a1 = 1, a2 = 2, a12 = 1,
// means 0 and 1 and both deviations 1, V1 = 4, V2 = 4 and V12 = 1, so S1 = 4/9 and ST1 = 5/9. The
// indices are returned unrounded; sobol_indices_interaction_model rounds them.
PyResult<PyValue> interaction_model_indices(const PyValue& a1, const PyValue& a2, const PyValue& a12,
                                            const PyValue& mean1, const PyValue& sd1, const PyValue& mean2,
                                            const PyValue& sd2) {
  QV_TRY(auto c1, require_finite(a1, "a1"));
  QV_TRY(auto c2, require_finite(a2, "a2"));
  QV_TRY(auto c12, require_finite(a12, "a12"));
  QV_TRY(auto m1, require_finite(mean1, "mean1"));
  QV_TRY(auto m2, require_finite(mean2, "mean2"));
  QV_TRY(auto s1, require_positive(sd1, "sd1"));
  QV_TRY(auto s2, require_positive(sd2, "sd2"));

  // ((own + a12 * other mean) * sd)^2: the variance of one input's main effect.
  auto main_effect = [&](const PyValue& own, const PyValue& other_mean, const PyValue& sd) -> PyResult<PyValue> {
    QV_TRY(auto cross, qv::py_mul(c12, other_mean));
    QV_TRY(auto slope, qv::py_add(own, cross));
    QV_TRY(auto spread, qv::py_mul(slope, sd));
    return square(spread);
  };
  // The means are crossed on purpose: averaged over x2, the slope in x1 is a1 + a12 mean2, and
  // likewise for x2 with mean1.
  QV_TRY(auto V1, main_effect(c1, m2, s1));
  QV_TRY(auto V2, main_effect(c2, m1, s2));
  QV_TRY(auto a12_s1, qv::py_mul(c12, s1));
  QV_TRY(auto a12_s1_s2, qv::py_mul(a12_s1, s2));
  // The interaction part does not depend on the means, which only shift variance into the main
  // effects.
  QV_TRY(auto V12, square(a12_s1_s2));
  QV_TRY(auto V_main, qv::py_add(V1, V2));
  QV_TRY(auto V, qv::py_add(V_main, V12));
  // With positive deviations, V is 0 only when a1, a2 and a12 are all 0, underflow aside.
  if (qv::py_eq(V, integer(0))) return std::unexpected(zero_variance());

  QV_TRY(auto S1, qv::py_truediv(V1, V));
  QV_TRY(auto S2, qv::py_truediv(V2, V));
  QV_TRY(auto S12, qv::py_truediv(V12, V));
  // V12 enters both totals, so ST1 + ST2 exceeds 1 by S12.
  QV_TRY(auto total1, qv::py_add(V1, V12));
  QV_TRY(auto ST1, qv::py_truediv(total1, V));
  QV_TRY(auto total2, qv::py_add(V2, V12));
  QV_TRY(auto ST2, qv::py_truediv(total2, V));
  return qv::make_dict({{text("S1"), S1},
                        {text("S2"), S2},
                        {text("S12"), S12},
                        {text("ST1"), ST1},
                        {text("ST2"), ST2},
                        {text("variance"), V}});
}

PyResult<PyValue> sobol_indices_interaction_model(const PyValue& kwargs) {
  std::vector<PyValue> in;
  // The values are passed on by position, so this order must match the parameters of
  // interaction_model_indices.
  for (const char* name : {"a1", "a2", "a12", "mean1", "sd1", "mean2", "sd2"}) {
    QV_TRY(auto v, required_input(kwargs, name));
    in.push_back(std::move(v));
  }
  QV_TRY(auto result, interaction_model_indices(in[0], in[1], in[2], in[3], in[4], in[5], in[6]));
  return round_result(result);
}

// The model is the product of (|4 x_i - 2| + a_i) / (1 + a_i) over inputs uniform on [0, 1]; a
// larger a_i makes its input matter less. For a = 0, 1 the V_i are 1/3 and 1/12, P = 13/9 and V =
// 4/9, which gives first-order indices 0.75 and 0.1875 and totals 0.8125 and 0.25.
PyResult<PyValue> sobol_indices_g_function(const PyValue& kwargs) {
  QV_TRY(auto a_value, required_input(kwargs, "a"));
  QV_TRY(auto a, read_number_list(a_value, "the parameters a_i", PyValue::none(), 1));
  // Zero is allowed. Excluding negatives keeps 1 + a_i at 1 or more, so no V_i exceeds 1/3 and the
  // division cannot meet a zero.
  QV_TRY(auto negative, any_flagged(a, [](const PyValue& x) { return qv::py_lt(x, integer(0)); }));
  if (negative) return std::unexpected(PyError::value("the G-function parameters must be >= 0"));

  // V_i = 1 / (3 (1 + a_i)^2): the partial variance of factor i.
  const auto& ai = list_items(a);
  QV_TRY(auto partial, list_of_terms(ai.size(), [&](std::size_t i) -> PyResult<PyValue> {
    QV_TRY(auto shifted, qv::py_add(integer(1), ai[i]));
    QV_TRY(auto squared, square(shifted));
    QV_TRY(auto tripled, qv::py_mul(integer(3), squared));
    return qv::py_truediv(integer(1), tripled);
  }));
  const auto& Vi = list_items(partial);
  QV_TRY(auto factors, list_of_terms(Vi.size(), [&](std::size_t i) { return qv::py_add(integer(1), Vi[i]); }));
  // Expanding the product gives 1 plus the partial variances of all subsets of inputs, hence the
  // subtraction of 1. V therefore includes the interactions, and the first-order shares of two or
  // more inputs add up to less than 1.
  QV_TRY(auto P, qv::py_math_prod(factors));
  QV_TRY(auto V, qv::py_sub(P, integer(1)));

  QV_TRY(auto first_order, shares_of(Vi, V));
  // V_i times the product of (1 + V_j) over j != i, as V_i P / (1 + V_i).
  QV_TRY(auto total_order, list_of_terms(Vi.size(), [&](std::size_t i) -> PyResult<PyValue> {
    // Dividing the full product by one factor avoids a fresh product for every input; the divisor
    // is at least 1.
    QV_TRY(auto scaled, qv::py_mul(Vi[i], P));
    QV_TRY(auto factor, qv::py_add(integer(1), Vi[i]));
    QV_TRY(auto rest, qv::py_truediv(scaled, factor));
    return qv::py_truediv(rest, V);
  }));
  return round_result(qv::make_dict(
      {{text("first_order"), first_order}, {text("total_order"), total_order}, {text("variance"), V}}));
}

}  // namespace bayes
