#!/usr/bin/env bash
# The whole suite through ctest, then the window tests again on the OpenGL ES 3.0 context an
# Android phone has (EMBERFALL_GLES=1), so the subset Android needs is proven on every run.
# usage: run-tests.sh BUILD-DIR JOBS   (under a display: see with-display.sh)
set -euo pipefail
cd "$1"
ctest --output-on-failure -j "$2"
if [ -z "${DISPLAY:-}" ]; then
    echo "no display: the window tests did not run on OpenGL ES either"
    exit 0
fi
# The screenshot test asks for both contexts itself; the others follow EMBERFALL_GLES.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
EMBERFALL_GLES=1 ctest --output-on-failure -j "$2" -R 'RenderWindow|WindowOptions|RunLimits.PlayerSaysWhatFailed' \
    -E 'ScreenshotIsUpright' >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then cat "$log"; fi
echo "window tests on OpenGL ES 3.0: $(grep -E 'tests passed' "$log")"
exit "$status"
