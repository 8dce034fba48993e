/*
 * Runs the self-test and decides between PASS and FAIL. A pool of threads takes model numbers from
 * a shared counter and checks the capabilities of each model; the records are then sorted, printed
 * and merged on the calling thread. Once the pool has ended, the question pass and the formula
 * pass run one after the other over a single model's pack, and a summary line closes the report.
 * The check_capability and find_model steps are called from several threads at once and must allow
 * for that.
 */
#include "selftest.hpp"

#include <imgui.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <mutex>
#include <thread>

#include "command_line.hpp"
#include "math/math_fonts.hpp"
#include "math/math_widgets.hpp"

namespace desktop {

namespace {

constexpr std::size_t kPoolStackBytes = 64ull * 1024 * 1024;
constexpr std::string_view kPackModel = "bayesian_statistics";
// These three limits shorten only the printed lists; the counts and the verdict use the full ones.
// Crashes are listed without a limit.
constexpr std::size_t kListedNotAnswered = 40;
constexpr std::size_t kListedNotDrawn = 40;
constexpr std::size_t kListedFormulaFailures = 20;

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system time during a run does not distort it.
double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Rethrows the stored exception, the only standard way to reach its text, so the pointer must hold
// one. Anything not derived from std::exception gets the fixed wording.
std::string fault_text(std::exception_ptr fault) {
  try {
    std::rethrow_exception(fault);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown fault";
  }
}

// The pack's capabilities in key order: the pack is a hash map, and the report must read the same every run.
std::vector<const std::pair<const std::string, CapData>*> caps_in_key_order(const DomainPack& pack) {
  // Holds pointers to the pack's own entries, valid only while the pack lives and its map is
  // unchanged.
  std::vector<const std::pair<const std::string, CapData>*> caps;
  for (const auto& entry : pack.caps) caps.push_back(&entry);
  std::ranges::sort(caps, {}, [](const auto* entry) { return entry->first; });
  return caps;
}

// Shared by all workers through one pointer. The steps and the error stream are borrowed and must
// outlive the threads; the counter is atomic, and the records may be touched only under their lock
// while workers run.
struct SelftestPool {
  const SelftestSteps* steps = nullptr;
  std::ostream* err = nullptr;
  std::atomic<std::uint64_t> next_model{0};
  std::mutex records_lock;
  std::vector<SelftestRecord> records;
};

void* selftest_worker(void* shared) {
  auto& pool = *static_cast<SelftestPool*>(shared);
  for (;;) {
    // Each number goes to exactly one thread, and a thread stops at its first number past the end.
    // With 3 models and 2 threads the numbers 3 and 4 end the two threads and the counter stops at
    // 5. A slow model holds up only the thread that drew it.
    const std::uint64_t number = pool.next_model.fetch_add(1);
    if (number >= builtin_models.size()) return nullptr;
    SelftestRecord record = selftest_model(number, *pool.steps, *pool.err);
    // Taken only after the model is done, so the checks themselves run in parallel.
    const std::lock_guard lock(pool.records_lock);
    pool.records.push_back(std::move(record));
  }
}

// Every pool thread gets the compute threads' 64 MiB stack, which std::thread cannot ask for.
std::vector<SelftestRecord> run_pool(const SelftestSteps& steps, std::ostream& err, unsigned threads) {
  SelftestPool pool;
  pool.steps = &steps;
  pool.err = &err;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kPoolStackBytes);
  std::vector<pthread_t> started;
  for (unsigned i = 0; i < threads; ++i) {
    pthread_t thread;
    // A thread that fails to start is just left out: the others draw its share of models from the
    // counter.
    if (pthread_create(&thread, &attributes, selftest_worker, &pool) == 0) started.push_back(thread);
  }
  pthread_attr_destroy(&attributes);
  // Should no thread start, the calling thread does the work itself rather than report an empty run.
  if (started.empty()) selftest_worker(&pool);
  // The pool lives on this stack frame, so all threads must have ended before the function goes on
  // to sort and return.
  for (const pthread_t thread : started) pthread_join(thread, nullptr);
  // Records arrive in the order the models finish; sorting by number gives the report the same row
  // order on every run.
  std::ranges::stable_sort(pool.records, {}, &SelftestRecord::number);
  // A member is not moved implicitly on return, so without the explicit move the records would be
  // copied.
  return std::move(pool.records);
}

// Cuts the text at 1023 characters. The arguments go to a C function unchecked, so each must match
// its pattern exactly: callers cast counts to unsigned long long for %llu and pass C strings for
// %s.
std::string format(const char* pattern, auto... values) {
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, pattern, values...);
  return buffer;
}

