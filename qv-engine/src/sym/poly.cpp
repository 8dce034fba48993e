// Dense polynomials in one generator with exact rational coefficients, and the reading of an expression as
// a polynomial in a chosen generator.
#include <algorithm>
#include <bit>

#include "qv/sym.hpp"
#include "qv/try.hpp"

namespace qv {

namespace {

// A product longer than the term limit, or a product or power needing more term products than its limit, is
// refused before it starts.
PyResult<void> check_term_products(std::uint64_t count) {
  if (count > kSymTermProductLimit) return std::unexpected(sym_size_error());
  return {};
}

// The term products of raising a list of `len` entries to the power n by repeated multiplication:
// step k multiplies k*(len - 1) + 1 entries by len. Saturates instead of overflowing.
std::uint64_t power_term_products(std::uint64_t len, std::uint64_t n) {
  if (len == 0 || n == 0) return 0;
  auto times = [](std::uint64_t a, std::uint64_t b) {
    std::uint64_t r = 0;
    return __builtin_mul_overflow(a, b, &r) ? UINT64_MAX : r;
  };
  auto plus = [](std::uint64_t a, std::uint64_t b) {
    std::uint64_t r = 0;
    return __builtin_add_overflow(a, b, &r) ? UINT64_MAX : r;
  };
  // n + (len - 1) * (0 + 1 + ... + (n - 1)) entries, each multiplied by len; n (n - 1) / 2 halved exactly
  // on its even factor.
  const std::uint64_t pairs = n % 2 == 0 ? times(n / 2, n - 1) : times(n, (n - 1) / 2);
  return times(len, plus(n, times(len - 1, pairs)));
}

void trim(std::vector<mpq_class>& coeffs) {
  while (!coeffs.empty() && sgn(coeffs.back()) == 0) coeffs.pop_back();
}

std::uint64_t widest_coefficient_bits(const std::vector<mpq_class>& coeffs) {
  std::uint64_t widest = 0;
  for (const mpq_class& c : coeffs) {
    widest = std::max<std::uint64_t>(
        widest, mpz_sizeinbase(c.get_num_mpz_t(), 2) + mpz_sizeinbase(c.get_den_mpz_t(), 2));
  }
  return widest;
}

// Checked before any coefficient of a product is computed: the length, and the bits of the widest possible
// coefficient (a sum of min(len) products), which GMP must never be asked to allocate past the runtime's
// big-integer limit.
PyResult<void> check_product_size(std::size_t len_a, std::uint64_t bits_a, std::size_t len_b, std::uint64_t bits_b) {
  if (len_a + len_b - 1 > kSymTermLimit) return std::unexpected(sym_size_error());
  QV_CHECK(check_term_products(static_cast<std::uint64_t>(len_a) * len_b));
  const auto shorter = static_cast<std::uint64_t>(std::min(len_a, len_b));
  if (bits_a + bits_b + static_cast<std::uint64_t>(std::bit_width(shorter)) > kBigIntBitLimit) {
    return std::unexpected(PyError::unsupported("an integer beyond 64 bits"));
  }
  return {};
}

SymExpr term_power(const SymExpr& coefficient, const Rc<std::string>& generator, std::size_t i) {
  return sym_mul_pair(coefficient, sym_pow(sym_symbol(*generator), make_rational(static_cast<std::int64_t>(i), 1)));
}

}  // namespace

Poly poly_new(std::vector<mpq_class> coeffs, Rc<std::string> generator) {
  trim(coeffs);
  return Poly{std::move(coeffs), std::move(generator), std::nullopt};
}

Poly poly_add(const Poly& a, const std::vector<mpq_class>& b) {
  std::vector<mpq_class> sum(std::max(a.coeffs.size(), b.size()));
  for (std::size_t i = 0; i < a.coeffs.size(); ++i) sum[i] += a.coeffs[i];
  for (std::size_t i = 0; i < b.size(); ++i) sum[i] += b[i];
  return poly_new(std::move(sum), a.generator);
}

Poly poly_neg(const Poly& p) {
  Poly out{p.coeffs, p.generator, std::nullopt};
  for (mpq_class& c : out.coeffs) c = -c;
  if (p.sym_coeffs) {
    std::vector<SymExpr> negated;
    for (const SymExpr& c : **p.sym_coeffs) negated.push_back(sym_neg(c));
    out.sym_coeffs = Rc<std::vector<SymExpr>>::make(std::move(negated));
  }
  return out;
}

PyResult<Poly> poly_mul(const Poly& a, const std::vector<mpq_class>& b) {
  if (a.coeffs.empty() || b.empty()) return poly_new({}, a.generator);
  QV_CHECK(check_product_size(a.coeffs.size(), widest_coefficient_bits(a.coeffs), b.size(), widest_coefficient_bits(b)));
  std::vector<mpq_class> product(a.coeffs.size() + b.size() - 1);
  for (std::size_t i = 0; i < a.coeffs.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      QV_CHECK(tick_work_budget());
      product[i + j] += a.coeffs[i] * b[j];
    }
  }
  return poly_new(std::move(product), a.generator);
}

