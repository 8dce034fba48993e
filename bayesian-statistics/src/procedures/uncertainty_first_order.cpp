// First-order propagation of standard uncertainties: a weighted sum of independent inputs, the product and
// quotient of two inputs (independent or correlated), a power and a power-law product, a linear combination
// of correlated inputs, and one of eight named functions of one input. Every formula is written in absolute
// form with the sensitivities (partial derivatives) of the result, so zero and negative values need no
// special case where the relative form would divide by them.
#include <array>
#include <string>
#include <vector>

#include "bayes/frame.hpp"
#include "bayes/procedures.hpp"
#include "bayes/readers.hpp"
#include "bayes/uncertainty_checks.hpp"
#include "body_support.hpp"
#include "qv/py_arith.hpp"
#include "qv/py_builtins.hpp"
#include "qv/py_compare.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_math.hpp"
#include "qv/py_repr.hpp"
#include "qv/try.hpp"

namespace bayes {

using qv::PyError;

namespace {

const std::vector<PyValue>& items(const PyValue& list) { return list.payload<qv::ListBox>().items; }

PyValue flt(double x) { return PyValue::from_float(x); }
PyValue integer(std::int64_t i) { return PyValue::from_int(i); }

std::unexpected<PyError> refuse(const char* message) { return std::unexpected(PyError::value(message)); }

PyResult<PyValue> square(const PyValue& x) { return qv::py_pow(x, integer(2)); }

// math.sqrt(max(0.0, variance)): a variance that rounds below zero (a correlation near -1, cancelling
// terms) gives 0.0 rather than a domain error. A NaN variance comes from a term that overflowed to infinity
// and met a zero factor or an opposite infinity; max would make it 0.0, an uncertainty that is plainly
// wrong, so it fails as the overflow it is.
PyResult<PyValue> root_of_variance(const PyValue& variance) {
  QV_TRY(auto nan, qv::py_math_call("isnan", variance));
  if (qv::py_truthy(nan)) return std::unexpected(PyError::overflow());
  const std::array<PyValue, 2> clamp{flt(0.0), variance};
  QV_TRY(auto kept, qv::py_min_max(clamp, true));
  return qv::py_math_call("sqrt", kept);
}

// True when some entry is below 0 (or, with `or_zero`, at most 0), every entry compared with the Int 0.
PyResult<bool> any_negative(const PyValue& list, bool or_zero) {
  return any_flagged(list, [or_zero](const PyValue& x) {
    return or_zero ? qv::py_le(x, integer(0)) : qv::py_lt(x, integer(0));
  });
}

// The exactly rounded sum of the terms.
PyResult<PyValue> exact_sum(std::vector<PyValue> terms) { return qv::py_math_fsum(qv::make_list(std::move(terms))); }

// fsum of c_i * x_i over the pairs, in list order.
PyResult<PyValue> weighted_sum(const PyValue& c, const PyValue& x) {
  std::vector<PyValue> terms;
  for (std::size_t i = 0; i < items(c).size(); ++i) {
    QV_TRY(auto t, qv::py_mul(items(c)[i], items(x)[i]));
    terms.push_back(std::move(t));
  }
  return exact_sum(std::move(terms));
}

// The lists of a linear combination: the values (n >= 1 of them), their uncertainties, and the
// coefficients, n Floats 1.0 when none are given.
struct LinearInputs {
  PyValue x, n, u, c;
};
PyResult<LinearInputs> read_linear_inputs(const PyValue& values, const PyValue& uncertainties,
                                          const PyValue& coefficients) {
  QV_TRY(auto x, read_number_list(values, "the values", PyValue::none(), 1));
  QV_TRY(auto n, qv::py_len(x));
  QV_TRY(auto u, read_number_list(uncertainties, "the uncertainties", n, 1));
  QV_TRY(auto c, coefficients.is_none() ? qv::py_mul(qv::make_list({flt(1.0)}), n)
                                        : read_number_list(coefficients, "the coefficients", n, 1));
  return LinearInputs{std::move(x), std::move(n), std::move(u), std::move(c)};
}

// The diagonal of a correlation matrix is 1 within 1e-12 and every other entry lies in [-1, 1]; those are
// looked at only when the diagonal passes. A diagonal entry just above 1 is 1 up to rounding (a matrix
// computed from data), so the range test leaves the diagonal to the tolerance.
PyResult<bool> correlation_in_range(const PyValue& R) {
  const std::vector<PyValue>& rows = items(R);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QV_TRY(auto off, qv::py_sub(items(rows[i])[i], integer(1)));
    QV_TRY(auto gap, qv::py_abs(off));
    QV_TRY(auto bad, qv::py_lt(flt(1e-12), gap));
    if (bad) return false;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows.size(); ++j) {
      if (i == j) continue;
      QV_TRY(auto size, qv::py_abs(items(rows[i])[j]));
      QV_TRY(auto bad, qv::py_lt(integer(1), size));
      if (bad) return false;
    }
  }
  return true;
}

