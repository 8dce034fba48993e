// What every procedure body shares: rounding its result, and measuring how far two results lie apart.
#pragma once

#include "qv/py_value.hpp"

namespace bayes {

// Every finite non-zero Float inside `x` rounded to 12 significant digits; tuples become lists.
qv::PyResult<qv::PyValue> round_result(const qv::PyValue& x);

// float(format(x, ".12g")) for a finite non-zero x: the double nearest to x's correctly rounded 12-digit
// decimal, found without building or reading a text.
double round_to_12_digits(double x);

// 0.0 when the two results agree; the relative difference of two finite numbers; 1.0 when their shapes or
// kinds differ. A Float value.
qv::PyResult<qv::PyValue> result_residual(const qv::PyValue& a, const qv::PyValue& b);

}  // namespace bayes
