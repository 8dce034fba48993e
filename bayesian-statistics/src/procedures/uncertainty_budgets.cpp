// Entries of an uncertainty budget: the type B standard uncertainty of a quantity known only within a
// half-width, the Welch-Satterthwaite effective degrees of freedom with the expanded uncertainty they give,
// and the inverse-variance weighted mean of several measurements of one quantity.
#include <vector>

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

const std::vector<PyValue>& items(const PyValue& list) { return list.payload<qv::ListBox>().items; }

PyResult<PyValue> sum_exactly(std::vector<PyValue> terms) { return qv::py_math_fsum(qv::make_list(std::move(terms))); }

// The distributions a type B half-width may come with, built once per thread (values never cross threads).
PyValue distribution_names() {
  thread_local const PyValue names =
      qv::make_list({text("rectangular"), text("triangular"), text("arcsine")});
  return names;
}

// True when some entry of the List is <= 0, scanning in list order.
PyResult<bool> any_not_positive(const PyValue& list) {
  for (const PyValue& x : items(list)) {
    QV_TRY(auto not_positive, qv::py_le(x, PyValue::from_int(0)));
    if (not_positive) return true;
  }
  return false;
}

// Whether t is the p-quantile of Student's t with nu degrees of freedom: its upper tail within 1e-6 of
// 1 - p. The quantile search stays inside [-1e12, 1e12] even when the quantile lies beyond (few degrees of
// freedom and a high level), and for tiny nu the tails underflow; the point where it stops is then none.
PyResult<bool> is_t_quantile(const PyValue& t, const PyValue& p, const PyValue& nu) {
  const PyValue at[] = {t};
  QV_TRY(auto tails, qv::py_call(student_t_tails(nu), at));
  QV_TRY(auto upper, qv::py_getitem(tails, PyValue::from_int(1)));
  QV_TRY(auto wanted, qv::py_sub(PyValue::from_int(1), p));
  QV_TRY(auto miss, qv::py_sub(upper, wanted));
  QV_TRY(auto gap, qv::py_abs(miss));
  QV_TRY(auto tolerance, qv::py_mul(PyValue::from_float(1e-6), wanted));
  return qv::py_le(gap, tolerance);
}

}  // namespace

// --- Type B standard uncertainty ---

PyResult<PyValue> type_b_standard_uncertainty(const PyValue& kwargs) {
  QV_TRY(auto half_width, required_input(kwargs, "half_width"));
  QV_TRY(auto distribution, required_input(kwargs, "distribution"));
  QV_TRY(auto a, require_positive(half_width, "the half-width"));
  QV_TRY(auto known, qv::py_contains(distribution_names(), distribution));
  if (!known) return std::unexpected(qv::PyError::value("distribution must be rectangular, triangular or arcsine"));

  // The standard deviations of the three shapes over [-a, a]: a / sqrt(3), a / sqrt(6), a / sqrt(2).
  std::vector<std::pair<PyValue, PyValue>> divisors;
  for (auto [name, square] : {std::pair{"rectangular", 3}, std::pair{"triangular", 6}, std::pair{"arcsine", 2}}) {
    QV_TRY(auto root, qv::py_math_call("sqrt", PyValue::from_int(square)));
    divisors.emplace_back(text(name), std::move(root));
  }
  QV_TRY(auto divisor, qv::py_getitem(qv::make_dict(std::move(divisors)), distribution));
  QV_TRY(auto u, qv::py_truediv(a, divisor));
  return round_result(qv::make_dict({{text("standard_uncertainty"), u}, {text("divisor"), divisor}}));
}

// --- Welch-Satterthwaite expanded uncertainty ---

