#!/usr/bin/env bash
# Driven like a person, with xdotool, in both themes: a question is answered, and the column is scrolled down
# to the figures, so the answer at its top is out of view; a second question read as that same capability
# brings the column back to its top, and the new answer shows in view without any scrolling, its "Copy" giving
# the new value. Screenshots are kept.
#   gui_ask_scrolled.sh PROGRAM PROBE SCREENSHOT_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_lib.sh"
begin_window_test "$@"

run_theme() {  # run_theme THEME ANSWER_FILL
  local theme=$1 fill=$2
  start_program "$program" --theme "$theme"
  "$probe" --title "$title" --timeout 60 >/dev/null || { cat "$work/err"; exit 1; }
  window=$(xdotool search --name "$title" | head -n1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  ask_in_words "$window" \
    "What is the probability that B beats A when alpha_a = 21, beta_a = 81, alpha_b = 31, beta_b = 71?"
  look "ask-scrolled-first-$theme" --wait-colour "$fill"
  xdotool mousemove --window "$window" 800 500
  for _ in $(seq 15); do xdotool click --window "$window" 5; sleep 0.05; done
  # Scrolled down to the figures: the answer is out of view.
  look "ask-scrolled-down-$theme" --no-fill "$fill" --pixels-within 5

  ask_in_words "$window" \
    "What is the probability that B beats A when alpha_a = 21, beta_a = 81, alpha_b = 40, beta_b = 71?"
  copy_answer "ask-scrolled-answer-$theme" "$fill" 0.994245611548
  "$probe" --title "$title" --timeout 10 --close
  expect_clean_exit
}

run_theme light e3f1ec
run_theme dark 213233
echo "asked while scrolled down, the answer in view, in both themes; screenshots in $shots"
