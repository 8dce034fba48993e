// The argument checks that the uncertainty propagation procedures share beyond the common readers: a
// number that must not be negative (a standard uncertainty), and a matrix that must be usable as a
// covariance or correlation matrix. Each fails with a Value error whose text is the caller's label
// followed by a fixed suffix.
#pragma once

#include <string_view>

#include "qv/py_value.hpp"

namespace bayes {

using qv::PyResult;
using qv::PyValue;

// float(value) when it is a finite number that is not below 0 (compared with the Int 0, so 0 passes):
// label + " must be a finite number", then label + " must not be negative".
PyResult<PyValue> require_nonnegative(const PyValue& value, std::string_view label);

// The matrix itself when it is square (" must be square"), symmetric (" must be symmetric") and positive
// semi-definite (" must be positive semi-definite"), each within tolerances scaled by the largest diagonal
// entry (at least 1). The matrix must already be a non-empty List of rows of Floats, as read_matrix
// returns it.
PyResult<PyValue> require_covariance_matrix(const PyValue& matrix, std::string_view label);

}  // namespace bayes
