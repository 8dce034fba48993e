// Certainty equivalents of a lottery (outcomes with their probabilities) for a risk-averse decision maker:
// under the exponential utility 1 - exp(-x/R), with E[exp(-x/R)] taken in log-sum-exp form so no
// exponential overflows, and under the logarithmic utility, where the certainty equivalent is the weighted
// geometric mean of the outcomes.
#include <vector>

#include "bayes/frame.hpp"
#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "body_support.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/try.hpp"

namespace bayes {

using qv::PyError;

namespace {

// The outcomes (at least two) and one probability per outcome, summing to 1.
struct Lottery {
  PyValue outcomes, probabilities;
};
PyResult<Lottery> read_lottery(const PyValue& outcomes, const PyValue& probabilities) {
  QV_TRY(auto xs, read_number_list(outcomes, "the outcomes", PyValue::none(), 2));
  QV_TRY(auto n, qv::py_len(xs));
  QV_TRY(auto ps, read_probability_vector(probabilities, "the probabilities", n));
  return Lottery{std::move(xs), std::move(ps)};
}

// The correctly rounded sum over the pairs of the lottery of p * ln x (`log_outcome`) or of x * p.
PyResult<PyValue> expectation(const Lottery& lottery, bool log_outcome) {
  QV_TRY(auto pairs, zip_pairs(lottery.outcomes, lottery.probabilities));
  std::vector<PyValue> terms;
  for (const auto& [x, p] : pairs) {
    PyValue term;
    if (log_outcome) {
      QV_TRY(auto log_x, qv::py_math_call("log", x));
      QV_TRY(term, qv::py_mul(p, log_x));
    } else {
      QV_TRY(term, qv::py_mul(x, p));
    }
    terms.push_back(std::move(term));
  }
  return qv::py_math_fsum(qv::make_list(std::move(terms)));
}

}  // namespace

PyResult<PyValue> compute_certainty_equivalent_exponential_utility(const PyValue& outcomes,
                                                                   const PyValue& probabilities,
                                                                   const PyValue& risk_tolerance) {
  QV_TRY(auto lottery, read_lottery(outcomes, probabilities));
  QV_TRY(auto R, require_positive(risk_tolerance, "the risk tolerance"));
  std::vector<PyValue> scaled;
  for (const PyValue& x : lottery.outcomes.payload<qv::ListBox>().items) {
    QV_TRY(auto minus_x, qv::py_neg(x));
    QV_TRY(auto y, qv::py_truediv(minus_x, R));
    scaled.push_back(std::move(y));
  }
  // L = ln E[exp(-x/R)], the outcomes of probability 0 left out.
  QV_TRY(auto L, weighted_log_sum_exp(qv::make_list(std::move(scaled)), lottery.probabilities));
  QV_TRY(auto minus_R, qv::py_neg(R));
  QV_TRY(auto ce, qv::py_mul(minus_R, L));
  QV_TRY(auto ev, expectation(lottery, false));
  // 1 - E[exp(-x/R)] as -expm1(L), which keeps its digits when the utility is small; below the double range
  // (L beyond 709) the expected utility is null while the certainty equivalent is still an ordinary number.
  PyValue expected_utility = PyValue::none();
  QV_TRY(auto utility_representable, qv::py_le(L, PyValue::from_int(709)));
  if (utility_representable) {
    QV_TRY(auto shortfall, qv::py_math_call("expm1", L));
    QV_TRY(expected_utility, qv::py_neg(shortfall));
  }
  QV_TRY(auto premium, qv::py_sub(ev, ce));
  return qv::make_dict({{text("expected_utility"), expected_utility},
                        {text("certainty_equivalent"), ce},
                        {text("risk_premium"), premium},
                        {text("expected_value"), ev}});
}

PyResult<PyValue> compute_certainty_equivalent_log_utility(const PyValue& outcomes, const PyValue& probabilities) {
  QV_TRY(auto lottery, read_lottery(outcomes, probabilities));
  // Every outcome, also one of probability 0, must be a positive wealth level.
  QV_TRY(auto not_positive,
         any_flagged(lottery.outcomes, [](const PyValue& x) { return qv::py_le(x, PyValue::from_int(0)); }));
  if (not_positive)
    return std::unexpected(PyError::value("logarithmic utility needs positive outcomes (wealth levels)"));
  QV_TRY(auto elu, expectation(lottery, true));
  QV_TRY(auto ev, expectation(lottery, false));
  QV_TRY(auto ce, qv::py_math_call("exp", elu));
  QV_TRY(auto ce_again, qv::py_math_call("exp", elu));
  QV_TRY(auto premium, qv::py_sub(ev, ce_again));
  return qv::make_dict({{text("expected_log_utility"), elu},
                        {text("certainty_equivalent"), ce},
                        {text("risk_premium"), premium},
                        {text("expected_value"), ev}});
}

// --- Bodies ---

PyResult<PyValue> certainty_equivalent_exponential_utility(const PyValue& kwargs) {
  return run_body(kwargs, {{"outcomes"}, {"probabilities"}, {"risk_tolerance"}},
                  compute_certainty_equivalent_exponential_utility);
}

PyResult<PyValue> certainty_equivalent_log_utility(const PyValue& kwargs) {
  return run_body(kwargs, {{"outcomes"}, {"probabilities"}}, compute_certainty_equivalent_log_utility);
}

}  // namespace bayes
