// Canonical powers, and the exact value of a rational raised to a rational with the perfect powers drawn
// out of the roots.
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "qv/sym.hpp"

namespace qv {

namespace {

std::uint64_t bit_length(const mpz_class& n) { return mpz_sizeinbase(n.get_mpz_t(), 2); }

double log2_magnitude(const mpz_class& n) {
  long exponent = 0;
  const double mantissa = mpz_get_d_2exp(&exponent, n.get_mpz_t());
  return static_cast<double>(exponent) + std::log2(std::fabs(mantissa));
}

// q**n for a 64-bit n, or none when the result would exceed the big-integer limit: GMP aborts the process
// when it cannot allocate, so the size is estimated before anything is computed.
std::optional<mpq_class> rational_int_power(const mpq_class& q, std::int64_t n) {
  const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  mpz_class num = q.get_num();
  mpz_class den = q.get_den();
  if (n < 0) std::swap(num, den);
  if (sgn(den) < 0) {
    num = -num;
    den = -den;
  }
  if (abs(num) == 1 && den == 1) {
    const bool negative = sgn(num) < 0 && (magnitude & 1) != 0;
    return mpq_class(negative ? -1 : 1);
  }
  if (exact_power_exceeds_limit(q, static_cast<double>(magnitude))) return std::nullopt;
  mpq_class out;
  mpz_pow_ui(out.get_num_mpz_t(), num.get_mpz_t(), magnitude);
  mpz_pow_ui(out.get_den_mpz_t(), den.get_mpz_t(), magnitude);
  return out;  // powers of coprime integers stay coprime
}

// The primes below the trial-division bound, and their product.
struct SmallPrimes {
  std::vector<unsigned long> primes;
  mpz_class product = 1;
};

const SmallPrimes& small_primes() {
  static const SmallPrimes table = [] {
    constexpr unsigned long kBound = 100000;
    SmallPrimes t;
    std::vector<bool> composite(kBound, false);
    for (unsigned long p = 2; p < kBound; ++p) {
      if (composite[p]) continue;
      t.primes.push_back(p);
      t.product *= p;
      for (unsigned long m = p * p; m < kBound; m += p) composite[m] = true;
    }
    return t;
  }();
  return table;
}

std::optional<std::int64_t> as_i64(const mpz_class& n) {
  if (!n.fits_slong_p()) return std::nullopt;
  return n.get_si();
}

}  // namespace

bool exact_power_exceeds_limit(const mpq_class& base, double exponent_magnitude) {
  if (sgn(base) == 0) return false;
  const double widest = std::max(log2_magnitude(base.get_num()), log2_magnitude(base.get_den()));
  return widest * exponent_magnitude > static_cast<double>(kBigIntBitLimit);
}

std::pair<mpz_class, mpz_class> perfect_power_split(const mpz_class& n, std::uint64_t k) {
  mpz_class r = 1;
  mpz_class rest = n;
  // Only primes need trying: a composite p = a*b would need a**k to divide the rest, and every such factor
  // was drawn out when a came up. Of the primes, only those dividing n at all (one gcd with their product)
  // are looked at, and each one's multiplicity is taken in a single step, so a huge n costs a few big
  // operations rather than one per candidate.
  const SmallPrimes& small = small_primes();
  mpz_class dividing;
  mpz_gcd(dividing.get_mpz_t(), rest.get_mpz_t(), small.product.get_mpz_t());
  for (const unsigned long p : small.primes) {
    if (mpz_class(p) * p > rest) break;
    // p**k is at least 2**(k * floor(log2 p)); once that reaches the bit length of the rest, neither p nor
    // any larger base divides it k times.
    const std::uint64_t floor_log2 = static_cast<std::uint64_t>(std::bit_width(p)) - 1;
    if (k * floor_log2 >= bit_length(rest)) break;
    if (mpz_divisible_ui_p(dividing.get_mpz_t(), p) == 0) continue;
    mpz_class stripped;
    const mp_bitcnt_t multiplicity = mpz_remove(stripped.get_mpz_t(), rest.get_mpz_t(), mpz_class(p).get_mpz_t());
    const std::uint64_t drawn = multiplicity / k;
    if (drawn == 0) continue;
    mpz_class left_in;
    mpz_ui_pow_ui(left_in.get_mpz_t(), p, multiplicity - drawn * k);
    rest = stripped * left_in;
    mpz_class out;
    mpz_ui_pow_ui(out.get_mpz_t(), p, drawn);
    r *= out;
  }
  mpz_class root;
  if (mpz_root(root.get_mpz_t(), rest.get_mpz_t(), k) != 0) {
    r *= root;
    rest = 1;
  }
  return {r, rest};
}

std::optional<SymExpr> exact_rational_power(const SymExpr& a, const SymExpr& b) {
  const mpq_class& base = a.number;
  const mpq_class& exponent = b.number;
  if (exponent.get_den() == 1) {
    const auto n = as_i64(exponent.get_num());
    if (!n) return std::nullopt;
    if (sgn(base) == 0) return *n >= 1 ? make_rational(0, 1) : sym_constant(SymKind::ComplexInfinity);
    auto power = rational_int_power(base, *n);
    if (!power) return std::nullopt;
    return sym_number(std::move(*power));
  }
  if (sgn(base) == 0) return sgn(exponent) > 0 ? make_rational(0, 1) : sym_constant(SymKind::ComplexInfinity);
  if (sgn(base) < 0) return std::nullopt;
  const mpz_class& N = exponent.get_num();
  const mpz_class& D = exponent.get_den();
  if (D >= mpz_class(1UL << 32)) return std::nullopt;
  mpz_class k_big;
  mpz_fdiv_q(k_big.get_mpz_t(), N.get_mpz_t(), D.get_mpz_t());
  const auto k = as_i64(k_big);
  if (!k) return std::nullopt;
  const std::uint64_t degree = D.get_ui();
  const std::uint64_t s = mpz_class(N - k_big * D).get_ui();

  auto c = rational_int_power(base, *k);
  if (!c) return std::nullopt;
  auto [rP, P_rest] = perfect_power_split(base.get_num(), degree);
  auto [rQ, Q_rest] = perfect_power_split(base.get_den(), degree);
  mpq_class drawn{rP, rQ};
  drawn.canonicalize();
  // (rP/rQ)**s is below P/Q since rP**degree divides P: no size check is needed.
  *c *= *rational_int_power(drawn, static_cast<std::int64_t>(s));

  std::vector<SymExpr> roots;
  if (P_rest != 1) roots.push_back(sym_pow_node(sym_number(mpq_class(P_rest)), make_rational(static_cast<std::int64_t>(s), static_cast<std::int64_t>(degree))));
  if (Q_rest != 1) roots.push_back(sym_pow_node(sym_number(mpq_class(Q_rest)), make_rational(-static_cast<std::int64_t>(s), static_cast<std::int64_t>(degree))));
  if (roots.empty()) return sym_number(std::move(*c));
  if (roots.size() == 1) return scale_term(std::move(*c), std::move(roots.front()));
  // The numerator's root stays before the denominator's: this product is built as it stands.
  SymExpr both;
  both.kind = SymKind::Mul;
  both.operands = Rc<std::vector<SymExpr>>::make(std::move(roots));
  return scale_term(std::move(*c), std::move(both));
}

SymExpr sym_pow(SymExpr b, SymExpr e) {
  if (b.kind == SymKind::NaN || e.kind == SymKind::NaN) return sym_constant(SymKind::NaN);
  if (is_zero(e)) return make_rational(1, 1);
  if (is_number_value(e, 1)) return b;
  if (is_number_value(b, 1)) return make_rational(1, 1);
  if (b.kind == SymKind::E) return sym_apply(SymFunc::Exp, std::move(e));
  if (b.kind == SymKind::ComplexInfinity) {
    if (!is_number(e)) return sym_constant(SymKind::NaN);
    return sgn(e.number) > 0 ? sym_constant(SymKind::ComplexInfinity) : make_rational(0, 1);
  }
  if (!is_number(e)) return sym_pow_node(std::move(b), std::move(e));
  if (b.kind == SymKind::Func && b.func == SymFunc::Abs && is_even_integer(e)) return sym_pow(*b.argument, std::move(e));
  if (b.kind == SymKind::Pow && is_number_value(e, 1, 2) && is_even_integer(*b.exponent) && sgn(b.exponent->number) > 0 &&
      !has_no_free_symbols(*b.base)) {
    mpq_class half = b.exponent->number / 2;
    return sym_pow(sym_apply(SymFunc::Abs, *b.base), sym_number(std::move(half)));
  }
  if (is_number(b)) {
    if (auto exact = exact_rational_power(b, e)) return std::move(*exact);
    if (sgn(b.number) == 0) {
      return sgn(e.number) > 0 ? make_rational(0, 1) : sym_constant(SymKind::ComplexInfinity);
    }
  }
  if (is_integer(e)) {
    if (b.kind == SymKind::Pow) return sym_pow(*b.base, sym_mul_pair(*b.exponent, std::move(e)));
    if (b.kind == SymKind::Mul) {
      std::vector<SymExpr> factors;
      factors.reserve(b.operands->size());
      for (const SymExpr& u : *b.operands) factors.push_back(sym_pow(u, e));
      return sym_mul(std::move(factors));
    }
    if (b.kind == SymKind::Func && b.func == SymFunc::Exp) {
      return sym_apply(SymFunc::Exp, sym_mul_pair(*b.argument, std::move(e)));
    }
  }
  return sym_pow_node(std::move(b), std::move(e));
}

SymExpr sym_sqrt(SymExpr x) { return sym_pow(std::move(x), make_rational(1, 2)); }

}  // namespace qv