PyResult<Poly> poly_pow(const Poly& p, std::uint64_t n) {
  QV_CHECK(check_term_products(power_term_products(p.coeffs.size(), n)));
  Poly out = poly_new({mpq_class(1)}, p.generator);
  for (std::uint64_t k = 0; k < n; ++k) {
    QV_TRY(out, poly_mul(out, p.coeffs));
  }
  return out;
}

Poly poly_monic(const Poly& p) {
  if (p.coeffs.empty()) return p;
  const mpq_class reciprocal = 1 / p.coeffs.back();
  std::vector<mpq_class> scaled;
  scaled.reserve(p.coeffs.size());
  for (const mpq_class& c : p.coeffs) scaled.emplace_back(c * reciprocal);
  return poly_new(std::move(scaled), p.generator);
}

Poly poly_diff(const Poly& p) {
  std::vector<mpq_class> derivative;
  for (std::size_t i = 1; i < p.coeffs.size(); ++i) derivative.emplace_back(p.coeffs[i] * static_cast<unsigned long>(i));
  return poly_new(std::move(derivative), p.generator);
}

SymExpr poly_as_expr(const Poly& p) {
  std::vector<SymExpr> terms;
  if (p.sym_coeffs) {
    // A polynomial with symbolic coefficients reads as its own expression, not as the empty rational list.
    const auto& coeffs = **p.sym_coeffs;
    for (std::size_t i = 0; i < coeffs.size(); ++i) {
      if (!is_zero(coeffs[i])) terms.push_back(term_power(coeffs[i], p.generator, i));
    }
  } else {
    for (std::size_t i = 0; i < p.coeffs.size(); ++i) {
      if (sgn(p.coeffs[i]) != 0) terms.push_back(term_power(sym_number(p.coeffs[i]), p.generator, i));
    }
  }
  return sym_add(std::move(terms));
}

PyResult<CoeffList> coeff_list_mul(const CoeffList& a, const CoeffList& b) {
  if (a.size() + b.size() - 1 > kSymTermLimit) return std::unexpected(sym_size_error());
  QV_CHECK(check_term_products(static_cast<std::uint64_t>(a.size()) * b.size()));
  CoeffList product(a.size() + b.size() - 1, make_rational(0, 1));
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      QV_CHECK(tick_work_budget());
      // A zero product leaves the entry as it is; only nan and zoo would turn it into something else.
      if ((is_zero(a[i]) || is_zero(b[j])) && !has_undefined(a[i]) && !has_undefined(b[j])) continue;
      if (max_number_bits(a[i]) + max_number_bits(b[j]) > kBigIntBitLimit) {
        return std::unexpected(PyError::unsupported("an integer beyond 64 bits"));
      }
      product[i + j] = sym_add_pair(std::move(product[i + j]), sym_mul_pair(a[i], b[j]));
    }
  }
  return product;
}

PyResult<std::optional<CoeffList>> poly_coeffs(const SymExpr& e, std::string_view g) {
  if (!contains_symbol(e, g)) return CoeffList{e};
  switch (e.kind) {
    case SymKind::Symbol: return CoeffList{make_rational(0, 1), make_rational(1, 1)};
    case SymKind::Add: {
      CoeffList sum{make_rational(0, 1)};
      for (const SymExpr& term : *e.operands) {
        QV_TRY(auto c, poly_coeffs(term, g));
        if (!c) return std::nullopt;
        if (c->size() > sum.size()) sum.resize(c->size(), make_rational(0, 1));
        for (std::size_t i = 0; i < c->size(); ++i) sum[i] = sym_add_pair(std::move(sum[i]), std::move((*c)[i]));
      }
      return sum;
    }
    case SymKind::Mul: {
      CoeffList product{make_rational(1, 1)};
      for (const SymExpr& factor : *e.operands) {
        QV_TRY(auto c, poly_coeffs(factor, g));
        if (!c) return std::nullopt;
        QV_TRY(product, coeff_list_mul(product, *c));
      }
      return product;
    }
    case SymKind::Pow: {
      const SymExpr& x = *e.exponent;
      if (!is_integer(x) || sgn(x.number) < 0 || x.number > 512) return std::nullopt;
      QV_TRY(auto c, poly_coeffs(*e.base, g));
      if (!c) return std::nullopt;
      QV_CHECK(check_term_products(power_term_products(c->size(), x.number.get_num().get_ui())));
      CoeffList product{make_rational(1, 1)};
      for (unsigned long k = x.number.get_num().get_ui(); k > 0; --k) {
        QV_TRY(product, coeff_list_mul(product, *c));
      }
      return product;
    }
    default: return std::nullopt;
  }
}

PyResult<std::expected<Poly, PolyFailure>> expr_to_poly(const SymExpr& e, const Rc<std::string>& generator) {
  QV_TRY(auto c, poly_coeffs(e, *generator));
  using Reading = std::expected<Poly, PolyFailure>;
  if (!c) return Reading(std::unexpected(PolyFailure::NotPolynomial));
  if (!std::ranges::all_of(*c, is_number)) return Reading(std::unexpected(PolyFailure::Irrational));
  std::vector<mpq_class> rationals;
  rationals.reserve(c->size());
  for (const SymExpr& entry : *c) rationals.push_back(entry.number);
  return poly_new(std::move(rationals), generator);
}

}  // namespace qv
