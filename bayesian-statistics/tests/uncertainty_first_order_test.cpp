// First-order uncertainty propagation through solve: worked examples and edge cases at their 12-digit values
// with a self-check residual of 0, every refusal in check order, the runtime errors that end as internal
// errors, and the documented questions' inputs. Checks that the engine's own input conversion makes
// unreachable (a Boolean, a NaN, a text for a list, an empty list, an unknown function name) are run on the
// bodies and cores directly, as are the shared matrix checks.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "bayes/uncertainty_checks.hpp"
#include "qv/py_builtins.hpp"
#include "body_inputs.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// Runs each row through the text interface and compares the outputs as rounded decimals. Most of
// the values can be redone by hand. For a = 12 ± 0.3 and b = 4 ± 0.2 the product's two terms are 4
// × 0.3 = 1.2 and 12 × 0.2 = 2.4, and the root of 1.44 + 5.76 = 7.2 is 2.683281573.
TEST(UncertaintyFirstOrder, WorkedExamples) {
  struct Case {
    const char* key;
    // Inputs are texts, as a user would enter them, so the conversion to numbers and lists is
    // exercised too. A list may come with or without brackets: "10, 4" and "[12.3, 4.5, 7.1]" both
    // appear below.
    TextInputs inputs;
    // The text "null" is expected where a relative uncertainty would divide by a value of 0, as
    // for a power of x = 0. A power law with coefficient 0 still expects 0.05, because its
    // relative uncertainty comes from the exponents and ratios (1 × 0.1 / 2) and not from the
    // value.
    Expected outputs;
  };
  // Several rows sit where a shortcut formula would fail. With a = 0 a sum of relative
  // uncertainties would divide by zero, while the direct terms give 2 × 0.1 = 0.2 for the product.
  // With b = -2, a = 3 and rho = 0.5 the product's covariance term is -0.03, so its variance is
  // 0.0625 - 0.03 = 0.0325, but the quotient's term is +0.001875, so its variance is 0.00390625 +
  // 0.001875 = 0.00578125.
  const Case cases[] = {
      // Weighted sums.
      {"uncertainty_sum",
       {{"values", "10, 4"}, {"uncertainties", "0.3, 0.4"}, {"coefficients", "1, -1"}},
       {{"value", "6"}, {"uncertainty", "0.5"}}},
      {"uncertainty_sum",
       {{"values", "[12.3, 4.5, 7.1]"}, {"uncertainties", "[0.2, 0.1, 0.3]"}},
       {{"value", "23.9"}, {"uncertainty", "0.374165738677"}}},
      // The exactly rounded sum keeps the 1 that left-to-right addition loses.
      {"uncertainty_sum",
       {{"values", "1e16, 1, -1e16"}, {"uncertainties", "0, 0, 0"}},
       {{"value", "1"}, {"uncertainty", "0"}}},
      // Products and quotients, independent and correlated.
      {"uncertainty_product_quotient",
       {{"a", "12"}, {"ua", "0.3"}, {"b", "4"}, {"ub", "0.2"}},
       {{"product", "48"}, {"u_product", "2.683281573"}, {"quotient", "3"}, {"u_quotient", "0.167705098312"}}},
      {"uncertainty_product_quotient",
       {{"a", "5"}, {"ua", "0.1"}, {"b", "2"}, {"ub", "0.05"}},
       {{"product", "10"}, {"u_product", "0.320156211872"}, {"quotient", "2.5"}, {"u_quotient", "0.0800390529679"}}},
      {"uncertainty_product_quotient",
       {{"a", "0"}, {"ua", "0.1"}, {"b", "2"}, {"ub", "0.05"}},
       {{"product", "0"}, {"u_product", "0.2"}, {"quotient", "0"}, {"u_quotient", "0.05"}}},
      {"uncertainty_product_correlated",
       {{"a", "1"}, {"ua", "0.1"}, {"b", "1"}, {"ub", "0.1"}, {"rho", "1"}},
       {{"product", "1"}, {"u_product", "0.2"}, {"quotient", "1"}, {"u_quotient", "0"}}},
      {"uncertainty_product_correlated",
       {{"a", "1"}, {"ua", "0.1"}, {"b", "1"}, {"ub", "0.1"}, {"rho", "-1"}},
       {{"product", "1"}, {"u_product", "0"}, {"quotient", "1"}, {"u_quotient", "0.2"}}},
      {"uncertainty_product_correlated",
       {{"a", "12"}, {"ua", "0.3"}, {"b", "4"}, {"ub", "0.2"}, {"rho", "0.5"}},
       {{"product", "48"}, {"u_product", "3.17490157328"}, {"quotient", "3"}, {"u_quotient", "0.129903810568"}}},
      {"uncertainty_product_correlated",
       {{"a", "5"}, {"ua", "0.1"}, {"b", "2"}, {"ub", "0.05"}, {"rho", "0.8"}},
       {{"product", "10"}, {"u_product", "0.427200187266"}, {"quotient", "2.5"}, {"u_quotient", "0.0375"}}},
      // A negative b flips the sign of the quotient's covariance term.
      {"uncertainty_product_correlated",
       {{"a", "3"}, {"ua", "0.1"}, {"b", "-2"}, {"ub", "0.05"}, {"rho", "0.5"}},
       {{"product", "-6"}, {"u_product", "0.180277563773"}, {"quotient", "-1.5"}, {"u_quotient", "0.0760345316287"}}},
      {"uncertainty_product_correlated",
       {{"a", "3"}, {"ua", "0"}, {"b", "-2"}, {"ub", "0"}, {"rho", "0.7"}},
       {{"product", "-6"}, {"u_product", "0"}, {"quotient", "-1.5"}, {"u_quotient", "0"}}},
      // Powers.
      {"uncertainty_power",
       {{"x", "3"}, {"ux", "0.1"}, {"exponent", "2"}},
       {{"value", "9"}, {"uncertainty", "0.6"}, {"relative_uncertainty", "0.0666666666667"}}},
      {"uncertainty_power",
       {{"x", "16"}, {"ux", "0.4"}, {"exponent", "0.5"}},
       {{"value", "4"}, {"uncertainty", "0.05"}, {"relative_uncertainty", "0.0125"}}},
      {"uncertainty_power",
       {{"x", "-3"}, {"ux", "0.1"}, {"exponent", "3"}},
       {{"value", "-27"}, {"uncertainty", "2.7"}, {"relative_uncertainty", "0.1"}}},
      {"uncertainty_power",
       {{"x", "-2"}, {"ux", "0.1"}, {"exponent", "-2"}},
       {{"value", "0.25"}, {"uncertainty", "0.025"}, {"relative_uncertainty", "0.1"}}},
      {"uncertainty_power",
       {{"x", "0"}, {"ux", "0.1"}, {"exponent", "1"}},
       {{"value", "0"}, {"uncertainty", "0.1"}, {"relative_uncertainty", "null"}}},
      {"uncertainty_power",
       {{"x", "0"}, {"ux", "0.1"}, {"exponent", "2"}},
       {{"value", "0"}, {"uncertainty", "0"}, {"relative_uncertainty", "null"}}},
      {"uncertainty_power",
       {{"x", "0"}, {"ux", "0.1"}, {"exponent", "1.5"}},
       {{"value", "0"}, {"uncertainty", "0"}, {"relative_uncertainty", "null"}}},
      {"uncertainty_power",
       {{"x", "2"}, {"ux", "0.1"}, {"exponent", "0"}},
       {{"value", "1"}, {"uncertainty", "0"}, {"relative_uncertainty", "0"}}},
      {"uncertainty_power",
       {{"x", "5"}, {"ux", "0"}, {"exponent", "3"}},
       {{"value", "125"}, {"uncertainty", "0"}, {"relative_uncertainty", "0"}}},
      // Power laws.
      {"uncertainty_power_law",
       {{"coefficient", "0.5"}, {"values", "2, 3"}, {"exponents", "1, 2"}, {"uncertainties", "0.02, 0.06"}},
       {{"value", "9"}, {"uncertainty", "0.371079506306"}, {"relative_uncertainty", "0.0412310562562"}}},
      {"uncertainty_power_law",
       {{"coefficient", "1"}, {"values", "10, 4"}, {"exponents", "2, -1"}, {"uncertainties", "0.1, 0.08"}},
       {{"value", "25"}, {"uncertainty", "0.707106781187"}, {"relative_uncertainty", "0.0282842712475"}}},
      {"uncertainty_power_law",
       {{"coefficient", "0"}, {"values", "2"}, {"exponents", "1"}, {"uncertainties", "0.1"}},
       {{"value", "0"}, {"uncertainty", "0"}, {"relative_uncertainty", "0.05"}}},
      {"uncertainty_power_law",
       {{"coefficient", "-2"}, {"values", "4"}, {"exponents", "0.5"}, {"uncertainties", "0.2"}},
       {{"value", "-4"}, {"uncertainty", "0.1"}, {"relative_uncertainty", "0.025"}}},
      // Correlated linear combinations.
      {"uncertainty_linear_correlated",
       {{"values", "10, 20"}, {"uncertainties", "0.3, 0.4"}, {"correlation", "[[1, 0.5], [0.5, 1]]"},
        {"coefficients", "1, 1"}},
       {{"value", "30"}, {"uncertainty", "0.60827625303"}}},
      {"uncertainty_linear_correlated",
       {{"values", "1, 2, 3"}, {"uncertainties", "0.1, 0.1, 0.1"},
        {"correlation", "[[1, 0, 0], [0, 1, -0.5], [0, -0.5, 1]]"}},
       {{"value", "6"}, {"uncertainty", "0.141421356237"}}},
      // Singular but semi-definite: the four terms cancel exactly.
      {"uncertainty_linear_correlated",
       {{"values", "5, 5"}, {"uncertainties", "0.3, 0.3"}, {"correlation", "[[1, -1], [-1, 1]]"}},
       {{"value", "10"}, {"uncertainty", "0"}}},
      // One input, a diagonal within 1e-12 of 1: |c| u.
      {"uncertainty_linear_correlated",
       {{"values", "7"}, {"uncertainties", "0.2"}, {"correlation", "[[1.0000000000005]]"}, {"coefficients", "-3"}},
       {{"value", "-21"}, {"uncertainty", "0.6"}}},
      // Named functions.
      {"uncertainty_function", {{"x", "2.5"}, {"ux", "0.05"}, {"function", "ln"}},
       {{"value", "0.916290731874"}, {"uncertainty", "0.02"}}},
      {"uncertainty_function", {{"x", "4"}, {"ux", "0.2"}, {"function", "sqrt"}},
       {{"value", "2"}, {"uncertainty", "0.05"}}},
      {"uncertainty_function", {{"x", "0.5"}, {"ux", "0.01"}, {"function", "sin"}},
       {{"value", "0.479425538604"}, {"uncertainty", "0.0087758256189"}}},
      {"uncertainty_function", {{"x", "2"}, {"ux", "0.1"}, {"function", "cos"}},
       {{"value", "-0.416146836547"}, {"uncertainty", "0.0909297426826"}}},
      {"uncertainty_function", {{"x", "100"}, {"ux", "1"}, {"function", "log10"}},
       {{"value", "2"}, {"uncertainty", "0.00434294481903"}}},
      {"uncertainty_function", {{"x", "1"}, {"ux", "0.01"}, {"function", "tan"}},
       {{"value", "1.55740772465"}, {"uncertainty", "0.0342551882081"}}},
      // Close to the pole, but cos x (about 9.6e-5) is well away from 0.
      {"uncertainty_function", {{"x", "1.5707"}, {"ux", "0.001"}, {"function", "tan"}},
       {{"value", "10381.3274176"}, {"uncertainty", "107771.959951"}}},
      {"uncertainty_function", {{"x", "4"}, {"ux", "0.1"}, {"function", "reciprocal"}},
       {{"value", "0.25"}, {"uncertainty", "0.00625"}}},
      {"uncertainty_function", {{"x", "-2"}, {"ux", "0.1"}, {"function", "reciprocal"}},
       {{"value", "-0.5"}, {"uncertainty", "0.025"}}},
      {"uncertainty_function", {{"x", "1"}, {"ux", "0.1"}, {"function", "exp"}},
       {{"value", "2.71828182846"}, {"uncertainty", "0.271828182846"}}},
      {"uncertainty_function", {{"x", "-3"}, {"ux", "0.2"}, {"function", "exp"}},
       {{"value", "0.0497870683679"}, {"uncertainty", "0.00995741367357"}}},
      {"uncertainty_function", {{"x", "2.5"}, {"ux", "0"}, {"function", "ln"}},
       {{"value", "0.916290731874"}, {"uncertainty", "0"}}},
  };
  for (const Case& c : cases) {
    // One loop serves the whole table, so the trace is what tells which capability and inputs a
    // failure belongs to.
    SCOPED_TRACE(describe(c.key, c.inputs));
    expect_solved(solve_texts(c.key, c.inputs), c.outputs);
  }
}

