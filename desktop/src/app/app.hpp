// The application state behind the window.
#pragma once

#include <memory>

#include "command_line.hpp"
#include "window.hpp"

namespace desktop {

// Builds the application once the window exists, from the start options of the command line.
std::unique_ptr<WindowApp> create_app(const StartOptions& options);

}  // namespace desktop
