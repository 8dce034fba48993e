// Sums of log-gamma, digamma and logarithm terms whose parts cancel far below their own size: the log of a
// beta-binomial probability (lgamma values near 4e10 that leave a result near -20), a KL divergence of two
// near-equal betas (terms near 20 that leave 1e-9), a Bayes factor near 1, a Dirichlet-multinomial evidence of
// thousands of categories. The terms are first summed in doubles with a bound on the error; where the bound
// could reach the result's 13th digit, each argument and coefficient is formed as the exact sum of its numbers
// and the terms are summed again in double-double arithmetic (about 106 bits, the terms whose double values
// are already close enough kept as they are), with a bound of its own; where that bound still could reach the
// 13th digit, or the total lies within it of 0, every term is evaluated and added at 128 bits. Only the total
// is rounded to a double, so the result carries its own full precision however much the terms cancel.
#pragma once

#include <span>
#include <vector>

#include "qv/py_value.hpp"

namespace bayes {

enum class PreciseFunction { LogGamma, Digamma, Log, Log1p };

// One number of an exact sum (an Int or a Float), added or subtracted.
struct SumPart {
  qv::PyValue value;
  bool negated = false;
};
inline SumPart minus(qv::PyValue v) { return {std::move(v), true}; }

// sign x (sum of `coefficient`, 1 when empty) x function(sum of `argument`).
struct PreciseTerm {
  int sign;
  PreciseFunction function;
  std::vector<SumPart> argument;
  std::vector<SumPart> coefficient = {};
};

// The total of the terms as a Float. Ticks the work meter once per term (and the doubles' digamma its own). A log-gamma or digamma argument
// at or below 0, or a logarithm's outside its domain, fails with Value "math domain error".
qv::PyResult<qv::PyValue> precise_sum(std::span<const PreciseTerm> terms);

// The terms of log B(a + k, b + (n - k)) - log B(a, b), the log of the beta update by k successes in n trials,
// like terms side by side so that no data (k = n = 0) gives exactly 0.
std::vector<PreciseTerm> beta_update_terms(const qv::PyValue& a, const qv::PyValue& b, const qv::PyValue& k,
                                           const qv::PyValue& n);

// The log of the beta-binomial probability of k successes in n trials under Beta(a, b):
// log C(n, k) + log B(a + k, (b + n) - k) - log B(a, b), as one precise sum. a, b > 0 and 0 <= k <= n.
qv::PyResult<qv::PyValue> log_beta_binomial_probability(const qv::PyValue& a, const qv::PyValue& b,
                                                         const qv::PyValue& k, const qv::PyValue& n);

}  // namespace bayes
