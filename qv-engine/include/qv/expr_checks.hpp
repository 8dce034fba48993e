// Judgements about a formula tree at given values, beyond its number: whether the number can be trusted,
// the decade of a value that overflows when computed directly, the sign of such a value, and the residual
// of a relation's terms near a candidate solution. None fails: an evaluation error makes a check answer
// false or none.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "qv/expr_eval.hpp"

namespace qv {

// The bounded value is finite and known to within half its magnitude (exactly, for a value of 0).
bool tree_value_ok(const ExprTree& tree, const ValueEnv& env);

// log10 of the directly evaluated magnitude; none for an error, a non-finite part or a value of 0.
std::optional<double> tree_magnitude(const ExprTree& tree, const ValueEnv& env);

// log10 of the magnitude, estimated from the structure where direct evaluation overflows or underflows:
// a sum by its one dominating term, a product by the sum of its factors' decades, a power and an
// exponential from their exponents.
std::optional<double> tree_decade(const ExprTree& tree, const ValueEnv& env);

// The tree's value, or where it overflows its decade, keeps enough correct digits.
bool tree_is_stable(const ExprTree& tree, const ValueEnv& env);

bool tree_has_log1p(const ExprTree& tree);

// +1 or -1 when the sign of the value is known, also for a value that overflows.
std::optional<double> tree_sign(const ExprTree& tree, const ValueEnv& env);

// (sum of the real values, sum of their bounds) of `terms` with `name` bound to x in a copy of `env`;
// none when a term fails, is not finite or is not real.
std::optional<std::pair<double, double>> residual_sum_at(const std::vector<ExprTree>& terms, const ValueEnv& env,
                                                         std::string_view name, double x);

// A magnitude estimate that survives overflow and underflow: `known` with `decade` from tree_decade, or
// not known (decade NaN). Solve uses it to tell a value too small to represent from a true zero.
struct SumAbsorbs {
  bool known = false;
  double decade = 0.0;
};
SumAbsorbs tree_sum_absorbs(const ExprTree& tree, const ValueEnv& env);

}  // namespace qv
