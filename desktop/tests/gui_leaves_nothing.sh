#!/usr/bin/env bash
# A run of the window that drew figures leaves nothing in the temporary directory: after a normal close, and
# after kill -9, which runs no clean-up of the program's own.
#   gui_leaves_nothing.sh PROGRAM PROBE
set -euo pipefail
program=$1 probe=$2

source "$(dirname "$0")/xvfb_lib.sh"
start_xvfb
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
title="Zumbel Bayesian Statistics"

leftovers() {
  local how=$1
  local left
  left=$(find "$TMPDIR" -mindepth 1)
  if [ -n "$left" ]; then
    echo "a run ended by $how left this in the temporary directory:"; echo "$left"; exit 1
  fi
}

# The result and its figures arrive in one message: once "Answer" shows in green, the figures are drawn.
start_with_figures() {
  start_program "$program" --open bayesian_statistics/beta_binomial_credible_interval --theme light
  "$probe" --title "$title" --timeout 60 --wait-colour 128a5e "$@" || { cat "$work/err"; exit 1; }
}

start_with_figures --close
expect_clean_exit
leftovers "closing the window"

start_with_figures
kill -9 "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=""
leftovers "kill -9"
echo "nothing left behind in $TMPDIR"
