/*
 * Checks Python-style operations on PyValue: iteration, conversion to double, 64-bit integer and
 * symbolic expression, zip, slicing and fsum. Small helpers build the inputs, and show() turns
 * results into short text so that tables can state expected containers as strings. Most table
 * entries hold either a value or the exact PyError, and has_value is compared first because the
 * later lines dereference one or the other. Lists are shared, mutable boxes, so sharing, lifetime
 * and write access during a loop and after a sum are tested too.
 */
#include "qv/py_iter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "fraction_fsum_cases.hpp"
#include "qv/py_mpf.hpp"

namespace qv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

PyValue ints(std::initializer_list<std::int64_t> xs) {
  std::vector<PyValue> items;
  for (auto x : xs) items.push_back(PyValue::from_int(x));
  return make_list(std::move(items));
}

PyValue big(const std::string& decimal) { return int_value_from_big(mpz_class(decimal)); }

// The same double, bit for bit; any NaN matches any NaN.
bool same_double(double a, double b) {
  // Bits rather than == keep 0.0 and -0.0 apart, which the mpf and fsum zero cases rely on. NaNs
  // are matched separately since two of them may differ in their bits.
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

PyValue fraction(const mpz_class& num, const mpz_class& den) {
  // A case such as -2/6 arrives unreduced and the two-argument constructor leaves it so; GMP needs
  // -1/3 before the value is used.
  mpq_class q(num, den);
  q.canonicalize();
  return make_fraction(q);
}

// An Mpf of the given precision holding m × 2^e exactly.
PyValue mpf(const char* m, long e, mpfr_prec_t prec = 128) {
  // The result is exact only if m fits in prec bits, since mpfr_set_str rounds to the precision of
  // the box; the scaling then changes just the exponent. The 1/3 case needs 127 bits and fits the
  // default of 128.
  auto* box = new MpfBox(prec);
  mpfr_set_str(box->v, m, 10, MPFR_RNDN);
  mpfr_mul_2si(box->v, box->v, e, MPFR_RNDN);
  return PyValue::adopt(PyTag::Mpf, box);
}

PyValue mpf_special(double x) {
  // Used for a zero, an infinity and NaN, which any MPFR precision holds exactly, so the default
  // precision does not matter here.
  auto* box = new MpfBox();
  mpfr_set_d(box->v, x, MPFR_RNDN);
  return PyValue::adopt(PyTag::Mpf, box);
}

// A compact text of flat values for comparing results: ints, strs, floats; containers by their elements.
std::string show(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Int: return std::to_string(v.as_int());
    case PyTag::Str: return "'" + str_of(v) + "'";
    case PyTag::List: case PyTag::Tuple: {
      const bool list = v.is(PyTag::List);
      const auto& items = list ? v.payload<ListBox>().items : v.payload<TupleBox>().items;
      std::string out = list ? "[" : "(";
      // Nested containers recurse. A one-element tuple prints as (7), without Python's trailing
      // comma, and text is not escaped, so expected strings must follow this form.
      for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + show(items[i]);
      return out + (list ? "]" : ")");
    }
    default: return py_tag_name(v.tag());
  }
}

std::string show_all(const std::vector<PyValue>& items) { return show(make_list(items)); }

TEST(IterValues, ElementsByVariant) {
  struct Case {
    const char* what;
    PyValue v;
    PyResult<std::string> want;
  };
  const PyError not_iterable = PyError::type("object is not iterable");
  // Text splits by code point, not by byte: c3 a9 is one element. The four-byte literal is broken
  // before b because b is a hex digit and would otherwise join the preceding escape. The set is
  // expected in the order it was given.
  const Case cases[] = {
      {"accented text", make_str("caf\xc3\xa9!"), "['c', 'a', 'f', '\xc3\xa9', '!']"},
      {"four-byte code point", make_str("a\xf0\x9f\x98\x80" "b"), "['a', '\xf0\x9f\x98\x80', 'b']"},
      {"empty text", make_str(""), "[]"},
      {"list", ints({3, 1, 2}), "[3, 1, 2]"},
      {"tuple", make_tuple({PyValue::from_int(1), make_str("x")}), "[1, 'x']"},
      {"set", make_set({PyValue::from_int(5), PyValue::from_int(4)}), "[5, 4]"},
      {"dict keys in insertion order",
       make_dict({{make_str("b"), PyValue::from_int(1)}, {make_str("a"), PyValue::from_int(2)}}), "['b', 'a']"},
      {"int", PyValue::from_int(3), std::unexpected(not_iterable)},
      {"none", PyValue::none(), std::unexpected(not_iterable)},
      {"float", PyValue::from_float(1.0), std::unexpected(not_iterable)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = iter_values(c.v);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(show_all(*got), *c.want);
    } else {
      EXPECT_EQ(got.error(), c.want.error());
    }
  }
}

