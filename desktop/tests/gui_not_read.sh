#!/usr/bin/env bash
# Driven like a person, with xdotool, in both themes: a question is read and answered, and the column scrolled
# down; then a question the program cannot read gets the "Not read" card in view at the top of the column (its
# message in the theme's red), and the earlier answer no longer shows as if it answered it. Opening a capability
# from the search list then makes the "Not read" card go: no red is left on screen. Screenshots are kept.
#   gui_not_read.sh PROGRAM PROBE SCREENSHOT_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_lib.sh"
begin_window_test "$@"

run_theme() {  # run_theme THEME ANSWER_FILL BAD
  local theme=$1 fill=$2 bad=$3
  start_program "$program" --theme "$theme"
  "$probe" --title "$title" --timeout 60 >/dev/null || { cat "$work/err"; exit 1; }
  window=$(xdotool search --name "$title" | head -n1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true

  ask_in_words "$window" "A Bayes factor of 6 with prior probability 0.5: what is the posterior probability of H1?"
  look "not-read-first-answer-$theme" --wait-colour "$fill"
  xdotool mousemove --window "$window" 800 500
  for _ in $(seq 15); do xdotool click --window "$window" 5; sleep 0.05; done
  ask_in_words "$window" "What is the capital of France?"
  # The red message of the "Not read" card shows, and the earlier question's answer is gone from the screen.
  look "not-read-card-$theme" --wait-colour "$bad" --no-fill "$fill" --pixels-within 10

  xdotool key ctrl+k
  sleep 0.3
  xdotool type --delay 12 "credible interval"
  sleep 0.5
  xdotool key Return
  look "not-read-gone-$theme" --absent-colour "$bad" --pixels-within 10 --close
  expect_clean_exit
}

run_theme light e3f1ec b43a2a
run_theme dark 213233 ff8a7a
echo "the Not read card replaced the stale answer and went with the next opening, in both themes; screenshots in $shots"