PyResult<PyValue> welch_satterthwaite_expanded_uncertainty(const PyValue& kwargs) {
  QV_TRY(auto uncertainties, required_input(kwargs, "uncertainties"));
  QV_TRY(auto dof, required_input(kwargs, "dof"));
  QV_TRY(auto level_input, optional_input(kwargs, "level"));

  QV_TRY(auto u, read_number_list(uncertainties, "the uncertainty components", PyValue::none(), 1));
  QV_TRY(auto n, qv::py_len(u));
  QV_TRY(auto nu, read_number_list(dof, "the degrees of freedom", n, 1));
  QV_TRY(auto level, read_level(level_input));
  QV_TRY(bool bad, any_not_positive(u));
  if (!bad) {
    QV_TRY(bad, any_not_positive(nu));
  }
  if (bad) return std::unexpected(qv::PyError::value("uncertainty components and degrees of freedom must be positive"));

  std::vector<PyValue> squares;
  for (const PyValue& x : items(u)) {
    QV_TRY(auto sq, qv::py_mul(x, x));
    squares.push_back(std::move(sq));
  }
  QV_TRY(auto s2, sum_exactly(std::move(squares)));
  // nu_eff = u_c^4 / sum(u_i^4 / nu_i)
  QV_TRY(auto numerator, qv::py_pow(s2, PyValue::from_int(2)));
  std::vector<PyValue> shares;
  for (std::size_t i = 0; i < items(u).size(); ++i) {
    QV_TRY(auto fourth, qv::py_pow(items(u)[i], PyValue::from_int(4)));
    QV_TRY(auto share, qv::py_truediv(fourth, items(nu)[i]));
    shares.push_back(std::move(share));
  }
  QV_TRY(auto denominator, sum_exactly(std::move(shares)));
  QV_TRY(auto nu_eff, qv::py_truediv(numerator, denominator));
  QV_TRY(auto too_many, qv::py_lt(PyValue::from_float(kMaxEffectiveDof), nu_eff));
  if (too_many) {
    return std::unexpected(qv::PyError::value(
        "the effective degrees of freedom must be at most 1000000 (beyond that, use the normal quantile as the "
        "coverage factor)"));
  }
  QV_TRY(auto p, upper_tail_point(level));
  // The t quantile at the real-valued nu_eff, not at a rounded one.
  QV_TRY(auto k, student_t_quantile(p, nu_eff));
  QV_TRY(auto found, is_t_quantile(k, p, nu_eff));
  if (!found) {
    return std::unexpected(qv::PyError::value(
        "the coverage factor lies beyond 1e12: too few effective degrees of freedom for this level"));
  }
  QV_TRY(auto combined, qv::py_math_call("sqrt", s2));
  QV_TRY(auto combined_again, qv::py_math_call("sqrt", s2));
  QV_TRY(auto expanded, qv::py_mul(k, combined_again));
  return round_result(qv::make_dict({{text("combined_uncertainty"), combined},
                                     {text("effective_dof"), nu_eff},
                                     {text("coverage_factor"), k},
                                     {text("expanded_uncertainty"), expanded}}));
}

// --- Inverse-variance weighted mean ---

PyResult<PyValue> weighted_mean_core(const PyValue& values, const PyValue& uncertainties) {
  QV_TRY(auto x, read_number_list(values, "the measurements", PyValue::none(), 2));
  QV_TRY(auto n, qv::py_len(x));
  QV_TRY(auto u, read_number_list(uncertainties, "the uncertainties", n, 1));
  QV_TRY(auto bad, any_flagged(u, [](const PyValue& ui) { return qv::py_le(ui, PyValue::from_int(0)); }));
  if (bad) return std::unexpected(qv::PyError::value("uncertainties must be positive"));

  std::vector<PyValue> weights;
  for (const PyValue& ui : items(u)) {
    QV_TRY(auto variance, qv::py_pow(ui, PyValue::from_int(2)));
    QV_TRY(auto w, qv::py_truediv(PyValue::from_int(1), variance));
    weights.push_back(std::move(w));
  }
  QV_TRY(auto W, sum_exactly(weights));
  const std::vector<PyValue>& xs = items(x);
  std::vector<PyValue> weighted;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    QV_TRY(auto wx, qv::py_mul(weights[i], xs[i]));
    weighted.push_back(std::move(wx));
  }
  QV_TRY(auto weighted_sum, sum_exactly(std::move(weighted)));
  QV_TRY(auto mean, qv::py_truediv(weighted_sum, W));
  std::vector<PyValue> deviations;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    QV_TRY(auto diff, qv::py_sub(xs[i], mean));
    QV_TRY(auto sq, qv::py_pow(diff, PyValue::from_int(2)));
    QV_TRY(auto term, qv::py_mul(weights[i], sq));
    deviations.push_back(std::move(term));
  }
  QV_TRY(auto chi_square, sum_exactly(std::move(deviations)));

  QV_TRY(auto root_W, qv::py_math_call("sqrt", W));
  QV_TRY(auto uncertainty, qv::py_truediv(PyValue::from_int(1), root_W));
  QV_TRY(auto degrees, qv::py_sub(n, PyValue::from_int(1)));
  QV_TRY(auto per_degree, qv::py_truediv(chi_square, degrees));
  QV_TRY(auto birge, qv::py_math_call("sqrt", per_degree));
  return qv::make_dict({{text("weighted_mean"), mean},
                        {text("uncertainty"), uncertainty},
                        {text("chi_square"), chi_square},
                        {text("birge_ratio"), birge}});
}

PyResult<PyValue> inverse_variance_weighted_mean(const PyValue& kwargs) {
  return run_body(kwargs, {{"values"}, {"uncertainties"}}, weighted_mean_core);
}

}  // namespace bayes