TEST(IterValues, ElementsAreSharedNotCopied) {
  const PyValue inner = ints({1});
  const PyValue outer = make_list({inner});
  const auto items = iter_values(outer);
  ASSERT_TRUE(items);
  // Equal box pointers mean the result refers to the same inner list, so a change made through the
  // element is seen in outer.
  EXPECT_EQ((*items)[0].box(), inner.box());
}

// Runs a for loop over `v` whose body calls `body` with the element and the step number; returns what the
// loop saw.
std::string loop(const PyValue& v, const std::function<void(const PyValue&, int)>& body) {
  auto it = value_iter(v);
  EXPECT_TRUE(it);
  std::vector<PyValue> seen;
  // The cap keeps a list that grows on every step from looping forever; such a run then fails the
  // check after the loop.
  for (int step = 0; step < 100; ++step) {
    PyOpt x = value_iter_next(*it);
    if (!x) break;
    seen.push_back(*x);
    body(*x, step);
  }
  EXPECT_FALSE(value_iter_next(*it)) << "an ended iterator stays ended";
  return show_all(seen);
}

TEST(ValueIter, ListIsLiveOtherIterablesAreSnapshots) {
  auto append_below_three = [](const PyValue& list) {
    return [list](const PyValue& x, int) {
      if (x.as_int() < 3) {
        auto& box = list.payload<ListBox>();
        WriteAccess write(box);  // the loop holds no access between steps
        box.items.push_back(PyValue::from_int(x.as_int() + 2));
      }
    };
  };
  // 1 appends 3 and 2 appends 4, while 3 and 4 append nothing, so the loop sees both additions and
  // then ends.
  const PyValue list = ints({1, 2});
  EXPECT_EQ(loop(list, append_below_three(list)), "[1, 2, 3, 4]");

  // Each step drops the last item: after 1 the list is [1, 2, 3], after 2 it is [1, 2]. The next
  // position, 2, is no longer below the length, so the loop ends early.
  const PyValue shrinking = ints({1, 2, 3, 4});
  EXPECT_EQ(loop(shrinking,
                 [&](const PyValue&, int) {
                   auto& box = shrinking.payload<ListBox>();
                   WriteAccess write(box);
                   box.items.pop_back();
                 }),
            "[1, 2]");

  // The tuple loop appends to a separate list: 1 + 2 and 2 + 2 land in target, and the loop still
  // sees two elements.
  const PyValue target = ints({});
  const PyValue tuple = make_tuple({PyValue::from_int(1), PyValue::from_int(2)});
  EXPECT_EQ(loop(tuple, append_below_three(target)), "[1, 2]");
  EXPECT_EQ(show(target), "[3, 4]");

  EXPECT_EQ(loop(make_str("ab"), [](const PyValue&, int) {}), "['a', 'b']");
  EXPECT_EQ(value_iter(PyValue::from_int(1)).error(), PyError::type("object is not iterable"));
}

TEST(ValueIter, SharedListHoldsAShare) {
  PyValue list = ints({1});
  const Box* box = list.box();
  auto it = value_iter(list);
  ASSERT_TRUE(it);
  // One share is list, the other the iterator. Once list is reassigned the iterator's share is the
  // last one, so the read below works only if the iterator really owns it.
  EXPECT_EQ(box->refs, 2u);
  list = PyValue::none();
  EXPECT_EQ(value_iter_next(*it)->as_int(), 1);  // the iterator keeps the list alive
}

