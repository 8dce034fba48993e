/*
 * Checks two things: the rounding of result values to 12 significant digits, and the residual that
 * measures how far two results differ. round_result is run on a table of values and compared
 * through their repr, so a changed type shows as well as a changed digit. round_to_12_digits is
 * then compared bit for bit with a format-and-parse round trip over a large generated set of
 * doubles. result_residual is run on pairs of values with exact expected residuals, and on an
 * integer too large for a double, which must end in an overflow error.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "bayes/frame.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_format.hpp"
#include "qv/py_repr.hpp"

namespace bayes {
namespace {

using qv::make_dict;
using qv::PyValue;
using qv::make_list;
using qv::make_str;
using qv::make_tuple;

PyValue f(double x) { return PyValue::from_float(x); }
PyValue i(std::int64_t n) { return PyValue::from_int(n); }
// The result of value_repr is dereferenced unchecked, so this is only for values whose repr
// succeeds.
std::string repr(const PyValue& v) { return *qv::value_repr(v); }

TEST(RoundResult, RoundsFloatsToTwelveDigits) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    PyValue in;
    std::string want;
  };
  // Floats are rounded at every depth, while integers, fractions, complex numbers and strings come
  // back as they were: the complex 1/3 keeps its 16 digits. Tuples come back as lists, and a dict
  // keeps its order, 'b' before 'a'.
  const Case cases[] = {
      {f(0.1 + 0.2), "0.3"},
      {f(1.0 / 3.0), "0.333333333333"},
      {f(1.23456789012345e14), "123456789012000.0"},
      {f(1e-300 / 3), "3.33333333333e-301"},
      {f(0.0), "0.0"},
      {f(-0.0), "-0.0"},
      {f(inf), "inf"},
      {f(-inf), "-inf"},
      {f(std::nan("")), "nan"},
      {i(7), "7"},
      {qv::int_value_from_big(mpz_class("123456789012345678901234567890")), "123456789012345678901234567890"},
      {qv::make_fraction(mpq_class(1, 3)), "Fraction(1, 3)"},
      {PyValue::from_complex(1.0 / 3.0, 0), "(0.3333333333333333+0j)"},
      {make_str("x"), "'x'"},
      {make_dict({{make_str("b"), make_tuple({f(1.0 / 3.0), i(2)})}, {make_str("a"), f(2.0 / 3.0)}}),
       "{'b': [0.333333333333, 2], 'a': 0.666666666667}"},
      {make_list({make_tuple({f(0.1 + 0.2)})}), "[[0.3]]"},
  };
  // Comparing the repr rather than the value lets the nan case pass, since nan never equals
  // itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    auto r = round_result(c.in);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(repr(*r), c.want);
  }
  // -0.0 comes back with its sign.
  EXPECT_TRUE(std::signbit(round_result(f(-0.0))->as_float()));
}

// The 12-digit rounding is float(format(x, ".12g")) computed without text; this is the text round trip it
// replaces, kept here as the reference.
double rounded_through_text(double x) {
  auto text = qv::py_format(f(x), ".12g");
  auto parsed = qv::py_float(make_str(*text));
  return parsed->as_float();
}

// Doubles where a shortcut could go wrong: every bit pattern at random (subnormals and the largest exponents
// included), values whose 13th digit is a 5 followed by zeros (ties of the decimal rounding) and their
// neighbours one unit in the last place away, and the edges of the double range.
std::vector<double> rounding_probe_set() {
  std::vector<double> xs;
  // The fixed seed repeats the same bit patterns in each run.
  std::mt19937_64 bits(20261212);
  for (int k = 0; k < 600000; ++k) {
    const double x = std::bit_cast<double>(bits());
    if (std::isfinite(x) && x != 0.0) xs.push_back(x);
  }
  for (int k = 0; k < 200000; ++k) {
    // The mask keeps the sign and the 52 fraction bits and clears the exponent, which leaves a
    // subnormal or a zero.
    const double x = std::bit_cast<double>(bits() & 0x800FFFFFFFFFFFFFull);  // subnormals
    if (x != 0.0) xs.push_back(x);
  }
  // Twelve random digits followed by the literal 5 in the format make the 13-digit tie. Exponents
  // from 297 up overflow to infinity and are skipped below.
  std::uniform_int_distribution<std::int64_t> mantissa(100000000000, 999999999999);
  std::uniform_int_distribution<int> exponent(-330, 308);
  for (int k = 0; k < 150000; ++k) {
    char text[40];
    std::snprintf(text, sizeof text, "%lld5e%d", static_cast<long long>(mantissa(bits)), exponent(bits));
    const double tie = std::strtod(text, nullptr);
    if (!std::isfinite(tie) || tie == 0.0) continue;
    xs.insert(xs.end(), {tie, -tie, std::nextafter(tie, 0.0), std::nextafter(tie, INFINITY)});
  }
  const double max = std::numeric_limits<double>::max();
  const double min_normal = std::numeric_limits<double>::min();
  const double min_sub = std::numeric_limits<double>::denorm_min();
  for (double x : {max, -max, min_normal, std::nextafter(min_normal, 0.0), min_sub, -min_sub, 2 * min_sub, 0.1, 1.0,
                   9.999999999995, 9.9999999999949996, 1e22, 1e23, 5e-324, 1.0000000000005, 123456789012.5}) {
    xs.push_back(x);
  }
  return xs;
}

TEST(RoundResult, TwelveDigitRoundingEqualsTheTextRoundTrip) {
  const std::vector<double> xs = rounding_probe_set();
  // Guards against a probe set that has become thin: the three loops give about 1.39 million
  // values after the skips.
  ASSERT_GT(xs.size(), 1000000u);
  int shown = 0;
  for (double x : xs) {
    const double want = rounded_through_text(x);
    const double got = round_to_12_digits(x);
    // Comparing bits allows no tolerance and tells -0.0 from 0.0.
    if (std::bit_cast<std::uint64_t>(got) == std::bit_cast<std::uint64_t>(want)) continue;
    ADD_FAILURE() << "x = " << repr(f(x)) << ": " << repr(f(got)) << ", the text round trip gives " << repr(f(want));
    // Ten failures are enough to show a pattern without flooding the log.
    if (++shown == 10) break;
  }
}

TEST(ResultResidual, MeasuresAgreement) {
  const double inf = std::numeric_limits<double>::infinity();
  // Keeps the entries in the order given, which the "key order" case depends on.
  auto dict = [](std::vector<std::pair<const char*, PyValue>> entries) {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    for (auto& [k, v] : entries) pairs.emplace_back(make_str(k), v);
    return make_dict(std::move(pairs));
  };
  struct Case {
    const char* name;
    PyValue a, b;
    double want;
  };
  // A difference is taken relative to the larger number, but never to less than 1e-15: 1e-20
  // against 2e-20 gives 1e-20 / 1e-15, not 0.5. A mismatch of type, length or key order counts as
  // 1, and so do two equal complex numbers and two nans.
  const Case cases[] = {
      {"equal dicts", dict({{"x", f(1)}, {"y", f(2)}}), dict({{"x", f(1)}, {"y", f(2)}}), 0.0},
      {"near dicts", dict({{"x", f(1.0000000001)}}), dict({{"x", f(1.0)}}), (1.0000000001 - 1.0) / 1.0000000001},
      {"key order", dict({{"x", f(1)}, {"y", f(2)}}), dict({{"y", f(2)}, {"x", f(1)}}), 1.0},
      {"empty dicts", dict({}), dict({}), 0.0},
      {"list and tuple", make_list({}), make_tuple({}), 0.0},
      {"lengths", make_list({f(1), f(2)}), make_list({f(1)}), 1.0},
      {"dict and list", dict({}), make_list({}), 1.0},
      {"list and number", make_list({}), f(1), 1.0},
      {"none none", PyValue::none(), PyValue::none(), 0.0},
      {"none zero", PyValue::none(), i(0), 1.0},
      {"equal strings", make_str("a"), make_str("a"), 0.0},
      {"string and int", make_str("1"), i(1), 1.0},
      {"int and float", i(0), f(0.0), 0.0},
      {"bool and int", PyValue::from_bool(true), i(1), 0.0},
      {"tiny numbers", f(1e-20), f(2e-20), 1e-20 / 1e-15},
      {"complex", PyValue::from_complex(1, 2), PyValue::from_complex(1, 2), 1.0},
      {"infinities", f(inf), f(inf), 0.0},
      {"opposite infinities", f(inf), f(-inf), 1.0},
      {"nan", f(std::nan("")), f(std::nan("")), 1.0},
      {"finite and infinite", f(1), f(inf), 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = result_residual(c.a, c.b);
    ASSERT_TRUE(r.has_value()) << qv::debug_py_error(r.error());
    // The comparison is exact, so an expected value must be written as arithmetic that ends in the
    // very same double.
    EXPECT_EQ(r->as_float(), c.want);
  }
}

TEST(ResultResidual, AnIntegerBeyondDoublesFails) {
  // 2^1100 lies above the largest double, just under 2^1024. The call must report that as an error
  // rather than return a residual of 1.
  PyValue huge = qv::int_value_from_big(mpz_class(1) << 1100);
  auto r = result_residual(huge, f(1.0));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, qv::PyErrorKind::Overflow);
}

}  // namespace
}  // namespace bayes
