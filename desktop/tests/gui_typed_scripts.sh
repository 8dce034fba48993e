#!/usr/bin/env bash
# Letters of the scripts people type (Cyrillic, Polish, Greek, Romanian and others) typed into the ask box
# with xdotool are drawn with glyphs of their own: each letter's pixels differ from those of "?", the glyph
# the toolkit draws for a letter it has none for. A screenshot of a whole typed question is kept.
#   gui_typed_scripts.sh PROGRAM PROBE SCREENSHOT_DIR
set -euo pipefail
program=$1 probe=$2 shots=$3
mkdir -p "$shots"

source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb
title="Zumbel Bayesian Statistics"

start_program "$program" --theme light
"$probe" --title "$title" --timeout 60 >/dev/null || { cat "$work/err"; exit 1; }
window=$(xdotool search --name "$title" | head -n1)

# Empties the ask box, types TEXT, then clicks an empty spot of the top bar, so no cursor blinks in the box,
# and prints the hash of the box's first letter.
first_letter_of() {
  xdotool mousemove --window "$window" 500 21 click 1
  sleep 0.2
  xdotool key --delay 80 End BackSpace BackSpace BackSpace
  xdotool type --delay 250 "$1"
  xdotool mousemove --window "$window" 1120 22 click 1
  "$probe" --title "$title" --timeout 30 --region 130,12,18,22 | sed -n 's/^region=//p'
}

# xdotool types a letter missing from the keyboard map by mapping a spare key to it for a moment; on a busy
# machine the program may look the key up after the moment has passed and get nothing. An empty box shows
# its hint: such a letter is typed again.
typed_letter() {
  local hash
  for _ in 1 2 3 4 5; do
    hash=$(first_letter_of "$1")
    [ "$hash" != "$empty" ] && break
  done
  echo "$hash"
}

empty=$(first_letter_of "")
fallback=$(typed_letter "?")
[ -n "$fallback" ] && [ "$fallback" != "$empty" ] || { echo "could not read the ask box"; cat "$work/err"; exit 1; }
failed=0
for letter in Ж я ё ł ź ę Ś Ω ώ λ ș ǎ Ő ž; do
  hash=$(typed_letter "$letter")
  if [ "$hash" = "$empty" ]; then
    echo "\"$letter\" never reached the ask box"
    failed=1
  elif [ "$hash" = "$fallback" ]; then
    echo "\"$letter\" was drawn as \"?\""
    failed=1
  fi
done

xdotool mousemove --window "$window" 500 21 click 1
xdotool key --delay 80 End BackSpace BackSpace BackSpace
xdotool type --delay 250 "Вероятность łódź Πιθανότητα"
xdotool mousemove --window "$window" 1120 22 click 1
"$probe" --title "$title" --timeout 30 --region 130,12,18,22 --screenshot "$shots/typed-scripts.png" --close \
  >/dev/null
expect_clean_exit
[ "$failed" -eq 0 ] || exit 1
echo "every typed letter had a glyph of its own; screenshot in $shots"
