#!/usr/bin/env bash
# Figures on screen: three results opened with "--open" in the light theme, scrolled down to their figures
# and photographed, then switched to the dark theme with the top bar's button (the figures are drawn again
# in the dark colours) and photographed again. Screenshots are kept beside the build's test output.
#   gui_figures.sh PROGRAM PROBE SCREENSHOT_DIR
set -euo pipefail
program=$1 probe=$2 shots=$3
mkdir -p "$shots"

source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb
title="Zumbel Bayesian Statistics"

shoot() {
  local capability=$1
  start_program "$program" --open "bayesian_statistics/$capability" --theme light
  # The result and its figures arrive in one message: once "Answer" shows in green, the figures are there.
  "$probe" --title "$title" --timeout 60 --wait-colour 128a5e || { cat "$work/err"; exit 1; }
  local window
  window=$(xdotool search --name "$title" | head -n1)
  xdotool mousemove --window "$window" 800 500
  for _ in $(seq 12); do xdotool click --window "$window" 5; sleep 0.05; done
  sleep 0.5
  "$probe" --title "$title" --timeout 10 --screenshot "$shots/figures-$capability-light.png"
  # The theme button sits at the right end of the top bar, left of "About".
  xdotool mousemove --window "$window" 1198 22 click 1
  sleep 2
  "$probe" --title "$title" --timeout 10 --screenshot "$shots/figures-$capability-dark.png" --close
  expect_clean_exit
}

for capability in beta_binomial_credible_interval normal_normal_posterior ab_test_probability_beta; do
  shoot "$capability"
done
echo "screenshots in $shots"
