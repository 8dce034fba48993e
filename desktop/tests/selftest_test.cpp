/*
 * Runs the self-test in-process and judges it by its exit code, its report and its error stream.
 * The run takes its work as a set of replaceable steps: a passing baseline stubs the capability
 * check and the question reading, and the tests swap single steps of it to inject faults. The
 * catalog and the formulas still come from the built-in model, so totals depend on that data. A
 * step must be replaced before the run starts, since the run gets the set as const.
 */
#include "selftest.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <sstream>
#include <stdexcept>

#include "command_line.hpp"
#include "math/math_fonts.hpp"

namespace desktop {
namespace {

// One opaque black pixel is enough: the report calls a figure not drawn when its image pointer is
// null.
std::shared_ptr<const FigureImage> some_pixels() {
  return std::make_shared<const FigureImage>(FigureImage{{0, 0, 0, 255}, 1, 1});
}

// Needs the model to be in the catalog with a first topic that has a capability; neither the
// pointer nor the lists are checked here.
std::string first_key() { return find_index_model("bayesian_statistics")->topics.front().caps.front().key; }

// Every capability solved with one drawn figure and every question read as its own capability.
SelftestSteps passing_steps() {
  SelftestSteps steps = default_selftest_steps();
  steps.check_capability = [](const BuiltinModel&, std::string_view key) {
    CapabilityCheck check{true, true, true, "SOLVED", "", {}};
    // The key is copied into a string because a string_view cannot be joined to a literal with +.
    // The resulting id follows the "#" in the report's "figure not drawn" lines.
    check.figures.push_back({std::string(key) + "-live-1", "t", "c", "<svg/>", some_pixels()});
    return check;
  };
  steps.read_question = [](std::string_view question) {
    const DomainPack* pack = domain_pack("bayesian_statistics");
    // Matches on the exact question text and returns the first hit in the pack's order. A question
    // without a match gives the empty check below, which counts as not read as its own capability.
    for (const auto& [key, cap] : pack->caps)
      if (cap.question == question) return QuestionCheck{{{"bayesian_statistics", key}}, {}};
    return QuestionCheck{};
  };
  // A fixed count makes the report end in "threads=4" on any machine.
  steps.processor_count = 4;
  steps.verbose = false;
  return steps;
}

struct SelftestRun {
  int exit_code;
  std::string out;
  std::string err;
};

SelftestRun run_steps(const SelftestSteps& steps) {
  std::ostringstream out, err;
  const int code = run_selftest(steps, out, err);
  return {code, out.str(), err.str()};
}

// Adds the bool from starts_with as 0 or 1, so text in the middle of a line does not count.
std::size_t count_lines(const std::string& text, std::string_view start) {
  std::size_t count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) count += line.starts_with(start);
  return count;
}

TEST(Selftest, AllPassingPrintsTheReportAndPasses) {
  const SelftestRun result = run_steps(passing_steps());
  EXPECT_EQ(result.exit_code, 0) << result.out;
  // Summed from the catalog, so the expected totals below follow the data when capabilities are
  // added.
  const std::size_t capabilities = [] {
    std::size_t n = 0;
    for (const IndexTopic& topic : find_index_model("bayesian_statistics")->topics) n += topic.caps.size();
    return n;
  }();
  // The comparison stops after the model's name because the figures that follow include a time.
  EXPECT_TRUE(result.out.starts_with(app_title() + " 1.2.0 self-test: 1 models\n"
                                     "model                       caps  solved  figures  explain        ms\n"
                                     "bayesian_statistics       ")) << result.out;
  for (const char* absent : {"  not answered: ", "  crashed: ", "  figure not drawn: ", "  formula not typeset: "})
    EXPECT_EQ(result.out.find(absent), std::string::npos) << absent;
  EXPECT_NE(result.out.find("ASK example_questions="), std::string::npos);
  EXPECT_NE(result.out.find(" (100.0%) own_in_top6="), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("MATH formulas="), std::string::npos);
  EXPECT_NE(result.out.find(" failed=0\n"), std::string::npos) << result.out;
  // With one figure per capability, the solved, figure and explained totals all equal the
  // capability count. The text ends at "slowest=" since the timing after it varies.
  const std::string summary = "SUMMARY models=1 capabilities=" + std::to_string(capabilities) +
                              " solved=" + std::to_string(capabilities) + " not_answered=0 crashed=0 figures=" +
                              std::to_string(capabilities) + " (capabilities with figures " +
                              std::to_string(capabilities) + ") figures_not_drawn=0 explained=" +
                              std::to_string(capabilities) + " slowest=";
  EXPECT_NE(result.out.find(summary), std::string::npos) << result.out;
  EXPECT_TRUE(result.out.ends_with(" threads=4 => PASS\n")) << result.out;
  EXPECT_TRUE(result.err.empty());
}

TEST(Selftest, InjectedFaultsFail) {
  const std::string label = "bayesian_statistics/" + first_key();
  const struct Case {
    const char* name;
    std::function<void(SelftestSteps&)> inject;
    std::vector<std::string> expected;  // texts the report must hold
    int exit_code;
  } cases[] = {
      {"a capability that crashes",
       [](SelftestSteps& steps) {
         // The capture copies the current step before the assignment replaces it. Calling
         // steps.check_capability from inside the lambda instead would make it call itself without
         // end.
         steps.check_capability = [passing = steps.check_capability](const BuiltinModel& m, std::string_view key) {
           if (key == first_key()) throw std::runtime_error("boom");
           return passing(m, key);
         };
       },
       {"  crashed: " + label + "\n", " crashed=1 "},
       1},
      {"a figure that does not rasterise",
       [](SelftestSteps& steps) {
         steps.check_capability = [passing = steps.check_capability](const BuiltinModel& m, std::string_view key) {
           CapabilityCheck check = passing(m, key);
           // Only the image goes; the outcome stays SOLVED, so the failed run is due to the figure
           // alone.
           if (key == first_key()) check.figures.front().image.reset();
           return check;
         };
       },
       {"  figure not drawn: " + label + "#" + first_key() + "-live-1\n", " figures_not_drawn=1 "},
       1},
      {"a capability that is not solved",
       [](SelftestSteps& steps) {
         steps.check_capability = [passing = steps.check_capability](const BuiltinModel& m, std::string_view key) {
           if (key == first_key()) return CapabilityCheck{true, false, false, "INVALID_INPUT", "a must be > 0", {}};
           return passing(m, key);
         };
       },
       {"  not answered: " + label + ": INVALID_INPUT a must be > 0\n", " not_answered=1 "},
       1},
      {"a key the model does not hold",
       [](SelftestSteps& steps) {
         steps.check_capability = [passing = steps.check_capability](const BuiltinModel& m, std::string_view key) {
           // A default-made check stands for a key that was not found, which the report words
           // differently from an unsolved one.
           if (key == first_key()) return CapabilityCheck{};
           return passing(m, key);
         };
       },
       {"  not answered: " + label + ": not in the model's data\n"},
       1},
      // A run that tested nothing must not pass on 0 of 0.
      {"no catalog row",
       [](SelftestSteps& steps) { steps.find_model = [](std::string_view) -> const IndexModel* { return nullptr; }; },
       {"SUMMARY models=1 capabilities=0 solved=0 ", "ASK example_questions=0 read_as_own_capability=0 (0.0%)"},
       1},
      {"a question whose reading crashes",
       [](SelftestSteps& steps) {
         // The return type is spelled out because a body that only throws would be deduced as void
         // and not fit the step.
         steps.read_question = [](std::string_view) -> QuestionCheck { throw std::runtime_error("boom"); };
       },
       {"  crashed: bayesian_statistics/", " (question)\n"},
       1},
      {"no question read as its own capability",
       [](SelftestSteps& steps) { steps.read_question = [](std::string_view) { return QuestionCheck{}; }; },
       {" read_as_own_capability=0 (0.0%) own_in_top6=0 (0.0%)\n"},
       0},
      {"a formula tree that fails the check",
       [](SelftestSteps& steps) {
         // Static because the step hands out its address after this lambda has returned. It is a
         // copy, so the shared pack stays intact for the other tests.
         static DomainPack broken = *domain_pack("bayesian_statistics");
         // Breaks the first capability's formula only, hence exactly "failed=1".
         broken.caps.begin()->second.math = qv::json::Value::array({qv::json::Value::string("no-such-tag")});
         steps.pack = [](std::string_view) { return &broken; };
       },
       {"  formula not typeset: bayesian_statistics/", " failed=1\n"},
       1},
  };
  for (const Case& c : cases) {
    // Fresh steps for each case keep one fault from carrying over into the next.
    SelftestSteps steps = passing_steps();
    c.inject(steps);
    const SelftestRun result = run_steps(steps);
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name << "\n" << result.out;
    // Misread questions lower the percentages but do not fail a run: that is the one case here
    // that expects PASS.
    EXPECT_TRUE(result.out.ends_with(c.exit_code == 0 ? "=> PASS\n" : "=> FAIL\n")) << c.name << "\n" << result.out;
    for (const std::string& text : c.expected)
      EXPECT_NE(result.out.find(text), std::string::npos) << c.name << ": " << text << "\n" << result.out;
  }
}

TEST(Selftest, ListsAreCutButCountsAreWhole) {
  SelftestSteps steps = passing_steps();
  steps.check_capability = [](const BuiltinModel&, std::string_view) {
    return CapabilityCheck{true, false, false, "OUT_OF_SCOPE", "no", {}};
  };
  const SelftestRun result = run_steps(steps);
  // Holds the number of lines listed, which stops at 40, while the summary still counts all 78.
  // That 78 is the size of the built-in catalog and must change with it.
  const std::size_t capabilities = count_lines(result.out, "  not answered: ");
  EXPECT_EQ(capabilities, 40u);
  EXPECT_NE(result.out.find(" solved=0 not_answered=78 "), std::string::npos) << result.out;
}

TEST(Selftest, VerboseNamesEachModelAndItsFaults) {
  SelftestSteps steps = passing_steps();
  steps.verbose = true;
  steps.check_capability = [](const BuiltinModel&, std::string_view) -> CapabilityCheck {
    throw std::runtime_error("boom");
  };
  const SelftestRun result = run_steps(steps);
  EXPECT_TRUE(result.err.starts_with("start bayesian_statistics\n")) << result.err;
  // The exception's text is looked for on the error stream; the report's "crashed" line ends after
  // the capability's label.
  EXPECT_NE(result.err.find(": boom\n"), std::string::npos) << result.err;
}

TEST(Selftest, PoolSizeFollowsTheProcessorCount) {
  const struct Case {
    std::optional<unsigned> processors;
    // One thread per processor up to 8, so 16 gives 8; an unknown or zero count falls back to 2.
    unsigned threads;
  } cases[] = {{1, 1}, {16, 8}, {8, 8}, {std::nullopt, 2}, {0, 2}};
  for (const Case& c : cases) EXPECT_EQ(selftest_pool_size(c.processors), c.threads) << c.processors.value_or(0);
}

}  // namespace
}  // namespace desktop
