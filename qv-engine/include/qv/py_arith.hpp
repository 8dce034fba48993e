// The arithmetic operators of the value runtime with Python's semantics: +, -, *, /, //, %, unary minus,
// += and the power operator.
#pragma once

#include <cstdint>
#include <utility>

#include <gmpxx.h>

#include "qv/py_value.hpp"

namespace qv {


// A repetition (text or list times a count) whose result would take more than this many bytes is refused
// with Unsupported "a repetition too large to hold in memory" before anything is allocated.
inline constexpr std::uint64_t kMaxRepetitionBytes = std::uint64_t{1} << 28;

PyResult<PyValue> py_add(const PyValue& a, const PyValue& b);  // ticks
PyResult<PyValue> py_sub(const PyValue& a, const PyValue& b);  // ticks
PyResult<PyValue> py_mul(const PyValue& a, const PyValue& b);  // ticks
PyResult<PyValue> py_truediv(const PyValue& a, const PyValue& b);  // ticks
PyResult<PyValue> py_floordiv(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_mod(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_neg(const PyValue& a);
PyResult<PyValue> py_iadd(const PyValue& target, const PyValue& operand);

// As int_value_from_big, but a result of more than kBigIntBitLimit bits fails.
PyResult<PyValue> int_value_from_big_limited(mpz_class n);

PyResult<PyValue> py_pow(const PyValue& a, const PyValue& b);
PyResult<PyValue> float_pow(double a, double b);
PyResult<std::pair<double, double>> complex_pow(std::pair<double, double> a, std::pair<double, double> b);
PyResult<PyValue> int_pow_big(const mpz_class& base, std::uint64_t exponent);

}  // namespace qv
