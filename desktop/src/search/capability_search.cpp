/*
 * Answers a text query with ranked capability rows. search_capabilities tries the one-entry cache
 * first; on a miss run_finder gives JSON, which hits_from_json turns into sorted rows through
 * make_hit. The cache and the replaceable finder each have their own mutex, and neither is held
 * while a search runs. Two threads that miss together may therefore both search, and the last to
 * finish fills the cache.
 */
#include "search/capability_search.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include "bayes/model.hpp"
#include "data/catalog.hpp"
#include "qv/ask_index.hpp"
#include "qv/decimal.hpp"
#include "qv/json.hpp"
#include "qv/utf8.hpp"

namespace desktop {
namespace {

using qv::json::Value;

// One entry, the last query and its hits (at most the limit, 60): replaced on every miss.
struct SearchCache {
  std::string query;
  // Part of the cache key, because a list cut at one limit cannot answer for a larger one.
  std::uint64_t limit = 0;
  std::vector<CapabilityHit> hits;
};

std::mutex g_cache_mutex;
std::optional<SearchCache> g_cache;

std::mutex g_finder_mutex;
// Empty until set_capability_finder puts one in; while empty, run_finder uses the question
// reader's search.
CapabilityFinder g_finder;

std::string run_finder(std::string_view text, std::uint64_t limit) {
  // Works on a copy, so a long search does not hold the lock and the finder can be replaced
  // meanwhile.
  CapabilityFinder finder;
  {
    std::lock_guard lock(g_finder_mutex);
    finder = g_finder;
  }
  if (finder) return finder(text, limit);
  return qv::find_capabilities(bayes::bundled_model(), text, limit);
}

// Keeps trailing white space, which tells the search that the last word is finished: "  mean "
// becomes "mean ". The result is a view into the caller's text, found by the distance between the
// two start pointers.
std::string_view trim_leading_space(std::string_view text) {
  const std::string_view trimmed = qv::trim_unicode_space(text);
  return trimmed.empty() ? trimmed : text.substr(static_cast<std::size_t>(trimmed.data() - text.data()));
}

// A missing, non-numeric or unreadable score counts as 0, so the hit is kept and ranked with that
// value.
float score_of(const Value& item) {
  const Value* v = item.find("score");
  if (!v || !v->is_number()) return 0.0f;
  const std::optional<double> d = qv::read_finite_double(v->number_text());
  return d ? static_cast<float>(*d) : 0.0f;
}

}  // namespace

CapabilityHit make_hit(std::string_view model_id, std::string_view key, std::string_view name,
                       std::string_view topic, float score) {
  CapabilityHit hit;
  hit.key = std::string(key);
  hit.title = name.empty() ? std::string(key) : std::string(name);
  hit.topic = std::string(topic);
  hit.model_display = std::string(model_id);
  hit.score = score;
  const IndexModel* model = find_index_model(model_id);
  // The fallback texts are already in place, so an unknown model or an unlisted key still returns
  // a complete row.
  if (!model) return hit;
  hit.model_display = model->display;
  for (const IndexTopic& t : model->topics)
    for (const IndexCapability& cap : t.caps)
      if (cap.key == key) {
        hit.title = cap.title;
        hit.topic = t.name;
        return hit;
      }
  return hit;
}

std::vector<CapabilityHit> hits_from_json(std::string_view json_text) {
  std::vector<CapabilityHit> hits;
  // Text that does not parse becomes an empty value and gives no hits.
  const Value list = qv::json::parse(json_text).value_or(Value());
  if (!list.is_array()) return hits;
  for (const Value& item : list.items()) {
    const Value* key = item.find("key");
    if (!key || !key->is_string()) continue;
    hits.push_back(make_hit("bayesian_statistics", key->as_string(), item.string_member("name"), item.string_member("topic"),
                            score_of(item)));
  }
  // Equal scores pass both tests and fall through to model id and key, so the order does not
  // depend on the finder's: "b" and "a" at 0.5 each come out as "a", "b".
  std::stable_sort(hits.begin(), hits.end(), [](const CapabilityHit& a, const CapabilityHit& b) {
    if (a.score > b.score) return true;
    if (a.score < b.score) return false;
    if (a.model_id != b.model_id) return a.model_id < b.model_id;
    return a.key < b.key;
  });
  return hits;
}

void set_capability_finder(CapabilityFinder finder) {
  std::lock_guard lock(g_finder_mutex);
  g_finder = std::move(finder);
}

std::vector<CapabilityHit> search_capabilities(std::string_view raw_query, std::uint64_t limit) {
  const std::string_view query = trim_leading_space(raw_query);
  if (query.empty()) return {};
  {
    std::lock_guard lock(g_cache_mutex);
    // Compares the query without its leading space, so "  mean" and "mean" share an entry while
    // "mean " does not.
    if (g_cache && g_cache->query == query && g_cache->limit == limit) return g_cache->hits;
  }
  bayes::init_bundled_model();
  std::vector<CapabilityHit> hits = hits_from_json(run_finder(query, limit));
  // Holds a finder that returns too many hits to the limit; coming after the sort, it drops the
  // lowest ranked.
  if (hits.size() > limit) hits.resize(static_cast<std::size_t>(limit));
  std::lock_guard lock(g_cache_mutex);
  g_cache = SearchCache{std::string(query), limit, hits};
  return hits;
}

}  // namespace desktop
