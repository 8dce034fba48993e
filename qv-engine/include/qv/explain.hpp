// Explanation texts with the numbers of one computation filled in: "{out:p}", "{in:x}", "{val:x}" and
// "{unit:x}" placeholders, filled from an explanation context {"inputs": {…}, "outputs": {…}} whose entries
// are {"value": …, "unit": …}. A text with any placeholder that cannot be filled is given up as a whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "qv/json.hpp"

namespace qv {

std::optional<std::string> fill_explanation(std::string_view text, const json::Value& context);
// The display text of one result value (6 significant digits for decimals), or none.
std::optional<std::string> format_result_value(const json::Value& v);

}  // namespace qv
