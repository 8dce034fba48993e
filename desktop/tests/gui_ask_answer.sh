#!/usr/bin/env bash
# Driven like a person, with xdotool, in both themes, in the window's own size (1320 x 860): a question typed
# into the ask box is answered where the eye is. With nothing scrolled, the reading card at the top of the
# column shows the asked result, and its "Copy" puts exactly that value on the clipboard: ppv = 0.268656716418
# for the predictive-value question, prob_b_greater = 0.947603103352 (not P(A > B)) for "B beats A".
# Screenshots are kept.
#   gui_ask_answer.sh PROGRAM PROBE SCREENSHOT_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_lib.sh"
begin_window_test "$@"

run_theme() {  # run_theme THEME ANSWER_FILL
  local theme=$1 fill=$2
  start_program "$program" --theme "$theme"
  look "ask-answer-home-$theme" --size 1320x860
  window=$(xdotool search --name "$title" | head -n1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true

  ask_in_words "$window" \
    "A test has sensitivity 90% and specificity 95%; prevalence is 2%. What is the positive predictive value?"
  copy_answer "ask-answer-ppv-$theme" "$fill" 0.268656716418
  ask_in_words "$window" \
    "What is the probability that B beats A when alpha_a = 21, beta_a = 81, alpha_b = 31, beta_b = 71?"
  copy_answer "ask-answer-b-beats-a-$theme" "$fill" 0.947603103352
  "$probe" --title "$title" --timeout 10 --close
  expect_clean_exit
}

run_theme light e3f1ec
run_theme dark 213233
echo "both questions answered in view, in both themes; screenshots in $shots"
