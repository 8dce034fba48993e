// Double-double numbers: the unevaluated sum hi + lo of two doubles, |lo| at most half an ulp of hi, which
// carries about 106 bits. That is enough to add tens of thousands of log-gamma values near 1e14 whose total
// is near 1e4 and still round the total correctly to a double, at a small fraction of the cost of the
// multiple-precision library. The arithmetic relies on round-to-nearest doubles and on the compiler never
// fusing a multiply and an add on its own (the build forbids it); std::fma gives the exact error of a product.
#pragma once

#include <cmath>

namespace bayes {

struct DoubleDouble {
  double hi = 0.0;
  double lo = 0.0;
};

namespace detail {

// a + b exactly, as the rounded sum and its error.
inline DoubleDouble two_sum(double a, double b) {
  const double s = a + b;
  const double b_part = s - a;
  return {s, (a - (s - b_part)) + (b - b_part)};
}

// a + b exactly where |a| >= |b| or a is 0.
inline DoubleDouble fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a * b exactly, as the rounded product and its error.
inline DoubleDouble two_product(double a, double b) {
  const double p = a * b;
  return {p, std::fma(a, b, -p)};
}

}  // namespace detail

inline DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
  DoubleDouble s = detail::two_sum(a.hi, b.hi);
  const DoubleDouble t = detail::two_sum(a.lo, b.lo);
  s = detail::fast_two_sum(s.hi, s.lo + t.hi);
  return detail::fast_two_sum(s.hi, s.lo + t.lo);
}

inline DoubleDouble operator+(DoubleDouble a, double b) {
  const DoubleDouble s = detail::two_sum(a.hi, b);
  return detail::fast_two_sum(s.hi, s.lo + a.lo);
}

inline DoubleDouble operator-(DoubleDouble a) { return {-a.hi, -a.lo}; }
inline DoubleDouble operator-(DoubleDouble a, DoubleDouble b) { return a + -b; }
inline DoubleDouble operator-(DoubleDouble a, double b) { return a + -b; }

inline DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
  const DoubleDouble p = detail::two_product(a.hi, b.hi);
  return detail::fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DoubleDouble operator*(DoubleDouble a, double b) {
  const DoubleDouble p = detail::two_product(a.hi, b);
  return detail::fast_two_sum(p.hi, p.lo + a.lo * b);
}

inline DoubleDouble operator/(DoubleDouble a, DoubleDouble b) {
  // Three quotient digits, each from the remainder the previous ones leave.
  const double q1 = a.hi / b.hi;
  const DoubleDouble r1 = a - b * q1;
  const double q2 = r1.hi / b.hi;
  const DoubleDouble r2 = r1 - b * q2;
  const double q3 = r2.hi / b.hi;
  return detail::fast_two_sum(q1, q2) + q3;
}

// The natural logarithm of x > 0, with an absolute error of a few units of 2^-106 times (1 + |log x|).
DoubleDouble dd_log(DoubleDouble x);

// log Gamma(x) for x > 0, with an absolute error of a few units of 2^-106 times
// (x (1 + |log x|) + |log x| + 64), and exactly 0 at 1 and 2: below 20 raised to 20 by Gamma(x + 1) = x Gamma(x),
// from there Stirling's series.
DoubleDouble dd_lgamma(DoubleDouble x);

}  // namespace bayes
