// Python's built-in functions as the procedures call them: calling a value, subscripts (x[k] and
// x[k] = v), len, abs, int, float, min and max, and max with a key function. None of them ticks the work
// meter itself; min and max tick through the order comparison.
#pragma once

#include <cmath>
#include <span>

#include "qv/py_value.hpp"

namespace qv {

// f(args): a Function's callable with the arguments (it checks its own arity); any other variant is Type
// "object is not callable".
PyResult<PyValue> py_call(const PyValue& callee, std::span<const PyValue> args);

// x[k] for a Str (one code point), List, Tuple, Dict (keys compared with ==) and Match (a group). Sequence
// indexes are a Bool or an Int, negative ones counting from the end; there are no slices here.
PyResult<PyValue> py_getitem(const PyValue& x, const PyValue& key);
// x[k] = v for a List or a Dict (an existing key equal under == keeps itself and gets v; a new key goes
// last). A failed assignment leaves the container unchanged.
PyResult<void> py_setitem(const PyValue& x, const PyValue& key, PyValue v);

// len(x): code points of a Str, elements of a List, Tuple or Set, pairs of a Dict; an Int.
PyResult<PyValue> py_len(const PyValue& x);
namespace detail {
PyResult<PyValue> py_abs_any(const PyValue& x);
}  // namespace detail
// abs(x); a Float, the common case, inline.
[[gnu::always_inline]] inline PyResult<PyValue> py_abs(const PyValue& x) {
  if (x.is(PyTag::Float)) return PyValue::from_float(std::fabs(x.as_float()));
  return detail::py_abs_any(x);
}
// int(x): truncation toward zero; a Str is read as a base-10 literal the way Python reads it.
PyResult<PyValue> py_int(const PyValue& x);
// int() of a double: truncated toward zero, an Int when it fits and else the exact BigInt; NaN is Value
// "cannot convert float NaN to integer", an infinity Overflow.
PyResult<PyValue> int_of_double(double x);
// float(x): a Str through the engine's number reader, every other variant through value_to_f64.
PyResult<PyValue> py_float(const PyValue& x);

// min(...) or max(...): of the elements of the one value given, or of the values themselves when there
// are two or more. The first of several equal extremes wins. `values` is never empty.
PyResult<PyValue> py_min_max(std::span<const PyValue> values, bool want_max);
// max(iterable, key=key): each key is computed once, and the first of several equal maxima wins.
PyResult<PyValue> py_min_max_key(const PyValue& iterable, const PyValue& key);

// The Euclidean norm of non-negative doubles, accurate to within about one rounding (Python's algorithm
// for abs() of a complex number and math.hypot). `max` is their largest value and `found_nan` whether a NaN
// was among them: an infinity wins over a NaN.
double vector_norm(std::span<const double> xs, double max, bool found_nan);

}  // namespace qv
