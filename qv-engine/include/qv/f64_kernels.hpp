#pragma once
// The engine's own double-precision exponentials, logarithms, power and hyperbolic functions.
//
// Results are bit-for-bit the same on every platform: the table-driven exp, log, log2 and pow of Arm's
// Optimized Routines (fused multiply-add variant) and fdlibm's expm1, log1p, log10, sinh, cosh and tanh,
// each evaluated in one fixed order. The engine calls these and never the C library's functions of the
// same names.
//
// Pure functions: no errno, no floating-point flags relied on, no allocation. A domain error gives NaN, a
// pole or overflow ±infinity, an underflow ±0 or a subnormal; raising an error is the caller's business.

namespace qv {

double f64_exp(double x) noexcept;
double f64_expm1(double x) noexcept;
double f64_log(double x) noexcept;
double f64_log1p(double x) noexcept;
double f64_log10(double x) noexcept;
double f64_log2(double x) noexcept;
double f64_pow(double x, double y) noexcept;
double f64_sinh(double x) noexcept;
double f64_cosh(double x) noexcept;
double f64_tanh(double x) noexcept;

}  // namespace qv
