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

letters=(Ж я ё ł ź ę Ś Ω ώ λ ș ǎ Ő ž)
sentence="Вероятность łódź Πιθανότητα"
start_program "$program" --theme light
# The keyboard gets a key for each letter, as a person typing these scripts has.
"$probe" --title "$title" --timeout 60 --add-keys "${letters[*]}$sentence" >/dev/null || { cat "$work/err"; exit 1; }
window=$(xdotool search --name "$title" | head -n1)

# The hash of the ask box's first letter, once it stops changing.
first_letter() {
  "$probe" --title "$title" --timeout 30 --region 130,12,18,22 | sed -n 's/^region=//p'
}

# A busy machine may draw the box's new state well after the keys were sent, and until then the old state
# stands still on screen. So every step waits for the state it expects: the box's first letter becomes WANTED
# (or, with "not", anything but WANTED) within about ten seconds. Prints the hash it ends with.
wait_for_first_letter() {
  local negate=$1 wanted=$2 hash
  for _ in $(seq 40); do
    hash=$(first_letter)
    if [ "$negate" = not ]; then [ "$hash" != "$wanted" ] && break; else [ "$hash" = "$wanted" ] && break; fi
    sleep 0.25
  done
  echo "$hash"
}

# Clicks an empty spot of the top bar, so no cursor blinks in the box; the box shows its state unfocused.
leave_box() {
  xdotool mousemove --window "$window" 1120 22 click 1
}

# Types TEXT into the box after emptying it, then leaves the box.
type_into_box() {
  xdotool mousemove --window "$window" 500 21 click 1
  sleep 0.2
  xdotool key --delay 80 End BackSpace BackSpace BackSpace BackSpace
  [ -n "$1" ] && xdotool type --delay 250 "$1"
  leave_box
}

# A frame of the box still focused, before the click that leaves it is drawn, may stand still for a moment:
# from HASH, reads the box again until it shows the same twice, half a second apart, and prints that.
settled() {
  local hash=$1 again
  for _ in $(seq 20); do
    sleep 0.5
    again=$(first_letter)
    [ "$again" = "$hash" ] && break
    hash=$again
  done
  echo "$hash"
}

# The box empty and unfocused shows its hint.
type_into_box ""
empty=$(settled "$(first_letter)")

# Prints the hash of LETTER typed into the box. The box is emptied first, and seen empty, so a letter still on
# screen from before is never taken for the new one; a letter that never shows is typed again.
typed_letter() {
  local hash="$empty"
  for _ in 1 2 3 4 5; do
    type_into_box ""
    [ "$(wait_for_first_letter is "$empty")" = "$empty" ] || { echo "could not empty the ask box" >&2; exit 1; }
    type_into_box "$1"
    hash=$(wait_for_first_letter not "$empty")
    [ "$hash" != "$empty" ] && break
  done
  settled "$hash"
}

fallback=$(typed_letter "?")
[ -n "$fallback" ] && [ "$fallback" != "$empty" ] || { echo "could not read the ask box"; cat "$work/err"; exit 1; }
failed=0
for letter in "${letters[@]}"; do
  hash=$(typed_letter "$letter")
  if [ "$hash" = "$empty" ]; then
    echo "\"$letter\" never reached the ask box"
    failed=1
  elif [ "$hash" = "$fallback" ]; then
    echo "\"$letter\" was drawn as \"?\""
    failed=1
  fi
done

type_into_box "$sentence"
wait_for_first_letter not "$empty" >/dev/null
"$probe" --title "$title" --timeout 30 --region 130,12,18,22 --screenshot "$shots/typed-scripts.png" --close \
  >/dev/null
expect_clean_exit
[ "$failed" -eq 0 ] || exit 1
echo "every typed letter had a glyph of its own; screenshot in $shots"
