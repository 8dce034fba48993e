/*
 * Implements the built-in operations on PyValues: subscripting, item assignment, len, abs,
 * conversion to int and float, min and max, and calling a function value. Each public operation
 * dispatches on the operand's tag and reports a bad operand as a PyError in its result. List, Set
 * and Dict contents are touched under a ReadAccess or WriteAccess on their box, and a write begins
 * only after the read access used for the lookup has closed. The numeric paths share int_of_double
 * for truncating doubles and vector_norm for lengths that must neither overflow nor underflow
 * midway.
 */
#include "qv/py_builtins.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "qv/coerce.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_mpf.hpp"
#include "qv/py_re.hpp"
#include "qv/py_repr.hpp"
#include "qv/sym.hpp"
#include "qv/try.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

// UTF-8 continuation bytes have the bit pattern 10xxxxxx, so a byte that fails this test starts a
// code point.
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A sequence position from an index value: a Bool or an Int, negative counting from the end.
PyResult<std::size_t> sequence_position(const PyValue& key, std::size_t length) {
  QV_TRY(auto index, value_to_i64(key));
  const auto n = static_cast<std::int64_t>(length);
  // With length 5, index -2 becomes 3, while -6 becomes -1 and fails the range check below. The
  // length is added once only, so indexes do not wrap around.
  const std::int64_t i = index < 0 ? index + n : index;
  if (i < 0 || i >= n) return std::unexpected(PyError::index());
  return static_cast<std::size_t>(i);
}

// One code point of a text, as a new Str.
PyResult<PyValue> str_item(const std::string& text, const PyValue& key) {
  // The position counts code points, not bytes, so it must be turned into a byte offset by walking
  // the text from its start.
  QV_TRY(auto pos, sequence_position(key, utf8_length(text)));
  std::size_t start = 0;
  for (std::size_t seen = 0; seen < pos; ++seen) {
    // Steps over one lead byte and then its continuation bytes. In "aéb", position 2 moves start
    // from 0 to 1 and then to 3, because é takes two bytes.
    do ++start;
    while (start < text.size() && is_continuation_byte(text[start]));
  }
  std::size_t end = start + 1;
  while (end < text.size() && is_continuation_byte(text[end])) ++end;
  return make_str(std::string_view(text).substr(start, end - start));
}

// The position of the first pair whose key is == `key`, or the pair count when there is none.
std::size_t dict_find(const DictBox& box, const PyValue& key) {
  // A linear scan using py_eq, so keys need no hash and a lookup costs time proportional to the
  // size. The caller must hold access to the box during the call.
  const auto& items = box.items;
  const auto it = std::ranges::find_if(items, [&](const auto& pair) { return py_eq(pair.first, key); });
  return static_cast<std::size_t>(it - items.begin());
}

PyResult<PyValue> dict_item(const PyValue& dict, const PyValue& key) {
  auto& box = dict.payload<DictBox>();
  {
    // This scope closes the read access before the key's repr is built, which may itself read
    // containers. The found value is copied into the result while access is still held.
    ReadAccess read(box);
    const std::size_t at = dict_find(box, key);
    if (at < box.items.size()) return box.items[at].second;
  }
  QV_TRY(auto text, value_repr(key));
  return std::unexpected(PyError::key(std::move(text)));
}

template <class B>
std::size_t container_size(const PyValue& v) {
  auto& box = v.payload<B>();
  ReadAccess read(box);
  return box.items.size();
}

PyResult<PyValue> complex_abs(double re, double im) {
  // Infinity is tested before NaN, so a number with one infinite part and one NaN part has
  // magnitude infinity.
  if (std::isinf(re) || std::isinf(im)) return PyValue::from_float(std::numeric_limits<double>::infinity());
  if (std::isnan(re) || std::isnan(im)) return PyValue::from_float(std::numeric_limits<double>::quiet_NaN());
  const double parts[] = {std::fabs(re), std::fabs(im)};
  const double norm = vector_norm(parts, std::max(parts[0], parts[1]), false);
  // Both parts are finite here, so an infinite norm means the true magnitude exceeds the double
  // range.
  if (std::isinf(norm)) return std::unexpected(PyError::overflow());
  return PyValue::from_float(norm);
}

PyError invalid_int_literal(const std::string& text) {
  return PyError::value("invalid literal for int() with base 10: " + str_repr(text));
}