// --- Named functions ---

// The names in the order the refusal lists them; a constant List made once per thread.
PyValue function_names() {
  thread_local const PyValue names = qv::make_list({qv::make_str("exp"), qv::make_str("ln"), qv::make_str("log10"),
                                                    qv::make_str("sqrt"), qv::make_str("sin"), qv::make_str("cos"),
                                                    qv::make_str("tan"), qv::make_str("reciprocal")});
  return names;
}

PyResult<PyValue> math(qv::MathFunction function, const PyValue& x) { return qv::py_math_call(function, x); }

// The tuple (f(x), f'(x)), the value computed first.
PyResult<PyValue> value_and_slope(PyResult<PyValue> f, const auto& slope) {
  QV_TRY(auto value, std::move(f));
  QV_TRY(auto d, slope());
  return qv::make_tuple({std::move(value), std::move(d)});
}

using PairOf = PyResult<PyValue> (*)(const PyValue& x);

// (f(x), f'(x)) of each named function, in the order of function_names().
constexpr PairOf kFunctionPairs[] = {
    [](const PyValue& x) { return value_and_slope(math("exp", x), [&] { return math("exp", x); }); },
    [](const PyValue& x) {
      return value_and_slope(math("log", x), [&] { return qv::py_truediv(integer(1), x); });
    },
    [](const PyValue& x) {
      return value_and_slope(math("log10", x), [&]() -> PyResult<PyValue> {
        QV_TRY(auto ln10, math("log", integer(10)));
        QV_TRY(auto scaled, qv::py_mul(x, ln10));
        return qv::py_truediv(integer(1), scaled);
      });
    },
    [](const PyValue& x) {
      return value_and_slope(math("sqrt", x), [&]() -> PyResult<PyValue> {
        QV_TRY(auto root, math("sqrt", x));
        return qv::py_truediv(flt(0.5), root);
      });
    },
    [](const PyValue& x) { return value_and_slope(math("sin", x), [&] { return math("cos", x); }); },
    [](const PyValue& x) {
      return value_and_slope(math("cos", x), [&]() -> PyResult<PyValue> {
        QV_TRY(auto s, math("sin", x));
        return qv::py_neg(s);
      });
    },
    [](const PyValue& x) {
      return value_and_slope(math("tan", x), [&]() -> PyResult<PyValue> {
        QV_TRY(auto c, math("cos", x));
        QV_TRY(auto c2, square(c));
        return qv::py_truediv(integer(1), c2);
      });
    },
    [](const PyValue& x) {
      return value_and_slope(qv::py_truediv(integer(1), x), [&]() -> PyResult<PyValue> {
        QV_TRY(auto x2, square(x));
        return qv::py_truediv(integer(-1), x2);
      });
    },
};

