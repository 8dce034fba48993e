// Opening a capability: its form becomes the open view, and optionally its first computation starts.
#pragma once

#include <string_view>

#include "app/state.hpp"

namespace desktop {

// Opens a capability of the built-in model by its key. A model id other than "bayesian_statistics" or a key
// the model lacks leaves the open view as it was.
void open_by_path(DesktopApp& app, std::string_view model_id, std::string_view key, bool start);

// The name of the first topic of the model's catalog row that lists the key; empty when none does.
std::string topic_of(std::string_view model_id, std::string_view key);

}  // namespace desktop
