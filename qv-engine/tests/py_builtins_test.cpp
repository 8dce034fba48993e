/*
 * Checks the built-in functions and subscript operations on PyValue: outcomes against a generated
 * table of Python results, then properties that a table of values cannot show. Those are whether
 * elements are shared or copied, whether a failed assignment leaves the list alone, how often a
 * key function is called and which calls tick the work meter. Short builders from case_values make
 * the operands.
 */
#include "qv/py_builtins.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "builtins_oracle_cases.hpp"
#include "qv/py_mpf.hpp"
#include "qv/sym.hpp"

namespace qv {
namespace {

using namespace case_values;

TEST(Builtins, MatchPythonsOutcomes) {
  for (const OracleCase& c : builtins_oracle::kCases) expect_outcome(c);
}

std::string repr(const PyValue& v) { return value_repr(v).value_or("?"); }

TEST(Builtins, SubscriptsShareTheElementsThemselves) {
  const PyValue inner = L({I(1)});
  const PyValue outer = L({inner, S("x")});
  // py_is compares identity. An equality check would also pass if the subscript returned a copy of
  // the inner list.
  EXPECT_TRUE(py_is(*py_getitem(outer, I(0)), inner));
  EXPECT_TRUE(py_is(*py_getitem(T({inner}), I(-1)), inner));
  EXPECT_TRUE(py_is(*py_getitem(D({{S("k"), inner}}), S("k")), inner));
}

TEST(Builtins, ItemAssignmentChangesTheSharedObjectOrNothing) {
  const PyValue list = L({I(1), I(2)});
  const PyValue alias = list;
  ASSERT_TRUE(py_setitem(alias, I(-1), S("b")));
  EXPECT_EQ(repr(list), "[1, 'b']");

  // The list has two elements, so valid indices run from -2 to 1; 2 and -3 are the nearest ones
  // outside. 0.0 is refused although it equals 0, and 2^63 is one past the largest Int.
  for (const PyValue& bad_key : {I(2), I(-3), F(0.0), Big("9223372036854775808")}) {
    EXPECT_FALSE(py_setitem(list, bad_key, S("new")));
  }
  EXPECT_EQ(repr(list), "[1, 'b']");
}

TEST(Builtins, ContainersCanHoldAndBeKeyedByThemselves) {
  // Looking the key up compares the stored dictionary key with this very dictionary, which reads it: the
  // lookup must be over before the write begins.
  const PyValue dict = D({{D({}), S("a")}});
  // The stored key {} is unequal to this one-entry dictionary, so the assignment appends a second
  // entry whose key is the dictionary itself.
  ASSERT_TRUE(py_setitem(dict, dict, I(2)));
  EXPECT_EQ(repr(*py_len(dict)), "2");
  EXPECT_TRUE(py_is(dict.payload<DictBox>().items.back().first, dict));
  dict.payload<DictBox>().items.pop_back();  // breaks the cycle so the dictionary is freed

  const PyValue list = L({I(0)});
  ASSERT_TRUE(py_setitem(list, I(0), list));
  EXPECT_TRUE(py_is(*py_getitem(list, I(0)), list));
  // Overwriting the element with a number removes the list's reference to itself, so it can be
  // freed.
  ASSERT_TRUE(py_setitem(list, I(0), I(0)));
}

TEST(Builtins, MaxWithAKeyComputesEachKeyOnce) {
  int calls = 0;
  const PyValue key = make_function([&calls](std::span<const PyValue> args) -> PyResult<PyValue> {
    ++calls;
    return py_abs(args[0]);
  });
  const auto best = py_min_max_key(L({I(1), I(-5), I(3)}), key);
  ASSERT_TRUE(best);
  // The key function maps the elements to 1, 5 and 3. The winner is reported as the element -5,
  // not as its key 5.
  EXPECT_EQ(repr(*best), "-5");
  EXPECT_EQ(calls, 3);
}

TEST(Builtins, OnlyMinAndMaxTickThroughTheirComparisons) {
  const std::vector<PyValue> values = {I(4), F(2.5), I(9), I(1)};
  const std::uint64_t before = read_work_counter();
  ASSERT_TRUE(py_min_max(values, false));
  ASSERT_TRUE(py_min_max_key(make_list(values), make_function([](std::span<const PyValue> a) -> PyResult<PyValue> {
    return a[0];
  })));
  // Four values take three comparisons, and the two calls together make six ticks; calling the key
  // function adds none.
  EXPECT_EQ(read_work_counter() - before, 6u);  // three comparisons each

  // The unary plus turns the captureless lambdas into plain function pointers, giving the braced
  // list the single element type it needs.
  for (auto run : {+[] { return py_len(S("abc")); }, +[] { return py_abs(F(-1.0)); }, +[] { return py_int(S("12")); },
                   +[] { return py_float(I(3)); }, +[] { return py_getitem(L({I(1)}), I(0)); }}) {
    const std::uint64_t start = read_work_counter();
    ASSERT_TRUE(run());
    EXPECT_EQ(read_work_counter(), start);
  }

  set_work_limit(read_work_counter());
  const auto refused = py_min_max(values, true);
  // Lifted right after the call and before the assertions, since a failing ASSERT leaves the test
  // at once and would keep the limit armed for later tests.
  reset_work_limit();
  EXPECT_TRUE(take_work_limit_hit());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), PyError::unsupported("work limit"));
}

PyValue mpf_value(double x, mpfr_prec_t prec) {
  // The box is created with new and passed to adopt, which takes over the reference, so it is not
  // deleted here. At 128 bits the double is stored without rounding.
  auto* box = new MpfBox(prec);
  mpfr_set_d(box->v, x, MPFR_RNDN);
  return PyValue::adopt(PyTag::Mpf, box);
}

PyValue rational_expr(long num, long den) {
  SymExpr e;
  e.kind = SymKind::Number;
  e.number = mpq_class(num, den);
  // GMP expects rationals in lowest terms with a positive denominator, and the two-argument
  // constructor does not reduce them.
  e.number.canonicalize();
  return sym_value(std::move(e));
}

TEST(Builtins, BigFloatsAndRationalExpressions) {
  struct Case {
    const char* what;
    PyResult<PyValue> got;
    const char* want;
  };
  // Conversion to int cuts toward zero: -2.75 gives -2 and -7/2 gives -3, where flooring would
  // give -3 and -4. The long result for 1e30 is the exact value of the nearest double, so no
  // digits may be lost on the way.
  const Case cases[] = {
      {"abs(mpf(-1.5))", py_abs(mpf_value(-1.5, 128)), "1.5"},
      {"abs(mpf(-inf))", py_abs(mpf_value(-kInf, 128)), "inf"},
      {"int(mpf(-2.75))", py_int(mpf_value(-2.75, 128)), "-2"},
      {"int(mpf(1e30))", py_int(mpf_value(1e30, 128)), "1000000000000000019884624838656"},
      {"float(mpf(0.25))", py_float(mpf_value(0.25, 128)), "0.25"},
      {"int(-7/2 as an expression)", py_int(rational_expr(-7, 2)), "-3"},
      {"int(10/3 as an expression)", py_int(rational_expr(10, 3)), "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.got) << debug_py_error(c.got.error());
    EXPECT_EQ(repr(*c.got), c.want);
  }
  // NaN and infinity fail with different errors, a value error and an overflow, so they are
  // checked apart from the table.
  EXPECT_EQ(py_int(mpf_value(kNaN, 128)).error(), PyError::value("cannot convert float NaN to integer"));
  EXPECT_EQ(py_int(mpf_value(kInf, 128)).error(), PyError::overflow());
}

}  // namespace
}  // namespace qv
