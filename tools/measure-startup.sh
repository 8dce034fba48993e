#!/usr/bin/env bash
# Measures cold start: from exec of the program to its window being viewable and to its first drawn frame,
# under Xvfb with Mesa's software renderer, as x11_probe sees it from outside. Not a test: it prints figures.
#   tools/measure-startup.sh [RUNS] [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
build=${2:-$top/build}
program=$build/desktop/zumbel-bayesian-statistics
probe=$build/desktop/x11_probe
[ -x "$program" ] && [ -x "$probe" ] || { echo "build first: $program, $probe" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid="" program_pid="" probe_pid=""
cleanup() {
  for pid in $program_pid $probe_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1000x24 +extension GLX -nolisten tcp -br 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export LIBGL_ALWAYS_SOFTWARE=1

mapped=() frames=()
for run in $(seq "$runs"); do
  # The probe is already watching when the program starts.
  "$probe" --title "Zumbel Bayesian Statistics" --timeout 30 --times --close >"$work/times" &
  probe_pid=$!
  sleep 0.2
  start=$(date +%s%N)
  "$program" &
  program_pid=$!
  wait "$probe_pid"
  probe_pid=""
  wait "$program_pid"
  program_pid=""
  read -r m f < <(sed 's/mapped_ns=\([0-9]*\) frame_ns=\([0-9]*\)/\1 \2/' "$work/times")
  mapped+=($(((m - start) / 1000000)))
  frames+=($(((f - start) / 1000000)))
  echo "run $run: window viewable after ${mapped[-1]} ms, first frame after ${frames[-1]} ms"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "median of $runs runs: viewable $(median "${mapped[@]}") ms, first frame $(median "${frames[@]}") ms"
