#include "bayes/precise_sums.hpp"

#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "bayes/double_double.hpp"
#include "bayes/special.hpp"
#include "qv/py_error.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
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

// A total and a bound on its error.
struct Estimate {
  PyValue value;
  double bound;
};

// The sum of the parts in doubles, and the sum of their sizes.
PyResult<std::pair<double, double>> double_sum(std::span<const SumPart> parts, double empty_value) {
  if (parts.empty()) return std::pair{empty_value, std::fabs(empty_value)};
  double sum = 0.0, size = 0.0;
  for (const SumPart& part : parts) {
    QV_TRY(const double x, qv::value_to_f64(part.value));
    sum += part.negated ? -x : x;
    size += std::fabs(x);
  }
  return std::pair{sum, size};
}

// f(x) in doubles and a bound on |x f'(x)|, how much a relative error of x moves f; none outside the domain.
PyResult<std::optional<std::pair<double, double>>> double_value(PreciseFunction function, double x) {
  using Result = std::optional<std::pair<double, double>>;
  auto kernel = [](qv::MathFunction f, double v) -> Result {
    const qv::MathOutcome out = qv::math_f64(f, v);
    if (out.fault != qv::MathFault::None || !std::isfinite(out.value)) return std::nullopt;
    return std::pair{out.value, 0.0};
  };
  Result r;
  switch (function) {
    case PreciseFunction::LogGamma:
      if (!(x > 0)) return Result();
      // |x psi(x)| stays below x |log x| + 2 for every x > 0.
      r = kernel("lgamma", x);
      if (r) r->second = x * std::fabs(std::log(x)) + 2.0;
      return r;
    case PreciseFunction::Digamma: {
      if (!(x > 0)) return Result();
      QV_TRY(auto psi, digamma(PyValue::from_float(x)));
      QV_TRY(const double value, qv::value_to_f64(psi));
      // x psi'(x) stays below 1 + 1 / x.
      return Result(std::pair{value, 1.0 + 1.0 / x});
    }
    case PreciseFunction::Log:
      if (!(x > 0)) return Result();
      r = kernel("log", x);
      if (r) r->second = 1.0;
      return r;
    case PreciseFunction::Log1p:
      if (!(x > -1)) return Result();
      r = kernel("log1p", x);
      if (r) r->second = 1.0 + std::fabs(x) / (1.0 + x);
      return r;
  }
  return Result();
}

// One term in doubles: its signed value and the bound on its error, and for the double-double bound |c|,
// |f(x)| and the bound on |x f'(x)|.
struct DoubleTerm {
  double value, bound;
  double coefficient, function, sensitivity;
};

// Every term in doubles, with a bound that counts four roundings of each value, the rounding of its
// argument's and coefficient's sums carried through the function, and the final rounding; none where an
// argument leaves its function's domain (the 128-bit sum then reports it).
PyResult<std::optional<std::vector<DoubleTerm>>> double_terms(std::span<const PreciseTerm> terms) {
  constexpr double eps = 0x1p-52;
  std::vector<DoubleTerm> out;
  out.reserve(terms.size());
  for (const PreciseTerm& term : terms) {
    QV_TRY(auto x, double_sum(term.argument, 0.0));
    QV_TRY(auto c, double_sum(term.coefficient, 1.0));
    QV_TRY(auto f, double_value(term.function, x.first));
    if (!f) return std::optional<std::vector<DoubleTerm>>();
    const double coefficient = std::fabs(c.first);
    const double bound = coefficient * (4.0 * eps * std::fabs(f->first) + eps) +
                         2.0 * eps * coefficient * f->second * (x.second / std::fabs(x.first)) +
                         2.0 * eps * c.second * std::fabs(f->first);
    const double value = c.first * f->first;
    out.push_back({term.sign < 0 ? -value : value, bound, coefficient, std::fabs(f->first), f->second});
  }
  return std::optional(std::move(out));
}

// The exactly rounded total of the terms' double values, and the bound on its error.
PyResult<std::optional<Estimate>> double_estimate(std::span<const DoubleTerm> doubles) {
  constexpr double eps = 0x1p-52;
  std::vector<PyValue> values;
  values.reserve(doubles.size());
  double bound = 0.0;
  for (const DoubleTerm& term : doubles) {
    values.push_back(PyValue::from_float(term.value));
    bound += term.bound;
  }
  QV_TRY(auto total, qv::py_math_fsum(qv::make_list(std::move(values))));
  QV_TRY(const double t, qv::value_to_f64(total));
  if (!std::isfinite(bound)) return std::optional<Estimate>();
  return std::optional<Estimate>(Estimate{total, bound + eps * std::fabs(t)});
}

// The exact sum of the parts in double-double, and a bound on its error: every addition rounds by at most
// 2^-105 of the running sum, which stays below the sum of the sizes.
PyResult<std::pair<DoubleDouble, double>> double_double_sum(std::span<const SumPart> parts, double empty_value) {
  if (parts.empty()) return std::pair{DoubleDouble{empty_value, 0.0}, 0.0};
  DoubleDouble sum{};
  double size = 0.0;
  for (const SumPart& part : parts) {
    QV_TRY(const double x, qv::value_to_f64(part.value));
    sum = sum + (part.negated ? -x : x);
    size += std::fabs(x);
  }
  return std::pair{sum, static_cast<double>(parts.size()) * 0x1p-105 * size};
}

