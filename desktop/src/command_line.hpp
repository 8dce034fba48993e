// The program's command line and display identity: what the arguments ask for, and the fixed texts of the
// version and usage lines.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace desktop {

inline constexpr std::string_view kProgramVersion = "1.2.0";
inline constexpr std::string_view kModelId = "bayesian_statistics";

// The values of "--open", "--theme" and "--ask", each exactly as typed; nullopt when the option is absent or
// is the last argument.
struct StartOptions {
  std::optional<std::string> open;
  std::optional<std::string> theme;
  std::optional<std::string> ask;
  friend bool operator==(const StartOptions&, const StartOptions&) = default;
};

enum class Action { PrintVersion, PrintUsage, RunSelftest, OpenWindow };

struct LaunchPlan {
  Action action = Action::OpenWindow;
  StartOptions options;  // filled only for OpenWindow
  friend bool operator==(const LaunchPlan&, const LaunchPlan&) = default;
};

// Reads the arguments after the program path. Matching is exact and case-sensitive; arguments that match no
// option are ignored. "--version"/"-V" beats "--help"/"-h", which beats "--selftest", wherever they stand.
LaunchPlan scan_arguments(std::span<const std::string_view> args);

// "Zumbel " and the catalog's display name of this program's model, or "Zumbel" when the catalog lacks it.
std::string app_title();

// "zumbel-bayesian-statistics": the window's application id and the program name in the usage line.
std::string_view app_id();

// "<title> 1.2.0 (model bayesian_statistics)", without the line break.
std::string version_line();

// The one-line usage text, without the line break.
std::string usage_line();

}  // namespace desktop
