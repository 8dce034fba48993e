// The nearest double of a big float, rounded twice on purpose: first to 53 bits, then into the double's range
// (so a value below the normal range is rounded a second time, into a subnormal or zero), as Python's
// big-float library converts.
#include <cmath>
#include <limits>

#include "qv/py_mpf.hpp"
#include "qv/py_repr.hpp"

namespace qv {

double mpf_to_f64(mpfr_srcptr v) {
  if (mpfr_nan_p(v)) return std::numeric_limits<double>::quiet_NaN();
  if (mpfr_inf_p(v)) return mpfr_sgn(v) > 0 ? HUGE_VAL : -HUGE_VAL;
  if (mpfr_zero_p(v)) return 0.0;
  // The top 53 bits, ties to even; the carry of 1.11…1 into 10.0…0 moves the exponent, not the bits.
  mpfr_t top;
  mpfr_init2(top, 53);
  mpfr_set(top, v, MPFR_RNDN);
  long exponent = 0;
  const double mantissa = mpfr_get_d_2exp(&exponent, top, MPFR_RNDN);  // exact: 53 bits, 1/2 <= |m| < 1
  mpfr_clear(top);
  return std::scalbln(mantissa, exponent);
}

}  // namespace qv
