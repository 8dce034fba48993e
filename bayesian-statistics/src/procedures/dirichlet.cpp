// Dirichlet-multinomial models: the conjugate posterior of k category probabilities under a Dirichlet
// prior, and the prior predictive probability (evidence) of an observed count vector.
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

namespace bayes {

using qv::PyError;

namespace {

const std::vector<PyValue>& items(const PyValue& list) { return list.payload<qv::ListBox>().items; }

struct DirichletInputs {
  PyValue alpha, counts;
};
PyResult<DirichletInputs> read_inputs(const PyValue& kwargs) {
  auto alpha = required_input(kwargs, "alpha");
  if (!alpha) return std::unexpected(alpha.error());
  auto counts = required_input(kwargs, "counts");
  if (!counts) return std::unexpected(counts.error());
  auto checked = read_dirichlet_inputs(*alpha, *counts);
  if (!checked) return std::unexpected(checked.error());
  auto parts = qv::iter_values(*checked);
  if (!parts) return std::unexpected(parts.error());
  return DirichletInputs{(*parts)[0], (*parts)[1]};
}

// The (a_j, c_j) pairs of zip(a, c), in order.
PyResult<std::vector<std::vector<PyValue>>> pairs_of(const DirichletInputs& in) {
  const std::array<PyValue, 2> lists{in.alpha, in.counts};
  auto zipped = qv::py_zip(lists);
  if (!zipped) return std::unexpected(zipped.error());
  std::vector<std::vector<PyValue>> pairs;
  for (const PyValue& pair : items(*zipped)) {
    auto parts = qv::iter_values(pair);
    if (!parts) return std::unexpected(parts.error());
    pairs.push_back(std::move(*parts));
  }
  return pairs;
}

PyResult<PyValue> lgamma(const PyValue& x) { return qv::py_math_call("lgamma", x); }

// lgamma(x + 1).
PyResult<PyValue> lgamma_of_successor(const PyValue& x) {
  auto next = qv::py_add(x, PyValue::from_int(1));
  if (!next) return next;
  return lgamma(*next);
}

}  // namespace

PyResult<PyValue> read_dirichlet_inputs(const PyValue& alpha, const PyValue& counts) {
  auto a = read_number_list(alpha, "the prior concentrations", PyValue::none(), 2);
  if (!a) return a;
  auto n = qv::py_len(*a);
  if (!n) return n;
  auto c = read_number_list(counts, "the counts", *n, 1);
  if (!c) return c;
  auto not_positive = any_flagged(*a, [](const PyValue& x) { return qv::py_le(x, PyValue::from_int(0)); });
  if (!not_positive) return std::unexpected(not_positive.error());
  if (*not_positive) return std::unexpected(PyError::value("Dirichlet concentrations must be positive"));
  auto not_counts = any_flagged(*c, not_a_count);
  if (!not_counts) return std::unexpected(not_counts.error());
  if (*not_counts) return std::unexpected(PyError::value("counts must be whole numbers >= 0"));
  return qv::make_tuple({*a, *c});
}

PyResult<PyValue> dirichlet_multinomial_posterior(const PyValue& kwargs) {
  auto in = read_inputs(kwargs);
  if (!in) return std::unexpected(in.error());
  auto pairs = pairs_of(*in);
  if (!pairs) return std::unexpected(pairs.error());
  std::vector<PyValue> post;
  for (const auto& pair : *pairs) {
    auto p = qv::py_add(pair[0], pair[1]);
    if (!p) return p;
    post.push_back(std::move(*p));
  }
  const PyValue post_alpha = qv::make_list(std::move(post));
  auto total = qv::py_math_fsum(post_alpha);
  if (!total) return total;
  std::vector<PyValue> means;
  for (const PyValue& p : items(post_alpha)) {
    auto m = qv::py_truediv(p, *total);
    if (!m) return m;
    means.push_back(std::move(*m));
  }
  std::vector<PyValue> variances;
  for (const PyValue& p : items(post_alpha)) {
    // (p * (total - p)) / ((total * total) * (total + 1))
    auto rest = qv::py_sub(*total, p);
    if (!rest) return rest;
    auto numerator = qv::py_mul(p, *rest);
    if (!numerator) return numerator;
    auto total_squared = qv::py_mul(*total, *total);
    if (!total_squared) return total_squared;
    auto total_next = qv::py_add(*total, PyValue::from_int(1));
    if (!total_next) return total_next;
    auto denominator = qv::py_mul(*total_squared, *total_next);
    if (!denominator) return denominator;
    auto v = qv::py_truediv(*numerator, *denominator);
    if (!v) return v;
    variances.push_back(std::move(*v));
  }
  return round_result(qv::make_dict({{text("post_alpha"), post_alpha},
                                     {text("posterior_means"), qv::make_list(std::move(means))},
                                     {text("posterior_variances"), qv::make_list(std::move(variances))}}));
}

PyResult<PyValue> dirichlet_multinomial_evidence(const PyValue& kwargs) {
  auto in = read_inputs(kwargs);
  if (!in) return std::unexpected(in.error());
  auto N = qv::py_math_fsum(in->counts);
  if (!N) return N;
  auto A = qv::py_math_fsum(in->alpha);
  if (!A) return A;
  // The log multinomial coefficient lgamma(N + 1) - sum of lgamma(c_j + 1).
  auto lg_n = lgamma_of_successor(*N);
  if (!lg_n) return lg_n;
  std::vector<PyValue> count_terms;
  for (const PyValue& c : items(in->counts)) {
    auto t = lgamma_of_successor(c);
    if (!t) return t;
    count_terms.push_back(std::move(*t));
  }
  auto count_sum = qv::py_math_fsum(qv::make_list(std::move(count_terms)));
  if (!count_sum) return count_sum;
  auto t1 = qv::py_sub(*lg_n, *count_sum);
  if (!t1) return t1;
  auto lg_a = lgamma(*A);
  if (!lg_a) return lg_a;
  auto t2 = qv::py_add(*t1, *lg_a);
  if (!t2) return t2;
  auto a_plus_n = qv::py_add(*A, *N);
  if (!a_plus_n) return a_plus_n;
  auto lg_an = lgamma(*a_plus_n);
  if (!lg_an) return lg_an;
  auto t3 = qv::py_sub(*t2, *lg_an);
  if (!t3) return t3;
  auto pairs = pairs_of(*in);
  if (!pairs) return std::unexpected(pairs.error());
  std::vector<PyValue> category_terms;
  for (const auto& pair : *pairs) {
    auto sum = qv::py_add(pair[0], pair[1]);
    if (!sum) return sum;
    auto lg_sum = lgamma(*sum);
    if (!lg_sum) return lg_sum;
    auto lg_alpha = lgamma(pair[0]);
    if (!lg_alpha) return lg_alpha;
    auto term = qv::py_sub(*lg_sum, *lg_alpha);
    if (!term) return term;
    category_terms.push_back(std::move(*term));
  }
  auto s = qv::py_math_fsum(qv::make_list(std::move(category_terms)));
  if (!s) return s;
  auto L = qv::py_add(*t3, *s);
  if (!L) return L;
  auto probability = qv::py_math_call("exp", *L);
  if (!probability) return probability;
  return round_result(qv::make_dict({{text("probability"), *probability}, {text("log_probability"), *L}}));
}

}  // namespace bayes
