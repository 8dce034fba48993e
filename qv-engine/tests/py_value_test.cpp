#include "qv/py_value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "qv/py_mpf.hpp"
#include "qv/sym.hpp"

namespace qv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Stands in for the pattern and match payloads, and counts the boxes alive so release can be observed.
struct CountedBox final : Box {
  static inline int alive = 0;
  CountedBox() { ++alive; }
  ~CountedBox() override { --alive; }
};

PyValue counted(PyTag tag) { return PyValue::adopt(tag, new CountedBox); }

PyValue mpf(double x) {
  auto* box = new MpfBox();
  mpfr_set_d(box->v, x, MPFR_RNDN);
  return PyValue::adopt(PyTag::Mpf, box);
}

PyValue number_expr(long n) {
  SymExpr e;
  e.number = n;
  return sym_value(std::move(e));
}

PyValue symbol_expr(const char* name) {
  SymExpr e;
  e.kind = SymKind::Symbol;
  e.name = Rc<std::string>::make(name);
  return sym_value(std::move(e));
}

PyValue poly(std::vector<mpq_class> coeffs) {
  return poly_value(Poly{std::move(coeffs), Rc<std::string>::make("x"), std::nullopt});
}

mpz_class pow2(unsigned long e) {
  mpz_class r;
  mpz_ui_pow_ui(r.get_mpz_t(), 2, e);
  return r;
}

// Every variant, made the way the runtime makes it, with Python's truth value.
struct VariantCase {
  const char* what;
  PyValue v;
  PyTag tag;
  bool truthy;
};

std::vector<VariantCase> variant_cases() {
  return {
      {"None", PyValue::none(), PyTag::None, false},
      {"True", PyValue::from_bool(true), PyTag::Bool, true},
      {"False", PyValue::from_bool(false), PyTag::Bool, false},
      {"0", PyValue::from_int(0), PyTag::Int, false},
      {"-1", PyValue::from_int(-1), PyTag::Int, true},
      {"2**63", int_value_from_big(pow2(63)), PyTag::BigInt, true},
      {"-2**64", int_value_from_big(-pow2(64)), PyTag::BigInt, true},
      {"nan", PyValue::from_float(kNaN), PyTag::Float, true},
      {"-0.0", PyValue::from_float(-0.0), PyTag::Float, false},
      {"0.5", PyValue::from_float(0.5), PyTag::Float, true},
      {"0j", PyValue::from_complex(0, 0), PyTag::Complex, false},
      {"nanj", PyValue::from_complex(0, kNaN), PyTag::Complex, true},
      {"Fraction 0", make_fraction(mpq_class(0)), PyTag::Fraction, false},
      {"Fraction 1/3", make_fraction(mpq_class(1, 3)), PyTag::Fraction, true},
      {"''", make_str(""), PyTag::Str, false},
      {"'a'", make_str("a"), PyTag::Str, true},
      {"[]", make_list({}), PyTag::List, false},
      {"[None]", make_list({PyValue::none()}), PyTag::List, true},
      {"()", make_tuple({}), PyTag::Tuple, false},
      {"(0,)", make_tuple({PyValue::from_int(0)}), PyTag::Tuple, true},
      {"{}", make_dict({}), PyTag::Dict, false},
      {"{0: 0}", make_dict({{PyValue::from_int(0), PyValue::from_int(0)}}), PyTag::Dict, true},
      {"set()", make_set({}), PyTag::Set, false},
      {"{0}", make_set({PyValue::from_int(0)}), PyTag::Set, true},
      {"function", make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return PyValue(); }),
       PyTag::Function, true},
      {"pattern", counted(PyTag::Pattern), PyTag::Pattern, true},
      {"match", counted(PyTag::Match), PyTag::Match, true},
      {"expr 0", number_expr(0), PyTag::Expr, false},
      {"expr x", symbol_expr("x"), PyTag::Expr, true},
      {"zero poly", poly({}), PyTag::Poly, false},
      {"poly 1 + x", poly({1, 1}), PyTag::Poly, true},
      {"mpf 0", mpf(0.0), PyTag::Mpf, false},
      {"mpf -0", mpf(-0.0), PyTag::Mpf, false},
      {"mpf nan", mpf(kNaN), PyTag::Mpf, true},
      {"mpf 2", mpf(2.0), PyTag::Mpf, true},
  };
}

TEST(PyValue, VariantsTagsAndTruthiness) {
  bool seen[18] = {};
  for (const VariantCase& c : variant_cases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.v.tag(), c.tag);
    EXPECT_EQ(py_truthy(c.v), c.truthy);
    seen[static_cast<int>(c.tag)] = true;
  }
  for (int t = 0; t < 18; ++t) EXPECT_TRUE(seen[t]) << "variant " << t << " has no case";
}

