// Asking a question in plain words: the documented questions first, then the best-scoring capabilities read
// against it; one result object (AskResult) with the reading, its alternatives and, for a complete reading,
// the engine's answer. Runs on the caller's thread and never fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qv/ask_reading.hpp"
#include "qv/json.hpp"
#include "qv/pack.hpp"
#include "qv/solve.hpp"

namespace qv {

// The reader's own solve stops after this many work steps: two orders of magnitude above the costliest worked
// example of the built-in model, so a question naming a huge count cannot hold the asking thread for long.
inline constexpr std::uint64_t kAskSolveWorkLimit = 20'000'000;

json::Value ask_question(const ModelPack& model, std::string_view question);

// solve under a work limit of `steps`; a limit hit is refused as "OUT_OF_SCOPE", an escaping fault is an
// "INTERNAL_ERROR". The thread's budget is unlimited again afterwards.
Answer solve_within_work_limit(const ModelPack& model, const std::string& key, const RequestInputs& inputs,
                               const std::optional<std::string>& target, std::uint64_t steps);

// The pieces of the result.
json::Value ask_failure(std::string outcome, std::string message);
json::Value answer_reading(const ModelPack& model, const Reading& reading, std::string_view source,
                           json::Value alternatives);
json::Value alternatives_list(const ModelPack& model, const std::vector<std::string>& keys);
RequestInputs clone_request_inputs(const RequestInputs& inputs);
InputValue clone_input_value(const InputValue& value);
json::Value strings_to_json(const std::vector<std::string>& texts);
// (display name, "procedure" or "formula"); both empty for a key the model does not hold.
std::pair<std::string, std::string> capability_kind(const ModelPack& model, std::string_view key);

// The later complete readings that compete with the first complete one, in rank order.
std::vector<const Reading*> competing_readings(const ModelPack& model, const Reading& first,
                                               const std::vector<const Reading*>& rest);
std::optional<std::vector<std::string>> target_head_words(const ModelPack& model, const Reading& reading);
// How plainly a reading's target is the asked result (named, then its capability's primary result), and the
// readings, in rank order, that give it most plainly.
int how_plainly_asked(const ModelPack& model, const Reading& reading);
std::vector<const Reading*> plainest_readings(const ModelPack& model, std::vector<const Reading*> readings);

// One line of the reader's trace (QV_ASK_DEBUG=1).
std::string debug_trace_line(const Reading& reading);

}  // namespace qv
