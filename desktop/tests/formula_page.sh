#!/usr/bin/env bash
# Shows a page of formulas on a private Xvfb display and saves a screenshot of it to look at.
#   formula_page.sh PAGE_PROGRAM PROBE SCREENSHOT.png PAGE_ARGUMENTS...
set -euo pipefail
page=$1 probe=$2 screenshot=$3
shift 3

source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb
start_program "$page" "$@"

if ! "$probe" --title "Zumbel formula page" --timeout 30 --size 1560x960 --screenshot "$screenshot" --close; then
  echo "the page did not show; its standard error:"; cat "$work/err"; exit 1
fi
expect_clean_exit
echo "formula page shown; screenshot in $screenshot"
