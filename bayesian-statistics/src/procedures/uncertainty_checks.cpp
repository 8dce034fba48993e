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

namespace bayes {

namespace {

const std::vector<PyValue>& items(const PyValue& list) { return list.payload<qv::ListBox>().items; }

PyValue flt(double x) { return PyValue::from_float(x); }

// factor * scale < x: the strict test of a value against a tolerance scaled by the matrix.
PyResult<bool> beyond(double factor, const PyValue& scale, const PyValue& x) {
  auto tolerance = qv::py_mul(flt(factor), scale);
  if (!tolerance) return std::unexpected(tolerance.error());
  return qv::py_lt(*tolerance, x);
}

// max(1.0, the largest |S[i][i]|): tolerances are absolute up to unit diagonal entries, relative beyond.
PyResult<PyValue> diagonal_scale(const std::vector<PyValue>& rows) {
  std::vector<PyValue> diagonal;
  diagonal.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto a = qv::py_abs(items(rows[i])[i]);
    if (!a) return a;
    diagonal.push_back(std::move(*a));
  }
  const std::array<PyValue, 1> listed{qv::make_list(std::move(diagonal))};
  auto largest = qv::py_min_max(listed, true);
  if (!largest) return largest;
  const std::array<PyValue, 2> pair{flt(1.0), *largest};
  return qv::py_min_max(pair, true);
}

// The exactly rounded sum of L[a][k] * L[b][k] for k below `count` (the squares when a == b).
PyResult<PyValue> row_products(const PyValue& L, std::size_t a, std::size_t b, std::size_t count) {
  auto row_a = qv::py_getitem(L, PyValue::from_int(static_cast<std::int64_t>(a)));
  if (!row_a) return row_a;
  auto row_b = qv::py_getitem(L, PyValue::from_int(static_cast<std::int64_t>(b)));
  if (!row_b) return row_b;
  std::vector<PyValue> terms;
  terms.reserve(count);
  for (std::size_t k = 0; k < count; ++k) {
    const PyValue index = PyValue::from_int(static_cast<std::int64_t>(k));
    auto x = qv::py_getitem(*row_a, index);
    if (!x) return x;
    auto term = [&]() -> PyResult<PyValue> {
      if (a == b) return qv::py_pow(*x, PyValue::from_int(2));
      auto y = qv::py_getitem(*row_b, index);
      if (!y) return y;
      return qv::py_mul(*x, *y);
    }();
    if (!term) return term;
    terms.push_back(std::move(*term));
  }
  return qv::py_math_fsum(qv::make_list(std::move(terms)));
}

}  // namespace

PyResult<PyValue> require_nonnegative(const PyValue& value, std::string_view label) {
  auto x = require_finite(value, label);
  if (!x) return x;
  auto negative = qv::py_lt(*x, PyValue::from_int(0));
  if (!negative) return std::unexpected(negative.error());
  if (*negative) return std::unexpected(label_error(label, " must not be negative"));
  return x;
}

PyResult<PyValue> require_covariance_matrix(const PyValue& matrix, std::string_view label) {
  const std::vector<PyValue>& S = items(matrix);
  const std::size_t n = S.size();
  for (const PyValue& row : S)
    if (items(row).size() != n) return std::unexpected(label_error(label, " must be square"));

  auto scale = diagonal_scale(S);
  if (!scale) return scale;

  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      auto diff = qv::py_sub(items(S[i])[j], items(S[j])[i]);
      if (!diff) return diff;
      auto gap = qv::py_abs(*diff);
      if (!gap) return gap;
      auto asymmetric = beyond(1e-12, *scale, *gap);
      if (!asymmetric) return std::unexpected(asymmetric.error());
      if (*asymmetric) return std::unexpected(label_error(label, " must be symmetric"));
    }
  }

  // A Cholesky factorisation S = L L^T that takes a pivot within the tolerance of zero as zero, so that
  // singular but semi-definite matrices (perfect correlation) pass.
  const PyValue size = PyValue::from_int(static_cast<std::int64_t>(n));
  std::vector<PyValue> rows;
  rows.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    auto row = qv::py_mul(qv::make_list({flt(0.0)}), size);
    if (!row) return row;
    rows.push_back(std::move(*row));
  }
  const PyValue L = qv::make_list(std::move(rows));
  const auto not_semidefinite = [&] { return std::unexpected(label_error(label, " must be positive semi-definite")); };

  for (std::size_t j = 0; j < n; ++j) {
    const PyValue column = PyValue::from_int(static_cast<std::int64_t>(j));
    auto squares = row_products(L, j, j, j);
    if (!squares) return squares;
    auto d = qv::py_sub(items(S[j])[j], *squares);
    if (!d) return d;
    auto floor = qv::py_mul(flt(-1e-12), *scale);
    if (!floor) return floor;
    auto negative = qv::py_lt(*d, *floor);
    if (!negative) return std::unexpected(negative.error());
    if (*negative) return not_semidefinite();
    const std::array<PyValue, 2> clamp{*d, flt(0.0)};
    auto kept = qv::py_min_max(clamp, true);
    if (!kept) return kept;
    auto pivot = qv::py_math_call("sqrt", *kept);
    if (!pivot) return pivot;
    auto row_j = qv::py_getitem(L, column);
    if (!row_j) return row_j;
    if (auto set = qv::py_setitem(*row_j, column, *pivot); !set) return std::unexpected(set.error());

    for (std::size_t i = j + 1; i < n; ++i) {
      auto products = row_products(L, i, j, j);
      if (!products) return products;
      auto s = qv::py_sub(items(S[i])[j], *products);
      if (!s) return s;
      auto nonzero = beyond(1e-15, *scale, *pivot);
      if (!nonzero) return std::unexpected(nonzero.error());
      if (*nonzero) {
        auto entry = qv::py_truediv(*s, *pivot);
        if (!entry) return entry;
        auto row_i = qv::py_getitem(L, PyValue::from_int(static_cast<std::int64_t>(i)));
        if (!row_i) return row_i;
        if (auto set = qv::py_setitem(*row_i, column, *entry); !set) return std::unexpected(set.error());
        continue;
      }
      auto residual = qv::py_abs(*s);
      if (!residual) return residual;
      auto too_large = beyond(1e-9, *scale, *residual);
      if (!too_large) return std::unexpected(too_large.error());
      if (*too_large) return not_semidefinite();
    }
  }
  return matrix;
}

}  // namespace bayes
