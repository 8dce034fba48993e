// The argument checks of the uncertainty propagation procedures: a non-negative number, and the square,
// symmetric, positive semi-definite test of a covariance or correlation matrix.
#include "bayes/uncertainty_checks.hpp"

#include <array>
#include <vector>

#include "bayes/readers.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/try.hpp"

namespace bayes {

namespace {

const std::vector<PyValue>& items(const PyValue& list) { return list.payload<qv::ListBox>().items; }

PyValue flt(double x) { return PyValue::from_float(x); }

// factor * scale < x: the strict test of a value against a tolerance scaled by the matrix.
PyResult<bool> beyond(double factor, const PyValue& scale, const PyValue& x) {
  QV_TRY(auto tolerance, qv::py_mul(flt(factor), scale));
  return qv::py_lt(tolerance, x);
}

// max(1.0, the largest |S[i][i]|): tolerances are absolute up to unit diagonal entries, relative beyond.
PyResult<PyValue> diagonal_scale(const std::vector<PyValue>& rows) {
  std::vector<PyValue> diagonal;
  diagonal.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QV_TRY(auto a, qv::py_abs(items(rows[i])[i]));
    diagonal.push_back(std::move(a));
  }
  const std::array<PyValue, 1> listed{qv::make_list(std::move(diagonal))};
  QV_TRY(auto largest, qv::py_min_max(listed, true));
  const std::array<PyValue, 2> pair{flt(1.0), largest};
  return qv::py_min_max(pair, true);
}

// The exactly rounded sum of L[a][k] * L[b][k] for k below `count` (the squares when a == b).
PyResult<PyValue> row_products(const PyValue& L, std::size_t a, std::size_t b, std::size_t count) {
  QV_TRY(auto row_a, qv::py_getitem(L, PyValue::from_int(static_cast<std::int64_t>(a))));
  QV_TRY(auto row_b, qv::py_getitem(L, PyValue::from_int(static_cast<std::int64_t>(b))));
  std::vector<PyValue> terms;
  terms.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const PyValue index = PyValue::from_int(static_cast<std::int64_t>(k));
    QV_TRY(auto x, qv::py_getitem(row_a, index));
    QV_TRY(auto term, [&]() -> PyResult<PyValue> {
      if (a == b) return qv::py_pow(x, PyValue::from_int(2));
      QV_TRY(auto y, qv::py_getitem(row_b, index));
      return qv::py_mul(x, y);
    }());
    terms.push_back(std::move(term));
  }
  return qv::py_math_fsum(qv::make_list(std::move(terms)));
}

}  // namespace

PyResult<PyValue> require_nonnegative(const PyValue& value, std::string_view label) {
  QV_TRY(auto x, require_finite(value, label));
  QV_TRY(auto negative, qv::py_lt(x, PyValue::from_int(0)));
  if (negative) return std::unexpected(label_error(label, " must not be negative"));
  return x;
}

PyResult<PyValue> require_covariance_matrix(const PyValue& matrix, std::string_view label) {
  const std::vector<PyValue>& S = items(matrix);
  const std::size_t n = S.size();
  for (const PyValue& row : S)
    if (items(row).size() != n) return std::unexpected(label_error(label, " must be square"));

  QV_TRY(auto scale, diagonal_scale(S));

  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      QV_TRY(auto diff, qv::py_sub(items(S[i])[j], items(S[j])[i]));
      QV_TRY(auto gap, qv::py_abs(diff));
      QV_TRY(auto asymmetric, beyond(1e-12, scale, gap));
      if (asymmetric) return std::unexpected(label_error(label, " must be symmetric"));
    }
  }

  // A Cholesky factorisation S = L L^T that takes a pivot within the tolerance of zero as zero, so that
  // singular but semi-definite matrices (perfect correlation) pass.
  const PyValue size = PyValue::from_int(static_cast<std::int64_t>(n));
  std::vector<PyValue> rows;
  rows.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    QV_TRY(auto row, qv::py_mul(qv::make_list({flt(0.0)}), size));
    rows.push_back(std::move(row));
  }
  const PyValue L = qv::make_list(std::move(rows));
  const auto not_semidefinite = [&] { return std::unexpected(label_error(label, " must be positive semi-definite")); };

  for (std::size_t j = 0; j < n; ++j) {
    const PyValue column = PyValue::from_int(static_cast<std::int64_t>(j));
    QV_TRY(auto squares, row_products(L, j, j, j));
    QV_TRY(auto d, qv::py_sub(items(S[j])[j], squares));
    QV_TRY(auto floor, qv::py_mul(flt(-1e-12), scale));
    QV_TRY(auto negative, qv::py_lt(d, floor));
    if (negative) return not_semidefinite();
    const std::array<PyValue, 2> clamp{d, flt(0.0)};
    QV_TRY(auto kept, qv::py_min_max(clamp, true));
    QV_TRY(auto pivot, qv::py_math_call("sqrt", kept));
    QV_TRY(auto row_j, qv::py_getitem(L, column));
    QV_CHECK(qv::py_setitem(row_j, column, pivot));

    for (std::size_t i = j + 1; i < n; ++i) {
      QV_TRY(auto products, row_products(L, i, j, j));
      QV_TRY(auto s, qv::py_sub(items(S[i])[j], products));
      QV_TRY(auto nonzero, beyond(1e-15, scale, pivot));
      if (nonzero) {
        QV_TRY(auto entry, qv::py_truediv(s, pivot));
        QV_TRY(auto row_i, qv::py_getitem(L, PyValue::from_int(static_cast<std::int64_t>(i))));
        QV_CHECK(qv::py_setitem(row_i, column, entry));
        continue;
      }
      QV_TRY(auto residual, qv::py_abs(s));
      QV_TRY(auto too_large, beyond(1e-9, scale, residual));
      if (too_large) return not_semidefinite();
    }
  }
  return matrix;
}

}  // namespace bayes
