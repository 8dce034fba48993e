// Python's ==, <, <= and the three-way comparison behind sorted(). Equality and ordering walk containers
// recursively; the walk carries its nesting depth so that a value that contains itself stops at
// kMaxCompareDepth instead of exhausting the stack.
#include "qv/py_compare.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "qv/py_fraction.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_mpf.hpp"
#include "qv/py_repr.hpp"
#include "qv/try.hpp"

namespace qv {

namespace {

bool is_int_like(PyTag t) { return t == PyTag::Bool || t == PyTag::Int; }
bool is_small_real(PyTag t) { return is_int_like(t) || t == PyTag::Float; }
bool is_exact_number(PyTag t) { return t == PyTag::BigInt || t == PyTag::Fraction; }

// Bool, Int or Float as a double; an Int rounds to the nearest double, ties to even.
double small_real_to_f64(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Bool: return v.as_bool() ? 1.0 : 0.0;
    case PyTag::Int: return static_cast<double>(v.as_int());
    default: return v.as_float();
  }
}

std::int64_t int_like_value(const PyValue& v) { return v.is(PyTag::Bool) ? v.as_bool() : v.as_int(); }

template <class T>
Ordering ordering_of(const T& x, const T& y) {
  return x < y ? Ordering::Less : (y < x ? Ordering::Greater : Ordering::Equal);
}

PartialOrdering double_ordering(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return std::nullopt;
  return ordering_of(x, y);
}

PyError nan_error() { return PyError::unsupported("nan"); }
PyError not_supported_error() { return PyError::type("'<' not supported"); }

// Equality has no way to report an error, so nesting past the limit stops the computation as Python's
// RecursionError would, rather than answering "not equal" for values that may well be equal.
void check_depth(int depth) {
  if (depth >= kMaxCompareDepth) internal_fault("comparison nested deeper than the recursion limit");
}

bool eq_at(const PyValue& a, const PyValue& b, int depth);
PyResult<Ordering> cmp_at(const PyValue& a, const PyValue& b, int depth);

bool sequences_eq(std::span<const PyValue> x, std::span<const PyValue> y, int depth) {
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (!eq_at(x[i], y[i], depth + 1)) return false;
  }
  return true;
}

bool contains_eq(std::span<const PyValue> items, const PyValue& item, int depth) {
  return std::ranges::any_of(items, [&](const PyValue& x) { return eq_at(x, item, depth); });
}

// Every element of set a is == to some element of set b (and, with same_size, the counts are equal); both
// sets are read for the span of the walk.
bool set_elements_in(const PyValue& a, const PyValue& b, int depth, bool same_size) {
  check_depth(depth);
  SetBox& x = a.payload<SetBox>();
  SetBox& y = b.payload<SetBox>();
  ReadAccess read_x(x);
  ReadAccess read_y(y);
  if (same_size && x.items.size() != y.items.size()) return false;
  return std::ranges::all_of(x.items, [&](const PyValue& e) {
    return std::ranges::any_of(y.items, [&](const PyValue& f) { return eq_at(e, f, depth + 1); });
  });
}

bool dicts_eq(const PyValue& a, const PyValue& b, int depth) {
  check_depth(depth);
  DictBox& x = a.payload<DictBox>();
  DictBox& y = b.payload<DictBox>();
  ReadAccess read_x(x);
  ReadAccess read_y(y);
  if (x.items.size() != y.items.size()) return false;
  return std::ranges::all_of(x.items, [&](const auto& pair) {
    return std::ranges::any_of(y.items, [&](const auto& other) {
      return eq_at(pair.first, other.first, depth + 1) && eq_at(pair.second, other.second, depth + 1);
    });
  });
}

bool polys_eq(const Poly& x, const Poly& y) {
  if (*x.generator != *y.generator || x.coeffs != y.coeffs) return false;
  if (!x.sym_coeffs || !y.sym_coeffs) return !x.sym_coeffs && !y.sym_coeffs;
  const auto& p = *x.sym_coeffs;
  const auto& q = *y.sym_coeffs;
  return p.same(q) || std::ranges::equal(*p, *q, sym_eq);
}

