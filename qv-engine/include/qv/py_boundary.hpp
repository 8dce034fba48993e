// Values at the engine boundary: procedure arguments in, JSON results out. Both conversions are total.
#pragma once

#include "qv/args.hpp"
#include "qv/json.hpp"
#include "qv/py_value.hpp"

namespace qv {

PyValue arg_to_value(const ArgValue& arg);

// Numbers keep their exact text (a big integer all its digits, up to Python's 4300-digit limit); values
// without a JSON form become null. Nesting deeper than the repr limit (a list that contains itself) stops
// the computation as an engine defect rather than exhausting the stack.
json::Value value_to_json(const PyValue& v);

}  // namespace qv
