// Python's math module as the procedures use it: the one-argument functions by name, and comb, prod,
// hypot and copysign. Domain errors are Value "math domain error", results out of range Overflow. The
// exponentials, logarithms and hyperbolic functions come from the engine's own kernels (f64_kernels.hpp).
#pragma once

#include <string_view>

#include "qv/py_value.hpp"

namespace qv {

// math.<name>(x) for sqrt, exp, expm1, log, log2, log10, log1p, sin, cos, tan, asin, acos, atan, sinh, cosh,
// tanh, asinh, acosh, atanh, erf, erfc, gamma, lgamma, fabs, radians, degrees, isnan, isinf, isfinite, ceil,
// floor and trunc. x is converted to a double before the name is looked at; another name is Unsupported
// "math.{name}". Integers and fractions keep their exact value where Python's do (floor of a Fraction, the
// logarithm of an integer beyond the double range).
PyResult<PyValue> py_math_call(std::string_view name, const PyValue& x);
// math.comb(n, k) for 64-bit n and k; results beyond the big-integer limit are refused.
PyResult<PyValue> py_math_comb(const PyValue& n, const PyValue& k);
// math.prod(iterable): the product from the Int 1 by the multiplication operator, left to right.
PyResult<PyValue> py_math_prod(const PyValue& iterable);
PyResult<PyValue> py_math_hypot(const PyValue& x, const PyValue& y);
PyResult<PyValue> py_math_copysign(const PyValue& x, const PyValue& y);

}  // namespace qv
