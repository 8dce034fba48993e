// Derivatives and simultaneous substitution, each rebuilt through the canonical builders so that results come
// out simplified.
#include "qv/sym.hpp"
#include "qv/try.hpp"

namespace qv {

namespace {

// Differentiates expressions and replaces symbols in them, both by recursion over the tree.
// sym_derive charges the work budget and hands over to derive, which applies the sum, product,
// power and chain rules and takes the outer derivative of a function from function_derivative. No
// node is put together directly: every sum, product, power and function value goes through its
// builder, so rules such as the exact values in sym_apply take effect on the results.
SymExpr power_of(SymExpr b, std::int64_t n, std::int64_t d = 1) { return sym_pow(std::move(b), make_rational(n, d)); }

// f'(a) of each function, every value through sym_apply and every power through sym_pow.
SymExpr function_derivative(SymFunc f, const SymExpr& a) {
  auto F = [&a](SymFunc g) { return sym_apply(g, a); };
  const SymExpr one = make_rational(1, 1);
  switch (f) {
    case SymFunc::Sin: return F(SymFunc::Cos);
    case SymFunc::Cos: return sym_neg(F(SymFunc::Sin));
    case SymFunc::Tan: return sym_add_pair(one, power_of(F(SymFunc::Tan), 2));
    case SymFunc::Sec: return sym_mul_pair(F(SymFunc::Sec), F(SymFunc::Tan));
    case SymFunc::Csc: return sym_neg(sym_mul_pair(F(SymFunc::Cot), F(SymFunc::Csc)));
    case SymFunc::Cot: return sym_neg(sym_add_pair(one, power_of(F(SymFunc::Cot), 2)));
    // The last two arguments are the numerator and denominator of the exponent, so this is (1 -
    // a^2)^(-1/2).
    case SymFunc::Asin: return power_of(sym_sub(one, power_of(a, 2)), -1, 2);
    case SymFunc::Acos: return sym_neg(power_of(sym_sub(one, power_of(a, 2)), -1, 2));
    case SymFunc::Atan: return power_of(sym_add_pair(one, power_of(a, 2)), -1);
    case SymFunc::Sinh: return F(SymFunc::Cosh);
    case SymFunc::Cosh: return F(SymFunc::Sinh);
    case SymFunc::Tanh: return sym_sub(one, power_of(F(SymFunc::Tanh), 2));
    case SymFunc::Exp: return F(SymFunc::Exp);
    case SymFunc::Log: return power_of(a, -1);
    // a/|a| is the sign of a real nonzero a.
    case SymFunc::Abs: return sym_mul_pair(a, power_of(F(SymFunc::Abs), -1));
  }
  return make_rational(0, 1);
}

SymExpr derive(const SymExpr& e, std::string_view x) {
  switch (e.kind) {
    case SymKind::Number:
    case SymKind::Pi:
    case SymKind::E: return make_rational(0, 1);
    case SymKind::Symbol: return make_rational(*e.name == x ? 1 : 0, 1);
    // An undefined constant yields nan, not the zero of an ordinary constant, so the derivative of
    // an undefined expression does not pass for a defined one.
    case SymKind::ComplexInfinity:
    case SymKind::NaN: return sym_constant(SymKind::NaN);
    case SymKind::Add: {
      std::vector<SymExpr> terms;
      terms.reserve(e.operands->size());
      for (const SymExpr& term : *e.operands) terms.push_back(derive(term, x));
      return sym_add(std::move(terms));
    }
    case SymKind::Mul: {
      const auto& factors = *e.operands;
      std::vector<SymExpr> terms;
      for (std::size_t i = 0; i < factors.size(); ++i) {
        SymExpr d = derive(factors[i], x);
        // Factors free of x add no term: 3*x*y by x leaves one product, 3*y*1. If all of them are
        // free of x, sym_add receives an empty list.
        if (is_zero(d)) continue;
        std::vector<SymExpr> product;
        product.reserve(factors.size());
        for (std::size_t j = 0; j < factors.size(); ++j) {
          if (j != i) product.push_back(factors[j]);
        }
        product.push_back(std::move(d));
        terms.push_back(sym_mul(std::move(product)));
      }
      return sym_add(std::move(terms));
    }
    case SymKind::Pow: {
      const SymExpr& b = *e.base;
      const SymExpr& p = *e.exponent;
      SymExpr db = derive(b, x);
      SymExpr dp = derive(p, x);
      // The general rule b^p * (p'*log(b) + p*b'/b) is used only if the exponent varies, as in
      // 2^x. A constant exponent takes the plain rule below, which brings in no logarithm: x^3
      // gives 3 * x^2 * 1.
      if (!is_zero(dp)) {
        SymExpr s = sym_add_pair(sym_mul_pair(std::move(dp), sym_apply(SymFunc::Log, b)),
                                 sym_div(sym_mul_pair(p, std::move(db)), b));
        return sym_mul_pair(sym_pow(b, p), std::move(s));
      }
      return sym_mul({p, sym_pow(b, sym_add_pair(p, make_rational(-1, 1))), std::move(db)});
    }
    case SymKind::Func: {
      SymExpr da = derive(*e.argument, x);
      // Stopping here means that the outer derivative, which may be undefined at this argument, is
      // never multiplied by zero.
      if (is_zero(da)) return make_rational(0, 1);
      return sym_mul_pair(function_derivative(e.func, *e.argument), std::move(da));
    }
  }
  return make_rational(0, 1);
}

}  // namespace

PyResult<SymExpr> sym_derive(const SymExpr& e, std::string_view variable) {
  // The budget is charged once for each call, not for each node, and this is the only point where
  // differentiation can report an error.
  QV_CHECK(tick_work_budget());
  return derive(e, variable);
}

// A replacement is returned as it is and not searched again, which makes the substitution
// simultaneous: with x to y and y to x, x + 2*y becomes y + 2*x. If a name occurs twice in the
// pairs, the first one wins.
SymExpr sym_subs(const SymExpr& e, const std::vector<SymSubstitution>& pairs) {
  switch (e.kind) {
    case SymKind::Symbol:
      for (const auto& [name, replacement] : pairs) {
        if (name == *e.name) return replacement;
      }
      return e;
    case SymKind::Add:
    case SymKind::Mul: {
      std::vector<SymExpr> items;
      items.reserve(e.operands->size());
      for (const SymExpr& item : *e.operands) items.push_back(sym_subs(item, pairs));
      return e.kind == SymKind::Add ? sym_add(std::move(items)) : sym_mul(std::move(items));
    }
    case SymKind::Pow: return sym_pow(sym_subs(*e.base, pairs), sym_subs(*e.exponent, pairs));
    // Going through sym_apply lets the new argument reach an exact value, so sin(x) with x
    // replaced by pi becomes 0.
    case SymKind::Func: return sym_apply(e.func, sym_subs(*e.argument, pairs));
    default: return e;
  }
}

}  // namespace qv
