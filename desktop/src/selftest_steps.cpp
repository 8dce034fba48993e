/*
 * Connects the self-test to the program's real computing, reading and catalog functions.
 * default_selftest_steps fills the step table; the two adapters reduce a computed result or a
 * question reading to the few facts the self-test counts. Neither adapter catches exceptions,
 * since the self-test guards each call itself.
 */
#include <cstdlib>
#include <thread>
#include <variant>

#include "compute/compute_capability.hpp"
#include "compute/figures_for_result.hpp"
#include "data/capability_form.hpp"
#include "search/asking.hpp"
#include "selftest.hpp"

namespace desktop {

namespace {

CapabilityCheck check_capability(const BuiltinModel& model, std::string_view key) {
  CapabilityCheck check;
  const std::optional<CapabilityForm> form = capability_form(key);
  // With has_form left false, the self-test reports the key as missing from the model's data.
  if (!form) return check;
  check.has_form = true;
  ComputeOutput computed = compute_capability(model, *form);
  check.solved = computed.result.solved;
  check.explained = computed.result.explanation.has_value();
  // The two texts are moved out because they are not read again; the request text must stay intact
  // for the figures below.
  check.outcome = std::move(computed.result.outcome);
  check.message = std::move(computed.result.message);
  // Drawn in the light theme at the declared size: the self-test only counts what could be drawn.
  if (check.solved) check.figures = figures_for_result(model.model, computed.request_text, false, 1.0f);
  return check;
}

std::pair<std::string, std::string> hit_names(const CapabilityHit& hit) {
  return {std::string(hit.model_id), hit.key};
}

QuestionCheck check_question(std::string_view question) {
  const QuestionReading reading = read_question(question);
  const auto* read = std::get_if<AskReading>(&reading);
  // A failed reading gives neither hit nor alternatives; its closest capabilities are ignored, so
  // finding the right one there does not count.
  if (!read) return {};
  QuestionCheck check;
  check.hit = hit_names(read->hit);
  for (const CapabilityHit& alternative : read->alternatives) check.alternatives.push_back(hit_names(alternative));
  return check;
}

}  // namespace

SelftestSteps default_selftest_steps() {
  SelftestSteps steps;
  steps.check_capability = check_capability;
  steps.read_question = check_question;
  steps.find_model = find_index_model;
  steps.pack = domain_pack;
  // The standard library returns 0 when it cannot tell; the count then stays empty and the pool
  // uses its fallback size.
  if (const unsigned processors = std::thread::hardware_concurrency(); processors > 0) steps.processor_count = processors;
  // Only the variable's presence matters, so setting it to 0 also turns verbose mode on.
  steps.verbose = std::getenv("ZUMBEL_SELFTEST_VERBOSE") != nullptr;
  return steps;
}

}  // namespace desktop
