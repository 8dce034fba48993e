/*
 * Judges how far the computed value of an expression tree can be relied on, and estimates its
 * decade (log10 of its modulus) and sign when direct evaluation overflows or underflows. The
 * recursive helpers share one scheme: sums try direct evaluation first and then look for a
 * dominating term, products combine their factors, powers and exponentials work from the exponent,
 * and other nodes are evaluated directly. The exported functions start these recursions at depth
 * zero. An empty optional means that no estimate could be made.
 */
#include "qv/expr_checks.hpp"

#include <cmath>
#include <limits>

#include "qv/f64_kernels.hpp"

namespace qv {

namespace {

constexpr double kLn10 = 2.302585092994046;
// A term must exceed every other term of a sum by this many decades to stand for the whole sum: beyond
// 17 decades the others cannot change a double's digits.
constexpr double kDominatingDecades = 17.0;

bool finite(Cx z) { return std::isfinite(z.re) && std::isfinite(z.im); }

// The real value of an exponent or argument that the structural estimates can use.
std::optional<double> real_part(const ExprTree& tree, const ValueEnv& env) {
  auto z = eval_tree(tree, env);
  if (!z || !std::isfinite(z->re) || z->im != 0.0) return std::nullopt;
  return z->re;
}

std::optional<double> sign_of_value(const ExprTree& tree, const ValueEnv& env) {
  auto z = eval_tree(tree, env);
  if (!z || z->im != 0.0 || !std::isfinite(z->re) || z->re == 0.0) return std::nullopt;
  return z->re > 0.0 ? 1.0 : -1.0;
}

// A real exponent or argument with a finite bound: what the stability of a power or exponential rests on.
std::optional<BoundedCx> bounded_real(const ExprTree& tree, const ValueEnv& env) {
  auto z = eval_tree_bounded(tree, env);
  if (!z || z->value.im != 0.0 || !std::isfinite(z->value.re) || !std::isfinite(z->bound)) return std::nullopt;
  return *z;
}

bool is_exp(const ExprTree& tree) {
  return tree.kind == TreeKind::Func && tree.func == TreeFunc::Exp && !tree.children.empty();
}

bool is_pow(const ExprTree& tree) { return tree.kind == TreeKind::Pow && tree.children.size() == 2; }

// Working in logarithms gives a decade to values no double can hold: exp(1000) yields 1000/ln 10,
// about 434.3, and 10^400 yields 400 * 1. A zero has no decade, so a zero factor, or a zero term
// in a sum that cannot be evaluated directly, leaves the result empty.
std::optional<double> decade_at(const ExprTree& tree, const ValueEnv& env, int depth) {
  if (depth > kMaxExprDepth) return std::nullopt;
  if (tree.kind == TreeKind::Add) {
    if (auto direct = tree_magnitude(tree, env)) return direct;
    if (tree.children.empty()) return std::nullopt;
    std::vector<double> decades;
    for (const ExprTree& term : tree.children) {
      auto d = decade_at(term, env, depth + 1);
      if (!d) return std::nullopt;
      decades.push_back(*d);
    }
    double largest = -std::numeric_limits<double>::infinity();
    for (double d : decades) largest = std::fmax(largest, d);
    double second = -std::numeric_limits<double>::infinity();
    int at_largest = 0;
    for (double d : decades) {
      if (d == largest) ++at_largest;
      else second = std::fmax(second, d);
    }
    // Ties need their own count because equal largest terms are left out of second, and they could
    // cancel. For exp(1000) + 1 the decades are 434.3 and 0, so the first stands for the sum. A
    // single term passes, since second stays at minus infinity.
    if (at_largest == 1 && largest - second > kDominatingDecades) return largest;
    return std::nullopt;
  }
  if (tree.kind == TreeKind::Mul) {
    double sum = 0.0;
    for (const ExprTree& factor : tree.children) {
      auto d = decade_at(factor, env, depth + 1);
      if (!d) return std::nullopt;
      sum += *d;
    }
    return sum;
  }
  if (is_pow(tree)) {
    auto exponent = real_part(tree.children[1], env);
    if (!exponent) return std::nullopt;
    auto base = decade_at(tree.children[0], env, depth + 1);
    if (!base) return std::nullopt;
    return *exponent * *base;
  }
  if (is_exp(tree)) {
    auto argument = real_part(tree.children.front(), env);
    if (!argument) return std::nullopt;
    return *argument / kLn10;
  }
  return tree_magnitude(tree, env);
}

// Running past the depth limit counts as unstable, the cautious answer. A sum passes on its own
// error bound, or else needs a decade and stable terms throughout. A product cannot cancel, so its
// factors are judged one by one.
bool stable_at(const ExprTree& tree, const ValueEnv& env, int depth) {
  if (depth > kMaxExprDepth) return false;
  if (tree.kind == TreeKind::Add) {
    if (tree_value_ok(tree, env)) return true;
    if (!decade_at(tree, env, depth)) return false;
    for (const ExprTree& term : tree.children)
      if (!stable_at(term, env, depth + 1)) return false;
    return true;
  }
  if (tree.kind == TreeKind::Mul) {
    for (const ExprTree& factor : tree.children)
      if (!stable_at(factor, env, depth + 1)) return false;
    return true;
  }
  if (is_pow(tree)) {
    auto exponent = bounded_real(tree.children[1], env);
    if (!exponent) return false;
    // With no decade for the base, h = 0 makes the exponent test pass, and the verdict rests on
    // the base's own stability, checked next.
    const double h = decade_at(tree.children[0], env, depth + 1).value_or(0.0);
    if (!stable_at(tree.children[0], env, depth + 1)) return false;
    // The error the exponent carries into the result's decade: at most half a decade, or 1e-9 of it.
    return std::fmax(std::abs(exponent->value.re * h) * 1e-9, 0.5) >= exponent->bound * std::abs(h);
  }
  if (is_exp(tree)) {
    auto argument = bounded_real(tree.children.front(), env);
    if (!argument) return false;
    // The same allowance as for powers, with the argument converted to decades. At argument 1000
    // the bound may reach 0.5 * ln 10, about 1.15; the relative part takes over only beyond 5e8
    // decades.
    return std::fmax(std::abs(argument->value.re / kLn10) * 1e-9, 0.5) >= argument->bound / kLn10;
  }
  return tree_value_ok(tree, env);
}

bool has_log1p_at(const ExprTree& tree, int depth) {
  if (depth > kMaxExprDepth) return false;
  if (tree.kind == TreeKind::Func && tree.func == TreeFunc::Log1p) return true;
  for (const ExprTree& child : tree.children)
    if (has_log1p_at(child, depth + 1)) return true;
  return false;
}

std::optional<double> sign_at(const ExprTree& tree, const ValueEnv& env, int depth) {
  if (depth > kMaxExprDepth) return std::nullopt;
  if (tree.kind == TreeKind::Add) {
    if (auto direct = sign_of_value(tree, env)) return direct;
    auto d = decade_at(tree, env, depth);
    if (!d) return std::nullopt;
    // When one term dominates, decade_at returns that term's decade unchanged, so exact equality
    // finds it again, and its sign is the sign of the sum.
    for (const ExprTree& term : tree.children)
      if (decade_at(term, env, depth + 1) == d) return sign_at(term, env, depth + 1);
    return std::nullopt;
  }
  if (tree.kind == TreeKind::Mul) {
    double product = 1.0;
    for (const ExprTree& factor : tree.children) {
      auto s = sign_at(factor, env, depth + 1);
      if (!s) return std::nullopt;
      product *= *s;
    }
    return product;
  }
  if (is_pow(tree)) {
    auto base = sign_at(tree.children[0], env, depth + 1);
    if (!base) return std::nullopt;
    if (*base > 0.0) return 1.0;
    // A negative base has a real power only for an integer exponent; its parity decides the sign.
    auto exponent = eval_tree(tree.children[1], env);
    if (!exponent || exponent->im != 0.0 || exponent->re != std::trunc(exponent->re)) return std::nullopt;
    // Comparing with zero also suits negative odd exponents, where fmod gives -1 rather than 1.
    return std::fmod(exponent->re, 2.0) == 0.0 ? 1.0 : -1.0;
  }
  if (is_exp(tree)) return 1.0;
  return sign_of_value(tree, env);
}

}  // namespace

bool tree_value_ok(const ExprTree& tree, const ValueEnv& env) {
  auto z = eval_tree_bounded(tree, env);
  if (!z || !finite(z->value) || !std::isfinite(z->bound)) return false;
  // Half the modulus is the limit, so a value of 3 passes with a bound of 1.5 but not 1.6. An
  // exact zero passes only with a zero bound.
  return z->bound <= 0.5 * std::hypot(z->value.re, z->value.im);
}

std::optional<double> tree_magnitude(const ExprTree& tree, const ValueEnv& env) {
  auto z = eval_tree(tree, env);
  if (!z || !finite(*z)) return std::nullopt;
  const double m = std::hypot(z->re, z->im);
  if (m == 0.0) return std::nullopt;
  return f64_log10(m);
}

std::optional<double> tree_decade(const ExprTree& tree, const ValueEnv& env) { return decade_at(tree, env, 0); }

bool tree_is_stable(const ExprTree& tree, const ValueEnv& env) { return stable_at(tree, env, 0); }

bool tree_has_log1p(const ExprTree& tree) { return has_log1p_at(tree, 0); }

std::optional<double> tree_sign(const ExprTree& tree, const ValueEnv& env) { return sign_at(tree, env, 0); }

// Evaluates the terms with name set to x in a copy of the environment, leaving the caller's
// untouched. Returns the sum and the total of the terms' error bounds, or nothing if a term fails
// or is not real and finite. No terms give {0, 0}. The bound itself is not tested for finiteness.
std::optional<std::pair<double, double>> residual_sum_at(const std::vector<ExprTree>& terms, const ValueEnv& env,
                                                         std::string_view name, double x) {
  ValueEnv at = env;
  insert_named_value(at, std::string(name), x);
  double sum = 0.0, bound = 0.0;
  for (const ExprTree& term : terms) {
    auto z = eval_tree_bounded(term, at);
    if (!z || !std::isfinite(z->value.re) || z->value.im != 0.0) return std::nullopt;
    sum += z->value.re;
    bound += z->bound;
  }
  return std::pair{sum, bound};
}

SumAbsorbs tree_sum_absorbs(const ExprTree& tree, const ValueEnv& env) {
  auto d = tree_decade(tree, env);
  // The NaN only fills the slot; callers must test the flag first.
  if (!d) return {false, std::numeric_limits<double>::quiet_NaN()};
  return {true, *d};
}

}  // namespace qv
