// The domain model's one model record: the built-in model data, loaded once on first use, with the native
// dispatcher set; shared read-only by every thread afterwards.
#pragma once

#include <string_view>

#include "qv/pack.hpp"

namespace bayes {

// The record, building it first when needed. Any thread, any number of times.
const qv::ModelPack& bundled_model();
// Builds the record when it is not built yet; returns once it is.
void init_bundled_model();

// The built-in model data text (compact JSON).
std::string_view bundled_model_text();

}  // namespace bayes
