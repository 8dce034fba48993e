// The application behind the window: created once the window exists, then updated once per frame.
#pragma once

#include <memory>

#include "app/jobs.hpp"
#include "app/state.hpp"
#include "command_line.hpp"
#include "window.hpp"

namespace desktop {

// Installs the fonts, applies the theme, makes the app with its result channel, starts the warm-up thread
// and acts on "--ask" or "--open". `spawn` starts the computation threads and the warm-up thread; tests pass
// their own, so that no thread of theirs outlives the test.
std::unique_ptr<DesktopApp> create_desktop_app(const StartOptions& options, RepaintRequest repaint,
                                               JobRunner::Spawner spawn);

// The window's view of the app.
std::unique_ptr<WindowApp> create_app(const StartOptions& options);

// The body of the warm-up thread: builds the model and the question reader's search index.
void ask_warmup();

// The theme chosen at start: "dark" or "light" exactly, else the toolkit's current setting.
bool chosen_theme(const std::optional<std::string>& theme);

}  // namespace desktop
