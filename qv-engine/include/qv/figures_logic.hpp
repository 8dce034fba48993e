// Readers that recognise a logic formula over named variables ("A and not B", "(p -> q) <-> r") and a list of
// truth values of named variables ("a=1, b=0"), recording where each variable or value stands so a figure can
// substitute assignments. They evaluate nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct LogicOccurrence {
  std::size_t start = 0;  // byte offsets into the text read
  std::size_t end = 0;
  std::string name;
};

struct LogicFormula {
  std::vector<std::string> variables;  // distinct, sorted by bytes; 1 to 6
  std::vector<LogicOccurrence> occurrences;
};

struct TruthAssignment {
  std::string name;
  std::size_t value_start = 0;
  std::size_t value_end = 0;
};

std::optional<LogicFormula> parse_logic_formula(std::string_view text);
std::optional<std::vector<TruthAssignment>> parse_truth_assignments(std::string_view text);

}  // namespace qv
