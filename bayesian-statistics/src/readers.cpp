#include "bayes/readers.hpp"

#include <cmath>
#include <vector>

#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_format.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"

namespace bayes {

using qv::PyError;
using qv::PyTag;

namespace {

bool is_number(const PyValue& v) { return v.is(PyTag::Int) || v.is(PyTag::BigInt) || v.is(PyTag::Float); }
bool is_sequence(const PyValue& v) { return v.is(PyTag::List) || v.is(PyTag::Tuple); }

std::unexpected<PyError> fail(std::string_view label, std::string_view suffix) {
  return std::unexpected(label_error(label, suffix));
}

// The text of a number inside a message: format(value, "").
std::string shown(const PyValue& v) {
  auto text = qv::py_format(v, "");
  return text ? *text : std::string();
}

// a < b and b < c, stopping at the first false comparison.
PyResult<bool> strictly_between(const PyValue& low, const PyValue& x, const PyValue& high) {
  auto first = qv::py_lt(low, x);
  if (!first || !*first) return first;
  return qv::py_lt(x, high);
}

PyResult<bool> between(const PyValue& low, const PyValue& x, const PyValue& high) {
  auto first = qv::py_le(low, x);
  if (!first || !*first) return first;
  return qv::py_le(x, high);
}

}  // namespace

qv::PyError label_error(std::string_view label, std::string_view suffix) {
  std::string text(label);
  text += suffix;
  return PyError::value(std::move(text));
}

PyResult<PyValue> require_finite(const PyValue& value, std::string_view label) {
  if (value.is(PyTag::Bool) || !is_number(value)) return fail(label, " must be a finite number");
  auto finite = qv::py_math_call("isfinite", value);
  if (!finite) return finite;
  if (!qv::py_truthy(*finite)) return fail(label, " must be a finite number");
  return qv::py_float(value);
}

PyResult<PyValue> require_positive(const PyValue& value, std::string_view label) {
  auto x = require_finite(value, label);
  if (!x) return x;
  auto not_positive = qv::py_le(*x, PyValue::from_int(0));
  if (!not_positive) return std::unexpected(not_positive.error());
  if (*not_positive) return fail(label, " must be positive");
  return x;
}

PyResult<PyValue> require_whole_at_least(const PyValue& value, std::string_view label, std::int64_t minimum) {
  auto x = require_finite(value, label);
  if (!x) return x;
  auto whole = qv::py_int(*x);
  if (!whole) return whole;
  const PyValue min_value = PyValue::from_int(minimum);
  bool refused = !qv::py_eq(*x, *whole);
  if (!refused) {
    auto below = qv::py_lt(*x, min_value);
    if (!below) return std::unexpected(below.error());
    refused = *below;
  }
  if (refused) return fail(label, " must be a whole number >= " + shown(min_value));
  return qv::py_int(*x);
}

PyResult<PyValue> require_probability(const PyValue& value, std::string_view label, bool strict) {
  auto x = require_finite(value, label);
  if (!x) return x;
  const PyValue zero = PyValue::from_float(0.0), one = PyValue::from_float(1.0);
  if (strict) {
    auto inside = strictly_between(zero, *x, one);
    if (!inside) return std::unexpected(inside.error());
    if (!*inside) return fail(label, " must be strictly between 0 and 1");
  }
  auto inside = between(zero, *x, one);
  if (!inside) return std::unexpected(inside.error());
  if (!*inside) return fail(label, " must be a probability between 0 and 1");
  return x;
}

PyResult<PyValue> read_level(const PyValue& level) {
  if (level.is_none()) return PyValue::from_float(0.95);
  auto x = require_finite(level, "level");
  if (!x) return x;
  auto inside = strictly_between(PyValue::from_float(0.0), *x, PyValue::from_float(1.0));
  if (!inside) return std::unexpected(inside.error());
  if (!*inside) return std::unexpected(PyError::value("the credibility level must be strictly between 0 and 1 (0.95 for 95%)"));
  return x;
}

PyResult<PyValue> read_number_list(const PyValue& value, std::string_view label, const PyValue& length,
                                   std::int64_t minimum) {
  if (!is_sequence(value)) return fail(label, " must be a list of numbers");
  std::vector<PyValue> elements;
  if (value.is(PyTag::List)) {
    auto count = qv::py_len(value);
    if (!count) return count;
    for (std::int64_t i = 0; i < count->as_int(); ++i) {
      auto element = qv::py_getitem(value, PyValue::from_int(i));
      if (!element) return element;
      elements.push_back(std::move(*element));
    }
  } else {
    auto listed = qv::iter_values(value);
    if (!listed) return std::unexpected(listed.error());
    elements = std::move(*listed);
  }
  std::vector<PyValue> floats;
  floats.reserve(elements.size());
  for (const PyValue& e : elements) {
    auto x = require_finite(e, label);
    if (!x) return x;
    floats.push_back(std::move(*x));
  }
  PyValue list = qv::make_list(std::move(floats));
  auto count = qv::py_len(list);
  if (!count) return count;
  const PyValue min_value = PyValue::from_int(minimum);
  auto too_few = qv::py_lt(*count, min_value);
  if (!too_few) return std::unexpected(too_few.error());
  if (*too_few) return fail(label, " needs at least " + shown(min_value) + " values");
  if (!qv::py_is(length, PyValue::none()) && !qv::py_eq(*count, length))
    return fail(label, " must have " + shown(length) + " values (one per entry of the other list)");
  return list;
}

PyResult<PyValue> read_probability_vector(const PyValue& value, std::string_view label, const PyValue& length) {
  auto list = read_number_list(value, label, length, 1);
  if (!list) return list;
  for (const PyValue& entry : list->payload<qv::ListBox>().items) {
    auto negative = qv::py_lt(entry, PyValue::from_int(0));
    if (!negative) return std::unexpected(negative.error());
    if (*negative) return fail(label, " must not be negative");
  }
  auto total = qv::py_math_fsum(*list);
  if (!total) return total;
  auto diff = qv::py_sub(*total, PyValue::from_float(1.0));
  if (!diff) return diff;
  auto off = qv::py_abs(*diff);
  if (!off) return off;
  auto too_far = qv::py_lt(PyValue::from_float(1e-9), *off);
  if (!too_far) return std::unexpected(too_far.error());
  // A total that is NaN (entries whose sum overflows) is refused too: it cannot be said to sum to 1.
  if (*too_far || std::isnan(total->as_float())) {
    auto again = qv::py_math_fsum(*list);
    if (!again) return again;
    auto text = qv::py_format(*again, ".6g");
    if (!text) return std::unexpected(text.error());
    return fail(label, " must sum to 1 (they sum to " + *text + ")");
  }
  return list;
}

PyResult<PyValue> read_matrix(const PyValue& value, std::string_view label, const PyValue& rows,
                              const PyValue& cols) {
  const char* not_matrix = " must be a matrix (rows of numbers)";
  if (!is_sequence(value)) return fail(label, not_matrix);
  auto row_values = qv::iter_values(value);
  if (!row_values) return std::unexpected(row_values.error());
  if (row_values->empty()) return fail(label, not_matrix);
  for (const PyValue& row : *row_values)
    if (!is_sequence(row)) return fail(label, not_matrix);

  std::vector<PyValue> out_rows;
  out_rows.reserve(row_values->size());
  for (const PyValue& row : *row_values) {
    auto entries = qv::iter_values(row);
    if (!entries) return std::unexpected(entries.error());
    std::vector<PyValue> floats;
    floats.reserve(entries->size());
    for (const PyValue& e : *entries) {
      auto x = require_finite(e, label);
      if (!x) return x;
      floats.push_back(std::move(*x));
    }
    out_rows.push_back(qv::make_list(std::move(floats)));
  }
  const std::size_t width = out_rows.front().payload<qv::ListBox>().items.size();
  for (const PyValue& row : out_rows)
    if (row.payload<qv::ListBox>().items.size() != width || width == 0) return fail(label, " must be rectangular");
  const PyValue row_count = PyValue::from_int(static_cast<std::int64_t>(out_rows.size()));
  if (!rows.is_none() && !qv::py_eq(row_count, rows)) return fail(label, " must have " + shown(rows) + " rows");
  const PyValue col_count = PyValue::from_int(static_cast<std::int64_t>(width));
  if (!cols.is_none() && !qv::py_eq(col_count, cols)) return fail(label, " must have " + shown(cols) + " columns");
  return qv::make_list(std::move(out_rows));
}

PyResult<PyValue> list_mean(const PyValue& values) {
  auto total = qv::py_math_fsum(values);
  if (!total) return total;
  auto count = qv::py_len(values);
  if (!count) return count;
  return qv::py_truediv(*total, *count);
}

PyValue int_range(std::int64_t start, std::int64_t stop, std::int64_t step) {
  std::vector<PyValue> values;
  if (step == 0) return qv::make_list(std::move(values));
  // Stops, rather than wrapping, where the next value would leave the 64-bit range.
  for (std::int64_t i = start; step > 0 ? i < stop : i > stop;) {
    values.push_back(PyValue::from_int(i));
    if (__builtin_add_overflow(i, step, &i)) break;
  }
  return qv::make_list(std::move(values));
}

}  // namespace bayes
