/*
 * Turns dynamically typed input values into checked floats, whole numbers, probabilities, lists
 * and matrices, or returns a value error whose message starts with the caller's label. Scalars and
 * the elements of lists and matrices pass through require_finite, so the range and length checks
 * after it work on finite floats. The readers build on one another: a probability vector is first
 * read as a number list, then tested for sign and total. Nothing is clipped or rescaled to fit;
 * input outside the rules is refused. The mean and integer range helpers at the end do no such
 * checking.
 */
#include "bayes/readers.hpp"

#include <cmath>
#include <vector>

#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_format.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/try.hpp"

namespace bayes {

using qv::PyError;
using qv::PyTag;

namespace {

bool is_number(const PyValue& v) { return v.is(PyTag::Int) || v.is(PyTag::BigInt) || v.is(PyTag::Float); }
bool is_sequence(const PyValue& v) { return v.is(PyTag::List) || v.is(PyTag::Tuple); }

// Lets a reader whose result type is PyResult of anything refuse in one return statement.
std::unexpected<PyError> fail(std::string_view label, std::string_view suffix) {
  return std::unexpected(label_error(label, suffix));
}

// The text of a number inside a message: format(value, "").
std::string shown(const PyValue& v) {
  // A value that cannot be formatted leaves a gap in the message, so the refusal being reported is
  // not replaced by a formatting error.
  auto text = qv::py_format(v, "");
  return text ? *text : std::string();
}

// a < b and b < c, stopping at the first false comparison.
PyResult<bool> strictly_between(const PyValue& low, const PyValue& x, const PyValue& high) {
  QV_TRY(auto first, qv::py_lt(low, x));
  if (!first) return false;
  return qv::py_lt(x, high);
}

// The closed counterpart of strictly_between: x equal to low or high passes.
PyResult<bool> between(const PyValue& low, const PyValue& x, const PyValue& high) {
  QV_TRY(auto first, qv::py_le(low, x));
  if (!first) return false;
  return qv::py_le(x, high);
}

}  // namespace

// Label and suffix are joined with nothing between them, so a suffix has to bring its own leading
// space.
qv::PyError label_error(std::string_view label, std::string_view suffix) {
  std::string text(label);
  text += suffix;
  return PyError::value(std::move(text));
}

// The result is a float whatever numeric type came in, so an integer 3 comes back as 3.0. Callers
// that need an integer must convert back, as require_whole_at_least does.
PyResult<PyValue> require_finite(const PyValue& value, std::string_view label) {
  // True and False are refused here instead of being read as 1 and 0.
  if (value.is(PyTag::Bool) || !is_number(value)) return fail(label, " must be a finite number");
  QV_TRY(auto finite, qv::py_math_call("isfinite", value));
  if (!qv::py_truthy(finite)) return fail(label, " must be a finite number");
  return qv::py_float(value);
}

PyResult<PyValue> require_positive(const PyValue& value, std::string_view label) {
  QV_TRY(auto x, require_finite(value, label));
  QV_TRY(auto not_positive, qv::py_le(x, PyValue::from_int(0)));
  if (not_positive) return fail(label, " must be positive");
  return x;
}

PyResult<PyValue> require_whole_at_least(const PyValue& value, std::string_view label, std::int64_t minimum) {
  QV_TRY(auto x, require_finite(value, label));
  QV_TRY(auto whole, qv::py_int(x));
  const PyValue min_value = PyValue::from_int(minimum);
  bool refused = !qv::py_eq(x, whole);
  if (!refused) {
    // Reached only for a whole x; a fractional one is already refused, and both cases share the
    // message below.
    QV_TRY(refused, qv::py_lt(x, min_value));
  }
  if (refused) return fail(label, " must be a whole number >= " + shown(min_value));
  return qv::py_int(x);
}

PyResult<PyValue> require_probability(const PyValue& value, std::string_view label, bool strict) {
  QV_TRY(auto x, require_finite(value, label));
  const PyValue zero = PyValue::from_float(0.0), one = PyValue::from_float(1.0);
  // Strict mode turns away exactly 0 and 1 with a message of its own. A value that passes goes on
  // to the closed test, which it then meets as well.
  if (strict) {
    QV_TRY(auto inside, strictly_between(zero, x, one));
    if (!inside) return fail(label, " must be strictly between 0 and 1");
  }
  QV_TRY(auto inside, between(zero, x, one));
  if (!inside) return fail(label, " must be a probability between 0 and 1");
  return x;
}

PyResult<PyValue> read_level(const PyValue& level) {
  // A missing level means 0.95; a given one is a fraction, so 95 is refused.
  if (level.is_none()) return PyValue::from_float(0.95);
  QV_TRY(auto x, require_finite(level, "level"));
  QV_TRY(auto inside, strictly_between(PyValue::from_float(0.0), x, PyValue::from_float(1.0)));
  if (!inside)
    return std::unexpected(PyError::value("the credibility level must be strictly between 0 and 1 (0.95 for 95%)"));
  return x;
}

// Checks run in a fixed order: container type, each element, minimum count, then exact length. An
// empty list with minimum 1 and length 3 is therefore reported as too short, not as mismatched.
// Passing None as length skips the last check.
PyResult<PyValue> read_number_list(const PyValue& value, std::string_view label, const PyValue& length,
                                   std::int64_t minimum) {
  if (!is_sequence(value)) return fail(label, " must be a list of numbers");
  std::vector<PyValue> elements;
  if (value.is(PyTag::List)) {
    QV_TRY(auto count, qv::py_len(value));
    for (std::int64_t i = 0; i < count.as_int(); ++i) {
      QV_TRY(auto element, qv::py_getitem(value, PyValue::from_int(i)));
      elements.push_back(std::move(element));
    }
  } else {
    QV_TRY(elements, qv::iter_values(value));
  }
  std::vector<PyValue> floats;
  floats.reserve(elements.size());
  for (const PyValue& e : elements) {
    QV_TRY(auto x, require_finite(e, label));
    floats.push_back(std::move(x));
  }
  // A fresh list is built, so the caller's container is left as it was and a tuple also comes back
  // as a list, which lets callers read the payload as a ListBox.
  PyValue list = qv::make_list(std::move(floats));
  QV_TRY(auto count, qv::py_len(list));
  const PyValue min_value = PyValue::from_int(minimum);
  QV_TRY(auto too_few, qv::py_lt(count, min_value));
  if (too_few) return fail(label, " needs at least " + shown(min_value) + " values");
  if (!qv::py_is(length, PyValue::none()) && !qv::py_eq(count, length))
    return fail(label, " must have " + shown(length) + " values (one per entry of the other list)");
  return list;
}

// The list is returned as given, not rescaled to total exactly 1. Entries need no upper check of
// their own: none is negative and the total is held near 1, so none can exceed 1 by more than
// about the tolerance.
PyResult<PyValue> read_probability_vector(const PyValue& value, std::string_view label, const PyValue& length) {
  QV_TRY(auto list, read_number_list(value, label, length, 1));
  for (const PyValue& entry : list.payload<qv::ListBox>().items) {
    QV_TRY(auto negative, qv::py_lt(entry, PyValue::from_int(0)));
    if (negative) return fail(label, " must not be negative");
  }
  QV_TRY(auto total, qv::py_math_fsum(list));
  QV_TRY(auto diff, qv::py_sub(total, PyValue::from_float(1.0)));
  QV_TRY(auto off, qv::py_abs(diff));
  // Allows for rounding in the input: three entries of 0.333 total 0.999, which is off by 0.001
  // and refused, while a total off by 1e-10 passes.
  QV_TRY(auto too_far, qv::py_lt(PyValue::from_float(1e-9), off));
  // A total that is NaN (entries whose sum overflows) is refused too: it cannot be said to sum to 1.
  if (too_far || std::isnan(total.as_float())) {
    QV_TRY(auto again, qv::py_math_fsum(list));
    QV_TRY(auto text, qv::py_format(again, ".6g"));
    return fail(label, " must sum to 1 (they sum to " + text + ")");
  }
  return list;
}

// Returns a list of row lists of floats. None for rows or cols leaves that dimension free.
PyResult<PyValue> read_matrix(const PyValue& value, std::string_view label, const PyValue& rows,
                              const PyValue& cols) {
  const char* not_matrix = " must be a matrix (rows of numbers)";
  if (!is_sequence(value)) return fail(label, not_matrix);
  QV_TRY(auto row_values, qv::iter_values(value));
  if (row_values.empty()) return fail(label, not_matrix);
  // All rows are checked before any entry is read, so a matrix with one bad row gets the shape
  // message even if an earlier row holds a bad number.
  for (const PyValue& row : row_values)
    if (!is_sequence(row)) return fail(label, not_matrix);

  std::vector<PyValue> out_rows;
  out_rows.reserve(row_values.size());
  for (const PyValue& row : row_values) {
    QV_TRY(auto entries, qv::iter_values(row));
    std::vector<PyValue> floats;
    floats.reserve(entries.size());
    for (const PyValue& e : entries) {
      QV_TRY(auto x, require_finite(e, label));
      floats.push_back(std::move(x));
    }
    out_rows.push_back(qv::make_list(std::move(floats)));
  }
  // The first row sets the width; front() is valid because an empty matrix was refused above.
  const std::size_t width = out_rows.front().payload<qv::ListBox>().items.size();
  for (const PyValue& row : out_rows)
    if (row.payload<qv::ListBox>().items.size() != width || width == 0) return fail(label, " must be rectangular");
  const PyValue row_count = PyValue::from_int(static_cast<std::int64_t>(out_rows.size()));
  if (!rows.is_none() && !qv::py_eq(row_count, rows)) return fail(label, " must have " + shown(rows) + " rows");
  const PyValue col_count = PyValue::from_int(static_cast<std::int64_t>(width));
  if (!cols.is_none() && !qv::py_eq(col_count, cols)) return fail(label, " must have " + shown(cols) + " columns");
  return qv::make_list(std::move(out_rows));
}

// The list must not be empty, since the total is divided by its length.
PyResult<PyValue> list_mean(const PyValue& values) {
  QV_TRY(auto total, qv::py_math_fsum(values));
  QV_TRY(auto count, qv::py_len(values));
  return qv::py_truediv(total, count);
}

// The stop value is excluded and a negative step counts down: start 5, stop 0, step -2 gives 5, 3,
// 1.
PyValue int_range(std::int64_t start, std::int64_t stop, std::int64_t step) {
  std::vector<PyValue> values;
  // A zero step would never reach stop, so it yields an empty list.
  if (step == 0) return qv::make_list(std::move(values));
  // Stops, rather than wrapping, where the next value would leave the 64-bit range.
  for (std::int64_t i = start; step > 0 ? i < stop : i > stop;) {
    values.push_back(PyValue::from_int(i));
    if (__builtin_add_overflow(i, step, &i)) break;
  }
  return qv::make_list(std::move(values));
}

}  // namespace bayes