// A whole of 0 is divided as 1, so 0 of 0 gives 0 instead of an invalid number; 3 of 8 gives 37.5.
double percent(std::uint64_t part, std::uint64_t whole) {
  return static_cast<double>(part) * 100.0 / static_cast<double>(std::max<std::uint64_t>(whole, 1));
}

FormulaCounts run_formula_pass(const SelftestSteps& steps) {
  // The pack is asked for only when the catalog has the model. Without a pack all counts stay 0
  // and no failure is recorded.
  const DomainPack* pack = steps.find_model(kPackModel) ? steps.pack(kPackModel) : nullptr;
  if (!pack) return {};
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* context = ImGui::CreateContext();
  math_font_definitions(context);
  FormulaCounts counts = formula_pass(kPackModel, *pack, *ImGui::GetIO().Fonts);
  ImGui::DestroyContext(context);
  // Puts back the context that was current before, possibly none, once the temporary one is gone.
  ImGui::SetCurrentContext(previous);
  return counts;
}

}  // namespace

// A count of 0 is treated like no count and gives 2 threads, while 1 processor gives 1 and 16 give
// 8.
unsigned selftest_pool_size(std::optional<unsigned> processors) {
  if (!processors || *processors == 0) return 2;
  return std::min(*processors, 8u);
}

// The number must be a valid position in builtin_models, as it is used without a check; the worker
// loop tests it beforehand.
SelftestRecord selftest_model(std::uint64_t number, const SelftestSteps& steps, std::ostream& err) {
  const BuiltinModel& model = builtin_models[number];
  if (steps.verbose) err << "start " << model.id << '\n';
  SelftestRecord record;
  record.number = number;
  const Clock::time_point model_start = Clock::now();
  const IndexModel* index_model = steps.find_model(model.id);
  // A model without a catalog row returns a record of zeros, which adds nothing to the merged
  // totals.
  if (!index_model) return record;
  for (const IndexTopic& topic : index_model->topics) {
    for (const IndexCapability& capability : topic.caps) {
      ++record.capabilities;
      const std::string label = std::string(model.id) + "/" + capability.key;
      const Clock::time_point start = Clock::now();
      // Still empty after the guarded call only if the step threw, which is how a crash is told
      // from an unsolved example below.
      std::optional<CapabilityCheck> check;
      try {
        check = steps.check_capability(model, capability.key);
      } catch (...) {
        // The text of the fault appears only in verbose mode; the report itself lists just the
        // label.
        if (steps.verbose) err << "fault in " << label << ": " << fault_text(std::current_exception()) << '\n';
      }
      const double elapsed = ms_since(start);
      // Measured before the crash test, so a capability that ran long and then faulted can still
      // be named the slowest.
      if (elapsed > record.slowest_ms) {
        record.slowest_ms = elapsed;
        record.slowest = label;
      }
      if (!check) {
        // Already counted as a capability but not as solved, so one crash fails the run on both
        // conditions.
        record.crashed.push_back(label);
        continue;
      }
      if (!check->has_form) {
        record.not_answered.push_back(label + ": not in the model's data");
      } else if (check->solved) {
        ++record.solved;
        // Adds 0 or 1, and only for solved examples, so this count cannot exceed the solved one.
        record.explained += check->explained;
      } else {
        record.not_answered.push_back(label + ": " + check->outcome + " " + check->message);
      }
      // Counts capabilities, while the loop below counts figures whether drawn or not. Three
      // figures with one lacking an image add 1 here, 3 to figures and 1 entry to the list of
      // those not drawn.
      record.with_figures += !check->figures.empty();
      for (const RenderedFigure& figure : check->figures) {
        ++record.figures;
        if (!figure.image) record.figures_not_drawn.push_back(label + "#" + figure.slug);
      }
    }
  }
  record.total_ms = ms_since(model_start);
  return record;
}

