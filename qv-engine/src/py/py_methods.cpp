// The one entry point of methods called by name: the receiver's variant picks the table, and the argument
// conventions every table shares.
#include "qv/py_methods.hpp"

#include <string>

#include "qv/py_iter.hpp"
#include "qv/py_re.hpp"

namespace qv {

// Switches on the receiver's tag alone and passes name and arguments on unchanged, leaving it to
// the chosen table to accept or refuse them. The helpers below build the shared refusal and fetch
// arguments, handing failures back as error values.
PyResult<PyValue> py_call_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args) {
  switch (receiver.tag()) {
    case PyTag::Str: return call_str_method(receiver, name, args);
    case PyTag::List: return call_list_method(receiver, name, args);
    case PyTag::Tuple: return call_tuple_method(receiver, name, args);
    case PyTag::Dict: return call_dict_method(receiver, name, args);
    case PyTag::Set: return call_set_method(receiver, name, args);
    case PyTag::Pattern: return call_pattern_method(receiver, name, args);
    case PyTag::Match: return re_match_method(match_of(receiver), name, args);
    case PyTag::Expr: return call_expr_method(receiver, name, args);
    case PyTag::Poly: return call_poly_method(receiver, name, args);
    // These tags have no table: they leave the switch and get the unsupported error, whatever the
    // name.
    case PyTag::None: case PyTag::Bool: case PyTag::Int: case PyTag::BigInt: case PyTag::Float:
    case PyTag::Complex: case PyTag::Fraction: case PyTag::Function: case PyTag::Mpf:
      break;
  }
  return std::unexpected(unknown_method_error("method .", name));
}

// Joined with no separator, so the prefix brings its own punctuation: "method set." and "add" give
// "method set.add".
PyError unknown_method_error(std::string_view prefix, std::string_view name) {
  std::string text(prefix);
  text += name;
  return PyError::unsupported(std::move(text));
}

// The pointer refers into the caller's span and is valid only as long as those values are.
PyResult<const PyValue*> method_arg(std::span<const PyValue> args, std::size_t i, std::string_view name) {
  if (i < args.size()) return &args[i];
  std::string text(name);
  text += "() missing an argument";
  return std::unexpected(PyError::type(std::move(text)));
}

PyResult<std::string_view> text_method_arg(std::span<const PyValue> args, std::size_t i) {
  // The bounds check must come first, since indexing a span past its end is undefined.
  if (i >= args.size()) return std::unexpected(PyError::type("missing argument"));
  if (!args[i].is(PyTag::Str)) return std::unexpected(PyError::type("a str is required"));
  return std::string_view(str_of(args[i]));
}

PyResult<std::int64_t> int_method_arg(const PyValue& arg) { return value_to_i64(arg); }

}  // namespace qv
