#!/usr/bin/env bash
# clang-tidy over the given sources with the build's compile commands; any finding fails.
# usage: lint.sh BUILD-DIR JOBS FILE...
set -euo pipefail
build=$1 jobs=$2
shift 2
if [ $# -eq 0 ]; then
    echo "lint: no sources to check"
    exit 0
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run-clang-tidy -quiet -p "$build" -j "$jobs" "$@" 2>&1 | sed "s/\x1b\[[0-9;]*m//g" >"$log" || status=$?
findings=$(grep -c -E ': (warning|error): ' "$log" || true)
if [ "${status:-0}" -ne 0 ] || [ "$findings" -ne 0 ]; then
    grep -E -A3 ': (warning|error): ' "$log" | head -n 200
    echo "lint: $findings findings in $# sources"
    exit 1
fi
echo "lint: $# sources, no findings"
