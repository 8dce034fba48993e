// Covariance propagation through a linear map y = A x: the output covariance A Sigma A^T and the outputs'
// standard uncertainties.
#include <vector>

#include "bayes/frame.hpp"
#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "bayes/uncertainty_checks.hpp"
#include "body_support.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/try.hpp"

namespace bayes {

namespace {

using Rows = std::vector<std::vector<PyValue>>;

// The rows of a List of Lists, each as its own vector of values.
Rows rows_of(const PyValue& matrix) {
  Rows rows;
  for (const PyValue& row : matrix.payload<qv::ListBox>().items) rows.push_back(row.payload<qv::ListBox>().items);
  return rows;
}

// The exactly rounded sum of the products a[k] * b[k], the products formed in order.
PyResult<PyValue> exact_dot(const std::vector<PyValue>& a, const std::vector<PyValue>& b, std::size_t count) {
  std::vector<PyValue> products;
  products.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    QV_TRY(auto p, qv::py_mul(a[k], b[k]));
    products.push_back(std::move(p));
  }
  return qv::py_math_fsum(qv::make_list(std::move(products)));
}

// max(0.0, x): 0.0 unless x is strictly greater.
PyResult<PyValue> clamp_at_zero(const PyValue& x) {
  const PyValue both[] = {PyValue::from_float(0.0), x};
  return qv::py_min_max(both, true);
}

}  // namespace

PyResult<PyValue> covariance_propagation_core(const PyValue& matrix, const PyValue& covariance) {
  QV_TRY(auto A_value, read_matrix(matrix, "the sensitivity matrix", PyValue::none(), PyValue::none()));
  const Rows A = rows_of(A_value);
  const std::size_t n = A.front().size();
  const PyValue n_value = PyValue::from_int(static_cast<std::int64_t>(n));
  QV_TRY(auto Sigma_value, read_matrix(covariance, "the covariance matrix", n_value, n_value));
  QV_CHECK(require_covariance_matrix(Sigma_value, "the covariance matrix"));
  const Rows Sigma = rows_of(Sigma_value);
  const std::size_t m = A.size();

  // AS = A Sigma, then C = AS A^T, every entry an exactly rounded sum of its n products.
  Rows columns(n, std::vector<PyValue>(n));
  for (std::size_t k = 0; k < n; ++k)
    for (std::size_t j = 0; j < n; ++j) columns[j][k] = Sigma[k][j];
  Rows AS(m, std::vector<PyValue>(n));
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      QV_TRY(AS[i][j], exact_dot(A[i], columns[j], n));
    }
  }
  Rows C(m, std::vector<PyValue>(m));
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < m; ++j) {
      QV_TRY(C[i][j], exact_dot(AS[i], A[j], n));
    }
  }
  // The two triangles are averaged so the result is symmetric entry for entry, even for a covariance that
  // was accepted with a tiny asymmetry.
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      QV_TRY(auto sum, qv::py_add(C[i][j], C[j][i]));
      QV_TRY(auto v, qv::py_mul(PyValue::from_float(0.5), sum));
      C[i][j] = v;
      C[j][i] = std::move(v);
    }
  }
  std::vector<PyValue> uncertainties;
  uncertainties.reserve(m);
  for (std::size_t i = 0; i < m; ++i) {
    // A diagonal entry slightly below zero, as the checks allow, gives 0.0.
    QV_TRY(auto variance, clamp_at_zero(C[i][i]));
    QV_TRY(auto u, qv::py_math_call("sqrt", variance));
    uncertainties.push_back(std::move(u));
  }
  std::vector<PyValue> rows;
  rows.reserve(m);
  for (auto& row : C) rows.push_back(qv::make_list(std::move(row)));
  return qv::make_dict({{text("output_covariance"), qv::make_list(std::move(rows))},
                        {text("uncertainties"), qv::make_list(std::move(uncertainties))}});
}

PyResult<PyValue> covariance_propagation_linear(const PyValue& kwargs) {
  return run_body(kwargs, {{"matrix"}, {"covariance"}}, covariance_propagation_core);
}

}  // namespace bayes
