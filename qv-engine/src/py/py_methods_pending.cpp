// Method tables not written yet: each refuses every name with its table's error, as for a name it does not
// hold. The tables of lists, tuples, dictionaries, sets, patterns, expressions and polynomials replace this
// file.
#include "qv/py_methods.hpp"

namespace qv {

PyResult<PyValue> call_list_method(const PyValue&, std::string_view name, std::span<const PyValue>) {
  return std::unexpected(unknown_method_error("method .", name));
}
PyResult<PyValue> call_tuple_method(const PyValue&, std::string_view name, std::span<const PyValue>) {
  return std::unexpected(unknown_method_error("method .", name));
}
PyResult<PyValue> call_dict_method(const PyValue&, std::string_view name, std::span<const PyValue>) {
  return std::unexpected(unknown_method_error("method .", name));
}
PyResult<PyValue> call_set_method(const PyValue&, std::string_view name, std::span<const PyValue>) {
  return std::unexpected(unknown_method_error("method set.", name));
}
PyResult<PyValue> call_pattern_method(const PyValue&, std::string_view name, std::span<const PyValue>) {
  return std::unexpected(unknown_method_error("re.", name));
}
PyResult<PyValue> call_expr_method(const PyValue&, std::string_view name, std::span<const PyValue>) {
  return std::unexpected(unknown_method_error("expression method .", name));
}
PyResult<PyValue> call_poly_method(const PyValue&, std::string_view name, std::span<const PyValue>) {
  return std::unexpected(unknown_method_error("polynomial method .", name));
}

}  // namespace qv
