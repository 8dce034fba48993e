// The arithmetic operators of the value runtime with Python's semantics: +, -, *, /, //, %, unary minus,
// += and the power operator.
#pragma once

#include <cstdint>
#include <utility>

#include <gmpxx.h>

#include "qv/py_value.hpp"
#include "qv/try.hpp"

namespace qv {

// A repetition (text or list times a count) whose result would take more than this many bytes is refused
// with Unsupported "a repetition too large to hold in memory" before anything is allocated.
inline constexpr std::uint64_t kMaxRepetitionBytes = std::uint64_t{1} << 28;

namespace detail {
// Every pair of operands, the common ones included; the inline operators below take the common pairs first.
PyResult<PyValue> py_add_any(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_sub_any(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_mul_any(const PyValue& a, const PyValue& b);
PyResult<PyValue> py_truediv_any(const PyValue& a, const PyValue& b);

// Two Float operands, or an Int and a Float either way round: the doubles the general rules would compute
// with (an Int converted as value_to_f64 converts it). Every other pair is left to the general rules.
inline bool float_operands(const PyValue& a, const PyValue& b, double& x, double& y) {
  const PyTag ta = a.tag();
  const PyTag tb = b.tag();
  if (ta == PyTag::Float && tb == PyTag::Float) {
    x = a.as_float();
    y = b.as_float();
    return true;
  }
  if (ta == PyTag::Float && tb == PyTag::Int) {
    x = a.as_float();
    y = static_cast<double>(b.as_int());
    return true;
  }
  if (ta == PyTag::Int && tb == PyTag::Float) {
    x = static_cast<double>(a.as_int());
    y = b.as_float();
    return true;
  }
  return false;
}
}  // namespace detail

// The four operators tick the work meter once, before anything else. The all-Float and Int/Float pairs are
// computed here, inlined into every caller, because nearly every step of a computation is one of them.
[[gnu::always_inline]] inline PyResult<PyValue> py_add(const PyValue& a, const PyValue& b) {
  double x, y;
  if (!detail::float_operands(a, b, x, y)) return detail::py_add_any(a, b);
  QV_CHECK(tick_work_budget());
  return PyValue::from_float(x + y);
}
[[gnu::always_inline]] inline PyResult<PyValue> py_sub(const PyValue& a, const PyValue& b) {
  double x, y;
  if (!detail::float_operands(a, b, x, y)) return detail::py_sub_any(a, b);
  QV_CHECK(tick_work_budget());
  return PyValue::from_float(x - y);
}
[[gnu::always_inline]] inline PyResult<PyValue> py_mul(const PyValue& a, const PyValue& b) {
  double x, y;
  if (!detail::float_operands(a, b, x, y)) return detail::py_mul_any(a, b);
  QV_CHECK(tick_work_budget());
  return PyValue::from_float(x * y);
}
[[gnu::always_inline]] inline PyResult<PyValue> py_truediv(const PyValue& a, const PyValue& b) {
  double x, y;
  if (!detail::float_operands(a, b, x, y)) return detail::py_truediv_any(a, b);
  QV_CHECK(tick_work_budget());
  if (y == 0.0) return std::unexpected(PyError::zero_division());
  return PyValue::from_float(x / y);
}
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
