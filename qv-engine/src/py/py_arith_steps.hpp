// Operand steps shared by the arithmetic operators and the power operator: reading operands as 64-bit
// integers, big integers, rationals or doubles, and the complex product and quotient both operators use.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <gmpxx.h>

#include "qv/py_fraction.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_value.hpp"

namespace qv::arith {

using Complex = std::pair<double, double>;

// A Bool counts as the integer 0 or 1 in arithmetic.
inline bool is_small_int(const PyValue& v) { return v.is(PyTag::Bool) || v.is(PyTag::Int); }
inline std::int64_t small_int(const PyValue& v) {
  return v.is(PyTag::Bool) ? std::int64_t{v.as_bool()} : v.as_int();
}
inline bool is_integer(const PyValue& v) { return is_small_int(v) || v.is(PyTag::BigInt); }

// The variants that take part in plain double arithmetic.
inline bool is_real_number(const PyValue& v) {
  return is_integer(v) || v.is(PyTag::Float) || v.is(PyTag::Mpf);
}

inline bool is_mpf_pair(const PyValue& a, const PyValue& b) { return a.is(PyTag::Mpf) || b.is(PyTag::Mpf); }
inline bool is_symbolic(const PyValue& v) { return v.is(PyTag::Expr) || v.is(PyTag::Poly); }

// An integer operand (Bool, Int or BigInt) as a big integer.
inline mpz_class to_big(const PyValue& v) {
  if (v.is(PyTag::BigInt)) return bigint_of(v);
  return mpz_class(static_cast<long>(small_int(v)));
}

// Applies when at least one operand is a BigInt and both are integers.
inline bool is_big_int_pair(const PyValue& a, const PyValue& b) {
  return (a.is(PyTag::BigInt) || b.is(PyTag::BigInt)) && is_integer(a) && is_integer(b);
}

// Applies when at least one operand is a Fraction and both are exact (Bool, Int, BigInt, Fraction).
inline std::optional<std::pair<mpq_class, mpq_class>> rational_operands(const PyValue& a, const PyValue& b) {
  if (!a.is(PyTag::Fraction) && !b.is(PyTag::Fraction)) return std::nullopt;
  auto x = value_to_rational(a);
  if (!x) return std::nullopt;
  auto y = value_to_rational(b);
  if (!y) return std::nullopt;
  return std::pair{std::move(*x), std::move(*y)};
}

// An exact rational result stays a Fraction, even with denominator 1.
inline PyValue fraction_value(mpq_class q) { return make_fraction(std::move(q)); }

// A Fraction meeting a Float: both operands become doubles and the operation starts again on them.
inline bool is_fraction_with_float(const PyValue& a, const PyValue& b) {
  return (a.is(PyTag::Fraction) && b.is(PyTag::Float)) || (a.is(PyTag::Float) && b.is(PyTag::Fraction));
}

// The double of a number; the common variants are read inline, the rest through value_to_f64.
inline PyResult<double> to_f64(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Float: return v.as_float();
    case PyTag::Int: return static_cast<double>(v.as_int());
    case PyTag::Bool: return v.as_bool() ? 1.0 : 0.0;
    default: return value_to_f64(v);
  }
}

inline PyError unsupported_operand(std::string_view op) {
  return PyError::type("unsupported operand for " + std::string(op));
}

// Python's complex product, computed plainly: no special handling of infinities or NaN.
inline Complex complex_mul(Complex a, Complex b) {
  return {a.first * b.first - a.second * b.second, a.first * b.second + a.second * b.first};
}

// Python's complex quotient, scaled by the larger part of the divisor to avoid needless overflow.
inline PyResult<Complex> complex_div(Complex a, Complex b) {
  const auto [p, q] = a;
  const auto [c, d] = b;
  if (std::fabs(c) >= std::fabs(d)) {
    if (c == 0.0) return std::unexpected(PyError::zero_division());
    const double r = d / c;
    const double den = c + d * r;
    return Complex{(p + q * r) / den, (q - p * r) / den};
  }
  if (std::fabs(d) >= std::fabs(c)) {
    const double r = c / d;
    const double den = c * r + d;
    return Complex{(p * r + q) / den, (q * r - p) / den};
  }
  return Complex{NAN, NAN};  // a NaN among c and d
}

}  // namespace qv::arith