// A dictionary from each function name to a callable of no arguments that gives (f(x), f'(x)) at this x.
PyValue function_table(const PyValue& x) {
  const PyValue listed = function_names();
  const std::vector<PyValue>& names = items(listed);
  std::vector<std::pair<PyValue, PyValue>> entries;
  entries.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const PairOf pair_of = kFunctionPairs[i];
    entries.emplace_back(names[i], qv::make_function([x, pair_of](std::span<const PyValue>) { return pair_of(x); }));
  }
  return qv::make_dict(std::move(entries));
}

// "exp, ln, log10, sqrt, sin, cos, tan, reciprocal".
std::string joined_function_names() {
  std::string text;
  const PyValue names = function_names();
  for (const PyValue& name : items(names)) {
    if (!text.empty()) text += ", ";
    text += qv::value_str(name).value_or("");
  }
  return text;
}

}  // namespace

// --- Weighted sum of independent inputs ---

PyResult<PyValue> uncertainty_sum(const PyValue& kwargs) {
  QV_TRY(auto values, required_input(kwargs, "values"));
  QV_TRY(auto uncertainties, required_input(kwargs, "uncertainties"));
  QV_TRY(auto coefficients, optional_input(kwargs, "coefficients"));
  QV_TRY(auto in, read_linear_inputs(values, uncertainties, coefficients));
  QV_TRY(auto negative, any_negative(in.u, false));
  if (negative) return refuse("standard uncertainties must not be negative");

  QV_TRY(auto value, weighted_sum(in.c, in.x));
  std::vector<PyValue> squares;
  for (std::size_t i = 0; i < items(in.c).size(); ++i) {
    QV_TRY(auto cu, qv::py_mul(items(in.c)[i], items(in.u)[i]));
    QV_TRY(auto sq, square(cu));
    squares.push_back(std::move(sq));
  }
  QV_TRY(auto variance, exact_sum(std::move(squares)));
  QV_TRY(auto uncertainty, qv::py_math_call("sqrt", variance));
  return round_result(qv::make_dict({{text("value"), value}, {text("uncertainty"), uncertainty}}));
}

// --- Products and quotients ---

PyResult<PyValue> product_quotient_core(const PyValue& a, const PyValue& ua, const PyValue& b, const PyValue& ub,
                                        const PyValue& rho) {
  QV_TRY(auto A, require_finite(a, "a"));
  QV_TRY(auto B, require_finite(b, "b"));
  QV_TRY(auto uA, require_nonnegative(ua, "u(a)"));
  QV_TRY(auto uB, require_nonnegative(ub, "u(b)"));
  QV_TRY(auto r, require_finite(rho.is_none() ? flt(0.0) : rho, "the correlation"));
  QV_TRY(bool in_range, qv::py_le(integer(-1), r));
  if (in_range) {
    QV_TRY(in_range, qv::py_le(r, integer(1)));
  }
  if (!in_range) return refuse("a correlation coefficient lies between -1 and 1");
  if (qv::py_eq(B, integer(0))) return refuse("b must not be 0 (the quotient a/b)");

  // var_p = ((b ua)^2 + (a ub)^2) + 2 a b rho ua ub: the sensitivities of a*b are b and a.
  QV_TRY(auto b_ua, qv::py_mul(B, uA));
  QV_TRY(auto b_ua2, square(b_ua));
  QV_TRY(auto a_ub, qv::py_mul(A, uB));
  QV_TRY(auto a_ub2, square(a_ub));
  QV_TRY(auto independent_p, qv::py_add(b_ua2, a_ub2));
  QV_TRY(auto cross_p, qv::py_mul(integer(2), A));
  for (const PyValue* factor : {&B, &r, &uA, &uB}) {
    QV_TRY(cross_p, qv::py_mul(cross_p, *factor));
  }
  QV_TRY(auto var_p, qv::py_add(independent_p, cross_p));
  QV_TRY(auto u_product, root_of_variance(var_p));

  // var_q = ((ua / b)^2 + (a ub / b^2)^2) - 2 (a / b^3) rho ua ub: the sensitivities of a/b are 1/b and
  // -a/b^2.
  QV_TRY(auto ua_b, qv::py_truediv(uA, B));
  QV_TRY(auto ua_b2, square(ua_b));
  QV_TRY(auto a_ub_again, qv::py_mul(A, uB));
  QV_TRY(auto b2, square(B));
  QV_TRY(auto a_ub_b2, qv::py_truediv(a_ub_again, b2));
  QV_TRY(auto a_ub_b2_sq, square(a_ub_b2));
  QV_TRY(auto independent_q, qv::py_add(ua_b2, a_ub_b2_sq));
  QV_TRY(auto b3, qv::py_pow(B, integer(3)));
  QV_TRY(auto a_b3, qv::py_truediv(A, b3));
  QV_TRY(auto cross_q, qv::py_mul(integer(2), a_b3));
  for (const PyValue* factor : {&r, &uA, &uB}) {
    QV_TRY(cross_q, qv::py_mul(cross_q, *factor));
  }
  QV_TRY(auto var_q, qv::py_sub(independent_q, cross_q));
  QV_TRY(auto u_quotient, root_of_variance(var_q));

  QV_TRY(auto product, qv::py_mul(A, B));
  QV_TRY(auto quotient, qv::py_truediv(A, B));
  return qv::make_dict({{text("product"), product},
                        {text("u_product"), u_product},
                        {text("quotient"), quotient},
                        {text("u_quotient"), u_quotient}});
}

