// Numeric evaluation of formula trees in complex double precision, with an estimate of the absolute error.
//
// A formula whose intermediate values leave the real line still yields a value; solve decides from the
// imaginary part whether the result is real. Arithmetic never fails: division by zero, overflow and invalid
// operations give infinities and NaNs. Failures are short message texts ("no value for x").
#pragma once

#include <expected>
#include <string>
#include <unordered_map>
#include <utility>

#include "qv/expr_tree.hpp"

namespace qv {

// The bindings of tree evaluation: a quantity's name (compared byte for byte) to its value.
using ValueEnv = std::unordered_map<std::string, double>;

// Binds `name`, replacing an existing binding of that name.
inline void insert_named_value(ValueEnv& env, std::string name, double value) {
  env.insert_or_assign(std::move(name), value);
}

struct Cx {
  double re = 0.0;
  double im = 0.0;
};

// A value and a non-negative estimate of its absolute error: +infinity when nothing is known, never NaN.
struct BoundedCx {
  Cx value;
  double bound = 0.0;
};

std::expected<Cx, std::string> eval_tree(const ExprTree& tree, const ValueEnv& env);
std::expected<BoundedCx, std::string> eval_tree_bounded(const ExprTree& tree, const ValueEnv& env);

// |z| without undue overflow or underflow: +infinity when a part is infinite, NaN when a part is NaN,
// otherwise the square root of the exactly formed sum of squares, scaled near the ends of the range.
double complex_magnitude(Cx z);

// Complex kernels of tree evaluation. Exact real arguments stay on the real-valued path, so a real result
// keeps an imaginary part of exactly 0. None fails.
Cx cx_pow(Cx z, Cx w);
Cx cx_log(Cx z);
Cx cx_exp(Cx z);
Cx cx_sin(Cx z);
Cx cx_cos(Cx z);
Cx cx_asin(Cx z);
Cx cx_acos(Cx z);

// The real Lambert W function, the inverse of w·e^w: the principal branch (W >= -1) or, with `lower`, the
// branch -1 (W <= -1). A message when no real value exists or the iteration fails.
std::expected<double, std::string> lambert_w(double x, bool lower);

}  // namespace qv
