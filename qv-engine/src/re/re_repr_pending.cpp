// The texts of regular-expression values, until the regular-expression module is built (see qv/py_re.hpp).
#include "qv/py_re.hpp"

namespace qv {

std::string pattern_repr(const PyValue&) { internal_fault("regular expressions are not available in this build"); }
std::string match_repr(const PyValue&) { internal_fault("regular expressions are not available in this build"); }

}  // namespace qv
