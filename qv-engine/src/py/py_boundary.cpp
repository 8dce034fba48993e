/*
 * Converts values at the edge of the engine: native arguments become PyValues on the way in, and
 * PyValues become JSON on the way out. The inward direction is one visit over the argument
 * variant. The outward direction starts at depth 0 and recurses through to_json, whose container
 * helpers pass each element back to it one level deeper. Nothing here returns an error: a value
 * without a JSON form becomes an empty json::Value, and excessive nesting ends in internal_fault.
 */
#include "qv/py_boundary.hpp"

#include <cmath>

#include "qv/py_fraction.hpp"
#include "qv/py_mpf.hpp"
#include "qv/py_repr.hpp"
#include "qv/sym.hpp"

namespace qv {

PyValue arg_to_value(const ArgValue& arg) {
  return std::visit(
      [](const auto& a) -> PyValue {
        using T = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<T, double>) {
          return PyValue::from_float(a);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return PyValue::from_int(a);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return make_str(a);
        } else if constexpr (std::is_same_v<T, bool>) {
          return PyValue::from_bool(a);
        } else if constexpr (std::is_same_v<T, std::vector<double>>) {
          return make_float_list(a);
        } else if constexpr (std::is_same_v<T, Matrix>) {
          std::vector<PyValue> rows;
          rows.reserve(a.size());
          for (const auto& row : a) rows.push_back(make_float_list(row));
          return make_list(std::move(rows));
        } else {
          // What remains is the edge list. An edge from "a" to "b" with weight 2.5 becomes the
          // tuple ("a", "b", 2.5); without a weight the tuple has two elements, so readers must
          // check its length.
          std::vector<PyValue> edges;
          edges.reserve(a.size());
          for (const GraphEdge& e : a) {
            std::vector<PyValue> parts{make_str(e.from), make_str(e.to)};
            if (e.weight) parts.push_back(PyValue::from_float(*e.weight));
            edges.push_back(make_tuple(std::move(parts)));
          }
          return make_list(std::move(edges));
        }
      },
      arg);
}

namespace {

// JSON has no infinity or NaN, so both give the same empty value as None.
json::Value float_json(double x) {
  if (!std::isfinite(x)) return json::Value();
  return json::Value::number(x == 0.0 ? 0.0 : x);  // -0.0 is written as 0.0
}

json::Value to_json(const PyValue& v, int depth);

json::Value array_of(const std::vector<PyValue>& items, int depth) {
  json::Value out = json::Value::array();
  out.items().reserve(items.size());
  for (const PyValue& item : items) out.push_back(to_json(item, depth + 1));
  return out;
}

template <class B>
json::Value container_array(const PyValue& v, int depth) {
  // The read access stays open while the elements are converted, so nested containers are read
  // inside it.
  auto& box = v.payload<B>();
  ReadAccess read(box);
  return array_of(box.items, depth);
}

json::Value dict_json(const PyValue& v, int depth) {
  auto& box = v.payload<DictBox>();
  ReadAccess read(box);
  json::Value out = json::Value::object();
  for (const auto& [key, value] : box.items) {
    auto text = value_str(key);
    if (!text) internal_fault("a dictionary key nests too deeply to be written");
    out.set(*text, to_json(value, depth + 1));  // a repeated key text keeps its place, takes the last value
  }
  return out;
}

json::Value to_json(const PyValue& v, int depth) {
  // Tested before the switch, so scalars count as a level too. A list that contains itself also
  // ends here instead of exhausting the stack.
  if (depth > kMaxReprDepth) internal_fault("a result nests too deeply to be written as JSON");
  switch (v.tag()) {
    case PyTag::None: return json::Value();
    case PyTag::Bool: return json::Value::boolean(v.as_bool());
    case PyTag::Int: return json::Value::number(v.as_int());
    case PyTag::BigInt: {
      // Passed on as digit text because a double would round a large integer.
      auto digits = bigint_to_decimal(bigint_of(v));
      return digits ? json::Value::number_text(std::move(*digits)) : json::Value();
    }
    case PyTag::Float: return float_json(v.as_float());
    case PyTag::Complex: {
      json::Value out = json::Value::object();
      out.set("re", float_json(v.real()));
      out.set("im", float_json(v.imag()));
      return out;
    }
    // Exactness ends here: 1/3 is written as the nearest double.
    case PyTag::Fraction: return float_json(rational_to_f64(fraction_of(v)));
    case PyTag::Str: return json::Value::string(str_of(v));
    case PyTag::List: return container_array<ListBox>(v, depth);
    case PyTag::Set: return container_array<SetBox>(v, depth);
    case PyTag::Tuple: return array_of(v.payload<TupleBox>().items, depth);
    case PyTag::Dict: return dict_json(v, depth);
    case PyTag::Function: case PyTag::Pattern: case PyTag::Match: return json::Value();
    case PyTag::Expr: {
      const SymExpr& e = expr_of(v);
      // The lookup supplies no value for a symbol, so an expression that depends on one is written
      // as text instead.
      if (auto x = sym_evalf(e, [](const std::string&) { return std::optional<double>(); })) return float_json(*x);
      return json::Value::string(sym_to_string(e));
    }
    // A polynomial is written as text even when it is constant, since no evaluation is tried.
    case PyTag::Poly: return json::Value::string(sym_to_string(poly_as_expr(poly_of(v))));
    case PyTag::Mpf: return float_json(mpf_to_f64(mpf_of(v)));
  }
  return json::Value();
}

}  // namespace

json::Value value_to_json(const PyValue& v) { return to_json(v, 0); }

}  // namespace qv
