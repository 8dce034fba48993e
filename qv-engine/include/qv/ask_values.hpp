// Values stated in a question: the unit after a number, list texts, the comparison of stated values, and the
// (type, kind) signature by which procedures taking the same sort of inputs are grouped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qv/ask_words.hpp"
#include "qv/json.hpp"
#include "qv/pack.hpp"
#include "qv/units.hpp"

namespace qv {

struct UnitReading {
  std::string unit_text;  // the raw texts of its tokens joined: "m/s"
  std::size_t token_count = 0;
  Unit unit;
};

// The longest run of at most 7 tokens after the number at `start` that reads as a unit.
std::optional<UnitReading> read_unit_after(const Tokens& tokens, std::size_t start);

// A bracketed (or parenthesised) list of numbers, at most three levels deep and 2000 elements a level.
std::optional<json::Value> parse_list_value(std::string_view text);
// Levels of nested arrays met along the first elements: [] and [1] have 1, [[1]] and [[]] have 2.
std::size_t list_depth(const json::Value& list);

// What is left of a whole after a stated share, to the decimals a share is written with: 1 - 0.55 is 0.45,
// not 0.44999999999999996.
double share_left(double share);

// Both finite and |a - b| <= r * max(|a|, |b|, 1e-300).
bool close_within(double a, double b, double r);
// Numbers within 1e-9, arrays element by element.
bool values_close(const json::Value& a, const json::Value& b);
// A documented question's value against one read back, within 1e-6.
bool values_agree(const json::Value& a, const json::Value& b, bool by_si);

bool same_dimensions(const Dimension& u, const Dimension& v);
bool is_dimensionless(const Dimension& u);

using InputSignature = std::vector<std::pair<std::string, std::string>>;
InputSignature input_signature(const std::vector<ProcedureInput>& inputs, bool only_required);

}  // namespace qv