QuestionCounts question_pass(std::string_view model_id, const DomainPack& pack, const SelftestSteps& steps) {
  QuestionCounts counts;
  for (const auto* entry : caps_in_key_order(pack)) {
    const auto& [key, cap] = *entry;
    // Capabilities without an example question stay out of the count that the percentages are
    // taken from.
    if (cap.question.empty()) continue;
    ++counts.examples;
    std::optional<QuestionCheck> check;
    try {
      check = steps.read_question(cap.question);
    } catch (...) {
      // The question remains among the examples, so a crash also lowers both reading rates.
      counts.crashed.push_back(std::string(model_id) + "/" + key + " (question)");
      continue;
    }
    const std::pair<std::string, std::string> own{std::string(model_id), key};
    // An empty hit equals no pair, so a question that nothing read fails both tests.
    if (check->hit == own) {
      ++counts.own;
      // A direct hit counts here too, so this figure is at least as large as own: of 10 questions,
      // 7 read as their own and 2 more found among the alternatives give 7 and 9.
      ++counts.own_among_readings;
    } else if (check->hit && std::ranges::find(check->alternatives, own) != check->alternatives.end()) {
      ++counts.own_among_readings;
    }
  }
  return counts;
}

FormulaCounts formula_pass(std::string_view model_id, const DomainPack& pack, const ImFontAtlas& fonts) {
  FormulaCounts counts;
  for (const auto* entry : caps_in_key_order(pack)) {
    const auto& [key, cap] = *entry;
    const std::string label = std::string(model_id) + "/" + key;
    // One formula per capability, whether it has text, a math tree or both. Only a tree is laid
    // out, so a text-only formula is neither typeset nor a failure.
    if (!cap.eq.empty() || cap.math) ++counts.formulas;
    if (cap.math) {
      const auto metrics = measure_formula(fonts, *cap.math, kFormulaSize);
      if (metrics) {
        ++counts.typeset;
      } else {
        counts.failures.push_back(label + ": " + metrics.error());
      }
    }
    counts.conditions += cap.conditions.size();
    for (const auto& tree : cap.cond_math) {
      // A condition without a tree is passed over: it stays in the conditions count but is not a
      // failure.
      if (!tree) continue;
      const auto metrics = measure_formula(fonts, *tree, kConditionSize);
      if (metrics) {
        ++counts.conditions_typeset;
      } else {
        counts.failures.push_back(label + " (condition): " + metrics.error());
      }
    }
  }
  return counts;
}

