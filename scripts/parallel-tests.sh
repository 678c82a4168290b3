#!/usr/bin/env bash
# Runs the test binary once for each gtest filter, up to JOBS processes at a
# time, and fails when any of them failed. A line tells when each one ends;
# at the end every run's figures (its output less gtest's own lines) follow
# in the order given, and the whole output of each failed run.
#   scripts/parallel-tests.sh BINARY JOBS FILTER...
set -uo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 BINARY JOBS FILTER..." >&2
  exit 2
fi
binary=$1
jobs=$2
shift 2
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
export binary logs

run_one() {
  local n=$1 filter=$2 start rc
  start=$(date +%s)
  "$binary" --gtest_filter="$filter" > "$logs/$n.log" 2>&1
  rc=$?
  # A filter that matches nothing is a mistake, not a pass.
  if [ "$rc" = 0 ] && grep -q '^\[==========\] 0 tests from' "$logs/$n.log"; then
    echo "no test matches the filter" >> "$logs/$n.log"
    rc=1
  fi
  echo "$rc" > "$logs/$n.rc"
  printf '%-30s %s in %d s\n' "$filter" "$([ "$rc" = 0 ] && echo passed || echo "FAILED (exit $rc)")" \
    "$(($(date +%s) - start))"
}
export -f run_one

start=$(date +%s)
n=0
for filter in "$@"; do
  n=$((n + 1))
  printf '%s\0%s\0' "$n" "$filter"
done | xargs -0 -n 2 -P "$jobs" bash -c 'run_one "$1" "$2"' run_one

failed=0
n=0
echo
for filter in "$@"; do
  n=$((n + 1))
  rc=$(cat "$logs/$n.rc" 2> /dev/null || echo missing)
  echo "== $filter"
  if [ "$rc" = 0 ]; then
    grep -vE '^(\[|Running main|Note: Google Test filter|$)' "$logs/$n.log"
  else
    failed=$((failed + 1))
    cat "$logs/$n.log"
  fi
done
echo
echo "$# runs, $failed failed, $(($(date +%s) - start)) s in all"
[ "$failed" = 0 ]