// Python's int(text) in base 10, ASCII digits only.
PyResult<PyValue> int_of_text(const std::string& text) {
  std::string_view rest = trim_unicode_space(text);
  const bool negative = !rest.empty() && rest.front() == '-';
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
  // Underscores may only stand singly between digits: "1_000" passes, while "_1", "1_" and "1__0"
  // fail. A lone sign leaves rest empty and fails too.
  const bool well_formed = !rest.empty() && rest.front() != '_' && rest.back() != '_' &&
                           rest.find("__") == std::string_view::npos &&
                           std::ranges::all_of(rest, [](char c) { return (c >= '0' && c <= '9') || c == '_'; });
  if (!well_formed) return std::unexpected(invalid_int_literal(text));
  // Rebuilt for GMP, which accepts a leading minus but neither a plus nor underscores: "+1_000"
  // becomes "1000".
  std::string digits;
  digits.reserve(rest.size() + 1);
  if (negative) digits += '-';
  std::ranges::copy_if(rest, std::back_inserter(digits), [](char c) { return c != '_'; });
  // Python refuses long texts before reading them, so that reading stays linear in time.
  constexpr std::size_t kMaxDigits = 4300;
  // Signs and underscores do not count towards the limit, but leading zeros do.
  const std::size_t count = digits.size() - (negative ? 1 : 0);
  if (count > kMaxDigits) {
    return std::unexpected(PyError::value("Exceeds the limit (" + std::to_string(kMaxDigits) +
                                          " digits) for integer string conversion: value has " +
                                          std::to_string(count) +
                                          " digits; use sys.set_int_max_str_digits() to increase the limit"));
  }
  return int_value_from_big_limited(mpz_class(digits, 10));
}

// Rounds towards zero, as int() does: -7/2 gives -3, where floor division would give -4.
mpz_class truncated_quotient(const mpq_class& q) {
  mpz_class r;
  mpz_tdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  return r;
}

}  // namespace

PyResult<PyValue> int_of_double(double x) {
  if (std::isnan(x)) return std::unexpected(PyError::value("cannot convert float NaN to integer"));
  if (std::isinf(x)) return std::unexpected(PyError::overflow());
  const double t = std::trunc(x);
  // Every double in [-2^63, 2^63) is an Int; the doubles outside are whole numbers that GMP holds exactly.
  constexpr double kTwo63 = 9223372036854775808.0;
  // The upper bound is strict because 2^63 is itself a double but does not fit an int64, and
  // casting it would be undefined behaviour.
  if (t >= -kTwo63 && t < kTwo63) return PyValue::from_int(static_cast<std::int64_t>(t));
  return int_value_from_big(mpz_class(t));
}

// The arguments are lent as a span, so the caller must keep them alive until the call returns. An
// error from the function is passed on unchanged.
PyResult<PyValue> py_call(const PyValue& callee, std::span<const PyValue> args) {
  if (!callee.is(PyTag::Function)) return std::unexpected(PyError::type("object is not callable"));
  return callee.payload<FunctionBox>().fn(args);
}

PyResult<PyValue> py_getitem(const PyValue& x, const PyValue& key) {
  switch (x.tag()) {
    case PyTag::Str: return str_item(str_of(x), key);
    case PyTag::List: {
      auto& box = x.payload<ListBox>();
      ReadAccess read(box);
      QV_TRY(auto pos, sequence_position(key, box.items.size()));
      return box.items[pos];
    }
    case PyTag::Tuple: {
      const auto& items = x.payload<TupleBox>().items;
      QV_TRY(auto pos, sequence_position(key, items.size()));
      return items[pos];
    }
    case PyTag::Dict: return dict_item(x, key);
    case PyTag::Match: return re_match_group(match_of(x), key);
    default: return std::unexpected(PyError::type("object is not subscriptable"));
  }
}

