// The top bar (brand button, theme toggle, About), the About window's content and the model overview of
// the side panel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/key_presses.hpp"
#include "app/state.hpp"
#include "app/theme.hpp"

namespace desktop {

// The question the empty ask field offers as an example: one this program reads and answers.
inline constexpr std::string_view kAskExample =
    "Prior Beta(2, 3) and 7 successes in 10 trials: what is the posterior mean?";

void top_bar(DesktopApp& app, const Palette& palette, const FramePresses& presses);
void about_contents(const Palette& palette);
// The model's topics as collapsible sections of capabilities, shown while the search text is blank.
void model_tree(DesktopApp& app, const Palette& palette);

// "3,438"; 78 stays "78".
std::string group_digits(std::uint64_t count);
// Flips the theme, whose style the toolkit takes on at the start of the next frame, and starts drawing the
// figures on screen again in the new theme.
void toggle_theme(DesktopApp& app);

}  // namespace desktop
