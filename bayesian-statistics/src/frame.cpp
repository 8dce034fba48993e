/*
 * Puts procedure results into the form they are reported in and measures how far two results
 * differ. Both jobs are recursive walks over runtime values: round_result rebuilds dictionaries
 * and sequences with their floats cut to 12 significant digits, while result_residual descends two
 * values in step and reduces them to one Float, the largest relative difference found. A mismatch
 * of shape or kind counts as 1.0 instead of failing; errors of the runtime calls are passed up to
 * the caller.
 */
#include "bayes/frame.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/py_methods.hpp"
#include "qv/try.hpp"

namespace bayes {

using qv::PyError;
using qv::PyErrorKind;
using qv::PyResult;
using qv::PyTag;
using qv::PyValue;

namespace {

// A dictionary item unpacked into exactly (key, value).
PyResult<std::pair<PyValue, PyValue>> unpack_pair(const PyValue& item) {
  QV_TRY(auto parts, qv::iter_values(item));
  if (parts.size() != 2) return std::unexpected(PyError::value("unpack"));
  return std::pair{std::move(parts[0]), std::move(parts[1])};
}

bool is_sequence(const PyValue& v) { return v.is(PyTag::List) || v.is(PyTag::Tuple); }

PyValue float_value(double x) { return PyValue::from_float(x); }

// The largest of the residuals, 0.0 for none.
PyResult<PyValue> largest(std::vector<PyValue> residuals) {
  // Handled here because a maximum needs at least one element; two empty containers therefore
  // agree with residual 0.0.
  if (residuals.empty()) return float_value(0.0);
  PyValue list = qv::make_list(std::move(residuals));
  std::vector<PyValue> args{list};
  return qv::py_min_max(args, true);
}

// A float conversion that counts a Value, Type or "TypeError" failure as "not a number" (empty).
PyResult<std::optional<PyValue>> float_or_mismatch(const PyValue& v) {
  auto f = qv::py_float(v);
  if (f) return std::optional<PyValue>(std::move(*f));
  const PyError& e = f.error();
  if (e.kind == PyErrorKind::Value || e.kind == PyErrorKind::Type ||
      (e.kind == PyErrorKind::Other && e.text() == "TypeError"))
    return std::optional<PyValue>();
  return std::unexpected(e);
}

PyResult<bool> is_finite(const PyValue& x) {
  QV_TRY(auto r, qv::py_math_call("isfinite", x));
  return qv::py_truthy(r);
}

}  // namespace

// Tuples come back as lists, and dictionary keys are kept unrounded in their order of iteration.
PyResult<PyValue> round_result(const PyValue& x) {
  if (x.is(PyTag::Dict)) {
    QV_TRY(auto items, qv::py_call_method(x, "items", {}));
    QV_TRY(auto listed, qv::iter_values(items));
    std::vector<std::pair<PyValue, PyValue>> pairs;
    pairs.reserve(listed.size());
    for (const PyValue& item : listed) {
      QV_TRY(auto kv, unpack_pair(item));
      QV_TRY(auto rounded, round_result(kv.second));
      pairs.emplace_back(std::move(kv.first), std::move(rounded));
    }
    return qv::make_dict(std::move(pairs));
  }
  if (is_sequence(x)) {
    QV_TRY(auto elements, qv::iter_values(x));
    std::vector<PyValue> out;
    out.reserve(elements.size());
    for (const PyValue& e : elements) {
      QV_TRY(auto rounded, round_result(e));
      out.push_back(std::move(rounded));
    }
    return qv::make_list(std::move(out));
  }
  if (x.is(PyTag::Float)) {
    const double d = x.as_float();
    // Zeros and non-finite values have no digits to round; returning x itself also keeps the sign
    // of -0.0.
    if (!std::isfinite(d) || d == 0.0) return x;
    return PyValue::from_float(round_to_12_digits(d));
  }
  return x;
}

double round_to_12_digits(double x) {
  // to_chars rounds the exact binary value to 12 digits, ties to even, as Python's format does, and
  // from_chars reads the digits back correctly rounded, as float() does: the layout of the text in between
  // (fixed or exponent form) does not change the number it stands for.
  std::array<char, 32> digits;
  // Precision 11 counts the digits after the point, so with the one before it there are 12:
  // 0.30000000000000004 is written as 3.00000000000e-01 and read back as 0.3. The longest text,
  // with sign and three-digit exponent, takes 19 characters and fits the buffer.
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), x, std::chars_format::scientific, 11);
  double rounded = 0.0;
  std::from_chars(digits.data(), written.ptr, rounded, std::chars_format::scientific);
  return rounded;
}

