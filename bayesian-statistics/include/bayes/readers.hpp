// The argument readers and validators of the procedures: each checks one input in a fixed order, converts
// it to the form the computation uses, and at the first failed check gives a Value error whose text is the
// caller's label followed by a fixed suffix.
#pragma once

#include <cstdint>
#include <string_view>

#include "qv/py_value.hpp"

namespace bayes {

using qv::PyResult;
using qv::PyValue;

PyResult<PyValue> require_finite(const PyValue& value, std::string_view label);
PyResult<PyValue> require_positive(const PyValue& value, std::string_view label);
PyResult<PyValue> require_whole_at_least(const PyValue& value, std::string_view label, std::int64_t minimum);
PyResult<PyValue> require_probability(const PyValue& value, std::string_view label, bool strict);
PyResult<PyValue> read_level(const PyValue& level);
// `length` is the count the list must have (none: any), `minimum` the least count.
PyResult<PyValue> read_number_list(const PyValue& value, std::string_view label, const PyValue& length,
                                   std::int64_t minimum);
PyResult<PyValue> read_probability_vector(const PyValue& value, std::string_view label, const PyValue& length);
PyResult<PyValue> read_matrix(const PyValue& value, std::string_view label, const PyValue& rows,
                              const PyValue& cols);
PyResult<PyValue> list_mean(const PyValue& values);
// start, start + step, … while below stop (step > 0) or above it (step < 0); nothing for step 0.
PyValue int_range(std::int64_t start, std::int64_t stop, std::int64_t step);

// A value error with the label's text and a suffix.
qv::PyError label_error(std::string_view label, std::string_view suffix);

}  // namespace bayes
