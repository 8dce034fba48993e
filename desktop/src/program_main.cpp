// Program entry: console options answer on the inherited standard streams; otherwise the window opens.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "app/app.hpp"
#include "command_line.hpp"
#include "data/embedded.hpp"
#include "math/math_fonts.hpp"
#include "png_image.hpp"
#include "selftest.hpp"
#include "window.hpp"

int main(int argc, char** argv) {
  using namespace desktop;
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  const LaunchPlan plan = scan_arguments(args);

  switch (plan.action) {
    case Action::PrintVersion:
      std::cout << version_line() << '\n';
      return 0;
    case Action::PrintUsage:
      std::cout << usage_line() << '\n';
      return 0;
    case Action::RunSelftest:
      return run_selftest();
    case Action::OpenWindow:
      break;
  }

  // Every computation makes images of a few megabytes on a thread of its own, which the window frees later.
  // After the first such block goes back, glibc would raise its mmap threshold and serve the next ones from
  // its per-thread arenas, where the freed pages stay resident in pieces and the process grows by the hour.
  // A fixed threshold takes each image from the system and gives it back whole.
  mallopt(M_MMAP_THRESHOLD, 512 * 1024);

  WindowSettings settings;
  settings.title = app_title();
  settings.app_id = app_id();
  settings.icon = decode_png_rgba(embedded_icon_png());  // no icon rather than no window
  settings.build_fonts = [](ImFontAtlas& atlas) { build_math_fonts(atlas); };
  auto opened = run_window(settings, [&] { return create_app(plan.options); });
  if (!opened) {
    std::cerr << "Zumbel could not open its window: " << opened.error() << '\n';
    return 1;
  }
  // Computations still running end with the process; the shared data they read must not be torn down
  // under them by static destructors.
  std::fflush(nullptr);
  std::_Exit(0);
}
