// Exact rationals: the Fraction variant, the numbers of symbolic expressions and polynomial coefficients.
// GMP's mpq_class holds them, always canonical (lowest terms, positive denominator).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <gmpxx.h>

#include "qv/py_value.hpp"

namespace qv {

// Bool, Int, BigInt and Fraction convert exactly; every other variant (Float included) gives none.
std::optional<mpq_class> value_to_rational(const PyValue& v);
// The exact value of a finite double; none for NaN and infinities. -0.0 gives 0.
std::optional<mpq_class> float_to_rational(double x);
// The rational of the double's shortest decimal text: 0.1 gives 1/10. None for NaN and infinities.
std::optional<mpq_class> fraction_from_decimal(double x);
// q**n for n within ±100000; a negative n takes the reciprocal (ZeroDivision for zero).
PyResult<mpq_class> fraction_pow(const mpq_class& q, std::int64_t n);
// The correctly rounded double (ties to even, subnormals included) of num/den, den > 0.
double rational_to_f64(const mpz_class& num, const mpz_class& den);
inline double rational_to_f64(const mpq_class& q) { return rational_to_f64(q.get_num(), q.get_den()); }
// Horner's rule, exactly; coefficient i belongs to degree i.
mpq_class poly_eval_exact(const std::vector<mpq_class>& coeffs, const mpq_class& x);

}  // namespace qv
