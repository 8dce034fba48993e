// Canonical sums and products: like terms collected with exact coefficients, equal bases collected by
// adding their exponents, and the rules for nan, zoo and zero.
#include <algorithm>
#include <map>

#include "qv/sym.hpp"

namespace qv {

namespace {

// One level is enough: a canonical sum never holds a sum, nor a product a product.
std::vector<SymExpr> flatten(std::vector<SymExpr> items, SymKind kind) {
  // With no nested node of this kind the list goes back unchanged, without building a second
  // vector.
  if (std::ranges::none_of(items, [kind](const SymExpr& e) { return e.kind == kind; })) return items;
  std::vector<SymExpr> flat;
  for (SymExpr& item : items) {
    if (item.kind == kind) {
      flat.insert(flat.end(), item.operands->begin(), item.operands->end());
    } else {
      flat.push_back(std::move(item));
    }
  }
  return flat;
}

bool any_of_kind(const std::vector<SymExpr>& items, SymKind kind) {
  return std::ranges::any_of(items, [kind](const SymExpr& e) { return e.kind == kind; });
}

void sort_canonical(std::vector<SymExpr>& items) {
  std::ranges::stable_sort(items, [](const SymExpr& a, const SymExpr& b) { return sym_cmp(a, b) < 0; });
}

// A rational times each term of a sum, the sum built again.
SymExpr distribute(const mpq_class& c, const SymExpr& sum) {
  std::vector<SymExpr> terms;
  terms.reserve(sum.operands->size());
  for (const SymExpr& u : *sum.operands) terms.push_back(sym_mul({sym_number(c), u}));
  return sym_add(std::move(terms));
}

}  // namespace

// Builds the product node directly instead of going through sym_mul, so t must carry no numeric
// factor of its own: 3 times 2*x would keep both numbers. The builder meets this by passing the
// part that split_coefficient left.
SymExpr scale_term(mpq_class c, SymExpr t) {
  if (sgn(c) == 0) return make_rational(0, 1);
  if (is_number_value(t, 1)) return sym_number(std::move(c));
  if (c == 1) return t;
  // A number is multiplied into a sum, so 2*(x + 1) becomes 2*x + 2.
  if (t.kind == SymKind::Add) return distribute(c, t);
  std::vector<SymExpr> factors;
  factors.push_back(sym_number(std::move(c)));
  if (t.kind == SymKind::Mul) {
    factors.insert(factors.end(), t.operands->begin(), t.operands->end());
  } else {
    factors.push_back(std::move(t));
  }
  return sym_list_node(SymKind::Mul, std::move(factors));
}

// Sorts each term into one of the builder's stores. Nested sums are taken apart by recursion,
// numbers go to constant_, and other finite terms are filed under their coefficient-free part: 2*x
// and then 3*x leave 5 under x.
void SymSumBuilder::add(SymExpr term) {
  switch (term.kind) {
    case SymKind::Add:
      for (const SymExpr& u : *term.operands) add(u);
      return;
    case SymKind::NaN: has_nan_ = true; return;
    case SymKind::ComplexInfinity: ++infinities_; return;
    case SymKind::Number: constant_ += term.number; return;
    default: break;
  }
  auto [c, rest] = split_coefficient(term);
  // try_emplace does nothing when the key is already there, so the new coefficient is added by
  // hand.
  auto [it, inserted] = collected_.try_emplace(std::move(rest), c);
  if (!inserted) it->second += c;
}

// Moves the stores out, so the builder is spent afterwards. The tests run from strongest to
// weakest: nan or two infinities give nan, and a single infinity absorbs every finite term.
SymExpr SymSumBuilder::finish() && {
  if (has_nan_ || infinities_ >= 2) return sym_constant(SymKind::NaN);
  if (infinities_ == 1) return sym_constant(SymKind::ComplexInfinity);
  std::vector<SymExpr> out;
  if (sgn(constant_) != 0) out.push_back(sym_number(std::move(constant_)));
  // Terms that cancelled remain in the map with coefficient 0 and are dropped here; if nothing is
  // left the sum is 0.
  for (auto& [rest, c] : collected_) {
    if (sgn(c) != 0) out.push_back(scale_term(std::move(c), rest));
  }
  if (out.empty()) return make_rational(0, 1);
  // A lone term is returned as itself, so no sum node holds a single operand.
  if (out.size() == 1) return std::move(out.front());
  sort_canonical(out);
  return sym_list_node(SymKind::Add, std::move(out));
}

SymExpr sym_add(std::vector<SymExpr> terms) {
  SymSumBuilder sum;
  for (SymExpr& term : terms) sum.add(std::move(term));
  return std::move(sum).finish();
}

SymExpr sym_mul(std::vector<SymExpr> factors) {
  factors = flatten(std::move(factors), SymKind::Mul);
  if (any_of_kind(factors, SymKind::NaN)) return sym_constant(SymKind::NaN);
  // Needed before the zoo test, because zero times zoo is nan while zoo times other factors is
  // zoo.
  const bool has_zero = std::ranges::any_of(factors, [](const SymExpr& e) { return is_zero(e); });
  if (any_of_kind(factors, SymKind::ComplexInfinity)) {
    return sym_constant(has_zero ? SymKind::NaN : SymKind::ComplexInfinity);
  }
  if (has_zero) return make_rational(0, 1);

  mpq_class coefficient = 1;
  // Exponents gathered per base: x**2*x*x**y files 2, 1 and y under x, and their sum becomes the
  // new exponent.
  std::map<SymExpr, std::vector<SymExpr>, SymLess> powers;
  for (SymExpr& factor : factors) {
    if (is_number(factor)) {
      coefficient *= factor.number;
    } else if (factor.kind == SymKind::Pow) {
      powers[*factor.base].push_back(*factor.exponent);
    } else if (factor.kind == SymKind::Func && factor.func == SymFunc::Exp) {
      // exp(u) is treated as E**u, so exp(x)*E**2 collects both exponents under E.
      powers[sym_constant(SymKind::E)].push_back(*factor.argument);
    } else {
      powers[std::move(factor)].push_back(make_rational(1, 1));
    }
  }

  std::vector<SymExpr> out;
  for (auto& [base, exponents] : powers) {
    // The rebuilt power may collapse to a number, zoo or a product, so its result is sorted out
    // again. Numbers are kept out of the list to leave a single coefficient for the whole product.
    SymExpr p = sym_pow(base, sym_add(std::move(exponents)));
    if (is_number(p)) {
      coefficient *= p.number;
    } else if (p.kind == SymKind::ComplexInfinity) {
      return p;
    } else if (p.kind == SymKind::Mul) {
      for (const SymExpr& u : *p.operands) {
        if (is_number(u)) {
          coefficient *= u.number;
        } else {
          out.push_back(u);
        }
      }
    } else {
      out.push_back(std::move(p));
    }
  }
  // Zero factors have already returned, so a zero here comes from a power that evaluated to zero.
  if (sgn(coefficient) == 0) return make_rational(0, 1);
  sort_canonical(out);

  if (out.empty()) return sym_number(std::move(coefficient));
  if (out.size() == 1) {
    if (coefficient == 1) return std::move(out.front());
    // Distributes only when the sum is the sole remaining factor; 2*(x + 1)*y stays a product. The
    // recursion ends because a canonical sum holds no sums.
    if (out.front().kind == SymKind::Add) return distribute(coefficient, out.front());
    return sym_list_node(SymKind::Mul, {sym_number(std::move(coefficient)), std::move(out.front())});
  }
  // Inserted after sorting, so the number comes first, as in scale_term.
  if (coefficient != 1) out.insert(out.begin(), sym_number(std::move(coefficient)));
  return sym_list_node(SymKind::Mul, std::move(out));
}

SymExpr sym_add_pair(SymExpr a, SymExpr b) {
  std::vector<SymExpr> terms;
  terms.push_back(std::move(a));
  terms.push_back(std::move(b));
  return sym_add(std::move(terms));
}

// Negation multiplies by -1 and thereby reaches into sums, which lets (x + 1) - (x + 1) cancel
// term by term.
SymExpr sym_sub(SymExpr a, SymExpr b) { return sym_add_pair(std::move(a), sym_neg(std::move(b))); }

SymExpr sym_mul_pair(SymExpr a, SymExpr b) {
  std::vector<SymExpr> factors;
  factors.push_back(std::move(a));
  factors.push_back(std::move(b));
  return sym_mul(std::move(factors));
}

SymExpr sym_neg(SymExpr x) { return sym_mul_pair(make_rational(-1, 1), std::move(x)); }

// A divisor becomes a power of -1, so x/x meets the exponents 1 and -1 under the same base.
// combine handles a zero divisor before calling this.
SymExpr sym_div(SymExpr a, SymExpr b) { return sym_mul_pair(std::move(a), sym_pow(std::move(b), make_rational(-1, 1))); }

}  // namespace qv
