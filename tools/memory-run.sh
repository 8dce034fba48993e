#!/usr/bin/env bash
# Drives the window under Xvfb for a long time the way a person would (asks questions, some of which are not
# read; searches and opens capabilities; computes; switches the theme; scrolls through the figures; opens and
# closes the About window) and records the program's resident memory once a minute. Not a test and not run
# by CI: it prints the figures, and the memory at 10, 30 and 60 minutes at the end.
#   tools/memory-run.sh [MINUTES] [BUILD_DIR] [LOG]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-60}
build=${2:-$top/build}
log=${3:-/dev/null}
program=$build/desktop/zumbel-bayesian-statistics
probe=$build/desktop/x11_probe
[ -x "$program" ] && [ -x "$probe" ] || { echo "build first: $program, $probe" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/ensure-deps installs it)" >&2; exit 1; }

source "$top/desktop/tests/xvfb_lib.sh"
start_xvfb
title="Zumbel Bayesian Statistics"
start_program "$program" --theme light
"$probe" --title "$title" --timeout 60 >/dev/null || { cat "$work/err"; exit 1; }
window=$(xdotool search --name "$title" | head -n1)

questions=(
  "A test has sensitivity 90% and specificity 95%; prevalence is 2%. What is the positive predictive value?"
  "What is the probability that B beats A when alpha_a = 21, beta_a = 81, alpha_b = 31, beta_b = 71?"
  "A Bayes factor of 6 with prior probability 0.5: what is the posterior probability of H1?"
  "With a Beta(2, 3) prior and 7 successes in 10 trials, what is the 95% credible interval for the proportion?"
  "What is the capital of France?"
  "Prior Beta(2, 3) and 7 successes in 10 trials: what is the posterior mean of the proportion?"
)
searches=(credible "bayes factor" "monte carlo" uncertainty "decision" sobol covariance "predictive")

resident_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$program_pid/status"; }
ask() {
  xdotool mousemove --window "$window" 500 21 click 1
  sleep 0.5
  select_all
  xdotool type --delay 5 "$1"
  xdotool key Return
}
search_and_open() {
  xdotool key ctrl+k
  sleep 0.5
  select_all
  xdotool type --delay 5 "$1"
  sleep 0.3
  xdotool key Down Return
}
scroll() {  # scroll DIRECTION_BUTTON COUNT over the central column
  xdotool mousemove --window "$window" 800 500
  for _ in $(seq "$2"); do xdotool click "$1"; sleep 0.03; done
}

start=$(date +%s)
next_sample=0
declare -A at_minute
round=0
while :; do
  elapsed=$(($(date +%s) - start))
  if [ "$elapsed" -ge "$next_sample" ]; then
    minute=$((next_sample / 60))
    kill -0 "$program_pid" 2>/dev/null || { echo "the program ended"; cat "$work/err"; exit 1; }
    rss=$(resident_kb)
    at_minute[$minute]=$rss
    echo "minute $minute: resident $((rss / 1024)) MB ($round rounds)" | tee -a "$log"
    next_sample=$((next_sample + 60))
    [ "$minute" -ge "$minutes" ] && break
  fi
  ask "${questions[round % ${#questions[@]}]}"
  sleep 1.5
  scroll 5 12
  sleep 0.5
  search_and_open "${searches[round % ${#searches[@]}]}"
  sleep 1.5
  xdotool key ctrl+Return
  sleep 1
  scroll 5 15
  xdotool mousemove --window "$window" 1198 22 click 1  # the theme
  sleep 1
  scroll 4 30
  xdotool mousemove --window "$window" 1280 22 click 1  # About, then Esc
  sleep 0.3
  xdotool key Escape
  round=$((round + 1))
done

"$probe" --title "$title" --timeout 10 --close >/dev/null || true
expect_clean_exit
for m in 10 30 60; do
  [ -n "${at_minute[$m]:-}" ] && echo "resident memory at $m minutes: $((at_minute[$m] / 1024)) MB" | tee -a "$log"
done
exit 0
