#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "bayes/frame.hpp"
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
std::string repr(const PyValue& v) { return *qv::value_repr(v); }

TEST(RoundResult, RoundsFloatsToTwelveDigits) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    PyValue in;
    std::string want;
  };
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    auto r = round_result(c.in);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(repr(*r), c.want);
  }
  // -0.0 comes back with its sign.
  EXPECT_TRUE(std::signbit(round_result(f(-0.0))->as_float()));
}

TEST(ResultResidual, MeasuresAgreement) {
  const double inf = std::numeric_limits<double>::infinity();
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
    EXPECT_EQ(r->as_float(), c.want);
  }
}

TEST(ResultResidual, AnIntegerBeyondDoublesFails) {
  PyValue huge = qv::int_value_from_big(mpz_class(1) << 1100);
  auto r = result_residual(huge, f(1.0));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error().kind, qv::PyErrorKind::Overflow);
}

}  // namespace
}  // namespace bayes