TEST(ValueToF64, NumbersAndRefusals) {
  const PyError need_number = PyError::type("a number is required");
  // 1.5 - 2^-60 times the smallest subnormal: rounded to 53 bits first it becomes the tie 1.5, which the
  // scaling rounds to even (2 × 2^-1074); a single correct rounding would give 2^-1074.
  struct Case {
    const char* what;
    PyValue v;
    PyResult<double> want;
  };
  // Out-of-range results differ by kind: a big integer reports overflow, a fraction or an mpf
  // gives an infinity. 2**1024 - 1 rounds up to 2**1024 and so overflows too. 2**53 + 1 lies
  // halfway between two doubles and goes to the even one, 2**53. The double rounding mantissa is
  // 1.5 × 2^60 - 1. An mpf of -0.0 comes out as +0.0.
  const Case cases[] = {
      {"true", PyValue::from_bool(true), 1.0},
      {"int 2**53 + 1", PyValue::from_int((std::int64_t{1} << 53) + 1), 9007199254740992.0},
      {"int min", PyValue::from_int(INT64_MIN), -9223372036854775808.0},
      {"float nan", PyValue::from_float(kNaN), kNaN},
      {"bigint 2**1024", big("179769313486231590772930519078902473361797697894230657273430081157732675805500963132708477322407536021120113879871393357658789768814416622492847430639474124377767893424865485276302219601246094119453082952085005768838150682342462881473913110540827237163350510684586298239947245938479716304835356329624224137216"), std::unexpected(PyError::overflow())},
      {"bigint 2**1024 - 1", big("179769313486231590772930519078902473361797697894230657273430081157732675805500963132708477322407536021120113879871393357658789768814416622492847430639474124377767893424865485276302219601246094119453082952085005768838150682342462881473913110540827237163350510684586298239947245938479716304835356329624224137215"), std::unexpected(PyError::overflow())},
      {"fraction 10**400/3", fraction(mpz_class("1" + std::string(400, '0')), 3), kInf},
      {"fraction -1/3", fraction(-1, 3), -1.0 / 3.0},
      {"mpf 1/3 at 128 bits", mpf("113427455640312821154458202477256070485", -128), 1.0 / 3.0},
      {"mpf double rounding", mpf("1729382256910270463", -1134), std::ldexp(1.0, -1073)},
      {"mpf beyond the double range", mpf("1", 1024), kInf},
      {"mpf negative zero", mpf_special(-0.0), 0.0},
      {"mpf -inf", mpf_special(-kInf), -kInf},
      {"mpf nan", mpf_special(kNaN), kNaN},
      {"complex", PyValue::from_complex(1, 0), std::unexpected(need_number)},
      {"none", PyValue::none(), std::unexpected(need_number)},
      {"str", make_str("1"), std::unexpected(need_number)},
      {"list", ints({1}), std::unexpected(need_number)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = value_to_f64(c.v);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << (got ? std::to_string(*got) : debug_py_error(got.error()));
    if (got) {
      EXPECT_TRUE(same_double(*got, *c.want)) << *got;
    } else {
      EXPECT_EQ(got.error(), c.want.error());
    }
  }
}

TEST(ValueToF64, BigIntsRoundLikePython) {
  for (const BigIntCase& c : kBigIntCases) {
    const PyValue v = int_value_from_big(mpz_class(c.n, 16));
    // Confirms that the case exercises the big integer conversion and not the one for 64-bit ints.
    ASSERT_TRUE(v.is(PyTag::BigInt)) << c.n;
    const auto got = value_to_f64(v);
    if (c.overflow) {
      EXPECT_EQ(got, std::unexpected(PyError::overflow())) << c.n;
    } else {
      ASSERT_TRUE(got) << c.n;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(*got), c.bits) << c.n << " gave " << *got;
    }
  }
}

