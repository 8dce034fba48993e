/*
 * Checks how an argument list becomes a launch plan, and pins the fixed identity texts. Two
 * table-driven tests pass their lists to scan_arguments: the first compares only the chosen
 * action, the second expects the window action together with the option values. The last test
 * compares the title, id, version and usage texts whole. The tests share no state, so they can run
 * in any order.
 */
#include "command_line.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace desktop {
namespace {

// Puts every argument in its own brackets so that an empty or padded one stays visible in a
// failure: {"--ask", ""} is shown as "args: [--ask] []".
std::string show(const std::vector<std::string_view>& args) {
  std::string s = "args:";
  for (auto a : args) s += " [" + std::string(a) + "]";
  return s;
}

TEST(ScanArguments, ConsoleOptionsTakePrecedenceWhereverTheyStand) {
  struct Case {
    std::vector<std::string_view> args;
    Action action;
  };
  // The rank is version, usage, selftest, window, whatever the order of the arguments. Matching is
  // exact and case-sensitive, and an argument that matches nothing leads to OpenWindow instead of
  // an error.
  const Case cases[] = {
      {{"--version"}, Action::PrintVersion},
      {{"-V"}, Action::PrintVersion},
      {{"-V", "--help"}, Action::PrintVersion},
      {{"--help", "-V"}, Action::PrintVersion},
      {{"--selftest", "--help", "--version"}, Action::PrintVersion},
      {{"--open", "--version"}, Action::PrintVersion},  // would be the value of --open, still wins
      {{"--ask", "q", "--version"}, Action::PrintVersion},
      {{"--help"}, Action::PrintUsage},
      {{"-h"}, Action::PrintUsage},
      {{"--help", "--selftest"}, Action::PrintUsage},
      {{"--selftest", "-h"}, Action::PrintUsage},
      {{"--selftest"}, Action::RunSelftest},
      {{"--theme", "dark", "--selftest"}, Action::RunSelftest},
      {{}, Action::OpenWindow},
      {{"-v"}, Action::OpenWindow},  // lower case is not the version option
      {{"--VERSION"}, Action::OpenWindow},
      {{"--version=1"}, Action::OpenWindow},
      {{"--vers"}, Action::OpenWindow},  // no abbreviations
      {{"-Vh"}, Action::OpenWindow},     // no combined short options
      {{"-H"}, Action::OpenWindow},
      {{"--Selftest"}, Action::OpenWindow},
      {{" --help"}, Action::OpenWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.args));
    EXPECT_EQ(scan_arguments(c.args).action, c.action);
  }
}

TEST(ScanArguments, OptionValuesAreTheNextArgumentOfTheFirstOccurrence) {
  using O = std::optional<std::string>;
  struct Case {
    std::vector<std::string_view> args;
    StartOptions options;
  };
  // The expected options stand in the order open, theme, ask. In {"--open", "--open", "b"} the
  // second "--open" is consumed as the value, so "b" is left over and ignored. A field without a
  // value differs from one that holds the empty text.
  const Case cases[] = {
      {{}, {}},
      {{"--open", "bayesian_statistics/beta_hdi"}, {O("bayesian_statistics/beta_hdi"), {}, {}}},
      {{"--theme", "dark"}, {{}, O("dark"), {}}},
      {{"--theme"}, {}},                                  // last argument: no value
      {{"--open", "a", "--theme"}, {O("a"), {}, {}}},
      {{"--open", "a", "--open", "b"}, {O("a"), {}, {}}},  // the first occurrence counts
      {{"--open", "a", "--open"}, {O("a"), {}, {}}},
      {{"--open"}, {}},
      {{"--open", "--open", "b"}, {O("--open"), {}, {}}},
      {{"--open", "--ask", "q"}, {O("--ask"), {}, O("q")}},  // an option can be a value
      {{"--ask", ""}, {{}, {}, O("")}},                      // the empty text is a value
      {{"--ask", "What is Bayes?", "--open", "bayesian_statistics"},
       {O("bayesian_statistics"), {}, O("What is Bayes?")}},
      {{"--theme", "DARK"}, {{}, O("DARK"), {}}},  // handed over unchanged; the app decides
      {{"--THEME", "dark"}, {}},
      {{"--theme=dark"}, {}},
      {{"--the", "dark"}, {}},
      {{"stray", "--theme", "light", "more"}, {{}, O("light"), {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(show(c.args));
    const LaunchPlan plan = scan_arguments(c.args);
    EXPECT_EQ(plan.action, Action::OpenWindow);
    EXPECT_EQ(plan.options, c.options);
  }
}

TEST(ProgramIdentity, FixedTexts) {
  EXPECT_EQ(app_title(), "Zumbel Bayesian Statistics");
  EXPECT_EQ(app_id(), "zumbel-bayesian-statistics");
  // This text repeats the title and the usage line repeats the id, so changing either one means
  // changing two expectations.
  EXPECT_EQ(version_line(), "Zumbel Bayesian Statistics 1.2.0 (model bayesian_statistics)");
  EXPECT_EQ(usage_line(),
            "usage: zumbel-bayesian-statistics [--open <model>/<capability>] [--theme dark|light] "
            "[--ask \"question\"] | --selftest | --version");
}

}  // namespace
}  // namespace desktop
