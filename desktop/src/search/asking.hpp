// Asking in words: a question goes to the question reader, and its result object becomes a reading of one
// capability with the values read, or the reason nothing read it with the closest capabilities.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "qv/json.hpp"
#include "search/capability_search.hpp"

namespace desktop {

struct ReadInput {
  std::string name;
  std::string value;
  std::string unit;
  friend bool operator==(const ReadInput&, const ReadInput&) = default;
};

struct AskReading {
  CapabilityHit hit;
  std::vector<ReadInput> inputs;
  std::vector<CapabilityHit> alternatives;  // at most 6
  std::string outcome;
  std::string message;
  std::vector<std::string> needs;
  // Optional inputs the question names without a value, left to their defaults.
  std::vector<std::string> defaults;
  // Inputs worked out from the stated values ("alpha_a = 1 + 24 = 25"), such as a posterior from a prior and counts.
  std::vector<std::string> worked_out;
  // The result shown as the answer: the one the question names, or the capability's main result that the
  // reader chose when the question names none (`target_named` false).
  std::optional<std::string> target;
  bool target_named = false;
  bool answered = false;
};

struct NotUnderstood {
  std::string message;
  std::vector<CapabilityHit> closest;  // at most 6
};

using QuestionReading = std::variant<AskReading, NotUnderstood>;

// Reads a question with the question reader. The reader, with its own solve of the chosen reading, runs
// on a worker-sized stack under the reader's work limit; the caller waits for it.
QuestionReading read_question(std::string_view question);

// The reader's result object as the desktop keeps it; `score` is the capability's search score.
QuestionReading reading_of_result(const qv::json::Value& result, float score);

// The value and unit texts of one input the reader found.
std::pair<std::string, std::string> input_texts(const qv::json::Value& value);

// "3 kg" -> ("3", "kg"); "3kg" and "1, 2, 3" stay whole.
std::pair<std::string, std::string> split_number_unit(std::string_view text);

}  // namespace desktop