TEST(PyValue, CopiesShareTheBoxAndReleaseFreesIt) {
  for (VariantCase& c : variant_cases()) {
    SCOPED_TRACE(c.what);
    if (!c.v.is_boxed()) {
      const PyValue copy = c.v;
      EXPECT_EQ(copy.tag(), c.tag);
      EXPECT_EQ(py_truthy(copy), c.truthy);
      continue;
    }
    Box* box = c.v.box();
    EXPECT_EQ(box->refs, 1u);
    {
      const PyValue copy = c.v;
      EXPECT_EQ(copy.box(), box);
      EXPECT_EQ(box->refs, 2u);
      PyValue moved = std::move(c.v);
      EXPECT_EQ(box->refs, 2u);
      c.v = moved;
      EXPECT_EQ(box->refs, 3u);
    }
    EXPECT_EQ(box->refs, 1u);
  }
  // A box is freed when the last holder lets go.
  const int before = CountedBox::alive;
  {
    PyValue a = counted(PyTag::Pattern);
    PyValue b = make_list({a, a});
    a = PyValue::none();
    EXPECT_EQ(CountedBox::alive, before + 1);
  }
  EXPECT_EQ(CountedBox::alive, before);
}

TEST(PyValue, ListsChangeInPlaceForEveryHolder) {
  const PyValue a = make_list({PyValue::from_int(1)});
  const PyValue b = a;
  {
    WriteAccess write(b.payload<ListBox>());
    b.payload<ListBox>().items.push_back(PyValue::from_int(2));
  }
  ASSERT_EQ(a.payload<ListBox>().items.size(), 2u);
  EXPECT_EQ(a.payload<ListBox>().items[1].as_int(), 2);
}

TEST(PyValue, IntegersAreNormalised) {
  struct Case {
    mpz_class n;
    PyTag tag;
  };
  const Case cases[] = {
      {pow2(63), PyTag::BigInt},
      {pow2(63) - 1, PyTag::Int},
      {-pow2(63), PyTag::Int},
      {-pow2(63) - 1, PyTag::BigInt},
      {0, PyTag::Int},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n.get_str());
    const PyValue v = int_value_from_big(c.n);
    EXPECT_EQ(v.tag(), c.tag);
    if (v.is(PyTag::Int)) {
      EXPECT_EQ(mpz_class(v.as_int()), c.n);
    }
  }
}

TEST(PyValue, MakeFloatListAndMakeDictKeepWhatTheyAreGiven) {
  const double xs[] = {1.5, -0.0};
  const PyValue list = make_float_list(xs);
  const auto& items = list.payload<ListBox>().items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].is(PyTag::Float));
  EXPECT_TRUE(std::signbit(items[1].as_float()));

  const PyValue dict = make_dict({{make_str("k"), PyValue::from_int(1)}, {make_str("k"), PyValue::from_int(2)}});
  const auto& pairs = dict.payload<DictBox>().items;
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].second.as_int(), 1);
  EXPECT_EQ(pairs[1].second.as_int(), 2);
}

