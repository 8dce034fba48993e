// Big floats: conversion of other numbers, the arithmetic rule for an Mpf operand, and delivery of results.
#include "qv/py_mpf.hpp"

#include <algorithm>
#include <string>

#include "qv/py_repr.hpp"
#include "qv/try.hpp"

namespace qv {

Mpf::Mpf(Mpf&& o) noexcept {
  // MPFR has no empty state: the moved-from number keeps a minimal value of its own so it can be cleared.
  mpfr_init2(v_, MPFR_PREC_MIN);
  mpfr_swap(v_, o.v_);
}

Mpf& Mpf::operator=(Mpf&& o) noexcept {
  mpfr_swap(v_, o.v_);
  return *this;
}

namespace {

// The per-thread state of big floats, made on the thread's first use of them. MPFR keeps its constants
// (log 2, pi, …) and a pool of integers in per-thread caches that it fills on first need, for instance while
// parsing decimal text or taking a general power; they are freed when the thread ends, so that the
// short-lived worker threads of computations do not leak them.
struct MpfThreadState {
  mpfr_prec_t working_precision = 53;  // nothing changes it: below 54 bits every result is a Float
  MpfThreadState() = default;
  MpfThreadState(const MpfThreadState&) = delete;
  MpfThreadState& operator=(const MpfThreadState&) = delete;
  ~MpfThreadState() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
};

MpfThreadState& thread_state() {
  thread_local MpfThreadState state;
  return state;
}

// Conversions are at the working precision but never below 64 bits, so every Int and Float is exact.
mpfr_prec_t conversion_precision() { return std::max<mpfr_prec_t>(mpf_working_precision(), 64); }

// Big-float arithmetic carries 64 guard bits beyond the working precision.
mpfr_prec_t operation_precision() { return std::max<mpfr_prec_t>(mpf_working_precision(), 53) + 64; }

Mpf integer_to_mpf(const mpz_class& n, mpfr_prec_t prec) {
  // Rounding the integer directly gives the same number as parsing its decimal text at this precision.
  Mpf x(prec);
  mpfr_set_z(x.get(), n.get_mpz_t(), MPFR_RNDN);
  return x;
}

PyError negative_base_error() { return PyError::unsupported("a complex power (mpc) of a negative mpf"); }

// The power rule. Integer exponents below one thousand million in magnitude use the integer power (a negative
// one as the reciprocal of the positive power, each rounded to q bits); every other exponent uses the
// general power, defined here for non-negative bases only.
PyResult<Mpf> mpf_power(mpfr_srcptr base, mpfr_srcptr exponent, mpfr_prec_t q) {
  Mpf r(q);
  if (mpfr_integer_p(exponent) && mpfr_cmpabs_ui(exponent, 1'000'000'000UL) < 0) {
    long n = mpfr_get_si(exponent, MPFR_RNDN);
    if (mpfr_nan_p(base)) {
      // A NaN base stays NaN for every integer exponent, 0 included (MPFR would give 1 for NaN**0).
      mpfr_set_nan(r.get());
      return r;
    }
    if (n >= 0) {
      mpfr_pow_ui(r.get(), base, static_cast<unsigned long>(n), MPFR_RNDN);
      return r;
    }
    if (mpfr_zero_p(base)) return std::unexpected(PyError::zero_division());
    Mpf power(q);
    mpfr_pow_ui(power.get(), base, static_cast<unsigned long>(-n), MPFR_RNDN);
    mpfr_ui_div(r.get(), 1, power.get(), MPFR_RNDN);
    return r;
  }
  if (mpfr_nan_p(base) || (mpfr_inf_p(base) && mpfr_sgn(base) > 0)) {
    mpfr_pow(r.get(), base, exponent, MPFR_RNDN);
    return r;
  }
  // Negative infinity, a negative finite number or a negative zero: the power would be complex.
  if (mpfr_signbit(base)) return std::unexpected(negative_base_error());
  if (mpfr_zero_p(base)) {
    // +0 to a negative power divides by zero; to a positive one, +inf or NaN it is 0 (MPFR gives NaN for NaN).
    if (!mpfr_nan_p(exponent) && mpfr_sgn(exponent) < 0) return std::unexpected(PyError::zero_division());
    mpfr_set_zero(r.get(), 1);
    return r;
  }
  mpfr_pow(r.get(), base, exponent, MPFR_RNDN);
  return r;
}

PyResult<Mpf> mpf_arith(mpfr_srcptr a, mpfr_srcptr b, std::string_view op) {
  mpfr_prec_t q = operation_precision();
  Mpf r(q);
  if (op == "+") {
    mpfr_add(r.get(), a, b, MPFR_RNDN);
  } else if (op == "-") {
    mpfr_sub(r.get(), a, b, MPFR_RNDN);
  } else if (op == "*") {
    mpfr_mul(r.get(), a, b, MPFR_RNDN);
  } else if (op == "/") {
    if (mpfr_zero_p(b)) return std::unexpected(PyError::zero_division());
    mpfr_div(r.get(), a, b, MPFR_RNDN);
  } else if (op == "**") {
    return mpf_power(a, b, q);
  } else {
    internal_fault("big-float arithmetic with an unknown operator");
  }
  return r;
}

}  // namespace

mpfr_prec_t mpf_working_precision() { return thread_state().working_precision; }

Mpf mpf_from_decimal(std::string_view integer_text, mpfr_prec_t prec) {
  thread_state();  // MPFR may fill its caches while parsing
  const std::string text(integer_text);
  Mpf x(prec);
  char* end = nullptr;
  mpfr_strtofr(x.get(), text.c_str(), &end, 10, MPFR_RNDN);
  if (text.empty() || end != text.c_str() + text.size()) internal_fault("not a decimal integer text");
  return x;
}

std::optional<Mpf> value_to_mpf(const PyValue& v) {
  const mpfr_prec_t prec = conversion_precision();
  switch (v.tag()) {
    case PyTag::Bool:
    case PyTag::Int: {
      Mpf x(prec);
      mpfr_set_si(x.get(), v.is(PyTag::Bool) ? long{v.as_bool()} : long{v.as_int()}, MPFR_RNDN);
      return x;
    }
    case PyTag::BigInt: return integer_to_mpf(bigint_of(v), prec);
    case PyTag::Float: {
      Mpf x(prec);
      mpfr_set_d(x.get(), v.as_float(), MPFR_RNDN);
      return x;
    }
    case PyTag::Fraction: {
      // Three roundings, each to the conversion precision: numerator, denominator, quotient.
      const mpq_class& q = fraction_of(v);
      Mpf num = integer_to_mpf(q.get_num(), prec);
      Mpf den = integer_to_mpf(q.get_den(), prec);
      Mpf x(prec);
      mpfr_div(x.get(), num.get(), den.get(), MPFR_RNDN);
      return x;
    }
    case PyTag::Mpf: {
      mpfr_srcptr m = mpf_of(v);
      Mpf x(mpfr_get_prec(m));
      mpfr_set(x.get(), m, MPFR_RNDN);
      return x;
    }
    default: return std::nullopt;
  }
}

std::optional<PyResult<PyValue>> mpf_binary_op(const PyValue& a, const PyValue& b, std::string_view op) {
  if (!a.is(PyTag::Mpf) && !b.is(PyTag::Mpf)) return std::nullopt;
  if (a.is(PyTag::Complex) || b.is(PyTag::Complex)) return std::nullopt;
  std::optional<Mpf> x = value_to_mpf(a);
  std::optional<Mpf> y = value_to_mpf(b);
  if (!x || !y) return std::unexpected(PyError::type("unsupported operand type(s) for " + std::string(op)));
  QV_TRY(auto r, mpf_arith(x->get(), y->get(), op));
  return mpf_result(std::move(r));
}

PyValue mpf_result(Mpf x) {
  const mpfr_prec_t p = mpf_working_precision();
  if (p < 54) return PyValue::from_float(mpf_to_f64(x.get()));
  Mpf rounded = mpf_round(x, p);
  auto* box = new MpfBox(mpfr_get_prec(rounded.get()));
  mpfr_swap(box->v, rounded.get());
  return PyValue::adopt(PyTag::Mpf, box);
}

Mpf mpf_round(const Mpf& x, mpfr_prec_t bits) {
  // A number held at no more than `bits` is kept as it is; otherwise MPFR rounds to nearest, ties to even,
  // carrying into the exponent and overflowing to the infinity of the sign past the largest exponent.
  Mpf r(std::min(mpfr_get_prec(x.get()), bits));
  mpfr_set(r.get(), x.get(), MPFR_RNDN);
  return r;
}

}  // namespace qv
