// The engine's one entry for a computation: a capability key, the caller's inputs and an optional target in,
// an Answer out. It never fails: every refusal, missing value or defect is an Answer with its status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qv/answer.hpp"
#include "qv/coerce.hpp"
#include "qv/pack.hpp"

namespace qv {

using RequestInputs = std::vector<std::pair<std::string, InputValue>>;

Answer solve(const ModelPack& model, std::string_view key, const RequestInputs& inputs,
             const std::optional<std::string>& target);

// Why `solve` would refuse this one input of a procedure before computing anything (not a number, outside its
// declared range, not one of its choices, a list or matrix it cannot read), in solve's own words; none when
// the input would be taken, or the capability is no procedure.
std::optional<std::string> input_refusal(const ModelPack& model, std::string_view key, std::string_view name,
                                         const InputValue& value);

// The path of a formula capability: binds the given quantities with their units, adds defaults, decides the
// target, solves for it with the relation's forms and checks the value against the relation.
Answer solve_relation(const ModelPack& model, const Relation& relation, std::string_view key,
                      const RequestInputs& inputs, const std::optional<std::string>& target);

// The steps one interactive solve may take: every worked example takes far fewer, and the slowest input the
// declared ranges accept fewer than half of them.
inline constexpr std::uint64_t kInteractiveWorkLimit = 100'000'000;

// `solve` under a work limit of `steps`: empty when the limit cut it short. The thread's budget is unlimited
// again afterwards, however the solve ends.
std::optional<Answer> solve_with_work_limit(const ModelPack& model, std::string_view key, const RequestInputs& inputs,
                                            const std::optional<std::string>& target, std::uint64_t steps);

// `solve` for a person waiting on the answer (a compute job, a question read, the request runner): under a
// work limit of kInteractiveWorkLimit steps, with an answer that says so when the limit cuts it short.
Answer solve_interactive(const ModelPack& model, std::string_view key, const RequestInputs& inputs,
                         const std::optional<std::string>& target);

// "cannot read {}={}: give a number and a unit of {} (e.g. '3 {}')."
Answer unit_input_error(std::string_view name, const InputValue& value, const QuantityKind& kind);

}  // namespace qv
