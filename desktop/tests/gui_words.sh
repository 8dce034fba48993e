#!/usr/bin/env bash
# Driven like a person, with xdotool, in both themes: the home page; a question typed into the ask box and
# answered; Ctrl+K, "credible", Enter on the first hit, a value changed and Enter again, which shows the new
# (refused) result; a question with several readings and its "Or read as:" choice. Screenshots are kept.
#   gui_words.sh PROGRAM PROBE SCREENSHOT_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_lib.sh"
begin_window_test "$@"
run_theme() {
  local theme=$1 good=$2 bad=$3
  start_program "$program" --theme "$theme"
  look "home-$theme"
  local window
  window=$(xdotool search --name "$title" | head -n1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true

  # The ask box sits in the top bar, right of the brand button.
  xdotool mousemove --window "$window" 500 21 click 1
  sleep 0.3
  xdotool type --delay 15 "Bayes' theorem: P(A) = 0.3, P(B|A) = 0.8, P(B|not A) = 0.1. Find P(A|B)."
  xdotool key Return
  look "ask-answer-$theme" --wait-colour "$good"

  xdotool key ctrl+k
  sleep 0.3
  xdotool type --delay 15 "credible"
  sleep 0.5
  look "search-$theme"
  xdotool key Return  # the first hit: credible interval for a Poisson rate, computed at once
  sleep 1
  # Its first field, the prior shape, becomes -1: Enter computes again and the result refuses it.
  xdotool mousemove --window "$window" 590 534 click 1
  sleep 0.3
  select_all
  xdotool type --delay 15 -- "-1"
  xdotool key Return
  look "changed-value-$theme" --wait-colour "$bad"

  xdotool mousemove --window "$window" 500 21 click 1
  sleep 0.3
  select_all
  xdotool type --delay 15 "What is the posterior?"
  xdotool key Return
  sleep 1
  look "reading-choice-$theme" --close
  expect_clean_exit
}

run_theme light 128a5e b43a2a
run_theme dark 3dd69b ff8a7a
echo "asked, searched, changed and computed in both themes; screenshots in $shots"
