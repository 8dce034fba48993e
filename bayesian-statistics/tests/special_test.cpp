#include "bayes/special.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_error.hpp"
#include "qv/py_iter.hpp"
#include "special_oracle_cases.hpp"

namespace bayes {
namespace {

using qv::PyError;
using qv::PyErrorKind;
using qv::PyTag;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kEps = std::numeric_limits<double>::epsilon();

PyValue F(double x) { return PyValue::from_float(x); }
PyValue I(std::int64_t i) { return PyValue::from_int(i); }
PyValue None() { return PyValue::none(); }
// A double argument, or None when the table gives none.
PyValue F_or_none(std::optional<double> x) { return x ? F(*x) : None(); }

double as_double(const PyValue& v) { return *qv::value_to_f64(v); }

std::pair<double, double> pair_of(const PyValue& tuple) {
  EXPECT_TRUE(tuple.is(PyTag::Tuple));
  const auto items = qv::iter_values(tuple);
  EXPECT_TRUE(items && items->size() == 2);
  EXPECT_TRUE((*items)[0].is(PyTag::Float) && (*items)[1].is(PyTag::Float));
  return {(*items)[0].as_float(), (*items)[1].as_float()};
}

// A call's result and the steps of the work meter it took.
struct Metered {
  PyResult<PyValue> result;
  std::uint64_t steps;
};

Metered metered(const std::function<PyResult<PyValue>()>& call) {
  const std::uint64_t before = qv::read_work_counter();
  auto result = call();
  return {std::move(result), qv::read_work_counter() - before};
}

PyResult<PyValue> call(const PyValue& fn, std::vector<PyValue> args) { return qv::py_call(fn, args); }

// A Function value that records every x it is called with and answers fn(x) from plain doubles.
struct Recorder {
  std::vector<double> points;
  PyValue function(std::function<PyResult<PyValue>(double)> fn) {
    return qv::make_function([this, fn](std::span<const PyValue> args) -> PyResult<PyValue> {
      const double x = as_double(args.front());
      points.push_back(x);
      return fn(x);
    });
  }
};

PyValue float_pair(double lower, double upper) { return qv::make_tuple({F(lower), F(upper)}); }

// --- Incomplete beta function ---

TEST(IncompleteBeta, EndsOfTheRangeAndTheGivenComplement) {
  struct Case {
    double a, b, x;
    std::optional<double> complement;
    double lower, upper;
    std::uint64_t steps;
  };
  const Case cases[] = {
      {2, 3, 0.0, std::nullopt, 0.0, 1.0, 2},   // 1.0 - x, x <= 0.0
      {2, 3, -0.5, std::nullopt, 0.0, 1.0, 2},
      {0.5, 0.5, 0.0, std::nullopt, 0.0, 1.0, 2},
      {2, 3, 1.0, std::nullopt, 1.0, 0.0, 3},   // and y <= 0.0
      {2, 3, 1.5, std::nullopt, 1.0, 0.0, 3},
      {2, 3, 0.3, 0.0, 1.0, 0.0, 2},            // the given complement decides the upper end
      {2, 3, 0.3, -0.1, 1.0, 0.0, 2},
      {2, 3, 0.0, 0.0, 0.0, 1.0, 1},            // x is tested first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "incomplete_beta(" << c.a << ", " << c.b << ", " << c.x << ", "
                                    << (c.complement ? std::to_string(*c.complement) : "None") << ")");
    const Metered m = metered([&] { return incomplete_beta(F(c.a), F(c.b), F(c.x), F_or_none(c.complement)); });
    ASSERT_TRUE(m.result) << qv::debug_py_error(m.result.error());
    EXPECT_EQ(pair_of(*m.result), std::make_pair(c.lower, c.upper));
    EXPECT_EQ(m.steps, c.steps);
  }
}

TEST(IncompleteBeta, KnownValues) {
  struct Case {
    double a, b, x, lower;
  };
  const Case cases[] = {
      {1, 1, 0.1, 0.1}, {1, 1, 0.25, 0.25}, {1, 1, 0.7, 0.7},  // the uniform distribution
      {2, 3, 0.4, 0.5248},                                        // 1 - (1 - x)^3 (1 + 3x)
      {2, 3, 0.3, 0.3483},
      {0.5, 0.5, 0.25, 1.0 / 3.0},                                // (2 / pi) asin(sqrt(x))
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "incomplete_beta(" << c.a << ", " << c.b << ", " << c.x << ")");
    const auto r = incomplete_beta(F(c.a), F(c.b), F(c.x), None());
    ASSERT_TRUE(r);
    const auto [lower, upper] = pair_of(*r);
    EXPECT_NEAR(lower, c.lower, 4 * kEps);
    EXPECT_NEAR(upper, 1.0 - c.lower, 4 * kEps);
  }
}

// Below the switch point (a + 1) / (a + b + 2) the fraction for (a, b) at x gives the lower tail; at or
// above it the fraction for (b, a) at 1 - x gives the upper tail, except just past a switch point below
// 1/2, where the mirrored fraction would lose the digits of x (and, the mirror image, just below a switch
// point above 1/2); the other member is 1.0 minus it. The work around the fraction and log B(a, b) is 19
// steps (two of them ruling out the fraction of huge shapes), 18 when the caller gives the complement, one
// or two comparisons of the shapes with 10 that choose the prefactor's form, and the steps that decide
// between the fractions: one where the point that would be mirrored is at or above 1/2, six below it (seven
// when its shape is below 1).
TEST(IncompleteBeta, BranchAtTheSwitchPointAndItsCost) {
  struct Case {
    double a, b, x;
    std::optional<double> complement;
    bool mirrored;
    std::uint64_t deciding;
  };
  const Case cases[] = {
      {2, 3, 0.3, std::nullopt, false, 1},  // switch point 3 / 7
      {2, 3, 0.5, std::nullopt, true, 1},
      {1, 2, 0.4, std::nullopt, false, 6},   // at the switch point 2 / 5: 3 x - 1 = 0.2 < log(1 / 0.4)
      {5, 30, 0.4, std::nullopt, true, 6},   // 35 x - 5 = 9 is not below log(1 / 0.4) = 0.92
      {0.5, 0.5, 0.6, std::nullopt, true, 1},
      {30, 0.5, 0.9, 0.1, false, 7},        // 0.9 < 31 / 32.5; 30.5 y - 0.5 - log 0.5 > log(1 / y)
      {30, 0.5, 0.99, 0.01, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "incomplete_beta(" << c.a << ", " << c.b << ", " << c.x << ")");
    const double y = c.complement ? *c.complement : 1.0 - c.x;
    const Metered fraction = c.mirrored ? metered([&] { return beta_continued_fraction(F(c.b), F(c.a), F(y)); })
                                        : metered([&] { return beta_continued_fraction(F(c.a), F(c.b), F(c.x)); });
    ASSERT_TRUE(fraction.result);
    const Metered log_b = metered([&] { return log_beta(F(c.a), F(c.b)); });
    const Metered m = metered([&] { return incomplete_beta(F(c.a), F(c.b), F(c.x), F_or_none(c.complement)); });
    ASSERT_TRUE(m.result);
    const std::uint64_t shape_tests = c.a < 10 ? 1u : 2u;
    EXPECT_EQ(m.steps, fraction.steps + log_b.steps + shape_tests + c.deciding + (c.complement ? 18u : 19u));
    const auto [lower, upper] = pair_of(*m.result);
    if (c.mirrored) {
      EXPECT_EQ(lower, 1.0 - upper);
    } else {
      EXPECT_EQ(upper, 1.0 - lower);
    }
  }
}

