/*
 * Turns the arguments into a launch plan by exact string search and builds the display texts from
 * constants and the catalog. The scan returns at the first matching action, so the order of its
 * tests is the order of precedence. The option values are read only when a window is to open.
 */
#include "command_line.hpp"

#include <algorithm>

#include "data/catalog.hpp"

namespace desktop {
namespace {

bool contains(std::span<const std::string_view> args, std::string_view option) {
  return std::ranges::find(args, option) != args.end();
}

// Only the first occurrence of an option counts; a value is whatever argument follows it.
std::optional<std::string> value_of(std::span<const std::string_view> args, std::string_view option) {
  auto it = std::ranges::find(args, option);
  // The following argument is taken even if it is itself an option: "--open --theme dark" gives
  // open "--theme" and theme "dark".
  if (it == args.end() || it + 1 == args.end()) return std::nullopt;
  return std::string(*(it + 1));
}

}  // namespace

LaunchPlan scan_arguments(std::span<const std::string_view> args) {
  if (contains(args, "--version") || contains(args, "-V")) return {Action::PrintVersion, {}};
  if (contains(args, "--help") || contains(args, "-h")) return {Action::PrintUsage, {}};
  if (contains(args, "--selftest")) return {Action::RunSelftest, {}};
  return {Action::OpenWindow,
          {value_of(args, "--open"), value_of(args, "--theme"), value_of(args, "--ask")}};
}

std::string app_title() {
  const IndexModel* model = find_index_model(kModelId);
  return model ? "Zumbel " + model->display : std::string("Zumbel");
}

std::string_view app_id() { return "zumbel-bayesian-statistics"; }

std::string version_line() {
  return app_title() + " " + std::string(kProgramVersion) + " (model " + std::string(kModelId) + ")";
}

std::string usage_line() {
  return "usage: " + std::string(app_id()) +
         " [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | --selftest | --version";
}

}  // namespace desktop
