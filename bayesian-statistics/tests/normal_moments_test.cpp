// Exact moments of a product of normals, of a polynomial of a normal variable and of the exponential of one,
// through solve: worked examples at 12 significant digits with a self-check residual of 0, every refusal in
// check order, and the runtime errors that these procedures leave unguarded. Checks that the engine's own
// input conversion makes unreachable run on the computations.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// Argument order is mean then standard deviation for x, then the same for y. The values stay text,
// because solve_texts takes its inputs as text and the conversion to numbers is part of what these
// tests exercise.
TextInputs product(const char* mx, const char* sx, const char* my, const char* sy) {
  return {{"mean_x", mx}, {"sd_x", sx}, {"mean_y", my}, {"sd_y", sy}};
}
// The coefficients are one comma-separated text in ascending powers, constant term first: "0, 0,
// 1" is X^2 and "5" is a constant.
TextInputs polynomial(const char* c, const char* mean, const char* sd) {
  return {{"coefficients", c}, {"mean", mean}, {"sd", sd}};
}
TextInputs lognormal(const char* mu, const char* sigma) { return {{"mu", mu}, {"sigma", sigma}}; }

// The product variance is mx^2 sy^2 + my^2 sx^2 + sx^2 sy^2, and the first-order one drops the
// last term. For means 10 and 5 with sds 1 and 2 that gives 400 + 25 + 4 = 429 against 425. With
// both means 0 the first-order sd is therefore 0 while the exact one is 1. For 1 + 2Z + 3Z^2 the
// mean is 1 + 3 = 4 and the variance 4 + 9 * 2 = 22.
TEST(NormalMoments, WorkedExamples) {
  struct Case {
    const char* key;
    TextInputs inputs;
    Expected outputs;
  };
  const char* P = "product_of_normals_exact_moments";
  const char* Q = "polynomial_of_normal_moments";
  const char* L = "lognormal_propagation";
  const Case cases[] = {
      {P, product("0", "1", "0", "1"), {{"exact_mean", "0.0"}, {"exact_sd", "1.0"}, {"first_order_sd", "0.0"}}},
      // sqrt(429) and sqrt(425)
      {P, product("10", "1", "5", "2"),
       {{"exact_mean", "50.0"}, {"exact_sd", "20.7123151772"}, {"first_order_sd", "20.6155281281"}}},
      // sqrt(4.37) and sqrt(4.36)
      {P, product("-3", "0.5", "4", "0.2"),
       {{"exact_mean", "-12.0"}, {"exact_sd", "2.09045449604"}, {"first_order_sd", "2.08806130178"}}},
      {Q, polynomial("1, 2, 3", "0", "1"), {{"mean", "4.0"}, {"variance", "22.0"}, {"sd", "4.69041575982"}}},
      {Q, polynomial("0, 0, 1", "2", "0.5"), {{"mean", "4.25"}, {"variance", "4.125"}, {"sd", "2.03100960116"}}},
      {Q, polynomial("5", "1", "3"), {{"mean", "5.0"}, {"variance", "0.0"}, {"sd", "0.0"}}},
      {Q, polynomial("0, 1", "3", "2"), {{"mean", "3.0"}, {"variance", "4.0"}, {"sd", "2.0"}}},
      // E[Z^12] - E[Z^6]^2 = 10395 - 225
      {Q, polynomial("0, 0, 0, 0, 0, 0, 1", "0", "1"), {{"mean", "15.0"}, {"variance", "10170.0"}, {"sd", "100.846417884"}}},
      // X^3 at mean 1, sd 1: E = 1 + 3 = 4, Var = E[X^6] - 16 = 76 - 16.
      {Q, polynomial("0, 0, 0, 1", "1", "1"), {{"mean", "4.0"}, {"variance", "60.0"}, {"sd", "7.74596669241"}}},
      {L, lognormal("0", "1"),
       {{"exact_mean", "1.6487212707"}, {"exact_sd", "2.1611974159"}, {"first_order_mean", "1.0"},
        {"first_order_sd", "1.0"}}},
      {L, lognormal("1", "0.5"),
       {{"exact_mean", "3.08021684892"}, {"exact_sd", "1.64157184562"}, {"first_order_mean", "2.71828182846"},
        {"first_order_sd", "1.35914091423"}}},
      // mu + sigma^2 exactly 700 is still computed.
      {L, lognormal("699", "1"),
       {{"exact_mean", "6.1516283726e+303"}, {"exact_sd", "8.06375436448e+303"}, {"first_order_mean", "3.73115121514e+303"},
        {"first_order_sd", "3.73115121514e+303"}}},
  };
  for (const Case& c : cases) {
    // Adds the key and inputs to a failure message raised in this iteration, since the rows share
    // the same assertion lines.
    SCOPED_TRACE(describe(c.key, c.inputs));
    expect_solved(solve_texts(c.key, c.inputs), c.outputs);
  }
}

