// The compute form: one caption and one editing widget per input in a grid of one to three columns, the
// quantity to find for a formula capability, and the Compute and Reset buttons.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/key_presses.hpp"
#include "app/state.hpp"
#include "app/theme.hpp"

namespace desktop {

struct FormRequests {
  bool compute = false;
  bool reset = false;
};

void form_card(CapabilityView& view, const Palette& palette, const std::optional<std::string>& focus_symbol,
               const FramePresses& presses, FormRequests& requests);

// Columns of the input grid for an available width: 1 to 3.
int form_columns(float available);
// The hint of an empty text field, empty for none.
std::string_view field_hint(const FormInput& input);
// The closed text of a drop-down.
std::string dropdown_text(const FormInput& input);

}  // namespace desktop
