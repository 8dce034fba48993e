// Regular-expression values (Pattern, Match): for now only the texts that repr() gives them.
#pragma once

#include <string>

#include "qv/py_value.hpp"

namespace qv {

// repr() of a Pattern: "re.compile('…')" with the pattern's source text.
std::string pattern_repr(const PyValue& v);
// repr() of a Match: "<re.Match object; span=(s, e), match='…'>", the span counted in code points.
std::string match_repr(const PyValue& v);

}  // namespace qv
