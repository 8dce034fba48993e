// The self-test run of "--selftest": every capability's worked example computed with its figures, every
// example question read, every formula and condition typeset, then one report and PASS or FAIL.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/rendered_figure.hpp"
#include "data/catalog.hpp"
#include "data/domain_pack.hpp"

struct ImFontAtlas;

namespace desktop {

// What testing one built-in model found.
struct SelftestRecord {
  std::uint64_t number = 0;  // position in `builtin_models`
  std::vector<std::string> not_answered;
  std::vector<std::string> crashed;
  std::vector<std::string> figures_not_drawn;
  double slowest_ms = 0.0;
  std::string slowest;
  std::uint64_t capabilities = 0;
  std::uint64_t solved = 0;
  std::uint64_t figures = 0;
  std::uint64_t with_figures = 0;
  std::uint64_t explained = 0;
  double total_ms = 0.0;
};

// One capability's worked example as computed, with its figures; no form means the model lacks the key.
struct CapabilityCheck {
  bool has_form = false;
  bool solved = false;
  bool explained = false;
  std::string outcome;
  std::string message;
  std::vector<RenderedFigure> figures;
};

// Which capabilities read an example question: the reading's own (none when nothing read it) and its
// alternatives, each as (model id, key).
struct QuestionCheck {
  std::optional<std::pair<std::string, std::string>> hit;
  std::vector<std::pair<std::string, std::string>> alternatives;
};

struct QuestionCounts {
  std::uint64_t examples = 0;
  std::uint64_t own = 0;
  std::uint64_t own_among_readings = 0;
  std::vector<std::string> crashed;  // labels of questions whose reading faulted
};

struct FormulaCounts {
  std::uint64_t formulas = 0;
  std::uint64_t typeset = 0;
  std::uint64_t conditions = 0;
  std::uint64_t conditions_typeset = 0;
  std::vector<std::string> failures;
};

// The steps of a run; the program uses `default_selftest_steps`, tests replace one to make it fail.
struct SelftestSteps {
  // May throw: a fault is caught and counted as a crash of that capability.
  std::function<CapabilityCheck(const BuiltinModel& model, std::string_view key)> check_capability;
  // May throw: a fault is caught and counted as a crash of that question.
  std::function<QuestionCheck(std::string_view question)> read_question;
  std::function<const IndexModel*(std::string_view model_id)> find_model;
  std::function<const DomainPack*(std::string_view model_id)> pack;
  std::optional<unsigned> processor_count;  // none when the system reports none
  bool verbose = false;
};

SelftestSteps default_selftest_steps();

// min(processors, 8), or 2 when the system reports no count.
unsigned selftest_pool_size(std::optional<unsigned> processors);

// Tests one model: every capability of its catalog row, in catalog order, each under a fault guard.
SelftestRecord selftest_model(std::uint64_t number, const SelftestSteps& steps, std::ostream& err);

// Reads every example question of the pack (in key order), each under a fault guard.
QuestionCounts question_pass(std::string_view model_id, const DomainPack& pack, const SelftestSteps& steps);

// Checks and lays out every formula and condition of the pack (in key order) with the formula fonts of `fonts`.
FormulaCounts formula_pass(std::string_view model_id, const DomainPack& pack, const ImFontAtlas& fonts);

// Runs the whole self-test, writes the report to `out` and returns the exit code: 0 PASS, 1 FAIL.
int run_selftest(const SelftestSteps& steps, std::ostream& out, std::ostream& err);

// The run of "--selftest" on the console.
int run_selftest();

}  // namespace desktop