namespace {

struct ProductInputs {
  PyValue a, ua, b, ub;
};
PyResult<ProductInputs> read_product_inputs(const PyValue& kwargs) {
  ProductInputs in;
  for (auto [name, slot] : {std::pair{"a", &in.a}, {"ua", &in.ua}, {"b", &in.b}, {"ub", &in.ub}}) {
    QV_TRY(*slot, required_input(kwargs, name));
  }
  return in;
}

}  // namespace

PyResult<PyValue> uncertainty_product_quotient(const PyValue& kwargs) {
  QV_TRY(auto in, read_product_inputs(kwargs));
  QV_TRY(auto result, product_quotient_core(in.a, in.ua, in.b, in.ub, flt(0.0)));
  return round_result(result);
}

PyResult<PyValue> uncertainty_product_correlated(const PyValue& kwargs) {
  QV_TRY(auto in, read_product_inputs(kwargs));
  // Declared required, yet an absent correlation reads as 0 (independent inputs).
  const std::array<PyValue, 2> get_args{text("rho"), flt(0.0)};
  QV_TRY(auto rho, qv::py_call_method(kwargs, "get", get_args));
  QV_TRY(auto result, product_quotient_core(in.a, in.ua, in.b, in.ub, rho));
  return round_result(result);
}

// --- Powers and power laws ---

PyResult<PyValue> uncertainty_power(const PyValue& kwargs) {
  QV_TRY(auto x_in, required_input(kwargs, "x"));
  QV_TRY(auto ux_in, required_input(kwargs, "ux"));
  QV_TRY(auto exponent, required_input(kwargs, "exponent"));
  QV_TRY(auto x, require_finite(x_in, "x"));
  QV_TRY(auto ux, require_nonnegative(ux_in, "u(x)"));
  QV_TRY(auto n, require_finite(exponent, "the exponent"));

  // Neither x^n nor x^(n-1) may need a negative power of zero, nor a fractional power of a negative number.
  if (qv::py_eq(x, integer(0))) {
    QV_TRY(auto below_one, qv::py_lt(n, integer(1)));
    if (below_one) return refuse("x must not be 0 for an exponent below 1");
  }
  QV_TRY(auto negative, qv::py_lt(x, integer(0)));
  if (negative) {
    QV_TRY(auto whole, qv::py_int(n));
    if (!qv::py_eq(n, whole)) return refuse("a negative x needs a whole-number exponent");
  }

  QV_TRY(auto value, qv::py_pow(x, n));
  QV_TRY(auto n_less_one, qv::py_sub(n, integer(1)));
  QV_TRY(auto lower_power, qv::py_pow(x, n_less_one));
  QV_TRY(auto slope, qv::py_mul(n, lower_power));
  QV_TRY(auto abs_slope, qv::py_abs(slope));
  QV_TRY(auto uncertainty, qv::py_mul(abs_slope, ux));
  PyValue relative = PyValue::none();
  if (!qv::py_eq(value, integer(0))) {
    QV_TRY(auto size, qv::py_abs(value));
    QV_TRY(relative, qv::py_truediv(uncertainty, size));
  }
  return round_result(qv::make_dict(
      {{text("value"), value}, {text("uncertainty"), uncertainty}, {text("relative_uncertainty"), relative}}));
}

