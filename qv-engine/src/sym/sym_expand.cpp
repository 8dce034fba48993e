// Expansion: sums and products multiplied out, small positive integer powers of sums multiplied out, function
// arguments expanded. One expansion is bounded as a whole: by the term products it may do and by the terms any
// distributed product may hold, so that ordinary results (a power of a sum with a few thousand terms) finish
// and only results that cannot be held, or would take too long to build, are refused.
//
// Most expansions are of polynomials: every term a rational multiple of symbols, pi and function values raised
// to rational powers. Their products are multiplied out on exponent vectors and rational coefficients, and the
// expression is built once at the end; the canonical form of a polynomial does not depend on how it was reached,
// so the result is the one the term-by-term distribution through the canonical builders gives, in a fraction of
// its time. Anything else (roots of numbers and of sums, e and exp, Abs, sums inside terms) is distributed term
// by term through the builders.
#include <algorithm>
#include <bit>
#include <map>
#include <numeric>
#include <span>
#include <unordered_map>

#include "qv/sym.hpp"
#include "qv/try.hpp"

namespace qv {

namespace {

// A term product through the canonical builders costs about this many products on exponent vectors, and is
// booked as such, so that the allowance bounds the time an expansion takes whichever way it multiplies.
constexpr std::uint64_t kBuilderProductCost = 16;

// What one expansion may still do, in term products on exponent vectors.
struct ExpandAllowance {
  std::uint64_t term_products_left = kSymTermProductLimit;

