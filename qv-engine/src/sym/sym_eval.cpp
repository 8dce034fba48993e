// Real values of expressions in doubles. `sym_evalf` serves float() and result output and fails on any
// non-finite value; `sym_eval_real` serves the module's "N" and "sign" and tells poles from complex values.
#include <cmath>

#include "qv/f64_kernels.hpp"
#include "qv/py_fraction.hpp"
#include "qv/sym.hpp"
#include "qv/try.hpp"

namespace qv {

namespace {

// Computes expressions as doubles by recursion, under two policies for trouble. The evalf path,
// entered through sym_evalf, turns infinite and nan results into Undefined in most of its rules.
// sym_eval_real lets them through as values and reports poles, non-real results and missing values
// separately. Both ask the values callback for symbols, stop at the first failing operand, and
// share kernel_value, which checks no domain, so each tests the argument before calling it.
constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

using Evalf = std::expected<double, EvalFailure>;
using EvalReal = std::expected<double, RealEvalFailure>;

double kernel_value(SymFunc f, double x) {
  switch (f) {
    case SymFunc::Sin: return std::sin(x);
    case SymFunc::Cos: return std::cos(x);
    case SymFunc::Tan: return std::tan(x);
    case SymFunc::Atan: return std::atan(x);
    case SymFunc::Asin: return std::asin(x);
    case SymFunc::Acos: return std::acos(x);
    case SymFunc::Sinh: return f64_sinh(x);
    case SymFunc::Cosh: return f64_cosh(x);
    case SymFunc::Tanh: return f64_tanh(x);
    case SymFunc::Exp: return f64_exp(x);
    case SymFunc::Log: return f64_log(x);
    case SymFunc::Abs: return std::fabs(x);
    // Near pi/2 the cosine of a double is tiny but not zero, about 6.1e-17, so the quotient there
    // is large and finite, not infinite.
    case SymFunc::Sec: return 1.0 / std::cos(x);
    case SymFunc::Csc: return 1.0 / std::sin(x);
    case SymFunc::Cot: return std::cos(x) / std::sin(x);
  }
  return std::nan("");
}

Evalf evalf_node(const SymExpr& e, const SymbolValues& values);

// The exponent is tried as an exact integer, then as exactly 1/2, and only then as a computed
// double. A negative base is therefore accepted for whole exponents without depending on rounding.
Evalf evalf_power(const SymExpr& b, const SymExpr& p, const SymbolValues& values) {
  QV_TRY(const double x, evalf_node(b, values));
  if (is_integer(p)) {
    const mpz_class& n = p.number.get_num();
    // The range test comes before get_si, which gives a meaningful value only if the integer fits.
    if (n < INT32_MIN || n > INT32_MAX) return std::unexpected(EvalFailure::Undefined);
    if (x == 0.0 && sgn(n) < 0) return std::unexpected(EvalFailure::Undefined);
    return std::pow(x, static_cast<double>(n.get_si()));
  }
  if (is_number_value(p, 1, 2)) {
    if (x < 0.0) return std::unexpected(EvalFailure::NotReal);
    return std::sqrt(x);
  }
  QV_TRY(const double y, evalf_node(p, values));
  // A computed exponent can still be whole, such as a symbol with the value 2.0, and then a
  // negative base is allowed. (-8)^(1/3) has no whole exponent and fails as not real.
  if (x < 0.0 && !(y == std::trunc(y))) return std::unexpected(EvalFailure::NotReal);
  if (x == 0.0 && y < 0.0) return std::unexpected(EvalFailure::Undefined);
  const double v = f64_pow(x, y);
  if (!std::isfinite(v)) return std::unexpected(EvalFailure::Undefined);
  return v;
}

Evalf evalf_checked(double v) {
  if (!std::isfinite(v)) return std::unexpected(EvalFailure::Undefined);
  return v;
}

// Every rule but the integer and square-root powers ends with the finiteness test.
Evalf evalf_node(const SymExpr& e, const SymbolValues& values) {
  switch (e.kind) {
    case SymKind::Number: return evalf_checked(rational_to_f64(e.number));
    case SymKind::Pi: return kPi;
    case SymKind::E: return kE;
    case SymKind::Symbol: {
      const auto v = values(*e.name);
      if (!v) return std::unexpected(EvalFailure::Undefined);
      return evalf_checked(*v);
    }
    case SymKind::ComplexInfinity:
    case SymKind::NaN: return std::unexpected(EvalFailure::Undefined);
    case SymKind::Add: {
      double sum = 0.0;
      for (const SymExpr& term : *e.operands) {
        QV_TRY(const double v, evalf_node(term, values));
        sum += v;
      }
      // One test at the end is enough: once a partial sum is infinite or nan, no further term
      // makes it finite again. The same holds for the product below.
      return evalf_checked(sum);
    }
    case SymKind::Mul: {
      double product = 1.0;
      for (const SymExpr& factor : *e.operands) {
        QV_TRY(const double v, evalf_node(factor, values));
        product *= v;
      }
      return evalf_checked(product);
    }
    case SymKind::Pow: return evalf_power(*e.base, *e.exponent, values);
    case SymKind::Func: {
      QV_TRY(const double x, evalf_node(*e.argument, values));
      // This must come before the kernel, which would return nan, and the failure would then read
      // as Undefined, not as NotReal.
      if ((e.func == SymFunc::Asin || e.func == SymFunc::Acos) && std::fabs(x) > 1.0) {
        return std::unexpected(EvalFailure::NotReal);
      }
      if (e.func == SymFunc::Log && x < 0.0) return std::unexpected(EvalFailure::NotReal);
      if (e.func == SymFunc::Log && x == 0.0) return std::unexpected(EvalFailure::Undefined);
      // Poles need no test of their own here: csc at 0 gives 1/0, an infinity, which evalf_checked
      // turns into Undefined.
      return evalf_checked(kernel_value(e.func, x));
    }
  }
  return std::unexpected(EvalFailure::Undefined);
}

// Takes the same three steps as evalf_power, but calls a zero base with a negative exponent a Pole
// and returns overflow as an infinity.
EvalReal real_power(const SymExpr& b, const SymExpr& p, const SymbolValues& values) {
  QV_TRY(const double t, sym_eval_real(b, values));
  if (is_integer(p)) {
    const mpz_class& n = p.number.get_num();
    // An exponent outside 32 bits is clamped, not refused, so 2^3000000000 is computed with
    // 2147483647 and gives infinity. get_si runs only for values in range.
    const long clamped = n < INT32_MIN ? INT32_MIN : n > INT32_MAX ? INT32_MAX : n.get_si();
    if (t == 0.0 && clamped < 0) return std::unexpected(RealEvalFailure::Pole);
    return std::pow(t, static_cast<double>(clamped));
  }
  if (is_number_value(p, 1, 2)) {
    if (t < 0.0) return std::unexpected(RealEvalFailure::NotReal);
    return std::sqrt(t);
  }
  QV_TRY(const double u, sym_eval_real(p, values));
  if (t == 0.0 && u < 0.0) return std::unexpected(RealEvalFailure::Pole);
  // The finiteness test matters for nan, which differs from its own truncation; it goes on to
  // f64_pow and is not reported as NotReal. An infinity equals its truncation and passes anyway.
  if (u != std::trunc(u) && t < 0.0 && std::isfinite(u)) return std::unexpected(RealEvalFailure::NotReal);
  return f64_pow(t, u);
}

}  // namespace

std::expected<double, EvalFailure> sym_evalf(const SymExpr& e, const SymbolValues& values) {
  return evalf_node(e, values);
}

// Sums and products are returned unchecked, so an overflow reaches the caller as an infinity.
std::expected<double, RealEvalFailure> sym_eval_real(const SymExpr& e, const SymbolValues& values) {
  switch (e.kind) {
    case SymKind::Number: return rational_to_f64(e.number);
    case SymKind::Pi: return kPi;
    case SymKind::E: return kE;
    case SymKind::Symbol: {
      const auto v = values(*e.name);
      if (!v) return std::unexpected(RealEvalFailure::NoValue);
      return *v;
    }
    case SymKind::ComplexInfinity:
    case SymKind::NaN: return std::unexpected(RealEvalFailure::NoValue);
    case SymKind::Add: {
      double sum = 0.0;
      for (const SymExpr& term : *e.operands) {
        QV_TRY(const double v, sym_eval_real(term, values));
        sum += v;
      }
      return sum;
    }
    case SymKind::Mul: {
      double product = 1.0;
      for (const SymExpr& factor : *e.operands) {
        QV_TRY(const double v, sym_eval_real(factor, values));
        product *= v;
      }
      return product;
    }
    case SymKind::Pow: return real_power(*e.base, *e.exponent, values);
    case SymKind::Func: {
      QV_TRY(const double t, sym_eval_real(*e.argument, values));
      switch (e.func) {
        case SymFunc::Csc:
        case SymFunc::Cot:
          // Compares with exactly zero, which holds at t = 0. At the double nearest pi the sine is
          // about 1.2e-16, so the kernel computes a large finite value there.
          if (std::sin(t) == 0.0) return std::unexpected(RealEvalFailure::Pole);
          break;
        case SymFunc::Asin:
        case SymFunc::Acos:
          if (std::fabs(t) > 1.0) return std::unexpected(RealEvalFailure::NotReal);
          break;
        case SymFunc::Log:
          if (t < 0.0) return std::unexpected(RealEvalFailure::NotReal);
          // The logarithm of zero counts as a value here, minus infinity, where evalf_node reports
          // Undefined.
          if (t == 0.0) return -HUGE_VAL;
          break;
        default: break;
      }
      return kernel_value(e.func, t);
    }
  }
  return std::unexpected(RealEvalFailure::NoValue);
}

}  // namespace qv
