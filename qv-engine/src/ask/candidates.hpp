// The steps of the candidate road that live in files of their own, beside its entry in ask.cpp: misspelt words
// mended, the doubts that negations and rival capabilities raise, and the choice among the readings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "qv/ask_index.hpp"
#include "qv/ask_reading.hpp"
#include "qv/json.hpp"
#include "qv/pack.hpp"

namespace qv::reader {

// Every misspelt word read as the word it stands for ("probabilty", "varience"); each part of a hyphenated word on
// its own ("firts-order").
Tokens with_spelling_mended(const CapabilityIndex& index, const Tokens& tokens);

// Adds to each reading the doubt of the first negation in the question that leaves the reading otherwise than
// it reads it.
void add_negation_doubt(const ModelPack& model, const Tokens& tokens, std::vector<Reading>& readings);
// Drops or passes on the doubt of a rival capability that reads another question (see choice.cpp).
void set_aside_unfit_rivals(const ModelPack& model, const CapabilityIndex& index, const Tokens& tokens,
                            std::vector<Reading>& readings);
// Best score first; alike scores by key.
void sort_readings(std::vector<Reading>& readings);
// The result of the candidate road from its readings in rank order: the answer of the one complete reading the
// question means, an ambiguous result, the form of the best incomplete reading, or a refusal.
json::Value choose(const ModelPack& model, const std::vector<Reading>& readings, const std::vector<ScoredDoc>& scored,
                   const CapabilityIndex& index, const std::vector<std::string>& notes, const WordSet& said);

// Pieces of the result both roads build.
json::Value& set_entry(json::Value& result, std::string_view key, json::Value v);
std::string join(const std::vector<std::string>& texts, std::string_view sep);

}  // namespace qv::reader
