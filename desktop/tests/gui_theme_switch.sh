#!/usr/bin/env bash
# The theme button, clicked with the About window open and the mouse then kept still: the top bar, the side
# panel, the central area, a card and the About window's body all take on the new theme's colours without
# any further input, light to dark and back. Screenshots are kept.
#   gui_theme_switch.sh PROGRAM PROBE SCREENSHOT_DIR
set -euo pipefail
program=$1 probe=$2 shots=$3
mkdir -p "$shots"

source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb
title="Zumbel Bayesian Statistics"

# The colours at fixed points: top bar, side panel, central area, the first card, the About window's title
# bar (where the card would show were the window not open) and body.
# The theme's change shows within a frame or two; the wait is generous for a busy machine, and the mouse does
# not move while it lasts, so nothing but the click itself can have finished the switch.
expect_theme() {
  local name=$1 panel=$2 bg=$3 card=$4 title_bar=$5 window_fill=$6
  if ! "$probe" --title "$title" --timeout 30 --pixels-within 10 \
       --pixel "700,3,$panel" --pixel "150,850,$panel" --pixel "340,600,$bg" --pixel "1260,300,$card" \
       --pixel "800,233,$title_bar" --pixel "660,600,$window_fill" --screenshot "$shots/theme-switch-$name.png"
  then
    echo "the window was not all in the $name theme; the program's standard error:"; cat "$work/err"; exit 1
  fi
}

start_program "$program" --open bayesian_statistics/beta_binomial_posterior --theme light
"$probe" --title "$title" --timeout 60 --wait-colour 128a5e || { cat "$work/err"; exit 1; }
window=$(xdotool search --name "$title" | head -n1)
xdotool mousemove --window "$window" 1280 22 click 1  # About
expect_theme light-with-about eeecf3 f5f4f8 ffffff f5f4f8 ffffff

# The theme button sits at the right end of the top bar, left of "About".
xdotool mousemove --window "$window" 1198 22 click 1
expect_theme dark 17161d 121117 1d1c25 121117 1d1c25
xdotool click --window "$window" 1
expect_theme light eeecf3 f5f4f8 ffffff f5f4f8 ffffff

"$probe" --title "$title" --timeout 10 --close
expect_clean_exit
echo "the theme switched completely both ways; screenshots in $shots"