// Huge shapes with the smaller tail a few 1e-6 from an end: the classic fraction, which sees y only as
// 1 - x, kept nine digits of such tails; the fraction in lambda keeps them all. mpmath at 50 digits.
TEST(IncompleteBeta, LopsidedHugePairsNearAnEndKeepTheirDigits) {
  struct Case {
    double a, b, x, lower, upper;
  };
  const Case cases[] = {
      {89289500.0, 206.257, 0.99999694656, 1.1927190438051502381e-05, 0.99998807280956194850},
      {49192000.0, 892.869, 0.999980769689, 0.039634538303748746408, 0.96036546169625125359},
      {25132400.0, 113.059, 0.99999366677, 5.0687096213425423796e-05, 0.99994931290378657458},
      {1297.81, 92406100.0, 1.57520667776e-05, 0.99998797264911239817, 1.2027350887601829699e-05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "incomplete_beta(" << c.a << ", " << c.b << ", " << c.x << ")");
    const auto r = incomplete_beta(F(c.a), F(c.b), F(c.x), None());
    ASSERT_TRUE(r) << qv::debug_py_error(r.error());
    const auto [lower, upper] = pair_of(*r);
    EXPECT_NEAR(lower, c.lower, 1e-13 * c.lower);
    EXPECT_NEAR(upper, c.upper, 1e-13 * c.upper);
  }
}

TEST(BetaContinuedFraction, ValueAndCostPerIteration) {
  // I_x(1, 1) = x = x (1 - x) * fraction, so the fraction is 1 / (1 - x).
  const Metered m = metered([] { return beta_continued_fraction(F(1), F(1), F(0.25)); });
  ASSERT_TRUE(m.result);
  EXPECT_NEAR(as_double(*m.result), 4.0 / 3.0, 4 * kEps);
  // 8 steps of setup and 36 per iteration (17 in the even half, 19 in the odd one with the stop test).
  struct Case {
    double a, b, x;
  };
  const Case cases[] = {{1, 1, 0.25}, {2, 3, 0.3}, {0.5, 40, 0.001}, {300, 200, 0.55}, {1e4, 1e4, 0.49}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "beta_continued_fraction(" << c.a << ", " << c.b << ", " << c.x << ")");
    const Metered r = metered([&] { return beta_continued_fraction(F(c.a), F(c.b), F(c.x)); });
    ASSERT_TRUE(r.result);
    EXPECT_GT(r.steps, 8u);
    EXPECT_EQ((r.steps - 8) % 36, 0u) << r.steps;
  }
}

// A fraction that cannot converge fails with Other "ArithmeticError": after its 99,999 iterations when
// it runs out, and at its first iteration when a NaN has entered it, which no stop test can ever pass.
TEST(BetaContinuedFraction, FailuresAreArithmeticErrors) {
  struct Case {
    const char* what;
    std::function<PyResult<PyValue>()> call;
    std::uint64_t steps;
  };
  const Case cases[] = {
      {"no convergence in 99,999 iterations", [] { return beta_continued_fraction(F(1e14), F(1e14), F(0.5)); },
       8 + 36 * 99999},
      {"fraction with a NaN x", [] { return beta_continued_fraction(F(2), F(3), F(kNaN)); }, 8 + 34},
      {"fraction with a NaN a", [] { return beta_continued_fraction(F(kNaN), F(3), F(0.5)); }, 8 + 34},
      {"fraction with a NaN b", [] { return beta_continued_fraction(F(2), F(kNaN), F(0.5)); }, 8 + 34},
      // The surrounding work includes log B(a, b): 5 steps for small shapes, 9 with a NaN b.
      {"incomplete_beta at a NaN x", [] { return incomplete_beta(F(2), F(3), F(kNaN), None()); }, 23 + 8 + 34},
      {"incomplete_beta with a NaN complement", [] { return incomplete_beta(F(2), F(3), F(0.5), F(kNaN)); },
       22 + 8 + 34},
      {"incomplete_beta with a NaN b", [] { return incomplete_beta(F(2), F(kNaN), F(0.5), None()); }, 25 + 8 + 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Metered m = metered(c.call);
    ASSERT_FALSE(m.result);
    EXPECT_EQ(m.result.error(), PyError::other("ArithmeticError"));
    EXPECT_EQ(m.steps, c.steps);
  }
}

TEST(LogBeta, ValuesCostAndErrors) {
  const Metered m = metered([] { return log_beta(F(2), F(3)); });
  ASSERT_TRUE(m.result);
  EXPECT_NEAR(as_double(*m.result), std::log(1.0 / 12.0), 4 * kEps);
  EXPECT_EQ(m.steps, 5u);  // the plain sum of three log-gamma values, after two comparisons
  const auto ints = log_beta(I(1), I(1));
  ASSERT_TRUE(ints && ints->is(PyTag::Float));
  EXPECT_EQ(ints->as_float(), 0.0);
  EXPECT_EQ(log_beta(F(0), F(2)).error(), PyError::value("math domain error"));
  EXPECT_EQ(log_beta(I(-3), F(2)).error(), PyError::value("math domain error"));
  EXPECT_EQ(log_beta(qv::make_str("a"), F(2)).error().kind, PyErrorKind::Type);
}

// Log-gamma values of 1e9 carry absolute errors near 1e-7; the differences must not inherit them. The
// references are mpmath's at 50 digits.
TEST(LogGammaDifferences, KeepTheirRelativePrecisionAtHugeArguments) {
  struct Case {
    double a, b, difference, log_beta;
  };
  const Case cases[] = {
      {1e9, 0.001, 0.020723265836446911587, 6.8864556195474067501},
      {1e8, 0.5, 9.2103403707261827361, -8.637975427801482649},
      {2e10, 1e-3, 0.023718998110475427643, 6.883459887273378234},
      {1e8, 1e8, 1880697510.1606520184, -138629444.05681730912},
      {1e8, 5e7, 931853803.21111037657, -95477132.986317615261},
      {1e8, 99999999.0, 1880697491.0468240989, -138629443.36367012357},
      {0.001, 1e9, 19723265820.617261151, 6.8864556195474067501},
      {5.0, 1e-10, 1.5061176684428666754e-10, 23.02585092973212347},
      {1.0, 1e9, 19723265848.226982608, -20.723265836946411156},
      {0.5, 0.5, -0.57236494292470008707, 1.1447298858494001741},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "a " << c.a << ", b " << c.b);
    const auto difference = log_gamma_difference(F(c.a), F(c.b));
    ASSERT_TRUE(difference) << qv::debug_py_error(difference.error());
    EXPECT_NEAR(as_double(*difference), c.difference, 8 * kEps * std::fabs(c.difference));
    const auto lb = log_beta(F(c.a), F(c.b));
    ASSERT_TRUE(lb) << qv::debug_py_error(lb.error());
    EXPECT_NEAR(as_double(*lb), c.log_beta, 8 * kEps * std::fabs(c.log_beta));
  }
  // A negative b down to -a: lgamma(11.5) - lgamma(12).
  const auto downward = log_gamma_difference(F(12.0), F(-0.5));
  ASSERT_TRUE(downward);
  EXPECT_NEAR(as_double(*downward), -1.210307369306644519, 8 * kEps);
  EXPECT_EQ(log_gamma_difference(F(0.0), F(2.0)).error(), PyError::value("math domain error"));
  EXPECT_EQ(log_gamma_difference(F(2.0), F(-2.0)).error(), PyError::value("math domain error"));
}

