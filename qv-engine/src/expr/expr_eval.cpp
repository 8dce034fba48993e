#include "qv/expr_eval.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "qv/f64_kernels.hpp"
#include "qv/try.hpp"

namespace qv {

namespace {

using Eval = std::expected<Cx, std::string>;
using EvalBounded = std::expected<BoundedCx, std::string>;

constexpr double kUnit = 0x1p-52;        // rounding unit charged per node
constexpr double kFuncUnit = 0x1p-51;    // rounding charged for a function result
constexpr double kTinyDivisor = 0x1p-1022;
constexpr double kTwoE = 5.43656365691809;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::unexpected<std::string> fail(std::string message) { return std::unexpected(std::move(message)); }

Eval value_at(const ExprTree& tree, const ValueEnv& env, int depth);
EvalBounded bounded_at(const ExprTree& tree, const ValueEnv& env, int depth);

double mag(Cx z) { return std::hypot(z.re, z.im); }

bool is_integer(double c) { return c == std::trunc(c); }

Cx add(Cx a, Cx b) { return {a.re + b.re, a.im + b.im}; }

// Two real factors multiply as reals, so an infinite factor cannot bring a NaN into the imaginary part.
Cx mul(Cx a, Cx b) {
  if (a.im == 0.0 && b.im == 0.0) return {a.re * b.re, 0.0};
  return {a.re * b.re - a.im * b.im, b.re * a.im + a.re * b.im};
}

std::expected<double, std::string> bound_value(const ExprTree& sym, const ValueEnv& env) {
  auto it = env.find(sym.name);
  if (it == env.end()) return fail("no value for " + sym.name);
  return it->second;
}

// The logarithm shared by asin and acos: L = log(iz + sqrt(1 - z²)).
Cx asin_log(double a, double b) {
  // On the real axis the imaginary part stays +0, which fixes the side of the branch cut.
  Cx w = b == 0.0 ? Cx{1.0 - a * a, 0.0} : Cx{1.0 - (a * a - b * b), -2.0 * a * b};
  Cx s = cx_pow(w, {0.5, 0.0});
  return cx_log({s.re - b, s.im + a});
}

// The function of a Func node applied to its first argument's value (the log of a power is handled apart).
Eval apply_func(TreeFunc func, Cx z) {
  const double a = z.re, b = z.im;
  switch (func) {
    case TreeFunc::Sin: return cx_sin(z);
    case TreeFunc::Cos: return cx_cos(z);
    case TreeFunc::Tan: {
      Cx s = cx_sin(z), c = cx_cos(z);
      double k = c.re * c.re + c.im * c.im;
      return Cx{(s.re * c.re + s.im * c.im) / k, (s.im * c.re - s.re * c.im) / k};
    }
    case TreeFunc::Asin: return cx_asin(z);
    case TreeFunc::Acos: return cx_acos(z);
    case TreeFunc::Atan:
      if (!(b == 0.0)) return fail("complex atan");
      return Cx{std::atan(a), 0.0};
    case TreeFunc::Exp: return cx_exp(z);
    case TreeFunc::Expm1:
      if (!(b == 0.0)) {
        Cx e = cx_exp(z);
        return Cx{e.re - 1.0, e.im};
      }
      return Cx{f64_expm1(a), 0.0};
    case TreeFunc::Log: return cx_log(z);
    case TreeFunc::Log1p:
      if (a > -1.0 && b == 0.0) return Cx{f64_log1p(a), 0.0};
      return cx_log({1.0 + a, b});
    case TreeFunc::Abs: return Cx{std::hypot(a, b), 0.0};
    // The hyperbolic functions are real-only: an imaginary part of the argument is ignored.
    case TreeFunc::Sinh: return Cx{f64_sinh(a), 0.0};
    case TreeFunc::Cosh: return Cx{f64_cosh(a), 0.0};
    case TreeFunc::Tanh: return Cx{f64_tanh(a), 0.0};
    case TreeFunc::LambertW:
    case TreeFunc::LambertWLower: {
      if (std::abs(b) > std::fmax(std::abs(a), 1.0) * 1e-12) return fail("LambertW of a complex number");
      QV_TRY(auto w, lambert_w(a, func == TreeFunc::LambertWLower));
      return Cx{w, 0.0};
    }
  }
  return fail("unknown function");
}

Eval eval_func(const ExprTree& node, const ValueEnv& env, int depth) {
  if (node.children.empty()) return fail("function without an argument");
  const ExprTree& arg = node.children.front();
  if (node.func == TreeFunc::Log && arg.kind == TreeKind::Pow && arg.children.size() == 2) {
    // log(x^y) as y·log(x) for a positive real x and a real y, so that an overflowing power keeps its log.
    QV_TRY(Cx x, value_at(arg.children[0], env, depth + 2));
    QV_TRY(Cx y, value_at(arg.children[1], env, depth + 2));
    if (x.im == 0.0 && x.re > 0.0 && y.im == 0.0) return Cx{y.re * f64_log(x.re), 0.0};
    return cx_log(cx_pow(x, y));
  }
  QV_TRY(Cx z, value_at(arg, env, depth + 1));
  return apply_func(node.func, z);
}

// A power with the exponent 1/3 or -1/3 written as a ratio: the real cube root for a non-negative real base.
std::optional<Eval> eval_cube_root(const ExprTree& base, const ExprTree& exponent, const ValueEnv& env,
                                   int depth) {
  if (exponent.kind != TreeKind::Ratio || exponent.b != 3.0 || (exponent.a != 1.0 && exponent.a != -1.0))
    return std::nullopt;
  QV_TRY(const Cx b, value_at(base, env, depth));
  if (b.im == 0.0 && b.re >= 0.0) {
    double root = std::cbrt(b.re);
    return Cx{exponent.a == 1.0 ? root : 1.0 / root, 0.0};
  }
  return cx_pow(b, {exponent.a / 3.0, 0.0});
}

// Error propagated through a function from its argument's bound; `za` is the argument, `z` the result.
double func_bound(TreeFunc func, Cx za, double ba, Cx z) {
  const double r = za.re;
  switch (func) {
    case TreeFunc::Sin:
    case TreeFunc::Cos:
    case TreeFunc::Abs:
    case TreeFunc::Tanh: return ba;
    case TreeFunc::Tan: {
      double m = mag(z);
      return ba * (m * m + 1.0);
    }
    case TreeFunc::Asin:
    case TreeFunc::Acos: {
      // Near ±1 the derivative blows up; the square-root form bounds the error there. fmin takes the
      // first form when the square root is a NaN.
      double p = 1.0 / std::fmax(std::sqrt(std::abs(1.0 - r * r)), kTinyDivisor);
      return std::fmin(ba * p, std::sqrt(2.0 * ba));
    }
    case TreeFunc::Atan: return ba / (r * r + 1.0);
    case TreeFunc::Exp: return ba * mag(z);
    case TreeFunc::Expm1: return ba * std::fmax(mag(z) + 1.0, f64_exp(r));
    case TreeFunc::Log: return ba / mag(za);
    case TreeFunc::Log1p: return ba / std::fmax(std::abs(r + 1.0), kTinyDivisor);
    case TreeFunc::Sinh:
    case TreeFunc::Cosh: return ba * f64_cosh(r);
    case TreeFunc::LambertW:
    case TreeFunc::LambertWLower: {
      double w = z.re;
      double p = 1.0 / std::fmax(std::abs((w + 1.0) * f64_exp(w)), kTinyDivisor);
      return std::fmin(ba * p, std::sqrt(kTwoE * ba));
    }
  }
  return kInf;
}

EvalBounded bounded_leaf(Cx z) { return BoundedCx{z, mag(z) * kUnit}; }

EvalBounded bounded_add(const ExprTree& node, const ValueEnv& env, int depth) {
  Cx sum{0.0, 0.0};
  double bounds = 0.0, mags = 0.0;
  for (const ExprTree& term : node.children) {
    QV_TRY(BoundedCx t, bounded_at(term, env, depth + 1));
    sum = add(sum, t.value);
    bounds += t.bound;
    mags += mag(t.value);
  }
  return BoundedCx{sum, bounds + kUnit * mags};
}

// Relative errors of the factors add up; a factor of magnitude 0 contributes its absolute bound times the
// magnitude of the other factors instead.
EvalBounded bounded_mul(const ExprTree& node, const ValueEnv& env, int depth) {
  std::vector<BoundedCx> factors;
  factors.reserve(node.children.size());
  for (const ExprTree& factor : node.children) {
    QV_TRY(BoundedCx f, bounded_at(factor, env, depth + 1));
    factors.push_back(f);
  }
  std::vector<double> mags;
  mags.reserve(factors.size());
  Cx product{1.0, 0.0};
  for (const BoundedCx& f : factors) {
    product = mul(product, f.value);
    mags.push_back(mag(f.value));
  }
  double relative = kUnit, absolute = 0.0;
  for (std::size_t k = 0; k < factors.size(); ++k) {
    if (mags[k] > 0.0) {
      relative += factors[k].bound / mags[k];
      continue;
    }
    double others = 1.0;
    for (std::size_t j = 0; j < factors.size(); ++j)
      if (j != k) others *= mags[j];
    absolute += factors[k].bound * others;
  }
  return BoundedCx{product, absolute + relative * mag(product)};
}

EvalBounded bounded_pow(const ExprTree& node, const ValueEnv& env, int depth) {
  if (node.children.size() != 2) return fail("bad power");
  QV_TRY(const BoundedCx base, bounded_at(node.children[0], env, depth + 1));
  QV_TRY(const BoundedCx exponent, bounded_at(node.children[1], env, depth + 1));
  const Cx zb = base.value, ze = exponent.value;
  const double bb = base.bound, be = exponent.bound;
  const Cx z = cx_pow(zb, ze);
  const double mb = mag(zb);
  // A negative power of a base that may be 0 may be arbitrarily large.
  if (ze.re < 0.0 && mb <= bb) return BoundedCx{z, kInf};
  double bound = kUnit * mag(z);
  if (mb > 0.0) {
    bound += (be * std::abs(f64_log(mb)) + bb * mag(ze) / mb) * mag(z);
  } else if (mb == 0.0 && bb > 0.0) {
    bound += f64_pow(bb, std::fmax(ze.re, 0.0));
  }
  return BoundedCx{z, bound};
}

EvalBounded bounded_func(const ExprTree& node, const ValueEnv& env, int depth) {
  if (node.children.empty()) return fail("function without an argument");
  QV_TRY(const BoundedCx arg, bounded_at(node.children.front(), env, depth + 1));
  QV_TRY(const Cx z, value_at(node, env, depth));
  return BoundedCx{z, func_bound(node.func, arg.value, arg.bound, z) + kFuncUnit * mag(z)};
}

// One node's value and bound.
EvalBounded bounded_node(const ExprTree& tree, const ValueEnv& env, int depth) {
  if (depth > kMaxExprDepth) return fail(kTooDeepMessage);
  switch (tree.kind) {
    case TreeKind::Num: return bounded_leaf({tree.a, 0.0});
    case TreeKind::Ratio: return bounded_leaf({tree.a / tree.b, 0.0});
    case TreeKind::Complex: return bounded_leaf({tree.a, tree.b});
    case TreeKind::Sym: {
      QV_TRY(auto v, bound_value(tree, env));
      return bounded_leaf({v, 0.0});
    }
    case TreeKind::Add: return bounded_add(tree, env, depth);
    case TreeKind::Mul: return bounded_mul(tree, env, depth);
    case TreeKind::Pow: return bounded_pow(tree, env, depth);
    case TreeKind::Func: return bounded_func(tree, env, depth);
  }
  return fail("unknown expression node");
}

EvalBounded bounded_at(const ExprTree& tree, const ValueEnv& env, int depth) {
  auto r = bounded_node(tree, env, depth);
  // An infinite bound over an infinite magnitude, or times a zero one, comes out NaN. It means that
  // nothing is known of the value, and a NaN would slip through every "is the bound larger" comparison.
  if (r && std::isnan(r->bound)) r->bound = kInf;
  return r;
}

Eval value_at(const ExprTree& tree, const ValueEnv& env, int depth) {
  if (depth > kMaxExprDepth) return fail(kTooDeepMessage);
  switch (tree.kind) {
    case TreeKind::Num: return Cx{tree.a, 0.0};
    case TreeKind::Ratio: return Cx{tree.a / tree.b, 0.0};
    case TreeKind::Complex: return Cx{tree.a, tree.b};
    case TreeKind::Sym: {
      QV_TRY(const double v, bound_value(tree, env));
      return Cx{v, 0.0};
    }
    case TreeKind::Add: {
      Cx sum{0.0, 0.0};
      for (const ExprTree& term : tree.children) {
        QV_TRY(const Cx t, value_at(term, env, depth + 1));
        sum = add(sum, t);
      }
      return sum;
    }
    case TreeKind::Mul: {
      Cx product{1.0, 0.0};
      for (const ExprTree& factor : tree.children) {
        QV_TRY(const Cx f, value_at(factor, env, depth + 1));
        product = mul(product, f);
      }
      return product;
    }
    case TreeKind::Pow: {
      if (tree.children.size() != 2) return fail("bad power");
      if (auto root = eval_cube_root(tree.children[0], tree.children[1], env, depth + 1)) return *root;
      QV_TRY(const Cx base, value_at(tree.children[0], env, depth + 1));
      QV_TRY(const Cx exponent, value_at(tree.children[1], env, depth + 1));
      return cx_pow(base, exponent);
    }
    case TreeKind::Func: return eval_func(tree, env, depth);
  }
  return fail("unknown expression node");
}

}  // namespace

Cx cx_log(Cx z) {
  if (z.re > 0.0 && z.im == 0.0) return {f64_log(z.re), 0.0};
  return {f64_log(std::hypot(z.re, z.im)), std::atan2(z.im, z.re)};
}

Cx cx_exp(Cx z) {
  double e = f64_exp(z.re);
  if (z.im == 0.0) return {e, 0.0};
  return {std::cos(z.im) * e, std::sin(z.im) * e};
}

Cx cx_sin(Cx z) {
  if (z.im == 0.0) return {std::sin(z.re), 0.0};
  return {std::sin(z.re) * f64_cosh(z.im), f64_sinh(z.im) * std::cos(z.re)};
}

Cx cx_cos(Cx z) {
  if (z.im == 0.0) return {std::cos(z.re), 0.0};
  return {std::cos(z.re) * f64_cosh(z.im), -(f64_sinh(z.im) * std::sin(z.re))};
}

Cx cx_asin(Cx z) {
  if (z.im == 0.0 && std::abs(z.re) <= 1.0) return {std::asin(z.re), 0.0};
  Cx l = asin_log(z.re, z.im);
  return {l.im, -l.re};
}

Cx cx_acos(Cx z) {
  if (z.im == 0.0 && std::abs(z.re) <= 1.0) return {std::acos(z.re), 0.0};
  Cx l = asin_log(z.re, z.im);
  return {kHalfPi - l.im, l.re};
}

Cx cx_pow(Cx z, Cx w) {
  const double a = z.re, b = z.im, c = w.re, d = w.im;
  if (b == 0.0 && d == 0.0) {
    if (a > 0.0 || is_integer(c)) return {f64_pow(a, c), 0.0};
    if (a == 0.0) return {c > 0.0 ? 0.0 : kInf, 0.0};
  }
  if (b == 0.0 && a == 0.0) return {c > 0.0 ? 0.0 : kNaN, 0.0};
  Cx l = cx_log(z);
  if (d == 0.0 && l.im == 0.0) return {f64_exp(c * l.re), 0.0};
  double m = f64_exp(c * l.re - d * l.im);
  double t = l.re * d + c * l.im;
  if (t == 0.0) return {m, 0.0};
  return {m * std::cos(t), m * std::sin(t)};
}

// |z| without undue overflow or underflow, each square formed exactly.
double complex_magnitude(Cx z) {
  double a = std::fabs(z.re), b = std::fabs(z.im);
  if (std::isinf(a) || std::isinf(b)) return HUGE_VAL;
  if (std::isnan(a) || std::isnan(b)) return kNaN;
  if (a < b) std::swap(a, b);
  if (b == 0.0) return a;
  int ea = 0, eb = 0;
  std::frexp(a, &ea);
  std::frexp(b, &eb);
  if (ea - eb > 64) return a + b;
  double scale = 1.0;
  if (a > 6.703903964971298e153) {
    scale = 0x1p700;
    a *= 0x1p-700;
    b *= 0x1p-700;
  } else if (b < 3.4395525670743494e-136) {
    scale = 0x1p-700;
    a *= 0x1p700;
    b *= 0x1p700;
  }
  // Dekker's exact square: x*x = hi + lo with the split factor 2^27 + 1.
  auto exact_square = [](double x, double& hi, double& lo) {
    double c = 134217729.0 * x;
    double xh = c - (c - x), xl = x - xh;
    hi = x * x;
    lo = ((xh * xh - hi) + 2.0 * xh * xl) + xl * xl;
  };
  double ah, al, bh, bl;
  exact_square(a, ah, al);
  exact_square(b, bh, bl);
  return std::sqrt(((al + bl) + bh) + ah) * scale;
}

std::expected<Cx, std::string> eval_tree(const ExprTree& tree, const ValueEnv& env) {
  return value_at(tree, env, 0);
}

// Same values as eval_tree except that every power goes through cx_pow (no real cube root).
std::expected<BoundedCx, std::string> eval_tree_bounded(const ExprTree& tree, const ValueEnv& env) {
  return bounded_at(tree, env, 0);
}

}  // namespace qv
