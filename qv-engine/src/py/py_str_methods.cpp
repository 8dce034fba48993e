// The methods of Str values.
#include "qv/py_methods.hpp"

namespace qv {

PyResult<PyValue> call_str_method(const PyValue&, std::string_view name, std::span<const PyValue>) {
  return std::unexpected(unknown_method_error("str.", name));
}

}  // namespace qv
