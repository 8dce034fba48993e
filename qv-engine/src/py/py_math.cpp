#include "qv/py_math.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "qv/f64_kernels.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_fraction.hpp"
#include "qv/py_iter.hpp"
#include "qv/try.hpp"

namespace qv {

namespace {

constexpr double kPi = 3.141592653589793;

PyError domain_error() { return PyError::value("math domain error"); }

MathOutcome real(double r) { return {r, MathFault::None}; }

MathOutcome real_unless(bool outside_domain, double r) {
  if (outside_domain) return {r, MathFault::Domain};
  return real(r);
}

// Python's rule for functions that can overflow: from a finite argument, a NaN is a domain error and an
// infinity a range error.
MathOutcome real_in_range(double x, double r) {
  if (std::isfinite(x)) {
    if (std::isnan(r)) return {r, MathFault::Domain};
    if (std::isinf(r)) return {r, MathFault::Range};
  }
  return real(r);
}

// --- gamma and lgamma by Lanczos' approximation, as Python computes them ---

constexpr double kLanczosG = 6.024680040776729583740234375;
constexpr double kLanczosGMinusHalf = 5.524680040776729583740234375;
constexpr std::array<double, 13> kLanczosNum = {
    23531376880.41076,  42919803642.6491,    35711959237.35567,  17921034426.03721, 6039542586.352028,
    1439720407.3117216, 248874557.86205417,  31426415.585400194, 2876370.6289353725, 186056.26539522348,
    8071.672002365816,  210.82427775157936,  2.5066282746310002};
constexpr std::array<double, 13> kLanczosDen = {0.0,       39916800.0, 120543840.0, 150917976.0, 105258076.0,
                                                45995730.0, 13339535.0, 2637558.0,   357423.0,    32670.0,
                                                1925.0,    66.0,       1.0};

// The rational sum of Lanczos' approximation for x > 0, by Horner's rule in x or in 1/x.
double lanczos_sum(double x) {
  double num = 0.0;
  double den = 0.0;
  if (x < 5.0) {
    for (std::size_t i = kLanczosNum.size(); i-- > 0;) {
      num = num * x + kLanczosNum[i];
      den = den * x + kLanczosDen[i];
    }
  } else {
    for (std::size_t i = 0; i < kLanczosNum.size(); ++i) {
      num = num / x + kLanczosNum[i];
      den = den / x + kLanczosDen[i];
    }
  }
  return num / den;
}

// sin(πx) for finite x, exact at the integers and half-integers.
double sinpi(double x) {
  const double y = std::fmod(std::fabs(x), 2.0);
  const auto n = static_cast<int>(std::round(2.0 * y));
  double r = 0.0;
  switch (n) {
    case 0: r = std::sin(kPi * y); break;
    case 1: r = std::cos(kPi * (y - 0.5)); break;
    case 2: r = std::sin(kPi * (1.0 - y)); break;  // not -sin(π(y - 1)), which gives -0.0 at y = 1
    case 3: r = -std::cos(kPi * (y - 1.5)); break;
    default: r = std::sin(kPi * (y - 2.0)); break;
  }
  return std::copysign(1.0, x) * r;
}

// (n - 1)! for n = 1 … 23, exact as doubles.
constexpr std::array<double, 23> kFactorials = {
    1.0, 1.0, 2.0, 6.0, 24.0, 120.0, 720.0, 5040.0, 40320.0, 362880.0, 3628800.0, 39916800.0,
    479001600.0, 6227020800.0, 87178291200.0, 1307674368000.0, 20922789888000.0, 355687428096000.0,
    6402373705728000.0, 121645100408832000.0, 2432902008176640000.0, 51090942171709440000.0,
    1124000727777607680000.0};

MathOutcome math_gamma(double x) {
  if (std::isnan(x) || x == std::numeric_limits<double>::infinity()) return real(x);
  if (std::isinf(x) || x == 0.0) return {x, MathFault::Domain};
  if (x == std::trunc(x)) {
    if (x < 0.0) return {x, MathFault::Domain};
    if (x <= 23.0) return real(kFactorials[static_cast<std::size_t>(x) - 1]);
  }
  const double ax = std::fabs(x);
  if (ax < 1e-20) return real_in_range(x, 1.0 / x);
  if (ax > 200.0) {
    if (x < 0.0) return real(0.0 / sinpi(x));
    return {x, MathFault::Range};
  }
  const double y = ax + kLanczosGMinusHalf;
  // The rounding error of y, so that the power below can be corrected for it.
  double z = ax > kLanczosGMinusHalf ? (y - ax) - kLanczosGMinusHalf : (y - kLanczosGMinusHalf) - ax;
  z = z * kLanczosG / y;
  double r = 0.0;
  if (x < 0.0) {
    r = -kPi / sinpi(ax) / ax * f64_exp(y) / lanczos_sum(ax);
    r -= z * r;
    if (ax < 140.0) {
      r /= f64_pow(y, ax - 0.5);
    } else {
      const double s = f64_pow(y, ax / 2.0 - 0.25);
      r /= s;
      r /= s;
    }
  } else {
    r = lanczos_sum(ax) / f64_exp(y);
    r += z * r;
    if (ax < 140.0) {
      r *= f64_pow(y, ax - 0.5);
    } else {
      const double s = f64_pow(y, ax / 2.0 - 0.25);
      r *= s;
      r *= s;
    }
  }
  if (std::isinf(r)) return {r, MathFault::Range};
  return real(r);
}

// Has no shared state: glibc's lgamma reports the sign through a process-wide variable.
MathOutcome computed_lgamma(double x) {
  if (std::isnan(x)) return real(x);
  if (std::isinf(x)) return real(std::numeric_limits<double>::infinity());
  if (x == std::trunc(x) && x <= 2.0) {
    if (x <= 0.0) return {x, MathFault::Domain};
    return real(0.0);
  }
  const double ax = std::fabs(x);
  if (ax < 1e-20) return real(-f64_log(ax));
  double r = f64_log(lanczos_sum(ax)) - kLanczosG;
  r += (ax - 0.5) * (f64_log(ax + kLanczosG - 0.5) - 1.0);
  if (x < 0.0) {
    constexpr double kLogPi = 1.1447298858494002;
    r = kLogPi - f64_log(std::fabs(sinpi(ax))) - f64_log(ax) - r;
  }
  if (std::isinf(r)) return {r, MathFault::Range};
  return real(r);
}

// lgamma's arguments repeat: a quantile or an interval takes log B(a, b) = lgamma(a) + lgamma(b) - lgamma(a + b)
// at each of its many steps with the same shapes, and a sum over outcomes takes the same few constants for every
// term. The function is pure, so each thread keeps results in a small table indexed by a hash of the argument's
// bits and gives a kept one back for the same bits.
MathOutcome math_lgamma(double x) {
  struct Kept {
    std::uint64_t bits = 0;
    bool filled = false;
    MathOutcome outcome{};
  };
  constexpr int kSlotBits = 6;
  thread_local std::array<Kept, std::size_t{1} << kSlotBits> kept;
  const auto bits = std::bit_cast<std::uint64_t>(x);
  Kept& slot = kept[(bits * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits)];
  if (slot.filled && slot.bits == bits) return slot.outcome;
  const MathOutcome outcome = computed_lgamma(x);
  slot = {bits, true, outcome};
  return outcome;
}

using MathKernel = MathOutcome (*)(double);

// The float-valued functions, indexed as kMathFunctionNames.
constexpr MathKernel kMathKernels[] = {
    [](double x) { return real_unless(x < 0.0, std::sqrt(x)); },  // sqrt
    [](double x) { return real_in_range(x, f64_exp(x)); },  // exp
    [](double x) { return real_in_range(x, f64_expm1(x)); },  // expm1
    [](double x) { return real_unless(x <= 0.0, f64_log(x)); },  // log
    [](double x) { return real_unless(x <= 0.0, f64_log2(x)); },  // log2
    [](double x) { return real_unless(x <= 0.0, f64_log10(x)); },  // log10
    [](double x) { return real_unless(x <= -1.0, f64_log1p(x)); },  // log1p
    [](double x) { return real_unless(std::isinf(x), std::sin(x)); },  // sin
    [](double x) { return real_unless(std::isinf(x), std::cos(x)); },  // cos
    [](double x) { return real_unless(std::isinf(x), std::tan(x)); },  // tan
    [](double x) { return real_unless(!(std::fabs(x) <= 1.0), std::asin(x)); },  // asin
    [](double x) { return real_unless(!(std::fabs(x) <= 1.0), std::acos(x)); },  // acos
    [](double x) { return real(std::atan(x)); },  // atan
    [](double x) { return real_in_range(x, f64_sinh(x)); },  // sinh
    [](double x) { return real_in_range(x, f64_cosh(x)); },  // cosh
    [](double x) { return real(f64_tanh(x)); },  // tanh
    [](double x) { return real(std::asinh(x)); },  // asinh
    [](double x) { return real_unless(x < 1.0, std::acosh(x)); },  // acosh
    [](double x) { return real_unless(std::fabs(x) >= 1.0, std::atanh(x)); },  // atanh
    [](double x) { return real(std::erf(x)); },  // erf
    [](double x) { return real(std::erfc(x)); },  // erfc
    math_gamma,  // gamma
    math_lgamma,  // lgamma
    [](double x) { return real(std::fabs(x)); },  // fabs
    [](double x) { return real(x * 0.017453292519943295); },  // radians
    [](double x) { return real(x * 57.29577951308232); },  // degrees
};
static_assert(std::size(kMathKernels) == MathFunction("isnan").index());

// The predicates and roundings, which follow the float-valued functions in kMathFunctionNames.
PyResult<PyValue> predicate_or_rounding(MathFunction function, double x) {
  switch (function.index()) {
    case MathFunction("isnan").index(): return PyValue::from_bool(std::isnan(x));
    case MathFunction("isinf").index(): return PyValue::from_bool(std::isinf(x));
    case MathFunction("isfinite").index(): return PyValue::from_bool(std::isfinite(x));
    case MathFunction("ceil").index(): return int_of_double(std::ceil(x));
    case MathFunction("floor").index(): return int_of_double(std::floor(x));
    default: return int_of_double(std::trunc(x));
  }
}

// The names below are resolved when the program is compiled (MathFunction's constructor is consteval).
bool is_rounding(MathFunction f) {
  return f.index() == MathFunction("ceil").index() || f.index() == MathFunction("floor").index() ||
         f.index() == MathFunction("trunc").index();
}
bool is_logarithm(MathFunction f) {
  return f.index() == MathFunction("log").index() || f.index() == MathFunction("log2").index() ||
         f.index() == MathFunction("log10").index();
}

// The logarithm of a positive integer beyond the double range: x = v × 2^m with v in [0.5, 1).
PyResult<PyValue> bigint_log(std::string_view name, const mpz_class& x) {
  if (sgn(x) < 0) return std::unexpected(domain_error());
  std::size_t m = mpz_sizeinbase(x.get_mpz_t(), 2);
  double v = rational_to_f64(x, mpz_class(1) << static_cast<mp_bitcnt_t>(m));
  if (v == 1.0) {
    v = 0.5;
    ++m;
  }
  const auto bits = static_cast<double>(m);
  if (name == "log10") return PyValue::from_float(f64_log10(v) + bits * 0.3010299956639812);
  if (name == "log") return PyValue::from_float(f64_log(v) + bits * f64_log(2.0));
  return PyValue::from_float(f64_log2(v) + bits);
}

// floor, ceil or trunc of n/d, exactly.
PyValue rounded_fraction(std::string_view name, const mpq_class& q) {
  mpz_class r;
  if (name == "floor") {
    mpz_fdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  } else if (name == "ceil") {
    mpz_cdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  } else {
    mpz_tdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  }
  return int_value_from_big(std::move(r));
}

PyError beyond_64_bits() { return PyError::unsupported("an integer beyond 64 bits"); }

// lo × (lo + 1) × … × hi, halving the range so that the big multiplications are balanced.
mpz_class range_product(std::uint64_t lo, std::uint64_t hi) {
  if (lo > hi) return 1;
  if (hi - lo + 1 > 16) {
    const std::uint64_t mid = lo + (hi - lo) / 2;
    return range_product(lo, mid) * range_product(mid + 1, hi);
  }
  mpz_class r = 1;
  for (std::uint64_t i = lo; i <= hi; ++i) r *= static_cast<unsigned long>(i);
  return r;
}

PyResult<PyValue> comb_exact(std::uint64_t n, std::uint64_t m) {
  if (m > 200000) return std::unexpected(beyond_64_bits());
  // The bit count of the numerator, estimated before GMP is asked to build it.
  double bits = -0.0;
  for (std::uint64_t i = 0; i < m; ++i) bits += f64_log2(static_cast<double>(n - i));
  if (bits > static_cast<double>(kBigIntBitLimit)) return std::unexpected(beyond_64_bits());
  mpz_class r = range_product(n - m + 1, n);
  mpz_divexact(r.get_mpz_t(), r.get_mpz_t(), range_product(2, m).get_mpz_t());
  return int_value_from_big_limited(std::move(r));
}

}  // namespace

PyResult<PyValue> py_math_call(MathFunction function, const PyValue& x) {
  if (x.is(PyTag::BigInt) && is_logarithm(function)) {
    auto d = value_to_f64(x);
    if (!d) return bigint_log(function.name(), bigint_of(x));
  }
  if ((x.is(PyTag::Int) || x.is(PyTag::BigInt)) && is_rounding(function)) return x;
  if (x.is(PyTag::Fraction) && is_rounding(function)) return rounded_fraction(function.name(), fraction_of(x));

  QV_TRY(auto d, value_to_f64(x));
  if (function.index() == MathFunction::kUnknown) {
    return std::unexpected(PyError::unsupported("math." + std::string(function.name())));
  }
  if (!returns_float(function)) return predicate_or_rounding(function, d);
  const MathOutcome outcome = math_f64(function, d);
  if (outcome.fault != MathFault::None) return std::unexpected(math_fault_error(outcome.fault));
  return PyValue::from_float(outcome.value);
}

MathOutcome math_f64(MathFunction function, double x) { return kMathKernels[function.index()](x); }

PyError math_fault_error(MathFault fault) {
  if (fault == MathFault::Range) return PyError::overflow();
  return domain_error();
}

PyResult<PyValue> py_math_comb(const PyValue& n_value, const PyValue& k_value) {
  QV_TRY(auto n, value_to_i64(n_value));
  QV_TRY(auto k, value_to_i64(k_value));
  if (n < 0) return std::unexpected(PyError::value("n must be a non-negative integer"));
  if (k < 0) return std::unexpected(PyError::value("k must be a non-negative integer"));
  if (k > n) return PyValue::from_int(0);
  const auto un = static_cast<std::uint64_t>(n);
  const std::uint64_t m = std::min<std::uint64_t>(static_cast<std::uint64_t>(k), un - static_cast<std::uint64_t>(k));
  // r = comb(n, i) stays exact in 64 bits: before each step r <= bound, so r × (n - i + 1) <= 2^63 - 1.
  const std::uint64_t bound = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) / (un + 1);
  std::uint64_t r = 1;
  for (std::uint64_t i = 1; i <= m; ++i) {
    r = r * (un - i + 1) / i;
    if (r > bound) return comb_exact(un, m);
  }
  return PyValue::from_int(static_cast<std::int64_t>(r));
}

PyResult<PyValue> py_math_prod(const PyValue& iterable) {
  QV_TRY(auto items, iter_values(iterable));
  PyValue acc = PyValue::from_int(1);
  for (const PyValue& x : items) {
    QV_TRY(acc, py_mul(acc, x));
  }
  return acc;
}

PyResult<PyValue> py_math_hypot(const PyValue& x, const PyValue& y) {
  QV_TRY(auto a, value_to_f64(x));
  QV_TRY(auto b, value_to_f64(y));
  const double parts[] = {std::fabs(a), std::fabs(b)};
  double max = 0.0;
  bool found_nan = false;
  for (double p : parts) {
    found_nan = found_nan || std::isnan(p);
    if (p > max) max = p;
  }
  return PyValue::from_float(vector_norm(parts, max, found_nan));
}

PyResult<PyValue> py_math_copysign(const PyValue& x, const PyValue& y) {
  QV_TRY(auto a, value_to_f64(x));
  QV_TRY(auto b, value_to_f64(y));
  return PyValue::from_float(std::copysign(a, b));
}

}  // namespace qv
