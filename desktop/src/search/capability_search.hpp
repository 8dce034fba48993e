// The capability search of the side panel and of a failed question's closest capabilities: the question
// reader's search, re-sorted and kept in a one-entry cache, as rows of the catalog's titles and topics.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

struct CapabilityHit {
  std::string key;
  std::string title;
  std::string topic;
  std::string model_display;
  std::string_view model_id = "bayesian_statistics";
  float score = 0.0f;
  friend bool operator==(const CapabilityHit&, const CapabilityHit&) = default;
};

// The catalog's title and topic when the catalog lists the key, else the search's name (or the key) and
// topic; the model's display name from the catalog, else its id.
CapabilityHit make_hit(std::string_view model_id, std::string_view key, std::string_view name,
                       std::string_view topic, float score);

// The hits of the question reader's JSON answer, best first: higher score, then model id and key bytes.
std::vector<CapabilityHit> hits_from_json(std::string_view json_text);

// The search itself: a text (its last word unfinished unless it ends in white space) and a limit, giving
// the JSON array of hits. The question reader's search unless a test puts its own in.
using CapabilityFinder = std::function<std::string(std::string_view text, std::uint64_t limit)>;
void set_capability_finder(CapabilityFinder finder);

// At most `limit` hits for the query, its leading white space removed; none for a blank query. An unchanged
// query and limit answer from the cache without searching.
std::vector<CapabilityHit> search_capabilities(std::string_view query, std::uint64_t limit);

}  // namespace desktop
