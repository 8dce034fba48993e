// Keyword dictionaries built by hand, for calling a procedure body directly with values that the engine's
// own input conversion never lets through (a Bool, NaN, an infinity, a ragged matrix, an unknown choice).
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "qv/py_value.hpp"

namespace bayes::testing_support {

inline qv::PyValue floats(std::initializer_list<double> xs) {
  std::vector<qv::PyValue> values;
  for (double x : xs) values.push_back(qv::PyValue::from_float(x));
  return qv::make_list(std::move(values));
}

inline qv::PyValue rows(std::initializer_list<qv::PyValue> rs) { return qv::make_list(std::vector<qv::PyValue>(rs)); }

inline qv::PyValue kwargs(std::initializer_list<std::pair<const char*, qv::PyValue>> entries) {
  std::vector<std::pair<qv::PyValue, qv::PyValue>> pairs;
  for (const auto& [name, value] : entries) pairs.emplace_back(qv::make_str(name), value);
  return qv::make_dict(std::move(pairs));
}

}  // namespace bayes::testing_support
