// Computing one capability from its filled-in form: the request text, the solve with its work count, the
// answer read back into what the result panel shows. Runs on a worker thread; never touches the GUI.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/capability_form.hpp"
#include "data/catalog.hpp"
#include "qv/answer.hpp"

namespace desktop {

struct OutputRow {
  std::string symbol;
  std::string meaning;
  std::string display;  // as shown in the row
  std::string exact;    // every digit, for copying
  std::string unit;     // empty for a dimensionless output
  // The output named standing alone, where its meaning leans on the row before it ("its posterior
  // probability"); empty when the meaning stands alone. A row shown by itself shows this instead.
  std::string title;
  friend bool operator==(const OutputRow&, const OutputRow&) = default;
};

struct ComputeResult {
  std::string outcome;
  std::string message;
  std::vector<OutputRow> rows;
  std::string label;
  std::vector<std::string> assumptions;
  std::optional<std::string> explanation;
  double elapsed_ms = 0.0;
  bool solved = false;
};

struct ComputeOutput {
  ComputeResult result;
  std::string request_text;
};

// The thread's last solved answer, kept so the figures of the same request need not solve again.
struct LastSolve {
  qv::Answer answer;
  std::string request_key;
  std::uint64_t work = 0;  // steps this solve took
};

// The value of a row as the explanation shows it: booleans (on a "boolean" row), integers of any length and
// decimals become JSON values; anything else stays the text the user typed.
qv::json::Value typed_value(std::string_view text, std::string_view input_type);

ComputeOutput compute_capability(const BuiltinModel& model, const CapabilityForm& form);

// The text a form row gives its input in a request: the trimmed value, then the trimmed unit for a quantity
// with a unit; empty when the value is.
std::string request_input_text(const FormInput& row);
// Why a computation would refuse this row's text before computing (not a number, outside its range, ...), in
// the computation's own words; none for an empty row or one that would be taken.
std::optional<std::string> field_problem(const BuiltinModel& model, const CapabilityForm& form, const FormInput& row);

// The slot of the calling thread; empty when this thread has solved nothing or its last solve failed.
std::optional<LastSolve>& last_solve_slot();

// The result a worker shows when its computation faulted.
ComputeResult stopped_unexpectedly_result();

}  // namespace desktop
