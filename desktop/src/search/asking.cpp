/*
 * Turns a typed question into either a reading of one capability or a failure with close matches.
 * read_question trims the text, runs the question reader on a big stack and hands its result
 * object to reading_of_result, which chooses the outcome by whether the object holds a
 * "capability" string. A success goes through reading_from, which gathers inputs, target,
 * alternatives and notes. A failure takes the reader's own alternatives and falls back to the
 * capability search only when there are none.
 */
#include "search/asking.hpp"

#include <algorithm>

#include "app/detached_thread.hpp"
#include "bayes/model.hpp"
#include "qv/ask.hpp"
#include "qv/ask_index.hpp"
#include "qv/decimal.hpp"
#include "qv/utf8.hpp"

namespace desktop {
namespace {

using qv::json::Value;

// Caps a reading's alternatives and a failure's closest list alike, and is the limit given to the
// fallback search.
constexpr std::size_t kMostAlternatives = 6;
constexpr std::string_view kNotRead =
    "No model reads this question. Try other words, use a worked example's wording, or search on the left.";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The hits an "alternatives" array names, in order.
std::vector<CapabilityHit> alternative_hits(const Value& result) {
  std::vector<CapabilityHit> hits;
  const Value* list = result.find("alternatives");
  if (!list || !list->is_array()) return hits;
  // Items without a "capability" string are skipped. Each hit gets score 0, so the order of the
  // list is the only ranking these hits carry.
  for (const Value& item : list->items())
    if (const std::string* key = item.find_string("capability"))
      hits.push_back(make_hit("bayesian_statistics", *key, item.string_member("name"), "", 0.0f));
  return hits;
}

// Finds the score by searching for the same question again and picking the hit with this key; the
// score is 0 when the key is not among the hits for a limit of 20. It calls the question reader's
// search directly, so neither the cache nor a finder set by set_capability_finder plays a part.
float search_score(std::string_view question, std::string_view key) {
  const Value hits = qv::json::parse(qv::find_capabilities(bayes::bundled_model(), question, 20)).value_or(Value());
  if (!hits.is_array()) return 0.0f;
  for (const Value& hit : hits.items()) {
    if (hit.string_member("key") != key) continue;
    const Value* score = hit.find("score");
    if (!score || !score->is_number()) return 0.0f;
    return static_cast<float>(qv::read_float_literal(score->number_text()).value_or(0.0));
  }
  return 0.0f;
}

AskReading reading_from(const Value& result, const std::string& key, float score) {
  AskReading reading;
  const Value* request = result.find("request");
  const Value* inputs = request ? request->find("inputs") : nullptr;
  // The request's inputs win; the top-level object serves only when the request has none or holds
  // something other than an object there.
  if (!inputs || !inputs->is_object()) inputs = result.find("inputs");
  if (inputs && inputs->is_object())
    for (const auto& [name, value] : inputs->members()) {
      auto [text, unit] = input_texts(value);
      reading.inputs.push_back({name, std::move(text), std::move(unit)});
    }
  // A target at the top level wins over the one in the request; with neither, the target stays
  // empty.
  if (const std::string* target = result.find_string("target")) reading.target = *target;
  else if (const std::string* asked = request ? request->find_string("target") : nullptr) reading.target = *asked;
  const Value* named = result.find("target_named");
  // The flag needs a target to refer to, so it stays false without one even if the result says
  // true.
  reading.target_named = reading.target && named && named->is_bool() && named->as_bool();
  reading.hit = make_hit("bayesian_statistics", key, result.string_member("name"), "", score);
  // Drops alternatives that repeat the main hit or one already kept: for a main hit A, the list A,
  // B, B, C becomes B, C. Only model id and key are compared, because the main hit carries a
  // search score and the alternatives carry 0, so a full comparison would miss the repeat.
  for (CapabilityHit& alternative : alternative_hits(result)) {
    const auto same = [&](const CapabilityHit& h) { return h.model_id == alternative.model_id && h.key == alternative.key; };
    if (same(reading.hit) || std::ranges::any_of(reading.alternatives, same)) continue;
    reading.alternatives.push_back(std::move(alternative));
  }
  // Cut after the repeats are gone, so a repeat does not use up one of the six places.
  if (reading.alternatives.size() > kMostAlternatives) reading.alternatives.resize(kMostAlternatives);
  reading.outcome = result.string_member("outcome");
  const Value* answer = result.find("answer");
  // An ambiguous outcome counts as unanswered even when the result carries an answer.
  reading.answered = reading.outcome != "AMBIGUOUS" && answer && !answer->is_null();
  reading.message = result.string_member("message");
  for (const auto& [member, list] : {std::pair{"needs", &reading.needs}, std::pair{"defaults", &reading.defaults},
                                     std::pair{"worked_out", &reading.worked_out}})
    if (const Value* items = result.find(member); items && items->is_array())
      for (const Value& item : items->items())
        if (item.is_string()) list->push_back(item.as_string());
  return reading;
}

}  // namespace

// Scans an optional sign, a run of digits and points, then an exponent, and splits only when white
// space comes right after. "-2.5e3 m" gives "-2.5e3" and "m". In "2e kg" no digit follows the "e",
// so the number ends at "2", no space comes next and the text stays whole.
std::pair<std::string, std::string> split_number_unit(std::string_view raw) {
  const std::string_view s = qv::trim_unicode_space(raw);
  const std::size_t i = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  std::size_t j = i;
  while (j < s.size() && (s[j] == '.' || is_digit(s[j]))) ++j;
  if (j < s.size() && (s[j] == 'e' || s[j] == 'E') && j > i) {
    std::size_t k = j + 1;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
    if (k < s.size() && is_digit(s[k])) {
      while (k < s.size() && is_digit(s[k])) ++k;
      j = k;
    }
  }
  const std::string_view number = s.substr(0, j);
  const std::string_view rest = s.substr(j);
  std::size_t pos = 0;
  // Decodes a whole code point, since a Unicode space can take several bytes in UTF-8.
  const bool space_follows = !rest.empty() && qv::is_unicode_space(qv::utf8_next(rest, pos));
  // The digit test keeps ". kg" whole, whose point alone passes the scan. As the text is already
  // trimmed, a space after the number means that a unit follows.
  if (j > i && std::ranges::any_of(number, is_digit) && space_follows)
    return {std::string(number), std::string(qv::trim_unicode_space(rest))};
  return {std::string(s), std::string()};
}

// Only a string can yield a unit. A flat array becomes a list with its strings unquoted, so [1,
// "a"] gives "1, a"; numbers, objects and nested arrays are written as JSON.
std::pair<std::string, std::string> input_texts(const Value& value) {
  if (value.is_null()) return {};
  if (value.is_bool()) return {value.as_bool() ? "true" : "false", ""};
  if (value.is_string()) return split_number_unit(value.as_string());
  if (value.is_array() &&
      std::ranges::none_of(value.items(), [](const Value& item) { return item.is_array() || item.is_object(); })) {
    std::string joined;
    for (std::size_t k = 0; k < value.items().size(); ++k) {
      const Value& item = value.items()[k];
      if (k) joined += ", ";
      joined += item.is_string() ? item.as_string() : qv::json::write(item);
    }
    return {joined, ""};
  }
  return {qv::json::write(value), ""};
}

QuestionReading reading_of_result(const Value& result, float score) {
  if (const std::string* key = result.find_string("capability")) return reading_from(result, *key, score);
  NotUnderstood failure;
  // Neither filled nor cut here: read_question does both afterwards.
  failure.closest = alternative_hits(result);
  const std::string* message = result.find_string("message");
  // The reader's own message is passed on only for an ambiguous question; other failures get the
  // fixed advice.
  failure.message = result.string_member("outcome") == "AMBIGUOUS" && message && !message->empty()
                        ? *message
                        : std::string(kNotRead);
  return failure;
}

QuestionReading read_question(std::string_view raw) {
  const std::string question(qv::trim_unicode_space(raw));
  if (question.empty()) return NotUnderstood{"Type a question, e.g. one of the worked examples.", {}};
  bayes::init_bundled_model();
  // The reader solves the reading it chose; that solve gets a computation's stack, not the GUI thread's.
  Value result;
  // The lambda writes to locals of this function by reference, which holds only because the call
  // returns after the work is done.
  run_on_big_stack([&] {
    try {
      result = qv::ask_question(bayes::bundled_model(), question);
    } catch (...) {
      // A fault ends here as an empty result, which has no capability and so becomes a failure
      // with the fixed advice, its closest list filled by the search below.
      result = Value();
    }
  });
  const std::string* key = result.find_string("capability");
  // The extra search for a score runs only when a capability was read; a failure has no use for
  // it.
  QuestionReading reading = reading_of_result(result, key ? search_score(question, *key) : 0.0f);
  if (NotUnderstood* failure = std::get_if<NotUnderstood>(&reading)) {
    if (failure->closest.empty()) failure->closest = search_capabilities(question, kMostAlternatives);
    // The fallback search already keeps to this limit, so the cut matters for the reader's own
    // alternatives.
    if (failure->closest.size() > kMostAlternatives) failure->closest.resize(kMostAlternatives);
  }
  return reading;
}

}  // namespace desktop
