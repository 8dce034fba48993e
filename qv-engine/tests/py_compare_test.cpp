/*
 * Checks equality, ordering, sorting and membership of PyValue, first against a generated table of
 * Python's answers and then rule by rule. Small builders make the operands, and tables pair them
 * with a result or an exact error. The rules differ by path: a NaN can make a comparison false in
 * one place and an error in another, and numbers meet either through doubles or exactly. Further
 * tests cover the work meter, stable sorting and values that contain themselves; those must undo
 * the limits and cycles they set up.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "compare_oracle_cases.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_mpf.hpp"
#include "qv/py_value.hpp"
#include "qv/sym.hpp"

namespace qv {
namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

PyValue I(std::int64_t n) { return PyValue::from_int(n); }
PyValue F(double x) { return PyValue::from_float(x); }
PyValue B(bool b) { return PyValue::from_bool(b); }
PyValue S(const char* s) { return make_str(s); }
PyValue L(std::vector<PyValue> xs) { return make_list(std::move(xs)); }
PyValue T(std::vector<PyValue> xs) { return make_tuple(std::move(xs)); }
PyValue Set(std::vector<PyValue> xs) { return make_set(std::move(xs)); }
PyValue D(std::vector<std::pair<PyValue, PyValue>> pairs) { return make_dict(std::move(pairs)); }
// Goes through the normalising conversion, so a decimal that fits 64 bits yields an Int and a
// longer one a BigInt.
PyValue big(const char* decimal) { return int_value_from_big(mpz_class(decimal)); }
PyValue frac(long num, long den) {
  mpq_class q(num, den);
  // The two-argument mpq_class constructor does not reduce, and GMP's comparisons rely on lowest
  // terms.
  q.canonicalize();
  return make_fraction(q);
}
// The default of 53 bits is the precision of a double, so x is stored exactly and a mismatch in a
// test cannot come from rounding here.
PyValue mpf(double x, mpfr_prec_t prec = 53) {
  auto* box = new MpfBox(prec);
  mpfr_set_d(box->v, x, MPFR_RNDN);
  return PyValue::adopt(PyTag::Mpf, box);
}
PyValue mpf_third() {  // 1/3 at 200 bits: closer to a third than any double
  auto* box = new MpfBox(200);
  mpfr_set_ui(box->v, 1, MPFR_RNDN);
  // The division happens at the box's 200 bits. Writing 1.0 / 3.0 and storing that would only
  // preserve the double's error, and the tests need a third that differs from the double one.
  mpfr_div_ui(box->v, box->v, 3, MPFR_RNDN);
  return PyValue::adopt(PyTag::Mpf, box);
}

SymExpr number(long num, long den = 1) {
  SymExpr e;
  e.kind = SymKind::Number;
  e.number = mpq_class(num, den);
  // Reducing makes number(2, 4) and number(1, 2) the same rational, which the structural equality
  // test counts on.
  e.number.canonicalize();
  return e;
}
SymExpr symbol(const char* name) { return sym_symbol(name); }
SymExpr constant(SymKind kind) { return sym_constant(kind); }
SymExpr nary(SymKind kind, std::vector<SymExpr> operands) { return sym_list_node(kind, std::move(operands)); }
SymExpr power(SymExpr base, SymExpr exponent) { return sym_pow_node(std::move(base), std::move(exponent)); }
SymExpr apply(SymFunc f, SymExpr arg) { return sym_func_node(f, std::move(arg)); }
PyValue poly(std::vector<long> coeffs, const char* generator) {
  Poly p;
  for (long c : coeffs) p.coeffs.emplace_back(c);
  // Each call allocates its own generator string, so polynomials in "x" can be equal only if the
  // names are compared by content and not by pointer.
  p.generator = Rc<std::string>::make(generator);
  return poly_value(std::move(p));
}

// Gives failure messages a readable form for both outcomes, including the error that a bare bool
// comparison would hide.
std::string show(const PyResult<bool>& r) { return r ? (*r ? "true" : "false") : debug_py_error(r.error()); }

// Arms the work limit for the scope: `allowance` further ticks succeed.
class WorkLimit {
 public:
  explicit WorkLimit(std::uint64_t allowance) {
    // The limit is an absolute counter value, so the allowance is added to the present reading.
    // With an allowance of 0 the next tick is refused.
    set_work_limit(read_work_counter() + allowance);
    clear_work_limit_hit();
  }
  ~WorkLimit() {
    reset_work_limit();
    take_work_limit_hit();
  }
  // A copy would have its own destructor, which would lift the limit while the original scope
  // still depends on it.
  WorkLimit(const WorkLimit&) = delete;
  WorkLimit& operator=(const WorkLimit&) = delete;
};

// --- Python's answers over a pool of values, generated once from python3 ---

struct PoolMaker {
  PyValue none() { return PyValue::none(); }
  PyValue boolean(bool b) { return B(b); }
  // The generated table makes no difference between small and large integers; the variant follows
  // from the size of the number.
  PyValue integer(const char* decimal) { return big(decimal); }
  // Bit patterns carry NaN, the infinities and -0.0 without loss, which decimal literals would
  // not. For example 0x3ff0000000000000 is 1.0.
  PyValue real(std::uint64_t bits) { return F(std::bit_cast<double>(bits)); }
  PyValue complex(std::uint64_t re, std::uint64_t im) {
    return PyValue::from_complex(std::bit_cast<double>(re), std::bit_cast<double>(im));
  }
  // Nothing reduces the fraction here, so the table has to supply lowest terms with a positive
  // denominator.
  PyValue fraction(const char* num, const char* den) { return make_fraction(mpq_class(mpz_class(num), mpz_class(den))); }
  PyValue str(const char* s) { return S(s); }
  PyValue list(std::vector<PyValue> xs) { return L(std::move(xs)); }
  PyValue tuple(std::vector<PyValue> xs) { return T(std::move(xs)); }
  PyValue dict(std::vector<std::pair<PyValue, PyValue>> pairs) { return D(std::move(pairs)); }
  PyValue set(std::vector<PyValue> xs) { return Set(std::move(xs)); }
};

// The codes are '-' for a pair that is not checked, 'E' for an error and 'T' for true; other
// letters mean false. For 'E' the error kind must be Type, while its wording is left open. A
// failing ASSERT leaves this helper but not the calling loop, so later rows still run.
void expect_outcome(char expected, const PyResult<bool>& got, const char* what) {
  SCOPED_TRACE(what);
  switch (expected) {
    case '-': return;
    case 'E':
      ASSERT_FALSE(got.has_value()) << show(got);
      EXPECT_EQ(got.error().kind, PyErrorKind::Type) << show(got);
      return;
    default:
      ASSERT_TRUE(got.has_value()) << show(got);
      EXPECT_EQ(*got, expected == 'T');
  }
}

TEST(PyCompareOracle, AgreesWithPythonOverAPoolOfValues) {
  PoolMaker m;
  // The cases refer to pool entries by index, so the order in which make_pool returns its values
  // is part of the table's meaning.
  const std::vector<PyValue> pool = compare_oracle::make_pool(m);
  for (const auto& c : compare_oracle::kCases) {
    SCOPED_TRACE("pool values " + std::to_string(c.a) + " and " + std::to_string(c.b) + " (see the table)");
    const PyValue& a = pool[c.a];
    const PyValue& b = pool[c.b];
    // Equality returns a plain bool and has no error outcome, so it cannot go through
    // expect_outcome.
    if (c.eq != '-') {
      EXPECT_EQ(py_eq(a, b), c.eq == 'T') << "==";
    }
    expect_outcome(c.lt, py_lt(a, b), "<");
    expect_outcome(c.le, py_le(a, b), "<=");
    // The column stands for "a in b", and py_contains takes the container first, hence the swapped
    // arguments.
    expect_outcome(c.in, py_contains(b, a), "in");
  }
}

// --- Equality ---

TEST(PyCompare, EqualityAcrossVariants) {
  const PyValue fn = make_function([](std::span<const PyValue>) -> PyResult<PyValue> { return PyValue(); });
  // Used on both sides of one row. A list equals itself because its elements do, whereas the
  // function above has no equality rule and is unequal even to itself.
  const PyValue list = L({I(1), L({I(2)})});
  struct Case {
    const char* name;
    PyValue a, b;
    bool equal;
  };
  // Doubles near 2^53 are 2 apart, so the Int 9007199254740993 rounds to 9007199254740992 and
  // counts as equal to that float. The BigInt 2^64 + 1 is compared exactly with 2.0^64 and
  // differs, yet against a complex number it goes through a double and is equal again. 2^1100 has
  // no double at all, so it is unequal to a complex infinity rather than rounded up to it.
  const Case cases[] = {
      // An Int meets a double by rounding to the nearest double; big integers and fractions compare exactly.
      {"2^53 + 1 == 2.0^53", I(9007199254740993), F(9007199254740992.0), true},
      {"2^64 == 2.0^64", big("18446744073709551616"), F(18446744073709551616.0), true},
      {"2^64 + 1 != 2.0^64", big("18446744073709551617"), F(18446744073709551616.0), false},
      {"0.1 != 1/10", F(0.1), frac(1, 10), false},
      {"1/2 == 0.5", frac(1, 2), F(0.5), true},
      {"True == 1.0", B(true), F(1.0), true},
      // Complex numbers compare through doubles.
      {"(1+0j) == 1", PyValue::from_complex(1, 0), I(1), true},
      {"(1+0j) == 1.0", PyValue::from_complex(1, 0), F(1.0), true},
      {"(nan+0j) != itself", PyValue::from_complex(kNan, 0), PyValue::from_complex(kNan, 0), false},
      {"2^64 + 1 == (2^64+0j)", big("18446744073709551617"), PyValue::from_complex(18446744073709551616.0, 0), true},
      {"1/3 == (1/3+0j)", frac(1, 3), PyValue::from_complex(1.0 / 3.0, 0), true},
      {"2^1100 != (inf+0j)", big(mpz_class(mpz_class(1) << 1100).get_str().c_str()), PyValue::from_complex(kInf, 0),
       false},
      // Identity does not make equality.
      {"a function and itself", fn, fn, false},
      {"a list and itself", list, list, true},
      {"str and int", S("1"), I(1), false},
      {"None and None", PyValue::none(), PyValue::none(), true},
      // Big floats.
      {"mpf 1 == 1", mpf(1), I(1), true},
      {"2^64 == mpf 2^64", big("18446744073709551616"), mpf(18446744073709551616.0), true},
      {"mpf 0.5 == 1/2", mpf(0.5), frac(1, 2), true},
      {"mpf third != float third", mpf_third(), F(1.0 / 3.0), false},
      {"mpf NaN != itself", mpf(kNan), mpf(kNan), false},
      {"mpf 1 != (1+0j)", mpf(1), PyValue::from_complex(1, 0), false},
      {"mpf 1 != '1'", mpf(1), S("1"), false},
      // Expressions compare structurally with the expression form of the other operand.
      {"expr 2 == 2", sym_value(number(2)), I(2), true},
      {"2.0 == expr 2", F(2.0), sym_value(number(2)), true},
      {"expr 1/2 == Fraction 1/2", sym_value(number(1, 2)), frac(1, 2), true},
      {"expr 1/10 != 0.1", sym_value(number(1, 10)), F(0.1), false},
      {"expr 2 != (2+0j)", sym_value(number(2)), PyValue::from_complex(2, 0), false},
      {"expr NaN-free != float NaN", sym_value(number(2)), F(kNan), false},
      {"expr x == expr x", sym_value(symbol("x")), sym_value(symbol("x")), true},
      {"expr x != 'x'", sym_value(symbol("x")), S("x"), false},
      // Polynomials.
      {"poly == poly", poly({1, 2}, "x"), poly({1, 2}, "x"), true},
      {"other generator", poly({1, 2}, "x"), poly({1, 2}, "y"), false},
      {"other coefficients", poly({1, 2}, "x"), poly({1, 3}, "x"), false},
      {"constant poly != its number", poly({2}, "x"), I(2), false},
      {"poly != expr", poly({2}, "x"), sym_value(number(2)), false},
      // Containers.
      {"dicts in other orders", D({{I(1), I(2)}, {I(3), I(4)}}), D({{I(3), I(4)}, {I(1), I(2)}}), true},
      {"dict values differ", D({{I(1), I(2)}}), D({{I(1), I(3)}}), false},
      {"dict keys 1 and 1.0", D({{I(1), I(2)}}), D({{F(1.0), I(2)}}), true},
      {"sets in other orders", Set({I(1), I(2)}), Set({I(2), I(1)}), true},
      {"list != tuple", L({I(1)}), T({I(1)}), false},
      {"nested lists", L({L({I(1), F(2.0)}), T({})}), L({L({F(1.0), I(2)}), T({})}), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(py_eq(c.a, c.b), c.equal) << c.name;
    // The rule is picked from the variants of both operands, so the swapped call can take a
    // different path and must still agree.
    EXPECT_EQ(py_eq(c.b, c.a), c.equal) << c.name << " (swapped)";
  }
}

TEST(PyCompare, PolynomialsWithSymbolicCoefficients) {
  // The ordinary coefficients and the generator name are the same in each polynomial made here, so
  // the comparisons below are decided by the symbolic coefficients.
  auto with_sym = [](Rc<std::vector<SymExpr>> coeffs) {
    Poly p;
    p.coeffs = {mpq_class(1)};
    p.generator = Rc<std::string>::make("x");
    p.sym_coeffs = std::move(coeffs);
    return poly_value(std::move(p));
  };
  const auto shared = Rc<std::vector<SymExpr>>::make(std::vector{symbol("a")});
  EXPECT_TRUE(py_eq(with_sym(shared), with_sym(shared)));
  // Equal contents in separate allocations: the result must not depend on both sides sharing one
  // vector, as they do in the line before.
  EXPECT_TRUE(py_eq(with_sym(shared), with_sym(Rc<std::vector<SymExpr>>::make(std::vector{symbol("a")}))));
  EXPECT_FALSE(py_eq(with_sym(shared), with_sym(Rc<std::vector<SymExpr>>::make(std::vector{symbol("b")}))));
  // Matching ordinary coefficients are not enough when one side has symbolic coefficients and the
  // other has none.
  EXPECT_FALSE(py_eq(with_sym(shared), poly({1}, "x")));
}

TEST(PyCompare, SymbolicEqualityIsStructural) {
  // One operand vector held by reference count. Copies of shared_sum point at the same vector,
  // which gives the table a row where both sides share their operands.
  const auto terms = Rc<std::vector<SymExpr>>::make(std::vector{symbol("x"), number(1)});
  SymExpr shared_sum;
  shared_sum.kind = SymKind::Add;
  shared_sum.operands = terms;
  struct Case {
    const char* name;
    SymExpr a, b;
    bool equal;
  };
  // Equality looks at the form and not at the mathematical value: x + 1 and 1 + x are different
  // here. For the same reason the symbolic NaN equals itself, unlike a Float NaN.
  const Case cases[] = {
      {"numbers", number(2, 4), number(1, 2), true},
      {"other numbers", number(1, 2), number(1, 3), false},
      {"pi", constant(SymKind::Pi), constant(SymKind::Pi), true},
      {"nan", constant(SymKind::NaN), constant(SymKind::NaN), true},
      {"zoo", constant(SymKind::ComplexInfinity), constant(SymKind::ComplexInfinity), true},
      {"pi and E", constant(SymKind::Pi), constant(SymKind::E), false},
      {"symbols by name", symbol("x"), symbol("x"), true},
      {"other symbols", symbol("x"), symbol("y"), false},
      {"the same operand list", shared_sum, shared_sum, true},
      {"equal sums", nary(SymKind::Add, {symbol("x"), number(1)}), nary(SymKind::Add, {symbol("x"), number(1)}), true},
      {"no reordering", nary(SymKind::Add, {symbol("x"), number(1)}), nary(SymKind::Add, {number(1), symbol("x")}),
       false},
      {"sum and product", nary(SymKind::Add, {symbol("x"), number(2)}), nary(SymKind::Mul, {symbol("x"), number(2)}),
       false},
      {"powers", power(symbol("x"), number(2)), power(symbol("x"), number(2)), true},
      {"other exponents", power(symbol("x"), number(2)), power(symbol("x"), number(3)), false},
      {"functions", apply(SymFunc::Sin, symbol("x")), apply(SymFunc::Sin, symbol("x")), true},
      {"other functions", apply(SymFunc::Sin, symbol("x")), apply(SymFunc::Cos, symbol("x")), false},
      {"number and symbol", number(1), symbol("x"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(sym_eq(c.a, c.b), c.equal) << c.name;
}

// --- Ordering ---

struct Want {
  // One of the two fields is set, never both and never none, when a Want comes from yes(), no() or
  // err(). expect_want relies on this when it reads value without a check.
  std::optional<bool> value;
  std::optional<PyError> error;
};
Want yes() { return {true, {}}; }
Want no() { return {false, {}}; }
Want err(PyError e) { return {{}, std::move(e)}; }

void expect_want(const Want& want, const PyResult<bool>& got) {
  if (want.error) {
    ASSERT_FALSE(got.has_value()) << show(got);
    // Compares the complete error, kind and text, because several paths below raise the same kind
    // with different words.
    EXPECT_EQ(got.error(), *want.error) << show(got);
  } else {
    ASSERT_TRUE(got.has_value()) << show(got);
    EXPECT_EQ(*got, *want.value);
  }
}

TEST(PyCompare, OrderComparisons) {
  // The wording tells which path refused the operands. Among these, the "unsupported operand"
  // texts come from the set and exact-number rules, and the longer NaN text belongs to big floats.
  const PyError not_supported = PyError::type("'<' not supported");
  const PyError nan = PyError::unsupported("nan");
  const PyError mpf_nan = PyError::unsupported("nan or not a number");
  const PyError set_lt = PyError::type("unsupported operand for <");
  const PyError set_le = PyError::type("unsupported operand for <=");
  // < and <= have separate expectations because one is not always derived from the other: for big
  // floats they even differ in precision and in how they treat operands that cannot be ordered.
  struct Case {
    const char* name;
    PyValue a, b;
    Want lt, le;
  };
  // A NaN against an Int or Float answers false, but inside a list or against a BigInt or Fraction
  // it is an error. The double nearest to 1/3 lies a little below it, so the 200-bit third is
  // greater under the exact <; rounded to a double it becomes that same number, so <= holds in
  // both directions. Texts order by bytes: 'B' is 0x42 and 'a' 0x61, while e-acute starts with
  // 0xC3, past 'z' at 0x7A. Sequences are decided by their first unequal pair.
  const Case cases[] = {
      {"1 and NaN", I(1), F(kNan), no(), no()},
      {"NaN and 1.0", F(kNan), F(1.0), no(), no()},
      {"str and int", S("a"), I(1), err(not_supported), err(not_supported)},
      {"None and None", PyValue::none(), PyValue::none(), err(not_supported), err(not_supported)},
      {"complex pair", PyValue::from_complex(1, 0), PyValue::from_complex(2, 0), err(not_supported),
       err(not_supported)},
      {"dicts", D({}), D({}), err(not_supported), err(not_supported)},
      {"set and list", Set({}), L({}), err(set_lt), err(set_le)},
      {"list and set", L({}), Set({I(1)}), err(set_lt), err(set_le)},
      {"{1} and {1, 2}", Set({I(1)}), Set({I(1), I(2)}), yes(), yes()},
      {"{1} and {1}", Set({I(1)}), Set({F(1.0)}), no(), yes()},
      {"{1, 2} and {1}", Set({I(1), I(2)}), Set({I(1)}), no(), no()},
      {"[1, 2] and [1, 3]", L({I(1), I(2)}), L({I(1), I(3)}), yes(), yes()},
      {"[1, 2] and [1, 2, 0]", L({I(1), I(2)}), L({I(1), I(2), I(0)}), yes(), yes()},
      {"(1, 'b') and (1, 2)", T({I(1), S("b")}), T({I(1), I(2)}), err(not_supported), err(not_supported)},
      {"[1.0] and [NaN]", L({F(1.0)}), L({F(kNan)}), err(nan), err(nan)},
      {"list and tuple", L({}), T({}), err(not_supported), err(not_supported)},
      {"'B' and 'a' by bytes", S("B"), S("a"), yes(), yes()},
      {"'z' and e-acute by bytes", S("z"), S("\xc3\xa9"), yes(), yes()},
      {"'ab' and 'a'", S("ab"), S("a"), no(), no()},
      // Ints meet floats through doubles; big integers and fractions meet them exactly.
      {"2^53 + 1 and 2.0^53", I(9007199254740993), F(9007199254740992.0), no(), yes()},
      {"2.0^53 and 2^53 + 1", F(9007199254740992.0), I(9007199254740993), no(), yes()},
      {"2^64 + 1 and 2.0^64", big("18446744073709551617"), F(18446744073709551616.0), no(), no()},
      {"2.0^64 and 2^64 + 1", F(18446744073709551616.0), big("18446744073709551617"), yes(), yes()},
      {"1/3 and float third", frac(1, 3), F(1.0 / 3.0), no(), no()},
      {"2^64 and inf", big("18446744073709551616"), F(kInf), yes(), yes()},
      {"-inf and -1/3", F(-kInf), frac(-1, 3), yes(), yes()},
      {"2^64 and NaN", big("18446744073709551616"), F(kNan), err(nan), err(nan)},
      {"NaN and 1/2", F(kNan), frac(1, 2), err(nan), err(nan)},
      {"1/2 and 'a'", frac(1, 2), S("a"), err(set_lt), err(set_lt)},
      {"'a' and 2^64", S("a"), big("18446744073709551616"), err(set_lt), err(set_lt)},
      {"True and 2", B(true), I(2), yes(), yes()},
      {"True and 1", B(true), I(1), no(), yes()},
      // Big floats: < compares them exactly, <= through their nearest doubles.
      {"float third and mpf third", F(1.0 / 3.0), mpf_third(), yes(), yes()},
      {"mpf third and float third", mpf_third(), F(1.0 / 3.0), no(), yes()},
      {"mpf 1 and 2^64", mpf(1), big("18446744073709551616"), yes(), yes()},
      {"mpf NaN and 1", mpf(kNan), I(1), no(), no()},
      {"mpf 1 and 'a'", mpf(1), S("a"), no(), err(mpf_nan)},
      {"1/2 and mpf NaN", frac(1, 2), mpf(kNan), no(), err(mpf_nan)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("<");
      expect_want(c.lt, py_lt(c.a, c.b));
    }
    {
      SCOPED_TRACE("<=");
      expect_want(c.le, py_le(c.a, c.b));
    }
  }
}

TEST(PyCompare, ThreeWayComparison) {
  struct Case {
    const char* name;
    PyValue a, b;
    // Rows that expect an error leave this empty and fill in the error; for the others the default
    // error is not looked at.
    std::optional<Ordering> expected;  // empty: the error below
    PyError error{};
  };
  // A three-way result cannot say "neither", so 1.0 against NaN is an error here although < and <=
  // on the same pair simply answer false. Lists compare element by element, which makes [[1, 2]]
  // greater than [[1, 1]] through the inner second element.
  const Case cases[] = {
      {"False and True", B(false), B(true), Ordering::Less},
      {"True and 1", B(true), I(1), Ordering::Equal},
      {"2.5 and 2", F(2.5), I(2), Ordering::Greater},
      {"1.0 and NaN", F(1.0), F(kNan), {}, PyError::unsupported("nan")},
      {"mpf 2 and 1/2", mpf(2), frac(1, 2), Ordering::Greater},
      {"mpf NaN and 1", mpf(kNan), I(1), {}, PyError::unsupported("nan or not a number")},
      {"(1, 2) and (1, 2)", T({I(1), I(2)}), T({I(1), F(2.0)}), Ordering::Equal},
      {"[[1, 2]] and [[1, 1]]", L({L({I(1), I(2)})}), L({L({I(1), I(1)})}), Ordering::Greater},
      {"'' and 'a'", S(""), S("a"), Ordering::Less},
      {"sets have no three-way order", Set({}), Set({}), {}, PyError::type("'<' not supported")},
      {"complex", PyValue::from_complex(0, 1), I(1), {}, PyError::type("'<' not supported")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PyResult<Ordering> r = value_cmp(c.a, c.b);
    if (c.expected) {
      ASSERT_TRUE(r.has_value()) << debug_py_error(r.error());
      EXPECT_EQ(*r, *c.expected);
    } else {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error(), c.error) << debug_py_error(r.error());
    }
  }
}

TEST(PyCompare, ExactComparisonAndComplexForms) {
  struct Case {
    const char* name;
    PyValue a, b;
    PartialOrdering expected;
  };
  // The double 0.1 is slightly more than one tenth, hence Greater. A NaN gives an empty ordering
  // and not an error; turning that into an error is left to the callers that need a definite
  // order.
  const Case cases[] = {
      {"2^64 and inf", big("18446744073709551616"), F(kInf), Ordering::Less},
      {"-inf and 1/3", F(-kInf), frac(1, 3), Ordering::Less},
      {"1/3 and -inf", frac(1, 3), F(-kInf), Ordering::Greater},
      {"1/2 and 0.5", frac(1, 2), F(0.5), Ordering::Equal},
      {"0.1 and 1/10", F(0.1), frac(1, 10), Ordering::Greater},
      {"NaN and 2^64", F(kNan), big("18446744073709551616"), std::nullopt},
      {"True and 1/1", B(true), make_fraction(mpq_class(1)), Ordering::Equal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PyResult<PartialOrdering> r = compare_exact(c.a, c.b);
    ASSERT_TRUE(r.has_value()) << debug_py_error(r.error());
    EXPECT_EQ(*r, c.expected);
  }
  // The right operand's Type error is returned even when the left one is NaN.
  EXPECT_EQ(compare_exact(F(kNan), S("a")), std::unexpected(PyError::type("unsupported operand for <")));

  using Parts = std::optional<std::pair<double, double>>;
  // The result is a pair of doubles, real part first, and numbers without an imaginary part get
  // 0.0 there.
  EXPECT_EQ(value_as_complex(PyValue::from_complex(1, -2)), Parts({1.0, -2.0}));
  EXPECT_EQ(value_as_complex(B(true)), Parts({1.0, 0.0}));
  EXPECT_EQ(value_as_complex(frac(1, 4)), Parts({0.25, 0.0}));
  EXPECT_EQ(value_as_complex(mpf(0.5)), Parts({0.5, 0.0}));
  // 2^1100 is beyond the range of a double, so there is no complex form. An infinity here would
  // make it equal to a complex infinity, which the equality table rules out.
  EXPECT_EQ(value_as_complex(big(mpz_class(mpz_class(1) << 1100).get_str().c_str())), Parts());
  EXPECT_EQ(value_as_complex(S("1")), Parts());
  EXPECT_EQ(value_as_complex(PyValue::none()), Parts());
}

// --- The work meter ---

TEST(PyCompare, OrderComparisonsTickFirstAndOnce) {
  // The first elements are equal nested lists, so the comparison has to descend into them before 3
  // against 4 decides. A tick per element would show up in the count below.
  const PyValue xs = L({L({I(1), I(2)}), I(3)});
  const PyValue ys = L({L({I(1), I(2)}), I(4)});
  {
    const std::uint64_t before = read_work_counter();
    EXPECT_EQ(py_lt(xs, ys), true);
    EXPECT_EQ(py_le(Set({I(1)}), Set({I(1), I(2)})), true);
    // One tick for < and one for <=, however many elements were compared inside.
    EXPECT_EQ(read_work_counter() - before, 2u);
    EXPECT_FALSE(py_eq(xs, ys));
    EXPECT_EQ(value_cmp(xs, ys), Ordering::Less);
    EXPECT_TRUE(py_sorted(L({I(2), F(1.5)}), false).has_value());
    EXPECT_EQ(py_contains(xs, I(3)), true);
    EXPECT_EQ(read_work_counter() - before, 2u);  // equality, sorting and membership do not tick
  }
  // Armed after the counting block, whose comparisons need free ticks, and lifted at the end of
  // the test even if an assertion fails.
  WorkLimit exhausted(0);
  const PyError work_limit = PyError::unsupported("work limit");
  // The refused step comes before the operands are looked at, so incomparable operands fail the same way.
  EXPECT_EQ(py_lt(S("a"), I(1)), std::unexpected(work_limit));
  EXPECT_EQ(py_le(PyValue::none(), PyValue::none()), std::unexpected(work_limit));
  EXPECT_EQ(py_lt(F(1.0), F(2.0)), std::unexpected(work_limit));
  EXPECT_EQ(py_lt(Set({}), L({})), std::unexpected(work_limit));
  EXPECT_EQ(py_le(Set({}), L({})), std::unexpected(work_limit));
  EXPECT_EQ(py_lt(mpf(1), S("a")), std::unexpected(work_limit));
  // Equality and sorting still succeed with nothing left on the meter, which matches the unchanged
  // count above.
  EXPECT_TRUE(py_eq(I(1), F(1.0)));
  PyResult<PyValue> sorted = py_sorted(L({I(2), I(1)}), false);
  ASSERT_TRUE(sorted.has_value());
  EXPECT_TRUE(py_eq(*sorted, L({I(1), I(2)})));
}

// --- sorted() and membership ---

TEST(PyCompare, SortedIsStableAndReportsTheLastFailedComparison) {
  struct Case {
    const char* name;
    PyValue v;
    bool reverse;
    // Needed because 1, 1.0 and True are equal to one another; the variant is what shows where
    // each of them ended up.
    std::vector<PyValue> expected;  // compared by == and by variant, so equal elements show their order
  };
  // The reversed rows expect the ascending stable result turned round as a whole. From (1, 1.0,
  // True, 0.5) the ascending order is 0.5, 1, 1.0, True, and reversing it gives True, 1.0, 1, 0.5,
  // so equal elements change their order too. A dict contributes its keys, and a text its
  // characters, with the two-byte e-acute kept together as one character.
  const Case cases[] = {
      {"ints", L({I(3), I(1), I(2)}), false, {I(1), I(2), I(3)}},
      {"reversed", L({I(3), I(1), I(2)}), true, {I(3), I(2), I(1)}},
      {"dict keys", D({{S("b"), I(1)}, {S("a"), I(2)}}), false, {S("a"), S("b")}},
      {"characters by byte", S("b\xc3\xa9" "aB"), false, {S("B"), S("a"), S("b"), S("\xc3\xa9")}},
      {"tuples", L({T({I(1), S("b")}), T({I(1), S("a")})}), false, {T({I(1), S("a")}), T({I(1), S("b")})}},
      {"equal elements keep their order", T({I(1), F(1.0), B(true), F(0.5)}), false, {F(0.5), I(1), F(1.0), B(true)}},
      {"reversed equal elements", T({I(1), F(1.0), B(true), F(0.5)}), true, {B(true), F(1.0), I(1), F(0.5)}},
      {"mixed numbers", L({frac(1, 3), F(0.25), big("18446744073709551616"), B(false)}), false,
       {B(false), F(0.25), frac(1, 3), big("18446744073709551616")}},
      {"empty", L({}), false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PyResult<PyValue> r = py_sorted(c.v, c.reverse);
    ASSERT_TRUE(r.has_value()) << debug_py_error(r.error());
    ASSERT_TRUE(r->is(PyTag::List));
    const auto& got = r->payload<ListBox>().items;
    // Stops the row before the loop indexes both vectors; a size mismatch would otherwise read
    // past the end of one of them.
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_TRUE(py_eq(got[i], c.expected[i]) && got[i].tag() == c.expected[i].tag()) << "at " << i;
    }
  }

  struct Failure {
    const char* name;
    PyValue v;
    PyError error;
  };
  // A comparison that fails does not end the sort at once, so the reported error depends on the
  // order of the comparisons. Reordering the elements of a row can therefore change its expected
  // error.
  const Failure failures[] = {
      {"NaN", L({F(1.0), F(kNan)}), PyError::unsupported("nan")},
      {"str and int", L({I(1), S("a")}), PyError::type("'<' not supported")},
      // Insertion compares 1 with "a" (fails), then NaN with 2.0 (fails): the last error wins.
      {"the last error", L({S("a"), I(1), F(2.0), F(kNan)}), PyError::unsupported("nan")},
      {"not iterable", I(5), PyError::type("object is not iterable")},
  };
  for (const auto& c : failures) {
    SCOPED_TRACE(c.name);
    PyResult<PyValue> r = py_sorted(c.v, false);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), c.error) << debug_py_error(r.error());
  }
}

TEST(PyCompare, SortedFloatsKeepEqualZerosInTheirOrder) {
  // 0.0 and -0.0 are equal, so a stable sort keeps them as they came; reverse=True reverses the sorted list.
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<double> in;
    bool reverse;
    std::vector<double> want;
  };
  const Case cases[] = {
      {"zeros", {0.0, -1.0, -0.0, 2.0, 0.0}, false, {-1.0, 0.0, -0.0, 0.0, 2.0}},
      {"zeros reversed", {0.0, -1.0, -0.0, 2.0, 0.0}, true, {2.0, 0.0, -0.0, 0.0, -1.0}},
      {"infinities", {inf, -inf, 1e308, -5e-324}, false, {-inf, -5e-324, 1e308, inf}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> in = c.in;
    std::vector<double> want = c.want;
    // The same case past 20 elements, where the general sort changes method: every value five times.
    for (int copy = 0; copy < 2; ++copy) {
      PyResult<PyValue> r = py_sorted(make_float_list(in), c.reverse);
      ASSERT_TRUE(r.has_value());
      const auto& got = r->payload<ListBox>().items;
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_TRUE(got[i].is(PyTag::Float)) << "at " << i;
        // Bits are compared because 0.0 == -0.0 holds for doubles and would hide zeros that had
        // swapped places.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got[i].as_float()), std::bit_cast<std::uint64_t>(want[i])) << "at " << i;
      }
      std::vector<double> longer;
      // The five copies of a value stay next to each other, so repeating the expected list in the
      // same way gives the right answer for the longer input, in both directions. Two zeros of the
      // same sign cannot be told apart when they change places.
      for (double x : in) longer.insert(longer.end(), {x, x, x, x, x});
      std::vector<double> longer_want;
      for (double x : want) longer_want.insert(longer_want.end(), {x, x, x, x, x});
      in = longer;
      want = longer_want;
    }
  }
}

TEST(PyCompare, SortedLongSequences) {
  // Beyond 20 elements the library's stable sort takes over; the order must be the same kind of order.
  std::mt19937_64 rng(7);
  // The generator's fixed seed gives the same input on each run, so a failure can be repeated.
  std::vector<PyValue> xs;
  std::vector<std::pair<int, int>> keyed;  // (value, position): the stable order of equal values
  for (int i = 0; i < 200; ++i) {
    // Two hundred elements over twenty possible values force many ties, without which stability
    // would go untested.
    const int v = static_cast<int>(rng() % 20);
    keyed.emplace_back(v, i);
    xs.push_back(i % 2 ? I(v) : F(v));  // equal Ints and Floats interleave, so stability shows in the tags
  }
  const PyValue list = L(xs);
  PyResult<PyValue> r = py_sorted(list, false);
  ASSERT_TRUE(r.has_value());
  // The expected order is worked out separately on plain ints, sorting by value alone. The
  // position travels along unseen by the comparison, so equal values stay in input order.
  std::ranges::stable_sort(keyed, {}, &std::pair<int, int>::first);
  const auto& got = r->payload<ListBox>().items;
  ASSERT_EQ(got.size(), keyed.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    // Odd input positions were stored as Int and even ones as Float, so the position kept in the
    // pair tells which variant belongs here.
    const PyTag tag = keyed[i].second % 2 ? PyTag::Int : PyTag::Float;
    EXPECT_TRUE(py_eq(got[i], I(keyed[i].first)) && got[i].tag() == tag) << "at " << i;
  }
  // The input is untouched: sorted() makes a new list.
  EXPECT_NE(r->box(), list.box());
  EXPECT_TRUE(py_eq(list, L(xs)));

  // A single element that cannot be ordered must fail the whole sort for long inputs as well, and
  // reverse does not change the error.
  xs.push_back(S("x"));
  PyResult<PyValue> failed = py_sorted(L(xs), true);
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error(), PyError::type("'<' not supported"));
}

TEST(PyCompare, Membership) {
  struct Case {
    const char* name;
    PyValue container, item;
    Want in;
  };
  // Items match by Python equality, so True finds the dict key 1 and (1.0,) finds (1,) in a set.
  // For a text the question is whether the item occurs as a contiguous piece: "bc" does and "ac"
  // does not, and the empty text is found even in an empty one.
  const Case cases[] = {
      {"empty text", S("abc"), S(""), yes()},
      {"empty text in empty text", S(""), S(""), yes()},
      {"substring", S("abc"), S("bc"), yes()},
      {"not contiguous", S("abc"), S("ac"), no()},
      {"int in text", S("abc"), I(1), err(PyError::type("a str is required"))},
      {"1.0 in [1, 2]", L({I(1), I(2)}), F(1.0), yes()},
      {"dict looks at keys", D({{I(1), I(2)}}), I(2), no()},
      {"dict key", D({{I(1), I(2)}}), B(true), yes()},
      {"set", Set({S("a"), T({I(1)})}), T({F(1.0)}), yes()},
      {"tuple", T({I(1)}), I(2), no()},
      {"not iterable", I(5), I(5), err(PyError::type("object is not iterable"))},
      {"None", PyValue::none(), I(5), err(PyError::type("object is not iterable"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_want(c.in, py_contains(c.container, c.item));
  }
  EXPECT_TRUE(set_is_subset(Set({}), Set({})));
  // Set elements also match by equality across variants: 1 is found as 1.0, while the 3 in the
  // next line has no partner.
  EXPECT_TRUE(set_is_subset(Set({I(1)}), Set({I(2), F(1.0)})));
  EXPECT_FALSE(set_is_subset(Set({I(1), I(3)}), Set({I(2), F(1.0)})));
}

// --- Values that contain themselves ---

// A list nested `depth` levels deep around the value `core`.
PyValue nested_list(int depth, PyValue core) {
  // Wraps from the inside out; a depth of 0 returns the core itself without a list around it.
  PyValue v = std::move(core);
  for (int i = 0; i < depth; ++i) v = L({v});
  return v;
}

TEST(PyCompare, DeepNestingStopsAtTheLimitInsteadOfOverflowingTheStack) {
  // The limit is inclusive: kMaxCompareDepth lists around a number still compare, and one more
  // level throws. Both sides need the same depth, or the comparison would end early at a list
  // against a number.
  EXPECT_TRUE(py_eq(nested_list(kMaxCompareDepth, I(1)), nested_list(kMaxCompareDepth, I(1))));
  EXPECT_EQ(value_cmp(nested_list(kMaxCompareDepth, I(1)), nested_list(kMaxCompareDepth, I(2))), Ordering::Less);
  EXPECT_THROW(py_eq(nested_list(kMaxCompareDepth + 1, I(1)), nested_list(kMaxCompareDepth + 1, I(1))),
               InternalFault);

  PyValue a = L({I(1)});
  PyValue b = L({I(1)});
  // References to the boxes allow the cycles to be built and later broken directly. They stay
  // valid because a and b keep the boxes alive until the end of the test.
  ListBox& box_a = a.payload<ListBox>();
  ListBox& box_b = b.payload<ListBox>();
  box_a.items.push_back(a);  // a == [1, a]
  box_b.items.push_back(b);  // b == [1, b]
  PyValue d = D({});
  d.payload<DictBox>().items.emplace_back(I(1), d);  // d == {1: d}
  PyValue e = D({});
  e.payload<DictBox>().items.emplace_back(I(1), e);

  // The two cycles have the same shape, so no difference ever turns up and only the depth limit
  // can end the comparison.
  EXPECT_THROW(py_eq(a, b), InternalFault);
  // Even one and the same list is compared by its elements; there is no shortcut by identity that
  // would answer true.
  EXPECT_THROW(py_eq(a, a), InternalFault);
  EXPECT_THROW((void)py_lt(a, b), InternalFault);
  // Membership compares the stored element b with a and so runs into the same endless pair.
  EXPECT_THROW((void)py_contains(L({b}), a), InternalFault);
  EXPECT_THROW(py_eq(d, e), InternalFault);
  // Both lists have two elements, so the lengths do not decide; 1 against 2 does, before the
  // second elements are looked at.
  EXPECT_FALSE(py_eq(a, L({I(2), I(3)})));  // decided before the cycle is entered

  // The fault released every read access on its way out: the containers can be changed again.
  for (ContainerBox* box : {static_cast<ContainerBox*>(&box_a), static_cast<ContainerBox*>(&box_b)}) {
    // The exception passes through many nested comparisons, each of which may hold a read access.
    // A count left above zero would mean that one was not released while unwinding.
    EXPECT_EQ(box->readers, 0u);
    EXPECT_NO_THROW(WriteAccess{*box});
  }
  // Break the cycles so that the values are freed.
  box_a.items.clear();
  box_b.items.clear();
  d.payload<DictBox>().items.clear();
  e.payload<DictBox>().items.clear();
}

}  // namespace
}  // namespace qv
