// The special functions and quantile solvers that the procedures share: the incomplete beta and gamma
// functions as tail pairs, the beta, gamma, normal and Student-t quantiles, digamma and the root finder
// behind the quantiles. Every arithmetic step and order comparison is taken in a fixed order and ticks the
// calling thread's work meter. When every argument is a Float the steps are computed on plain doubles, with
// the runtime's own rules and math kernels; otherwise through the value runtime. Both take the same steps
// to the same bits. All of it runs on the calling thread; the per-thread constants are built on first use
// in each thread.
//
// A tail pair is a Tuple of two Floats (lower, upper) = (P(X <= x), P(X > x)); one member is computed and
// the other is 1.0 minus it, except for the gamma function from shape 1e4 up, whose tails are each computed. The tails and density callables take x from their first argument, ignore
// further ones and bind x to None when called with none.
#pragma once

#include "qv/py_value.hpp"

namespace bayes {

using qv::PyResult;
using qv::PyValue;

// --- Root finder ---

// The x with lower tail p: a safeguarded Newton iteration inside [lo, hi] (hi may be infinite) from x0,
// at most 400 steps; the last point when they run out. It ends once a Newton step is below 1e-13 of x.
// `tails` returns a tail pair, `density` the derivative of the lower tail.
PyResult<PyValue> solve_quantile(const PyValue& tails, const PyValue& density, const PyValue& p, const PyValue& lo,
                                 const PyValue& hi, const PyValue& x0);

// --- Beta distribution ---

// The per-thread Float 1e-300 that keeps the continued fractions away from zero.
PyValue tiny_constant();

// log B(a, b) = lgamma(a) + lgamma(b) - lgamma(a + b), to full relative precision at shapes up to 1e10 and
// beyond: below 10 the plain sum, above it Stirling's series with the large terms cancelled in closed form.
PyResult<PyValue> log_beta(const PyValue& a, const PyValue& b);

// lgamma(a + b) - lgamma(a) for a > 0 and a + b > 0 (b may be negative), to full relative precision even
// where b is tiny beside a huge a (lgamma(1e9 + 0.001) - lgamma(1e9) = 0.0207...). Arguments outside that
// domain fail as lgamma does.
PyResult<PyValue> log_gamma_difference(const PyValue& a, const PyValue& b);

// The tail pair (I_x(a, b), 1 - I_x(a, b)). `complement` is None or the caller's own value of 1 - x.
// The caller ensures a > 0 and b > 0. Fails as beta_continued_fraction does.
PyResult<PyValue> incomplete_beta(const PyValue& a, const PyValue& b, const PyValue& x, const PyValue& complement);

// The continued fraction of I_x(a, b) by the modified Lentz method; Other "ArithmeticError" when it does
// not converge within 99,999 iterations or a NaN enters it (a NaN argument fails at the first iteration).
PyResult<PyValue> beta_continued_fraction(const PyValue& a, const PyValue& b, const PyValue& x);

// The callables of the beta distribution (a, b): its tail pair and its density at x.
PyValue beta_tails(const PyValue& a, const PyValue& b);
PyValue beta_density(const PyValue& a, const PyValue& b);

// The x in [0, 1] with I_x(a, b) = p: 0.0 for p <= 0, 1.0 for p >= 1. Probability first. Quantiles deep
// in a power-law lower tail (tiny shapes) are searched in log x, so they reach the bottom of the double
// range; the gamma quantile likewise.
PyResult<PyValue> beta_quantile(const PyValue& p, const PyValue& a, const PyValue& b);

// --- Gamma distribution (rate 1) ---

// The tail pair (P(a, x), Q(a, x)) of the regularized incomplete gamma function; (0.0, 1.0) for x <= 0.
// By its series or continued fraction below shape 1e4, by the uniform asymptotic expansion from there up.
// Other "ArithmeticError" when a NaN enters the fraction.
PyResult<PyValue> incomplete_gamma(const PyValue& a, const PyValue& x);

// (shape - 1) log x - x - lgamma(shape), for x > 0.
PyResult<PyValue> gamma_log_density(const PyValue& x, const PyValue& shape);

// The callables of the gamma distribution with this shape: its tail pair and its density at x.
PyValue gamma_tails(const PyValue& shape);
PyValue gamma_density(const PyValue& shape);

// The x >= 0 with P(shape, x) = p; 0.0 for p <= 0. Callers divide by their rate.
PyResult<PyValue> gamma_quantile(const PyValue& p, const PyValue& shape);

// --- Normal and Student-t distributions, digamma ---

// The per-thread Floats sqrt(2) and log(sqrt(2 pi)).
PyValue sqrt2_constant();
PyValue log_sqrt_2pi_constant();

// The callables of the standard normal distribution and of Student's t with nu degrees of freedom.
PyValue normal_tails();
PyValue normal_density();
PyValue student_t_tails(const PyValue& nu);
PyValue student_t_density(const PyValue& nu);

// The quantiles; Value "a probability strictly between 0 and 1 is required" unless 0 < p < 1.
PyResult<PyValue> normal_quantile(const PyValue& p);
PyResult<PyValue> student_t_quantile(const PyValue& p, const PyValue& nu);

// The derivative of lgamma at x, for x > 0.
PyResult<PyValue> digamma(const PyValue& x);

}  // namespace bayes
