// Small pieces that the special-function sources share: Float constants, the calling convention of the
// tails and density callables, tail pairs, the floor of the continued fractions and their failure.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "bayes/special.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/try.hpp"

namespace bayes::detail {

inline PyValue flt(double x) { return PyValue::from_float(x); }
inline PyValue integer(std::int64_t i) { return PyValue::from_int(i); }

// The callables take x from their first argument and ignore the rest; called with nothing, x is None.
inline PyValue first_arg(std::span<const PyValue> args) { return args.empty() ? PyValue::none() : args.front(); }

inline PyValue tail_pair(PyValue lower, PyValue upper) {
  std::vector<PyValue> items;
  items.reserve(2);
  items.push_back(std::move(lower));
  items.push_back(std::move(upper));
  return qv::make_tuple(std::move(items));
}

// The (lower, upper) members of a tail pair. A Tuple, which is what the tails callables return, is read in
// place, without copying out its items: the root finder unpacks one on every iteration.
inline PyResult<std::pair<PyValue, PyValue>> unpack_tail_pair(const PyValue& pair) {
  if (pair.is(qv::PyTag::Tuple)) {
    const std::vector<PyValue>& items = pair.payload<qv::TupleBox>().items;
    if (items.size() != 2) return std::unexpected(qv::PyError::value("unpack"));
    return std::pair{items[0], items[1]};
  }
  QV_TRY(auto items, qv::iter_values(pair));
  if (items.size() != 2) return std::unexpected(qv::PyError::value("unpack"));
  return std::pair{std::move(items[0]), std::move(items[1])};
}

// A continued fraction that cannot reach its stop test fails with Python's ArithmeticError.
inline qv::PyError arithmetic_error() { return qv::PyError::other("ArithmeticError"); }

// v, or the tiny constant when |v| < tiny: keeps the Lentz denominators away from zero (one step).
inline PyResult<PyValue> floor_at_tiny(const PyValue& v) {
  QV_TRY(auto magnitude, qv::py_abs(v));
  QV_TRY(auto below, qv::py_lt(magnitude, tiny_constant()));
  return below ? tiny_constant() : v;
}

// A NaN in a continued fraction stays NaN in every later convergent and never meets the stop test.
inline bool is_nan(const PyValue& v) { return !qv::py_eq(v, v); }

}  // namespace bayes::detail
