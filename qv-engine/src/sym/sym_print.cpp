// The one-line text of an expression: "**" for powers, "*" and "/" in products, " + " and " - " between
// the terms of a sum ordered by degree, "sqrt(…)" for square roots, and "pi", "E", "zoo", "nan".
#include <algorithm>

#include "qv/sym.hpp"

namespace qv {

namespace {

// Turns an expression tree into text by recursion: sym_to_string chooses a helper by kind, and the
// sum, product and power helpers call it again for their parts. Parentheses are added by the
// helper that places a nested text, since the nested call does not know its surroundings. The
// expression itself is only read; sorting and regrouping work on pointers or local copies.
std::string integer_text(const mpz_class& n) { return n.get_str(10); }

std::string number_text(const mpq_class& q) {
  if (q.get_den() == 1) return integer_text(q.get_num());
  return integer_text(q.get_num()) + "/" + integer_text(q.get_den());
}

// The degree is rational because exponents may be: x**(1/2) counts 1/2, and 3*x**2*y counts 0 + 2
// + 1 = 3. Functions, nested sums and powers of anything but a symbol count 0.
mpq_class term_degree(const SymExpr& e) {
  switch (e.kind) {
    case SymKind::Symbol: return 1;
    case SymKind::Pow:
      if (e.base->kind == SymKind::Symbol && is_number(*e.exponent)) return e.exponent->number;
      return 0;
    case SymKind::Mul: {
      mpq_class sum = 0;
      for (const SymExpr& factor : *e.operands) sum += term_degree(factor);
      return sum;
    }
    default: return 0;
  }
}

std::string wrapped_if_sum(const SymExpr& e) {
  std::string text = sym_to_string(e);
  return e.kind == SymKind::Add ? "(" + text + ")" : text;
}

// Sorts pointers, so the stored canonical order stays as it is. The list must not be empty,
// because front() is read unconditionally.
std::string sum_text(const std::vector<SymExpr>& terms) {
  std::vector<const SymExpr*> order;
  for (const SymExpr& t : terms) order.push_back(&t);
  std::ranges::stable_sort(order, [](const SymExpr* a, const SymExpr* b) {
    // Highest degree first: 1, x and x**2 come out as "x**2 + x + 1". A term such as x**(-1) has
    // degree -1 and so follows the constant.
    const int by_degree = cmp(term_degree(*a), term_degree(*b));
    if (by_degree != 0) return by_degree > 0;
    // At equal degree a plain number goes last, as in "pi + 2"; other ties keep their canonical
    // order through the stable sort.
    return !is_number(*a) && is_number(*b);
  });
  std::string out = sym_to_string(*order.front());
  for (std::size_t i = 1; i < order.size(); ++i) {
    const std::string text = sym_to_string(*order[i]);
    // A leading minus becomes the separator: x and "-2*y" join as "x - 2*y", with append copying
    // from position 1 on.
    if (text.starts_with('-')) {
      out += " - ";
      out.append(text, 1);
    } else {
      out += " + ";
      out += text;
    }
  }
  return out;
}

// Splits the product into one fraction. For -3/4*x*y**(-1), top holds 3 and x, bottom holds 4 and
// y, and the text is "-3*x/(4*y)".
std::string product_text(const SymExpr& e) {
  auto [c, rest] = split_coefficient(e);
  std::vector<SymExpr> rest_factors;
  if (rest.kind == SymKind::Mul) {
    rest_factors = *rest.operands;
  } else {
    rest_factors.push_back(std::move(rest));
  }
  std::vector<SymExpr> numerator, denominator;
  for (SymExpr& factor : rest_factors) {
    // Only a numeric negative exponent moves a factor below the line; a symbolic one stays in the
    // numerator.
    if (factor.kind == SymKind::Pow && is_number(*factor.exponent) && sgn(factor.exponent->number) < 0) {
      denominator.push_back(sym_pow(*factor.base, sym_number(-factor.exponent->number)));
    } else {
      numerator.push_back(std::move(factor));
    }
  }
  const mpz_class p = abs(c.get_num());
  const mpz_class& q = c.get_den();

  std::vector<std::string> top;
  // A 1 is written only when nothing else stands on top, as in "1/(x*y)".
  if (p != 1 || numerator.empty()) top.push_back(integer_text(p));
  for (const SymExpr& f : numerator) top.push_back(wrapped_if_sum(f));
  std::vector<std::string> bottom;
  if (q != 1) bottom.push_back(integer_text(q));
  for (const SymExpr& f : denominator) bottom.push_back(wrapped_if_sum(f));

  auto join = [](const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
      if (!out.empty()) out += '*';
      out += part;
    }
    return out;
  };
  std::string out = sgn(c) < 0 ? "-" : "";
  out += join(top);
  // Several factors below need parentheses, since "a/b*c" would read as (a/b)*c.
  if (bottom.size() == 1) {
    out += "/" + bottom.front();
  } else if (bottom.size() > 1) {
    out += "/(" + join(bottom) + ")";
  }
  return out;
}

std::string power_text(const SymExpr& b, const SymExpr& e) {
  std::string base = sym_to_string(b);
  // Without parentheses a base of -2 would print as "-2**x", which reads as -(2**x); 1/2 has the
  // same trouble.
  const bool wrap_base = b.kind == SymKind::Add || b.kind == SymKind::Mul || b.kind == SymKind::Pow ||
                         (is_number(b) && (sgn(b.number) < 0 || b.number.get_den() != 1));
  const std::string B = wrap_base ? "(" + base + ")" : base;
  if (!is_number(e)) {
    const bool bare = e.kind == SymKind::Pi || e.kind == SymKind::E || e.kind == SymKind::Symbol;
    return bare ? B + "**" + sym_to_string(e) : B + "**(" + sym_to_string(e) + ")";
  }
  // The root forms use the unwrapped base because the parentheses of sqrt already enclose it.
  if (is_number_value(e, 1, 2)) return "sqrt(" + base + ")";
  if (is_number_value(e, -1)) return "1/" + B;
  if (is_number_value(e, -1, 2)) return "1/sqrt(" + base + ")";
  if (is_integer(e) && sgn(e.number) >= 0) return B + "**" + integer_text(e.number.get_num());
  return B + "**(" + number_text(e.number) + ")";
}

}  // namespace

std::string sym_to_string(const SymExpr& e) {
  switch (e.kind) {
    case SymKind::Number: return number_text(e.number);
    case SymKind::Pi: return "pi";
    case SymKind::E: return "E";
    case SymKind::Symbol: return *e.name;
    case SymKind::ComplexInfinity: return "zoo";
    case SymKind::NaN: return "nan";
    case SymKind::Func: return std::string(sym_func_name(e.func)) + "(" + sym_to_string(*e.argument) + ")";
    case SymKind::Add: return sum_text(*e.operands);
    case SymKind::Mul: return product_text(e);
    case SymKind::Pow: return power_text(*e.base, *e.exponent);
  }
  return {};
}

}  // namespace qv