// Rows with two bad inputs fix the order of the checks. With sd_x -1 and sd_y 0 the message names
// sd_x, and eight coefficients with sd -1 are refused for the degree, not for the sd. The two
// overflow rows lie just past the bound of 700 on mu + sigma^2: 699.5 + 1 = 700.5, and 1 + 27^2 =
// 730.
TEST(NormalMoments, Refusals) {
  struct Case {
    const char* key;
    TextInputs inputs;
    const char* message;
  };
  const char* P = "product_of_normals_exact_moments";
  const char* Q = "polynomial_of_normal_moments";
  const char* L = "lognormal_propagation";
  const Case cases[] = {
      {P, product("10", "0", "5", "2"), "sd_x must be positive"},
      {P, product("10", "1", "5", "-2"), "sd_y must be positive"},
      {P, product("10", "-1", "5", "0"), "sd_x must be positive"},
      // Eight coefficients are refused even when the last is 0.
      {Q, polynomial("1, 0, 0, 0, 0, 0, 0, 0", "0", "1"), "at most degree 6 (7 coefficients)"},
      {Q, polynomial("1, 2, 3, 4, 5, 6, 7, 8", "0", "-1"), "at most degree 6 (7 coefficients)"},
      {Q, polynomial("1, 2, 3", "0", "0"), "the standard deviation must be positive"},
      {Q, polynomial("1, 2, 3", "0", "-1"), "the standard deviation must be positive"},
      {L, lognormal("0", "-1"), "sigma must be positive"},
      {L, lognormal("0", "0"), "sigma must be positive"},
      {L, lognormal("699.5", "1"), "the result overflows"},
      {L, lognormal("1", "27"), "the result overflows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    const Solved s = solve_texts(c.key, c.inputs);
    EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
    // The whole message is compared, so rewording a refusal in a procedure means changing its row
    // here too.
    EXPECT_EQ(s.answer.message, invalid_text(c.key, c.message));
  }
}

// Wraps a double directly as a Float value, which lets the tests hand infinities and NaN to a
// computation.
PyValue num(double x) { return PyValue::from_float(x); }
// An empty list is allowed and gives an empty Python list, which the "no coefficients" row relies
// on.
PyValue floats(std::initializer_list<double> xs) {
  std::vector<PyValue> values;
  for (double x : xs) values.push_back(num(x));
  return qv::make_list(std::move(values));
}
// Builds the single dict argument that lognormal_propagation takes. A name left out of items is
// simply absent from the dict, which is how the missing sigma below is produced.
PyValue kwargs(std::vector<std::pair<const char*, PyValue>> items) {
  std::vector<std::pair<PyValue, PyValue>> pairs;
  for (auto& [name, value] : items) pairs.emplace_back(qv::make_str(name), value);
  return qv::make_dict(std::move(pairs));
}

// These rows call the computations directly instead of going through solve_texts. Several carry a
// second bad input to pin the order: with no coefficients, a NaN mean and sd -1, the empty list is
// what gets reported.
TEST(NormalMoments, ChecksBeyondTheEnginesConversion) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  // The Bool rows expect the "finite number" refusal, so True must not be taken as the number 1.
  const PyValue one = num(1), T = PyValue::from_bool(true);
  struct Case {
    const char* what;
    // Holds the outcome of a call made while the table is being built. All the calls have run
    // before the loop starts, so a crash inside one of them carries no trace text.
    qv::PyResult<PyValue> result;
    const char* message;
  };
  const Case cases[] = {
      {"Bool mean_x", product_of_normals_moments(T, one, one, one), "mean_x must be a finite number"},
      // Both means are checked before either standard deviation.
      {"sd_x 0, mean_y infinite", product_of_normals_moments(num(10), num(0), num(inf), num(2)),
       "mean_y must be a finite number"},
      {"NaN sd_x", product_of_normals_moments(one, num(nan), one, one), "sd_x must be a finite number"},
      {"infinite sd_y", product_of_normals_moments(one, one, one, num(inf)), "sd_y must be a finite number"},
      {"coefficients a number", polynomial_normal_moments(one, one, one), "the coefficients must be a list of numbers"},
      {"Bool coefficient", polynomial_normal_moments(qv::make_list({one, T}), one, one),
       "the coefficients must be a finite number"},
      {"no coefficients", polynomial_normal_moments(floats({}), num(nan), num(-1)), "the coefficients needs at least 1 values"},
      {"infinite mean", polynomial_normal_moments(floats({1, 2}), num(-inf), num(-1)), "the mean must be a finite number"},
      {"NaN sd", polynomial_normal_moments(floats({1, 2}), one, num(nan)), "the standard deviation must be a finite number"},
      {"infinite mu", lognormal_propagation(kwargs({{"mu", num(inf)}, {"sigma", num(-1)}})), "mu must be a finite number"},
      {"Bool sigma", lognormal_propagation(kwargs({{"mu", one}, {"sigma", T}})), "sigma must be a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An ASSERT leaves the whole test, so error() below is read only when there is an error, and
    // the rows after a failing one do not run.
    ASSERT_FALSE(c.result.has_value());
    EXPECT_EQ(c.result.error(), qv::PyError::value(c.message));
  }
  // Both inputs are read before either is checked.
  auto missing = lognormal_propagation(kwargs({{"mu", num(inf)}}));
  ASSERT_FALSE(missing.has_value());
  // A missing input is a key error that carries the quoted name, unlike the value errors above.
  // Getting it although mu is infinite shows that sigma was looked up before mu was judged.
  EXPECT_EQ(missing.error(), qv::PyError::key("'sigma'"));
}

// Odd moments of a standard normal are 0 and even ones are the product of the odd numbers below k,
// so k = 12 gives 11 * 9 * 7 * 5 * 3 = 10395. The moments go up to 12 because the variance of a
// degree 6 polynomial needs E[Z^12].
TEST(NormalMoments, StandardNormalMoments) {
  // Indexed by k, so the array needs one entry for each k from 0 to the loop's upper bound: 13
  // entries for 0 to 12.
  const double expected[] = {1, 0, 1, 0, 3, 0, 15, 0, 105, 0, 945, 0, 10395};
  for (std::int64_t k = 0; k <= 12; ++k) {
    SCOPED_TRACE(k);
    auto m = normal_moment(PyValue::from_int(k));
    ASSERT_TRUE(m.has_value());
    ASSERT_TRUE(m->is(qv::PyTag::Float));
    // Exact comparison is sound here, since these small whole numbers are represented exactly in a
    // double.
    EXPECT_EQ(m->as_float(), expected[k]);
  }
}

// Powers whose result leaves the double range, and expm1 of a large sigma^2 under the guard's bound, come
// from inputs of extreme size: refused as such, never reported as a defect of the engine.
TEST(NormalMoments, OverflowIsRefusedAsAnInputOfExtremeSize) {
  struct Case {
    const char* key;
    TextInputs inputs;
  };
  // Squaring 1e200 gives 1e400 and the sixth power of 1e60 gives 1e360, both past the double
  // maximum of about 1.8e308. For mu -1000 and sigma 30, mu + sigma^2 is -100, well under the
  // guard's 700, yet expm1(900) overflows.
  const Case cases[] = {
      {"product_of_normals_exact_moments", product("1e200", "1", "1", "1")},
      {"polynomial_of_normal_moments", polynomial("0, 0, 0, 0, 0, 0, 1", "1e60", "1")},
      {"lognormal_propagation", lognormal("-1000", "30")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.key, c.inputs));
    // Only the outcome is pinned for these rows, not the message text.
    EXPECT_EQ(solve_texts(c.key, c.inputs).answer.outcome, "INVALID_INPUT");
  }
}

}  // namespace
}  // namespace bayes
