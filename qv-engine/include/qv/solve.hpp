// The engine's one entry for a computation: a capability key, the caller's inputs and an optional target in,
// an Answer out. It never fails: every refusal, missing value or defect is an Answer with its status.
#pragma once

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

// The path of a formula capability: binds the given quantities with their units, adds defaults, decides the
// target, solves for it with the relation's forms and checks the value against the relation.
Answer solve_relation(const ModelPack& model, const Relation& relation, std::string_view key,
                      const RequestInputs& inputs, const std::optional<std::string>& target);

// "cannot read {}={}: give a number and a unit of {} (e.g. '3 {}')."
Answer unit_input_error(std::string_view name, const InputValue& value, const QuantityKind& kind);

}  // namespace qv
