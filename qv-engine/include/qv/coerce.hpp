// Request inputs before conversion, their quoting in messages, and their conversion to the typed procedure
// arguments that a declared input's type asks for.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "qv/args.hpp"
#include "qv/json.hpp"
#include "qv/pack.hpp"

namespace qv {

// A JSON value kept as JSON (null, a boolean, an array or an object), a text, a 64-bit integer or a double.
using InputValue = std::variant<json::Value, std::string, std::int64_t, double>;

InputValue input_value_from_json(const json::Value& v);

// A refusal carries a message (without a final full stop) or, when empty, only says that the value does not
// have the shape the type needs; the caller words that one.
using Refusal = std::optional<std::string>;
std::expected<ArgValue, Refusal> coerce_input(const ProcedureInput& declared, const InputValue& value);

std::expected<double, std::string> read_number(const InputValue& value, std::string_view symbol);
// Python's float() of a text: white space, one sign, underscores between digits, inf/infinity/nan.
std::optional<double> parse_float_text(std::string_view text);
std::vector<std::string> split_list_text(std::string_view text);
std::optional<std::vector<InputValue>> input_as_list(const InputValue& value);

std::string json_as_python_literal(const json::Value& v);
// A user's text as messages quote it: its first 60 characters, then "…" when there are more.
std::string clipped_text(std::string_view text);
std::string input_literal(const InputValue& value);
// "1,000" and "-12,345.5" without their commas; empty when a comma is anything but a thousands separator
// between groups of three digits ("1,5", "1,00"), so the text is not a number.
std::optional<std::string> without_thousands_separators(std::string_view text);
// The declared bounds of a number input: the refusal of `x` outside [min, max], or empty.
std::optional<std::string> bound_refusal(const ProcedureInput& declared, double x);
std::string input_text(const InputValue& value);
std::string input_list_literal(const std::vector<InputValue>& items);

}  // namespace qv
