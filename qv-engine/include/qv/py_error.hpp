// Errors of the value runtime and the per-thread work meter.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <stdexcept>
#include <string>

namespace qv {

// The kinds stand for Python's exception classes; `Unsupported` marks a limit of this runtime and `Other`
// any class without a kind of its own (the text is then the class name, e.g. "ArithmeticError").
enum class PyErrorKind : std::uint8_t { Value, ZeroDivision, Overflow, Type, Key, Index, Unsupported, Other };

// Small, so that a result carrying one costs little more than its value: the kind and a pointer to the text,
// which is allocated only when an error with a text is made.
class PyError {
 public:
  PyErrorKind kind = PyErrorKind::Other;

  PyError() = default;
  PyError(PyErrorKind k, std::string t)
      : kind(k), text_(t.empty() ? nullptr : std::make_unique<std::string>(std::move(t))) {}
  PyError(const PyError& o) : kind(o.kind), text_(o.text_ ? std::make_unique<std::string>(*o.text_) : nullptr) {}
  PyError(PyError&&) noexcept = default;
  PyError& operator=(const PyError& o) {
    PyError copy(o);
    return *this = std::move(copy);
  }
  PyError& operator=(PyError&&) noexcept = default;

  // Empty for ZeroDivision, Overflow and Index.
  const std::string& text() const { return text_ ? *text_ : no_text(); }

  static PyError value(std::string t) { return {PyErrorKind::Value, std::move(t)}; }
  static PyError zero_division() { return {PyErrorKind::ZeroDivision, {}}; }
  static PyError overflow() { return {PyErrorKind::Overflow, {}}; }
  static PyError type(std::string t) { return {PyErrorKind::Type, std::move(t)}; }
  static PyError key(std::string t) { return {PyErrorKind::Key, std::move(t)}; }
  static PyError index() { return {PyErrorKind::Index, {}}; }
  static PyError unsupported(std::string t) { return {PyErrorKind::Unsupported, std::move(t)}; }
  static PyError other(std::string t) { return {PyErrorKind::Other, std::move(t)}; }

  friend bool operator==(const PyError& a, const PyError& b) { return a.kind == b.kind && a.text() == b.text(); }

 private:
  static const std::string& no_text() {
    static const std::string empty;
    return empty;
  }
  std::unique_ptr<std::string> text_;
};

template <class T>
using PyResult = std::expected<T, PyError>;

// The kind's name as diagnostics show it: "Value", "ZeroDivision", …
const char* py_error_kind_name(PyErrorKind kind);

// Diagnostic form for standard error: Value("math domain error"), ZeroDivision, Unsupported("work limit").
std::string debug_py_error(const PyError& e);

// A defect of the engine itself (a share-count overflow, a conflicting access to a container): it is not a
// PyError and stops the whole computation; the edge of the computation reports it as an internal error.
class InternalFault : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

[[noreturn]] void internal_fault(const char* what);

// --- Work meter (per thread) ---
// The operators +, -, *, / and the order comparisons < and <= tick, once per call and before anything else,
// so the work of a computation is counted in those steps; the special functions' counted doubles tick as
// those operators would. Method calls, the other built-ins, powers, equality and sorting do not tick, with
// one exception: the loops of the symbolic algebra whose length the input chooses, where a single call can
// stand for work without bound. Those tick once per step:
//   - each differentiation of diff (a count may be as large as 2**64),
//   - each term product of a distributed product: expansion, polynomial products and powers, and reading an
//     expression as a polynomial,
//   - each node that S builds from the parse tree of a text.
// So the methods expand and diff do not tick as calls, but their steps do, and a caller that armed a limit
// (the figure sampler does, around each sample) can stop them; without a limit, their size limits bound them.
// Callers arm a limit around a computation to bound it.

inline constexpr std::uint64_t kNoWorkLimit = UINT64_MAX;

namespace detail {
struct WorkBudget {
  std::uint64_t counter = 0;
  std::uint64_t limit = kNoWorkLimit;
  bool limit_hit = false;
};
// Constant-initialised, so the hot paths reach it without a thread-local wrapper call.
inline constinit thread_local WorkBudget t_work_budget{};
// Sets the limit-hit flag; kept out of line, off the hot paths.
void mark_work_limit_hit();
}  // namespace detail

// Adds one step; false past the limit, with the limit-hit flag set. For callers that carry an error of their
// own (the special functions' counted doubles) and report the limit as "work limit" later.
[[gnu::always_inline]] inline bool tick_work_budget_within_limit() {
  detail::WorkBudget& b = detail::t_work_budget;
  // The counter saturates rather than wrapping, so "above the limit" stays true once reached.
  if (b.counter != UINT64_MAX) ++b.counter;
  if (b.counter > b.limit) [[unlikely]] {
    detail::mark_work_limit_hit();
    return false;
  }
  return true;
}

// Adds one step; past the limit sets the limit-hit flag and fails with Unsupported "work limit". Inline:
// every arithmetic step and order comparison runs it.
[[gnu::always_inline]] inline PyResult<void> tick_work_budget() {
  if (!tick_work_budget_within_limit()) [[unlikely]] return std::unexpected(PyError::unsupported("work limit"));
  return {};
}
std::uint64_t read_work_counter();
void set_work_limit(std::uint64_t limit);
void reset_work_limit();
void clear_work_limit_hit();
bool take_work_limit_hit();

}  // namespace qv
