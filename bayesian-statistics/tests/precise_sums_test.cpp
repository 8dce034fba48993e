// Precise sums of log-gamma, logarithm and digamma terms whose parts cancel far below their own size: within
// 13 digits of the same sum at 256 bits, whichever of its three ways (doubles, double-double, 128 bits) the sum
// takes, with the work meter ticked once per term and terms that cancel exactly giving exactly 0.
#include "bayes/precise_sums.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "qv/py_error.hpp"
#include "qv/py_iter.hpp"

namespace bayes {
namespace {

using enum PreciseFunction;
using qv::PyValue;

PyValue F(double x) { return PyValue::from_float(x); }
PyValue I(std::int64_t i) { return PyValue::from_int(i); }

// The sum at 256 bits, rounded once to a double.
double reference(const std::vector<PreciseTerm>& terms) {
  mpfr_t total, value, part;
  mpfr_inits2(256, total, value, part, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_zero(total, 1);
  auto exact_sum = [&](mpfr_t sum, const std::vector<SumPart>& parts, double empty) {
    mpfr_set_d(sum, parts.empty() ? empty : 0.0, MPFR_RNDN);
    for (const SumPart& p : parts) {
      mpfr_set_d(part, *qv::value_to_f64(p.value), MPFR_RNDN);
      (p.negated ? mpfr_sub : mpfr_add)(sum, sum, part, MPFR_RNDN);
    }
  };
  mpfr_t coefficient;
  mpfr_init2(coefficient, 256);
  for (const PreciseTerm& t : terms) {
    exact_sum(value, t.argument, 0.0);
    int sign = 0;
    switch (t.function) {
      case LogGamma: mpfr_lgamma(value, &sign, value, MPFR_RNDN); break;
      case Digamma: mpfr_digamma(value, value, MPFR_RNDN); break;
      case Log: mpfr_log(value, value, MPFR_RNDN); break;
      case Log1p: mpfr_log1p(value, value, MPFR_RNDN); break;
    }
    exact_sum(coefficient, t.coefficient, 1.0);
    mpfr_mul(value, value, coefficient, MPFR_RNDN);
    (t.sign < 0 ? mpfr_sub : mpfr_add)(total, total, value, MPFR_RNDN);
  }
  const double result = mpfr_get_d(total, MPFR_RNDN);
  mpfr_clears(total, value, part, coefficient, static_cast<mpfr_ptr>(nullptr));
  return result;
}

// The terms of a Dirichlet-multinomial log probability, lgamma(N + 1) - sum of lgamma(c_j + 1) + lgamma(A) -
// lgamma(A + N) + sum of (lgamma(a_j + c_j) - lgamma(a_j)), over `categories` categories of concentration and
// count drawn from u = (7919 j + 13) mod 10007 and v = (104729 j + 7) mod 99991.
std::vector<PreciseTerm> dirichlet_terms(int categories, double (*concentration)(long), double (*count)(long)) {
  const PyValue one = I(1);
  std::vector<SumPart> alpha, counts, both;
  std::vector<PreciseTerm> terms;
  for (long j = 0; j < categories; ++j) {
    const PyValue a = F(concentration((7919 * j + 13) % 10007));
    const PyValue c = F(count((104729 * j + 7) % 99991));
    alpha.push_back({a});
    counts.push_back({c});
    terms.push_back({-1, LogGamma, {{c}, {one}}});
    terms.push_back({+1, LogGamma, {{a}, {c}}});
    terms.push_back({-1, LogGamma, {{a}}});
  }
  both = alpha;
  both.insert(both.end(), counts.begin(), counts.end());
  counts.push_back({one});
  terms.push_back({+1, LogGamma, counts});
  terms.push_back({+1, LogGamma, alpha});
  terms.push_back({-1, LogGamma, both});
  return terms;
}

struct Case {
  const char* what;
  std::vector<PreciseTerm> terms;
};

TEST(PreciseSum, AgreesWithTheSumAt256BitsWhereTheTermsCancel) {
  const PyValue k = I(123456789), n = I(1000000000), p0 = F(0.123456789), p1 = F(0.123456788);
  const Case cases[] = {
      // Terms near 1e2 that leave 4.6e-9: the two products of a Bayes factor of two close hypotheses.
      {"log likelihood ratio", {{+1, Log, {{p1}}, {{k}}}, {-1, Log, {{p0}}, {{k}}},
                                {+1, Log1p, {minus(p1)}, {{n}, minus(k)}}, {-1, Log1p, {minus(p0)}, {{n}, minus(k)}}}},
      // log-gamma values near 2e10 that leave -20.
      {"beta update", beta_update_terms(F(1e8), F(0.001), I(999999999), n)},
      // A few thousand terms near 1e10 that cancel to 1e8, and small ones that need no second look.
      {"wide Dirichlet", dirichlet_terms(3000, [](long u) { return (1.0 + u % 99) * std::pow(10.0, (u / 99) % 12 - 3); },
                                         [](long v) { return (1.0 + v % 97) * std::pow(10.0, (v / 97) % 8); })},
      {"small Dirichlet", dirichlet_terms(3000, [](long u) { return (1.0 + u % 30) / 10.0; },
                                          [](long v) { return static_cast<double>(v % 17); })},
      // psi(1e8) - log(1e8 - 1), near 5e-9: digamma has no double-double form, so the 128-bit sum.
      {"digamma", {{+1, Digamma, {{F(1e8)}}}, {-1, LogGamma, {{F(1e8)}}}, {+1, LogGamma, {{F(99999999.0)}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double want = reference(c.terms);
    const std::uint64_t before = qv::read_work_counter();
    const auto got = precise_sum(c.terms);
    ASSERT_TRUE(got.has_value());
    // One tick per term, besides the steps of digamma's own double value.
    const bool with_digamma = std::ranges::any_of(c.terms, [](const PreciseTerm& t) { return t.function == Digamma; });
    if (!with_digamma) {
      EXPECT_EQ(qv::read_work_counter() - before, c.terms.size());
    }
    // Thirteen digits, however far the terms cancel.
    EXPECT_LE(std::fabs(got->as_float() - want), std::fabs(want) * 0x1p-43) << got->as_float() << " vs " << want;
  }
}

TEST(PreciseSum, TermsThatCancelExactlyGiveExactlyZero) {
  const Case cases[] = {
      {"no data", beta_update_terms(F(0.3), F(7.0), I(0), I(0))},
      // lgamma(3) = log 2 = -log(1/2): equal values from different functions.
      {"log 2 twice", {{-1, LogGamma, {{F(3.0)}}}, {-1, Log, {{F(0.5)}}}}},
      {"log-gamma at 1 and 2", {{+1, LogGamma, {{I(1)}}}, {-1, LogGamma, {{F(1.0)}, {F(1.0)}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = precise_sum(c.terms);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->as_float(), 0.0);
  }
}

TEST(PreciseSum, AnArgumentOutsideItsDomainIsAMathDomainError) {
  const Case cases[] = {
      {"log-gamma of 0", {{+1, LogGamma, {{F(2.0)}, minus(F(2.0))}}, {-1, LogGamma, {{F(1e10)}}}}},
      {"log of a negative sum", {{+1, Log, {{F(1.0)}, minus(F(3.0))}}}},
      {"log1p at -1", {{+1, Log1p, {minus(F(1.0))}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = precise_sum(c.terms);
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error(), qv::PyError::value("math domain error"));
  }
}

}  // namespace
}  // namespace bayes