// f(x) in double-double for the functions that have that form here, with the size its error is measured
// against (see dd_log and dd_lgamma); none for digamma and outside the domain or the double range.
std::optional<std::pair<DoubleDouble, double>> double_double_value(PreciseFunction function, DoubleDouble x) {
  using Result = std::optional<std::pair<DoubleDouble, double>>;
  DoubleDouble f;
  double scale = 0.0;
  switch (function) {
    case PreciseFunction::LogGamma: {
      if (!(x.hi > 0) || !std::isfinite(x.hi)) return Result();
      f = dd_lgamma(x);
      const double log_x = std::fabs(std::log(x.hi));
      scale = x.hi * (1.0 + log_x) + log_x + 64.0;
      break;
    }
    case PreciseFunction::Log:
    case PreciseFunction::Log1p: {
      const DoubleDouble argument = function == PreciseFunction::Log ? x : x + 1.0;
      if (!(argument.hi > 0) || !std::isfinite(argument.hi)) return Result();
      f = dd_log(argument);
      scale = 1.0 + std::fabs(f.hi);
      break;
    }
    case PreciseFunction::Digamma:
      return Result();
  }
  if (!std::isfinite(f.hi) || !std::isfinite(f.lo)) return Result();
  return std::pair{f, scale};
}

// The total in double-double arithmetic (about 106 bits): a term whose double bound is at most `kept_share`
// keeps its double value, every other term is formed again from its exact parts. The bound allows 2^-100 of
// each function's scale (its measured error stays below 2^-104 of it), the roundings of the parts' sums
// carried through the function, of the product by the coefficient and of the running total. None where a term
// to be formed again has no double-double form here.
PyResult<std::optional<Estimate>> double_double_estimate(std::span<const PreciseTerm> terms,
                                                         std::span<const DoubleTerm> doubles, double kept_share) {
  constexpr double u = 0x1p-100;
  DoubleDouble total{};
  double bound = 0.0, sizes = 0.0;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const DoubleTerm& d = doubles[i];
    sizes += std::fabs(d.value);
    if (d.bound <= kept_share) {
      total = total + d.value;
      bound += d.bound;
      continue;
    }
    QV_TRY(auto x, double_double_sum(terms[i].argument, 0.0));
    QV_TRY(auto c, double_double_sum(terms[i].coefficient, 1.0));
    const auto f = double_double_value(terms[i].function, x.first);
    if (!f) return std::optional<Estimate>();
    const DoubleDouble value = c.first * f->first;
    total = terms[i].sign < 0 ? total - value : total + value;
    bound += u * d.coefficient * f->second + d.coefficient * d.sensitivity * (x.second / std::fabs(x.first.hi)) +
             d.function * c.second + u * std::fabs(value.hi);
  }
  bound += static_cast<double>(terms.size()) * 0x1p-104 * sizes;
  const double t = total.hi + total.lo;
  if (!std::isfinite(t) || !std::isfinite(bound)) return std::optional<Estimate>();
  return std::optional<Estimate>(Estimate{PyValue::from_float(t), bound + 0x1p-53 * std::fabs(t)});
}

// Good enough when the bound stays below 2^-43 of the result, or of 1e-7 for a result near 0: 13 digits of a
// value, an absolute error below 1e-20 for a small difference of large terms.
constexpr double kAcceptedShare = 0x1p-43;
constexpr double kSmallestMeasure = 1e-7;

PyResult<bool> accepted(const Estimate& estimate) {
  QV_TRY(const double t, qv::value_to_f64(estimate.value));
  return estimate.bound <= kAcceptedShare * std::max(std::fabs(t), kSmallestMeasure);
}

// The terms evaluated and added at 128 bits, ticking the work meter once per term; only the total is rounded.
PyResult<PyValue> multiple_precision_sum(std::span<const PreciseTerm> terms) {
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

// Ticks the work meter once per term, as the 128-bit sum does.
PyResult<PyValue> ticked(std::span<const PreciseTerm> terms, PyValue value) {
  for (std::size_t i = 0; i < terms.size(); ++i) QV_CHECK(qv::tick_work_budget());
  return value;
}

}  // namespace

PyResult<PyValue> precise_sum(std::span<const PreciseTerm> terms) {
  QV_TRY(auto doubles, double_terms(terms));
  if (!doubles) return multiple_precision_sum(terms);
  QV_TRY(auto quick, double_estimate(*doubles));
  if (!quick) return multiple_precision_sum(terms);
  QV_TRY(const bool quick_enough, accepted(*quick));
  if (quick_enough) return ticked(terms, quick->value);
  // A term whose double bound stays within a quarter of the allowance shared out over all terms keeps its
  // double value in the double-double sum: thousands of small log-gamma values need not be formed again.
  QV_TRY(const double rough, qv::value_to_f64(quick->value));
  const double allowance = kAcceptedShare * std::max(std::fabs(rough), kSmallestMeasure);
  QV_TRY(auto finer, double_double_estimate(terms, *doubles, allowance / (4.0 * static_cast<double>(terms.size()))));
  if (finer) {
    // A total within its bound of 0, as where the terms cancel exactly, is left to the 128-bit sum: its
    // correctly rounded values cancel to exactly 0 where they should.
    QV_TRY(const bool fine_enough, accepted(*finer));
    QV_TRY(const double fine, qv::value_to_f64(finer->value));
    if (fine_enough && finer->bound < std::fabs(fine)) return ticked(terms, finer->value);
  }
  return multiple_precision_sum(terms);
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
