#include <cmath>
#include <limits>

#include "qv/expr_eval.hpp"
#include "qv/f64_kernels.hpp"

namespace qv {

namespace {

constexpr double kE = 2.718281828459045;
constexpr double kELow = 1.4456468917292502e-16;  // e - kE, so that e·x + 1 keeps its digits near -1/e
constexpr double kBranchSlack = -0x1p-49;       // t this far below 0 is rounding, not a value below -1/e
constexpr double kStepTolerance = 0x1p-50;
constexpr int kMaxSteps = 64;

// W around the branch point in powers of q = ±sqrt(2(e·x + 1)), summed from the constant term.
double branch_series(double q) {
  double q2 = q * q, q3 = q2 * q, q4 = q3 * q;
  return -1.0 + q - q2 / 3.0 + 0.1527777777777778 * q3 - 0.07962962962962963 * q4;
}

// W ≈ L1 - L2 + L2/L1 with L1 = ln|x|, L2 = ln|L1|, for large x on the principal branch and x near 0 on
// the lower one.
double asymptotic_start(double l1) {
  double l2 = f64_log(std::abs(l1));
  return l1 - l2 + l2 / l1;
}

}  // namespace

std::expected<double, std::string> lambert_w(double x, bool lower) {
  if (std::isnan(x)) return std::unexpected("LambertW of NaN");
  const double t = (kE * x + 1.0) + kELow * x;
  if (t < 0.0) {
    if (t >= kBranchSlack) return -1.0;
    return std::unexpected("LambertW below -1/e has no real value");
  }
  if (lower && x >= 0.0) return std::unexpected("the lower branch of LambertW is real only for -1/e <= x < 0");
  if (x == 0.0) return 0.0;
  if (std::isinf(x)) return x;

  const double p = std::sqrt(2.0 * t);
  double w;
  if (lower) {
    if (p < 0.001) return branch_series(-p);
    w = p < 0.5 ? branch_series(-p) : asymptotic_start(f64_log(-x));
  } else {
    if (p < 0.001) return branch_series(p);
    if (p < 0.5) {
      w = branch_series(p);
    } else if (x < 3.0) {
      w = f64_log(1.0 + x);
    } else {
      w = asymptotic_start(f64_log(x));
    }
  }

  // Halley's iteration on f(w) = w·e^w - x.
  for (int step = 0; step < kMaxSteps; ++step) {
    double ew = f64_exp(w);
    double f = w * ew - x;
    double d = ew * (w + 1.0) - (w + 2.0) * f / (2.0 * (w + 1.0));
    if (d == 0.0 || !std::isfinite(d)) break;
    double delta = f / d;
    w -= delta;
    if (std::abs(delta) <= (std::abs(w) + 1.0) * kStepTolerance) return w;
  }
  if (std::isfinite(w) && std::abs(f64_exp(w) * w - x) <= std::fmax(std::abs(x), 1e-300) * 1e-13) return w;
  return std::unexpected("LambertW did not converge");
}

}  // namespace qv