TEST(BetaDensity, EndsAndInterior) {
  struct Case {
    PyValue a, b;
    double x, density;
  };
  const Case cases[] = {
      {F(0.5), F(2), 0.0, kInf},     // a < 1: infinite at 0
      {F(0.5), F(2), -1.0, kInf},
      {I(1), F(3), 0.0, 3.0},        // a == 1: 1 / B(1, b) = b
      {F(1.0), F(3), -0.5, 3.0},
      {F(2), F(3), 0.0, 0.0},        // a > 1: zero
      {F(2), F(0.5), 1.0, kInf},     // the same at 1 with b
      {F(2), F(0.5), 2.0, kInf},
      {F(4), I(1), 1.0, 4.0},
      {F(2), F(3), 1.0, 0.0},
      {F(2), F(3), 0.5, 1.5},        // 12 x (1 - x)^2
      {F(1), F(1), 0.3, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "beta_density(" << as_double(c.a) << ", " << as_double(c.b) << ")(" << c.x
                                    << ")");
    const auto r = call(beta_density(c.a, c.b), {F(c.x)});
    ASSERT_TRUE(r) << qv::debug_py_error(r.error());
    ASSERT_TRUE(r->is(PyTag::Float));
    if (std::isinf(c.density) || c.density == 0.0) {
      EXPECT_EQ(r->as_float(), c.density);
    } else {
      EXPECT_NEAR(r->as_float(), c.density, 8 * kEps * c.density);
    }
  }
}

TEST(BetaQuantile, EndsAndKnownValues) {
  struct Case {
    double p, a, b;
    double x, tolerance;
    std::optional<std::uint64_t> steps;
  };
  const Case cases[] = {
      {0.0, 2, 3, 0.0, 0.0, 1},  // the ends are answered before anything is built
      {-0.5, 2, 3, 0.0, 0.0, 1},
      {1.0, 2, 3, 1.0, 0.0, 2},
      {1.5, 2, 3, 1.0, 0.0, 2},
      {0.5, 1, 1, 0.5, 2 * kEps, std::nullopt},
      {0.5248, 2, 3, 0.4, 4 * kEps, std::nullopt},
      {0.3483, 2, 3, 0.3, 4 * kEps, std::nullopt},
      {1.0 / 3.0, 0.5, 0.5, 0.25, 4 * kEps, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "beta_quantile(" << c.p << ", " << c.a << ", " << c.b << ")");
    const Metered m = metered([&] { return beta_quantile(F(c.p), F(c.a), F(c.b)); });
    ASSERT_TRUE(m.result) << qv::debug_py_error(m.result.error());
    ASSERT_TRUE(m.result->is(PyTag::Float));
    EXPECT_NEAR(m.result->as_float(), c.x, c.tolerance);
    if (c.steps) {
      EXPECT_EQ(m.steps, *c.steps);
    }
  }
}

// --- Root finder ---

// The uniform distribution on [0, 1] as plain callables.
PyResult<PyValue> uniform_tails(double x) { return float_pair(x, 1.0 - x); }

TEST(SolveQuantile, AStartWithObjectiveZeroIsReturnedAsGiven) {
  Recorder tails;
  const PyValue density = qv::make_function(
      [](std::span<const PyValue>) -> PyResult<PyValue> { return std::unexpected(PyError::other("density called")); });
  // On [0, 4] with lower tail x / 4, the quantile of 0.25 is the Int 1 passed as the start.
  const auto r = solve_quantile(tails.function([](double x) { return float_pair(x / 4, 1 - x / 4); }), density,
                                F(0.25), F(0.0), F(4.0), I(1));
  ASSERT_TRUE(r) << qv::debug_py_error(r.error());
  EXPECT_TRUE(r->is(PyTag::Int));
  EXPECT_EQ(r->as_int(), 1);
  EXPECT_EQ(tails.points, std::vector<double>{1.0});
}

