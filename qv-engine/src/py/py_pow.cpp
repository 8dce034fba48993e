// The power operator a ** b with Python's semantics: exact integer and rational powers with size limits,
// double powers that turn complex for a negative base, complex powers. Exponentials, logarithms and powers
// of doubles come from the engine's own kernels, never from the C library.
#include <cmath>
#include <cstdint>
#include <limits>

#include "py/py_arith_steps.hpp"
#include "qv/f64_kernels.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_mpf.hpp"
#include "qv/sym.hpp"
#include "qv/try.hpp"

namespace qv {

using arith::Complex;

namespace {

PyError beyond_64_bits() { return PyError::unsupported("an integer beyond 64 bits"); }

// base ** n for a 64-bit base other than -1, 0 and 1 and 0 <= n < 2**32, by squaring and multiplying;
// the first overflow hands the whole power to the exact path.
PyResult<PyValue> small_int_pow(std::int64_t base, std::uint64_t n) {
  std::int64_t result = 1, square = base;
  for (std::uint64_t bits = n; bits != 0;) {
    if ((bits & 1) != 0 && __builtin_mul_overflow(result, square, &result)) {
      return int_pow_big(mpz_class(static_cast<long>(base)), n);
    }
    bits >>= 1;
    if (bits != 0 && __builtin_mul_overflow(square, square, &square)) {
      return int_pow_big(mpz_class(static_cast<long>(base)), n);
    }
  }
  return PyValue::from_int(result);
}

// An exponent that is an integer in value: a Bool or Int, or a whole Fraction (which must fit 64 bits).
// Empty when the exponent has no integer reading.
PyResult<std::optional<std::int64_t>> integer_exponent(const PyValue& b) {
  if (arith::is_small_int(b)) return arith::small_int(b);
  if (b.is(PyTag::Fraction) && fraction_of(b).get_den() == 1) {
    const mpz_class& num = fraction_of(b).get_num();
    if (!mpz_fits_slong_p(num.get_mpz_t())) return std::unexpected(beyond_64_bits());
    return mpz_get_si(num.get_mpz_t());
  }
  return std::nullopt;
}

PyResult<PyValue> doubles_pow(const PyValue& a, const PyValue& b) {
  QV_TRY(auto x, arith::to_f64(a));
  QV_TRY(auto y, arith::to_f64(b));
  return float_pow(x, y);
}

PyResult<PyValue> fraction_power(const mpq_class& q, std::int64_t e) {
  QV_TRY(auto r, fraction_pow(q, e));
  return arith::fraction_value(std::move(r));
}

// A Fraction base or exponent: exact when the exponent is an integer in value, else a double power.
PyResult<PyValue> fraction_rule(const PyValue& a, const PyValue& b) {
  QV_TRY(auto e, integer_exponent(b));
  if (!e) {
    if (arith::is_real_number(a) || a.is(PyTag::Fraction)) return doubles_pow(a, b);
    return std::unexpected(arith::unsupported_operand("**"));
  }
  const std::int64_t n = *e;
  switch (a.tag()) {
    case PyTag::Bool: case PyTag::Int: case PyTag::BigInt:
      if (n < 0) return fraction_power(*value_to_rational(a), n);
      return py_pow(a, PyValue::from_int(n));
    case PyTag::Float: case PyTag::Mpf: return doubles_pow(a, b);
    case PyTag::Fraction: return fraction_power(fraction_of(a), n);
    default: return std::unexpected(arith::unsupported_operand("**"));
  }
}

PyResult<PyValue> small_ints_rule(std::int64_t x, std::int64_t n) {
  if (n < 0) {
    if (x == 0) return std::unexpected(PyError::zero_division());
    return float_pow(static_cast<double>(x), static_cast<double>(n));
  }
  if (x == -1) return PyValue::from_int(n % 2 == 0 ? 1 : -1);
  if (x == 0) return PyValue::from_int(n == 0 ? 1 : 0);
  if (x == 1) return PyValue::from_int(1);
  if (n >= (std::int64_t{1} << 32)) return std::unexpected(beyond_64_bits());
  return small_int_pow(x, static_cast<std::uint64_t>(n));
}

// At least one BigInt among two integers.
PyResult<PyValue> big_ints_rule(const PyValue& a, const PyValue& b) {
  const mpz_class x = arith::to_big(a), n = arith::to_big(b);
  if (sgn(n) < 0) return doubles_pow(a, b);
  if (x == 0) return PyValue::from_int(0);  // n is then a BigInt, never zero
  if (x == 1) return PyValue::from_int(1);
  if (x == -1) return PyValue::from_int(mpz_even_p(n.get_mpz_t()) ? 1 : -1);
  static_assert(sizeof(unsigned long) == sizeof(std::uint64_t));
  if (!mpz_fits_ulong_p(n.get_mpz_t())) return std::unexpected(beyond_64_bits());
  return int_pow_big(x, mpz_get_ui(n.get_mpz_t()));
}

bool all_finite(Complex a, Complex b) {
  return std::isfinite(a.first) && std::isfinite(a.second) && std::isfinite(b.first) && std::isfinite(b.second);
}

// a ** n for a whole n with |n| <= 100: repeated squaring with plain complex products, and the reciprocal
// of the positive power for n <= 0.
PyResult<Complex> complex_int_pow(Complex a, std::int64_t n) {
  Complex r{1.0, 0.0}, s = a;
  for (std::uint64_t bits = n < 0 ? -n : n; bits != 0; bits >>= 1) {
    if ((bits & 1) != 0) r = arith::complex_mul(r, s);
    s = arith::complex_mul(s, s);
  }
  if (n > 0) return r;
  return arith::complex_div({1.0, 0.0}, r);
}

Complex complex_general_pow(Complex a, Complex b) {
  const auto [p, q] = a;
  const auto [c, d] = b;
  const double v = std::hypot(p, q);
  double len = f64_pow(v, c);
  const double at = std::atan2(q, p);
  double phase = at * c;
  if (d != 0.0) {
    len = len / f64_exp(at * d);
    phase = phase + d * f64_log(v);
  }
  return {len * std::cos(phase), len * std::sin(phase)};
}

}  // namespace

PyResult<PyValue> int_pow_big(const mpz_class& base, std::uint64_t exponent) {
  // 0, 1 and -1 are settled here: GMP sizes its result from the exponent before it looks at such a base.
  if (base == 0) return PyValue::from_int(exponent == 0 ? 1 : 0);
  if (base == 1) return PyValue::from_int(1);
  if (base == -1) return PyValue::from_int(exponent % 2 == 0 ? 1 : -1);
  // (bits - 1) * exponent bounds the result's size from below; refuse before GMP allocates for it.
  const std::uint64_t k = mpz_sizeinbase(base.get_mpz_t(), 2);
  if (k > 1 && exponent > kBigIntBitLimit / (k - 1)) return std::unexpected(beyond_64_bits());
  mpz_class r;
  mpz_pow_ui(r.get_mpz_t(), base.get_mpz_t(), exponent);
  return int_value_from_big(std::move(r));
}

PyResult<PyValue> float_pow(double x, double y) {
  if (y == 0.0) return PyValue::from_float(1.0);
  if (std::isnan(x)) return PyValue::from_float(x);
  if (std::isnan(y)) return PyValue::from_float(x == 1.0 ? 1.0 : y);
  if (y < 0.0 && std::isfinite(y) && x == 0.0) return std::unexpected(PyError::zero_division());
  if (x < 0.0 && std::isfinite(y) && y != std::trunc(y)) {
    // As in Python 3, a negative base with a fractional exponent gives a complex number.
    QV_TRY(auto c, complex_pow({x, 0.0}, {y, 0.0}));
    return PyValue::from_complex(c.first, c.second);
  }
  const double r = f64_pow(x, y);
  if (std::isfinite(x) && std::isfinite(y) && std::isinf(r)) return std::unexpected(PyError::overflow());
  return PyValue::from_float(r);
}

PyResult<Complex> complex_pow(Complex a, Complex b) {
  const auto [p, q] = a;
  const auto [c, d] = b;
  Complex r;
  if (d == 0.0 && c == std::trunc(c) && std::fabs(c) <= 100.0) {
    QV_TRY(r, complex_int_pow(a, static_cast<std::int64_t>(c)));
  } else if (p == 0.0 && q == 0.0) {
    if (c < 0.0 || d != 0.0) return std::unexpected(PyError::zero_division());  // a NaN d counts as non-zero
    r = {0.0, 0.0};
  } else {
    r = complex_general_pow(a, b);
  }
  if (all_finite(a, b) && !(std::isfinite(r.first) && std::isfinite(r.second))) {
    return std::unexpected(PyError::overflow());
  }
  return r;
}

PyResult<PyValue> py_pow(const PyValue& a, const PyValue& b) {
  if (a.is(PyTag::Float) && b.is(PyTag::Float)) return float_pow(a.as_float(), b.as_float());
  if (arith::has_mpf(a, b)) {
    if (auto r = mpf_binary_op(a, b, "**")) return std::move(*r);
  }
  if (arith::is_symbolic(a) || arith::is_symbolic(b)) return *sym_binary_op(a, b, "**");
  if (a.is(PyTag::Complex) || b.is(PyTag::Complex)) {
    auto x = value_as_complex(a);
    auto y = value_as_complex(b);
    if (x && y) {
      QV_TRY(auto r, complex_pow(*x, *y));
      return PyValue::from_complex(r.first, r.second);
    }
  }
  if (a.is(PyTag::Fraction) || b.is(PyTag::Fraction)) return fraction_rule(a, b);
  if (arith::is_small_int(a) && arith::is_small_int(b)) return small_ints_rule(arith::small_int(a), arith::small_int(b));
  if (arith::is_big_int_pair(a, b)) return big_ints_rule(a, b);
  if (arith::is_real_number(a) && arith::is_real_number(b)) return doubles_pow(a, b);
  return std::unexpected(arith::unsupported_operand("**"));
}

}  // namespace qv
