#!/usr/bin/env bash
# Shows a page of formulas on a private Xvfb display and saves a screenshot of it to look at.
#   formula_page.sh PAGE_PROGRAM PROBE SCREENSHOT.png PAGE_ARGUMENTS...
set -euo pipefail
page=$1 probe=$2 screenshot=$3
shift 3

work=$(mktemp -d)
xvfb_pid="" page_pid=""
cleanup() {
  [ -n "$page_pid" ] && kill -9 "$page_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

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

"$page" "$@" >"$work/out" 2>"$work/err" &
page_pid=$!
if ! "$probe" --title "Zumbel formula page" --timeout 30 --size 1560x960 --screenshot "$screenshot" --close; then
  echo "the page did not show; its standard error:"; cat "$work/err"; exit 1
fi
for _ in $(seq 150); do
  kill -0 "$page_pid" 2>/dev/null || break
  sleep 0.1
done
status=0
wait "$page_pid" || status=$?
page_pid=""
[ "$status" -eq 0 ] || { echo "the page exited with $status"; cat "$work/err"; exit 1; }
echo "formula page shown; screenshot in $screenshot"
