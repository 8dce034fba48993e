#include "qv/py_iter.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "qv/py_fraction.hpp"
#include "qv/py_mpf.hpp"
#include "qv/py_repr.hpp"
#include "qv/try.hpp"

namespace qv {

namespace {

// Byte length of the UTF-8 sequence that starts with `lead` (texts in values are valid UTF-8).
std::size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  return 4;
}

// One Str per code point.
std::vector<PyValue> code_points(std::string_view text) {
  std::vector<PyValue> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = std::min(utf8_length(static_cast<unsigned char>(text[i])), text.size() - i);
    out.push_back(make_str(text.substr(i, len)));
    i += len;
  }
  return out;
}

template <class B>
std::vector<PyValue> copy_items(const PyValue& v) {
  auto& box = v.payload<B>();
  ReadAccess read(box);
  return box.items;
}

std::vector<PyValue> copy_keys(const PyValue& v) {
  auto& box = v.payload<DictBox>();
  ReadAccess read(box);
  std::vector<PyValue> keys;
  keys.reserve(box.items.size());
  for (const auto& [key, value] : box.items) keys.push_back(key);
  return keys;
}

// The nearest double of a big integer: its top 64 bits, with every lower bit folded into the lowest of them
// so that the one rounding to 53 bits sees them, scaled by the power of two. A BigInt has at least 64 bits.
double bigint_to_f64(const mpz_class& n) {
  static_assert(GMP_NUMB_BITS == 64);
  const mpz_srcptr z = n.get_mpz_t();
  const std::size_t limbs = mpz_size(z);
  const mp_limb_t high = mpz_getlimbn(z, static_cast<mp_size_t>(limbs - 1));
  const int lead_zeros = std::countl_zero(high);
  std::uint64_t top = high;
  bool sticky = false;
  std::size_t unread = limbs - 1;  // limbs below this index are not yet in `top`
  if (lead_zeros != 0) {
    const mp_limb_t next = mpz_getlimbn(z, static_cast<mp_size_t>(limbs - 2));
    top = (high << lead_zeros) | (next >> (64 - lead_zeros));
    sticky = (next << lead_zeros) != 0;
    unread = limbs - 2;
  }
  for (std::size_t i = 0; i < unread && !sticky; ++i) sticky = mpz_getlimbn(z, static_cast<mp_size_t>(i)) != 0;
  if (sticky) top |= 1;
  const auto shift = static_cast<long>(limbs * 64) - lead_zeros - 64;
  const double magnitude = std::ldexp(static_cast<double>(top), static_cast<int>(std::min(shift, 2200L)));
  return sgn(n) < 0 ? -magnitude : magnitude;
}

}  // namespace

PyResult<std::vector<PyValue>> iter_values(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Str: return code_points(str_of(v));
    case PyTag::List: return copy_items<ListBox>(v);
    case PyTag::Set: return copy_items<SetBox>(v);
    case PyTag::Tuple: return v.payload<TupleBox>().items;
    case PyTag::Dict: return copy_keys(v);
    default: return std::unexpected(PyError::type("object is not iterable"));
  }
}

PyResult<ValueIter> value_iter(const PyValue& v) {
  if (v.is(PyTag::List)) return ValueIter(ValueIter::SharedList{v, 0});
  QV_TRY(auto items, iter_values(v));
  return ValueIter(ValueIter::Snapshot{std::move(items), 0});
}

PyOpt value_iter_next(ValueIter& it) {
  if (auto* shared = std::get_if<ValueIter::SharedList>(&it.state())) {
    // Read access for this step only, so the loop body may change the list between steps.
    auto& box = shared->list.payload<ListBox>();
    ReadAccess read(box);
    const std::size_t index = shared->index++;
    if (index < box.items.size()) return box.items[index];
    return std::nullopt;
  }
  auto& snapshot = std::get<ValueIter::Snapshot>(it.state());
  if (snapshot.pos >= snapshot.items.size()) return std::nullopt;
  return std::move(snapshot.items[snapshot.pos++]);
}

PyResult<double> value_to_f64(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Bool: return v.as_bool() ? 1.0 : 0.0;
    case PyTag::Int: return static_cast<double>(v.as_int());
    case PyTag::BigInt: {
      const double d = bigint_to_f64(bigint_of(v));
      if (std::isinf(d)) return std::unexpected(PyError::overflow());
      return d;
    }
    case PyTag::Float: return v.as_float();
    case PyTag::Fraction: return rational_to_f64(fraction_of(v));
    case PyTag::Expr: {
      const auto d = sym_evalf(expr_of(v), [](const std::string&) { return std::optional<double>(); });
      if (!d) return std::unexpected(PyError::type("Cannot convert expression to float"));
      return *d;
    }
    case PyTag::Mpf: return mpf_to_f64(mpf_of(v));
    default: return std::unexpected(PyError::type("a number is required"));
  }
}

