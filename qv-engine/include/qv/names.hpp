// Matching a caller's names to the declared quantities of a formula capability, and splitting a typed
// quantity («3 m/s») into its number and unit text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qv/coerce.hpp"
#include "qv/pack.hpp"

namespace qv {

// The declared symbol's name, or none when no single quantity fits.
std::optional<std::string> resolve_input_name(const std::vector<RelationSymbol>& symbols, const ModelPack& pack,
                                              std::string_view name);

// (number, unit text); the default unit stands in when the text gives none. None when no number leads.
std::optional<std::pair<double, std::string>> split_quantity(const InputValue& value, std::string_view default_unit);

}  // namespace qv
