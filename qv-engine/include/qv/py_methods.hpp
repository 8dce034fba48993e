// Methods called by name: `py_call_method` picks the method table of the receiver's variant, then the
// method by its exact name (case-sensitive, no aliases). Arguments are positional; a method reads those it
// needs by position and ignores the rest. Method calls never tick the work meter.
//
// Each variant's table is one function below; a name it does not hold fails at once, before any argument
// is looked at (the set table alone expands its arguments first), with Unsupported and the table's prefix
// followed by the name:
//   Str "str.{}"; List, Tuple, Dict and every variant without methods "method .{}"; Set "method set.{}";
//   Pattern "re.{}"; Expr "expression method .{}"; Poly "polynomial method .{}".
// A Match receiver is handed whole to the match-object methods of the re module (`re_match_method`).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "qv/py_value.hpp"
#include "qv/sym.hpp"

namespace qv {

// The method `name` of `receiver` called with `args`. The receiver is read, never consumed; a method that
// changes a List, Dict or Set changes the shared object in place.
PyResult<PyValue> py_call_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);

// --- The tables, one per receiver variant (the receiver's tag must match) ---
PyResult<PyValue> call_str_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);
PyResult<PyValue> call_list_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);
PyResult<PyValue> call_tuple_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);
PyResult<PyValue> call_dict_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);
PyResult<PyValue> call_set_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);
PyResult<PyValue> call_pattern_method(const PyValue& receiver, std::string_view name,
                                      std::span<const PyValue> args);
PyResult<PyValue> call_expr_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);
PyResult<PyValue> call_poly_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);

// The rule behind the expression method has (expand's is sym_expand of the symbolic algebra).
// Whether `sought` is e itself or one of its sub-expressions (structural equality).
bool sym_has(const SymExpr& e, const SymExpr& sought);

// --- Argument conventions shared by every table ---

// Unsupported "{prefix}{name}": the error of a name that a table does not hold, e.g.
// unknown_method_error("str.", "reverse") reads "str.reverse".
PyError unknown_method_error(std::string_view prefix, std::string_view name);

// Argument i, or Type "{name}() missing an argument" when the call has fewer arguments.
PyResult<const PyValue*> method_arg(std::span<const PyValue> args, std::size_t i, std::string_view name);

// Argument i as text: Type "missing argument" when absent, Type "a str is required" when not a Str.
// The view lives as long as the argument.
PyResult<std::string_view> text_method_arg(std::span<const PyValue> args, std::size_t i);

// Integer arguments are read like value_to_i64: Bool as 0 or 1, Int as itself, BigInt Unsupported
// "an integer beyond 64 bits", anything else (floats included) Type "an integer is required".
PyResult<std::int64_t> int_method_arg(const PyValue& arg);

}  // namespace qv
