// The domain model's native dispatcher: selects a procedure by its key, binds the declared inputs present
// in the argument map into a keyword dictionary, runs the body, and hands the result to the checked run,
// which runs the body a second time and measures the residual between the two results.
#pragma once

#include <span>
#include <string_view>

#include "qv/args.hpp"
#include "qv/py_value.hpp"

namespace bayes {

// A procedure body: takes the keyword dictionary, returns the rounded dictionary of outputs or an error.
using ProcedureBody = qv::PyResult<qv::PyValue> (*)(const qv::PyValue& kwargs);

struct ProcedureEntry {
  std::string_view key;
  std::span<const std::string_view> inputs;  // declared input names, in declaration order
  ProcedureBody body;
};

// The fixed table of every procedure of the model.
std::span<const ProcedureEntry> procedure_table();

// The model's NativeDispatcher: dispatch_in over procedure_table(), each result checked against the
// output guards of the capability before the checked run.
void dispatch_procedure(qv::ProcedureOutcome& outcome, std::string_view key, const qv::ArgMap& args);
// Selects the entry whose key equals `key` byte for byte (none: no result), binds its declared inputs present
// in `args` into a keyword dictionary in declaration order, runs the body and the checked run.
void dispatch_in(std::span<const ProcedureEntry> table, qv::ProcedureOutcome& outcome, std::string_view key,
                 const qv::ArgMap& args);

// Turns a body's first result into the outcome; runs `body` again on every entry of `args` for the residual.
// With a `guard_key` the second result passes the output guards of that capability as the first did.
void run_checked(qv::ProcedureOutcome& outcome, qv::PyResult<qv::PyValue> first, const qv::ArgMap& args,
                 ProcedureBody body, std::string_view guard_key = {});

// The residual in plain decimal form, as the diagnostics write it: 1, 0.5, 0.0000000015, NaN, inf.
std::string plain_decimal(double x);

}  // namespace bayes
