// Opening a capability: its form becomes the open view, and optionally its first computation starts.
#pragma once

#include <string_view>

#include "app/state.hpp"

namespace desktop {

// Opens a capability of the built-in model by its key. A model id other than "bayesian_statistics" or a key
// the model lacks leaves the open view as it was.
void open_by_path(DesktopApp& app, std::string_view model_id, std::string_view key, bool start);

// Opens a capability chosen by the question reader, with the values `asked` read. It computes when the
// reading was answered; for another capability than the one read, when the reading gave none of its inputs
// or every required input got a value. Otherwise the form shows what is missing.
void open_capability(DesktopApp& app, std::string_view model_id, std::string_view key);

// Reads the ask box's question: a reading opens its capability with the values read; a failure is kept
// for the central column. A blank question does nothing.
void submit_question(DesktopApp& app);

// The name of the first topic of the model's catalog row that lists the key; empty when none does.
std::string topic_of(std::string_view model_id, std::string_view key);

}  // namespace desktop
