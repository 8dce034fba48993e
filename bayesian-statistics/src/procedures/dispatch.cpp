/*
 * Runs a procedure chosen by key and reports what came of it. The key is looked up in a table, the
 * arguments that entry names go to its body, and the result is passed to run_checked, which stores
 * the outputs and then runs the body again to measure how far the two results differ. A Value
 * error becomes an invalid outcome carrying its message, while an unknown key, another error or a
 * result that is not a dictionary leaves the outcome empty. dispatch_procedure also applies the
 * output guards to both runs; dispatch_in does not.
 */
#include "bayes/dispatch.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "bayes/frame.hpp"
#include "bayes/output_guards.hpp"
#include "bayes/procedures.hpp"
#include "qv/py_boundary.hpp"
#include "qv/py_iter.hpp"
#include "qv/py_repr.hpp"

namespace bayes {

using qv::PyError;
using qv::PyErrorKind;
using qv::PyResult;
using qv::PyTag;
using qv::PyValue;

namespace {

// Only the variable's presence counts, so QV_DEBUG=0 also turns the diagnostics on.
bool debug_requested() { return std::getenv("QV_DEBUG") != nullptr; }

// Diagnostic lines of concurrent computations never interleave within a line.
void debug_line(const std::string& line) {
  static std::mutex stderr_lock;
  std::lock_guard lock(stderr_lock);
  std::fputs((line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

PyValue keyword_dict(std::vector<std::pair<PyValue, PyValue>> pairs) { return qv::make_dict(std::move(pairs)); }

}  // namespace

std::string plain_decimal(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  // The longest fixed form, a negative number near 1e-308 with 17 significant digits, takes under
  // 330 characters, so 400 always suffice.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

void run_checked(qv::ProcedureOutcome& outcome, PyResult<PyValue> first, const qv::ArgMap& args,
                 ProcedureBody body, std::string_view guard_key) {
  if (!first) {
    if (first.error().kind == PyErrorKind::Value) {
      outcome = qv::ProcedureInvalid{std::move(first.error().text())};
      return;
    }
    if (debug_requested()) debug_line("internal error: " + qv::debug_py_error(first.error()));
    outcome = std::monostate{};
    return;
  }
  if (!first->is(PyTag::Dict)) {
    outcome = std::monostate{};
    return;
  }

  qv::ProcedureSolved solved;
  {
    auto& box = first->payload<qv::DictBox>();
    // The enclosing block ends this read access before the body runs again.
    qv::ReadAccess read(box);
    solved.outputs.reserve(box.items.size());
    for (const auto& [key, value] : box.items) {
      auto name = qv::value_str(key);
      if (!name) {
        outcome = std::monostate{};
        return;
      }
      solved.outputs.emplace_back(std::move(*name), qv::value_to_json(value));
    }
  }

  std::vector<std::pair<PyValue, PyValue>> pairs;
  pairs.reserve(args.size());
  // Unlike the first run, this one gets every argument, in the order of the map.
  for (const auto& [name, arg] : args) pairs.emplace_back(qv::make_str(name), qv::arg_to_value(arg));
  PyResult<PyValue> second = body(keyword_dict(std::move(pairs)));
  if (!guard_key.empty()) second = guard_outputs(guard_key, std::move(second));

  // Stays NaN when the second run or the comparison fails; the outputs of the first run are still
  // reported.
  double residual = std::nan("");
  std::optional<PyError> check_error;
  if (!second) {
    check_error = second.error();
  } else {
    auto r = result_residual(*second, *first);
    auto as_double = r ? qv::value_to_f64(*r) : PyResult<double>(std::unexpected(r.error()));
    if (as_double) residual = *as_double;
    else check_error = as_double.error();
  }
  if (check_error && debug_requested()) debug_line("check error: " + qv::debug_py_error(*check_error));
  // Written as a negation so that NaN counts as a failed check too: 2e-9 and NaN are logged, 1e-10
  // is not.
  if (!(residual <= 1e-9) && debug_requested()) debug_line("check failed: residual " + plain_decimal(residual));
  solved.residual = residual;
  outcome = std::move(solved);
}

namespace {

// `guarded`: the body's result passes the model's output guards before the checked run.
void dispatch_entry(std::span<const ProcedureEntry> table, qv::ProcedureOutcome& outcome, std::string_view key,
                    const qv::ArgMap& args, bool guarded) {
  const ProcedureEntry* entry = nullptr;
  for (const ProcedureEntry& e : table) {
    if (e.key.size() == key.size() && e.key == key) {
      entry = &e;
      break;
    }
  }
  if (!entry) {
    outcome = std::monostate{};
    return;
  }
  std::vector<std::pair<PyValue, PyValue>> pairs;
  for (std::string_view name : entry->inputs) {
    auto it = args.find(std::string(name));
    // An absent argument is left out, not passed as None, so the body itself applies its default
    // or raises the Key error.
    if (it == args.end()) continue;
    pairs.emplace_back(qv::make_str(name), qv::arg_to_value(it->second));
  }
  PyResult<PyValue> first = entry->body(keyword_dict(std::move(pairs)));
  if (guarded) first = guard_outputs(entry->key, std::move(first));
  // An empty guard key tells run_checked to leave the second result unguarded, matching the first.
  run_checked(outcome, std::move(first), args, entry->body, guarded ? entry->key : std::string_view());
}

}  // namespace

void dispatch_in(std::span<const ProcedureEntry> table, qv::ProcedureOutcome& outcome, std::string_view key,
                 const qv::ArgMap& args) {
  dispatch_entry(table, outcome, key, args, false);
}

void dispatch_procedure(qv::ProcedureOutcome& outcome, std::string_view key, const qv::ArgMap& args) {
  dispatch_entry(procedure_table(), outcome, key, args, true);
}

}  // namespace bayes
