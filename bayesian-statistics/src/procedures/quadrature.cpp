// Fixed designs for numerical integration: the n-point Gauss-Hermite rule for expectations under a standard
// normal (probabilists' Hermite polynomials, so the weights sum to 1), and the points of the unscrambled
// Halton sequence. Neither depends on data; the limits on n, the index and the dimension bound the work.
#include <vector>

#include "bayes/frame.hpp"
#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "body_support.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_format.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/try.hpp"
#include "term_lists.hpp"

namespace bayes {

using qv::PyError;

namespace {

PyValue flt(double x) { return PyValue::from_float(x); }
PyValue integer(std::int64_t i) { return PyValue::from_int(i); }

// The largest rule offered: its outermost nodes lie near +-11.45, and the work grows as n^2.
constexpr std::int64_t kMaxGaussHermiteNodes = 40;
// A QL sweep count for one eigenvalue beyond which the iteration is taken not to converge.
constexpr int kMaxSweeps = 100;
// Newton steps on He_n that polish each eigenvalue.
constexpr int kNewtonSteps = 3;

// The shift of the QL step that splits at m: g = (d[m] - d[l]) + e[l] / (g + copysign(hypot(g, 1), g)),
// with g = (d[l + 1] - d[l]) / (2 e[l]) first.
PyResult<PyValue> ql_shift(const std::vector<PyValue>& d, const std::vector<PyValue>& e, std::size_t l,
                           std::size_t m) {
  QV_TRY(auto gap, qv::py_sub(d[l + 1], d[l]));
  QV_TRY(auto twice_e, qv::py_mul(flt(2.0), e[l]));
  QV_TRY(auto g, qv::py_truediv(gap, twice_e));
  QV_TRY(auto r, qv::py_math_hypot(g, flt(1.0)));
  QV_TRY(auto signed_r, qv::py_math_copysign(r, g));
  QV_TRY(auto denominator, qv::py_add(g, signed_r));
  QV_TRY(auto quotient, qv::py_truediv(e[l], denominator));
  QV_TRY(auto span, qv::py_sub(d[m], d[l]));
  return qv::py_add(span, quotient);
}

// The first m >= l at which e[m] is negligible against its diagonal neighbours (m = N - 1 at the latest).
PyResult<std::size_t> ql_split(const std::vector<PyValue>& d, const std::vector<PyValue>& e, std::size_t l) {
  const std::size_t N = d.size();
  std::size_t m = l;
  while (m + 1 < N) {
    QV_TRY(auto left, qv::py_abs(d[m]));
    QV_TRY(auto right, qv::py_abs(d[m + 1]));
    QV_TRY(auto dd, qv::py_add(left, right));
    QV_TRY(auto off, qv::py_abs(e[m]));
    QV_TRY(auto sum, qv::py_add(off, dd));
    if (qv::py_eq(sum, dd)) break;
    ++m;
  }
  return m;
}

// x - p / (n q): one Newton step on He_n, whose derivative is n He_{n-1}.
PyResult<PyValue> newton_step(const PyValue& x, const PyValue& p, const PyValue& q, const PyValue& n) {
  QV_TRY(auto slope, qv::py_mul(n, q));
  QV_TRY(auto step, qv::py_truediv(p, slope));
  return qv::py_sub(x, step);
}

// exp((lgamma(n + 1) - 2 log n) - 2 log |q|) = n! / (n^2 He_{n-1}(x)^2), in logarithms so that n! never
// leaves the double range.
PyResult<PyValue> gauss_hermite_weight(const PyValue& n, const PyValue& q) {
  QV_TRY(auto n_plus_1, qv::py_add(n, integer(1)));
  QV_TRY(auto log_factorial, qv::py_math_call("lgamma", n_plus_1));
  QV_TRY(auto log_n, qv::py_math_call("log", n));
  QV_TRY(auto twice_log_n, qv::py_mul(integer(2), log_n));
  QV_TRY(auto t, qv::py_sub(log_factorial, twice_log_n));
  QV_TRY(auto abs_q, qv::py_abs(q));
  QV_TRY(auto log_q, qv::py_math_call("log", abs_q));
  QV_TRY(auto twice_log_q, qv::py_mul(integer(2), log_q));
  QV_TRY(auto log_w, qv::py_sub(t, twice_log_q));
  return qv::py_math_call("exp", log_w);
}

struct HermitePair {
  PyValue he_n, he_n_minus_1;
};
PyResult<HermitePair> hermite_values(const PyValue& n, const PyValue& x) {
  QV_TRY(auto pair, hermite_pair(n, x));
  QV_TRY(auto parts, qv::iter_values(pair));
  return HermitePair{parts[0], parts[1]};
}

}  // namespace

// --- Gauss-Hermite rule ---

PyResult<PyValue> hermite_pair(const PyValue& n, const PyValue& x) {
  PyValue p0 = flt(1.0), p1 = x;
  QV_TRY(auto count, qv::value_to_i64(n));
  if (count == 0) return qv::make_tuple({flt(1.0), flt(0.0)});
  // He_{k+1}(x) = x He_k(x) - k He_{k-1}(x).
  for (std::int64_t k = 1; k < count; ++k) {
    QV_TRY(auto x_p1, qv::py_mul(x, p1));
    QV_TRY(auto k_p0, qv::py_mul(integer(k), p0));
    QV_TRY(auto next, qv::py_sub(x_p1, k_p0));
    p0 = std::move(p1);
    p1 = std::move(next);
  }
  return qv::make_tuple({p1, p0});
}

PyResult<PyValue> gauss_hermite_nodes(const PyValue& diagonal, const PyValue& off_diagonal) {
  std::vector<PyValue> d = list_items(diagonal);
  std::vector<PyValue> e = list_items(off_diagonal);
  e.push_back(flt(0.0));
  const std::size_t N = d.size();
  // Implicit QL with implicit shifts (eigenvalues only): e[l .. m-1] is chased down until e[l] vanishes.
  for (std::size_t l = 0; l < N; ++l) {
    int sweeps = 0;
    for (;;) {
      QV_TRY(const std::size_t m, ql_split(d, e, l));
      if (m == l) break;
      if (++sweeps > kMaxSweeps) return std::unexpected(PyError::other("ArithmeticError"));
      QV_TRY(auto shifted, ql_shift(d, e, l, m));
      PyValue g = std::move(shifted), s = flt(1.0), c = flt(1.0), p = flt(0.0);
      bool underflow = false;
      for (std::size_t i = m; i-- > l;) {
        QV_TRY(auto f, qv::py_mul(s, e[i]));
        QV_TRY(auto b, qv::py_mul(c, e[i]));
        QV_TRY(auto r, qv::py_math_hypot(f, g));
        e[i + 1] = r;
        if (qv::py_eq(r, flt(0.0))) {
          QV_TRY(d[i + 1], qv::py_sub(d[i + 1], p));
          e[m] = flt(0.0);
          underflow = true;
          break;
        }
        QV_TRY(auto s_next, qv::py_truediv(f, r));
        QV_TRY(auto c_next, qv::py_truediv(g, r));
        s = std::move(s_next);
        c = std::move(c_next);
        QV_TRY(g, qv::py_sub(d[i + 1], p));
        // r = (d[i] - g) s + 2 c b
        QV_TRY(auto diff, qv::py_sub(d[i], g));
        QV_TRY(auto rotated, qv::py_mul(diff, s));
        QV_TRY(auto twice_c, qv::py_mul(flt(2.0), c));
        QV_TRY(auto coupling, qv::py_mul(twice_c, b));
        QV_TRY(auto r_next, qv::py_add(rotated, coupling));
        QV_TRY(p, qv::py_mul(s, r_next));
        QV_TRY(d[i + 1], qv::py_add(g, p));
        QV_TRY(auto c_r, qv::py_mul(c, r_next));
        QV_TRY(g, qv::py_sub(c_r, b));
      }
      if (underflow) continue;
      QV_TRY(d[l], qv::py_sub(d[l], p));
      e[l] = g;
      e[m] = flt(0.0);
    }
  }
  return qv::py_sorted(qv::make_list(std::move(d)), false);
}

PyResult<PyValue> build_gauss_hermite_rule(const PyValue& n_value) {
  QV_TRY(auto n, require_whole_at_least(n_value, "the number of nodes", 1));
  QV_TRY(auto too_many, qv::py_lt(integer(kMaxGaussHermiteNodes), n));
  if (too_many) return std::unexpected(PyError::value("at most 40 nodes"));
  const std::int64_t count = n.as_int();

  // The Jacobi matrix of He_n: a zero diagonal and sqrt(k) beside it.
  QV_TRY(auto d, qv::py_mul(qv::make_list({flt(0.0)}), n));
  QV_TRY(auto e, list_of_terms(static_cast<std::size_t>(count - 1), [](std::size_t k) {
    return qv::py_math_call("sqrt", integer(static_cast<std::int64_t>(k) + 1));
  }));
  QV_TRY(auto x0, gauss_hermite_nodes(d, e));

  std::vector<PyValue> nodes, weights;
  for (PyValue x : list_items(x0)) {
    for (int step = 0; step < kNewtonSteps; ++step) {
      QV_TRY(auto he, hermite_values(n, x));
      if (qv::py_eq(he.he_n_minus_1, integer(0))) break;
      QV_TRY(x, newton_step(x, he.he_n, he.he_n_minus_1, n));
    }
    QV_TRY(auto he, hermite_values(n, x));
    nodes.push_back(x);
    if (count > 1) {
      QV_TRY(auto w, gauss_hermite_weight(n, he.he_n_minus_1));
      weights.push_back(std::move(w));
    } else {
      weights.push_back(flt(1.0));
    }
  }

  // Exact symmetry about 0: mirrored nodes and equal weights in each mirrored pair.
  for (std::int64_t i = 0; i < count / 2; ++i) {
    const std::size_t lo = static_cast<std::size_t>(i), hi = static_cast<std::size_t>(count - 1 - i);
    QV_TRY(auto spread, qv::py_sub(nodes[hi], nodes[lo]));
    QV_TRY(auto a, qv::py_mul(flt(0.5), spread));
    QV_TRY(auto pair_sum, qv::py_add(weights[lo], weights[hi]));
    QV_TRY(auto b, qv::py_mul(flt(0.5), pair_sum));
    QV_TRY(nodes[lo], qv::py_neg(a));
    nodes[hi] = a;
    weights[lo] = b;
    weights[hi] = b;
  }
  if (count % 2 != 0) nodes[static_cast<std::size_t>(count / 2)] = flt(0.0);
  return qv::make_dict({{text("nodes"), qv::make_list(std::move(nodes))},
                        {text("weights"), qv::make_list(std::move(weights))}});
}

PyResult<PyValue> gauss_hermite_rule(const PyValue& kwargs) {
  QV_TRY(auto n, required_input(kwargs, "n"));
  QV_TRY(auto rule, build_gauss_hermite_rule(n));
  return round_result(rule);
}

// --- Halton points ---

PyValue halton_prime_table() {
  thread_local const PyValue primes = [] {
    std::vector<PyValue> values;
    for (std::int64_t p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71})
      values.push_back(integer(p));
    return qv::make_list(std::move(values));
  }();
  return primes;
}

