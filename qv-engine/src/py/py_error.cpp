/*
 * Renders errors as text and gives access to the work budget. debug_py_error starts from
 * py_error_kind_name and, for kinds that carry a message, appends it quoted and escaped. The work
 * functions share one t_work_budget record; changing its limit leaves a recorded hit standing
 * until it is cleared or taken.
 */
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
  // Reached only when kind holds a value outside the listed enumerators.
  return "Other";
}

namespace {
bool kind_has_text(PyErrorKind kind) {
  return kind != PyErrorKind::ZeroDivision && kind != PyErrorKind::Overflow && kind != PyErrorKind::Index;
}
}  // namespace

std::string debug_py_error(const PyError& e) {
  std::string out = py_error_kind_name(e.kind);
  // These kinds print as the bare name, and any text in e is ignored.
  if (!kind_has_text(e.kind)) return out;
  out += "(\"";
  std::size_t pos = 0;
  while (pos < e.text().size()) {
    // utf8_next moves pos past the character, so start is kept to copy its original bytes
    // unchanged.
    const std::size_t start = pos;
    const char32_t cp = utf8_next(e.text(), pos);
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case 0: out += "\\0"; break;
      default:
        if (is_unicode_printable(cp)) {
          out.append(e.text(), start, pos - start);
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

namespace detail {
void mark_work_limit_hit() { t_work_budget.limit_hit = true; }
}  // namespace detail

std::uint64_t read_work_counter() { return detail::t_work_budget.counter; }
void set_work_limit(std::uint64_t limit) { detail::t_work_budget.limit = limit; }
void reset_work_limit() { detail::t_work_budget.limit = kNoWorkLimit; }
void clear_work_limit_hit() { detail::t_work_budget.limit_hit = false; }
// Reading also clears, so a second call returns false until another hit is marked.
bool take_work_limit_hit() { return std::exchange(detail::t_work_budget.limit_hit, false); }

}  // namespace qv