// The start is x0 only strictly inside the bracket; otherwise the midpoint, or lo + 1 with an infinite top.
// A density without a usable Newton step (not positive, infinite or NaN) bisects, or grows the point by
// max(2x, x + 1) while the top is infinite.
TEST(SolveQuantile, StartsAndFallbackSteps) {
  struct Case {
    const char* what;
    double p, lo, hi, x0, density;
    std::vector<double> first_points;
    double quantile;
  };
  const Case cases[] = {
      {"x0 on lo", 0.3, 0.0, 1.0, 0.0, 1.0, {0.5}, 0.3},
      {"x0 on hi", 0.3, 0.0, 1.0, 1.0, 1.0, {0.5}, 0.3},
      {"x0 outside", 0.3, 0.0, 1.0, 7.0, 1.0, {0.5}, 0.3},
      {"density 0", 0.3, 0.0, 1.0, 0.9, 0.0, {0.9, 0.45, 0.225, 0.3375}, 0.3},
      {"density negative", 0.3, 0.0, 1.0, 0.9, -1.0, {0.9, 0.45, 0.225, 0.3375}, 0.3},
      {"density infinite", 0.3, 0.0, 1.0, 0.9, kInf, {0.9, 0.45, 0.225, 0.3375}, 0.3},
      {"density NaN", 0.3, 0.0, 1.0, 0.9, kNaN, {0.9, 0.45, 0.225, 0.3375}, 0.3},
      // Exponential tails from lo = -0.5: lo + 1, then max(2x, x + 1) until the objective turns positive.
      {"infinite top", 0.999, -0.5, kInf, -0.5, 0.0, {0.5, 1.5, 3.0, 6.0, 12.0, 9.0}, -std::log(0.001)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder tails;
    const bool exponential = std::isinf(c.hi);
    const PyValue tails_fn = tails.function([exponential](double x) -> PyResult<PyValue> {
      if (!exponential) return uniform_tails(x);
      const double upper = x <= 0 ? 1.0 : std::exp(-x);
      return float_pair(1.0 - upper, upper);
    });
    const double d = c.density;
    const PyValue density =
        qv::make_function([d](std::span<const PyValue>) -> PyResult<PyValue> { return F(d); });
    const auto r = solve_quantile(tails_fn, density, F(c.p), F(c.lo), F(c.hi), F(c.x0));
    ASSERT_TRUE(r) << qv::debug_py_error(r.error());
    ASSERT_GE(tails.points.size(), c.first_points.size());
    EXPECT_EQ(std::vector<double>(tails.points.begin(), tails.points.begin() + c.first_points.size()),
              c.first_points);
    EXPECT_NEAR(as_double(*r), c.quantile, 1e-12);
  }
}

// p <= 0.5 solves lower(x) = p, larger p solves upper(x) = 1 - p: tails (x, 2 - x) tell them apart.
TEST(SolveQuantile, SideOfTheTarget) {
  const PyValue density = qv::make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return F(1.0); });
  struct Case {
    double p, quantile;
  };
  const Case cases[] = {{0.5, 0.5}, {0.25, 0.25}, {0.5000001, 1.5000001}, {0.75, 1.75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    Recorder tails;
    const auto r = solve_quantile(tails.function([](double x) { return float_pair(x, 2.0 - x); }), density,
                                  F(c.p), F(0.0), F(4.0), F(3.0));
    ASSERT_TRUE(r);
    EXPECT_NEAR(as_double(*r), c.quantile, 4 * kEps);
  }
}

TEST(SolveQuantile, PointsOnTheBracketEnds) {
  // A Newton step onto lo is not taken: on [0, 1] from 0.5 with p = 0.2, F = 0.3 and a density of 0.6
  // would step to 0; the midpoint 0.25 is tried instead.
  Recorder newton;
  const PyValue density = qv::make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return F(0.6); });
  ASSERT_TRUE(solve_quantile(newton.function(uniform_tails), density, F(0.2), F(0.0), F(1.0), F(0.5)));
  ASSERT_GE(newton.points.size(), 2u);
  EXPECT_EQ(newton.points[1], 0.25);

  // A fallback point equal to an end ends the search with it: on [1, 1 + 2u] the start 1 + u is above the
  // quantile, and the midpoint of [1, 1 + u] rounds to 1, which is returned without being evaluated.
  const double u = std::nextafter(1.0, 2.0) - 1.0;
  Recorder bisect;
  const PyValue flat = qv::make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return F(0.0); });
  const auto r = solve_quantile(bisect.function(uniform_tails), flat, F(0.25), F(1.0), F(1.0 + 2 * u), F(9.0));
  ASSERT_TRUE(r);
  EXPECT_EQ(as_double(*r), 1.0);
  EXPECT_EQ(bisect.points, std::vector<double>{1.0 + u});
}

TEST(SolveQuantile, StopsAfterFourHundredIterations) {
  // A step at 1e-300 bisected from [-1e300, 1e300]: every iteration halves the point, far from done.
  Recorder tails;
  int density_calls = 0;
  const PyValue density = qv::make_function([&density_calls](std::span<const PyValue>) -> PyResult<PyValue> {
    ++density_calls;
    return F(0.0);
  });
  const auto r = solve_quantile(tails.function([](double x) { return float_pair(x > 1e-300 ? 1.0 : 0.0, 0.0); }),
                                density, F(0.5), F(-1e300), F(1e300), F(0.0));
  ASSERT_TRUE(r);
  EXPECT_EQ(tails.points.size(), 400u);
  EXPECT_EQ(density_calls, 400);
  EXPECT_EQ(as_double(*r), std::ldexp(1e300, -400));  // the 400th new point, never evaluated
}

TEST(SolveQuantile, CallableFaults) {
  const PyValue density = qv::make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return F(1.0); });
  auto returning = [](PyValue v) {
    return qv::make_function([v](std::span<const PyValue>) -> PyResult<PyValue> { return v; });
  };
  const PyValue uniform = qv::make_function(
      [](std::span<const PyValue> args) { return uniform_tails(as_double(args.front())); });
  struct Case {
    const char* what;
    PyValue tails, density;
    PyError error;
  };
  const Case cases[] = {
      {"tails not callable", F(1.0), density, PyError::type("object is not callable")},
      {"density not callable", uniform, F(1.0), PyError::type("object is not callable")},
      {"one tail", returning(qv::make_tuple({F(0.1)})), density, PyError::value("unpack")},
      {"three tails", returning(qv::make_tuple({F(0.1), F(0.2), F(0.7)})), density, PyError::value("unpack")},
      {"tails not iterable", returning(F(0.1)), density, PyError::type("object is not iterable")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = solve_quantile(c.tails, c.density, F(0.3), F(0.0), F(1.0), F(0.9));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.error);
  }
  EXPECT_EQ(solve_quantile(returning(float_pair(0.1, 0.9)), density, qv::make_str("p"), F(0.0), F(1.0), F(0.5))
                .error()
                .kind,
            PyErrorKind::Type);
}

// --- Incomplete gamma function ---