int run_selftest(const SelftestSteps& steps, std::ostream& out, std::ostream& err) {
  const Clock::time_point start = Clock::now();
  out << app_title() << " 1.2.0 self-test: " << builtin_models.size() << " models\n";
  const unsigned threads = selftest_pool_size(steps.processor_count);
  // Returns only after the workers have ended, so everything below runs on this thread alone.
  const std::vector<SelftestRecord> records = run_pool(steps, err, threads);

  out << format("%-26s %5s %7s %8s %8s %9s\n", "model", "caps", "solved", "figures", "explain", "ms");
  SelftestRecord merged;
  for (const SelftestRecord& record : records) {
    // The temporary string gives %s a terminated text and lives until the call is over.
    out << format("%-26s %5llu %7llu %8llu %8llu %9.0f\n", std::string(builtin_models[record.number].id).c_str(),
                  static_cast<unsigned long long>(record.capabilities),
                  static_cast<unsigned long long>(record.solved), static_cast<unsigned long long>(record.figures),
                  static_cast<unsigned long long>(record.explained), record.total_ms);
    merged.not_answered.insert(merged.not_answered.end(), record.not_answered.begin(), record.not_answered.end());
    merged.crashed.insert(merged.crashed.end(), record.crashed.begin(), record.crashed.end());
    merged.figures_not_drawn.insert(merged.figures_not_drawn.end(), record.figures_not_drawn.begin(),
                                    record.figures_not_drawn.end());
    merged.capabilities += record.capabilities;
    merged.solved += record.solved;
    merged.figures += record.figures;
    merged.with_figures += record.with_figures;
    merged.explained += record.explained;
    // The strict comparison keeps the earlier model when two are equally slow.
    if (record.slowest_ms > merged.slowest_ms) {
      merged.slowest_ms = record.slowest_ms;
      merged.slowest = record.slowest;
    }
  }

  // Stays all zeros when the catalog lacks the model or it has no pack; the line below then prints
  // 0.0%.
  QuestionCounts questions;
  if (steps.find_model(kPackModel)) {
    if (const DomainPack* pack = steps.pack(kPackModel)) questions = question_pass(kPackModel, *pack, steps);
  }
  // Question crashes join the capability crashes and so fail the run.
  merged.crashed.insert(merged.crashed.end(), questions.crashed.begin(), questions.crashed.end());

  for (std::size_t i = 0; i < std::min(merged.not_answered.size(), kListedNotAnswered); ++i)
    out << "  not answered: " << merged.not_answered[i] << '\n';
  for (const std::string& label : merged.crashed) out << "  crashed: " << label << '\n';
  for (std::size_t i = 0; i < std::min(merged.figures_not_drawn.size(), kListedNotDrawn); ++i)
    out << "  figure not drawn: " << merged.figures_not_drawn[i] << '\n';

  // For information only: a question read as another capability lowers these rates but does not
  // affect the verdict.
  out << format("ASK example_questions=%llu read_as_own_capability=%llu (%.1f%%) own_in_top6=%llu (%.1f%%)\n",
                static_cast<unsigned long long>(questions.examples), static_cast<unsigned long long>(questions.own),
                percent(questions.own, questions.examples),
                static_cast<unsigned long long>(questions.own_among_readings),
                percent(questions.own_among_readings, questions.examples));

  const FormulaCounts formulas = run_formula_pass(steps);
  for (std::size_t i = 0; i < std::min(formulas.failures.size(), kListedFormulaFailures); ++i)
    out << "  formula not typeset: " << formulas.failures[i] << '\n';
  // The shown-as-text subtraction cannot wrap below zero, because typeset grows only for
  // capabilities already counted as formulas. Formulas whose layout failed are part of that number
  // as well as of the failures.
  out << format(
      "MATH formulas=%llu typeset=%llu (%.2f%%) shown_as_text=%llu conditions=%llu conditions_with_typeset_math=%llu "
      "failed=%zu\n",
      static_cast<unsigned long long>(formulas.formulas), static_cast<unsigned long long>(formulas.typeset),
      percent(formulas.typeset, formulas.formulas),
      static_cast<unsigned long long>(formulas.formulas - formulas.typeset),
      static_cast<unsigned long long>(formulas.conditions),
      static_cast<unsigned long long>(formulas.conditions_typeset), formulas.failures.size());

  // A run that tested nothing proves nothing: no capability at all is a failure, not 0 of 0 solved.
  const bool passed = merged.capabilities > 0 && merged.solved == merged.capabilities && merged.crashed.empty() &&
                      merged.figures_not_drawn.empty() && formulas.failures.empty();
  // The total time runs from the start of the report through all passes, while the slowest time
  // belongs to a single capability.
  out << format(
      "SUMMARY models=%zu capabilities=%llu solved=%llu not_answered=%zu crashed=%zu figures=%llu (capabilities "
      "with figures %llu) figures_not_drawn=%zu explained=%llu slowest=%.0fms (%s) total=%.1fs threads=%u => %s\n",
      builtin_models.size(), static_cast<unsigned long long>(merged.capabilities),
      static_cast<unsigned long long>(merged.solved), merged.not_answered.size(), merged.crashed.size(),
      static_cast<unsigned long long>(merged.figures), static_cast<unsigned long long>(merged.with_figures),
      merged.figures_not_drawn.size(), static_cast<unsigned long long>(merged.explained), merged.slowest_ms,
      merged.slowest.c_str(), ms_since(start) / 1000.0, threads, passed ? "PASS" : "FAIL");
  out.flush();
  return passed ? 0 : 1;
}

int run_selftest() {
  SelftestSteps steps = default_selftest_steps();
  return run_selftest(steps, std::cout, std::cerr);
}

}  // namespace desktop
