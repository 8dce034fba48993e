// The output guards on their own: which results pass, which are refused and with what words, and which runtime
// failures are told as properties of the inputs.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bayes/output_guards.hpp"
#include "qv/py_repr.hpp"
#include "qv/py_error.hpp"
#include "qv/py_value.hpp"

namespace bayes {
namespace {

using qv::PyError;
using qv::PyErrorKind;
using qv::PyValue;

// Drives guard_outputs and explain_range_failure from tables, without solving anything: results
// are built by hand with F and dict, so a case can hold a value that a sound computation would
// hardly produce, such as a probability of 220. Results pass through shown, which turns a passed
// dict or a refusal into one text, so a single column of expected strings serves both outcomes.
// Errors are compared as PyError values instead.
PyValue F(double x) { return PyValue::from_float(x); }

// The pairs keep the order in which a case writes them, and the expected texts rely on it:
// 'posterior' stands before 'posterior_odds' on both sides.
PyValue dict(std::vector<std::pair<const char*, PyValue>> items) {
  std::vector<std::pair<PyValue, PyValue>> pairs;
  for (auto& [k, v] : items) pairs.emplace_back(qv::make_str(k), std::move(v));
  return qv::make_dict(std::move(pairs));
}

// The prefix keeps a refusal from being mistaken for a dict's text, which starts with a brace. A
// value whose repr fails gives "?", which matches no expected text, so the case fails instead of
// crashing.
std::string shown(const qv::PyResult<PyValue>& r) {
  if (!r) return "refused: " + r.error().text();
  auto text = qv::value_repr(*r);
  return text ? *text : "?";
}

// The size of the excess decides: -3.5e-13 is moved to 0.0 and 1.00000000001 to 1.0, while 220 and
// -2.1 are refused. The key matters as well: an infinite probability is refused, an infinite
// posterior_odds passes.
TEST(OutputGuards, RefuseValuesOutsideTheirDomainAndClampRoundingNoise) {
  const double inf = std::numeric_limits<double>::infinity();
  // Already includes the "refused: " that shown adds, so a case appends just the output's name and
  // complaint.
  const char* beyond = "refused: these inputs are outside the range where this computation holds its digits: ";
  struct Case {
    const char* key;
    PyValue result;
    std::string want;
  };
  const Case cases[] = {
      {"beta_binomial_evidence", dict({{"marginal_likelihood", F(0.25)}}), "{'marginal_likelihood': 0.25}"},
      {"beta_binomial_evidence", dict({{"marginal_likelihood", F(220)}}),
       std::string(beyond) + "marginal_likelihood came out as 220, not a probability"},
      {"beta_binomial_predictive", dict({{"probability", F(-3.5e-13)}}), "{'probability': 0.0}"},
      {"sobol_indices_g_function", dict({{"first_order", qv::make_list({F(1.00000000001), F(0.5)})}}),
       "{'first_order': [1.0, 0.5]}"},
      {"kl_divergence_beta", dict({{"kl", F(-2.1)}}), std::string(beyond) + "kl came out negative (-2.1)"},
      {"monte_carlo_sample_size", dict({{"draws", PyValue::from_int(0)}}),
       std::string(beyond) + "draws came out as 0, below 1"},
      {"kl_divergence_normal", dict({{"kl_1_to_2", F(std::nan(""))}}),
       std::string(beyond) + "kl_1_to_2 is not a number"},
      {"odds_to_probability", dict({{"probability", F(inf)}}),
       std::string(beyond) + "probability is beyond the double-precision range"},
      // Documented: infinite odds are shown as null; an output without a value stays as it is.
      {"sequential_test_posterior", dict({{"posterior", F(1.0)}, {"posterior_odds", F(inf)}}),
       "{'posterior': 1.0, 'posterior_odds': inf}"},
      {"map_beta_binomial", dict({{"mle", PyValue::none()}}), "{'mle': None}"},
      {"jeffreys_interval", dict({{"lower", F(0.3)}, {"upper", F(0.2)}}),
       std::string(beyond) + "lower came out above upper"},
      {"beta_credible_interval", dict({{"lower", F(0.2)}, {"upper", F(0.3)}, {"median", F(0.4)}}),
       std::string(beyond) + "median came out outside its interval"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(guard_outputs(c.key, c.result)), c.want) << c.key;
}

// The kind of an error alone doesn't settle its fate: two value errors are recognised by their
// exact text and a third passes, and of the two unsupported errors one is reworded as a value
// error.
TEST(OutputGuards, RangeFailuresOfTheArithmeticAreToldAsInputsOfExtremeSize) {
  const std::string range =
      "these inputs take the arithmetic beyond the range of double-precision numbers (magnitudes from about 1e-308 "
      "to 1e308); give inputs of more ordinary size";
  struct Case {
    PyError error;
    PyError want;
  };
  const Case cases[] = {
      {PyError::overflow(), PyError::value(range)},
      {PyError::zero_division(), PyError::value(range)},
      {PyError::other("ArithmeticError"), PyError::value(range)},
      {PyError::value("math range error"), PyError::value(range)},
      {PyError::value("math domain error"),
       PyError::value("these inputs lead to a logarithm of a number that is not positive or a square root of a "
                      "negative number")},
      {PyError::unsupported("an integer beyond 64 bits"),
       PyError::value("these inputs need whole numbers beyond the 64-bit range; give smaller counts")},
      // Everything else passes unchanged: the procedure's own words, and the work limit for its caller.
      {PyError::value("alpha must be positive"), PyError::value("alpha must be positive")},
      {PyError::unsupported("work limit"), PyError::unsupported("work limit")},
      {PyError::key("alpha"), PyError::key("alpha")},
  };
  // Four cases expect the same range text, so a failure prints the error that went in.
  for (const Case& c : cases) EXPECT_EQ(explain_range_failure(c.error), c.want) << qv::debug_py_error(c.error);
}

}  // namespace
}  // namespace bayes