TEST(PyIs, PythonsIdentity) {
  const PyValue list = make_list({});
  const PyValue text = make_str("a");
  const PyValue pattern = counted(PyTag::Pattern);
  const PyValue big = int_value_from_big(pow2(70));
  struct Case {
    const char* what;
    PyValue a, b;
    bool want;
  };
  const Case cases[] = {
      {"None is None", PyValue::none(), PyValue::none(), true},
      {"None is False", PyValue::none(), PyValue::from_bool(false), false},
      {"True is True", PyValue::from_bool(true), PyValue::from_bool(true), true},
      {"True is 1", PyValue::from_bool(true), PyValue::from_int(1), false},
      {"256 is 256", PyValue::from_int(256), PyValue::from_int(256), true},
      {"257 is 257", PyValue::from_int(257), PyValue::from_int(257), false},
      {"-5 is -5", PyValue::from_int(-5), PyValue::from_int(-5), true},
      {"-6 is -6", PyValue::from_int(-6), PyValue::from_int(-6), false},
      {"1.0 is 1.0", PyValue::from_float(1.0), PyValue::from_float(1.0), false},
      {"list is its copy", list, list, true},
      {"list is another empty list", list, make_list({}), false},
      {"text is its copy", text, text, true},
      {"equal texts made apart", text, make_str("a"), false},
      {"tuple is itself", make_tuple({}), make_tuple({}), false},
      {"big int is its copy", big, big, false},
      {"pattern is its copy", pattern, pattern, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(py_is(c.a, c.b), c.want);
  }
}

TEST(ContainerAccess, ConflictsAreEngineFaults) {
  const PyValue list = make_list({PyValue::from_int(1)});
  auto& box = list.payload<ListBox>();
  {
    ReadAccess r1(box);
    ReadAccess r2(box);  // readers share
    EXPECT_TRUE(py_truthy(list));
    EXPECT_THROW(WriteAccess w(box), InternalFault);
  }
  {
    WriteAccess w(box);
    EXPECT_THROW(ReadAccess r(box), InternalFault);
    EXPECT_THROW(WriteAccess w2(box), InternalFault);
    EXPECT_THROW(py_truthy(list), InternalFault);
  }
  WriteAccess again(box);  // every access above was given back
}

TEST(DebugPyError, KindAndEscapedText) {
  struct Case {
    PyError e;
    const char* want;
  };
  const Case cases[] = {
      {PyError::value("math domain error"), "Value(\"math domain error\")"},
      {PyError::value("say \"hi\""), "Value(\"say \\\"hi\\\"\")"},
      {PyError::key("a\\b\n\t\x01"), "Key(\"a\\\\b\\n\\t\\u{1}\")"},
      {PyError::value(std::string("nul\0end", 7)), "Value(\"nul\\0end\")"},
      {PyError::value("caf\u00e9 'x' \u00a0\u200b"), "Value(\"caf\u00e9 'x' \\u{a0}\\u{200b}\")"},
      {PyError::zero_division(), "ZeroDivision"},
      {PyError::overflow(), "Overflow"},
      {PyError::index(), "Index"},
      {PyError::type(""), "Type(\"\")"},
      {PyError::unsupported("work limit"), "Unsupported(\"work limit\")"},
      {PyError::other("ArithmeticError"), "Other(\"ArithmeticError\")"},
  };
  for (const Case& c : cases) EXPECT_EQ(debug_py_error(c.e), c.want);
}

// The meter is per thread; each test restores the unlimited state it found.
class WorkMeter : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_work_limit();
    clear_work_limit_hit();
  }
  void TearDown() override {
    reset_work_limit();
    clear_work_limit_hit();
  }
};

TEST_F(WorkMeter, UnlimitedTicksCount) {
  const std::uint64_t start = read_work_counter();
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(tick_work_budget());
  EXPECT_EQ(read_work_counter(), start + 10000);
  EXPECT_FALSE(take_work_limit_hit());
}

TEST_F(WorkMeter, ArmedLimitAllowsExactlyItsAllowance) {
  const PyError limit = PyError::unsupported("work limit");
  struct Case {
    std::uint64_t allowance;
  };
  for (const Case c : {Case{3}, Case{0}, Case{1}}) {
    SCOPED_TRACE(c.allowance);
    set_work_limit(read_work_counter() + c.allowance);
    for (std::uint64_t i = 0; i < c.allowance; ++i) ASSERT_TRUE(tick_work_budget());
    EXPECT_FALSE(take_work_limit_hit());
    EXPECT_EQ(tick_work_budget(), std::unexpected(limit));
    EXPECT_EQ(tick_work_budget(), std::unexpected(limit));  // stays refused
    EXPECT_TRUE(take_work_limit_hit());
    EXPECT_FALSE(take_work_limit_hit());
    reset_work_limit();
    EXPECT_TRUE(tick_work_budget());
  }
}

TEST_F(WorkMeter, ClearForgetsAHitAndTheMeterIsPerThread) {
  set_work_limit(read_work_counter());
  EXPECT_FALSE(tick_work_budget());
  clear_work_limit_hit();
  EXPECT_FALSE(take_work_limit_hit());

  std::uint64_t other_counter = 1;
  bool other_ticked = false;
  std::thread([&] {
    other_counter = read_work_counter();
    other_ticked = tick_work_budget().has_value();
  }).join();
  EXPECT_EQ(other_counter, 0u);
  EXPECT_TRUE(other_ticked) << "another thread's limit is its own";
}

TEST(PyValueRelease, DeeplyNestedValuesAreFreedWithoutRecursion) {
  // A million levels would overflow the stack if each level released the next from inside its own release.
  PyValue v = make_list({});
  for (int i = 0; i < 1000000; ++i) v = (i % 2 ? make_list({std::move(v)}) : make_tuple({std::move(v), PyValue::from_int(i)}));
  PyValue copy = v;
  v = PyValue();
  copy = PyValue();  // the whole chain is freed here
  SUCCEED();
}

}  // namespace
}  // namespace qv
