#!/usr/bin/env bash
# "--open" starts a computation before the first frame; the window shows its result ("Answer" in the
# theme's own green) in both themes, with the panels in the theme's colours at known points. Screenshots
# are kept beside the build's test output.
#   gui_open_compute.sh PROGRAM PROBE SCREENSHOT_DIR
set -euo pipefail
program=$1 probe=$2 shots=$3
mkdir -p "$shots"

source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb

# theme, "Answer" green, then the top bar, side panel, central background and a card at known points.
check_theme() {
  local theme=$1 good=$2 panel=$3 bg=$4 card=$5
  start_program "$program" --open bayesian_statistics/beta_binomial_posterior --theme "$theme"
  if ! "$probe" --title "Zumbel Bayesian Statistics" --timeout 60 --wait-colour "$good" \
       --pixel "700,3,$panel" --pixel "150,850,$panel" --pixel "340,600,$bg" --pixel "1200,75,$card" \
       --screenshot "$shots/open-compute-$theme.png" --close
  then
    echo "the $theme window did not pass; the program's standard error:"; cat "$work/err"; exit 1
  fi
  expect_clean_exit
}

check_theme light 128a5e eeecf3 f5f4f8 ffffff
check_theme dark 3dd69b 17161d 121117 1d1c25
echo "the result arrived in both themes; screenshots in $shots"
