#!/usr/bin/env bash
# The whole self-test as CI runs it, with no display: every capability, figure, question and formula of the
# built-in model, and PASS with exit code 0.
#   selftest.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

start=$(date +%s.%N)
env -u DISPLAY -u WAYLAND_DISPLAY ZUMBEL_SELFTEST_VERBOSE=1 "$program" --selftest >"$work/out" 2>"$work/err" </dev/null
status=$?
end=$(date +%s.%N)
cat "$work/out"
echo "(wall clock $(echo "$end - $start" | bc) s)"

failures=0
fail() { echo "FAIL $1"; failures=$((failures + 1)); }
[ "$status" -eq 0 ] || fail "exit code $status"
head -1 "$work/out" | grep -qx 'Zumbel Bayesian Statistics 1.2.0 self-test: 1 models' || fail "header line"
grep -q '^bayesian_statistics        ' "$work/out" || fail "table row"
grep -q '^  \(not answered\|crashed\|figure not drawn\|formula not typeset\): ' "$work/out" && fail "problem lines"
tail -1 "$work/out" | grep -q '^SUMMARY models=1 capabilities=78 solved=78 not_answered=0 crashed=0 .* => PASS$' ||
  fail "summary line"
head -1 "$work/err" | grep -qx 'start bayesian_statistics' || fail "verbose start line"
[ "$failures" -eq 0 ]
