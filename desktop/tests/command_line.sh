#!/usr/bin/env bash
# The console side of the program: exact version and usage lines, option precedence, and the message when
# no window can be opened.
#   command_line.sh PROGRAM
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

version='Zumbel Bayesian Statistics 1.2.0 (model bayesian_statistics)'
usage='usage: zumbel-bayesian-statistics [--open <model>/<capability>] [--theme dark|light] [--ask "question"] | --selftest | --version'

# expect NAME STATUS STDOUT STDERR_PREFIX -- ARGS...   (the program runs with no display at all)
expect() {
  local name=$1 want_status=$2 want_out=$3 want_err_prefix=$4
  shift 5
  env -u DISPLAY -u WAYLAND_DISPLAY "$program" "$@" >"$work/out" 2>"$work/err" </dev/null
  local status=$?
  local out err
  out=$(cat "$work/out") err=$(cat "$work/err")
  if [ "$status" -ne "$want_status" ] || [ "$out" != "$want_out" ] || [[ "$err" != "$want_err_prefix"* ]] ||
     { [ -z "$want_err_prefix" ] && [ -n "$err" ]; }; then
    echo "FAIL $name: status $status, stdout [$out], stderr [$err]"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

expect "--version" 0 "$version" "" -- --version
expect "-V" 0 "$version" "" -- -V
expect "--help" 0 "$usage" "" -- --help
expect "-h" 0 "$usage" "" -- -h
expect "-V before --help" 0 "$version" "" -- -V --help
expect "--help before -V" 0 "$version" "" -- --help -V
expect "--version as the value of --open" 0 "$version" "" -- --open --version
expect "--help beats --selftest" 0 "$usage" "" -- --selftest --help
expect "lower-case -v opens the window" 1 "" "Zumbel could not open its window: " -- -v
expect "no display" 1 "" "Zumbel could not open its window: " --
expect "no display, with options" 1 "" "Zumbel could not open its window: " -- --open x/y --theme dark --ask ""

# The exact bytes: one line each, ending in a line break.
env -u DISPLAY "$program" --version >"$work/v"
printf '%s\n' "$version" | cmp -s - "$work/v" || { echo "FAIL --version bytes"; failures=$((failures + 1)); }
env -u DISPLAY "$program" --help >"$work/h"
printf '%s\n' "$usage" | cmp -s - "$work/h" || { echo "FAIL --help bytes"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ]
