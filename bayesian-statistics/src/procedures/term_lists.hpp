// Lists built term by term, as the estimators and designs form them: each term computed in list order
// through the value runtime, then kept as a List or summed once with math.fsum (never a running total).
#pragma once

#include <cstddef>
#include <vector>

#include "qv/py_arith.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_value.hpp"
#include "qv/try.hpp"

namespace bayes {

inline const std::vector<qv::PyValue>& list_items(const qv::PyValue& list) {
  return list.payload<qv::ListBox>().items;
}

// x ** 2 with the Int exponent, so a square beyond the double range is an Overflow error.
inline qv::PyResult<qv::PyValue> square(const qv::PyValue& x) { return qv::py_pow(x, qv::PyValue::from_int(2)); }

// The List [term(0), term(1), …, term(count - 1)]; the first failing term ends it.
template <class Term>
qv::PyResult<qv::PyValue> list_of_terms(std::size_t count, Term term) {
  std::vector<qv::PyValue> terms;
  terms.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    QV_TRY(auto t, term(i));
    terms.push_back(std::move(t));
  }
  return qv::make_list(std::move(terms));
}

// The correctly rounded sum of term(0) … term(count - 1), every term formed before the sum.
template <class Term>
qv::PyResult<qv::PyValue> sum_of_terms(std::size_t count, Term term) {
  QV_TRY(auto terms, list_of_terms(count, term));
  return qv::py_math_fsum(terms);
}

}  // namespace bayes
