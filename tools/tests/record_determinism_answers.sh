#!/usr/bin/env bash
# Records the answers the determinism test expects: runs every line of determinism_requests.jsonl through
# solve-requests and keeps each answer and its work-meter step count, dropping the elapsed time.
#
#   tools/tests/record_determinism_answers.sh build/tools/solve-requests
#
# Record only from a tree whose results are known good; a change meant to keep results must leave the file
# untouched.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tool=${1:?usage: record_determinism_answers.sh <path to solve-requests>}
"$tool" < "$here/determinism_requests.jsonl" | sed -E 's/,"micros":[0-9]+,/,/' > "$here/determinism_answers.jsonl"
wc -l < "$here/determinism_answers.jsonl"
