#include "bayes/precise_sums.hpp"

#include <mpfr.h>

#include <cmath>

#include "qv/py_error.hpp"
#include "qv/py_mpf.hpp"
#include "qv/try.hpp"

namespace bayes {

using qv::PyResult;
using qv::PyValue;

namespace {

// Enough for arguments to 1e13 and beyond: lgamma(1e13) is 3e14, whose 128-bit rounding is 1e-24, far below
// what a double result can show.
constexpr mpfr_prec_t kPrecision = 128;

PyResult<void> add_exactly(qv::Mpf& sum, std::span<const SumPart> parts, double empty_value) {
  if (parts.empty()) {
    mpfr_set_d(sum.get(), empty_value, MPFR_RNDN);
    return {};
  }
  mpfr_set_zero(sum.get(), 1);
  for (const SumPart& part : parts) {
    std::optional<qv::Mpf> x = qv::value_to_mpf(part.value);
    if (!x) return std::unexpected(qv::PyError::type("a number is required"));
    if (part.negated) {
      mpfr_sub(sum.get(), sum.get(), x->get(), MPFR_RNDN);
    } else {
      mpfr_add(sum.get(), sum.get(), x->get(), MPFR_RNDN);
    }
  }
  return {};
}

PyResult<void> apply(PreciseFunction function, qv::Mpf& x) {
  const bool positive = mpfr_sgn(x.get()) > 0;
  switch (function) {
    case PreciseFunction::LogGamma: {
      if (!positive) break;
      int sign = 0;
      mpfr_lgamma(x.get(), &sign, x.get(), MPFR_RNDN);
      return {};
    }
    case PreciseFunction::Digamma:
      if (!positive) break;
      mpfr_digamma(x.get(), x.get(), MPFR_RNDN);
      return {};
    case PreciseFunction::Log:
      if (!positive) break;
      mpfr_log(x.get(), x.get(), MPFR_RNDN);
      return {};
    case PreciseFunction::Log1p:
      if (mpfr_cmp_si(x.get(), -1) <= 0) break;
      mpfr_log1p(x.get(), x.get(), MPFR_RNDN);
      return {};
  }
  return std::unexpected(qv::PyError::value("math domain error"));
}

}  // namespace

PyResult<PyValue> precise_sum(std::span<const PreciseTerm> terms) {
  qv::Mpf total(kPrecision), value(kPrecision), coefficient(kPrecision);
  mpfr_set_zero(total.get(), 1);
  for (const PreciseTerm& term : terms) {
    QV_CHECK(qv::tick_work_budget());
    QV_CHECK(add_exactly(value, term.argument, 0.0));
    QV_CHECK(apply(term.function, value));
    QV_CHECK(add_exactly(coefficient, term.coefficient, 1.0));
    mpfr_mul(value.get(), value.get(), coefficient.get(), MPFR_RNDN);
    if (term.sign < 0) {
      mpfr_sub(total.get(), total.get(), value.get(), MPFR_RNDN);
    } else {
      mpfr_add(total.get(), total.get(), value.get(), MPFR_RNDN);
    }
  }
  const double result = mpfr_get_d(total.get(), MPFR_RNDN);
  if (!std::isfinite(result)) return std::unexpected(qv::PyError::overflow());
  return PyValue::from_float(result);
}

std::vector<PreciseTerm> beta_update_terms(const PyValue& a, const PyValue& b, const PyValue& k, const PyValue& n) {
  using enum PreciseFunction;
  return {
      {+1, LogGamma, {{a}, {k}}},
      {-1, LogGamma, {{a}}},
      {+1, LogGamma, {{b}, {n}, minus(k)}},
      {-1, LogGamma, {{b}}},
      {-1, LogGamma, {{a}, {b}, {n}}},
      {+1, LogGamma, {{a}, {b}}},
  };
}

PyResult<PyValue> log_beta_binomial_probability(const PyValue& a, const PyValue& b, const PyValue& k,
                                                 const PyValue& n) {
  const PyValue one = PyValue::from_int(1);
  using enum PreciseFunction;
  // + lgamma(n + 1) - lgamma(k + 1) - lgamma(n - k + 1), the log of the binomial coefficient.
  std::vector<PreciseTerm> terms = beta_update_terms(a, b, k, n);
  terms.push_back({+1, LogGamma, {{n}, {one}}});
  terms.push_back({-1, LogGamma, {{k}, {one}}});
  terms.push_back({-1, LogGamma, {{n}, minus(k), {one}}});
  return precise_sum(terms);
}

}  // namespace bayes
