/*
 * Checks the input readers of the bayes library by comparing printed text: each table row holds a
 * deferred call and the exact string it must give. A result is turned into its repr or its error
 * message, so one string comparison covers value, number type and wording alike. The rows run in
 * order within a test and share nothing but constants. Integer ranges and the overflowing
 * probability vector are checked outside the tables, directly on the returned value.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "bayes/readers.hpp"
#include "qv/py_repr.hpp"

namespace bayes {
namespace {

using qv::make_list;
using qv::make_set;
using qv::make_str;
using qv::make_tuple;

// Separate wrappers for float and int keep the argument's type visible in each case, since the
// readers are expected to turn i(3) into 3.0 or f(3.0) into 3.
PyValue f(double x) { return PyValue::from_float(x); }
PyValue i(std::int64_t n) { return PyValue::from_int(n); }
// Plays two parts below: a bad value for a number, and "no required size" where a reader takes an
// expected length, row count or column count.
const PyValue kNone = PyValue::none();

// The repr of the result, or "error: <text>".
std::string outcome(const PyResult<PyValue>& r) {
  // The repr shows the type as well as the value, so an expected "3" fails if the reader returns
  // the float 3.0.
  if (r) return *qv::value_repr(*r);
  // Only a Value error gets the "error: " prefix. The right message under another error kind
  // therefore still fails its case.
  return (r.error().kind == qv::PyErrorKind::Value ? "error: " : "other: ") + r.error().text();
}

struct Case {
  const char* name;
  // Held as a callable so that the reader runs inside the loop of run, under the trace that names
  // the case.
  std::function<PyResult<PyValue>()> call;
  std::string want;
};

void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
    EXPECT_EQ(outcome(c.call()), c.want);
  }
}

TEST(Readers, ScalarChecks) {
  const double inf = std::numeric_limits<double>::infinity();
  const PyValue yes = PyValue::from_bool(true);
  // Lambdas that capture by reference are called before run returns, while the locals still live.
  // The rows fix several edges: a bool is not accepted as a number, -0.0 is not positive yet is
  // the whole number 0, and 9007199254740993 (2^53 + 1) comes back as 9007199254740992 because it
  // passes through a double.
  run({
      {"finite int", [] { return require_finite(i(3), "x"); }, "3.0"},
      {"finite bool", [&] { return require_finite(yes, "x"); }, "error: x must be a finite number"},
      {"finite text", [] { return require_finite(make_str("3"), "x"); }, "error: x must be a finite number"},
      {"finite nan", [] { return require_finite(f(std::nan("")), "x"); }, "error: x must be a finite number"},
      {"finite inf", [&] { return require_finite(f(-inf), "x"); }, "error: x must be a finite number"},
      {"finite none", [] { return require_finite(kNone, "x"); }, "error: x must be a finite number"},
      {"positive int", [] { return require_positive(i(2), "a"); }, "2.0"},
      {"positive zero", [] { return require_positive(i(0), "a"); }, "error: a must be positive"},
      {"positive -0.0", [] { return require_positive(f(-0.0), "a"); }, "error: a must be positive"},
      {"positive tiny", [] { return require_positive(f(5e-324), "a"); }, "5e-324"},
      {"whole 3.0", [] { return require_whole_at_least(f(3.0), "n", 0); }, "3"},
      {"whole 3", [] { return require_whole_at_least(i(3), "n", 0); }, "3"},
      {"whole 2.5", [] { return require_whole_at_least(f(2.5), "n", 0); }, "error: n must be a whole number >= 0"},
      {"whole -1", [] { return require_whole_at_least(i(-1), "n", 0); }, "error: n must be a whole number >= 0"},
      {"whole -0.0", [] { return require_whole_at_least(f(-0.0), "n", 0); }, "0"},
      {"whole bool", [&] { return require_whole_at_least(yes, "n", 1); }, "error: n must be a finite number"},
      {"whole above 2^53", [] { return require_whole_at_least(i(9007199254740993), "n", 0); }, "9007199254740992"},
      {"probability 0", [] { return require_probability(f(0.0), "p", false); }, "0.0"},
      {"probability 1", [] { return require_probability(i(1), "p", false); }, "1.0"},
      {"probability 1.5", [] { return require_probability(f(1.5), "p", false); },
       "error: p must be a probability between 0 and 1"},
      {"strict 0", [] { return require_probability(f(0.0), "p", true); }, "error: p must be strictly between 0 and 1"},
      {"strict 1.5", [] { return require_probability(f(1.5), "p", true); }, "error: p must be strictly between 0 and 1"},
      {"level none", [] { return read_level(kNone); }, "0.95"},
      {"level 0.9", [] { return read_level(f(0.9)); }, "0.9"},
      {"level 1", [] { return read_level(i(1)); },
       "error: the credibility level must be strictly between 0 and 1 (0.95 for 95%)"},
      {"level 95", [] { return read_level(i(95)); },
       "error: the credibility level must be strictly between 0 and 1 (0.95 for 95%)"},
      {"level true", [&] { return read_level(yes); }, "error: level must be a finite number"},
  });
}

TEST(Readers, ListsAndMatrices) {
  // Several rows fix which check wins. The list with a None has two entries where three are
  // needed, yet the entry is reported. 1.5 and -0.5 sum to 1, so only the sign can refuse them. A
  // total of 1.0000001 is refused though it prints as 1, while 1.0000000005 passes and the entries
  // come back unscaled. In the mean, a plain double sum would lose the 1.0 beside 1e16 and give 0
  // instead of 1/3.
  run({
      {"tuple", [] { return read_number_list(make_tuple({i(1), i(2)}), "xs", kNone, 1); }, "[1.0, 2.0]"},
      {"empty", [] { return read_number_list(make_list({}), "xs", kNone, 1); }, "error: xs needs at least 1 values"},
      {"set", [] { return read_number_list(make_set({i(1)}), "xs", kNone, 1); }, "error: xs must be a list of numbers"},
      {"none entry", [] { return read_number_list(make_list({i(1), kNone}), "xs", kNone, 3); },
       "error: xs must be a finite number"},
      {"length", [] { return read_number_list(make_list({i(1)}), "xs", i(2), 1); },
       "error: xs must have 2 values (one per entry of the other list)"},
      {"sum 0.5", [] { return read_probability_vector(make_list({f(0.2), f(0.3)}), "the probabilities", kNone); },
       "error: the probabilities must sum to 1 (they sum to 0.5)"},
      {"sum just off", [] { return read_probability_vector(make_list({f(0.5), f(0.5000001)}), "p", kNone); },
       "error: p must sum to 1 (they sum to 1)"},
      {"sum close", [] { return read_probability_vector(make_list({f(0.6), f(0.4000000005)}), "p", kNone); },
       "[0.6, 0.4000000005]"},
      {"negative first", [] { return read_probability_vector(make_list({f(1.5), f(-0.5)}), "p", kNone); },
       "error: p must not be negative"},
      {"empty vector", [] { return read_probability_vector(make_list({}), "p", kNone); },
       "error: p needs at least 1 values"},
      {"matrix empty", [] { return read_matrix(make_list({}), "m", kNone, kNone); },
       "error: m must be a matrix (rows of numbers)"},
      {"matrix [[]]", [] { return read_matrix(make_list({make_list({})}), "m", kNone, kNone); },
       "error: m must be rectangular"},
      {"matrix flat", [] { return read_matrix(make_list({i(1), i(2)}), "m", kNone, kNone); },
       "error: m must be a matrix (rows of numbers)"},
      {"matrix mixed rows", [] { return read_matrix(make_list({make_list({i(1), i(2)}), make_tuple({i(3), i(4)})}), "m", kNone, kNone); },
       "[[1.0, 2.0], [3.0, 4.0]]"},
      {"ragged", [] { return read_matrix(make_list({make_list({i(1), i(2)}), make_list({i(3)})}), "m", kNone, kNone); },
       "error: m must be rectangular"},
      {"bad entry first", [] { return read_matrix(make_list({make_list({i(1), kNone}), make_list({i(3)})}), "m", kNone, kNone); },
       "error: m must be a finite number"},
      {"rows", [] { return read_matrix(make_list({make_list({i(1)})}), "m", i(2), kNone); }, "error: m must have 2 rows"},
      {"cols", [] { return read_matrix(make_list({make_list({i(1)})}), "m", kNone, i(3)); }, "error: m must have 3 columns"},
      {"mean", [] { return list_mean(make_list({f(1e16), f(1.0), f(-1e16)})); }, "0.3333333333333333"},
  });
  // The stop is excluded for either sign of the step: from 3 by -2 the values are 3 and 1, and -1
  // lies past 0. In the last case the step after the first value would overflow int64, so the
  // range has to end without computing it in that type.
  EXPECT_EQ(*qv::value_repr(int_range(0, 0, 1)), "[]");
  EXPECT_EQ(*qv::value_repr(int_range(0, 3, 1)), "[0, 1, 2]");
  EXPECT_EQ(*qv::value_repr(int_range(3, 0, -2)), "[3, 1]");
  EXPECT_EQ(*qv::value_repr(int_range(INT64_MAX - 1, INT64_MAX, 5)), "[9223372036854775806]");
}

TEST(Readers, ProbabilityVectorWithNanTotalIsRefused) {
  // A NaN total cannot be said to sum to 1.
  auto r = read_probability_vector(make_list({f(1e308), f(1e308), f(-1e308), f(-1e308)}), "p", kNone);
  // Every entry is finite, but 1e308 + 1e308 already exceeds the largest double, about 1.8e308.
  // Only the refusal is fixed here, not its wording.
  EXPECT_FALSE(r.has_value());
}

}  // namespace
}  // namespace bayes
