#!/usr/bin/env bash
# Opens the program's window on a private Xvfb display, checks title and size with x11_probe, saves a
# screenshot, closes the window the way a window manager does and expects exit code 0.
#   gui_smoke.sh PROGRAM PROBE SCREENSHOT.png
set -euo pipefail
program=$1 probe=$2 screenshot=$3

work=$(mktemp -d)
xvfb_pid="" program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill -9 "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# -displayfd makes Xvfb pick a free display number itself and tell us which; -br keeps the root black, so
# the probe can tell a drawn window from an empty one.
Xvfb -displayfd 3 -screen 0 1600x1000x24 +extension GLX -nolisten tcp -br 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export LIBGL_ALWAYS_SOFTWARE=1

"$program" >"$work/out" 2>"$work/err" &
program_pid=$!

if ! "$probe" --title "Zumbel Bayesian Statistics" --timeout 30 --size 1320x860 --screenshot "$screenshot" --close
then
  echo "the window did not pass; the program's standard error:"; cat "$work/err"; exit 1
fi

# The window was asked to close: the program must end by itself, with exit code 0, soon.
for _ in $(seq 150); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
  echo "the program did not exit within 15 s of the close request"
  exit 1
fi
status=0
wait "$program_pid" || status=$?
program_pid=""
if [ "$status" -ne 0 ]; then
  echo "the program exited with $status"; cat "$work/err"; exit 1
fi
if [ -s "$work/out" ]; then
  echo "the window path wrote to standard output:"; cat "$work/out"; exit 1
fi
# Graphics drivers may warn on standard error; that is shown, not judged.
[ -s "$work/err" ] && { echo "standard error of the program:"; cat "$work/err"; }
echo "window opened, drew, closed; screenshot in $screenshot"
