// Dirichlet-multinomial models: the conjugate posterior of k category probabilities under a Dirichlet
// prior, and the prior predictive probability (evidence) of an observed count vector.
#include <utility>
#include <vector>

#include "bayes/frame.hpp"
#include "bayes/precise_sums.hpp"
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

using qv::PyError;

namespace {

const std::vector<PyValue>& items(const PyValue& list) { return list.payload<qv::ListBox>().items; }

struct DirichletInputs {
  PyValue alpha, counts;
};
PyResult<DirichletInputs> read_inputs(const PyValue& kwargs) {
  QV_TRY(auto alpha, required_input(kwargs, "alpha"));
  QV_TRY(auto counts, required_input(kwargs, "counts"));
  QV_TRY(auto checked, read_dirichlet_inputs(alpha, counts));
  QV_TRY(auto parts, qv::iter_values(checked));
  return DirichletInputs{parts[0], parts[1]};
}

// The (a_j, c_j) pairs of zip(a, c), in order; the checked lists hold one count per concentration.
std::vector<std::pair<PyValue, PyValue>> pairs_of(const DirichletInputs& in) {
  const std::vector<PyValue>& alpha = items(in.alpha);
  const std::vector<PyValue>& counts = items(in.counts);
  std::vector<std::pair<PyValue, PyValue>> pairs;
  pairs.reserve(alpha.size());
  for (std::size_t j = 0; j < alpha.size() && j < counts.size(); ++j) pairs.emplace_back(alpha[j], counts[j]);
  return pairs;
}

PyResult<PyValue> lgamma(const PyValue& x) { return qv::py_math_call("lgamma", x); }

// lgamma(x + 1).
PyResult<PyValue> lgamma_of_successor(const PyValue& x) {
  QV_TRY(auto next, qv::py_add(x, PyValue::from_int(1)));
  return lgamma(next);
}

// The exactly rounded sum of the list's values and -total: what the rounded total leaves out of the true sum.
PyResult<PyValue> sum_beyond(const PyValue& list, const PyValue& total) {
  std::vector<PyValue> parts = items(list);
  QV_TRY(auto minus_total, qv::py_neg(total));
  parts.push_back(std::move(minus_total));
  return qv::py_math_fsum(qv::make_list(std::move(parts)));
}

// lgamma(N + 1) - sum of lgamma(c_j + 1) + lgamma(A) - lgamma(A + N) + sum of (lgamma(a_j + c_j) - lgamma(a_j)),
// with A and N the exact sums of the concentrations and counts, as one precise sum. A category without counts
// adds nothing and is left out.
PyResult<PyValue> precise_log_probability(const DirichletInputs& in) {
  const auto pairs = pairs_of(in);
  std::vector<SumPart> all_alpha, all_counts;
  all_alpha.reserve(pairs.size());
  all_counts.reserve(pairs.size() + 1);
  for (const auto& [a, c] : pairs) {
    all_alpha.push_back({a});
    all_counts.push_back({c});
  }
  std::vector<SumPart> all_both;
  all_both.reserve(2 * pairs.size());
  all_both.insert(all_both.end(), all_alpha.begin(), all_alpha.end());
  all_both.insert(all_both.end(), all_counts.begin(), all_counts.end());
  const PyValue one = PyValue::from_int(1);
  all_counts.push_back({one});
  using enum PreciseFunction;
  std::vector<PreciseTerm> terms;
  terms.reserve(3 * pairs.size() + 3);
  terms.push_back({+1, LogGamma, std::move(all_counts)});
  terms.push_back({+1, LogGamma, std::move(all_alpha)});
  terms.push_back({-1, LogGamma, std::move(all_both)});
  for (const auto& [a, c] : pairs) {
    QV_TRY(auto none, qv::py_le(c, PyValue::from_int(0)));
    if (none) continue;
    terms.push_back({-1, LogGamma, {{c}, {one}}});
    terms.push_back({+1, LogGamma, {{a}, {c}}});
    terms.push_back({-1, LogGamma, {{a}}});
  }
  return precise_sum(terms);
}

}  // namespace

PyResult<PyValue> read_dirichlet_inputs(const PyValue& alpha, const PyValue& counts) {
  QV_TRY(auto a, read_number_list(alpha, "the prior concentrations", PyValue::none(), 2));
  QV_TRY(auto n, qv::py_len(a));
  QV_TRY(auto c, read_number_list(counts, "the counts", n, 1));
  QV_TRY(auto not_positive, any_flagged(a, [](const PyValue& x) { return qv::py_le(x, PyValue::from_int(0)); }));
  if (not_positive) return std::unexpected(PyError::value("Dirichlet concentrations must be positive"));
  QV_TRY(auto not_counts, any_flagged(c, not_a_count));
  if (not_counts) return std::unexpected(PyError::value("counts must be whole numbers >= 0"));
  return qv::make_tuple({a, c});
}