PyResult<std::int64_t> value_to_i64(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Bool: return v.as_bool() ? 1 : 0;
    case PyTag::Int: return v.as_int();
    case PyTag::BigInt: return std::unexpected(PyError::unsupported("an integer beyond 64 bits"));
    default: return std::unexpected(PyError::type("an integer is required"));
  }
}

std::optional<SymExpr> value_to_expr(const PyValue& v) {
  auto number = [](mpq_class q) {
    SymExpr e;
    e.kind = SymKind::Number;
    e.number = std::move(q);
    return e;
  };
  switch (v.tag()) {
    case PyTag::Bool: case PyTag::Int: case PyTag::BigInt: case PyTag::Fraction:
      return number(*value_to_rational(v));
    case PyTag::Float: {
      auto q = float_to_rational(v.as_float());
      if (!q) return std::nullopt;
      return number(std::move(*q));
    }
    case PyTag::Expr: return sym_clone(expr_of(v));
    default: return std::nullopt;
  }
}

PyResult<PyValue> py_zip(std::span<const PyValue> args) {
  std::vector<std::vector<PyValue>> columns;
  columns.reserve(args.size());
  for (const PyValue& arg : args) {
    QV_TRY(auto items, iter_values(arg));
    columns.push_back(std::move(items));
  }
  std::size_t rows = columns.empty() ? 0 : columns.front().size();
  for (const auto& column : columns) rows = std::min(rows, column.size());
  std::vector<PyValue> out;
  out.reserve(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    std::vector<PyValue> row;
    row.reserve(columns.size());
    for (auto& column : columns) row.push_back(std::move(column[i]));
    out.push_back(make_tuple(std::move(row)));
  }
  return make_list(std::move(out));
}

PyResult<PyValue> py_slice(const PyValue& v, std::optional<std::int64_t> start, std::optional<std::int64_t> stop) {
  QV_TRY(auto items, iter_values(v));
  const auto n = static_cast<std::int64_t>(items.size());
  auto bound = [n](std::optional<std::int64_t> i, std::int64_t absent) {
    if (!i) return absent;
    const std::int64_t from_end = *i < 0 ? *i + n : *i;
    return std::clamp<std::int64_t>(from_end, 0, n);
  };
  const std::int64_t lo = bound(start, 0);
  const std::int64_t hi = std::max(lo, bound(stop, n));
  std::vector<PyValue> taken(std::make_move_iterator(items.begin() + lo),
                             std::make_move_iterator(items.begin() + hi));
  switch (v.tag()) {
    case PyTag::Str: {
      std::string text;
      for (const PyValue& c : taken) text += str_of(c);
      return make_str(text);
    }
    case PyTag::Tuple: return make_tuple(std::move(taken));
    default: return make_list(std::move(taken));
  }
}

PyResult<PyValue> py_math_fsum(const PyValue& v) {
  QV_TRY(auto items, iter_values(v));
  // Shewchuk's exact partial sums, as Python's msum keeps them: non-overlapping, increasing in magnitude.
  // Infinities and NaN take no special path; they flow through the same arithmetic.
  std::vector<double> partials;
  for (const PyValue& item : items) {
    QV_TRY(double x, value_to_f64(item));
    std::size_t kept = 0;
    for (std::size_t j = 0; j < partials.size(); ++j) {  // writes land at or before j
      const double y = partials[j];
      const double big = std::fabs(x) < std::fabs(y) ? y : x;
      const double small = std::fabs(x) < std::fabs(y) ? x : y;
      const double hi = x + y;
      const double lo = small - (hi - big);
      if (lo != 0.0) partials[kept++] = lo;  // NaN is kept too
      x = hi;
    }
    partials.resize(kept);
    partials.push_back(x);
  }

  // Add the partials from the top down until the sum becomes inexact.
  double hi = 0.0;
  std::size_t n = partials.size();
  if (n > 0) {
    hi = partials[--n];
    double lo = 0.0;
    while (n > 0) {
      const double x = hi;
      const double y = partials[--n];
      hi = x + y;
      lo = y - (hi - x);
      if (lo != 0.0) break;
    }
    // Half-way case: when the rest has the sign of lo, hi is not the nearest double; Python corrects it.
    if (n > 0 && ((lo < 0.0 && partials[n - 1] < 0.0) || (lo > 0.0 && partials[n - 1] > 0.0))) {
      const double y = lo * 2.0;
      const double x = hi + y;
      if (y == x - hi) hi = x;
    }
  }
  return PyValue::from_float(hi);
}

}  // namespace qv
