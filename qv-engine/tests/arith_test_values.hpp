// Value texts shared by the arithmetic and power tests and their generated oracle tables:
//   True / False, i:<decimal> (an integer, normalised), I:<decimal> (a BigInt result), f:<float>,
//   c:<float>,<float>, q:<num>/<den>, s:<text>, m:<float> (an Mpf), E:<kind> or E:<kind>:<text> (an error).
// Results are compared as texts, so a failure shows both sides readably and a wrong variant (a BigInt
// holding a 64-bit value, a Fraction where an Int belongs) shows as a different text.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include <gmpxx.h>

#include "qv/py_arith.hpp"
#include "qv/py_mpf.hpp"
#include "qv/py_repr.hpp"
#include "qv/py_value.hpp"

namespace qv::test {

inline double float_of_text(std::string_view t) { return std::strtod(std::string(t).c_str(), nullptr); }

// An Mpf operand: nothing in the runtime makes one, so the tests build the box themselves.
inline PyValue make_mpf(double x) {
  auto* box = new MpfBox(53);
  mpfr_set_d(box->v, x, MPFR_RNDN);
  return PyValue::adopt(PyTag::Mpf, box);
}

inline PyValue value_of(std::string_view text) {
  if (text == "True") return PyValue::from_bool(true);
  if (text == "False") return PyValue::from_bool(false);
  const std::string_view body = text.substr(2);
  switch (text[0]) {
    case 'i': case 'I': return int_value_from_big(mpz_class(std::string(body)));
    case 'f': return PyValue::from_float(float_of_text(body));
    case 'm': return make_mpf(float_of_text(body));
    case 'c': {
      const auto comma = body.find(',');
      return PyValue::from_complex(float_of_text(body.substr(0, comma)), float_of_text(body.substr(comma + 1)));
    }
    case 'q': {
      mpq_class q{std::string(body)};
      q.canonicalize();
      return make_fraction(q);
    }
    case 's': return make_str(body);
    default: return PyValue::none();
  }
}

inline std::string text_of(const PyValue& v) {
  switch (v.tag()) {
    case PyTag::Bool: return v.as_bool() ? "True" : "False";
    case PyTag::Int: return "i:" + std::to_string(v.as_int());
    case PyTag::BigInt: return "I:" + bigint_of(v).get_str();
    case PyTag::Float: return "f:" + float_repr(v.as_float());
    case PyTag::Complex: return "c:" + float_repr(v.real()) + "," + float_repr(v.imag());
    case PyTag::Fraction: return "q:" + fraction_of(v).get_num().get_str() + "/" + fraction_of(v).get_den().get_str();
    case PyTag::Str: return "s:" + str_of(v);
    default: return std::string("<") + py_tag_name(v.tag()) + ">";
  }
}

inline std::string text_of(const PyResult<PyValue>& r) {
  if (r) return text_of(*r);
  std::string out = std::string("E:") + py_error_kind_name(r.error().kind);
  if (!r.error().text().empty()) out += ":" + r.error().text();
  return out;
}

inline PyResult<PyValue> apply_op(std::string_view op, const PyValue& a, const PyValue& b) {
  if (op == "+") return py_add(a, b);
  if (op == "-") return py_sub(a, b);
  if (op == "*") return py_mul(a, b);
  if (op == "/") return py_truediv(a, b);
  if (op == "//") return py_floordiv(a, b);
  if (op == "%") return py_mod(a, b);
  if (op == "**") return py_pow(a, b);
  if (op == "+=") return py_iadd(a, b);
  return std::unexpected(PyError::other("unknown operator in test"));
}

struct OpCase {
  const char* a;
  const char* op;
  const char* b;
  const char* want;
};

}  // namespace qv::test