PyResult<PyValue> dirichlet_multinomial_posterior(const PyValue& kwargs) {
  QV_TRY(auto in, read_inputs(kwargs));
  const auto pairs = pairs_of(in);
  std::vector<PyValue> post;
  for (const auto& [a, c] : pairs) {
    QV_TRY(auto p, qv::py_add(a, c));
    post.push_back(std::move(p));
  }
  const PyValue post_alpha = qv::make_list(std::move(post));
  QV_TRY(auto total, qv::py_math_fsum(post_alpha));
  std::vector<PyValue> means;
  for (const PyValue& p : items(post_alpha)) {
    QV_TRY(auto m, qv::py_truediv(p, total));
    means.push_back(std::move(m));
  }
  // The rest of the total beside p, total - p, cancels when one category holds nearly all of it; it is
  // formed as (total - p) + residual with the residual the exactly rounded remainder of the sum beyond the
  // rounded total, so it keeps its digits however small it is.
  QV_TRY(auto residual, sum_beyond(post_alpha, total));
  std::vector<PyValue> variances;
  for (const PyValue& p : items(post_alpha)) {
    // (p * rest) / ((total * total) * (total + 1))
    QV_TRY(auto minus_p, qv::py_neg(p));
    QV_TRY(auto rest, qv::py_math_fsum(qv::make_list({total, minus_p, residual})));
    QV_TRY(auto numerator, qv::py_mul(p, rest));
    QV_TRY(auto total_squared, qv::py_mul(total, total));
    QV_TRY(auto total_next, qv::py_add(total, PyValue::from_int(1)));
    QV_TRY(auto denominator, qv::py_mul(total_squared, total_next));
    QV_TRY(auto v, qv::py_truediv(numerator, denominator));
    variances.push_back(std::move(v));
  }
  return round_result(qv::make_dict({{text("post_alpha"), post_alpha},
                                     {text("posterior_means"), qv::make_list(std::move(means))},
                                     {text("posterior_variances"), qv::make_list(std::move(variances))}}));
}

PyResult<PyValue> dirichlet_multinomial_evidence(const PyValue& kwargs) {
  QV_TRY(auto in, read_inputs(kwargs));
  QV_TRY(auto N, qv::py_math_fsum(in.counts));
  QV_TRY(auto A, qv::py_math_fsum(in.alpha));
  // Every log-gamma value below is also kept by its size, for the bound on the rounding of their sum.
  std::vector<PyValue> sizes;
  auto kept = [&sizes](PyResult<PyValue> result) -> PyResult<PyValue> {
    QV_TRY(auto value, std::move(result));
    QV_TRY(auto size, qv::py_abs(value));
    sizes.push_back(std::move(size));
    return value;
  };
  // The log multinomial coefficient lgamma(N + 1) - sum of lgamma(c_j + 1).
  QV_TRY(auto lg_n, kept(lgamma_of_successor(N)));
  std::vector<PyValue> count_terms;
  for (const PyValue& c : items(in.counts)) {
    QV_TRY(auto t, kept(lgamma_of_successor(c)));
    count_terms.push_back(std::move(t));
  }
  QV_TRY(auto count_sum, qv::py_math_fsum(qv::make_list(std::move(count_terms))));
  QV_TRY(auto t1, qv::py_sub(lg_n, count_sum));
  QV_TRY(auto lg_a, kept(lgamma(A)));
  QV_TRY(auto t2, qv::py_add(t1, lg_a));
  QV_TRY(auto a_plus_n, qv::py_add(A, N));
  QV_TRY(auto lg_an, kept(lgamma(a_plus_n)));
  QV_TRY(auto t3, qv::py_sub(t2, lg_an));
  const auto pairs = pairs_of(in);
  std::vector<PyValue> category_terms;
  for (const auto& [a, c] : pairs) {
    QV_TRY(auto sum, qv::py_add(a, c));
    QV_TRY(auto lg_sum, kept(lgamma(sum)));
    QV_TRY(auto lg_alpha, kept(lgamma(a)));
    QV_TRY(auto term, qv::py_sub(lg_sum, lg_alpha));
    category_terms.push_back(std::move(term));
  }
  QV_TRY(auto s, qv::py_math_fsum(qv::make_list(std::move(category_terms))));
  QV_TRY(auto L, qv::py_add(t3, s));
  // Each value and each rounded argument behind it is off by a few units in the last place of the value, so
  // 2^-48 of their total sizes bounds the error of L. Where that could reach its 13th digit (large counts
  // and concentrations whose log-gamma values cancel), the sum is formed again precisely.
  QV_TRY(auto size_total, qv::py_math_fsum(qv::make_list(std::move(sizes))));
  QV_TRY(auto bound, qv::py_mul(PyValue::from_float(0x1p-48), size_total));
  QV_TRY(auto magnitude, qv::py_abs(L));
  QV_TRY(auto allowed, qv::py_mul(PyValue::from_float(1e-13), magnitude));
  QV_TRY(auto rough, qv::py_lt(allowed, bound));
  if (rough) {
    QV_TRY(L, precise_log_probability(in));
  }
  QV_TRY(auto probability, qv::py_math_call("exp", L));
  return round_result(qv::make_dict({{text("probability"), probability}, {text("log_probability"), L}}));
}

}  // namespace bayes
