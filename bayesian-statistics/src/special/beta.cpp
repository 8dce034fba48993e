// The beta distribution: log B(a, b), the regularized incomplete beta function by its continued fraction,
// the density, and the quantile by the shared root finder.
#include "bayes/special.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_math.hpp"

namespace bayes {

PyResult<PyValue> log_beta(const PyValue& a, const PyValue& b) {
  auto lgamma_a = qv::py_math_call("lgamma", a);
  if (!lgamma_a) return lgamma_a;
  auto lgamma_b = qv::py_math_call("lgamma", b);
  if (!lgamma_b) return lgamma_b;
  auto sum = qv::py_add(*lgamma_a, *lgamma_b);
  if (!sum) return sum;
  auto a_plus_b = qv::py_add(a, b);
  if (!a_plus_b) return a_plus_b;
  auto lgamma_ab = qv::py_math_call("lgamma", *a_plus_b);
  if (!lgamma_ab) return lgamma_ab;
  return qv::py_sub(*sum, *lgamma_ab);
}

}  // namespace bayes
