// The texts of values: Python's repr() and str(), the repr of a double and of a text, big integers in
// decimal with Python's 4300-digit limit, and numbers shown with a number of significant digits.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <gmpxx.h>
#include <mpfr.h>

#include "qv/py_value.hpp"

namespace qv {

// repr() and str() fail only on nesting deeper than kMaxReprDepth (a list that contains itself, say):
// Other "RecursionError", as Python reports it, rather than exhausting the stack.
inline constexpr int kMaxReprDepth = 1000;
PyResult<std::string> value_repr(const PyValue& v);
PyResult<std::string> value_repr(const PyOpt& v);  // the empty marker reads "None"
PyResult<std::string> value_str(const PyValue& v);
std::string float_repr(double x);
std::string str_repr(std::string_view text);
std::string complex_part_repr(double x);
double mpf_to_f64(mpfr_srcptr v);
// The decimal text, or (unexpected) the text of Python's limit error past 4300 digits.
std::expected<std::string, std::string> bigint_to_decimal(const mpz_class& n);

// A double with P significant digits, exactly as Python's format(x, ".{P}g"); P = 0 counts as 1.
std::string format_sig(double x, unsigned P);

}  // namespace qv
