// Covariance propagation through a linear map y = A x: the output covariance A Sigma A^T and the outputs'
// standard uncertainties, with the checks that make a matrix a covariance matrix (square, symmetric and
// positive semi-definite within tolerances scaled by its largest diagonal entry).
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
    auto p = qv::py_mul(a[k], b[k]);
    if (!p) return p;
    products.push_back(std::move(*p));
  }
  return qv::py_math_fsum(qv::make_list(std::move(products)));
}

// factor * scale, the tolerances of the matrix checks.
PyResult<PyValue> scaled(double factor, const PyValue& scale) { return qv::py_mul(PyValue::from_float(factor), scale); }

// max(first, second) as the runtime's max of two values.
PyResult<PyValue> larger(const PyValue& first, const PyValue& second) {
  const PyValue both[] = {first, second};
  return qv::py_min_max(both, true);
}

}  // namespace

PyResult<PyValue> require_covariance_matrix(const PyValue& matrix, std::string_view label) {
  const Rows S = rows_of(matrix);
  const std::size_t n = S.size();
  for (const auto& row : S)
    if (row.size() != n) return std::unexpected(label_error(label, " must be square"));

  // scale = max(1.0, max(|S[i][i]|)): tolerances are absolute up to unit diagonals, relative beyond.
  std::vector<PyValue> diagonal;
  diagonal.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto a = qv::py_abs(S[i][i]);
    if (!a) return a;
    diagonal.push_back(std::move(*a));
  }
  auto largest_diagonal = qv::py_min_max(std::vector<PyValue>{qv::make_list(std::move(diagonal))}, true);
  if (!largest_diagonal) return largest_diagonal;
  auto scale = larger(PyValue::from_float(1.0), *largest_diagonal);
  if (!scale) return scale;

  auto symmetry_tolerance = scaled(1e-12, *scale);
  if (!symmetry_tolerance) return symmetry_tolerance;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      auto diff = qv::py_sub(S[i][j], S[j][i]);
      if (!diff) return diff;
      auto gap = qv::py_abs(*diff);
      if (!gap) return gap;
      auto asymmetric = qv::py_lt(*symmetry_tolerance, *gap);
      if (!asymmetric) return std::unexpected(asymmetric.error());
      if (*asymmetric) return std::unexpected(label_error(label, " must be symmetric"));
    }
  }

  // Cholesky factorisation S = L L^T, reading only the lower triangle; a pivot within the tolerance below
  // zero is taken as zero, and below a zero pivot the column must vanish within 1e-9 * scale.
  auto negative_pivot = scaled(-1e-12, *scale);
  if (!negative_pivot) return negative_pivot;
  auto zero_pivot = scaled(1e-15, *scale);
  if (!zero_pivot) return zero_pivot;
  auto residual_tolerance = scaled(1e-9, *scale);
  if (!residual_tolerance) return residual_tolerance;
  const auto not_semi_definite = [&] { return std::unexpected(label_error(label, " must be positive semi-definite")); };
  Rows L(n, std::vector<PyValue>(n, PyValue::from_float(0.0)));
  for (std::size_t j = 0; j < n; ++j) {
    std::vector<PyValue> squares;
    squares.reserve(j);
    for (std::size_t k = 0; k < j; ++k) {
      auto sq = qv::py_pow(L[j][k], PyValue::from_int(2));
      if (!sq) return sq;
      squares.push_back(std::move(*sq));
    }
    auto covered = qv::py_math_fsum(qv::make_list(std::move(squares)));
    if (!covered) return covered;
    auto d = qv::py_sub(S[j][j], *covered);
    if (!d) return d;
    auto too_negative = qv::py_lt(*d, *negative_pivot);
    if (!too_negative) return std::unexpected(too_negative.error());
    if (*too_negative) return not_semi_definite();
    auto clamped = larger(*d, PyValue::from_float(0.0));
    if (!clamped) return clamped;
    auto pivot = qv::py_math_call("sqrt", *clamped);
    if (!pivot) return pivot;
    L[j][j] = std::move(*pivot);
    for (std::size_t i = j + 1; i < n; ++i) {
      auto dot = exact_dot(L[i], L[j], j);
      if (!dot) return dot;
      auto s = qv::py_sub(S[i][j], *dot);
      if (!s) return s;
      auto nonzero_pivot = qv::py_lt(*zero_pivot, L[j][j]);
      if (!nonzero_pivot) return std::unexpected(nonzero_pivot.error());
      if (*nonzero_pivot) {
        auto entry = qv::py_truediv(*s, L[j][j]);
        if (!entry) return entry;
        L[i][j] = std::move(*entry);
        continue;
      }
      auto size = qv::py_abs(*s);
      if (!size) return size;
      auto left_over = qv::py_lt(*residual_tolerance, *size);
      if (!left_over) return std::unexpected(left_over.error());
      if (*left_over) return not_semi_definite();
    }
  }
  return matrix;
}

