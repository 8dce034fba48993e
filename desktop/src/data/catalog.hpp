// The catalog index: the family's domain models with their topics and capabilities, read once from the
// program's read-only data and kept for the models built into this program.
#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bayes/model.hpp"
#include "data/embedded.hpp"
#include "qv/json.hpp"

namespace desktop {

// One capability of a topic, written in the document as the triple [key, title, kind].
struct IndexCapability {
  std::string key;
  std::string title;
  std::string kind;  // "procedure" or "formula"
  friend bool operator==(const IndexCapability&, const IndexCapability&) = default;
};

struct IndexTopic {
  std::string name;
  std::vector<IndexCapability> caps;
  friend bool operator==(const IndexTopic&, const IndexTopic&) = default;
};

struct IndexModel {
  std::string id;
  std::string display;
  std::string field;
  std::string summary;
  std::string version;
  std::vector<IndexTopic> topics;
  friend bool operator==(const IndexModel&, const IndexModel&) = default;
};

// A domain model built into the program; its position in `builtin_models` is the model's index.
struct BuiltinModel {
  std::string_view id;
  const qv::ModelPack& (*model)();
  std::string_view (*pack_text)();  // the model's domain pack document
};

inline constexpr std::array<BuiltinModel, 1> builtin_models{
    {{"bayesian_statistics", bayes::bundled_model, embedded_domain_pack_text}}};

// The position of the first row of `builtin_models` with this id.
std::optional<std::size_t> builtin_model_index(std::string_view id);

// Reads a whole catalog document: a JSON array of models, nothing but white space after it. A record may be
// an object (unknown keys skipped, repeated or missing fields are errors) or an array of its fields in
// order. The error names what was wrong and where reading stopped.
std::expected<std::vector<IndexModel>, qv::json::ParseError> read_catalog_document(std::string_view text);

// Reads the document and keeps the rows of built-in models in document order. A document that does not read
// is a fault of the program itself: the message goes to standard error and the process aborts.
std::vector<IndexModel> load_catalog_index(std::string_view text);

// The kept rows of the built-in catalog, read on first use (from any thread, once) and shared read-only.
const std::vector<IndexModel>& catalog_index();

// The first kept row with this id, or nullptr.
const IndexModel* find_index_model(std::string_view id);

}  // namespace desktop