PyResult<void> py_setitem(const PyValue& x, const PyValue& key, PyValue v) {
  if (x.is(PyTag::List)) {
    auto& box = x.payload<ListBox>();
    std::size_t length = 0;
    {
      ReadAccess read(box);
      length = box.items.size();
    }
    // A bad index returns here, before write access is taken, so the list stays untouched.
    QV_TRY(auto pos, sequence_position(key, length));
    WriteAccess write(box);
    box.items[pos] = std::move(v);
    return {};
  }
  if (x.is(PyTag::Dict)) {
    // The key is looked up under read access and the pair written under write access afterwards: comparing
    // keys may read any container, this dictionary included (d[d] = v).
    auto& box = x.payload<DictBox>();
    std::size_t at = 0;
    {
      ReadAccess read(box);
      at = dict_find(box, key);
    }
    WriteAccess write(box);
    // dict_find returns the pair count for an absent key, so this test separates replacing from
    // appending. Replacing keeps the stored key and its place; a new key goes to the end, which
    // preserves insertion order.
    if (at < box.items.size()) {
      box.items[at].second = std::move(v);
    } else {
      box.items.emplace_back(key, std::move(v));
    }
    return {};
  }
  return std::unexpected(PyError::type("object does not support item assignment"));
}

PyResult<PyValue> py_len(const PyValue& x) {
  auto count = [](std::size_t n) { return PyValue::from_int(static_cast<std::int64_t>(n)); };
  switch (x.tag()) {
    // Counts code points, matching the positions that str_item accepts.
    case PyTag::Str: return count(utf8_length(str_of(x)));
    case PyTag::Tuple: return count(x.payload<TupleBox>().items.size());
    case PyTag::List: return count(container_size<ListBox>(x));
    case PyTag::Set: return count(container_size<SetBox>(x));
    case PyTag::Dict: return count(container_size<DictBox>(x));
    default: return std::unexpected(PyError::type("object has no len()"));
  }
}

PyResult<PyValue> detail::py_abs_any(const PyValue& x) {
  switch (x.tag()) {
    case PyTag::Bool: return PyValue::from_int(x.as_bool() ? 1 : 0);
    case PyTag::Int: {
      const std::int64_t i = x.as_int();
      // Negating -2^63 would overflow, since 2^63 is one above the largest int64, so this case
      // goes through GMP.
      if (i == std::numeric_limits<std::int64_t>::min()) return int_value_from_big(-mpz_class(i));
      return PyValue::from_int(i < 0 ? -i : i);
    }
    case PyTag::BigInt: return int_value_from_big(abs(bigint_of(x)));
    case PyTag::Float: return PyValue::from_float(std::fabs(x.as_float()));
    case PyTag::Complex: return complex_abs(x.real(), x.imag());
    case PyTag::Fraction: return make_fraction(abs(fraction_of(x)));
    case PyTag::Mpf: {
      const mpfr_srcptr v = mpf_of(x);
      // The result gets the operand's own precision, so taking the magnitude loses no bits.
      Mpf magnitude(mpfr_get_prec(v));
      mpfr_abs(magnitude.get(), v, MPFR_RNDN);
      return mpf_result(std::move(magnitude));
    }
    default: return std::unexpected(PyError::type("unsupported operand for abs"));
  }
}

PyResult<PyValue> py_int(const PyValue& x) {
  switch (x.tag()) {
    case PyTag::Bool: return PyValue::from_int(x.as_bool() ? 1 : 0);
    case PyTag::Int: case PyTag::BigInt: return x;
    case PyTag::Float: return int_of_double(x.as_float());
    case PyTag::Fraction: return int_value_from_big(truncated_quotient(fraction_of(x)));
    case PyTag::Str: return int_of_text(str_of(x));
    case PyTag::Expr:
      // A Number holds an exact rational and is truncated without passing through a double. Other
      // expressions fall through and must convert to a double, or the conversion error is
      // returned.
      if (expr_of(x).kind == SymKind::Number) return int_value_from_big(truncated_quotient(expr_of(x).number));
      [[fallthrough]];
    case PyTag::Mpf: {
      QV_TRY(auto d, value_to_f64(x));
      return int_of_double(d);
    }
    default: return std::unexpected(PyError::type("unsupported operand for int"));
  }
}

// Text is parsed here; other values go through value_to_f64, which decides what converts and
// supplies the error.
PyResult<PyValue> py_float(const PyValue& x) {
  if (x.is(PyTag::Str)) {
    const std::string& text = str_of(x);
    const auto d = parse_float_text(text);
    if (!d) return std::unexpected(PyError::value("could not convert string to float: " + str_repr(text)));
    return PyValue::from_float(*d);
  }
  QV_TRY(auto d, value_to_f64(x));
  return PyValue::from_float(d);
}

