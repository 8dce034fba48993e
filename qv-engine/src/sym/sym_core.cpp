// The expression record's own operations: leaves, the total order, symbols and coefficients.
#include <algorithm>
#include <array>

#include "qv/sym.hpp"

namespace qv {

namespace {

// Builds expression records and answers questions about their structure. The kind of a record
// decides which fields may be read: the number, the name, the operand list, the base and exponent,
// or the function and its argument. The node builders store their parts as given without
// simplifying, and the queries recurse by kind. This table is indexed by the value of SymFunc, so
// its order must match the enum for lookups in both directions.
constexpr std::array<const char*, kSymFuncCount> kFuncNames = {
    "sin", "cos", "tan", "sec", "csc", "cot", "asin", "acos", "atan", "sinh", "cosh", "tanh", "exp", "log", "Abs",
};

// Numerator and denominator bits added together: 3/4 counts 2 + 3 = 5. An integer still counts one
// bit for its denominator, and zero counts 2.
std::uint64_t rational_bits(const mpq_class& q) {
  return mpz_sizeinbase(q.get_num_mpz_t(), 2) + mpz_sizeinbase(q.get_den_mpz_t(), 2);
}

}  // namespace

// The rational must already be in canonical form, since comparisons rely on that and nothing is
// reduced here.
SymExpr sym_number(mpq_class q) {
  SymExpr e;
  e.kind = SymKind::Number;
  e.number = std::move(q);
  return e;
}

SymExpr make_rational(std::int64_t numerator, std::int64_t denominator) {
  mpq_class q{mpz_class(numerator), mpz_class(denominator)};
  // Reduces 2/4 to 1/2 and moves a negative sign to the numerator. The denominator must not be
  // zero, because GMP would divide by it.
  q.canonicalize();
  return sym_number(std::move(q));
}

SymExpr sym_symbol(std::string name) {
  SymExpr e;
  e.kind = SymKind::Symbol;
  e.name = Rc<std::string>::make(std::move(name));
  return e;
}

SymExpr sym_constant(SymKind kind) {
  SymExpr e;
  e.kind = kind;
  return e;
}

// Operands are neither sorted nor merged. A Mul must not be empty, because split_coefficient reads
// its first operand.
SymExpr sym_list_node(SymKind kind, std::vector<SymExpr> operands) {
  SymExpr e;
  e.kind = kind;
  e.operands = Rc<std::vector<SymExpr>>::make(std::move(operands));
  return e;
}

SymExpr sym_pow_node(SymExpr base, SymExpr exponent) {
  SymExpr e;
  e.kind = SymKind::Pow;
  e.base = Rc<SymExpr>::make(std::move(base));
  e.exponent = Rc<SymExpr>::make(std::move(exponent));
  return e;
}

SymExpr sym_func_node(SymFunc f, SymExpr argument) {
  SymExpr e;
  e.kind = SymKind::Func;
  e.func = f;
  e.argument = Rc<SymExpr>::make(std::move(argument));
  return e;
}

const char* sym_func_name(SymFunc f) { return kFuncNames[static_cast<std::size_t>(f)]; }

// The match is exact and case-sensitive, so "Abs" is found and "abs" is not.
std::optional<SymFunc> sym_func_by_name(std::string_view name) {
  for (std::size_t i = 0; i < kFuncNames.size(); ++i) {
    if (name == kFuncNames[i]) return static_cast<SymFunc>(i);
  }
  return std::nullopt;
}

// Compares the stored parts directly, so the value must be given in lowest terms with a positive
// denominator; 2/4 would never match.
bool is_number_value(const SymExpr& e, std::int64_t numerator, std::int64_t denominator) {
  return is_number(e) && e.number.get_num() == numerator && e.number.get_den() == denominator;
}

// Orders by kind first and by content only within one kind. Operand lists compare entry by entry,
// and if one is the start of the other, the shorter comes first: x*y sorts before x*y*z.
std::strong_ordering sym_cmp(const SymExpr& a, const SymExpr& b) {
  if (a.kind != b.kind) return a.kind <=> b.kind;
  switch (a.kind) {
    case SymKind::Number: return cmp(a.number, b.number) <=> 0;
    case SymKind::Symbol: return a.name->compare(*b.name) <=> 0;
    case SymKind::Add:
    case SymKind::Mul: {
      const auto& x = *a.operands;
      const auto& y = *b.operands;
      const std::size_t n = std::min(x.size(), y.size());
      for (std::size_t i = 0; i < n; ++i) {
        if (auto c = sym_cmp(x[i], y[i]); c != 0) return c;
      }
      return x.size() <=> y.size();
    }
    case SymKind::Pow: {
      if (auto c = sym_cmp(*a.base, *b.base); c != 0) return c;
      return sym_cmp(*a.exponent, *b.exponent);
    }
    case SymKind::Func: {
      if (a.func != b.func) return a.func <=> b.func;
      return sym_cmp(*a.argument, *b.argument);
    }
    // These kinds have no content to compare, so two nan records are equal here, unlike nan in
    // doubles.
    default: return std::strong_ordering::equal;
  }
}

SymExpr sym_clone(const SymExpr& e) { return e; }

// Adds names in the order they are first met, skipping those already in the list, so one list can
// gather the symbols of several expressions.
void free_symbols(const SymExpr& e, std::vector<std::string>& names) {
  switch (e.kind) {
    case SymKind::Symbol:
      if (std::ranges::find(names, *e.name) == names.end()) names.push_back(*e.name);
      return;
    case SymKind::Add:
    case SymKind::Mul:
      for (const SymExpr& operand : *e.operands) free_symbols(operand, names);
      return;
    case SymKind::Pow:
      free_symbols(*e.base, names);
      free_symbols(*e.exponent, names);
      return;
    case SymKind::Func: free_symbols(*e.argument, names); return;
    default: return;
  }
}

bool has_no_free_symbols(const SymExpr& e) {
  std::vector<std::string> names;
  free_symbols(e, names);
  return names.empty();
}

bool contains_symbol(const SymExpr& e, std::string_view name) {
  std::vector<std::string> names;
  free_symbols(e, names);
  return std::ranges::find(names, name) != names.end();
}

// The two parts multiply back to x: 3 gives (3, 1), x gives (1, x), and 3*x*y gives (3, x*y).
std::pair<mpq_class, SymExpr> split_coefficient(const SymExpr& x) {
  if (is_number(x)) return {x.number, make_rational(1, 1)};
  if (x.kind == SymKind::Mul && is_number(x.operands->front())) {
    const auto& factors = *x.operands;
    // With two factors the second is returned bare, so no product of a single factor arises.
    if (factors.size() == 2) return {factors.front().number, factors[1]};
    SymExpr rest;
    rest.kind = SymKind::Mul;
    rest.operands = Rc<std::vector<SymExpr>>::make(factors.begin() + 1, factors.end());
    return {factors.front().number, std::move(rest)};
  }
  return {mpq_class(1), x};
}

// Judges the written form, not the value. In a sum the first term that is not a number decides:
// with operands 5 and -x it looks negative, with -3 and x it does not.
bool looks_negative(const SymExpr& x) {
  if (split_coefficient(x).first < 0) return true;
  if (x.kind != SymKind::Add) return false;
  for (const SymExpr& term : *x.operands) {
    if (!is_number(term)) return split_coefficient(term).first < 0;
  }
  return false;
}

bool has_undefined(const SymExpr& e) {
  switch (e.kind) {
    case SymKind::ComplexInfinity:
    case SymKind::NaN: return true;
    case SymKind::Add:
    case SymKind::Mul: return std::ranges::any_of(*e.operands, has_undefined);
    case SymKind::Pow: return has_undefined(*e.base) || has_undefined(*e.exponent);
    case SymKind::Func: return has_undefined(*e.argument);
    default: return false;
  }
}

// The size of the largest single number, not a total, with exponents included; an expression
// without numbers gives 0.
std::uint64_t max_number_bits(const SymExpr& e) {
  switch (e.kind) {
    case SymKind::Number: return rational_bits(e.number);
    case SymKind::Add:
    case SymKind::Mul: {
      std::uint64_t most = 0;
      for (const SymExpr& operand : *e.operands) most = std::max(most, max_number_bits(operand));
      return most;
    }
    case SymKind::Pow: return std::max(max_number_bits(*e.base), max_number_bits(*e.exponent));
    case SymKind::Func: return max_number_bits(*e.argument);
    default: return 0;
  }
}

}  // namespace qv