TEST(IncompleteGamma, SeriesFractionAndEnds) {
  struct Case {
    PyValue a;
    double x;
    double lower, upper, tolerance;
    std::uint64_t steps;
    bool series;
  };
  const Case cases[] = {
      {F(2.5), 0.0, 0.0, 1.0, 0.0, 1, true},  // x <= 0 answers before anything else
      {F(2.5), -1.0, 0.0, 1.0, 0.0, 1, true},
      {F(0.0), 0.0, 0.0, 1.0, 0.0, 1, true},
      {I(-1), -1.0, 0.0, 1.0, 0.0, 1, true},
      // 1 < 2: the series, 8 steps of setup, 1 more, 6 per term (18 terms) and 2 at the end.
      {I(1), 1.0, 1 - std::exp(-1.0), std::exp(-1.0), 4 * kEps, 8 + 1 + 6 * 18 + 2, true},
      // 2 < 2 is false: the fraction, 8 + 4 steps, 14 per iteration (exact after one for a = 1) and 2.
      {I(1), 2.0, 1 - std::exp(-2.0), std::exp(-2.0), 4 * kEps, 8 + 4 + 14 + 2, false},
      {F(3), 1.5, 1 - 3.625 * std::exp(-1.5), 3.625 * std::exp(-1.5), 8 * kEps, 0, true},
      {F(3), 6.0, 1 - 25 * std::exp(-6.0), 25 * std::exp(-6.0), 8 * kEps, 0, false},  // Q = e^-x (1 + x + x^2 / 2)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "incomplete_gamma(" << as_double(c.a) << ", " << c.x << ")");
    const Metered m = metered([&] { return incomplete_gamma(c.a, F(c.x)); });
    ASSERT_TRUE(m.result) << qv::debug_py_error(m.result.error());
    const auto [lower, upper] = pair_of(*m.result);
    EXPECT_NEAR(lower, c.lower, c.tolerance);
    EXPECT_NEAR(upper, c.upper, c.tolerance);
    if (c.steps != 0) {
      EXPECT_EQ(m.steps, c.steps);
    }
    // The member not computed is 1.0 minus the other, exactly.
    if (c.series) {
      EXPECT_EQ(upper, 1.0 - lower);
    } else {
      EXPECT_EQ(lower, 1.0 - upper);
    }
  }
}

// A NaN fails the fraction at its first iteration instead of after all of its iterations. (Neither the
// series nor the fraction can run out of iterations any more: from shape 1e4 up, where they would need
// thousands, the asymptotic expansion answers instead.)
TEST(IncompleteGamma, Failures) {
  struct Case {
    const char* what;
    PyValue a, x;
    PyError error;
    std::uint64_t steps;
  };
  const Case cases[] = {
      {"shape 0", F(0), F(1), PyError::value("math domain error"), 3 + 1 + 1},
      {"NaN x", F(2), F(kNaN), PyError::other("ArithmeticError"), 8 + 4 + 12},
      {"NaN shape", F(kNaN), F(2), PyError::other("ArithmeticError"), 8 + 4 + 12 + 24},  // 24 for the Stirling prefactor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Metered m = metered([&] { return incomplete_gamma(c.a, c.x); });
    ASSERT_FALSE(m.result);
    EXPECT_EQ(m.result.error(), c.error);
    EXPECT_EQ(m.steps, c.steps);
  }
}

TEST(GammaQuantile, EndsAndKnownValues) {
  struct Case {
    double p, shape, x, tolerance;
    std::optional<std::uint64_t> steps;
  };
  const Case cases[] = {
      {0.0, 2, 0.0, 0.0, 1},  // answered before any incomplete gamma
      {-0.5, 2, 0.0, 0.0, 1},
      {0.5, 1, std::log(2.0), kEps, std::nullopt},
      {0.95, 1, -std::log(0.05), 4 * kEps, std::nullopt},
      {0.5, 0.5, 0.22746821155978638, 4 * kEps, std::nullopt},  // chi-square(1) median / 2
      {0.5, 3, 2.6740603137235603, 4 * kEps, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gamma_quantile(" << c.p << ", " << c.shape << ")");
    const Metered m = metered([&] { return gamma_quantile(F(c.p), F(c.shape)); });
    ASSERT_TRUE(m.result) << qv::debug_py_error(m.result.error());
    ASSERT_TRUE(m.result->is(PyTag::Float));
    EXPECT_NEAR(m.result->as_float(), c.x, c.tolerance * std::max(1.0, c.x));
    if (c.steps) {
      EXPECT_EQ(m.steps, *c.steps);
    }
  }
  // p is not checked against 1: the bracket stops growing when the tail rounds to 1 or the top reaches 1e300.
  const auto one = gamma_quantile(F(1.0), F(1));
  ASSERT_TRUE(one);
  EXPECT_GT(as_double(*one), 30.0);
  const auto beyond = gamma_quantile(F(1.5), F(1));
  ASSERT_TRUE(beyond);
  EXPECT_GE(as_double(*beyond), 1e300);
}

TEST(GammaDensity, OutsideAndInside) {
  struct Case {
    PyValue x;
    double density;
  };
  const Case cases[] = {
      {F(0.0), 0.0}, {F(-1.0), 0.0}, {I(0), 0.0},
      {F(2.0), 2.0 * std::exp(-2.0)},  // shape 3: x^2 e^-x / 2
      {I(1), std::exp(-1.0) / 2.0},
  };
  const PyValue density = gamma_density(F(3));
  for (const Case& c : cases) {
    SCOPED_TRACE(as_double(c.x));
    const auto r = call(density, {c.x});
    ASSERT_TRUE(r && r->is(PyTag::Float));
    EXPECT_NEAR(r->as_float(), c.density, 4 * kEps);
  }
  const Metered log_density = metered([] { return gamma_log_density(F(2), F(3)); });
  ASSERT_TRUE(log_density.result);
  EXPECT_NEAR(as_double(*log_density.result), 2 * std::log(2.0) - 2 - std::log(2.0), 4 * kEps);
  EXPECT_EQ(log_density.steps, 5u);  // a comparison with the shape, then four steps
}

// --- Normal and Student-t quantiles, digamma ---

TEST(NormalAndStudentT, QuantilesRefuseProbabilitiesOutsideTheOpenInterval) {
  struct Case {
    double p;
    std::uint64_t steps;  // 0.0 < p, then p < 1.0 only when the first held
  };
  const Case cases[] = {{0.0, 1}, {-0.1, 1}, {kNaN, 1}, {1.0, 2}, {1.5, 2}};
  const PyError message = PyError::value("a probability strictly between 0 and 1 is required");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.p);
    const Metered normal = metered([&] { return normal_quantile(F(c.p)); });
    ASSERT_FALSE(normal.result);
    EXPECT_EQ(normal.result.error(), message);
    EXPECT_EQ(normal.steps, c.steps);
    // nu is not looked at before p.
    for (const PyValue& nu : {F(3), qv::make_str("nu")}) {
      const Metered t = metered([&] { return student_t_quantile(F(c.p), nu); });
      ASSERT_FALSE(t.result);
      EXPECT_EQ(t.result.error(), message);
      EXPECT_EQ(t.steps, c.steps);
    }
  }
  EXPECT_EQ(normal_quantile(qv::make_str("0.5")).error().kind, PyErrorKind::Type);
}

