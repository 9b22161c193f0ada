#!/usr/bin/env bash
# Runs a command with a display: the one already set, or a virtual Xvfb started and stopped here.
# Without Xvfb the command still runs, and the window tests say why they skip.
set -euo pipefail
if [ -n "${DISPLAY:-}" ] || ! command -v Xvfb >/dev/null 2>&1; then
    [ -z "${DISPLAY:-}" ] && echo "no display and no Xvfb: window tests will be skipped (install xvfb)" >&2
    exec "$@"
fi
# Pick a free display number; the lock file is what Xvfb itself checks.
for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
done
Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb :$n did not start" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=":$n"
echo "window tests run on virtual display $DISPLAY"
"$@"
