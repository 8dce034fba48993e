// Short builders of values and expected outcomes for the tables of the method tests (the generated rows in
// *_method_cases.inc are written with them), and the comparisons those tables use.
#pragma once

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "py_case_values.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_repr.hpp"
#include "qv/py_value.hpp"

namespace qv::method_test {

// The value constructors are the shared ones of the runtime-call tables.
inline constexpr double kNan = case_values::kNaN;
using case_values::kInf;
using case_values::N;
inline PyValue B(bool b) { return case_values::Bo(b); }
using case_values::Big;
using case_values::D;
using case_values::F;
using case_values::I;
using case_values::L;
using case_values::S;
using case_values::St;
using case_values::T;

template <class T>
PyResult<T> Ok(T v) {
  return v;
}
inline std::unexpected<PyError> Err(PyErrorKind kind, const char* text) { return std::unexpected(PyError{kind, text}); }

inline std::string repr_or_error(const PyValue& v) {
  auto text = value_repr(v);
  return text ? *text : "<repr failed: " + debug_py_error(text.error()) + ">";
}

// The same variant and the same repr; sets in any order unless `ordered` (Python's own set order is not
// the insertion order this runtime keeps).
inline ::testing::AssertionResult same_value(const PyValue& got, const PyValue& want, bool ordered) {
  const bool same = got.tag() == want.tag() &&
                    (got.is(PyTag::Set) && !ordered ? py_eq(got, want) : repr_or_error(got) == repr_or_error(want));
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << py_tag_name(got.tag()) << " " << repr_or_error(got)
                                       << ", want " << py_tag_name(want.tag()) << " " << repr_or_error(want);
}

inline std::string describe(const PyResult<PyValue>& r) {
  return r ? repr_or_error(*r) : debug_py_error(r.error());
}

// No read or write access is left behind on a List, Dict or Set.
inline ::testing::AssertionResult access_is_free(const PyValue& v) {
  if (!v.is(PyTag::List) && !v.is(PyTag::Dict) && !v.is(PyTag::Set)) return ::testing::AssertionSuccess();
  const auto& box = v.payload<ContainerBox>();
  if (box.readers == 0 && !box.writing) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "access left held: " << box.readers << " readers, writing " << box.writing;
}

}  // namespace qv::method_test