TEST(NormalAndStudentT, Quantiles) {
  struct Case {
    const char* what;
    std::function<PyResult<PyValue>()> call;
    double x, tolerance;
  };
  const Case cases[] = {
      {"normal 0.5", [] { return normal_quantile(F(0.5)); }, 0.0, 0.0},
      {"normal 0.975", [] { return normal_quantile(F(0.975)); }, 1.959963984540054, 2 * kEps},
      {"normal 0.025", [] { return normal_quantile(F(0.025)); }, -1.959963984540054, 2 * kEps},
      {"t 0.5, nu 0.5", [] { return student_t_quantile(F(0.5), F(0.5)); }, 0.0, 0.0},
      {"t 0.5, nu 1", [] { return student_t_quantile(F(0.5), I(1)); }, 0.0, 0.0},
      {"t 0.5, nu 30", [] { return student_t_quantile(F(0.5), F(30)); }, 0.0, 0.0},
      {"t 0.5, nu 1e6", [] { return student_t_quantile(F(0.5), F(1e6)); }, 0.0, 0.0},
      {"t 0.975, nu 1", [] { return student_t_quantile(F(0.975), F(1)); }, std::tan(std::numbers::pi * 0.475), 16 * kEps},
      {"t 0.9, nu 2", [] { return student_t_quantile(F(0.9), F(2)); }, 0.8 / std::sqrt(0.5 * 0.36), 16 * kEps},
      // Huge degrees of freedom put 1 - x near 1e-12, where the fraction at x would lose its digits: the
      // references are the Cornish-Fisher series to 1 / nu^4 at 50 digits (and R's qt). The tail's own
      // rounding, a few eps of 0.025, moves the quantile by some tens of eps.
      {"t 0.975, nu 1e6", [] { return student_t_quantile(F(0.975), F(1e6)); }, 1.9599663568141070353, 64 * kEps},
      {"t 0.975, nu 246913578", [] { return student_t_quantile(F(0.975), F(246913578)); }, 1.959963994147752852,
       64 * kEps},
      {"t 0.975, nu 2e12", [] { return student_t_quantile(F(0.975), F(2e12)); }, 1.9599639845412403711, 64 * kEps},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = c.call();
    ASSERT_TRUE(r) << qv::debug_py_error(r.error());
    ASSERT_TRUE(r->is(PyTag::Float));
    if (c.tolerance == 0.0) {
      EXPECT_EQ(r->as_float(), c.x);
    } else {
      EXPECT_NEAR(r->as_float(), c.x, c.tolerance * std::fabs(c.x));
    }
  }
}

