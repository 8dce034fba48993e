// Function values: exact values of the trigonometric functions at rational multiples of pi, of the inverse
// functions at 0 and ±1, parity rules, exp and log as inverses, and the absolute value.
#include "qv/sym.hpp"

namespace qv {

namespace {

// Gives a function application its exact or simplified value, and leaves it as a plain node when
// no rule fits. sym_apply deals with zoo and nan first, then asks rule_value, which sends each
// function to its value table and parity rules. The parity rules call sym_apply again on the
// negated argument, so they need extract_minus_sign to refuse at least one of x and -x, or the
// recursion would not end. All trigonometric values at multiples of pi come from exact_sin_pi.
std::optional<mpq_class> pi_coefficient(const SymExpr& x) {
  if (x.kind == SymKind::Pi) return mpq_class(1);
  if (is_zero(x)) return mpq_class(0);
  // The number has to be the first factor, so 2/3*pi gives 2/3, while a product with a further
  // factor gives nothing.
  if (x.kind == SymKind::Mul && x.operands->size() == 2 && is_number((*x.operands)[0]) &&
      (*x.operands)[1].kind == SymKind::Pi) {
    return (*x.operands)[0].number;
  }
  return std::nullopt;
}

SymExpr pi_over(std::int64_t d) { return sym_div(sym_constant(SymKind::Pi), make_rational(d, 1)); }

std::optional<SymExpr> trig_value(SymFunc f, const SymExpr& x) {
  const auto q = pi_coefficient(x);
  if (q) {
    auto S = exact_sin_pi(*q);
    // The cosine is read from the sine table a quarter turn on: for q = 1/3 the sum is 5/6, which
    // folds back to 1/6 and gives cos(pi/3) = 1/2.
    auto C = exact_sin_pi(*q + mpq_class(1, 2));
    if (S && C) {
      const auto zoo = [] { return sym_constant(SymKind::ComplexInfinity); };
      switch (f) {
        case SymFunc::Sin: return std::move(*S);
        case SymFunc::Cos: return std::move(*C);
        // The zero test comes before the division, so a pole such as tan(pi/2) becomes zoo and
        // never a quotient by zero.
        case SymFunc::Tan: return is_zero(*C) ? zoo() : sym_div(std::move(*S), std::move(*C));
        case SymFunc::Sec: return is_zero(*C) ? zoo() : sym_div(make_rational(1, 1), std::move(*C));
        case SymFunc::Csc: return is_zero(*S) ? zoo() : sym_div(make_rational(1, 1), std::move(*S));
        case SymFunc::Cot: return is_zero(*S) ? zoo() : sym_div(std::move(*C), std::move(*S));
        default: break;
      }
    }
  }
  // Reached when the angle has no table value. Cosine and secant are even and drop the sign; the
  // other four are odd and carry it outside, so sin(-x) becomes -sin(x).
  if (auto n = extract_minus_sign(x)) {
    if (f == SymFunc::Cos || f == SymFunc::Sec) return sym_apply(f, std::move(*n));
    return sym_neg(sym_apply(f, std::move(*n)));
  }
  return std::nullopt;
}

// Sinh and Tanh share only the zero and sign rules; the values at 1 and -1 belong to Asin (pi/2)
// and Atan (pi/4).
std::optional<SymExpr> odd_inverse_value(SymFunc f, const SymExpr& x) {
  if (is_zero(x)) return make_rational(0, 1);
  if (f == SymFunc::Asin || f == SymFunc::Atan) {
    const std::int64_t d = f == SymFunc::Asin ? 2 : 4;
    if (is_number_value(x, 1)) return pi_over(d);
    if (is_number_value(x, -1)) return sym_neg(pi_over(d));
  }
  if (auto n = extract_minus_sign(x)) return sym_neg(sym_apply(f, std::move(*n)));
  return std::nullopt;
}

std::optional<SymExpr> rule_value(SymFunc f, const SymExpr& x) {
  switch (f) {
    case SymFunc::Sin: case SymFunc::Cos: case SymFunc::Tan:
    case SymFunc::Sec: case SymFunc::Csc: case SymFunc::Cot: return trig_value(f, x);
    case SymFunc::Asin: case SymFunc::Atan: case SymFunc::Sinh: case SymFunc::Tanh: return odd_inverse_value(f, x);
    // The inverse cosine is neither odd nor even, so no sign is taken out here.
    case SymFunc::Acos:
      if (is_zero(x)) return pi_over(2);
      if (is_number_value(x, 1)) return make_rational(0, 1);
      if (is_number_value(x, -1)) return sym_constant(SymKind::Pi);
      return std::nullopt;
    case SymFunc::Cosh:
      if (is_zero(x)) return make_rational(1, 1);
      if (auto n = extract_minus_sign(x)) return sym_apply(f, std::move(*n));
      return std::nullopt;
    case SymFunc::Exp:
      if (is_zero(x)) return make_rational(1, 1);
      if (is_number_value(x, 1)) return sym_constant(SymKind::E);
      if (x.kind == SymKind::Func && x.func == SymFunc::Log) return *x.argument;
      return std::nullopt;
    case SymFunc::Log:
      if (is_number_value(x, 1)) return make_rational(0, 1);
      if (is_zero(x)) return sym_constant(SymKind::ComplexInfinity);
      if (x.kind == SymKind::E) return make_rational(1, 1);
      if (x.kind == SymKind::Func && x.func == SymFunc::Exp) return *x.argument;
      return std::nullopt;
    case SymFunc::Abs:
      if (is_number(x)) return sym_number(abs(x.number));
      if (auto n = extract_minus_sign(x)) return sym_apply(f, std::move(*n));
      if (x.kind == SymKind::Func && x.func == SymFunc::Abs) return x;
      if (x.kind == SymKind::Pow && is_even_integer(*x.exponent)) return x;
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

// Value of sin(q*pi), or nothing if the folded angle is not in the table. For q = -1/4, r becomes
// 7/4, the half turn leaves 3/4 with sign -1, the mirror gives 1/4, and the result is -sqrt(2)/2.
std::optional<SymExpr> exact_sin_pi(const mpq_class& q) {
  mpz_class whole_halves;
  const mpq_class halves = q / 2;
  // Rounding down, not toward zero, is what brings a negative q into the range from 0 up to 2.
  mpz_fdiv_q(whole_halves.get_mpz_t(), halves.get_num_mpz_t(), halves.get_den_mpz_t());
  mpq_class r = q - 2 * mpq_class(whole_halves);  // 0 <= r < 2
  std::int64_t sign = 1;
  if (r >= 1) {
    r -= 1;
    sign = -1;
  }
  // sin(pi - t) equals sin(t), so the table needs entries only up to 1/2.
  if (r > mpq_class(1, 2)) r = 1 - r;
  std::optional<SymExpr> v;
  if (sgn(r) == 0) {
    v = make_rational(0, 1);
  } else if (r == mpq_class(1, 6)) {
    v = make_rational(1, 2);
  } else if (r == mpq_class(1, 4)) {
    v = sym_mul_pair(sym_pow(make_rational(2, 1), make_rational(1, 2)), sym_pow(make_rational(2, 1), make_rational(-1, 1)));
  } else if (r == mpq_class(1, 3)) {
    v = sym_mul_pair(sym_pow(make_rational(3, 1), make_rational(1, 2)), sym_pow(make_rational(2, 1), make_rational(-1, 1)));
  } else if (r == mpq_class(1, 2)) {
    v = make_rational(1, 1);
  } else {
    return std::nullopt;
  }
  return sym_mul_pair(make_rational(sign, 1), std::move(*v));
}

std::optional<SymExpr> extract_minus_sign(const SymExpr& x) {
  if (!looks_negative(x)) return std::nullopt;
  SymExpr n = sym_mul_pair(make_rational(-1, 1), x);
  // Both a sum and its negation can look negative. Then only the one that sorts later is
  // rewritten, which keeps the parity rules from flipping between the two forever.
  if (looks_negative(n) && sym_cmp(n, x) > 0) return std::nullopt;
  return n;
}

SymExpr sym_apply(SymFunc f, SymExpr x) {
  if (x.kind == SymKind::ComplexInfinity) {
    return sym_constant(f == SymFunc::Log || f == SymFunc::Abs ? SymKind::ComplexInfinity : SymKind::NaN);
  }
  if (x.kind == SymKind::NaN) return x;
  // The rules only read x, so it is still whole when none applies and it is moved into the node.
  if (auto v = rule_value(f, x)) return std::move(*v);
  return sym_func_node(f, std::move(x));
}

}  // namespace qv
