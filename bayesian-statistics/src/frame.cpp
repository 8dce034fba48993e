#include "bayes/frame.hpp"

#include <cmath>
#include <vector>

#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_format.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/py_methods.hpp"

namespace bayes {

using qv::PyError;
using qv::PyErrorKind;
using qv::PyResult;
using qv::PyTag;
using qv::PyValue;

namespace {

// A dictionary item unpacked into exactly (key, value).
PyResult<std::pair<PyValue, PyValue>> unpack_pair(const PyValue& item) {
  auto parts = qv::iter_values(item);
  if (!parts) return std::unexpected(parts.error());
  if (parts->size() != 2) return std::unexpected(PyError::value("unpack"));
  return std::pair{std::move((*parts)[0]), std::move((*parts)[1])};
}

bool is_sequence(const PyValue& v) { return v.is(PyTag::List) || v.is(PyTag::Tuple); }

PyValue float_value(double x) { return PyValue::from_float(x); }

// The largest of the residuals, 0.0 for none.
PyResult<PyValue> largest(std::vector<PyValue> residuals) {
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
      (e.kind == PyErrorKind::Other && e.text == "TypeError"))
    return std::optional<PyValue>();
  return std::unexpected(e);
}

PyResult<bool> is_finite(const PyValue& x) {
  auto r = qv::py_math_call("isfinite", x);
  if (!r) return std::unexpected(r.error());
  return qv::py_truthy(*r);
}

}  // namespace

PyResult<PyValue> round_result(const PyValue& x) {
  if (x.is(PyTag::Dict)) {
    auto items = qv::py_call_method(x, "items", {});
    if (!items) return items;
    auto listed = qv::iter_values(*items);
    if (!listed) return std::unexpected(listed.error());
    std::vector<std::pair<PyValue, PyValue>> pairs;
    pairs.reserve(listed->size());
    for (const PyValue& item : *listed) {
      auto kv = unpack_pair(item);
      if (!kv) return std::unexpected(kv.error());
      auto rounded = round_result(kv->second);
      if (!rounded) return rounded;
      pairs.emplace_back(std::move(kv->first), std::move(*rounded));
    }
    return qv::make_dict(std::move(pairs));
  }
  if (is_sequence(x)) {
    auto elements = qv::iter_values(x);
    if (!elements) return std::unexpected(elements.error());
    std::vector<PyValue> out;
    out.reserve(elements->size());
    for (const PyValue& e : *elements) {
      auto rounded = round_result(e);
      if (!rounded) return rounded;
      out.push_back(std::move(*rounded));
    }
    return qv::make_list(std::move(out));
  }
  if (x.is(PyTag::Float)) {
    const double d = x.as_float();
    if (!std::isfinite(d) || d == 0.0) return x;
    auto text = qv::py_format(x, ".12g");
    if (!text) return std::unexpected(text.error());
    return qv::py_float(qv::make_str(*text));
  }
  return x;
}

PyResult<PyValue> result_residual(const PyValue& a, const PyValue& b) {
  if (a.is(PyTag::Dict) || b.is(PyTag::Dict)) {
    if (!(a.is(PyTag::Dict) && b.is(PyTag::Dict))) return float_value(1.0);
    auto keys_a = qv::py_call_method(a, "keys", {});
    if (!keys_a) return keys_a;
    auto keys_b = qv::py_call_method(b, "keys", {});
    if (!keys_b) return keys_b;
    if (!qv::py_eq(*keys_a, *keys_b)) return float_value(1.0);
    auto keys = qv::iter_values(*keys_a);
    if (!keys) return std::unexpected(keys.error());
    std::vector<PyValue> residuals;
    for (const PyValue& k : *keys) {
      auto va = qv::py_getitem(a, k);
      if (!va) return va;
      auto vb = qv::py_getitem(b, k);
      if (!vb) return vb;
      auto r = result_residual(*va, *vb);
      if (!r) return r;
      residuals.push_back(std::move(*r));
    }
    return largest(std::move(residuals));
  }
  if (is_sequence(a) || is_sequence(b)) {
    if (!(is_sequence(a) && is_sequence(b))) return float_value(1.0);
    auto len_a = qv::py_len(a);
    if (!len_a) return len_a;
    auto len_b = qv::py_len(b);
    if (!len_b) return len_b;
    if (!qv::py_eq(*len_a, *len_b)) return float_value(1.0);
    std::vector<PyValue> operands{a, b};
    auto pairs = qv::py_zip(operands);
    if (!pairs) return pairs;
    auto listed = qv::iter_values(*pairs);
    if (!listed) return std::unexpected(listed.error());
    std::vector<PyValue> residuals;
    residuals.reserve(listed->size());
    for (const PyValue& pair : *listed) {
      auto xy = unpack_pair(pair);
      if (!xy) return std::unexpected(xy.error());
      auto r = result_residual(xy->first, xy->second);
      if (!r) return r;
      residuals.push_back(std::move(*r));
    }
    return largest(std::move(residuals));
  }
  if (a.is_none() || b.is_none()) return float_value(a.is_none() && b.is_none() ? 0.0 : 1.0);
  if (a.is(PyTag::Str) || b.is(PyTag::Str)) return float_value(qv::py_eq(a, b) ? 0.0 : 1.0);

  auto x = float_or_mismatch(a);
  if (!x) return std::unexpected(x.error());
  if (!*x) return float_value(1.0);
  auto y = float_or_mismatch(b);
  if (!y) return std::unexpected(y.error());
  if (!*y) return float_value(1.0);

  auto x_finite = is_finite(**x);
  if (!x_finite) return std::unexpected(x_finite.error());
  auto y_finite = is_finite(**y);
  if (!y_finite) return std::unexpected(y_finite.error());
  if (!(*x_finite && *y_finite)) return float_value(qv::py_eq(**x, **y) ? 0.0 : 1.0);

  auto diff = qv::py_sub(**x, **y);
  if (!diff) return diff;
  auto magnitude = qv::py_abs(*diff);
  if (!magnitude) return magnitude;
  auto abs_x = qv::py_abs(**x);
  if (!abs_x) return abs_x;
  auto abs_y = qv::py_abs(**y);
  if (!abs_y) return abs_y;
  std::vector<PyValue> scales{float_value(1e-15), *abs_x, *abs_y};
  auto scale = qv::py_min_max(scales, true);
  if (!scale) return scale;
  return qv::py_truediv(*magnitude, *scale);
}

}  // namespace bayes
