// Python's math module as the procedures use it: the one-argument functions by name, and comb, prod,
// hypot and copysign. Domain errors are Value "math domain error", results out of range Overflow. The
// exponentials, logarithms and hyperbolic functions come from the engine's own kernels (f64_kernels.hpp).
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "qv/py_value.hpp"

namespace qv {

// The one-argument functions of the math module, in the order of their table in py_math.cpp.
inline constexpr std::string_view kMathFunctionNames[] = {
    "sqrt",  "exp",   "expm1", "log",    "log2",    "log10", "log1p",   "sin",   "cos",   "tan",    "asin",
    "acos",  "atan",  "sinh",  "cosh",   "tanh",    "asinh", "acosh",   "atanh", "erf",   "erfc",   "gamma",
    "lgamma", "fabs", "radians", "degrees", "isnan", "isinf", "isfinite", "ceil", "floor", "trunc"};

// A math function chosen by name. A name written in the code is resolved when the program is compiled, so a
// call finds its function by index, never by comparing names; a name read at run time goes through `named`.
// A name outside the table is kept, for the error the call then reports.
class MathFunction {
 public:
  static constexpr std::uint8_t kUnknown = std::size(kMathFunctionNames);

  consteval MathFunction(const char* name) : MathFunction(std::string_view(name)) {}
  static constexpr MathFunction named(std::string_view name) { return MathFunction(name); }

  constexpr std::uint8_t index() const { return index_; }
  constexpr std::string_view name() const { return name_; }

 private:
  constexpr explicit MathFunction(std::string_view name) : index_(index_of(name)), name_(name) {}
  static constexpr std::uint8_t index_of(std::string_view name) {
    std::uint8_t i = 0;
    while (i < kUnknown && kMathFunctionNames[i] != name) ++i;
    return i;
  }

  std::uint8_t index_;
  std::string_view name_;
};

// The float-valued functions come first in kMathFunctionNames, up to "degrees"; the predicates and roundings
// follow.
constexpr bool returns_float(MathFunction function) { return function.index() < MathFunction("isnan").index(); }

// How a float-valued math function ends for a double argument: its value, or the error Python raises.
enum class MathFault : std::uint8_t { None, Domain, Range };
struct MathOutcome {
  double value;
  MathFault fault;
};

// math.<name>(x) for a double x and a float-valued function, exactly as py_math_call computes it; for code that
// computes with plain doubles and turns a fault into its error only when it reaches the caller.
MathOutcome math_f64(MathFunction function, double x);
// A fault's error: Value "math domain error" for Domain, Overflow for Range.
PyError math_fault_error(MathFault fault);

// math.<name>(x) for the functions of kMathFunctionNames. x is converted to a double before the name is looked
// at; another name is Unsupported "math.{name}". Integers and fractions keep their exact value where Python's
// do (floor of a Fraction, the logarithm of an integer beyond the double range).
PyResult<PyValue> py_math_call(MathFunction function, const PyValue& x);
// math.comb(n, k) for 64-bit n and k; results beyond the big-integer limit are refused.
PyResult<PyValue> py_math_comb(const PyValue& n, const PyValue& k);
// math.prod(iterable): the product from the Int 1 by the multiplication operator, left to right.
PyResult<PyValue> py_math_prod(const PyValue& iterable);
PyResult<PyValue> py_math_hypot(const PyValue& x, const PyValue& y);
PyResult<PyValue> py_math_copysign(const PyValue& x, const PyValue& y);

}  // namespace qv