PyResult<PyValue> power_law_core(const PyValue& coefficient, const PyValue& values, const PyValue& exponents,
                                 const PyValue& uncertainties) {
  QV_TRY(auto k, require_finite(coefficient, "the coefficient"));
  QV_TRY(auto x, read_number_list(values, "the values", PyValue::none(), 1));
  QV_TRY(auto n, qv::py_len(x));
  QV_TRY(auto p, read_number_list(exponents, "the exponents", n, 1));
  QV_TRY(auto u, read_number_list(uncertainties, "the uncertainties", n, 1));
  QV_TRY(auto not_positive, any_negative(x, true));
  if (not_positive) return refuse("a power law needs positive values");
  QV_TRY(auto negative, any_negative(u, false));
  if (negative) return refuse("uncertainties must not be negative");

  const std::size_t count = items(x).size();
  std::vector<PyValue> powers;
  for (std::size_t i = 0; i < count; ++i) {
    QV_TRY(auto power, qv::py_pow(items(x)[i], items(p)[i]));
    powers.push_back(std::move(power));
  }
  QV_TRY(auto product, qv::py_math_prod(qv::make_list(std::move(powers))));
  QV_TRY(auto y, qv::py_mul(k, product));
  // Each p_i u_i / x_i is the relative uncertainty of x_i^p_i; the exact k adds none.
  std::vector<PyValue> terms;
  for (std::size_t i = 0; i < count; ++i) {
    QV_TRY(auto pu, qv::py_mul(items(p)[i], items(u)[i]));
    QV_TRY(auto relative, qv::py_truediv(pu, items(x)[i]));
    QV_TRY(auto sq, square(relative));
    terms.push_back(std::move(sq));
  }
  QV_TRY(auto sum, exact_sum(std::move(terms)));
  QV_TRY(auto r, qv::py_math_call("sqrt", sum));
  QV_TRY(auto size, qv::py_abs(y));
  QV_TRY(auto uncertainty, qv::py_mul(size, r));
  return qv::make_dict({{text("value"), y}, {text("uncertainty"), uncertainty}, {text("relative_uncertainty"), r}});
}

PyResult<PyValue> uncertainty_power_law(const PyValue& kwargs) {
  std::array<PyValue, 4> in;
  const char* names[] = {"coefficient", "values", "exponents", "uncertainties"};
  for (std::size_t i = 0; i < in.size(); ++i) {
    QV_TRY(in[i], required_input(kwargs, names[i]));
  }
  QV_TRY(auto result, power_law_core(in[0], in[1], in[2], in[3]));
  return round_result(result);
}

// --- Linear combination of correlated inputs ---

