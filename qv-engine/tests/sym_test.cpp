/*
 * Pins the symbolic algebra layer by layer: the order of expressions, the simplifying builders,
 * printing, evaluation to doubles, polynomials, and the operators that carry runtime values into
 * the algebra. Builder results are compared through dump, which shows node kinds and stored
 * operand order, so a change of canonical form is seen even where the printed text might not show
 * it. Printing and evaluation take many inputs raw, because a builder would rewrite a shape such
 * as 0**-1 before the tested code met it. Tests with huge numbers also bound their running time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "qv/json.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_boundary.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_repr.hpp"
#include "qv/sym.hpp"
#include "sym_test_support.hpp"

namespace qv {
namespace {

using namespace symtest;

// These shorthands go through the simplifying builders, so a row's value may already differ from
// what it spells: add of x, 1 and x is 1 + 2*x. Rows that need an unsimplified node use raw_list,
// raw_pow or raw_func.
SymExpr add(std::vector<SymExpr> t) { return sym_add(std::move(t)); }
SymExpr mul(std::vector<SymExpr> f) { return sym_mul(std::move(f)); }
SymExpr pw(SymExpr b, SymExpr e) { return sym_pow(std::move(b), std::move(e)); }
SymExpr ap(SymFunc f, SymExpr a) { return sym_apply(f, std::move(a)); }
const SymFunc kSin = SymFunc::Sin, kCos = SymFunc::Cos, kTan = SymFunc::Tan, kSec = SymFunc::Sec,
              kCsc = SymFunc::Csc, kCot = SymFunc::Cot, kAsin = SymFunc::Asin, kAcos = SymFunc::Acos,
              kAtan = SymFunc::Atan, kSinh = SymFunc::Sinh, kCosh = SymFunc::Cosh, kTanh = SymFunc::Tanh,
              kExp = SymFunc::Exp, kLog = SymFunc::Log, kAbs = SymFunc::Abs;

struct Case {
  const char* what;
  SymExpr got;
  const char* want;
};

// Reports each mismatch and goes on, so one run shows all the rows that a changed rule affects.
void expect_dumps(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(dump(c.got), c.want) << c.what;
}

// The kind of node decides first, and the contents only between equal kinds: 1000 comes before pi
// although it is larger. Within a kind the first difference wins, so sin(y) comes before cos(x) by
// its function, 2*y before 3*x by its coefficient, and x*y before x*y*z as its prefix. The operand
// order in the dumps below follows this order, so changing it changes them too.
TEST(SymExpr, OrderCoversVariantsThenContents) {
  struct Pair {
    const char* what;
    SymExpr a, b;
    int want;
  };
  const std::vector<Pair> pairs = {
      {"number < pi", N("1000"), Pi(), -1},
      {"pi < E", Pi(), E(), -1},
      {"E < symbol", E(), X(), -1},
      {"symbol < add", Z(), add({X(), N("1")}), -1},
      {"func < zoo", ap(kSin, X()), Zoo(), -1},
      {"zoo < nan", Zoo(), Nan(), -1},
      {"zoo == zoo", Zoo(), Zoo(), 0},
      {"-1 < 1/2", N("-1"), N("1/2"), -1},
      {"x < x1", X(), sym_symbol("x1"), -1},
      {"x1 < y", sym_symbol("x1"), Y(), -1},
      {"2*y < 3*x", mul({N("2"), Y()}), mul({N("3"), X()}), -1},
      {"x**2 < x**3", pw(X(), N("2")), pw(X(), N("3")), -1},
      {"sin(y) < cos(x)", ap(kSin, Y()), ap(kCos, X()), -1},
      {"x*y < x*y*z (prefix)", mul({X(), Y()}), mul({X(), Y(), Z()}), -1},
  };
  for (const Pair& p : pairs) {
    const auto order = sym_cmp(p.a, p.b);
    const int got = order < 0 ? -1 : order > 0 ? 1 : 0;
    EXPECT_EQ(got, p.want) << p.what;
    // Swapping the operands must negate the answer, with 0 staying 0; sorting by this comparison
    // relies on that.
    EXPECT_EQ(sym_cmp(p.b, p.a) < 0 ? -1 : sym_cmp(p.b, p.a) > 0 ? 1 : 0, -p.want) << p.what << " reversed";
  }
}

TEST(SymExpr, FreeSymbolsAndCoefficients) {
  std::vector<std::string> names;
  // x occurs in both terms but is listed once, and z counts although it stands only in an
  // exponent.
  free_symbols(add({mul({X(), Y()}), pw(X(), Z())}), names);
  EXPECT_EQ(names, (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_TRUE(has_no_free_symbols(mul({N("2"), Pi()})));

  struct Split {
    SymExpr x;
    const char* c;
    const char* rest;
  };
  // Splitting 2*x leaves the bare x, not a product of one factor. A number gives itself and 1, and
  // a sum such as x + 1 is taken whole with coefficient 1.
  const std::vector<Split> splits = {
      {N("3/2"), "3/2", "1"},
      {mul({N("2"), X(), Y()}), "2", "Mul[x, y]"},
      {mul({N("2"), X()}), "2", "x"},
      {mul({X(), Y()}), "1", "Mul[x, y]"},
      {add({X(), N("1")}), "1", "Add[1, x]"},
  };
  for (const Split& s : splits) {
    auto [c, rest] = split_coefficient(s.x);
    EXPECT_EQ(c.get_str(), s.c) << dump(s.x);
    EXPECT_EQ(dump(rest), s.rest) << dump(s.x);
  }
  EXPECT_EQ(dump(make_rational(2, 4)), "1/2");
  EXPECT_EQ(dump(make_rational(-1, 2)), "-1/2");
  EXPECT_EQ(dump(make_rational(0, 5)), "0");
  // The constant does not decide in these sums: 3 - x reads as negative and -1 + x does not. In
  // keeping with this, FunctionValues expects sin(1 - x) to become -sin(-1 + x).
  EXPECT_TRUE(looks_negative(add({N("3"), sym_neg(X())})));
  EXPECT_FALSE(looks_negative(add({N("-1"), X()})));
  EXPECT_FALSE(looks_negative(mul({X(), Y()})));
}

TEST(SymBuilders, SumsAndProducts) {
  // Like terms merge and numbers are gathered in front: x + 1 + x gives Add[1, Mul[2, x]]. A
  // number is distributed over a sum when the two are the whole product, so 2*(x + y) becomes 2*x
  // + 2*y, but 2*x*(x + y) keeps its factors. Undefined values have rules of their own: zoo + zoo
  // and 0*zoo are nan, while zoo*zoo is zoo.
  expect_dumps({
      {"add []", add({}), "0"},
      {"add [x]", add({X()}), "x"},
      {"add [x, 1, x]", add({X(), N("1"), X()}), "Add[1, Mul[2, x]]"},
      {"add [2x, -2x]", add({mul({N("2"), X()}), mul({N("-2"), X()})}), "0"},
      {"add [3, 2x, y]", add({N("3"), mul({N("2"), X()}), Y()}), "Add[3, y, Mul[2, x]]"},
      {"add [3x, 2y]", add({mul({N("3"), X()}), mul({N("2"), Y()})}), "Add[Mul[2, y], Mul[3, x]]"},
      {"add [1 + x, -1]", add({raw_list(SymKind::Add, {N("1"), X()}), N("-1")}), "x"},
      {"add [x, zoo]", add({X(), Zoo()}), "zoo"},
      {"add [zoo, zoo]", add({Zoo(), Zoo()}), "nan"},
      {"add [1, nan, zoo]", add({N("1"), Nan(), Zoo()}), "nan"},
      {"mul []", mul({}), "1"},
      {"mul [2, x, 3]", mul({N("2"), X(), N("3")}), "Mul[6, x]"},
      {"mul [y, x]", mul({Y(), X()}), "Mul[x, y]"},
      {"mul [x, x]", mul({X(), X()}), "Pow(x, 2)"},
      {"mul [x, 1/x]", mul({X(), raw_pow(X(), N("-1"))}), "1"},
      {"mul [x, 0]", mul({X(), N("0")}), "0"},
      {"mul [0, zoo]", mul({N("0"), Zoo()}), "nan"},
      {"mul [x, zoo]", mul({X(), Zoo()}), "zoo"},
      {"mul [zoo, zoo]", mul({Zoo(), Zoo()}), "zoo"},
      {"mul [2, x + y]", mul({N("2"), raw_list(SymKind::Add, {X(), Y()})}), "Add[Mul[2, x], Mul[2, y]]"},
      {"mul [2, x, x + y]", mul({N("2"), X(), raw_list(SymKind::Add, {X(), Y()})}), "Mul[2, x, Add[x, y]]"},
      {"mul [E, exp(x)]", mul({E(), ap(kExp, X())}), "exp(Add[1, x])"},
      {"mul [E, exp(-1)]", mul({E(), ap(kExp, N("-1"))}), "1"},
      {"mul [sqrt2, sqrt2]", mul({pw(N("2"), N("1/2")), pw(N("2"), N("1/2"))}), "2"},
      {"mul [2, sqrt2]", mul({N("2"), pw(N("2"), N("1/2"))}), "Mul[2, Pow(2, 1/2)]"},
      {"neg x", sym_neg(X()), "Mul[-1, x]"},
      {"neg -x", sym_neg(sym_neg(X())), "x"},
      {"x / 2", sym_div(X(), N("2")), "Mul[1/2, x]"},
      {"1 / x", sym_div(N("1"), X()), "Pow(x, -1)"},
  });
}

TEST(SymBuilders, Powers) {
  // The denominator is 2**32, one more than 32 unsigned bits can hold, so the root must stay as
  // written and not be cut to a smaller number.
  const SymExpr big_d = N("1/4294967296");
  // Exact roots take out what they can and leave the rest: 12 = 2**2 * 3, so its square root is
  // 2*sqrt(3), and (3/4)**(3/2) is 3/4 * sqrt(3)/2 = 3/8 * sqrt(3). A symbol may be negative,
  // hence sqrt(x**2) is Abs(x), while sqrt(x**4) can be x**2. The negative base -8 keeps its cube
  // root unevaluated. A zero exponent gives 1 even for zoo, but nan wins over it.
  expect_dumps({
      {"x**0", pw(X(), N("0")), "1"},
      {"0**0", pw(N("0"), N("0")), "1"},
      {"zoo**0", pw(Zoo(), N("0")), "1"},
      {"x**1", pw(X(), N("1")), "x"},
      {"1**x", pw(N("1"), X()), "1"},
      {"1**zoo", pw(N("1"), Zoo()), "1"},
      {"E**x", pw(E(), X()), "exp(x)"},
      {"E**2", pw(E(), N("2")), "exp(2)"},
      {"zoo**x", pw(Zoo(), X()), "nan"},
      {"zoo**2", pw(Zoo(), N("2")), "zoo"},
      {"zoo**-1", pw(Zoo(), N("-1")), "0"},
      {"0**3", pw(N("0"), N("3")), "0"},
      {"0**-2", pw(N("0"), N("-2")), "zoo"},
      {"0**(1/2)", pw(N("0"), N("1/2")), "0"},
      {"0**(-1/2)", pw(N("0"), N("-1/2")), "zoo"},
      {"x**nan", pw(X(), Nan()), "nan"},
      {"nan**0", pw(Nan(), N("0")), "nan"},
      {"2**-2", pw(N("2"), N("-2")), "1/4"},
      {"(2/3)**3", pw(N("2/3"), N("3")), "8/27"},
      {"4**(1/2)", pw(N("4"), N("1/2")), "2"},
      {"8**(1/3)", pw(N("8"), N("1/3")), "2"},
      {"8**(2/3)", pw(N("8"), N("2/3")), "4"},
      {"16**(1/2)", pw(N("16"), N("1/2")), "4"},
      {"(1/4)**(1/2)", pw(N("1/4"), N("1/2")), "1/2"},
      {"4**(-1/2)", pw(N("4"), N("-1/2")), "1/2"},
      {"2**(1/2)", pw(N("2"), N("1/2")), "Pow(2, 1/2)"},
      {"12**(1/2)", pw(N("12"), N("1/2")), "Mul[2, Pow(3, 1/2)]"},
      {"(1/2)**(1/2)", pw(N("1/2"), N("1/2")), "Pow(2, -1/2)"},
      {"(3/4)**(3/2)", pw(N("3/4"), N("3/2")), "Mul[3/8, Pow(3, 1/2)]"},
      {"(3/2)**(1/2)", pw(N("3/2"), N("1/2")), "Mul[Pow(3, 1/2), Pow(2, -1/2)]"},
      {"(-8)**(1/3)", pw(N("-8"), N("1/3")), "Pow(-8, 1/3)"},
      {"2**(1/2**32)", pw(N("2"), big_d), "Pow(2, 1/4294967296)"},
      {"(x**2)**(1/2)", pw(pw(X(), N("2")), N("1/2")), "Abs(x)"},
      {"(x**4)**(1/2)", pw(pw(X(), N("4")), N("1/2")), "Pow(x, 2)"},
      {"(pi**2)**(1/2)", pw(pw(Pi(), N("2")), N("1/2")), "Pow(Pow(pi, 2), 1/2)"},
      {"Abs(x)**2", pw(ap(kAbs, X()), N("2")), "Pow(x, 2)"},
      {"Abs(x)**3", pw(ap(kAbs, X()), N("3")), "Pow(Abs(x), 3)"},
      {"(x**(1/2))**2", pw(pw(X(), N("1/2")), N("2")), "x"},
      {"(x**2)**3", pw(pw(X(), N("2")), N("3")), "Pow(x, 6)"},
      {"(2x)**2", pw(mul({N("2"), X()}), N("2")), "Mul[4, Pow(x, 2)]"},
      {"exp(x)**3", pw(ap(kExp, X()), N("3")), "exp(Mul[3, x])"},
      {"(xy)**(1/2)", pw(mul({X(), Y()}), N("1/2")), "Pow(Mul[x, y], 1/2)"},
      {"(-1)**(10**18 + 1)", pw(N("-1"), N("1000000000000000001")), "-1"},
  });
  // The number is 360 = 6**2 * 10, and 10 has no square factor left.
  const auto [r, rest] = perfect_power_split(mpz_class(2 * 2 * 2 * 3 * 3 * 5), 2);
  EXPECT_EQ(r, 6);
  EXPECT_EQ(rest, 10);
}

// Exact powers beyond the big-integer limit stay unevaluated instead of exhausting memory, and the
// perfect-power search stops as soon as no base can divide the rest.
TEST(SymBuilders, HugePowersReturnQuickly) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(dump(pw(N("2"), N("1000000000000000000"))), "Pow(2, 1000000000000000000)");
  SymExpr tower = N("2");
  // The first three steps are computed, up to 2**262144. The fourth would be 2**16777216 and stays
  // a power with exponent 64; the fifth merges into that exponent, 64 * 64 = 4096.
  for (int i = 0; i < 5; ++i) tower = pw(std::move(tower), N("64"));
  EXPECT_EQ(tower.kind, SymKind::Pow);
  EXPECT_EQ(dump(*tower.exponent), "4096");
  EXPECT_EQ(dump(pw(N("3"), N("1/4294967295"))), "Pow(3, 1/4294967295)");
  EXPECT_EQ(dump(pw(N("1000000000000000000000000000000007"), N("1/4294967295"))),
            "Pow(1000000000000000000000000000000007, 1/4294967295)");
  EXPECT_EQ(dump(pw(N("2/3"), N("1000000000000000001/2"))), "Pow(2/3, 1000000000000000001/2)");
  // A million-bit base: the roots' search for perfect powers takes a few big operations, not one per
  // candidate divisor.
  mpz_class million_bits = 1;
  // Now 2**1000000. Adding 1 gives an odd number whose seventh root must stay a power, while the
  // number itself has the exact square root 2**500000, which the check below gets by shifting
  // 500000 bits away.
  million_bits <<= 1000000;
  const SymExpr odd = sym_number(mpq_class(million_bits + 1));
  EXPECT_EQ(pw(odd, N("1/7")).kind, SymKind::Pow);
  const SymExpr root = pw(sym_number(mpq_class(million_bits)), N("1/2"));
  ASSERT_TRUE(is_number(root));
  EXPECT_EQ(root.number, mpq_class(million_bits >> 500000));
  EXPECT_LT(std::chrono::steady_clock::now() - start, kHazardBound);
}

TEST(SymBuilders, FunctionValues) {
  auto pi_times = [](const char* q) { return mul({N(q), Pi()}); };
  // Rational multiples of pi take the value of their first-quadrant angle: 13pi/6 = 2pi + pi/6
  // gives 1/2, 7pi/6 = pi + pi/6 gives -1/2, and 2pi/3 = pi - pi/3 gives sqrt(3)/2. An angle
  // without a simple value here, such as pi/5, stays a call, though a minus sign still comes out.
  // Odd functions move the sign in front and even ones drop it; acos is neither, so acos(-x)
  // stays.
  expect_dumps({
      {"sin(0)", ap(kSin, N("0")), "0"},
      {"cos(0)", ap(kCos, N("0")), "1"},
      {"tan(0)", ap(kTan, N("0")), "0"},
      {"sec(0)", ap(kSec, N("0")), "1"},
      {"csc(0)", ap(kCsc, N("0")), "zoo"},
      {"cot(0)", ap(kCot, N("0")), "zoo"},
      {"sin(pi)", ap(kSin, Pi()), "0"},
      {"cos(pi)", ap(kCos, Pi()), "-1"},
      {"sin(pi/6)", ap(kSin, pi_times("1/6")), "1/2"},
      {"cos(pi/6)", ap(kCos, pi_times("1/6")), "Mul[1/2, Pow(3, 1/2)]"},
      {"sin(pi/4)", ap(kSin, pi_times("1/4")), "Mul[1/2, Pow(2, 1/2)]"},
      {"tan(pi/4)", ap(kTan, pi_times("1/4")), "1"},
      {"sec(pi/4)", ap(kSec, pi_times("1/4")), "Pow(2, 1/2)"},
      {"sin(pi/3)", ap(kSin, pi_times("1/3")), "Mul[1/2, Pow(3, 1/2)]"},
      {"tan(pi/3)", ap(kTan, pi_times("1/3")), "Pow(3, 1/2)"},
      {"cot(pi/3)", ap(kCot, pi_times("1/3")), "Mul[1/3, Pow(3, 1/2)]"},
      {"tan(pi/6)", ap(kTan, pi_times("1/6")), "Mul[1/3, Pow(3, 1/2)]"},
      {"sin(pi/2)", ap(kSin, pi_times("1/2")), "1"},
      {"cos(pi/2)", ap(kCos, pi_times("1/2")), "0"},
      {"tan(pi/2)", ap(kTan, pi_times("1/2")), "zoo"},
      {"sec(pi/2)", ap(kSec, pi_times("1/2")), "zoo"},
      {"sin(2pi/3)", ap(kSin, pi_times("2/3")), "Mul[1/2, Pow(3, 1/2)]"},
      {"sin(7pi/6)", ap(kSin, pi_times("7/6")), "-1/2"},
      {"sin(-pi/6)", ap(kSin, pi_times("-1/6")), "-1/2"},
      {"sin(13pi/6)", ap(kSin, pi_times("13/6")), "1/2"},
      {"cos(-pi/3)", ap(kCos, pi_times("-1/3")), "1/2"},
      {"sin(pi/5)", ap(kSin, pi_times("1/5")), "sin(Mul[1/5, pi])"},
      {"sin(-pi/5)", ap(kSin, pi_times("-1/5")), "Mul[-1, sin(Mul[1/5, pi])]"},
      {"sin(2)", ap(kSin, N("2")), "sin(2)"},
      {"sin(-2)", ap(kSin, N("-2")), "Mul[-1, sin(2)]"},
      {"sin(-x)", ap(kSin, sym_neg(X())), "Mul[-1, sin(x)]"},
      {"cos(-x)", ap(kCos, sym_neg(X())), "cos(x)"},
      {"tan(-x)", ap(kTan, sym_neg(X())), "Mul[-1, tan(x)]"},
      {"sec(-x)", ap(kSec, sym_neg(X())), "sec(x)"},
      {"sin(1 - x)", ap(kSin, add({N("1"), sym_neg(X())})), "Mul[-1, sin(Add[-1, x])]"},
      {"asin(1)", ap(kAsin, N("1")), "Mul[1/2, pi]"},
      {"asin(-1)", ap(kAsin, N("-1")), "Mul[-1/2, pi]"},
      {"atan(1)", ap(kAtan, N("1")), "Mul[1/4, pi]"},
      {"atan(-1)", ap(kAtan, N("-1")), "Mul[-1/4, pi]"},
      {"acos(0)", ap(kAcos, N("0")), "Mul[1/2, pi]"},
      {"acos(1)", ap(kAcos, N("1")), "0"},
      {"acos(-1)", ap(kAcos, N("-1")), "pi"},
      {"acos(-x)", ap(kAcos, sym_neg(X())), "acos(Mul[-1, x])"},
      {"acos(1/2)", ap(kAcos, N("1/2")), "acos(1/2)"},
      {"asin(-1/2)", ap(kAsin, N("-1/2")), "Mul[-1, asin(1/2)]"},
      {"sinh(0)", ap(kSinh, N("0")), "0"},
      {"cosh(0)", ap(kCosh, N("0")), "1"},
      {"tanh(0)", ap(kTanh, N("0")), "0"},
      {"sinh(-x)", ap(kSinh, sym_neg(X())), "Mul[-1, sinh(x)]"},
      {"cosh(-x)", ap(kCosh, sym_neg(X())), "cosh(x)"},
      {"exp(0)", ap(kExp, N("0")), "1"},
      {"exp(1)", ap(kExp, N("1")), "E"},
      {"exp(2)", ap(kExp, N("2")), "exp(2)"},
      {"exp(log(x))", ap(kExp, ap(kLog, X())), "x"},
      {"log(1)", ap(kLog, N("1")), "0"},
      {"log(0)", ap(kLog, N("0")), "zoo"},
      {"log(E)", ap(kLog, E()), "1"},
      {"log(exp(x))", ap(kLog, ap(kExp, X())), "x"},
      {"log(-1)", ap(kLog, N("-1")), "log(-1)"},
      {"Abs(-3/2)", ap(kAbs, N("-3/2")), "3/2"},
      {"Abs(-x)", ap(kAbs, sym_neg(X())), "Abs(x)"},
      {"Abs(Abs(x))", ap(kAbs, ap(kAbs, X())), "Abs(x)"},
      {"Abs(x**2)", ap(kAbs, pw(X(), N("2"))), "Pow(x, 2)"},
      {"Abs(x**-2)", ap(kAbs, pw(X(), N("-2"))), "Pow(x, -2)"},
      {"Abs(x**3)", ap(kAbs, pw(X(), N("3"))), "Abs(Pow(x, 3))"},
      {"Abs(pi)", ap(kAbs, Pi()), "Abs(pi)"},
      {"sin(zoo)", ap(kSin, Zoo()), "nan"},
      {"exp(zoo)", ap(kExp, Zoo()), "nan"},
      {"log(zoo)", ap(kLog, Zoo()), "zoo"},
      {"Abs(zoo)", ap(kAbs, Zoo()), "zoo"},
      {"cosh(nan)", ap(kCosh, Nan()), "nan"},
  });
  // -x*y + 2*z: its negation 2*(-z) + x*y reads as negative too and sorts after it, so it has no minus sign
  // to extract, while the negation itself gives it back.
  const SymExpr sum = add({mul({N("-1"), X(), Y()}), mul({N("2"), Z()})});
  // Extraction must work in one direction only. If a sum and its negation both gave up a sign,
  // sin(u) and sin(-u) could each be rewritten into the other and would have no single form.
  const auto negated = extract_minus_sign(sum);
  ASSERT_TRUE(negated);
  EXPECT_EQ(dump(*negated), "Add[Mul[-2, z], Mul[x, y]]");
  EXPECT_FALSE(extract_minus_sign(*negated));
}

TEST(SymPrint, Texts) {
  const SymExpr x = X(), y = Y();
  const SymExpr x1 = add({x, N("1")});
  struct Row {
    SymExpr e;
    const char* want;
  };
  // Sums are stored with the number first but printed by falling degree: Add[1, 2*x, x**2] gives
  // x**2 + 2*x + 1, and 1/x comes after the constant. A product puts negative powers and the
  // coefficient's denominator below one bar, so 3/2 * x * y**-1 prints as 3*x/(2*y). A power can
  // read differently alone and in a product: x**(-2) on its own, 3/x**2 with a coefficient.
  const std::vector<Row> rows = {
      {N("0"), "0"},
      {N("-12"), "-12"},
      {N("1/2"), "1/2"},
      {N("-3/4"), "-3/4"},
      {raw_list(SymKind::Add, {N("1"), mul({N("2"), x}), pw(x, N("2"))}), "x**2 + 2*x + 1"},
      {add({N("-1"), x}), "x - 1"},
      {add({N("-1/2"), x}), "x - 1/2"},
      {add({N("1"), sym_neg(x)}), "-x + 1"},
      {raw_list(SymKind::Add, {N("1"), x, raw_pow(x, N("-1"))}), "x + 1 + 1/x"},
      {add({x, ap(kSin, x)}), "x + sin(x)"},
      {mul({x, add({y, N("1")})}), "x*(y + 1)"},
      {sym_neg(x), "-x"},
      {mul({N("-1/2"), x}), "-x/2"},
      {mul({N("3/2"), x, raw_pow(y, N("-1"))}), "3*x/(2*y)"},
      {mul({raw_pow(x, N("-1")), raw_pow(y, N("-1"))}), "1/(x*y)"},
      {mul({N("-1"), raw_pow(x, N("-1"))}), "-1/x"},
      {mul({N("2"), raw_pow(x1, N("-1"))}), "2/(x + 1)"},
      {mul({N("3"), raw_pow(x, N("-2"))}), "3/x**2"},
      {mul({N("2"), raw_pow(x, N("-1/2"))}), "2/sqrt(x)"},
      {raw_pow(x, N("2")), "x**2"},
      {raw_pow(x, N("-2")), "x**(-2)"},
      {raw_pow(x, N("1/3")), "x**(1/3)"},
      {raw_pow(x, N("-3/2")), "x**(-3/2)"},
      {raw_pow(x, N("1/2")), "sqrt(x)"},
      {raw_pow(x, N("-1/2")), "1/sqrt(x)"},
      {raw_pow(x, N("-1")), "1/x"},
      {raw_pow(x1, N("-1")), "1/(x + 1)"},
      {raw_pow(x1, N("1/2")), "sqrt(x + 1)"},
      {raw_pow(x1, N("2")), "(x + 1)**2"},
      {raw_pow(N("-2"), x), "(-2)**x"},
      {raw_pow(N("1/2"), x), "(1/2)**x"},
      {raw_pow(N("2"), x), "2**x"},
      {raw_pow(x, y), "x**y"},
      {raw_pow(x, Pi()), "x**pi"},
      {raw_pow(x, add({y, N("1")})), "x**(y + 1)"},
      {raw_pow(mul({N("2"), x}), y), "(2*x)**y"},
      {raw_pow(x, ap(kSin, y)), "x**(sin(y))"},
      {raw_pow(ap(kSin, x), N("2")), "sin(x)**2"},
      {ap(kAbs, add({x, N("-1")})), "Abs(x - 1)"},
      {ap(kExp, sym_neg(x)), "exp(-x)"},
      {Pi(), "pi"},
      {E(), "E"},
      {Zoo(), "zoo"},
      {Nan(), "nan"},
  };
  // The failure message shows the dump, since the printed text is itself under test.
  for (const Row& r : rows) EXPECT_EQ(sym_to_string(r.e), r.want) << dump(r.e);

  // Coefficients start at the constant term, so 1, 0, -3 stands for 1 - 3*t**2.
  Poly p = poly_new({mpq_class(1), mpq_class(0), mpq_class(-3)}, Rc<std::string>::make("t"));
  EXPECT_EQ(sym_to_string(poly_as_expr(p)), "-3*t**2 + 1");
}

TEST(SymEval, DoubleValues) {
  const SymbolValues none = [](const std::string&) { return std::optional<double>(); };
  struct Row {
    const char* what;
    SymExpr e;
    // Either the double or the reason there is none: NotReal for a value off the real line,
    // Undefined for poles, symbols without a value and sizes that are not evaluated.
    std::expected<double, EvalFailure> want;
  };
  const auto undefined = std::unexpected(EvalFailure::Undefined);
  const auto not_real = std::unexpected(EvalFailure::NotReal);
  // This is 10**200. Its square exceeds the largest double, about 1.8e308, so the power alone
  // evaluates to infinity, but a sum that contains it is Undefined. Integer exponents are bounded
  // as well: 2147483648 and -2147483649 lie just outside signed 32 bits and give Undefined,
  // although the second power is merely close to 0.
  const std::string kE200 = "1" + std::string(200, '0');
  const std::vector<Row> rows = {
      {"1/2 + pi", raw_list(SymKind::Add, {N("1/2"), Pi()}), 3.641592653589793},
      {"2*E", raw_list(SymKind::Mul, {N("2"), E()}), 5.43656365691809},
      {"x", X(), undefined},
      {"2**(1/2)", raw_pow(N("2"), N("1/2")), 1.4142135623730951},
      {"(-2)**(1/2)", raw_pow(N("-2"), N("1/2")), not_real},
      {"(-8)**(1/3)", raw_pow(N("-8"), N("1/3")), not_real},
      {"pi**2", raw_pow(Pi(), N("2")), 9.869604401089358},
      {"0**-1", raw_pow(N("0"), N("-1")), undefined},
      {"2**2147483648", raw_pow(N("2"), N("2147483648")), undefined},
      {"2**-2147483649", raw_pow(N("2"), N("-2147483649")), undefined},
      {"log(0)", raw_func(kLog, N("0")), undefined},
      {"log(-1)", raw_func(kLog, N("-1")), not_real},
      {"asin(2)", raw_func(kAsin, N("2")), not_real},
      {"csc(0)", raw_func(kCsc, N("0")), undefined},
      {"zoo", Zoo(), undefined},
      {"(10**200)**2", raw_pow(N(kE200.c_str()), N("2")), HUGE_VAL},
      {"1 + (10**200)**2", raw_list(SymKind::Add, {N("1"), raw_pow(N(kE200.c_str()), N("2"))}), undefined},
  };
  // Doubles are compared exactly, without a tolerance, so a changed order of operations can fail a
  // row by its last bit.
  for (const Row& r : rows) EXPECT_EQ(sym_evalf(r.e, none), r.want) << r.what;
}

Poly P(std::vector<const char*> coeffs, const char* g = "x") {
  std::vector<mpq_class> q;
  for (const char* c : coeffs) {
    q.emplace_back(c);
    // GMP does not reduce a fraction read from text, while its rational arithmetic and comparison
    // expect lowest terms.
    q.back().canonicalize();
  }
  return poly_new(std::move(q), Rc<std::string>::make(g));
}

// Lists the constant term first; the zero polynomial holds no coefficients and shows as [].
std::string coeff_text(const Poly& p) {
  std::string out = "[";
  for (std::size_t i = 0; i < p.coeffs.size(); ++i) out += (i ? ", " : "") + p.coeffs[i].get_str();
  return out + "]";
}

TEST(SymPoly, ArithmeticAndReading) {
  const Rc<std::string> g = Rc<std::string>::make("x");
  // The result has two layers. The outer one fails with a runtime error; the inner one says that
  // the expression is no polynomial in x, or that it is one whose coefficients are not all
  // rational numbers.
  auto read = [&](const SymExpr& e) -> std::string {
    auto r = expr_to_poly(e, g);
    if (!r) return debug_py_error(r.error());
    if (!*r) return r->error() == PolyFailure::NotPolynomial ? "NotPolynomial" : "Irrational";
    return coeff_text(**r);
  };
  const SymExpr x = X();
  struct Row {
    const char* what;
    SymExpr e;
    const char* want;
  };
  // What counts is where x stands. In x*y and pi*x only the coefficient is not rational, so the
  // answer is Irrational; in sin(x), 2**x and x**(1/2) x is not in a whole power, so it is
  // NotPolynomial. Leading terms that cancel are trimmed: x**2 - 1 - x**2 leaves [-1], with no
  // zeros for the higher degrees.
  const std::vector<Row> rows = {
      {"x^2 + 2x + 1", add({pw(x, N("2")), mul({N("2"), x}), N("1")}), "[1, 2, 1]"},
      {"(x+1)(x-1) - x^2", add({mul({add({x, N("1")}), add({x, N("-1")})}), sym_neg(pw(x, N("2")))}), "[-1]"},
      {"5", N("5"), "[5]"},
      {"0", N("0"), "[]"},
      {"x*y", mul({x, Y()}), "Irrational"},
      {"y", Y(), "Irrational"},
      {"pi*x", mul({Pi(), x}), "Irrational"},
      {"sin(x)", ap(kSin, x), "NotPolynomial"},
      {"x^(1/2)", pw(x, N("1/2")), "NotPolynomial"},
      {"x^-1", pw(x, N("-1")), "NotPolynomial"},
      {"x^513", pw(x, N("513")), "NotPolynomial"},
      {"2^x", pw(N("2"), x), "NotPolynomial"},
  };
  for (const Row& r : rows) EXPECT_EQ(read(r.e), r.want) << r.what;
  // The highest degree read is 512, which takes 513 coefficients with the constant; x**513 in the
  // table is refused.
  auto x512 = expr_to_poly(pw(x, N("512")), g);
  ASSERT_TRUE(x512 && *x512);
  EXPECT_EQ((*x512)->coeffs.size(), 513u);
  EXPECT_EQ((*x512)->coeffs.back(), 1);

  EXPECT_EQ(coeff_text(poly_diff(P({"5"}))), "[]");
  EXPECT_EQ(coeff_text(poly_diff(P({"1", "2", "3"}))), "[2, 6]");
  // Division by the leading 4 gives 2/4 = 1/2 and 4/4 = 1. The zero polynomial has no leading
  // coefficient to divide by and must come back empty.
  EXPECT_EQ(coeff_text(poly_monic(P({"2", "4"}))), "[1/2, 1]");
  EXPECT_EQ(coeff_text(poly_monic(P({}))), "[]");
  EXPECT_EQ(coeff_text(*poly_pow(P({"1", "1"}), 3)), "[1, 3, 3, 1]");
  EXPECT_EQ(coeff_text(*poly_pow(P({}), 0)), "[1]");
  EXPECT_EQ(coeff_text(*poly_mul(P({}), P({"1", "2"}).coeffs)), "[]");
  // Both coefficients cancel, and the sum must be trimmed to the empty list, the one form of zero
  // used here.
  EXPECT_EQ(coeff_text(poly_add(P({"1", "2"}), P({"-1", "-2"}).coeffs)), "[]");
  EXPECT_EQ(coeff_text(poly_neg(P({"0", "-1/2"}))), "[0, 1/2]");
}

// Polynomial products count one work step per term product and refuse sizes that cannot be finished.
TEST(SymPoly, ProductsAreBounded) {
  // Squaring 40,000 coefficients would take 1.6 billion term products and give 79,999
  // coefficients. The refusal has to come before that work, or the time bound at the end fails.
  std::vector<const char*> many(40000, "1");
  const Poly wide = P(many);
  const auto start = std::chrono::steady_clock::now();
  auto squared = poly_mul(wide, wide.coeffs);
  ASSERT_FALSE(squared);
  EXPECT_EQ(squared.error().text(), "the expression is too complex");

  // Degree 127 to the power 512 stays under the length bound but would take billions of term products.
  std::vector<const char*> degree127(128, "1");
  auto tall = poly_pow(P(degree127), 512);
  ASSERT_FALSE(tall);
  EXPECT_EQ(tall.error().text(), "the expression is too complex");

  // The limit is set relative to the counter, which carries on from earlier work. It is lifted and
  // the hit flag cleared before the assertions, because a failing ASSERT returns at once and would
  // leave the limit in force for later tests.
  set_work_limit(read_work_counter() + 1000);
  auto power = poly_pow(P({"1", "1", "1", "1"}), 512);
  reset_work_limit();
  clear_work_limit_hit();
  ASSERT_FALSE(power);
  EXPECT_EQ(power.error().text(), "work limit");
  EXPECT_LT(std::chrono::steady_clock::now() - start, kHazardBound);
}

// Operators of the runtime on symbolic and polynomial values.
std::string value_text(const PyResult<PyValue>& r) {
  // Names the kind before the content, so a row also pins whether a result stayed a polynomial or
  // became an expression.
  if (!r) return debug_py_error(r.error());
  if (r->is(PyTag::Poly)) return "Poly " + *poly_of(*r).generator + " " + coeff_text(poly_of(*r));
  if (r->is(PyTag::Expr)) return "Expr " + sym_to_string(expr_of(*r));
  return "plain " + *value_repr(*r);
}

PyValue Px(std::vector<const char*> coeffs, const char* g = "x") { return poly_value(P(std::move(coeffs), g)); }

TEST(SymValues, Operators) {
  struct Row {
    const char* what;
    PyValue a;
    const char* op;
    PyValue b;
    const char* want;
  };
  const PyValue two = PyValue::from_int(2);
  // A result stays a polynomial while one generator and degree 512 suffice; x + y, 1/x, 2**x and
  // x**513 become expressions. A constant polynomial over y adds to one in x without a clash. A
  // float enters by its exact binary value, hence 0.1 becomes 3602879701896397 / 2**55. Errors
  // depend on the operand: a polynomial with a str fails on conversion, while an expression
  // reports an unsupported operator.
  const std::vector<Row> rows = {
      {"[1,1] + 1", Px({"1", "1"}), "+", PyValue::from_int(1), "Poly x [2, 1]"},
      {"x + 0.1", Px({"0", "1"}), "+", PyValue::from_float(0.1), "Poly x [3602879701896397/36028797018963968, 1]"},
      {"2 * x", two, "*", Px({"0", "1"}), "Poly x [0, 2]"},
      {"x - x", Px({"0", "1"}), "-", Px({"0", "1"}), "Poly x []"},
      {"(x+1)**2", Px({"1", "1"}), "**", two, "Poly x [1, 2, 1]"},
      {"(x+1)**0", Px({"1", "1"}), "**", PyValue::from_int(0), "Poly x [1]"},
      {"x**2.0", Px({"0", "1"}), "**", PyValue::from_float(2.0), "Poly x [0, 0, 1]"},
      {"x**513", Px({"0", "1"}), "**", PyValue::from_int(513), "Expr x**513"},
      {"x**-1", Px({"0", "1"}), "**", PyValue::from_int(-1), "Expr 1/x"},
      {"2**x", two, "**", Px({"0", "1"}), "Expr 2**x"},
      {"x/(x+1)", Px({"0", "1"}), "/", Px({"1", "1"}), "Expr x/(x + 1)"},
      {"x + y (polys)", Px({"0", "1"}), "+", Px({"0", "1"}, "y"), "Expr x + y"},
      {"x + 5 (constant over y)", Px({"0", "1"}), "+", Px({"5"}, "y"), "Poly x [5, 1]"},
      {"x + Expr y", Px({"0", "1"}), "+", sym_value(Y()), "Expr x + y"},
      {"x + 'a' (poly)", Px({"0", "1"}), "+", make_str("a"), "Type(\"cannot use str as an expression\")"},
      {"x + 'a'", sym_value(X()), "+", make_str("a"), "Type(\"unsupported operand for +\")"},
      {"x * [1]", sym_value(X()), "*", make_list({PyValue::from_int(1)}), "Type(\"unsupported operand for *\")"},
      {"x / 0", sym_value(X()), "/", PyValue::from_int(0), "Expr zoo"},
      {"Expr 2 + 3", sym_value(N("2")), "+", PyValue::from_int(3), "Expr 5"},
      {"x + nan", sym_value(X()), "+", PyValue::from_float(NAN), "Type(\"unsupported operand for +\")"},
      {"x + complex", sym_value(X()), "+", PyValue::from_complex(1, 1), "Type(\"unsupported operand for +\")"},
  };
  for (const Row& r : rows) {
    auto got = sym_binary_op(r.a, r.b, r.op);
    // A type error still counts as an answer here, held inside the result, so the rows that expect
    // one pass this check.
    ASSERT_TRUE(got) << r.what;
    EXPECT_EQ(value_text(*got), r.want) << r.what;
  }
  // With no symbolic operand the bridge gives no result at all, not even an error, which leaves
  // plain numbers to other arithmetic.
  EXPECT_FALSE(sym_binary_op(PyValue::from_int(1), two, "+"));
  // The runtime's operators reach the algebra through the same bridge.
  EXPECT_EQ(value_text(py_sub(sym_value(X()), sym_value(X()))), "Expr 0");
  EXPECT_EQ(value_text(py_pow(sym_value(X()), two)), "Expr x**2");
  EXPECT_EQ(value_text(py_neg(Px({"1", "-1/2"}))), "Poly x [-1, 1/2]");
}

// A polynomial held by symbolic coefficients prints and converts through them.
TEST(SymValues, SymbolicCoefficientsPrintAndConvert) {
  Poly p;
  p.generator = Rc<std::string>::make("x");
  // The coefficients are 0 for the constant and y + 1 for x, together x*(y + 1).
  p.sym_coeffs = Rc<std::vector<SymExpr>>::make(std::vector<SymExpr>{N("0"), add({Y(), N("1")})});
  const PyValue v = poly_value(std::move(p));
  EXPECT_EQ(*value_repr(v), "Poly(x*(y + 1), x, domain='QQ')");
  // Adding even a plain 1 turns such a polynomial into an expression, while the negation below
  // keeps it a polynomial with its coefficients negated.
  EXPECT_EQ(value_text(sym_binary_op(v, PyValue::from_int(1), "+").value()), "Expr x*(y + 1) + 1");
  EXPECT_EQ(*value_repr(*py_neg(v)), "Poly(x*(-y - 1), x, domain='QQ')");
}

// Result output and float() read a symbolic value as a number when it has one, and as its text otherwise.
TEST(SymValues, OutputAndFloat) {
  struct Row {
    PyValue v;
    const char* json;
  };
  Poly irrational;
  irrational.generator = Rc<std::string>::make("x");
  irrational.sym_coeffs = Rc<std::vector<SymExpr>>::make(std::vector<SymExpr>{N("1"), Y()});
  // Having no free symbol is not enough for a JSON number: 2**(10**18) lies beyond what is
  // evaluated to a double, so it goes out as quoted text, as zoo does.
  const std::vector<Row> rows = {
      {sym_value(mul({N("2"), Pi()})), "6.283185307179586"},
      {sym_value(add({X(), N("1")})), "\"x + 1\""},
      {sym_value(Zoo()), "\"zoo\""},
      {sym_value(pw(N("2"), N("1000000000000000000"))), "\"2**1000000000000000000\""},
      {Px({"1", "0", "-3"}), "\"-3*x**2 + 1\""},
      {poly_value(std::move(irrational)), "\"x*y + 1\""},
  };
  for (const Row& r : rows) EXPECT_EQ(json::write(value_to_json(r.v)), r.json) << r.json;
  EXPECT_EQ(*value_to_f64(sym_value(pw(N("2"), N("1/2")))), 1.4142135623730951);
  EXPECT_EQ(value_to_f64(sym_value(X())).error(), PyError::type("Cannot convert expression to float"));
}

// Exact products and powers beyond the big-integer limit are refused or kept unevaluated, never computed.
TEST(SymValues, HugeNumbersAreRefusedQuickly) {
  const auto start = std::chrono::steady_clock::now();
  PyValue big = sym_value(N("2"));
  // The same tower as in HugePowersReturnQuickly, now through the runtime's operator; it must end
  // as an unevaluated power and not as 2**(2**30).
  for (int i = 0; i < 5; ++i) big = *py_pow(big, PyValue::from_int(64));
  EXPECT_EQ(expr_of(big).kind, SymKind::Pow);
  // On its own 2**4000000 succeeds, but its square would need about 8,000,000 bits, and the
  // product is refused with an error. A single power past the limit is not refused, as the last
  // power shows: it stays unevaluated.
  auto huge = py_pow(sym_value(N("2")), PyValue::from_int(4000000));
  ASSERT_TRUE(huge);
  auto product = py_mul(*huge, *huge);
  ASSERT_FALSE(product);
  EXPECT_EQ(product.error().text(), "an integer beyond 64 bits");
  EXPECT_EQ(value_text(py_pow(sym_value(N("2")), PyValue::from_int(1000000000000000000))),
            "Expr 2**1000000000000000000");
  EXPECT_LT(std::chrono::steady_clock::now() - start, kHazardBound);
}

}  // namespace
}  // namespace qv