bool eq_at(const PyValue& a, const PyValue& b, int depth) {
  const PyTag ta = a.tag();
  const PyTag tb = b.tag();
  if (ta == PyTag::None && tb == PyTag::None) return true;
  if (ta == PyTag::Str && tb == PyTag::Str) return str_of(a) == str_of(b);
  if (ta == PyTag::List && tb == PyTag::List) {
    check_depth(depth);
    ListBox& x = a.payload<ListBox>();
    ListBox& y = b.payload<ListBox>();
    ReadAccess read_x(x);
    ReadAccess read_y(y);
    return sequences_eq(x.items, y.items, depth);
  }
  if (ta == PyTag::Tuple && tb == PyTag::Tuple) {
    check_depth(depth);
    return sequences_eq(a.payload<TupleBox>().items, b.payload<TupleBox>().items, depth);
  }
  if (ta == PyTag::Set && tb == PyTag::Set) return set_elements_in(a, b, depth, /*same_size=*/true);
  if (ta == PyTag::Poly && tb == PyTag::Poly) return polys_eq(poly_of(a), poly_of(b));
  if (ta == PyTag::Mpf || tb == PyTag::Mpf) return compare_as_mpf(a, b) == Ordering::Equal;
  if (ta == PyTag::Poly || tb == PyTag::Poly) return false;
  if (ta == PyTag::Expr || tb == PyTag::Expr) {
    std::optional<SymExpr> x = value_to_expr(a);
    std::optional<SymExpr> y = value_to_expr(b);
    return x && y && sym_eq(*x, *y);
  }
  if (ta == PyTag::Dict && tb == PyTag::Dict) return dicts_eq(a, b, depth);
  if (ta == PyTag::Complex || tb == PyTag::Complex) {
    auto x = value_as_complex(a);
    auto y = value_as_complex(b);
    if (x && y) return x->first == y->first && x->second == y->second;
  }
  if (is_exact_number(ta) || is_exact_number(tb)) {
    PyResult<PartialOrdering> r = compare_exact(a, b);
    return r && *r == Ordering::Equal;
  }
  if (is_small_real(ta) && is_small_real(tb)) {
    if (is_int_like(ta) && is_int_like(tb)) return int_like_value(a) == int_like_value(b);
    return small_real_to_f64(a) == small_real_to_f64(b);
  }
  return false;
}

// The elements of a List (copied out under read access) or a Tuple.
std::vector<PyValue> sequence_items(const PyValue& v) {
  if (v.is(PyTag::Tuple)) return v.payload<TupleBox>().items;
  ListBox& box = v.payload<ListBox>();
  ReadAccess read(box);
  return box.items;
}

PyResult<Ordering> sequences_cmp(const PyValue& a, const PyValue& b, int depth) {
  check_depth(depth);
  const std::vector<PyValue> x = sequence_items(a);
  const std::vector<PyValue> y = sequence_items(b);
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (!eq_at(x[i], y[i], depth + 1)) return cmp_at(x[i], y[i], depth + 1);
  }
  return ordering_of(x.size(), y.size());
}

PyResult<Ordering> doubles_cmp(const PyValue& a, const PyValue& b) {
  QV_TRY(auto x, value_to_f64(a));
  QV_TRY(auto y, value_to_f64(b));
  PartialOrdering r = double_ordering(x, y);
  if (!r) return std::unexpected(nan_error());
  return *r;
}

PyResult<Ordering> cmp_at(const PyValue& a, const PyValue& b, int depth) {
  const PyTag ta = a.tag();
  const PyTag tb = b.tag();
  if (is_int_like(ta) && is_int_like(tb)) return ordering_of(int_like_value(a), int_like_value(b));
  if (ta == PyTag::Mpf || tb == PyTag::Mpf) {
    PartialOrdering r = compare_as_mpf(a, b);
    if (!r) return std::unexpected(PyError::unsupported("nan or not a number"));
    return *r;
  }
  if (ta == PyTag::Expr || tb == PyTag::Expr) return doubles_cmp(a, b);
  if (is_exact_number(ta) || is_exact_number(tb)) {
    QV_TRY(auto r, compare_exact(a, b));
    if (!r) return std::unexpected(nan_error());
    return *r;
  }
  if (is_small_real(ta) && is_small_real(tb)) {
    // The doubles of Bool, Int and Float, as value_to_f64 gives them, without its error path.
    PartialOrdering r = double_ordering(small_real_to_f64(a), small_real_to_f64(b));
    if (!r) return std::unexpected(nan_error());
    return *r;
  }
  if (ta == PyTag::Str && tb == PyTag::Str) {
    // std::char_traits<char> compares as unsigned char, so this is byte order.
    const int c = std::string_view(str_of(a)).compare(str_of(b));
    return c < 0 ? Ordering::Less : (c > 0 ? Ordering::Greater : Ordering::Equal);
  }
  if ((ta == PyTag::List && tb == PyTag::List) || (ta == PyTag::Tuple && tb == PyTag::Tuple)) {
    return sequences_cmp(a, b, depth);
  }
  return std::unexpected(not_supported_error());
}