PyResult<PyValue> halton_coordinate(const PyValue& index, const PyValue& base) {
  // Exact integers throughout: the digits of i in base b, least significant first, become num / b^K.
  PyValue i = index, num = integer(0), den = integer(1);
  for (;;) {
    QV_TRY(auto more, qv::py_lt(integer(0), i));
    if (!more) break;
    QV_TRY(auto digit, qv::py_mod(i, base));
    QV_TRY(i, qv::py_floordiv(i, base));
    QV_TRY(auto shifted, qv::py_mul(num, base));
    QV_TRY(auto next_num, qv::py_add(shifted, digit));
    QV_TRY(auto next_den, qv::py_mul(den, base));
    num = std::move(next_num);
    den = std::move(next_den);
  }
  return qv::py_truediv(num, den);
}

PyResult<PyValue> halton_point(const PyValue& kwargs) {
  QV_TRY(auto index_value, required_input(kwargs, "index"));
  QV_TRY(auto dimension_value, required_input(kwargs, "dimension"));

  QV_TRY(auto index, require_whole_at_least(index_value, "the index", 0));
  QV_TRY(auto dimension, require_whole_at_least(dimension_value, "the dimension", 1));
  const PyValue table = halton_prime_table();
  QV_TRY(auto available, qv::py_len(table));
  QV_TRY(auto too_many, qv::py_lt(available, dimension));
  if (too_many) {
    QV_TRY(auto shown, qv::py_format(available, ""));
    return std::unexpected(PyError::value("dimension must be at most " + shown));
  }
  QV_TRY(auto limit, qv::py_pow(integer(10), integer(7)));
  QV_TRY(auto beyond, qv::py_lt(limit, index));
  if (beyond) return std::unexpected(PyError::value("index must be at most 10,000,000"));

  QV_TRY(auto bases, qv::py_slice(table, std::nullopt, dimension.as_int()));
  const auto& b = list_items(bases);
  QV_TRY(auto point, list_of_terms(b.size(), [&](std::size_t k) { return halton_coordinate(index, b[k]); }));
  QV_TRY(auto float_bases, list_of_terms(b.size(), [&](std::size_t k) { return qv::py_float(b[k]); }));
  return round_result(qv::make_dict({{text("point"), point}, {text("bases"), float_bases}}));
}

}  // namespace bayes