TEST(ValueToI64, IntegersOnly) {
  struct Case {
    PyValue v;
    PyResult<std::int64_t> want;
  };
  // The kind decides, not the value: 3.0 and the fraction 2 are whole numbers and are still
  // refused with a type error. 9223372036854775808 is 2^63, one above the largest signed 64-bit
  // value, and gives unsupported instead.
  const Case cases[] = {
      {PyValue::from_bool(true), 1},
      {PyValue::from_int(-42), -42},
      {big("9223372036854775808"), std::unexpected(PyError::unsupported("an integer beyond 64 bits"))},
      {PyValue::from_float(3.0), std::unexpected(PyError::type("an integer is required"))},
      {make_fraction(mpq_class(2)), std::unexpected(PyError::type("an integer is required"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(py_tag_name(c.v.tag()));
    EXPECT_EQ(value_to_i64(c.v), c.want);
  }
}

TEST(ValueToExpr, ExactNumbersBecomeNumberExpressions) {
  mpz_class two55;
  mpz_ui_pow_ui(two55.get_mpz_t(), 2, 55);
  struct Case {
    const char* what;
    PyValue v;
    std::optional<mpq_class> want;  // the number of the expression; none for no expression
  };
  // A float becomes its exact binary fraction, not the decimal 1/10. NaN and infinity have no
  // rational form and give no expression, as do text and complex numbers.
  const Case cases[] = {
      {"false", PyValue::from_bool(false), mpq_class(0)},
      {"int", PyValue::from_int(-3), mpq_class(-3)},
      {"bigint", big("100000000000000000000"), mpq_class(mpz_class("100000000000000000000"))},
      {"float 0.1 is the binary value", PyValue::from_float(0.1), mpq_class(mpz_class("3602879701896397"), two55)},
      {"fraction", fraction(-2, 6), mpq_class(-1, 3)},
      {"float nan", PyValue::from_float(kNaN), std::nullopt},
      {"float inf", PyValue::from_float(-kInf), std::nullopt},
      {"str", make_str("x"), std::nullopt},
      {"complex", PyValue::from_complex(1, 1), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = value_to_expr(c.v);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) continue;
    EXPECT_EQ(got->kind, SymKind::Number);
    EXPECT_EQ(got->number, *c.want);
  }

  // A value that already holds an expression must pass through with its kind and name, not be
  // turned into a Number.
  SymExpr symbol;
  symbol.kind = SymKind::Symbol;
  symbol.name = Rc<std::string>::make("x");
  const auto got = value_to_expr(sym_value(symbol));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->kind, SymKind::Symbol);
  EXPECT_TRUE(got->name.same(symbol.name));
}

TEST(PyZip, TuplesOfTheShortestLength) {
  struct Case {
    const char* what;
    std::vector<PyValue> args;
    PyResult<std::string> want;
  };
  // Lengths 3 and 2 give two tuples; the leftover 3 is dropped without an error. No arguments
  // still give a list, and one argument that cannot be iterated fails the whole call.
  const Case cases[] = {
      {"no arguments", {}, "[]"},
      {"list and text", {ints({1, 2, 3}), make_str("ab")}, "[(1, 'a'), (2, 'b')]"},
      {"one argument", {make_tuple({PyValue::from_int(7)})}, "[(7)]"},
      {"an empty one", {ints({1}), ints({})}, "[]"},
      {"not iterable", {ints({1}), PyValue::from_int(2)}, std::unexpected(PyError::type("object is not iterable"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = py_zip(c.args);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_TRUE(got->is(PyTag::List));
      EXPECT_EQ(show(*got), *c.want);
    } else {
      EXPECT_EQ(got.error(), c.want.error());
    }
  }
}

TEST(PySlice, PythonsStartStopRules) {
  using I = std::optional<std::int64_t>;
  const PyValue list = ints({1, 2, 3});
  struct Case {
    const char* what;
    PyValue v;
    I start, stop;
    PyResult<std::string> want;
    // Kind of the result: lists, tuples and text keep theirs, and a dict gives a list. It is not
    // read for the failing case.
    PyTag tag;
  };
  // A negative bound counts from the end, then is clamped. On [1, 2, 3], start -2 becomes 1 and
  // stop -1 becomes 2. INT64_MIN stays negative after adding 3 and becomes 0; INT64_MAX is cut to
  // the length. Text counts code points, so the two-byte characters do not shift the bounds, and a
  // dict is sliced as its keys in insertion order.
  const Case cases[] = {
      {"negative start", list, -2, {}, "[2, 3]", PyTag::List},
      {"start past the end", list, 5, {}, "[]", PyTag::List},
      {"start after stop", list, 2, 1, "[]", PyTag::List},
      {"negative stop", list, {}, -1, "[1, 2]", PyTag::List},
      {"far negative", list, INT64_MIN, INT64_MIN, "[]", PyTag::List},
      {"whole", list, {}, {}, "[1, 2, 3]", PyTag::List},
      {"tuple", make_tuple({PyValue::from_int(1), PyValue::from_int(2)}), 1, INT64_MAX, "(2)", PyTag::Tuple},
      {"text by characters", make_str("\xc3\xa9t\xc3\xa9!"), 1, 3, "'t\xc3\xa9'", PyTag::Str},
      {"dict keys", make_dict({{make_str("k"), PyValue::none()}, {make_str("j"), PyValue::none()}}), -1, {},
       "['j']", PyTag::List},
      {"int", PyValue::from_int(1), 0, 1, std::unexpected(PyError::type("object is not iterable")), PyTag::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = py_slice(c.v, c.start, c.stop);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(got->tag(), c.tag);
      EXPECT_EQ(show(*got), *c.want);
    } else {
      EXPECT_EQ(got.error(), c.want.error());
    }
  }
  const auto copy = py_slice(list, {}, {});
  EXPECT_NE(copy->box(), list.box()) << "a slice is a new list";
}

TEST(PyMathFsum, MatchesPythonOnFiniteSums) {
  for (const FsumCase& c : kFsumCases) {
    // Items and sums are stored as bit patterns, so inputs and expected value are exact to the
    // last bit.
    std::vector<double> xs;
    for (auto b : c.items) xs.push_back(from_bits(b));
    const auto got = py_math_fsum(make_float_list(xs));
    ASSERT_TRUE(got);
    ASSERT_TRUE(got->is(PyTag::Float));
    std::string text;
    for (double x : xs) text += std::to_string(x) + " ";
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got->as_float()), c.sum)
        << "[" << text << "] gave " << got->as_float() << ", want " << from_bits(c.sum);
  }
}

TEST(PyMathFsum, NonFiniteValuesZerosAndConversions) {
  struct Case {
    const char* what;
    PyValue v;
    PyResult<double> want;
  };
  // A lone infinity survives, but infinity with a further number gives NaN, and so does 1e308 +
  // 1e308, which exceeds the largest double, about 1.8e308. Other kinds are converted to doubles:
  // 1, True and 1/2 add up to 2.5, while 10^400 fails with an overflow error. An empty list gives
  // +0.0.
  const Case cases[] = {
      {"nan", make_float_list(std::vector{1.0, kNaN}), kNaN},
      {"one infinity", make_float_list(std::vector{-kInf}), -kInf},
      {"infinity and a number", make_float_list(std::vector{kInf, 1.0}), kNaN},
      {"two infinities", make_float_list(std::vector{kInf, kInf}), kNaN},
      {"intermediate overflow", make_float_list(std::vector{1e308, 1e308}), kNaN},
      {"negative zeros keep their sign", make_float_list(std::vector{-0.0, -0.0}), -0.0},
      {"cancellation gives +0", make_float_list(std::vector{1.0, -1.0}), 0.0},
      {"empty", make_list({}), 0.0},
      {"mixed numbers", make_tuple({PyValue::from_int(1), PyValue::from_bool(true), fraction(1, 2)}), 2.5},
      {"dict keys", make_dict({{PyValue::from_float(0.25), PyValue::none()}}), 0.25},
      {"a text element", make_list({PyValue::from_int(1), make_str("2")}),
       std::unexpected(PyError::type("a number is required"))},
      {"a big integer beyond doubles", make_list({big("1" + std::string(400, '0'))}),
       std::unexpected(PyError::overflow())},
      {"not iterable", PyValue::from_float(1.0), std::unexpected(PyError::type("object is not iterable"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = py_math_fsum(c.v);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_TRUE(same_double(got->as_float(), *c.want)) << got->as_float();
    } else {
      EXPECT_EQ(got.error(), c.want.error());
    }
    // Runs after success and failure alike, and just for lists, since the access is taken on a
    // ListBox.
    if (c.v.is(PyTag::List)) {
      WriteAccess write(c.v.payload<ListBox>());  // no access is left behind, also on failure
    }
  }
}

}  // namespace
}  // namespace qv