PyResult<PyValue> py_min_max(std::span<const PyValue> values, bool want_max) {
  // Owns the elements of a lone iterable argument. It must outlive the loop, because candidates
  // and best point into it.
  std::vector<PyValue> elements;
  std::span<const PyValue> candidates = values;
  if (values.size() == 1) {
    QV_TRY(elements, iter_values(values.front()));
    candidates = elements;
  }
  if (candidates.empty()) return std::unexpected(PyError::value("min() arg is an empty sequence"));
  const PyValue* best = &candidates.front();
  for (const PyValue& x : candidates.subspan(1)) {
    // Strictly better only, so the first of equal extremes stays and a later NaN is never taken.
    QV_TRY(auto better, want_max ? py_lt(*best, x) : py_lt(x, *best));
    if (better) best = &x;
  }
  return *best;
}

// Finds the element with the largest key, calling the function once per element in order. With abs
// as the key, -3, 1, 3 gives -3: the comparison is strict, so the first of equal keys stays. An
// empty iterable is reported before a key that is not callable.
PyResult<PyValue> py_min_max_key(const PyValue& iterable, const PyValue& key) {
  QV_TRY(auto items, iter_values(iterable));
  if (items.empty()) return std::unexpected(PyError::value("min() arg is an empty sequence"));
  if (!key.is(PyTag::Function)) return std::unexpected(PyError::type("object is not callable"));
  std::size_t best = 0;
  QV_TRY(auto best_key, py_call(key, std::span(items.data(), 1)));
  for (std::size_t i = 1; i < items.size(); ++i) {
    QV_TRY(auto k, py_call(key, std::span(items.data() + i, 1)));
    QV_TRY(auto better, py_lt(best_key, k));
    if (better) {
      best = i;
      best_key = std::move(k);
    }
  }
  return items[best];
}

// The Euclidean length of xs. The caller passes the largest absolute value in max and says whether
// xs holds a NaN; neither is checked here. An infinite max wins over a NaN.
double vector_norm(std::span<const double> xs, double max, bool found_nan) {
  if (std::isinf(max)) return max;
  if (found_nan) return std::numeric_limits<double>::quiet_NaN();
  if (max == 0.0 || xs.size() <= 1) return max;
  int max_e = 0;
  // Writes max as m * 2^max_e with m in [0.5, 1), so multiplying by 2^-max_e brings the inputs
  // below one. For 3 and 4, max_e is 3, the scaled values are 0.375 and 0.5, their squares sum to
  // 0.390625, and the root 0.625 divided by 1/8 gives 5.
  std::frexp(max, &max_e);
  if (max_e < -1023) {
    // 2^-max_e would overflow: bring subnormal inputs up into the normal range first.
    constexpr double kUp = 0x1p1022;
    std::vector<double> scaled(xs.begin(), xs.end());
    for (double& x : scaled) x *= kUp;
    // Recurses only once: even the smallest subnormal, 2^-1074, becomes 2^-52, far above the
    // threshold.
    return 0x1p-1022 * vector_norm(scaled, max * kUp, found_nan);
  }
  // Every scaled square is below one and is summed exactly as a pair of doubles into csum (which starts at
  // one so that the fast two-sum holds); the low parts gather in frac1 and frac2.
  const double scale = std::ldexp(1.0, -max_e);
  double csum = 1.0;
  double frac1 = 0.0;
  double frac2 = 0.0;
  for (double x : xs) {
    x *= scale;
    const double hi = x * x;
    // The fused multiply-add rounds only once, so lo is exactly what rounding x * x into hi lost.
    const double lo = std::fma(x, x, -hi);
    const double s = csum + hi;
    frac2 += (csum - s) + hi;
    csum = s;
    frac1 += lo;
  }
  // The starting one is removed before the small low parts are added, so that they are not
  // absorbed by it.
  double h = std::sqrt(csum - 1.0 + (frac1 + frac2));
  // One differential correction: h += (sum - h²) / 2h, with h² also taken exactly.
  const double p = -h * h;
  const double p_lo = std::fma(-h, h, -p);
  // csum is about 1 + h², which exceeds the size of p, so the fast two-sum remains valid here.
  const double s = csum + p;
  const double s_err = (csum - s) + p;
  const double x = s - 1.0 + ((frac2 + s_err) + (frac1 + p_lo));
  // The largest scaled input is at least 0.5, so h cannot be zero in this division.
  h += x / (2.0 * h);
  // Undoes the scaling. This can overflow to infinity for large inputs, which complex_abs turns
  // into an error.
  return h / scale;
}

}  // namespace qv
