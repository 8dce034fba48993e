// The Gauss-Hermite rule and Halton points through solve: worked examples at 12 digits with a self-check
// residual of 0, the exactness and symmetry of every rule from 1 to 40 nodes, the limits on n, the index
// and the dimension; and the kernels (QL eigenvalues, Hermite recurrence, radical inverse, the per-thread
// prime table) on their own.
#include <cmath>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "bayes/procedures.hpp"
#include "qv/py_iter.hpp"
#include "body_inputs.hpp"
#include "solve_support.hpp"

namespace bayes {
namespace {

using namespace testing_support;

// Tests two procedures at two depths. Through solve_texts, the rule and the points are compared as
// the engine prints them, at 12 significant digits; numbers turns the printed lists back into
// doubles, so exact comparisons are between rounded values. Below that, the node count and the
// Halton inputs are checked with PyValues that no plain text would give, and the kernels are
// called alone, with doubles unpacking the lists they return.
TEST(GaussHermiteRule, WorkedExamples) {
  struct Case {
    const char* n;
    const char* nodes;
    const char* weights;
  };
  const Case cases[] = {
      {"1", "[0.0]", "[1.0]"},
      {"2", "[-1.0, 1.0]", "[0.5, 0.5]"},
      {"3", "[-1.73205080757, 0.0, 1.73205080757]", "[0.166666666667, 0.666666666667, 0.166666666667]"},
      {"5", "[-2.85697001387, -1.35562617997, 0.0, 1.35562617997, 2.85697001387]",
       "[0.0112574113277, 0.222075922006, 0.533333333333, 0.222075922006, 0.0112574113277]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    expect_solved(solve_texts("gauss_hermite_rule", {{"n", c.n}}), {{"nodes", c.nodes}, {"weights", c.weights}});
  }
}

// Reads the number's own text, so the result is the nearest double to the printed digits and not
// the engine's unrounded value.
std::vector<double> numbers(const qv::json::Value& list) {
  std::vector<double> xs;
  for (const qv::json::Value& v : list.items()) xs.push_back(std::strtod(v.number_text().c_str(), nullptr));
  return xs;
}

// E[Z^k] = (k - 1)!! of a standard normal, for even k.
double even_normal_moment(int k) {
  // The loop multiplies the odd numbers from k - 1 down to 3. For k = 6 that is 5 * 3 = 15; for k
  // = 0 and k = 2 it doesn't run and the moment is 1.
  double m = 1.0;
  for (int j = k - 1; j > 1; j -= 2) m *= j;
  return m;
}

// Every rule is ascending, exactly symmetric (mirrored nodes, equal mirrored weights, 0.0 in the middle of
// an odd rule), has weights summing to 1, and reproduces the normal moments up to degree 2n - 1 (the odd
// ones vanish by the exact symmetry).
TEST(GaussHermiteRule, EveryRuleIsSymmetricAndExactToDegreeTwoNMinusOne) {
  for (int n = 1; n <= 40; ++n) {
    SCOPED_TRACE(n);
    const Solved s = solve_texts("gauss_hermite_rule", {{"n", std::to_string(n)}});
    ASSERT_EQ(s.answer.outcome, "SOLVED") << s.answer.message;
    EXPECT_EQ(s.residual, 0.0);
    // Nodes are the first output and weights the second; the sizes are asserted before the loops
    // index both by the same i.
    const std::vector<double> x = numbers(s.answer.values[0].value), w = numbers(s.answer.values[1].value);
    ASSERT_EQ(x.size(), static_cast<std::size_t>(n));
    ASSERT_EQ(w.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      // Compared without a tolerance: a mirrored pair that differed in its last printed digit
      // would leave odd moments that no longer cancel.
      EXPECT_EQ(x[i], -x[n - 1 - i]) << i;
      EXPECT_EQ(w[i], w[n - 1 - i]) << i;
      if (i > 0) {
        EXPECT_LT(x[i - 1], x[i]) << i;
      }
    }
    if (n % 2 == 1) {
      EXPECT_EQ(x[n / 2], 0.0);
    }
    // Degrees beyond 30 are left out: x^k of the outermost nodes amplifies their 12-digit rounding.
    for (int k = 0; k <= std::min(2 * n - 1, 30); k += 2) {
      double sum = 0.0;
      for (int i = 0; i < n; ++i) sum += w[i] * std::pow(x[i], k);
      const double want = even_normal_moment(k);
      // The tolerance grows with the moment, since the wanted value runs from 1 at degree 0 to
      // about 6.2e15 at degree 30. The sum of the weights involves no powers of the nodes and is
      // held ten times tighter.
      EXPECT_NEAR(sum, want, (k == 0 ? 1e-11 : 1e-10) * want) << "degree " << k;
    }
  }
}

// Tries both sides of the limit: 40 is solved and 41 is refused.
TEST(GaussHermiteRule, FortyNodesAreTheMost) {
  const Solved forty = solve_texts("gauss_hermite_rule", {{"n", "40"}});
  ASSERT_EQ(forty.answer.outcome, "SOLVED") << forty.answer.message;
  const std::vector<double> x = numbers(forty.answer.values[0].value);
  // Equality works here because the printed node and the literal carry the same 12 digits and so
  // read as the same double.
  EXPECT_EQ(x.front(), -11.4533778415);
  EXPECT_EQ(x.back(), 11.4533778415);
  const Solved more = solve_texts("gauss_hermite_rule", {{"n", "41"}});
  EXPECT_EQ(more.answer.outcome, "INVALID_INPUT");
  EXPECT_EQ(more.answer.message, invalid_text("gauss_hermite_rule", "at most 40 nodes"));
}

// The order of the checks shows in the messages: first a finite number, then whole and at least 1,
// then the limit of 40. A Bool is refused although Python counts True as 1, and 1e30, being whole,
// must reach the limit instead of failing on its way to a 64-bit integer.
TEST(GaussHermiteRule, ChecksOfTheNumberOfNodes) {
  struct Case {
    const char* what;
    PyValue n;
    const char* message;
  };
  const Case cases[] = {
      {"Bool", PyValue::from_bool(true), "the number of nodes must be a finite number"},
      {"NaN", PyValue::from_float(std::numeric_limits<double>::quiet_NaN()), "the number of nodes must be a finite number"},
      {"text", qv::make_str("3"), "the number of nodes must be a finite number"},
      {"fraction", PyValue::from_float(2.5), "the number of nodes must be a whole number >= 1"},
      {"zero", PyValue::from_int(0), "the number of nodes must be a whole number >= 1"},
      {"41", PyValue::from_int(41), "at most 40 nodes"},
      {"beyond 64 bits", PyValue::from_float(1e30), "at most 40 nodes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rule = build_gauss_hermite_rule(c.n);
    ASSERT_FALSE(rule.has_value());
    EXPECT_EQ(rule.error(), qv::PyError::value(c.message));
  }
}

// Expects a list made up of numbers, as each conversion is unwrapped directly; integers and floats
// are both accepted.
std::vector<double> doubles(const PyValue& list) {
  std::vector<double> xs;
  // Held in a local so that the elements outlive the loop over them.
  const std::vector<PyValue> items = *qv::iter_values(list);
  for (const PyValue& v : items) xs.push_back(*qv::value_to_f64(v));
  return xs;
}

// d is the diagonal and e the off-diagonal, one entry shorter, so a 1 by 1 matrix has an empty e.
// The 2 by 2 case is [[2, 1], [1, 2]], with eigenvalues 2 - 1 and 2 + 1.
TEST(GaussHermiteRule, TridiagonalEigenvalues) {
  struct Case {
    const char* what;
    PyValue d, e;
    std::vector<double> eigenvalues;
  };
  const Case cases[] = {
      {"one entry", floats({4}), floats({}), {4}},
      {"2 by 2", floats({2, 2}), floats({1}), {1, 3}},
      {"already diagonal, sorted on return", floats({3, 1, 2}), floats({0, 0}), {1, 2, 3}},
      // The Jacobi matrix of He_3: its eigenvalues are the zeros 0 and +-sqrt(3).
      {"He_3", floats({0, 0, 0}), floats({1, std::sqrt(2.0)}), {-std::sqrt(3.0), 0, std::sqrt(3.0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Snapshots as plain doubles, compared again after the call: the iteration must work on copies
    // and leave the caller's lists as they were.
    const std::vector<double> d_before = doubles(c.d), e_before = doubles(c.e);
    auto eigenvalues = gauss_hermite_nodes(c.d, c.e);
    ASSERT_TRUE(eigenvalues.has_value());
    const std::vector<double> got = doubles(*eigenvalues);
    ASSERT_EQ(got.size(), c.eigenvalues.size());
    // An absolute tolerance, because one of the wanted eigenvalues is 0 and a relative one would
    // then demand exactness.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.eigenvalues[i], 1e-14) << i;
    EXPECT_EQ(doubles(c.d), d_before);
    EXPECT_EQ(doubles(c.e), e_before);
  }
}

// A NaN never lets the off-diagonal become negligible: the 101st sweep gives up.
TEST(GaussHermiteRule, ANonConvergingIterationIsAnArithmeticError) {
  auto eigenvalues = gauss_hermite_nodes(floats({NAN, 0}), floats({1}));
  ASSERT_FALSE(eigenvalues.has_value());
  // This is one of the errors that explain_range_failure rewords as inputs of extreme size.
  EXPECT_EQ(eigenvalues.error(), qv::PyError::other("ArithmeticError"));
}

// The pair is He_n(x) followed by He_(n-1)(x), from He_(k+1) = x He_k - k He_(k-1). At x = 2 that
// gives 1, 2, 2 * 2 - 1 = 3 and 2 * 3 - 2 * 2 = 2, hence the pair 2, 3 for n = 3. For n = 0 there
// is no lower polynomial and 0 takes its place. Equality is exact, as these small values have no
// rounding.
TEST(GaussHermiteRule, HermitePairs) {
  struct Case {
    std::int64_t n;
    double x, he_n, he_n_minus_1;
  };
  const Case cases[] = {
      {0, 2.5, 1.0, 0.0}, {1, 2.5, 2.5, 1.0}, {2, 3.0, 8.0, 3.0}, {3, 2.0, 2.0, 3.0}, {4, 1.0, -2.0, -2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    auto pair = hermite_pair(PyValue::from_int(c.n), PyValue::from_float(c.x));
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(doubles(*pair), (std::vector<double>{c.he_n, c.he_n_minus_1}));
  }
}

// Each coordinate mirrors the index's digits behind the point, in the base of its own prime. Index
// 5 is 101 in base 2, giving 0.625; 12 in base 3, giving 2/3 + 1/9 = 0.777...; and 10 in base 5,
// giving 1/25 = 0.04. Index 0 has no digits to mirror and lies at the origin.
TEST(HaltonPoint, WorkedExamples) {
  struct Case {
    TextInputs inputs;
    const char* point;
    const char* bases;
  };
  const Case cases[] = {
      {{{"index", "5"}, {"dimension", "3"}}, "[0.625, 0.777777777778, 0.04]", "[2.0, 3.0, 5.0]"},
      {{{"index", "10"}, {"dimension", "2"}}, "[0.3125, 0.37037037037]", "[2.0, 3.0]"},
      {{{"index", "0"}, {"dimension", "4"}}, "[0.0, 0.0, 0.0, 0.0]", "[2.0, 3.0, 5.0, 7.0]"},
      {{{"index", "1"}, {"dimension", "20"}},
       "[0.5, 0.333333333333, 0.2, 0.142857142857, 0.0909090909091, 0.0769230769231, 0.0588235294118, "
       "0.0526315789474, 0.0434782608696, 0.0344827586207, 0.0322580645161, 0.027027027027, 0.0243902439024, "
       "0.0232558139535, 0.0212765957447, 0.0188679245283, 0.0169491525424, 0.016393442623, 0.0149253731343, "
       "0.0140845070423]",
       "[2.0, 3.0, 5.0, 7.0, 11.0, 13.0, 17.0, 19.0, 23.0, 29.0, 31.0, 37.0, 41.0, 43.0, 47.0, 53.0, 59.0, 61.0, "
       "67.0, 71.0]"},
      // 10,000,000 is 100110001001011010000000 in base 2; mirrored behind the point, 0.000000010110100100011001.
      {{{"index", "10000000"}, {"dimension", "1"}}, "[0.00550991296768]", "[2.0]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe("halton_point", c.inputs));
    expect_solved(solve_texts("halton_point", c.inputs), {{"point", c.point}, {"bases", c.bases}});
  }
}

// The largest signed 64-bit integer is included: it still converts, so it must be turned down by
// the limit itself.
TEST(HaltonPoint, LimitsOfTheDimensionAndIndex) {
  struct Case {
    TextInputs inputs;
    const char* message;
  };
  const Case cases[] = {
      {{{"index", "5"}, {"dimension", "21"}}, "dimension must be at most 20"},
      {{{"index", "10000001"}, {"dimension", "3"}}, "index must be at most 10,000,000"},
      // The dimension's limit is checked before the index's.
      {{{"index", "20000000"}, {"dimension", "30"}}, "dimension must be at most 20"},
      {{{"index", "9223372036854775807"}, {"dimension", "2"}}, "index must be at most 10,000,000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe("halton_point", c.inputs));
    const Solved s = solve_texts("halton_point", c.inputs);
    EXPECT_EQ(s.answer.outcome, "INVALID_INPUT");
    EXPECT_EQ(s.answer.message, invalid_text("halton_point", c.message));
  }
}

// Builds the argument dict that halton_point takes, for values that can't be written as an input
// text.
PyValue halton_kwargs(PyValue index, PyValue dimension) {
  return qv::make_dict({{qv::make_str("index"), std::move(index)}, {qv::make_str("dimension"), std::move(dimension)}});
}

// The value three is valid as an index and as a dimension, so it serves as the sound partner of
// whichever input is wrong. A Bool must be refused even though false and true would otherwise pass
// as index 0 and dimension 1.
TEST(HaltonPoint, ChecksBeyondTheEnginesConversion) {
  const PyValue three = PyValue::from_int(3);
  struct Case {
    const char* what;
    PyValue index, dimension;
    const char* message;
  };
  const Case cases[] = {
      {"Bool index", PyValue::from_bool(false), three, "the index must be a finite number"},
      {"infinite index", PyValue::from_float(INFINITY), three, "the index must be a finite number"},
      {"negative index", PyValue::from_int(-1), three, "the index must be a whole number >= 0"},
      // The index's whole-number check comes before any check of the dimension.
      {"fractional index, zero dimension", PyValue::from_float(1.5), PyValue::from_int(0),
       "the index must be a whole number >= 0"},
      {"Bool dimension", three, PyValue::from_bool(true), "the dimension must be a finite number"},
      {"zero dimension", three, PyValue::from_int(0), "the dimension must be a whole number >= 1"},
      {"fractional dimension", three, PyValue::from_float(2.5), "the dimension must be a whole number >= 1"},
      {"index beyond 64 bits", PyValue::from_float(1e30), three, "index must be at most 10,000,000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto point = halton_point(halton_kwargs(c.index, c.dimension));
    ASSERT_FALSE(point.has_value());
    EXPECT_EQ(point.error(), qv::PyError::value(c.message));
  }
}

// Here 6 is 110 in base 2 and becomes 0.011, or 0.375; 7 is 21 in base 3 and becomes 1/3 + 2/9. An
// index below the base is a single digit, 3/71, and one equal to the base moves to the second
// place, 1/71^2 = 1/5041.
TEST(HaltonPoint, RadicalInverses) {
  struct Case {
    std::int64_t i, b;
    double want;
  };
  const Case cases[] = {
      {0, 2, 0.0}, {1, 2, 0.5}, {6, 2, 0.375}, {7, 3, 1.0 / 3 + 2.0 / 9}, {3, 71, 3.0 / 71}, {71, 71, 1.0 / 5041},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.i) + " in base " + std::to_string(c.b));
    auto x = halton_coordinate(PyValue::from_int(c.i), PyValue::from_int(c.b));
    ASSERT_TRUE(x.has_value());
    // Allows a few units in the last place, since summing the digits in another order may round
    // differently.
    EXPECT_DOUBLE_EQ(x->as_float(), c.want);
  }
}

// The prime table is one List per thread: the same object on every call in a thread, another in another.
TEST(HaltonPoint, ThePrimeTableBelongsToItsThread) {
  const PyValue here = halton_prime_table();
  EXPECT_TRUE(qv::py_is(here, halton_prime_table()));
  // Twenty primes ending in 71 match the largest dimension allowed, so raising that limit needs a
  // longer table.
  EXPECT_EQ(doubles(here).size(), 20u);
  EXPECT_EQ(doubles(here).back(), 71.0);
  // Only the address leaves the thread and it is never followed, since the list may be gone after
  // the join. The table held by here is still alive, so the other thread's list can't have been
  // given the same address by chance.
  const void* there = nullptr;
  std::thread([&] { there = halton_prime_table().box(); }).join();
  EXPECT_NE(there, static_cast<const void*>(here.box()));
}

}  // namespace
}  // namespace bayes