TEST(NormalAndStudentT, TailsAndDensities) {
  struct Case {
    const char* what;
    PyValue fn;
    double x;
    std::pair<double, double> tails;  // or the density in .first when .second is NaN
    std::uint64_t steps;
  };
  const Case cases[] = {
      // Each normal tail is its own erfc: the upper one at 10 is not lost as 1.0 - lower.
      {"normal tails at 10", normal_tails(), 10.0, {1.0, 7.6198530241604696e-24}, 4},
      {"normal tails at -10", normal_tails(), -10.0, {7.6198530241604696e-24, 1.0}, 4},
      {"normal tails at 0", normal_tails(), 0.0, {0.5, 0.5}, 4},
      {"normal density at 0", normal_density(), 0.0, {0.3989422804014327, kNaN}, 3},
      // At t = 0, z = 1 and w = 0 give I = 1 at once: 12 steps and the 2 of incomplete_beta's ends.
      {"t tails at 0", student_t_tails(F(3)), 0.0, {0.5, 0.5}, 14},
      {"t tails at 1, nu 1", student_t_tails(F(1)), 1.0, {0.75, 0.25}, 0},
      {"t tails at -1, nu 1", student_t_tails(F(1)), -1.0, {0.25, 0.75}, 0},
      {"t density at 0, nu 1", student_t_density(F(1)), 0.0, {1 / std::numbers::pi, kNaN}, 13},
      {"t density at 1, nu 1", student_t_density(I(1)), 1.0, {0.5 / std::numbers::pi, kNaN}, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Metered m = metered([&] { return call(c.fn, {F(c.x)}); });
    ASSERT_TRUE(m.result) << qv::debug_py_error(m.result.error());
    if (std::isnan(c.tails.second)) {
      EXPECT_NEAR(as_double(*m.result), c.tails.first, 2 * kEps);
    } else {
      // erfc(x / sqrt(2)) at 10 has the relative condition 2 x^2 = 100 on the rounding of x / sqrt(2).
      const auto [lower, upper] = pair_of(*m.result);
      EXPECT_NEAR(lower, c.tails.first, 256 * kEps * c.tails.first);
      EXPECT_NEAR(upper, c.tails.second, 256 * kEps * c.tails.second);
    }
    if (c.steps != 0) {
      EXPECT_EQ(m.steps, c.steps);
    }
  }
}

// The series stops after its x^-10 term, at x >= 10: the first term left out, 691 / (32760 x^12), is
// at most 2.1e-14.
constexpr double kDigammaTruncation = 691.0 / 32760.0 / 1e12;

TEST(Digamma, ValuesAndCost) {
  struct Case {
    PyValue x;
    double value;
    std::uint64_t steps;  // 4 per recurrence step, 1 for the test that ends it, 20 for the series
  };
  const Case cases[] = {
      {I(1), -0.5772156649015329, 9 * 4 + 1 + 20},  // minus the Euler-Mascheroni constant
      {F(10), 2.251752589066721, 1 + 20},
      {F(0.5), -1.9635100260214235, 10 * 4 + 1 + 20},
      {F(100), 4.600161852738087, 1 + 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(as_double(c.x));
    const Metered m = metered([&] { return digamma(c.x); });
    ASSERT_TRUE(m.result);
    EXPECT_NEAR(as_double(*m.result), c.value, kDigammaTruncation + 4 * kEps * std::fabs(c.value));
    EXPECT_EQ(m.steps, c.steps);
  }
  EXPECT_EQ(digamma(F(0)).error(), PyError::zero_division());
  EXPECT_EQ(digamma(I(-2)).error(), PyError::zero_division());
}

// --- What every kernel shares ---

TEST(Callables, TakeTheirFirstArgumentAndNoneWithout) {
  struct Case {
    const char* what;
    PyValue fn;
  };
  const Case cases[] = {
      {"beta tails", beta_tails(F(2), F(3))},       {"beta density", beta_density(F(2), F(3))},
      {"gamma tails", gamma_tails(F(3))},           {"gamma density", gamma_density(F(3))},
      {"normal tails", normal_tails()},             {"normal density", normal_density()},
      {"t tails", student_t_tails(F(3))},           {"t density", student_t_density(F(3))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto one = call(c.fn, {F(0.4)});
    const auto more = call(c.fn, {F(0.4), F(7.0), qv::make_str("ignored")});
    ASSERT_TRUE(one && more);
    EXPECT_TRUE(qv::py_eq(*one, *more));
    // With no argument x is None, which the first operation on it refuses.
    const auto none = call(c.fn, {});
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().kind, PyErrorKind::Type);
  }
}

TEST(WorkMeter, TheLimitErrorPassesThrough) {
  struct Case {
    const char* what;
    std::function<PyResult<PyValue>()> call;
  };
  const Case cases[] = {
      {"incomplete_beta", [] { return incomplete_beta(F(2), F(3), F(0.4), None()); }},
      {"beta_quantile", [] { return beta_quantile(F(0.3), F(2), F(3)); }},
      {"incomplete_gamma", [] { return incomplete_gamma(F(3), F(1.5)); }},
      {"gamma_quantile", [] { return gamma_quantile(F(0.3), F(3)); }},
      {"normal_quantile", [] { return normal_quantile(F(0.3)); }},
      {"student_t_quantile", [] { return student_t_quantile(F(0.3), F(3)); }},
      {"digamma", [] { return digamma(F(0.5)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qv::clear_work_limit_hit();
    qv::set_work_limit(qv::read_work_counter() + 20);
    const auto r = c.call();
    qv::reset_work_limit();
    EXPECT_TRUE(qv::take_work_limit_hit());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), PyError::unsupported("work limit"));
  }
}

TEST(ModuleConstants, EveryThreadHasItsOwnCopy) {
  auto read = [] {
    return std::vector<double>{as_double(tiny_constant()), as_double(sqrt2_constant()),
                               as_double(log_sqrt_2pi_constant()), as_double(*normal_quantile(F(0.975)))};
  };
  const std::vector<double> here = read();
  EXPECT_EQ(here[0], 1e-300);
  EXPECT_EQ(here[1], 1.4142135623730951);
  EXPECT_EQ(here[2], 0.9189385332046727);
  std::vector<double> there;
  std::thread([&] { there = read(); }).join();
  EXPECT_EQ(there, here);
}

// --- R as the outside reference ---
//
// Our kernels compute the tails as exp(L) times a continued fraction or a series, with L a sum of terms
// such as a log x and lgamma(a + b) that can be large and cancel. Each term of size s brings an absolute
// error of a few roundings of s into L, and so a relative error of the same size into the tail: the
// tolerance is kUlps roundings of the sum S of the terms' sizes. A quantile inherits the error of its tail
// divided by the density there, plus the root finder's own relative 2e-16. kUlps = 32 leaves room for the
// few roundings per term and for lgamma's own error of a few units in the last place.
constexpr double kUlps = 32;

double log_term(double coefficient, double log_value) {
  return coefficient == 0 || std::isinf(log_value) ? 0.0 : std::fabs(coefficient * log_value);
}

double beta_scale(double a, double b, double log_x, double log_y) {
  return 1 + log_term(a, log_x) + log_term(b, log_y) + std::fabs(std::lgamma(a)) + std::fabs(std::lgamma(b)) +
         std::fabs(std::lgamma(a + b));
}

double gamma_scale(double a, double x) { return 1 + log_term(a, std::log(x)) + x + std::fabs(std::lgamma(a)); }

double beta_pdf(double a, double b, double x) {
  return std::exp((a - 1) * std::log(x) + (b - 1) * std::log1p(-x) - (std::lgamma(a) + std::lgamma(b) - std::lgamma(a + b)));
}

// The relative difference, the worst found and its ratio to the tolerance, kept for the test's record.
struct Worst {
  double relative = 0.0;
  double of_tolerance = 0.0;
  void add(double ours, double reference, double tolerance) {
    const double diff = std::fabs(ours - reference);
    if (reference != 0.0) relative = std::max(relative, diff / std::fabs(reference));
    of_tolerance = std::max(of_tolerance, tolerance > 0 ? diff / tolerance : (diff == 0 ? 0.0 : kInf));
  }
  void record(const char* name) const {
    testing::Test::RecordProperty(std::string(name) + "_max_relative_difference", short_text(relative));
    testing::Test::RecordProperty(std::string(name) + "_max_share_of_tolerance", short_text(of_tolerance));
  }
  static std::string short_text(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", x);
    return text;
  }
};

// The absolute error of a tail: kUlps roundings of the scale times the member computed directly, and one
// rounding more for the member that is 1.0 minus it.
double tail_error(double direct_member, double scale, bool subtracted) {
  return kUlps * kEps * scale * direct_member + (subtracted ? kEps : 0.0);
}

void add_tail_pair(Worst& worst, std::pair<double, double> ours, std::pair<double, double> reference,
                   bool lower_direct, double scale) {
  const double direct = lower_direct ? reference.first : reference.second;
  const double lower_tolerance = tail_error(direct, scale, !lower_direct);
  const double upper_tolerance = tail_error(direct, scale, lower_direct);
  EXPECT_NEAR(ours.first, reference.first, lower_tolerance) << "lower";
  EXPECT_NEAR(ours.second, reference.second, upper_tolerance) << "upper";
  worst.add(ours.first, reference.first, lower_tolerance);
  worst.add(ours.second, reference.second, upper_tolerance);
}

// The root finder solves on the lower tail for p <= 0.5, else on the upper one: the error of that tail,
// divided by the density, plus the finder's own relative 2e-16 (within kUlps roundings of x).
double quantile_tolerance(double x, double p, bool lower_direct, double scale, double density) {
  const bool solves_on_lower = p <= 0.5;
  const double error = tail_error(lower_direct ? p : 1 - p, scale, solves_on_lower != lower_direct);
  return kUlps * kEps * std::fabs(x) + (density > 0 ? error / density : 0.0);
}

TEST(AgainstR, IncompleteBeta) {
  Worst worst;
  for (const auto& c : special_oracle::kBetaTails) {
    SCOPED_TRACE(testing::Message() << "pbeta(" << c.x << ", " << c.a << ", " << c.b << ")");
    const auto r = incomplete_beta(F(c.a), F(c.b), F(c.x), None());
    ASSERT_TRUE(r) << qv::debug_py_error(r.error());
    const auto [lower, upper] = pair_of(*r);
    const double scale = beta_scale(c.a, c.b, std::log(c.x), std::log1p(-c.x));
    const bool lower_direct = c.x < (c.a + 1) / (c.a + c.b + 2);
    add_tail_pair(worst, {lower, upper}, {c.lower, c.upper}, lower_direct, scale);
  }
  worst.record("pbeta");
}

TEST(AgainstR, BetaQuantile) {
  Worst worst;
  for (const auto& c : special_oracle::kBetaQuantiles) {
    SCOPED_TRACE(testing::Message() << "qbeta(" << c.p << ", " << c.a << ", " << c.b << ")");
    const auto r = beta_quantile(F(c.p), F(c.a), F(c.b));
    ASSERT_TRUE(r) << qv::debug_py_error(r.error());
    const double scale = beta_scale(c.a, c.b, std::log(c.x), std::log1p(-c.x));
    const bool lower_direct = c.x < (c.a + 1) / (c.a + c.b + 2);
    const double tolerance = quantile_tolerance(c.x, c.p, lower_direct, scale, beta_pdf(c.a, c.b, c.x));
    EXPECT_NEAR(as_double(*r), c.x, tolerance);
    worst.add(as_double(*r), c.x, tolerance);
  }
  worst.record("qbeta");
}

TEST(AgainstR, IncompleteGamma) {
  Worst worst;
  for (const auto& c : special_oracle::kGammaTails) {
    SCOPED_TRACE(testing::Message() << "pgamma(" << c.x << ", " << c.a << ")");
    const auto r = incomplete_gamma(F(c.a), F(c.x));
    ASSERT_TRUE(r) << qv::debug_py_error(r.error());
    add_tail_pair(worst, pair_of(*r), {c.lower, c.upper}, c.x < c.a + 1, gamma_scale(c.a, c.x));
  }
  worst.record("pgamma");
}

TEST(AgainstR, GammaQuantile) {
  Worst worst;
  for (const auto& c : special_oracle::kGammaQuantiles) {
    SCOPED_TRACE(testing::Message() << "qgamma(" << c.p << ", " << c.shape << ")");
    const auto r = gamma_quantile(F(c.p), F(c.shape));
    ASSERT_TRUE(r) << qv::debug_py_error(r.error());
    const double density = std::exp((c.shape - 1) * std::log(c.x) - c.x - std::lgamma(c.shape));
    const double tolerance = quantile_tolerance(c.x, c.p, c.x < c.shape + 1, gamma_scale(c.shape, c.x), density);
    EXPECT_NEAR(as_double(*r), c.x, tolerance);
    worst.add(as_double(*r), c.x, tolerance);
  }
  worst.record("qgamma");
}

TEST(AgainstR, NormalQuantile) {
  Worst worst;
  for (const auto& c : special_oracle::kNormalQuantiles) {
    SCOPED_TRACE(testing::Message() << "qnorm(" << c.p << ")");
    const auto r = normal_quantile(F(c.p));
    ASSERT_TRUE(r) << qv::debug_py_error(r.error());
    // Each tail is its own erfc, with no cancelling prefactor: the scale is 1 and nothing is subtracted.
    const double density = std::exp(-0.5 * c.x * c.x) / std::sqrt(2 * std::numbers::pi);
    const double tolerance = kUlps * kEps * (std::fabs(c.x) + std::min(c.p, 1 - c.p) / density);
    EXPECT_NEAR(as_double(*r), c.x, tolerance);
    worst.add(as_double(*r), c.x, tolerance);
  }
  worst.record("qnorm");
}

TEST(AgainstR, StudentTQuantile) {
  Worst worst;
  for (const auto& c : special_oracle::kStudentTQuantiles) {
    SCOPED_TRACE(testing::Message() << "qt(" << c.p << ", " << c.nu << ")");
    const auto r = student_t_quantile(F(c.p), F(c.nu));
    ASSERT_TRUE(r) << qv::debug_py_error(r.error());
    // The finder solves on the smaller tail I / 2, I = I_z(nu / 2, 1 / 2) at z = nu / (nu + t^2) with the
    // complement w = t^2 / (nu + t^2); I is computed directly below the switch point, else as 1.0 - J.
    const double t2 = c.t * c.t;
    const double z = c.nu / (c.nu + t2);
    const double scale = beta_scale(c.nu / 2, 0.5, std::log(z), std::log(t2 / (c.nu + t2)));
    const double both_tails = 2 * std::min(c.p, 1 - c.p);
    const bool i_direct = z < (c.nu / 2 + 1) / (c.nu / 2 + 2.5);
    const double error = 0.5 * tail_error(i_direct ? both_tails : 1 - both_tails, scale, !i_direct);
    const double density = std::exp(std::lgamma((c.nu + 1) / 2) - std::lgamma(c.nu / 2) -
                                    0.5 * std::log(c.nu * std::numbers::pi) - (c.nu + 1) / 2 * std::log1p(t2 / c.nu));
    const double tolerance = kUlps * kEps * std::fabs(c.t) + error / density;
    EXPECT_NEAR(as_double(*r), c.t, tolerance);
    worst.add(as_double(*r), c.t, tolerance);
  }
  worst.record("qt");
}

TEST(AgainstR, Digamma) {
  Worst worst;
  for (const auto& c : special_oracle::kDigamma) {
    SCOPED_TRACE(testing::Message() << "digamma(" << c.x << ")");
    const auto r = digamma(F(c.x));
    ASSERT_TRUE(r);
    // The recurrence adds 1 / x for every step below 10: each brings one rounding of its size.
    double scale = 1 + std::fabs(c.value);
    for (double x = c.x; x < 10; x += 1) scale += 1 / x;
    const double tolerance = kUlps * kEps * scale + kDigammaTruncation;
    EXPECT_NEAR(as_double(*r), c.value, tolerance);
    worst.add(as_double(*r), c.value, tolerance);
  }
  worst.record("digamma");
}

}  // namespace
}  // namespace bayes
