// The root finder for a caller's own tails and density callables, with the runtime's values throughout.
#include "root_finder.hpp"

namespace bayes {

PyResult<PyValue> solve_quantile(const PyValue& tails, const PyValue& density, const PyValue& p, const PyValue& lo,
                                 const PyValue& hi, const PyValue& x0) {
  auto tails_at = [&](const PyValue& x) -> PyResult<std::pair<PyValue, PyValue>> {
    QV_TRY(auto&& pair, qv::py_call(tails, std::span(&x, 1)));
    return detail::unpack_tail_pair(pair);
  };
  auto density_at = [&](const PyValue& x) { return qv::py_call(density, std::span(&x, 1)); };
  return detail::solve_quantile_in(detail::ValueKit{}, tails_at, density_at, p, lo, hi, x0);
}

}  // namespace bayes