// The order of the tests matters: containers first, then None and strings, and numbers last.
PyResult<PyValue> result_residual(const PyValue& a, const PyValue& b) {
  if (a.is(PyTag::Dict) || b.is(PyTag::Dict)) {
    if (!(a.is(PyTag::Dict) && b.is(PyTag::Dict))) return float_value(1.0);
    QV_TRY(auto keys_a, qv::py_call_method(a, "keys", {}));
    QV_TRY(auto keys_b, qv::py_call_method(b, "keys", {}));
    if (!qv::py_eq(keys_a, keys_b)) return float_value(1.0);
    QV_TRY(auto keys, qv::iter_values(keys_a));
    std::vector<PyValue> residuals;
    for (const PyValue& k : keys) {
      QV_TRY(auto va, qv::py_getitem(a, k));
      QV_TRY(auto vb, qv::py_getitem(b, k));
      QV_TRY(auto r, result_residual(va, vb));
      residuals.push_back(std::move(r));
    }
    return largest(std::move(residuals));
  }
  // A list and a tuple with equal elements agree, which is needed once round_result has turned
  // tuples into lists.
  if (is_sequence(a) || is_sequence(b)) {
    if (!(is_sequence(a) && is_sequence(b))) return float_value(1.0);
    QV_TRY(auto len_a, qv::py_len(a));
    QV_TRY(auto len_b, qv::py_len(b));
    // Lengths are compared before pairing, since a zip ends with the shorter operand and would
    // hide the surplus elements.
    if (!qv::py_eq(len_a, len_b)) return float_value(1.0);
    std::vector<PyValue> operands{a, b};
    QV_TRY(auto pairs, qv::py_zip(operands));
    QV_TRY(auto listed, qv::iter_values(pairs));
    std::vector<PyValue> residuals;
    residuals.reserve(listed.size());
    for (const PyValue& pair : listed) {
      QV_TRY(auto xy, unpack_pair(pair));
      QV_TRY(auto r, result_residual(xy.first, xy.second));
      residuals.push_back(std::move(r));
    }
    return largest(std::move(residuals));
  }
  if (a.is_none() || b.is_none()) return float_value(a.is_none() && b.is_none() ? 0.0 : 1.0);
  // Settled before the float conversion, which would read text such as "1.5" as a number.
  if (a.is(PyTag::Str) || b.is(PyTag::Str)) return float_value(qv::py_eq(a, b) ? 0.0 : 1.0);

  QV_TRY(auto x, float_or_mismatch(a));
  if (!x) return float_value(1.0);
  QV_TRY(auto y, float_or_mismatch(b));
  if (!y) return float_value(1.0);

  QV_TRY(auto x_finite, is_finite(*x));
  QV_TRY(auto y_finite, is_finite(*y));
  // Infinities are compared by equality because their difference would be NaN: equal infinities
  // give 0.0, an infinity against a finite number 1.0.
  if (!(x_finite && y_finite)) return float_value(qv::py_eq(*x, *y) ? 0.0 : 1.0);

  QV_TRY(auto diff, qv::py_sub(*x, *y));
  QV_TRY(auto magnitude, qv::py_abs(diff));
  QV_TRY(auto abs_x, qv::py_abs(*x));
  QV_TRY(auto abs_y, qv::py_abs(*y));
  // The floor 1e-15 keeps the divisor above zero when both numbers are 0. For 100 and 101 the
  // residual is 1 / 101, about 0.0099; it can exceed 1.0, as 1 against -1 gives 2.0.
  std::vector<PyValue> scales{float_value(1e-15), abs_x, abs_y};
  QV_TRY(auto scale, qv::py_min_max(scales, true));
  return qv::py_truediv(magnitude, scale);
}

}  // namespace bayes
