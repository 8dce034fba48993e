// Python's ==, < and <= over every pair of variants, the three-way comparison behind sorted(), sorted()
// itself and membership. Equality never fails; the order comparisons fail for operands without an order.
// Comparing containers nested deeper than kMaxCompareDepth (a list that contains itself, say) stops the
// computation with an InternalFault, where Python raises RecursionError: equality has no error to return,
// and answering "not equal" could be wrong.
#pragma once

#include <optional>
#include <utility>

#include "qv/py_value.hpp"
#include "qv/sym.hpp"

namespace qv {

inline constexpr int kMaxCompareDepth = 1000;

enum class Ordering : std::int8_t { Less = -1, Equal = 0, Greater = 1 };
// An ordering, or unordered (a NaN took part).
using PartialOrdering = std::optional<Ordering>;

bool py_eq(const PyValue& a, const PyValue& b);
PyResult<bool> py_lt(const PyValue& a, const PyValue& b);  // ticks the work meter first
PyResult<bool> py_le(const PyValue& a, const PyValue& b);  // ticks the work meter first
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