// An exact rational for compare_exact: none for a NaN Float, a Type error for a non-number.
PyResult<std::optional<mpq_class>> exact_operand(const PyValue& v) {
  if (v.is(PyTag::Float)) return float_to_rational(v.as_float());  // none only for NaN here
  std::optional<mpq_class> q = value_to_rational(v);
  if (!q) return std::unexpected(PyError::type("unsupported operand for <"));
  return q;
}

double mpf_or_small_real_to_f64(const PyValue& v) {
  return v.is(PyTag::Mpf) ? mpf_to_f64(mpf_of(v)) : small_real_to_f64(v);
}

}  // namespace

bool detail::py_eq_any(const PyValue& a, const PyValue& b) { return eq_at(a, b, 0); }

PyResult<Ordering> value_cmp(const PyValue& a, const PyValue& b) { return cmp_at(a, b, 0); }

bool set_is_subset(const PyValue& a, const PyValue& b) { return set_elements_in(a, b, 0, /*same_size=*/false); }

PyResult<bool> detail::py_lt_any(const PyValue& a, const PyValue& b) {
  QV_CHECK(tick_work_budget());
  const PyTag ta = a.tag();
  const PyTag tb = b.tag();
  if (ta == PyTag::Set && tb == PyTag::Set) return set_is_subset(a, b) && !set_is_subset(b, a);
  if (ta == PyTag::Set || tb == PyTag::Set) return std::unexpected(PyError::type("unsupported operand for <"));
  if (ta == PyTag::Mpf || tb == PyTag::Mpf) return compare_as_mpf(a, b) == Ordering::Less;
  if ((is_int_like(ta) && tb == PyTag::Float) || (ta == PyTag::Float && is_small_real(tb))) {
    return small_real_to_f64(a) < small_real_to_f64(b);  // false when a NaN takes part
  }
  QV_TRY(auto r, value_cmp(a, b));
  return r == Ordering::Less;
}

PyResult<bool> detail::py_le_any(const PyValue& a, const PyValue& b) {
  QV_CHECK(tick_work_budget());
  const PyTag ta = a.tag();
  const PyTag tb = b.tag();
  if (ta == PyTag::Set && tb == PyTag::Set) return set_is_subset(a, b);
  if (ta == PyTag::Set || tb == PyTag::Set) return std::unexpected(PyError::type("unsupported operand for <="));
  const bool a_float = ta == PyTag::Float || ta == PyTag::Mpf;
  const bool b_float = tb == PyTag::Float || tb == PyTag::Mpf;
  if ((is_int_like(ta) && b_float) || (a_float && (is_int_like(tb) || b_float))) {
    return mpf_or_small_real_to_f64(a) <= mpf_or_small_real_to_f64(b);  // false when a NaN takes part
  }
  QV_TRY(auto r, value_cmp(a, b));
  return r != Ordering::Greater;
}

std::optional<std::pair<double, double>> value_as_complex(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Complex: return std::pair{v.real(), v.imag()};
    case PyTag::Bool: case PyTag::Int: case PyTag::BigInt: case PyTag::Float: case PyTag::Fraction:
    case PyTag::Mpf: case PyTag::Expr: {
      PyResult<double> x = value_to_f64(v);
      if (!x) return std::nullopt;
      return std::pair{*x, 0.0};
    }
    default: return std::nullopt;
  }
}