PyResult<PyValue> covariance_propagation_core(const PyValue& matrix, const PyValue& covariance) {
  auto A_value = read_matrix(matrix, "the sensitivity matrix", PyValue::none(), PyValue::none());
  if (!A_value) return A_value;
  const Rows A = rows_of(*A_value);
  const std::size_t n = A.front().size();
  const PyValue n_value = PyValue::from_int(static_cast<std::int64_t>(n));
  auto Sigma_value = read_matrix(covariance, "the covariance matrix", n_value, n_value);
  if (!Sigma_value) return Sigma_value;
  auto checked = require_covariance_matrix(*Sigma_value, "the covariance matrix");
  if (!checked) return checked;
  const Rows Sigma = rows_of(*Sigma_value);
  const std::size_t m = A.size();

  // AS = A Sigma, then C = AS A^T, every entry an exactly rounded sum of its n products.
  Rows columns(n, std::vector<PyValue>(n));
  for (std::size_t k = 0; k < n; ++k)
    for (std::size_t j = 0; j < n; ++j) columns[j][k] = Sigma[k][j];
  Rows AS(m, std::vector<PyValue>(n));
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      auto entry = exact_dot(A[i], columns[j], n);
      if (!entry) return entry;
      AS[i][j] = std::move(*entry);
    }
  }
  Rows C(m, std::vector<PyValue>(m));
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < m; ++j) {
      auto entry = exact_dot(AS[i], A[j], n);
      if (!entry) return entry;
      C[i][j] = std::move(*entry);
    }
  }
  // The two triangles are averaged so the result is symmetric entry for entry, even for a covariance that
  // was accepted with a tiny asymmetry.
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      auto sum = qv::py_add(C[i][j], C[j][i]);
      if (!sum) return sum;
      auto v = qv::py_mul(PyValue::from_float(0.5), *sum);
      if (!v) return v;
      C[i][j] = *v;
      C[j][i] = std::move(*v);
    }
  }
  std::vector<PyValue> uncertainties;
  uncertainties.reserve(m);
  for (std::size_t i = 0; i < m; ++i) {
    // A diagonal entry slightly below zero, as the checks allow, gives 0.0.
    auto variance = larger(PyValue::from_float(0.0), C[i][i]);
    if (!variance) return variance;
    auto u = qv::py_math_call("sqrt", *variance);
    if (!u) return u;
    uncertainties.push_back(std::move(*u));
  }
  std::vector<PyValue> rows;
  rows.reserve(m);
  for (auto& row : C) rows.push_back(qv::make_list(std::move(row)));
  return qv::make_dict({{text("output_covariance"), qv::make_list(std::move(rows))},
                        {text("uncertainties"), qv::make_list(std::move(uncertainties))}});
}

PyResult<PyValue> covariance_propagation_linear(const PyValue& kwargs) {
  auto matrix = required_input(kwargs, "matrix");
  if (!matrix) return matrix;
  auto covariance = required_input(kwargs, "covariance");
  if (!covariance) return covariance;
  auto result = covariance_propagation_core(*matrix, *covariance);
  if (!result) return result;
  return round_result(*result);
}

}  // namespace bayes
