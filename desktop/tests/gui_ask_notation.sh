#!/usr/bin/env bash
# Driven like a person, with xdotool, in both themes: two questions written in standard notation typed into
# the ask box and answered (a beta prior written with its parameters and a count "7 successes in 10 trials";
# "B beats A", whose answer is P(B > A); "at most 3 successes" of a predictive, whose answer is P(at most 3)).
# Screenshots are kept.
#   gui_ask_notation.sh PROGRAM PROBE SCREENSHOT_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_lib.sh"
begin_window_test "$@"
ask() {  # ask WINDOW QUESTION: types the question into the ask box in the top bar and sends it
  xdotool mousemove --window "$1" 500 21 click 1
  sleep 0.3
  xdotool type --delay 15 "$2"
  xdotool key Return
  sleep 1
  # The answer sits below the capability's page and form: scroll the page down to it.
  xdotool mousemove --window "$1" 800 500
  for _ in $(seq 8); do xdotool click 5; sleep 0.05; done
  sleep 0.5
}

answer_in_window() {  # answer_in_window THEME NAME GOOD QUESTION: a fresh window, the question typed and answered
  local theme=$1 name=$2 good=$3 question=$4
  start_program "$program" --theme "$theme"
  look "notation-home-$theme"
  local window
  window=$(xdotool search --name "$title" | head -n1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  ask "$window" "$question"
  look "$name-$theme" --wait-colour "$good" --close
  expect_clean_exit
}

run_theme() {
  local theme=$1 good=$2
  answer_in_window "$theme" notation-beta-prior "$good" "Beta(2, 2) prior and 7 successes in 10 trials: posterior mean?"
  answer_in_window "$theme" notation-b-beats-a "$good" \
    "What is the probability that B beats A when alpha_a = 21, beta_a = 81, alpha_b = 31, beta_b = 71?"
  answer_in_window "$theme" notation-at-most "$good" \
    "Posterior Beta(6, 4). What is the probability of at most 3 successes in the next 5 trials?"
}

run_theme light 128a5e
run_theme dark 3dd69b
echo "notation questions asked and answered in both themes; screenshots in $shots"
