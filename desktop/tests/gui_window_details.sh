#!/usr/bin/env bash
# Driven like a person, with xdotool, in both themes, on the A/B test's page: the side list shows a name too
# long for its row cut after a word with "…", and the whole name when hovered; three fields given texts the
# computation would refuse (not a number, above its range, above its range) are all marked in the theme's red
# at once, without computing; the About window opens and Esc closes it, leaving the page as it was.
# Screenshots are kept.
#   gui_window_details.sh PROGRAM PROBE SCREENSHOT_DIR
set -euo pipefail
source "$(dirname "$0")/xvfb_lib.sh"
begin_window_test "$@"

region_hash() {  # region_hash X,Y,W,H: the hash of that part of the window once it stays still
  "$probe" --title "$title" --timeout 10 --region "$1" | sed -n 's/^region=//p'
}

replace_field() {  # replace_field X Y TEXT: clicks into a field and, once it has the keyboard, replaces its text
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 1
  select_all
  xdotool type --delay 12 "$3"
}

box_holds() {  # box_holds BOX X Y: whether the probe's "box=X,Y,W,H" holds that point
  local bx by bw bh
  IFS=, read -r bx by bw bh <<<"${1#box=}"
  [ "$2" -ge "$bx" ] && [ "$2" -le $((bx + bw)) ] && [ "$3" -ge "$by" ] && [ "$3" -le $((by + bh)) ]
}

mark_field() {  # mark_field X Y TEXT BAD: gives a field a text it refuses and waits until its frame shows in BAD
  # A busy machine may draw the frame that gives the field the keyboard after the typing began, and then the
  # text is lost: as a person would, look, and type it again when no mark came.
  local found
  for _ in 1 2 3; do
    replace_field "$1" "$2" "$3"
    xdotool mousemove --window "$window" 800 470 click 1  # away from the fields, computing nothing
    for _ in $(seq 20); do
      found=$("$probe" --title "$title" --timeout 5 --find-colour "$4" 2>/dev/null) || found=""
      [ -n "$found" ] && box_holds "$found" "$1" "$2" && return 0
      sleep 0.5
    done
  done
  echo "the field at $1,$2 given '$3' was never marked"; cat "$work/err"; exit 1
}

run_theme() {  # run_theme THEME GOOD BAD
  local theme=$1 good=$2 bad=$3 before after found x y w h
  start_program "$program" --open bayesian_statistics/ab_test_probability_beta --theme "$theme"
  "$probe" --title "$title" --timeout 60 --wait-colour "$good" >/dev/null || { cat "$work/err"; exit 1; }
  window=$(xdotool search --name "$title" | head -n1)
  xdotool windowfocus --sync "$window" 2>/dev/null || true

  # The open capability's row in the side list: "Bayesian A/B test: probability that A…"; hovered, the tooltip
  # with the whole name shows beside it.
  xdotool mousemove --window "$window" 800 470
  before=$(region_hash 140,230,500,40)
  xdotool mousemove --window "$window" 140 226
  sleep 1
  after=$(region_hash 140,230,500,40)
  look "side-list-whole-name-$theme"
  [ "$before" != "$after" ] || { echo "no tooltip showed the whole name ($theme)"; exit 1; }

  # Bottom row first: a mark adds its reason under its field, which moves the rows below it.
  mark_field 590 595 "200000" "$bad"   # alpha_b, at most 100,000
  mark_field 1038 526 "2e9" "$bad"     # beta_a, at most 1e8
  mark_field 590 526 "abc" "$bad"      # alpha_a
  found=$("$probe" --title "$title" --timeout 20 --wait-colour "$bad" --find-colour "$bad" \
          --screenshot "$shots/form-marks-$theme.png") || { echo "no field was marked ($theme)"; cat "$work/err"; exit 1; }
  IFS=, read -r x y w h <<<"${found#box=}"
  # The marks' frames reach from the first column's field to the second column's, over both rows.
  if [ "$x" -gt 380 ] || [ $((x + w)) -lt 1250 ] || [ "$h" -lt 75 ]; then
    echo "the marked frames span $x,$y,$w,$h: not every bad field is marked ($theme)"; exit 1
  fi

  xdotool mousemove --window "$window" 800 470
  before=$(region_hash 400,250,600,350)
  xdotool mousemove --window "$window" 1280 22 click 1  # About
  look "about-open-$theme"
  xdotool key Escape
  sleep 0.5
  after=$(region_hash 400,250,600,350)
  look "about-closed-by-esc-$theme" --close
  [ "$before" = "$after" ] || { echo "Esc left the About window open ($theme)"; exit 1; }
  expect_clean_exit
}

run_theme light 128a5e b43a2a
run_theme dark 3dd69b ff8a7a
echo "names whole on hover, every bad field marked, Esc closed About, in both themes; screenshots in $shots"
