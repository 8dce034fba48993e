// Python's ==, < and <= over every pair of variants, the three-way comparison behind sorted(), sorted()
// itself and membership. Equality never fails; the order comparisons fail for operands without an order.
// Comparing containers nested deeper than kMaxCompareDepth (a list that contains itself, say) stops the
// computation with an InternalFault, where Python raises RecursionError: equality has no error to return,
// and answering "not equal" could be wrong.
#pragma once

#include <optional>
#include <utility>

#include "qv/py_arith.hpp"
#include "qv/py_value.hpp"
#include "qv/try.hpp"
#include "qv/sym.hpp"

namespace qv {

inline constexpr int kMaxCompareDepth = 1000;

enum class Ordering : std::int8_t { Less = -1, Equal = 0, Greater = 1 };
// An ordering, or unordered (a NaN took part).
using PartialOrdering = std::optional<Ordering>;

namespace detail {
// Every pair of operands; the inline comparisons below take the common pairs first.
PyResult<bool> py_lt_any(const PyValue& a, const PyValue& b);
PyResult<bool> py_le_any(const PyValue& a, const PyValue& b);
bool py_eq_any(const PyValue& a, const PyValue& b);
}  // namespace detail

// ==, which never ticks. Two Floats or an Int and a Float compare as doubles, here, inline.
[[gnu::always_inline]] inline bool py_eq(const PyValue& a, const PyValue& b) {
  double x, y;
  if (detail::float_operands(a, b, x, y)) return x == y;
  return detail::py_eq_any(a, b);
}

// < and <= tick the work meter first. Two Ints, two Floats or an Int and a Float are compared here, inline;
// a NaN makes both false, as in Python.
[[gnu::always_inline]] inline PyResult<bool> py_lt(const PyValue& a, const PyValue& b) {
  double x, y;
  if (a.is(PyTag::Int) && b.is(PyTag::Int)) {
    QV_CHECK(tick_work_budget());
    return a.as_int() < b.as_int();
  }
  if (!detail::float_operands(a, b, x, y)) return detail::py_lt_any(a, b);
  QV_CHECK(tick_work_budget());
  return x < y;
}
[[gnu::always_inline]] inline PyResult<bool> py_le(const PyValue& a, const PyValue& b) {
  double x, y;
  if (a.is(PyTag::Int) && b.is(PyTag::Int)) {
    QV_CHECK(tick_work_budget());
    return a.as_int() <= b.as_int();
  }
  if (!detail::float_operands(a, b, x, y)) return detail::py_le_any(a, b);
  QV_CHECK(tick_work_budget());
  return x <= y;
}
PyResult<Ordering> value_cmp(const PyValue& a, const PyValue& b);
std::optional<std::pair<double, double>> value_as_complex(const PyValue& v);
// At least one operand is a BigInt or a Fraction.
PyResult<PartialOrdering> compare_exact(const PyValue& a, const PyValue& b);
PartialOrdering compare_as_mpf(const PyValue& a, const PyValue& b);
bool sym_eq(const SymExpr& a, const SymExpr& b);
bool set_is_subset(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_sorted(const PyValue& v, bool reverse);
PyResult<bool> py_contains(const PyValue& container, const PyValue& item);

}  // namespace qv