// Optional inputs left out give the same answer as their defaults written out.
TEST(UncertaintyFirstOrder, AbsentOptionalInputsTakeTheirDefaults) {
  struct Case {
    const char* key;
    TextInputs without;
    // Kept apart from the other inputs so that one row yields two runs, one without this pair and
    // one with it appended. It has to spell out the default for the row's own length, here three
    // ones for three values.
    std::pair<std::string, std::string> default_input;
  };
  const Case cases[] = {
      {"uncertainty_sum", {{"values", "12.3, 4.5, 7.1"}, {"uncertainties", "0.2, 0.1, 0.3"}},
       {"coefficients", "1, 1, 1"}},
      {"uncertainty_linear_correlated",
       {{"values", "1, 2, 3"},
        {"uncertainties", "0.1, 0.2, 0.3"},
        {"correlation", "[[1, 0.2, 0], [0.2, 1, -0.5], [0, -0.5, 1]]"}},
       {"coefficients", "1, 1, 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const Solved without = solve_texts(c.key, c.without);
    // A copy, because the table is const and the row must keep its shorter form. The added input
    // goes last, so the two runs differ in nothing but its presence.
    TextInputs with = c.without;
    with.push_back(c.default_input);
    const Solved given = solve_texts(c.key, with);
    // Without this stop, two refused runs could compare as equal and the test would pass without
    // having looked at a number.
    ASSERT_EQ(without.answer.outcome, "SOLVED") << without.answer.message;
    // The loop below indexes both lists with the same i, so a difference in length has to end the
    // test first.
    ASSERT_EQ(without.answer.values.size(), given.answer.values.size());
    // Outputs are paired by position and their values compared exactly, with no tolerance: writing
    // out a coefficient of 1 must not change a single digit.
    for (std::size_t i = 0; i < given.answer.values.size(); ++i)
      EXPECT_EQ(without.answer.values[i].value, given.answer.values[i].value) << given.answer.values[i].name;
  }
}

// Shows the order of the checks by giving inputs that break several rules at once and expecting
// the message of the first. With u(a) = -0.3, u(b) = -0.2 and b = 0 the answer names u(a); with
// u(a) mended it names u(b); with both mended it names b. Moving a check in a body therefore
// changes which message a user sees, and a row here fails.
TEST(UncertaintyFirstOrder, RefusalsInCheckOrder) {
  struct Case {
    const char* key;
    TextInputs inputs;
    const char* message;
  };
  // The bounds themselves are allowed: the worked examples solve rho = 1 and rho = -1. There is no
  // visible slack beyond them, as -1.0000001 is refused. The range is tested before b = 0, so rho
  // = 1.5 with b = 0 gives this message.
  const char* correlation_range = "a correlation coefficient lies between -1 and 1";
  // Negative zero counts as zero here, which the row with "-0.0" pins down. The refusal covers the
  // product as well, although a product with b = 0 would be defined, because one answer reports
  // both results.
  const char* b_zero = "b must not be 0 (the quotient a/b)";
  // One message serves two faults: an entry of 1.5 off the diagonal and a diagonal entry of
  // 1.00001. The diagonal has a small tolerance, since the worked examples accept 1.0000000000005,
  // so 5e-13 passes and 1e-5 does not.
  const char* not_correlation = "a correlation matrix has ones on the diagonal and entries between -1 and 1";
  // The derivative p·x^(p-1) has a negative power of x when p is below 1, so it cannot be taken at
  // 0. The rows try 0.5, 0 and -1. The exponent 1 is the boundary that still solves, with the
  // uncertainty u(x) itself.
  const char* zero_base = "x must not be 0 for an exponent below 1";
  // Whole negative exponents are fine: (-2)^-2 = 0.25 is among the worked examples. It is the
  // fraction that is refused, as in -3 to the power 0.5 or -2.5, where no real value exists.
  const char* negative_base = "a negative x needs a whole-number exponent";
  // Two rows need more than a glance. In the 3 × 3 correlation matrix each pair alone is possible
  // (1 - 0.81 = 0.19), but the determinant is 0.19 - 1.539 - 1.539 = -2.888, so just the matrix as
  // a whole shows the fault. In the tan row x is the double nearest to pi/2, whose cosine is about
  // 6e-17 and not 0, so a comparison of the cosine with exactly 0 would let it through.
  const Case cases[] = {
      {"uncertainty_sum", {{"values", "10, 4"}, {"uncertainties", "0.3"}},
       "the uncertainties must have 2 values (one per entry of the other list)"},
      {"uncertainty_sum", {{"values", "10, 4"}, {"uncertainties", "0.3, -0.4"}, {"coefficients", "1"}},
       "the coefficients must have 2 values (one per entry of the other list)"},
      {"uncertainty_sum", {{"values", "12.3, 4.5"}, {"uncertainties", "0.2, -0.1"}},
       "standard uncertainties must not be negative"},
      // Products: a, b, u(a), u(b), the correlation's range, then b = 0.
      {"uncertainty_product_quotient", {{"a", "12"}, {"ua", "-0.3"}, {"b", "0"}, {"ub", "-0.2"}},
       "u(a) must not be negative"},
      {"uncertainty_product_quotient", {{"a", "12"}, {"ua", "0.3"}, {"b", "0"}, {"ub", "-0.2"}},
       "u(b) must not be negative"},
      {"uncertainty_product_quotient", {{"a", "12"}, {"ua", "0.3"}, {"b", "0"}, {"ub", "0.2"}}, b_zero},
      {"uncertainty_product_quotient", {{"a", "12"}, {"ua", "0.3"}, {"b", "-0.0"}, {"ub", "0.2"}}, b_zero},
      {"uncertainty_product_correlated", {{"a", "12"}, {"ua", "0.3"}, {"b", "0"}, {"ub", "0.2"}, {"rho", "0"}}, b_zero},
      {"uncertainty_product_correlated", {{"a", "12"}, {"ua", "0.3"}, {"b", "0"}, {"ub", "0.2"}, {"rho", "1.5"}},
       correlation_range},
      {"uncertainty_product_correlated", {{"a", "12"}, {"ua", "0.3"}, {"b", "4"}, {"ub", "0.2"}, {"rho", "-1.0000001"}},
       correlation_range},
      // Powers: x, u(x) and the exponent, then the zero and the negative base.
      {"uncertainty_power", {{"x", "3"}, {"ux", "-0.1"}, {"exponent", "0.5"}}, "u(x) must not be negative"},
      {"uncertainty_power", {{"x", "0"}, {"ux", "0.1"}, {"exponent", "0.5"}}, zero_base},
      {"uncertainty_power", {{"x", "0"}, {"ux", "0.1"}, {"exponent", "0"}}, zero_base},
      {"uncertainty_power", {{"x", "0"}, {"ux", "0.1"}, {"exponent", "-1"}}, zero_base},
      {"uncertainty_power", {{"x", "-3"}, {"ux", "0.1"}, {"exponent", "0.5"}}, negative_base},
      {"uncertainty_power", {{"x", "-3"}, {"ux", "0.1"}, {"exponent", "-2.5"}}, negative_base},
      // Power laws: the lists, then positive values before non-negative uncertainties.
      {"uncertainty_power_law",
       {{"coefficient", "1"}, {"values", "2, 3"}, {"exponents", "1, 2, 3"}, {"uncertainties", "1"}},
       "the exponents must have 2 values (one per entry of the other list)"},
      {"uncertainty_power_law",
       {{"coefficient", "1"}, {"values", "2, 3"}, {"exponents", "1, 2"}, {"uncertainties", "1"}},
       "the uncertainties must have 2 values (one per entry of the other list)"},
      {"uncertainty_power_law",
       {{"coefficient", "1"}, {"values", "-2.0, 3.0"}, {"exponents", "1, 2"}, {"uncertainties", "0.1, -0.1"}},
       "a power law needs positive values"},
      {"uncertainty_power_law",
       {{"coefficient", "1"}, {"values", "2, 0"}, {"exponents", "1, 2"}, {"uncertainties", "0.1, 0.1"}},
       "a power law needs positive values"},
      {"uncertainty_power_law",
       {{"coefficient", "1"}, {"values", "2, 3"}, {"exponents", "1, 2"}, {"uncertainties", "0.1, -0.1"}},
       "uncertainties must not be negative"},
      // Correlated sums: the lists, the matrix's shape, negative uncertainties, the range, then the matrix checks.
      {"uncertainty_linear_correlated",
       {{"values", "1, 2"}, {"uncertainties", "0.1, -0.1, 0.1"}, {"correlation", "[[1, 0], [0, 1]]"}},
       "the uncertainties must have 2 values (one per entry of the other list)"},
      {"uncertainty_linear_correlated",
       {{"values", "1, 2"}, {"uncertainties", "0.1, 0.1"}, {"correlation", "[[1, 0], [0, 1]]"},
        {"coefficients", "1, 1, 1"}},
       "the coefficients must have 2 values (one per entry of the other list)"},
      {"uncertainty_linear_correlated",
       {{"values", "1, 2"}, {"uncertainties", "-0.1, 0.1"}, {"correlation", "[[1, 0, 0], [0, 1, 0], [0, 0, 1]]"}},
       "the correlation matrix must have 2 rows"},
      {"uncertainty_linear_correlated",
       {{"values", "1, 2"}, {"uncertainties", "-0.1, 0.1"}, {"correlation", "[[1, 0, 0], [0, 1, 0]]"}},
       "the correlation matrix must have 2 columns"},
      {"uncertainty_linear_correlated",
       {{"values", "1, 2"}, {"uncertainties", "-0.1, 0.1"}, {"correlation", "[[1, 1.5], [1.5, 1]]"}},
       "uncertainties must not be negative"},
      {"uncertainty_linear_correlated",
       {{"values", "1, 2"}, {"uncertainties", "0.1, 0.1"}, {"correlation", "[[1, 1.5], [1.5, 1]]"}}, not_correlation},
      {"uncertainty_linear_correlated",
       {{"values", "1, 2"}, {"uncertainties", "0.1, 0.1"}, {"correlation", "[[1.00001, 0], [0, 1]]"}}, not_correlation},
      {"uncertainty_linear_correlated",
       {{"values", "1, 2"}, {"uncertainties", "0.1, 0.1"}, {"correlation", "[[1, 0.5], [0.4, 1]]"}},
       "the correlation matrix must be symmetric"},
      {"uncertainty_linear_correlated",
       {{"values", "1, 2, 3"}, {"uncertainties", "0.1, 0.1, 0.1"},
        {"correlation", "[[1, 0.9, 0.9], [0.9, 1, -0.9], [0.9, -0.9, 1]]"}},
       "the correlation matrix must be positive semi-definite"},
      // Named functions: x and u(x) before any test of the function, then the domains.
      {"uncertainty_function", {{"x", "-2.5"}, {"ux", "-0.1"}, {"function", "ln"}}, "u(x) must not be negative"},
      {"uncertainty_function", {{"x", "-2.5"}, {"ux", "0.05"}, {"function", "ln"}}, "ln needs x > 0"},
      {"uncertainty_function", {{"x", "0"}, {"ux", "0.05"}, {"function", "log10"}}, "log10 needs x > 0"},
      {"uncertainty_function", {{"x", "0"}, {"ux", "0.05"}, {"function", "sqrt"}}, "sqrt needs x > 0"},
      {"uncertainty_function", {{"x", "0"}, {"ux", "0.05"}, {"function", "reciprocal"}}, "1/x needs x != 0"},
      {"uncertainty_function", {{"x", "-0.0"}, {"ux", "0.05"}, {"function", "reciprocal"}}, "1/x needs x != 0"},
      {"uncertainty_function", {{"x", "1.5707963267948966"}, {"ux", "0.01"}, {"function", "tan"}},
       "tan is undefined at this x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    const Solved s = solve_texts(c.key, c.inputs);
    // EXPECT and not ASSERT, so a wrong message in one row still lets the remaining rows run and
    // report.
    EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
    // The table holds the wording raised by the body, and invalid_text builds the complete answer
    // text from it and the capability's key. The comparison is on the whole text, so a change of
    // wording in a body has to be repeated here.
    EXPECT_EQ(s.answer.message, invalid_text(c.key, c.message));
  }
}

// Results beyond the double range, and divisions by powers that underflow to 0, are the value runtime's
// errors: the answer refuses the inputs as of extreme size. So is a variance that an overflowed term makes
// NaN (infinity times a zero correlation), which must not read as 0.
TEST(UncertaintyFirstOrder, RuntimeRangeErrorsRefuseTheInputs) {
  // No message is stored, because these rows claim no more than the outcome. The inputs pass the
  // capabilities' own checks and fail later, in the arithmetic.
  struct Case {
    const char* key;
    TextInputs inputs;
  };
  // Each row fails at a particular step. The square of 1e200 overflows, and the square of b =
  // 1e-200 underflows to 0 and is then divided by. For b = 1e103 the square still fits (1e206) but
  // the cube does not (1e309). For a = 1e308 and b = 1.5 the product 1.5e308 fits, while twice
  // that does not. exp(710) is about 2.2e308, just past the largest double of about 1.8e308.
  const Case cases[] = {
      {"uncertainty_sum", {{"values", "1, 2"}, {"uncertainties", "1e200, 1"}}},
      {"uncertainty_product_quotient", {{"a", "1"}, {"ua", "0.1"}, {"b", "1e-200"}, {"ub", "0.1"}}},
      {"uncertainty_product_quotient", {{"a", "1"}, {"ua", "0.1"}, {"b", "1e103"}, {"ub", "0.1"}}},
      {"uncertainty_product_quotient", {{"a", "1e308"}, {"ua", "1e-10"}, {"b", "1.5"}, {"ub", "1e-200"}}},
      {"uncertainty_linear_correlated",
       {{"values", "1, 1"}, {"uncertainties", "1e200, 1e200"}, {"correlation", "[[1, 0], [0, 1]]"}}},
      {"uncertainty_power", {{"x", "10"}, {"ux", "0.1"}, {"exponent", "400"}}},
      {"uncertainty_power_law",
       {{"coefficient", "1"}, {"values", "10"}, {"exponents", "400"}, {"uncertainties", "0.1"}}},
      {"uncertainty_function", {{"x", "710"}, {"ux", "0.1"}, {"function", "exp"}}},
      {"uncertainty_function", {{"x", "1e-200"}, {"ux", "0.1"}, {"function", "reciprocal"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    EXPECT_EQ(solve_texts(c.key, c.inputs).answer.outcome, "INVALID_INPUT");
  }
}

// Every SOLVED documented question of these capabilities, and each of its checks, solves with its inputs.
TEST(UncertaintyFirstOrder, DocumentedQuestionsSolve) {
  // Counts the solves so that the check at the end can tell a passing run from one in which no
  // form matched and the loops did nothing.
  int solved = 0;
  for (const qv::json::Value& form : bundled_model().forms) {
    const qv::json::Value* key = form.find("key");
    const qv::json::Value* outcome = form.find("outcome");
    // The null tests come first because the later conditions dereference both pointers. Calling
    // rfind with position 0 can match nowhere but at the start, so it works as a prefix test: a
    // key with "uncertainty_" further in, such as "type_b_standard_uncertainty" followed by a
    // suffix, would be skipped.
    if (!key || !outcome || outcome->as_string() != "SOLVED" || key->as_string().rfind("uncertainty_", 0) != 0) continue;
    // The question's own inputs come first and those of its checks follow, so a form with two
    // checks leads to three solves. The entries are pointers into the model's JSON, which avoids
    // copying the input sets.
    std::vector<const qv::json::Value*> input_sets{form.find("inputs")};
    for (const qv::json::Value& check : form.find("checks")->items()) input_sets.push_back(check.find("inputs"));
    for (const qv::json::Value* set : input_sets) {
      TextInputs inputs;
      // A number is passed on as its text and not through a double, because the solver is fed
      // texts in the first place. An input that is not a string is taken to be a number.
      for (const auto& [name, value] : set->members())
        inputs.emplace_back(name, value.is_string() ? value.as_string() : value.number_text());
      SCOPED_TRACE(describe(key->as_string(), inputs));
      EXPECT_EQ(solve_texts(key->as_string(), inputs).answer.outcome, "SOLVED");
      // EXPECT does not leave the loop, so this counts attempted solves, including those that
      // failed.
      ++solved;
    }
  }
  // A renamed key prefix or an empty list of forms would otherwise make this test pass without
  // solving anything.
  EXPECT_GT(solved, 0);
}

// Rows are built one by one and their lengths are not compared, which the tests rely on to make
// ragged input such as {{1, 2}, {3}}.
PyValue matrix(std::initializer_list<std::initializer_list<double>> rows) {
  std::vector<PyValue> out;
  for (auto row : rows) out.push_back(floats(row));
  return qv::make_list(std::move(out));
}

// The bodies and cores are called while the table is being built, so by the time the loop starts
// the results are fixed and the loop just compares errors. Inputs with two faults show the order
// here as well: a NaN among two values is reported before the mismatch with a single uncertainty.
TEST(UncertaintyFirstOrder, ChecksBeyondTheEnginesConversion) {
  // A Boolean is kept as a separate case because Python counts True as the number 1. The checks
  // must refuse it all the same, and they report it as not being a finite number.
  const PyValue one = PyValue::from_float(1.0), two = PyValue::from_float(2.0), yes = PyValue::from_bool(true);
  // The cores take None for an optional input that was left out, here the correlation and the
  // coefficients, so rows that aim at another argument pass it to keep that one out of the way.
  const PyValue none = PyValue::none(), text = qv::make_str("1, 2");
  const PyValue inf = PyValue::from_float(std::numeric_limits<double>::infinity());
  // This is a runtime value, for arguments that take one directly. The lists and matrices below
  // are built from plain doubles, which is why they use the NAN macro instead.
  const PyValue nan = PyValue::from_float(std::numeric_limits<double>::quiet_NaN());
  // Its size fits the two values it is used with, so the empty coefficient list is the one fault
  // left in that row.
  const PyValue identity = matrix({{1, 0}, {0, 1}});
  struct Case {
    const char* what;
    qv::PyResult<PyValue> result;
    const char* message;
  };
  // Some rows prove an acceptance through a later refusal. The tuple of values gets as far as the
  // negative uncertainty, so a tuple is read like a list. The ragged matrix comes with an
  // uncertainty of -1 and is still reported as not rectangular, so the shape is settled first.
  // "LN" at x = 0 is called unknown and not out of domain, so names are matched with regard to
  // case.
  const Case cases[] = {
      {"values a text", uncertainty_sum(kwargs({{"values", text}, {"uncertainties", floats({1})}})),
       "the values must be a list of numbers"},
      {"NaN value", uncertainty_sum(kwargs({{"values", floats({1, NAN})}, {"uncertainties", floats({1})}})),
       "the values must be a finite number"},
      {"no values", uncertainty_sum(kwargs({{"values", floats({})}, {"uncertainties", floats({})}})),
       "the values needs at least 1 values"},
      {"no uncertainties", uncertainty_sum(kwargs({{"values", floats({1})}, {"uncertainties", floats({})}})),
       "the uncertainties needs at least 1 values"},
      {"Bool coefficient",
       uncertainty_sum(kwargs({{"values", floats({1})}, {"uncertainties", floats({1})},
                               {"coefficients", qv::make_list({yes})}})),
       "the coefficients must be a finite number"},
      {"a tuple of values",
       uncertainty_sum(kwargs({{"values", qv::make_tuple({one, two})}, {"uncertainties", floats({-1, 1})}})),
       "standard uncertainties must not be negative"},
      {"Bool a", product_quotient_core(yes, one, one, one, none), "a must be a finite number"},
      {"infinite b", product_quotient_core(one, one, inf, one, none), "b must be a finite number"},
      {"NaN u(a)", product_quotient_core(one, nan, one, one, none), "u(a) must be a finite number"},
      {"text u(b)", product_quotient_core(one, one, one, text, none), "u(b) must be a finite number"},
      {"NaN correlation", product_quotient_core(one, one, one, one, nan), "the correlation must be a finite number"},
      {"negative zero b", product_quotient_core(one, one, PyValue::from_float(-0.0), one, none),
       "b must not be 0 (the quotient a/b)"},
      {"NaN x", uncertainty_power(kwargs({{"x", nan}, {"ux", one}, {"exponent", one}})), "x must be a finite number"},
      {"Bool u(x)", uncertainty_power(kwargs({{"x", one}, {"ux", yes}, {"exponent", one}})),
       "u(x) must be a finite number"},
      {"infinite exponent", uncertainty_power(kwargs({{"x", one}, {"ux", one}, {"exponent", inf}})),
       "the exponent must be a finite number"},
      {"NaN coefficient", power_law_core(nan, floats({1}), floats({1}), floats({1})),
       "the coefficient must be a finite number"},
      {"exponents a text", power_law_core(one, floats({1}), text, floats({1})),
       "the exponents must be a list of numbers"},
      {"no values", power_law_core(one, floats({}), floats({}), floats({})), "the values needs at least 1 values"},
      {"correlation a text", correlated_linear_uncertainty(floats({1, 2}), floats({1, 1}), text, none),
       "the correlation matrix must be a matrix (rows of numbers)"},
      {"NaN correlation entry",
       correlated_linear_uncertainty(floats({1, 2}), floats({1, 1}), matrix({{1, NAN}, {0, 1}}), none),
       "the correlation matrix must be a finite number"},
      {"ragged correlation",
       correlated_linear_uncertainty(floats({1, 2}), floats({-1, 1}), matrix({{1, 2}, {3}}), none),
       "the correlation matrix must be rectangular"},
      {"empty coefficients", correlated_linear_uncertainty(floats({1, 2}), floats({1, 1}), identity, floats({})),
       "the coefficients needs at least 1 values"},
      {"Bool x", named_function_uncertainty(yes, one, qv::make_str("exp")), "x must be a finite number"},
      {"infinite u(x)", named_function_uncertainty(one, inf, qv::make_str("exp")), "u(x) must be a finite number"},
      {"unknown function", named_function_uncertainty(one, one, qv::make_str("cosh")),
       "function must be one of exp, ln, log10, sqrt, sin, cos, tan, reciprocal"},
      // The domain tests never match a name outside the list, so a bad x for it passes them.
      {"unknown function at 0", named_function_uncertainty(PyValue::from_float(0.0), one, qv::make_str("LN")),
       "function must be one of exp, ln, log10, sqrt, sin, cos, tan, reciprocal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // error() has a meaning just when there is no value, so a result that was unexpectedly
    // accepted must end the test here, before the next line reads it.
    ASSERT_FALSE(c.result.has_value());
    EXPECT_EQ(c.result.error(), qv::PyError::value(c.message));
  }
}

// A missing required input surfaces as a key error that carries the input's name, unlike a present
// but bad input, which gives a value error. Where several are missing the first one read is named:
// with the coefficient alone, the power law reports 'values' and not 'exponents' or
// 'uncertainties'.
TEST(UncertaintyFirstOrder, BodiesReadRequiredInputsBySubscript) {
  const PyValue one = PyValue::from_float(1.0);
  struct Case {
    const char* what;
    qv::PyResult<PyValue> result;
    // The single quotes belong to the expected text, as Python shows a missing string key by its
    // repr.
    const char* key_repr;
  };
  const Case cases[] = {
      {"sum without uncertainties", uncertainty_sum(kwargs({{"values", floats({1})}})), "'uncertainties'"},
      {"product without ub", uncertainty_product_quotient(kwargs({{"a", one}, {"ua", one}, {"b", one}})), "'ub'"},
      {"power law without values", uncertainty_power_law(kwargs({{"coefficient", one}})), "'values'"},
      {"correlated sum without correlation",
       uncertainty_linear_correlated(kwargs({{"values", floats({1})}, {"uncertainties", floats({1})}})),
       "'correlation'"},
      {"function without function", uncertainty_function(kwargs({{"x", one}, {"ux", one}})), "'function'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.result.has_value());
    EXPECT_EQ(c.result.error(), qv::PyError::key(c.key_repr));
  }
  // The correlation is declared required, yet its absence reads as independence.
  auto without_rho =
      uncertainty_product_correlated(kwargs({{"a", PyValue::from_float(12)}, {"ua", PyValue::from_float(0.3)},
                                             {"b", PyValue::from_float(4)}, {"ub", PyValue::from_float(0.2)}}));
  ASSERT_TRUE(without_rho.has_value());
  // The same figure as for the independent product, where the variance is 7.2. Its unrounded root
  // is 2.68328157299975, which differs by about 2.5e-13, far more than the few last-place units
  // EXPECT_DOUBLE_EQ allows. The comparison therefore also shows that the body returns its output
  // already rounded to 12 digits.
  EXPECT_DOUBLE_EQ(qv::py_getitem(*without_rho, qv::make_str("u_product"))->as_float(), 2.683281573);
}

TEST(UncertaintyChecks, NonNegativeNumbers) {
  EXPECT_EQ(require_nonnegative(PyValue::from_int(0), "u(a)")->as_float(), 0.0);
  // Negative zero is not below zero, so it passes. The two zeros compare equal, which means this
  // line does not settle which sign comes back.
  EXPECT_EQ(require_nonnegative(PyValue::from_float(-0.0), "u(a)")->as_float(), 0.0);
  // There is no tolerance for single numbers: a negative value as small as 1e-300 is refused. The
  // matrix check below differs, as it lets a tiny negative diagonal through.
  EXPECT_EQ(require_nonnegative(PyValue::from_float(-1e-300), "u(a)").error(),
            qv::PyError::value("u(a) must not be negative"));
  // False would be an acceptable 0 if it were read as a number, so the type has to be tested
  // before the sign.
  EXPECT_EQ(require_nonnegative(PyValue::from_bool(false), "u(a)").error(),
            qv::PyError::value("u(a) must be a finite number"));
}

// Probes both sides of each tolerance in the matrix check: symmetry, negative diagonals and what
// remains beside a zero pivot. Loosening or tightening one of these limits should turn a row from
// accepted to refused or back.
TEST(UncertaintyChecks, CovarianceMatrices) {
  struct Case {
    const char* what;
    PyValue matrix;
    const char* message;  // nullptr: accepted
  };
  // The symmetry rows fit a tolerance of 1e-12 times the larger of 1 and the biggest diagonal
  // entry: at 100 a gap of 5e-11 is below 1e-10 and passes, while at 1 a gap of 2e-12 fails.
  // Elimination explains the definiteness rows: {{1, 2}, {2, 1}} leaves 1 - 4 = -3 after the first
  // pivot, {{1, 1}, {1, 1}} leaves exactly 0, and the 3 × 3 matrix has the pivots 4, 1 and 0.8.
  const Case cases[] = {
      {"identity", matrix({{1, 0}, {0, 1}}), nullptr},
      {"not square", matrix({{1, 0}}), "S must be square"},
      {"ragged", matrix({{1, 0}, {0}}), "S must be square"},
      {"singular, semi-definite", matrix({{1, 1}, {1, 1}}), nullptr},
      {"eigenvalue -1", matrix({{1, 2}, {2, 1}}), "S must be positive semi-definite"},
      {"asymmetric", matrix({{0.04, 0.114}, {0.01, 0.09}}), "S must be symmetric"},
      // Zero pivots: a residual below them up to 1e-9 passes.
      {"zero pivot, small residual", matrix({{0, 1e-10}, {1e-10, 0}}), nullptr},
      {"zero pivot, large residual", matrix({{0, 1e-8}, {1e-8, 0}}), "S must be positive semi-definite"},
      {"slightly negative", matrix({{-1e-13}}), nullptr},
      {"negative", matrix({{-2e-12}}), "S must be positive semi-definite"},
      // The symmetry tolerance grows with the largest diagonal entry, and is absolute below 1.
      {"asymmetry within a scaled tolerance", matrix({{100, 1}, {1.00000000005, 100}}), nullptr},
      {"asymmetry of 2e-12 at scale 1", matrix({{1, 0.5}, {0.500000000002, 1}}), "S must be symmetric"},
      {"asymmetry of 1e-12 at scale 1", matrix({{0.5, 0.25}, {0.25 + 1e-12, 0.5}}), nullptr},
      {"three by three", matrix({{4, 2, 0.4}, {2, 2, 0.6}, {0.4, 0.6, 1}}), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The second argument is the name that opens the messages, which is why the expected texts
    // start with "S".
    auto result = require_covariance_matrix(c.matrix, "S");
    if (c.message) {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error(), qv::PyError::value(c.message));
    } else {
      ASSERT_TRUE(result.has_value()) << result.error().text();
      // An identity test, not one of equality: an accepted matrix comes back as the same object.
      // An asymmetry or a negative entry within tolerance is therefore still in it, and a caller
      // must not expect a cleaned-up copy.
      EXPECT_TRUE(qv::py_is(*result, c.matrix));
    }
  }
}

}  // namespace
}  // namespace bayes
