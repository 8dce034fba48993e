// The last line of defence between a procedure's arithmetic and a solved answer: a result whose arithmetic
// has left the range where it holds its digits (a probability of 6, a negative divergence, an interval whose
// ends cross) is refused, and the runtime's range failures on ordinary-looking inputs are told to the user as
// a property of the inputs rather than a defect of the engine.
#pragma once

#include <string_view>

#include "qv/py_value.hpp"

namespace bayes {

// A body's result with its outputs checked against their domains: a result outside them becomes a Value
// error that names the output and its value, and a probability off [0, 1] by rounding noise only is clamped.
// Errors pass through `explain_range_failure`.
qv::PyResult<qv::PyValue> guard_outputs(std::string_view key, qv::PyResult<qv::PyValue> first);

// Overflow, division-by-zero and arithmetic-range failures of the runtime, and its "math domain error" and
// "math range error" texts, reworded as Value errors in the user's terms; every other error unchanged.
qv::PyError explain_range_failure(qv::PyError error);

}  // namespace bayes