PyResult<PyValue> correlated_linear_uncertainty(const PyValue& values, const PyValue& uncertainties,
                                                const PyValue& correlation, const PyValue& coefficients) {
  QV_TRY(auto in, read_linear_inputs(values, uncertainties, coefficients));
  QV_TRY(auto R, read_matrix(correlation, "the correlation matrix", in.n, in.n));
  QV_TRY(auto negative, any_negative(in.u, false));
  if (negative) return refuse("uncertainties must not be negative");
  QV_TRY(auto in_range, correlation_in_range(R));
  if (!in_range) return refuse("a correlation matrix has ones on the diagonal and entries between -1 and 1");
  QV_CHECK(require_covariance_matrix(R, "the correlation matrix"));

  // u_y^2 = sum over i, j of c_i c_j u_i u_j r_ij, every term kept and summed exactly, so perfectly
  // anti-correlated terms cancel to 0.
  const std::vector<PyValue>& c = items(in.c);
  const std::vector<PyValue>& u = items(in.u);
  std::vector<PyValue> terms;
  terms.reserve(c.size() * c.size());
  for (std::size_t i = 0; i < c.size(); ++i) {
    for (std::size_t j = 0; j < c.size(); ++j) {
      QV_TRY(auto t, qv::py_mul(c[i], c[j]));
      for (const PyValue* factor : {&u[i], &u[j], &items(items(R)[i])[j]}) {
        QV_TRY(t, qv::py_mul(t, *factor));
      }
      terms.push_back(std::move(t));
    }
  }
  QV_TRY(auto variance, exact_sum(std::move(terms)));
  QV_TRY(auto y, weighted_sum(in.c, in.x));
  QV_TRY(auto u_y, root_of_variance(variance));
  return qv::make_dict({{text("value"), y}, {text("uncertainty"), u_y}});
}

PyResult<PyValue> uncertainty_linear_correlated(const PyValue& kwargs) {
  return run_body(kwargs, {{"values"}, {"uncertainties"}, {"correlation"}, {"coefficients", true}},
                  correlated_linear_uncertainty);
}

// --- A named function of one input ---

PyResult<PyValue> named_function_uncertainty(const PyValue& x, const PyValue& ux, const PyValue& function) {
  QV_TRY(auto X, require_finite(x, "x"));
  QV_TRY(auto uX, require_nonnegative(ux, "u(x)"));

  const PyValue needs_positive = qv::make_tuple({qv::make_str("ln"), qv::make_str("log10"), qv::make_str("sqrt")});
  QV_TRY(auto logarithm_or_root, qv::py_contains(needs_positive, function));
  if (logarithm_or_root) {
    QV_TRY(auto not_positive, qv::py_le(X, integer(0)));
    if (not_positive) return std::unexpected(PyError::value(qv::value_str(function).value_or("") + " needs x > 0"));
  }
  if (qv::py_eq(function, text("reciprocal")) && qv::py_eq(X, integer(0))) return refuse("1/x needs x != 0");
  if (qv::py_eq(function, text("tan"))) {
    QV_TRY(auto c, qv::py_math_call("cos", X));
    QV_TRY(auto size, qv::py_abs(c));
    QV_TRY(auto pole, qv::py_lt(size, flt(1e-12)));
    if (pole) return refuse("tan is undefined at this x");
  }
  QV_TRY(auto known, qv::py_contains(function_names(), function));
  if (!known) return std::unexpected(PyError::value("function must be one of " + joined_function_names()));

  QV_TRY(auto closure, qv::py_getitem(function_table(X), function));
  QV_TRY(auto pair, qv::py_call(closure, {}));
  QV_TRY(auto parts, qv::iter_values(pair));
  if (parts.size() != 2) return refuse("unpack");
  QV_TRY(auto slope, qv::py_abs(parts[1]));
  QV_TRY(auto uncertainty, qv::py_mul(slope, uX));
  return qv::make_dict({{text("value"), parts[0]}, {text("uncertainty"), uncertainty}});
}

PyResult<PyValue> uncertainty_function(const PyValue& kwargs) {
  return run_body(kwargs, {{"x"}, {"ux"}, {"function"}}, named_function_uncertainty);
}

}  // namespace bayes
