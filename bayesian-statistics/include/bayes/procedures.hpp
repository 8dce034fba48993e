// The procedure bodies and the computations they hand their inputs to. A body takes the keyword dictionary
// of its declared inputs, reads and checks them, computes through the value runtime and returns its
// dictionary of outputs through round_result.
#pragma once

#include "qv/py_value.hpp"

namespace bayes {

using qv::PyResult;
using qv::PyValue;

// --- Exact A/B test ---
PyResult<PyValue> ab_test_probability_beta(const PyValue& kwargs);
PyResult<PyValue> compute_ab_test_probability_beta(const PyValue& alpha_a, const PyValue& beta_a,
                                                   const PyValue& alpha_b, const PyValue& beta_b);
// The exact sum has one term per unit of alpha_b; larger values are refused so a solve stays fast.
inline constexpr std::int64_t kMaxAbTestTerms = 100000;

}  // namespace bayes