  // Books a distributed product before it starts, so that an expansion too large to finish is refused
  // without doing the work first.
  PyResult<void> take(std::uint64_t term_products) {
    if (term_products > term_products_left) return std::unexpected(sym_size_error());
    term_products_left -= term_products;
    return {};
  }
};

std::span<const SymExpr> terms_of(const SymExpr& e) {
  if (e.kind == SymKind::Add) return *e.operands;
  return {&e, 1};
}

PyResult<void> check_term_count(std::size_t terms) {
  if (terms > kSymTermLimit) return std::unexpected(sym_size_error());
  return {};
}

// --- Polynomials on exponent vectors ---

// Exponent i belongs to atom i of the expansion's atoms, counted in that atom's denominator.
using Exponents = std::vector<std::int64_t>;
struct ExponentsHash {
  std::size_t operator()(const Exponents& e) const {
    std::size_t h = 0;
    for (const std::int64_t v : e) h = h * 1000003u + std::hash<std::int64_t>{}(v);
    return h;
  }
};
using Monomials = std::unordered_map<Exponents, mpq_class, ExponentsHash>;

// Symbols, pi and function values other than exp and Abs multiply by adding exponents, and their rational
// powers never simplify further. Every other factor may (powers of e and exp collect into exp, even powers of
// Abs drop it, roots of numbers and sums square back into numbers and sums), and leaves its term to the
// builders.
bool is_plain_atom(const SymExpr& e) {
  if (e.kind == SymKind::Func) return e.func != SymFunc::Exp && e.func != SymFunc::Abs;
  return e.kind == SymKind::Symbol || e.kind == SymKind::Pi;
}

struct AtomPower {
  const SymExpr* atom;
  std::int64_t numerator, denominator;
};

// The atoms of an expansion, each with the common denominator of its exponents. Numerators stay within 32 bits
// and denominators within 20, so that scaled exponents and their sums over 64 multiplications fit 64 bits.
struct Atoms {
  std::vector<SymExpr> list;
  std::vector<std::int64_t> denominators;
};
constexpr std::int64_t kMaxDenominator = 1 << 20;

// A factor as an atom and its exponent; none for any other factor.
std::optional<AtomPower> atom_power(const SymExpr& f) {
  if (is_plain_atom(f)) return AtomPower{&f, 1, 1};
  if (f.kind != SymKind::Pow || !is_plain_atom(*f.base) || !is_number(*f.exponent)) return std::nullopt;
  const mpq_class& q = f.exponent->number;
  if (!mpz_fits_sint_p(q.get_num_mpz_t()) || mpz_cmp_si(q.get_den_mpz_t(), kMaxDenominator) > 0) return std::nullopt;
  return AtomPower{&*f.base, q.get_num().get_si(), q.get_den().get_si()};
}

std::size_t atom_index(Atoms& atoms, const SymExpr& atom) {
  for (std::size_t i = 0; i < atoms.list.size(); ++i) {
    if (sym_cmp(atoms.list[i], atom) == 0) return i;
  }
  atoms.list.push_back(atom);
  atoms.denominators.push_back(1);
  return atoms.list.size() - 1;
}

// The factors of a term after its rational coefficient.
std::span<const SymExpr> non_number_factors(const SymExpr& term) {
  if (is_number(term)) return {};
  if (term.kind != SymKind::Mul) return {&term, 1};
  std::span<const SymExpr> factors = *term.operands;
  return is_number(factors.front()) ? factors.subspan(1) : factors;
}

// Adds the atoms of e and the denominators of their exponents; false when some term of e is not a rational
// multiple of atom powers, or when the exponents of an atom need too large a denominator.
bool collect_atoms(const SymExpr& e, Atoms& atoms) {
  for (const SymExpr& term : terms_of(e)) {
    for (const SymExpr& factor : non_number_factors(term)) {
      const auto power = atom_power(factor);
      if (!power) return false;
      std::int64_t& denominator = atoms.denominators[atom_index(atoms, *power->atom)];
      denominator = std::lcm(denominator, power->denominator);
      if (denominator > kMaxDenominator) return false;
    }
  }
  return true;
}

// e as monomials over the atoms, which collect_atoms has gathered from it.
Monomials as_monomials(const SymExpr& e, Atoms& atoms) {
  Monomials out;
  for (const SymExpr& term : terms_of(e)) {
    Exponents exponents(atoms.list.size(), 0);
    for (const SymExpr& factor : non_number_factors(term)) {
      const auto power = atom_power(factor);
      const std::size_t i = atom_index(atoms, *power->atom);
      exponents[i] += power->numerator * (atoms.denominators[i] / power->denominator);
    }
    out[std::move(exponents)] += split_coefficient(term).first;
  }
  return out;
}

std::uint64_t widest_coefficient_bits(const Monomials& m) {
  std::uint64_t widest = 0;
  for (const auto& [exponents, c] : m) {
    widest = std::max<std::uint64_t>(
        widest, mpz_sizeinbase(c.get_num_mpz_t(), 2) + mpz_sizeinbase(c.get_den_mpz_t(), 2));
  }
  return widest;
}

// One work step per term product, as the distribution through the builders takes; coefficients that cancel
// vanish, and a product that cancels completely is the single term 0, as the canonical 0 is.
// The product is written to `out` rather than returned, which keeps the polynomial and an error apart.
PyResult<void> multiply(const Monomials& a, const Monomials& b, std::size_t atom_count, ExpandAllowance& allowance,
                        Monomials& out) {
  QV_CHECK(allowance.take(static_cast<std::uint64_t>(a.size()) * b.size()));
  const auto shorter = static_cast<std::uint64_t>(std::min(a.size(), b.size()));
  if (widest_coefficient_bits(a) + widest_coefficient_bits(b) + std::bit_width(shorter) > kBigIntBitLimit) {
    return std::unexpected(PyError::unsupported("an integer beyond 64 bits"));
  }
  out.clear();
  Exponents exponents(atom_count);
  mpq_class product;
  for (const auto& [ea, ca] : a) {
    for (const auto& [eb, cb] : b) {
      QV_CHECK(tick_work_budget());
      for (std::size_t i = 0; i < atom_count; ++i) exponents[i] = ea[i] + eb[i];
      mpq_mul(product.get_mpq_t(), ca.get_mpq_t(), cb.get_mpq_t());
      out[exponents] += product;
      QV_CHECK(check_term_count(out.size()));
    }
  }
  std::erase_if(out, [](const auto& entry) { return sgn(entry.second) == 0; });
  if (out.empty()) out.emplace(Exponents(atom_count, 0), mpq_class(0));
  return {};
}

bool sym_less(const SymExpr& a, const SymExpr& b) { return sym_cmp(a, b) < 0; }

// The canonical sum of the monomials, built directly: each term is its coefficient (unless 1) followed by its
// atom powers in canonical order, as sym_mul leaves them, and the terms are in the order sym_add gives them;
// the atom powers are built once each and shared by every term that holds them.
SymExpr as_sum(const Monomials& m, const Atoms& atoms) {
  std::map<std::pair<std::size_t, std::int64_t>, SymExpr> powers;
  auto power = [&](std::size_t atom, std::int64_t exponent) -> const SymExpr& {
    auto [it, inserted] = powers.try_emplace({atom, exponent});
    if (inserted) it->second = sym_pow(atoms.list[atom], make_rational(exponent, atoms.denominators[atom]));
    return it->second;
  };
  std::vector<SymExpr> terms;
  terms.reserve(m.size());
  for (const auto& [exponents, c] : m) {
    if (sgn(c) == 0) continue;
    std::vector<SymExpr> factors;
    for (std::size_t i = 0; i < atoms.list.size(); ++i) {
      if (exponents[i] != 0) factors.push_back(power(i, exponents[i]));
    }
    std::ranges::sort(factors, sym_less);
    if (factors.empty()) {
      terms.push_back(sym_number(c));
    } else if (c == 1 && factors.size() == 1) {
      terms.push_back(std::move(factors.front()));
    } else {
      if (c != 1) factors.insert(factors.begin(), sym_number(c));
      terms.push_back(sym_list_node(SymKind::Mul, std::move(factors)));
    }
  }
  if (terms.empty()) return make_rational(0, 1);
  if (terms.size() == 1) return std::move(terms.front());
  std::ranges::sort(terms, sym_less);
  return sym_list_node(SymKind::Add, std::move(terms));
}

// --- Term by term through the builders ---

// Like terms are collected as the products come, so the sum never holds more than the term limit.
PyResult<SymExpr> distribute(const SymExpr& a, const SymExpr& b, ExpandAllowance& allowance) {
  const std::span<const SymExpr> ta = terms_of(a);
  const std::span<const SymExpr> tb = terms_of(b);
  QV_CHECK(allowance.take(kBuilderProductCost * ta.size() * tb.size()));
  if (max_number_bits(a) + max_number_bits(b) > kBigIntBitLimit) {
    return std::unexpected(PyError::unsupported("an integer beyond 64 bits"));
  }
  SymSumBuilder sum;
  for (const SymExpr& u : ta) {
    for (const SymExpr& v : tb) {
      QV_CHECK(tick_work_budget());
      sum.add(sym_mul_pair(u, v));
      QV_CHECK(check_term_count(sum.distinct_terms()));
    }
  }
  return std::move(sum).finish();
}

PyResult<SymExpr> expand_product(const SymExpr& a, const SymExpr& b, ExpandAllowance& allowance) {
  Atoms atoms;
  if (!collect_atoms(a, atoms) || !collect_atoms(b, atoms)) return distribute(a, b, allowance);
  const Monomials ma = as_monomials(a, atoms);
  const Monomials mb = as_monomials(b, atoms);
  Monomials product;
  QV_CHECK(multiply(ma, mb, atoms.list.size(), allowance, product));
  return as_sum(product, atoms);
}

// base**n as 1 multiplied by the base n times, each step a distributed product.
PyResult<SymExpr> expand_power(const SymExpr& base, std::uint64_t n, ExpandAllowance& allowance) {
  Atoms atoms;
  if (collect_atoms(base, atoms)) {
    const Monomials mb = as_monomials(base, atoms);
    Monomials power{{Exponents(atoms.list.size(), 0), mpq_class(1)}};
    Monomials next;
    for (std::uint64_t k = 0; k < n; ++k) {
      QV_CHECK(multiply(power, mb, atoms.list.size(), allowance, next));
      std::swap(power, next);
    }
    return as_sum(power, atoms);
  }
  SymExpr power = make_rational(1, 1);
  for (std::uint64_t k = 0; k < n; ++k) {
    QV_TRY(power, distribute(power, base, allowance));
  }
  return power;
}

// Powers of sums up to this exponent are multiplied out; larger ones stay powers of the expanded base.
bool is_expandable_exponent(const SymExpr& e) {
  return is_integer(e) && sgn(e.number) > 0 && e.number <= make_rational(64, 1).number;
}

PyResult<SymExpr> expand(const SymExpr& e, ExpandAllowance& allowance) {
  switch (e.kind) {
    case SymKind::Add: {
      std::vector<SymExpr> terms;
      terms.reserve(e.operands->size());
      for (const SymExpr& term : *e.operands) {
        QV_TRY(auto expanded, expand(term, allowance));
        terms.push_back(std::move(expanded));
      }
      SymExpr sum = sym_add(std::move(terms));
      QV_CHECK(check_term_count(terms_of(sum).size()));
      return sum;
    }
    case SymKind::Mul: {
      SymExpr product = make_rational(1, 1);
      for (const SymExpr& factor : *e.operands) {
        QV_TRY(auto expanded, expand(factor, allowance));
        QV_TRY(product, expand_product(product, expanded, allowance));
      }
      return product;
    }
    case SymKind::Pow: {
      QV_TRY(SymExpr base, expand(*e.base, allowance));
      if (base.kind == SymKind::Add && is_expandable_exponent(*e.exponent)) {
        return expand_power(base, e.exponent->number.get_num().get_ui(), allowance);
      }
      return sym_pow(std::move(base), *e.exponent);
    }
    case SymKind::Func: {
      QV_TRY(auto argument, expand(*e.argument, allowance));
      return sym_apply(e.func, std::move(argument));
    }
    default: return sym_clone(e);
  }
}

}  // namespace

PyResult<SymExpr> sym_expand_product(const SymExpr& a, const SymExpr& b) {
  ExpandAllowance allowance;
  return expand_product(a, b, allowance);
}

PyResult<SymExpr> sym_expand(const SymExpr& e) {
  ExpandAllowance allowance;
  return expand(e, allowance);
}

}  // namespace qv
