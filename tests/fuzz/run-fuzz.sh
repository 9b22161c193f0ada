#!/usr/bin/env bash
# Runs each fuzz target for a bounded time over its corpus and prints one line of figures each.
#   run-fuzz.sh BUILD_DIR SECONDS_PER_TARGET [target ...]
# New inputs that reach new code are kept in tests/fuzz/corpus/<target>/ (only seed-* files are
# committed). A crash leaves its input in BUILD_DIR/fuzz-artifacts/<target>/ and fails the run:
# copy it to tests/fuzz/regressions/<target>/ so the replay test in tests/faults keeps it fixed.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build dir}"
seconds="${2:-60}"
shift 2 || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/tests/fuzz/fuzz_*; do [ -x "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi
declare -A maxlen=([prefs_file]=16384 [asset_bundle]=65536 [script_reader]=4096 [catalogue]=16384 [escape_url]=1024 [settings_file]=70000)
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=0
printf '%-14s %8s %10s %9s %7s %7s  %s\n' target seconds execs exec/s cov corpus result
for t in "${targets[@]}"; do
  exe="$build/tests/fuzz/fuzz_$t"
  corpus="$here/corpus/$t"
  artifacts="$build/fuzz-artifacts/$t/"
  mkdir -p "$corpus" "$artifacts"
  extra=()
  [ -d "$here/regressions/$t" ] && extra+=("$here/regressions/$t")
  log="$build/fuzz-artifacts/$t.log"
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${maxlen[$t]:-8192}" \
    -artifact_prefix="$artifacts" -print_final_stats=1 "$corpus" "${extra[@]}" >"$log" 2>&1
  rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  # Keep the corpus small: only inputs that add coverage survive, next to the seeds.
  if [ $rc -eq 0 ]; then
    merged="$build/fuzz-artifacts/$t.merged"
    rm -rf "$merged" && mkdir -p "$merged"
    if "$exe" -merge=1 -max_len="${maxlen[$t]:-8192}" "$merged" "$corpus" >>"$log" 2>&1; then
      find "$corpus" -type f ! -name 'seed-*' -delete
      find "$merged" -type f -exec mv -t "$corpus" {} +
    fi
    rm -rf "$merged"
  fi
  files=$(find "$corpus" -type f | wc -l)
  if [ $rc -eq 0 ]; then result=clean; else result="FAILED (rc $rc, see $log)"; failed=1; fi
  printf '%-14s %8s %10s %9s %7s %7s  %s\n' "$t" "$seconds" "${execs:-?}" "${rate:-?}" "${cov:-?}" "$files" "$result"
done
exit $failed
