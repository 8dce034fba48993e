#!/usr/bin/env bash
# Opens the program's window on a private Xvfb display, checks title and size with x11_probe, saves a
# screenshot, closes the window the way a window manager does and expects exit code 0.
#   gui_smoke.sh PROGRAM PROBE SCREENSHOT.png
set -euo pipefail
program=$1 probe=$2 screenshot=$3

source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb
start_program "$program"

if ! "$probe" --title "Zumbel Bayesian Statistics" --timeout 30 --size 1320x860 --screenshot "$screenshot" --close
then
  echo "the window did not pass; the program's standard error:"; cat "$work/err"; exit 1
fi

# The window was asked to close: the program must end by itself, with exit code 0, soon.
expect_clean_exit
if [ -s "$work/out" ]; then
  echo "the window path wrote to standard output:"; cat "$work/out"; exit 1
fi
# Graphics drivers may warn on standard error; that is shown, not judged.
[ -s "$work/err" ] && { echo "standard error of the program:"; cat "$work/err"; }
echo "window opened, drew, closed; screenshot in $screenshot"
