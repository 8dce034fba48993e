// The nearest double of an arbitrary-precision float, as the big-float module of the runtime defines it:
// round the mantissa to 53 bits first, then scale into the double range. Below the normal range the scaling
// rounds a second time, which can differ from a single correct rounding; that is the defined behaviour.
#include <algorithm>
#include <cmath>
#include <limits>

#include "qv/py_repr.hpp"

namespace qv {

double mpf_to_f64(mpfr_srcptr v) {
  if (mpfr_nan_p(v)) return std::numeric_limits<double>::quiet_NaN();
  if (mpfr_inf_p(v)) return mpfr_signbit(v) ? -HUGE_VAL : HUGE_VAL;
  if (mpfr_zero_p(v)) return 0.0;  // also for a negative zero

  // v = m × 2^e with 1/2 <= m < 1. Rounding m to 53 bits (ties to even, every lower bit sticky) may carry
  // into 2^53, which MPFR renormalises into the exponent; the value is the same.
  mpfr_t top;
  mpfr_init2(top, 53);
  mpfr_set(top, v, MPFR_RNDN);
  if (mpfr_inf_p(top)) {  // the carry passed MPFR's own exponent range
    mpfr_clear(top);
    return mpfr_signbit(v) ? -HUGE_VAL : HUGE_VAL;
  }
  const mpfr_exp_t e = mpfr_get_exp(top);
  mpfr_set_exp(top, 0);  // now within [1/2, 1): exact as a double
  const double n = std::ldexp(mpfr_get_d(top, MPFR_RNDN), 53);
  mpfr_clear(top);

  // scalbn rounds once more where the result is subnormal; a far exponent is clamped, which keeps the
  // overflow to infinity and the underflow to zero.
  const auto scale = static_cast<int>(std::clamp<mpfr_exp_t>(e - 53, -2200, 2200));
  const double magnitude = std::scalbn(std::fabs(n), scale);
  return mpfr_signbit(v) ? -magnitude : magnitude;
}

}  // namespace qv
