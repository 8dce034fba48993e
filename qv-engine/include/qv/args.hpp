// Procedure arguments as the engine hands them to the domain model's dispatcher, and what the dispatcher
// hands back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "qv/json.hpp"

namespace qv {

struct GraphEdge {
  std::string from;
  std::string to;
  std::optional<double> weight;
  friend bool operator==(const GraphEdge&, const GraphEdge&) = default;
};

using Matrix = std::vector<std::vector<double>>;

// Number (SI value), Integer, Text (also a matched choice), Flag, Vector, Matrix, Edges — in that order.
using ArgValue =
    std::variant<double, std::int64_t, std::string, bool, std::vector<double>, Matrix, std::vector<GraphEdge>>;

// Input symbol to argument; lookup by exact name, no order.
using ArgMap = std::unordered_map<std::string, ArgValue>;

// What a native procedure run gives: its outputs (name and JSON value, in the procedure's order) with the
// self-check residual; a refusal of the inputs (the message of the procedure's Value error); or nothing.
struct ProcedureSolved {
  std::vector<std::pair<std::string, json::Value>> outputs;
  double residual = 0.0;  // NaN when the check itself could not be computed
};
struct ProcedureInvalid {
  std::string message;
};
using ProcedureOutcome = std::variant<std::monostate, ProcedureSolved, ProcedureInvalid>;

// Runs the procedure `key` with `args` and fills `outcome`; keeps no state between calls.
using NativeDispatcher = void (*)(ProcedureOutcome& outcome, std::string_view key, const ArgMap& args);

}  // namespace qv