PyResult<PartialOrdering> compare_exact(const PyValue& a, const PyValue& b) {
  if (b.is(PyTag::Float) && std::isinf(b.as_float())) return b.as_float() > 0 ? Ordering::Less : Ordering::Greater;
  if (a.is(PyTag::Float) && std::isinf(a.as_float())) return a.as_float() > 0 ? Ordering::Greater : Ordering::Less;
  // b is converted even when a is NaN, so that its Type error wins over the unordered result.
  QV_TRY(auto x, exact_operand(a));
  QV_TRY(auto y, exact_operand(b));
  if (!x || !y) return PartialOrdering{};
  return ordering_of(cmp(*x, *y), 0);
}

PartialOrdering compare_as_mpf(const PyValue& a, const PyValue& b) {
  std::optional<Mpf> x = value_to_mpf(a);
  std::optional<Mpf> y = value_to_mpf(b);
  if (!x || !y || mpfr_nan_p(x->get()) || mpfr_nan_p(y->get())) return std::nullopt;
  return ordering_of(mpfr_cmp(x->get(), y->get()), 0);
}

bool sym_eq(const SymExpr& a, const SymExpr& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case SymKind::Number: return a.number == b.number;
    case SymKind::Pi: case SymKind::E: case SymKind::ComplexInfinity: case SymKind::NaN: return true;
    case SymKind::Symbol: return *a.name == *b.name;
    case SymKind::Add: case SymKind::Mul:
      return a.operands.same(b.operands) || std::ranges::equal(*a.operands, *b.operands, sym_eq);
    case SymKind::Pow: return sym_eq(*a.base, *b.base) && sym_eq(*a.exponent, *b.exponent);
    case SymKind::Func: return a.func == b.func && sym_eq(*a.argument, *b.argument);
  }
  return false;
}

namespace {

// Floats without a NaN, the common list to sort: sorted as plain doubles. The sort is stable like the general
// one, so equal values (0.0 and -0.0) keep their order and the result is the same list.
std::optional<PyValue> sorted_plain_floats(const std::vector<PyValue>& xs, bool reverse) {
  std::vector<double> ds;
  ds.reserve(xs.size());
  for (const PyValue& x : xs) {
    if (!x.is(PyTag::Float) || std::isnan(x.as_float())) return std::nullopt;
    ds.push_back(x.as_float());
  }
  std::ranges::stable_sort(ds);
  if (reverse) std::ranges::reverse(ds);
  return make_float_list(ds);
}

}  // namespace

PyResult<PyValue> py_sorted(const PyValue& v, bool reverse) {
  QV_TRY(std::vector<PyValue> xs, iter_values(v));
  if (auto floats = sorted_plain_floats(xs, reverse)) return std::move(*floats);
  // A failed comparison counts as "not less" and the sort runs to its end; the last error is reported.
  std::optional<PyError> error;
  auto less = [&error](const PyValue& p, const PyValue& q) {
    PyResult<Ordering> r = value_cmp(p, q);
    if (!r) {
      error = std::move(r.error());
      return false;
    }
    return *r == Ordering::Less;
  };
  if (xs.size() <= 20) {
    for (std::size_t i = 1; i < xs.size(); ++i) {
      PyValue x = std::move(xs[i]);
      std::size_t j = i;
      for (; j > 0 && less(x, xs[j - 1]); --j) xs[j] = std::move(xs[j - 1]);
      xs[j] = std::move(x);
    }
  } else {
    std::ranges::stable_sort(xs, less);
  }
  if (error) return std::unexpected(std::move(*error));
  if (reverse) std::ranges::reverse(xs);
  return make_list(std::move(xs));
}

PyResult<bool> py_contains(const PyValue& container, const PyValue& item) {
  if (container.is(PyTag::Str)) {
    if (!item.is(PyTag::Str)) return std::unexpected(PyError::type("a str is required"));
    return str_of(container).find(str_of(item)) != std::string::npos;
  }
  if (container.is(PyTag::Dict)) {
    DictBox& box = container.payload<DictBox>();
    ReadAccess read(box);
    return std::ranges::any_of(box.items, [&](const auto& pair) { return py_eq(pair.first, item); });
  }
  QV_TRY(auto items, iter_values(container));
  return contains_eq(items, item, 0);
}

}  // namespace qv
