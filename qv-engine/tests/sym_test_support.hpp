// Builders and a structural dump shared by the symbolic-algebra tests.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "qv/sym.hpp"

namespace qv::symtest {

// The hazards of huge powers, products and derivative counts run for minutes or abort in GMP when they are
// computed in full; refused or kept unevaluated they take milliseconds (figures in sym_bench). The bound is
// that gap, wide enough for a loaded two-core machine and the sanitizer build.
inline constexpr std::chrono::seconds kHazardBound{5};

inline SymExpr N(const char* rational) {
  mpq_class q(rational);
  q.canonicalize();
  return sym_number(std::move(q));
}
inline SymExpr X() { return sym_symbol("x"); }
inline SymExpr Y() { return sym_symbol("y"); }
inline SymExpr Z() { return sym_symbol("z"); }
inline SymExpr Pi() { return sym_constant(SymKind::Pi); }
inline SymExpr E() { return sym_constant(SymKind::E); }
inline SymExpr Zoo() { return sym_constant(SymKind::ComplexInfinity); }
inline SymExpr Nan() { return sym_constant(SymKind::NaN); }

// Nodes exactly as given, bypassing the canonical builders (to state inputs the builders would change).
inline SymExpr raw_list(SymKind kind, std::vector<SymExpr> items) { return sym_list_node(kind, std::move(items)); }
inline SymExpr raw_pow(SymExpr b, SymExpr x) { return sym_pow_node(std::move(b), std::move(x)); }
inline SymExpr raw_func(SymFunc f, SymExpr a) { return sym_func_node(f, std::move(a)); }

// The tree with every node named: Add[1, Mul[2, x]], Pow(2, 1/2), sin(x), zoo.
inline std::string dump(const SymExpr& e) {
  auto list = [](const char* head, const std::vector<SymExpr>& items) {
    std::string out = head;
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + dump(items[i]);
    return out + ']';
  };
  switch (e.kind) {
    case SymKind::Number: return e.number.get_str();
    case SymKind::Pi: return "pi";
    case SymKind::E: return "E";
    case SymKind::Symbol: return *e.name;
    case SymKind::Add: return list("Add", *e.operands);
    case SymKind::Mul: return list("Mul", *e.operands);
    case SymKind::Pow: return "Pow(" + dump(*e.base) + ", " + dump(*e.exponent) + ")";
    case SymKind::Func: return std::string(sym_func_name(e.func)) + "(" + dump(*e.argument) + ")";
    case SymKind::ComplexInfinity: return "zoo";
    case SymKind::NaN: return "nan";
  }
  return "?";
}

}  // namespace qv::symtest
