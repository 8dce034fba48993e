// Walking values element by element, conversions to doubles, 64-bit integers and expressions, and the
// sequence helpers the procedures call directly (zip, slicing, math.fsum).
#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "qv/py_value.hpp"
#include "qv/sym.hpp"

namespace qv {

// The state of one for loop: a live List with an index (elements appended during the loop are seen), or a
// snapshot of the elements of any other iterable.
class ValueIter {
 public:
  struct SharedList {
    PyValue list;
    std::size_t index = 0;
  };
  struct Snapshot {
    std::vector<PyValue> items;
    std::size_t pos = 0;
  };
  explicit ValueIter(SharedList s) : state_(std::move(s)) {}
  explicit ValueIter(Snapshot s) : state_(std::move(s)) {}
  std::variant<SharedList, Snapshot>& state() { return state_; }

 private:
  std::variant<SharedList, Snapshot> state_;
};

// The elements of a Str (one Str per code point), List, Set, Tuple or Dict (its keys); else Type
// "object is not iterable".
PyResult<std::vector<PyValue>> iter_values(const PyValue& v);
PyResult<ValueIter> value_iter(const PyValue& v);
PyOpt value_iter_next(ValueIter& it);

PyResult<double> value_to_f64(const PyValue& v);
PyResult<std::int64_t> value_to_i64(const PyValue& v);
std::optional<SymExpr> value_to_expr(const PyValue& v);

PyResult<PyValue> py_zip(std::span<const PyValue> args);
PyResult<PyValue> py_slice(const PyValue& v, std::optional<std::int64_t> start, std::optional<std::int64_t> stop);
PyResult<PyValue> py_math_fsum(const PyValue& v);

}  // namespace qv
