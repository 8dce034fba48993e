#include <cstdio>
#include <utility>

#include "qv/py_error.hpp"
#include "qv/utf8.hpp"

namespace qv {

const char* py_error_kind_name(PyErrorKind kind) {
  switch (kind) {
    case PyErrorKind::Value: return "Value";
    case PyErrorKind::ZeroDivision: return "ZeroDivision";
    case PyErrorKind::Overflow: return "Overflow";
    case PyErrorKind::Type: return "Type";
    case PyErrorKind::Key: return "Key";
    case PyErrorKind::Index: return "Index";
    case PyErrorKind::Unsupported: return "Unsupported";
    case PyErrorKind::Other: return "Other";
  }
  return "Other";
}

namespace {
bool kind_has_text(PyErrorKind kind) {
  return kind != PyErrorKind::ZeroDivision && kind != PyErrorKind::Overflow && kind != PyErrorKind::Index;
}
}  // namespace

std::string debug_py_error(const PyError& e) {
  std::string out = py_error_kind_name(e.kind);
  if (!kind_has_text(e.kind)) return out;
  out += "(\"";
  std::size_t pos = 0;
  while (pos < e.text.size()) {
    const std::size_t start = pos;
    const char32_t cp = utf8_next(e.text, pos);
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case 0: out += "\\0"; break;
      default:
        if (is_unicode_printable(cp)) {
          out.append(e.text, start, pos - start);
        } else {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
          out += buf;
        }
    }
  }
  out += "\")";
  return out;
}

void internal_fault(const char* what) { throw InternalFault(what); }

namespace {
struct WorkBudget {
  std::uint64_t counter = 0;
  std::uint64_t limit = kNoWorkLimit;
  bool limit_hit = false;
};
thread_local WorkBudget t_budget;
}  // namespace

PyResult<void> tick_work_budget() {
  WorkBudget& b = t_budget;
  // The counter saturates rather than wrapping, so "above the limit" stays true once reached.
  if (b.counter != UINT64_MAX) ++b.counter;
  if (b.counter > b.limit) {
    b.limit_hit = true;
    return std::unexpected(PyError::unsupported("work limit"));
  }
  return {};
}

std::uint64_t read_work_counter() { return t_budget.counter; }
void set_work_limit(std::uint64_t limit) { t_budget.limit = limit; }
void reset_work_limit() { t_budget.limit = kNoWorkLimit; }
void clear_work_limit_hit() { t_budget.limit_hit = false; }
bool take_work_limit_hit() { return std::exchange(t_budget.limit_hit, false); }

}  // namespace qv
