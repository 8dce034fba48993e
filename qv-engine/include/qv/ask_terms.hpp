// Reading a question against the model's formula capabilities by the model's own terms: the labels that name
// the asked quantity, the units and words that place each stated number, and the wording tables ("terms")
// that imply values, state situations or mark what this reader cannot read.
#pragma once

#include <string>
#include <vector>

#include "qv/ask_index.hpp"
#include "qv/ask_reading.hpp"
#include "qv/pack.hpp"

namespace qv {

struct TermsResult {
  std::vector<Reading> readings;  // one per formula capability that takes the question, in scored order
  std::vector<std::string> notes;  // wording not read, in the order found
};

TermsResult read_by_terms(const ModelPack& model, const CapabilityIndex& index, const Tokens& tokens,
                          const std::vector<ScoredDoc>& scored);

// The readings of formula capabilities (the model's relations), in order; the others are dropped.
std::vector<Reading> keep_formula_readings(const ModelPack& model, std::vector<Reading> readings);

}  // namespace qv
