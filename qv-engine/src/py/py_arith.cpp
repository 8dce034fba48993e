#include "qv/py_arith.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "py/py_arith_steps.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_mpf.hpp"
#include "qv/sym.hpp"
#include "qv/try.hpp"

namespace qv {

using arith::Complex;
using arith::is_big_int_pair;
using arith::is_fraction_with_float;
using arith::is_real_number;
using arith::is_small_int;
using arith::small_int;
using arith::to_big;
using arith::to_f64;
using arith::unsupported_operand;

PyResult<PyValue> int_value_from_big_limited(mpz_class n) {
  if (mpz_sizeinbase(n.get_mpz_t(), 2) > kBigIntBitLimit) {
    return std::unexpected(PyError::unsupported("an integer beyond 64 bits"));
  }
  return int_value_from_big(std::move(n));
}

namespace {

enum class Op { Add, Sub, Mul };

template <Op op>
constexpr std::string_view op_text = op == Op::Add ? "+" : op == Op::Sub ? "-" : "*";

// The big-float and symbolic variants decide every pair they take part in, before any rule of ours.
std::optional<PyResult<PyValue>> delegated_rules(const PyValue& a, const PyValue& b, std::string_view op) {
  if (arith::has_mpf(a, b)) {
    if (auto r = mpf_binary_op(a, b, op)) return r;
  }
  if (arith::is_symbolic(a) || arith::is_symbolic(b)) return sym_binary_op(a, b, op);
  return std::nullopt;
}

// The exact product, refused from the operands' sizes before GMP allocates room for a product it would
// then refuse (the product has at least bits(x) + bits(y) - 1 bits).
PyResult<PyValue> big_product(const mpz_class& x, const mpz_class& y) {
  if (sgn(x) == 0 || sgn(y) == 0) return PyValue::from_int(0);
  const std::uint64_t least_bits = mpz_sizeinbase(x.get_mpz_t(), 2) + mpz_sizeinbase(y.get_mpz_t(), 2) - 1;
  if (least_bits > kBigIntBitLimit) return std::unexpected(PyError::unsupported("an integer beyond 64 bits"));
  return int_value_from_big_limited(x * y);
}

template <Op op>
bool i64_overflows(std::int64_t x, std::int64_t y, std::int64_t* r) {
  if constexpr (op == Op::Add) return __builtin_add_overflow(x, y, r);
  if constexpr (op == Op::Sub) return __builtin_sub_overflow(x, y, r);
  return __builtin_mul_overflow(x, y, r);
}

template <Op op>
PyResult<PyValue> exact_int(const mpz_class& x, const mpz_class& y) {
  if constexpr (op == Op::Add) return int_value_from_big(x + y);
  if constexpr (op == Op::Sub) return int_value_from_big(x - y);
  return big_product(x, y);
}

template <Op op>
double f64_op(double x, double y) {
  if constexpr (op == Op::Add) return x + y;
  if constexpr (op == Op::Sub) return x - y;
  return x * y;
}

template <Op op>
Complex complex_op(Complex x, Complex y) {
  if constexpr (op == Op::Add) return {x.first + y.first, x.second + y.second};
  if constexpr (op == Op::Sub) return {x.first - y.first, x.second - y.second};
  return arith::complex_mul(x, y);
}

template <Op op>
mpq_class rational_op(const mpq_class& x, const mpq_class& y) {
  if constexpr (op == Op::Add) return x + y;
  if constexpr (op == Op::Sub) return x - y;
  return x * y;
}

// Both operands have a complex form and one of them is a Complex.
std::optional<std::pair<Complex, Complex>> complex_operands(const PyValue& a, const PyValue& b) {
  if (!a.is(PyTag::Complex) && !b.is(PyTag::Complex)) return std::nullopt;
  auto x = value_as_complex(a);
  if (!x) return std::nullopt;
  auto y = value_as_complex(b);
  if (!y) return std::nullopt;
  return std::pair{*x, *y};
}

// Two Bool or Int operands: 64-bit arithmetic, recomputed exactly on overflow.
template <Op op>
PyResult<PyValue> small_int_op(std::int64_t x, std::int64_t y) {
  std::int64_t r;
  if (!i64_overflows<op>(x, y, &r)) return PyValue::from_int(r);
  return exact_int<op>(mpz_class(static_cast<long>(x)), mpz_class(static_cast<long>(y)));
}

// The numeric rules of +, - and * after the 64-bit pair, in their order: big integers, complex numbers,
// rationals, a fraction with a float, then doubles. Empty when none applies.
template <Op op>
std::optional<PyResult<PyValue>> numeric_rules(const PyValue& a, const PyValue& b) {
  if (is_big_int_pair(a, b)) return exact_int<op>(to_big(a), to_big(b));
  if (auto c = complex_operands(a, b)) {
    auto [re, im] = complex_op<op>(c->first, c->second);
    return PyValue::from_complex(re, im);
  }
  if (auto q = arith::rational_operands(a, b)) return arith::fraction_value(rational_op<op>(q->first, q->second));
  if (is_fraction_with_float(a, b) || (is_real_number(a) && is_real_number(b))) {
    QV_TRY(auto x, to_f64(a));
    QV_TRY(auto y, to_f64(b));
    return PyValue::from_float(f64_op<op>(x, y));
  }
  return std::nullopt;
}

// --- Sequences and sets ---

template <class B>
std::vector<PyValue> copy_items(const PyValue& v) {
  auto& box = v.payload<B>();
  ReadAccess read(box);
  return box.items;
}

// The elements of a List, Tuple or Set, copied out under a read access.
std::vector<PyValue> sequence_items(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::List: return copy_items<ListBox>(v);
    case PyTag::Set: return copy_items<SetBox>(v);
    default: return v.payload<TupleBox>().items;
  }
}

std::vector<PyValue> concatenated(const PyValue& a, const PyValue& b) {
  std::vector<PyValue> out = sequence_items(a);
  std::vector<PyValue> tail = sequence_items(b);
  out.insert(out.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
  return out;
}

PyError repetition_too_large() { return PyError::unsupported("a repetition too large to hold in memory"); }

// Python would try to allocate whatever a count asks for; we refuse a result beyond kMaxRepetitionBytes
// first, so that "ab" * 10**18 is an error and not the end of the program.
bool repetition_fits(std::uint64_t unit_bytes, std::int64_t count) {
  return static_cast<std::uint64_t>(count) <= kMaxRepetitionBytes / unit_bytes;
}

PyResult<PyValue> repeat_str(const PyValue& s, std::int64_t count) {
  const std::string& text = str_of(s);
  if (count <= 0 || text.empty()) return make_str("");
  if (!repetition_fits(text.size(), count)) return std::unexpected(repetition_too_large());
  auto* box = new StrBox;
  PyValue out = PyValue::adopt(PyTag::Str, box);
  box->s.reserve(text.size() * static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) box->s += text;
  return out;
}

PyResult<PyValue> repeat_list(const PyValue& list, std::int64_t count) {
  auto& src = list.payload<ListBox>();
  ReadAccess read(src);
  const std::size_t n = src.items.size();
  if (count <= 0 || n == 0) return make_list({});
  if (!repetition_fits(n * sizeof(PyValue), count)) return std::unexpected(repetition_too_large());
  std::vector<PyValue> out;
  out.reserve(n * static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) out.insert(out.end(), src.items.begin(), src.items.end());
  return make_list(std::move(out));
}

// Only an Int count repeats; a Bool or BigInt count has no rule.
std::optional<PyResult<PyValue>> repetition(const PyValue& a, const PyValue& b) {
  for (auto [seq, count] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
    if (!count->is(PyTag::Int)) continue;
    if (seq->is(PyTag::Str)) return repeat_str(*seq, count->as_int());
    if (seq->is(PyTag::List)) return repeat_list(*seq, count->as_int());
  }
  return std::nullopt;
}

bool is_list_or_set(const PyValue& v) { return v.is(PyTag::List) || v.is(PyTag::Set); }

// a - b of lists and sets in any combination: the elements of a not equal to any of b, each kept once, in
// a's order. Always a Set.
PyValue collection_difference(const PyValue& a, const PyValue& b) {
  const std::vector<PyValue> left = sequence_items(a);
  const std::vector<PyValue> right = sequence_items(b);
  auto holds = [](const std::vector<PyValue>& items, const PyValue& x) {
    for (const PyValue& y : items) {
      if (py_eq(y, x)) return true;
    }
    return false;
  };
  std::vector<PyValue> kept;
  for (const PyValue& x : left) {
    if (!holds(right, x) && !holds(kept, x)) kept.push_back(x);
  }
  return make_set(std::move(kept));
}

template <Op op>
PyResult<PyValue> arith_op(const PyValue& a, const PyValue& b) {
  QV_CHECK(tick_work_budget());
  // The commonest pairs first; no other rule can apply to them.
  if (a.is(PyTag::Float) && b.is(PyTag::Float)) return PyValue::from_float(f64_op<op>(a.as_float(), b.as_float()));
  if (is_small_int(a) && is_small_int(b)) return small_int_op<op>(small_int(a), small_int(b));
  if (auto r = delegated_rules(a, b, op_text<op>)) return std::move(*r);
  if constexpr (op == Op::Sub) {
    if (is_list_or_set(a) && is_list_or_set(b)) return collection_difference(a, b);
  }
  if (auto r = numeric_rules<op>(a, b)) return std::move(*r);
  if constexpr (op == Op::Add) {
    if (a.is(PyTag::Str) && b.is(PyTag::Str)) return make_str(str_of(a) + str_of(b));
    if (a.is(PyTag::List) && b.is(PyTag::List)) return make_list(concatenated(a, b));
    if (a.is(PyTag::Tuple) && b.is(PyTag::Tuple)) return make_tuple(concatenated(a, b));
  }
  if constexpr (op == Op::Mul) {
    if (auto r = repetition(a, b)) return std::move(*r);
  }
  return std::unexpected(unsupported_operand(op_text<op>));
}

// --- Division ---

PyResult<PyValue> float_quotient(double x, double y) {
  if (y == 0.0) return std::unexpected(PyError::zero_division());
  return PyValue::from_float(x / y);
}

// The exact quotient of two integers, correctly rounded to a double.
PyResult<PyValue> big_quotient(mpz_class x, mpz_class y) {
  if (sgn(y) == 0) return std::unexpected(PyError::zero_division());
  if (sgn(y) < 0) {
    x = -x;
    y = -y;
  }
  const double q = rational_to_f64(x, y);
  if (std::isinf(q)) return std::unexpected(PyError::overflow());
  return PyValue::from_float(q);
}

// Python's float floor division and modulo: the quotient part floors, the remainder takes the divisor's sign.
PyResult<std::pair<double, double>> float_divmod(double x, double y) {
  if (y == 0.0) return std::unexpected(PyError::zero_division());
  double m = std::fmod(x, y);
  double d = (x - m) / y;
  if (m != 0.0) {
    if ((y < 0.0) != (m < 0.0)) {
      m += y;
      d -= 1.0;
    }
  } else {
    m = std::copysign(0.0, y);
  }
  double f;
  if (d != 0.0) {
    f = std::floor(d);
    if (d - f > 0.5) f += 1.0;
  } else {
    f = std::copysign(0.0, x / y);
  }
  return std::pair{f, m};
}

enum class Floor { Quotient, Remainder };

PyResult<PyValue> float_floor_op(double x, double y, Floor want) {
  QV_TRY(auto qr, float_divmod(x, y));
  return PyValue::from_float(want == Floor::Quotient ? qr.first : qr.second);
}

PyResult<PyValue> small_floor_op(std::int64_t x, std::int64_t y, Floor want) {
  if (y == 0) return std::unexpected(PyError::zero_division());
  if (x == std::numeric_limits<std::int64_t>::min() && y == -1) {
    if (want == Floor::Remainder) return PyValue::from_int(0);
    return int_value_from_big(-mpz_class(static_cast<long>(x)));
  }
  std::int64_t q = x / y, r = x % y;
  if (r != 0 && ((r < 0) != (y < 0))) {
    q -= 1;
    r += y;
  }
  return PyValue::from_int(want == Floor::Quotient ? q : r);
}

PyResult<PyValue> big_floor_op(const mpz_class& x, const mpz_class& y, Floor want) {
  if (sgn(y) == 0) return std::unexpected(PyError::zero_division());
  mpz_class out;
  if (want == Floor::Quotient) {
    mpz_fdiv_q(out.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  } else {
    mpz_fdiv_r(out.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t());
  }
  return int_value_from_big(std::move(out));
}

// // of two rationals is an integer; % is the Fraction a - b * (a // b).
PyResult<PyValue> rational_floor_op(const mpq_class& x, const mpq_class& y, Floor want) {
  if (sgn(y) == 0) return std::unexpected(PyError::zero_division());
  const mpq_class ratio = x / y;
  mpz_class floored;
  mpz_fdiv_q(floored.get_mpz_t(), ratio.get_num_mpz_t(), ratio.get_den_mpz_t());
  if (want == Floor::Quotient) return int_value_from_big(std::move(floored));
  return arith::fraction_value(x - y * mpq_class(floored));
}

// // and % share one shape; neither ticks, and big floats, complex numbers and expressions have no rule.
PyResult<PyValue> floor_op(const PyValue& a, const PyValue& b, Floor want) {
  if (a.is(PyTag::Float) && b.is(PyTag::Float)) return float_floor_op(a.as_float(), b.as_float(), want);
  if (is_small_int(a) && is_small_int(b)) return small_floor_op(small_int(a), small_int(b), want);
  if (is_big_int_pair(a, b)) return big_floor_op(to_big(a), to_big(b), want);
  if (auto q = arith::rational_operands(a, b)) return rational_floor_op(q->first, q->second, want);
  if (is_fraction_with_float(a, b) || (is_real_number(a) && is_real_number(b))) {
    QV_TRY(auto x, to_f64(a));
    QV_TRY(auto y, to_f64(b));
    return float_floor_op(x, y, want);
  }
  return std::unexpected(unsupported_operand(want == Floor::Quotient ? "//" : "%"));
}

}  // namespace

PyResult<PyValue> detail::py_add_any(const PyValue& a, const PyValue& b) { return arith_op<Op::Add>(a, b); }
PyResult<PyValue> detail::py_sub_any(const PyValue& a, const PyValue& b) { return arith_op<Op::Sub>(a, b); }
PyResult<PyValue> detail::py_mul_any(const PyValue& a, const PyValue& b) { return arith_op<Op::Mul>(a, b); }

PyResult<PyValue> detail::py_truediv_any(const PyValue& a, const PyValue& b) {
  QV_CHECK(tick_work_budget());
  if (a.is(PyTag::Float) && b.is(PyTag::Float)) return float_quotient(a.as_float(), b.as_float());
  if (auto r = delegated_rules(a, b, "/")) return std::move(*r);
  if (auto c = complex_operands(a, b)) {
    QV_TRY(auto q, arith::complex_div(c->first, c->second));
    return PyValue::from_complex(q.first, q.second);
  }
  if (auto q = arith::rational_operands(a, b)) {
    if (sgn(q->second) == 0) return std::unexpected(PyError::zero_division());
    return arith::fraction_value(q->first / q->second);
  }
  if (is_big_int_pair(a, b)) return big_quotient(to_big(a), to_big(b));
  if (is_fraction_with_float(a, b) || (is_real_number(a) && is_real_number(b))) {
    // The divisor is read first, so a zero divisor is reported before a dividend too large for a double.
    QV_TRY(auto y, to_f64(b));
    if (y == 0.0) return std::unexpected(PyError::zero_division());
    QV_TRY(auto x, to_f64(a));
    return PyValue::from_float(x / y);
  }
  return std::unexpected(unsupported_operand("/"));
}

PyResult<PyValue> py_floordiv(const PyValue& a, const PyValue& b) { return floor_op(a, b, Floor::Quotient); }
PyResult<PyValue> py_mod(const PyValue& a, const PyValue& b) { return floor_op(a, b, Floor::Remainder); }

PyResult<PyValue> py_neg(const PyValue& a) {
  switch (a.tag()) {
    case PyTag::Bool: return PyValue::from_int(a.as_bool() ? -1 : 0);
    case PyTag::Int:
      if (a.as_int() == std::numeric_limits<std::int64_t>::min()) return int_value_from_big(-to_big(a));
      return PyValue::from_int(-a.as_int());
    case PyTag::BigInt: return int_value_from_big(-bigint_of(a));
    case PyTag::Float: return PyValue::from_float(-a.as_float());  // flips the sign bit, NaN included
    case PyTag::Complex: return PyValue::from_complex(-a.real(), -a.imag());
    case PyTag::Fraction: return arith::fraction_value(-fraction_of(a));
    case PyTag::Expr: return sym_value(sym_neg(expr_of(a)));
    case PyTag::Poly: return poly_value(poly_neg(poly_of(a)));
    case PyTag::Mpf: {
      mpfr_srcptr x = mpf_of(a);
      Mpf r(mpfr_get_prec(x));
      mpfr_neg(r.get(), x, MPFR_RNDN);
      return mpf_result(std::move(r));
    }
    default: return std::unexpected(unsupported_operand("unary -"));
  }
}

PyResult<PyValue> py_iadd(const PyValue& target, const PyValue& operand) {
  if (target.is(PyTag::List) && (operand.is(PyTag::List) || operand.is(PyTag::Tuple))) {
    // The operand's elements are copied out before the target is written, so a += a doubles a.
    std::vector<PyValue> extra = sequence_items(operand);
    auto& box = target.payload<ListBox>();
    WriteAccess write(box);
    box.items.insert(box.items.end(), std::make_move_iterator(extra.begin()), std::make_move_iterator(extra.end()));
    return target;
  }
  return py_add(target, operand);
}

}  // namespace qv
