#!/bin/sh
# run-fuzz-test.sh RUNS FUZZER ARGUMENT...: runs a libFuzzer target for RUNS inputs and fails
# unless it closed on having tried them all: a target that stopped early, found nothing to run
# or never started passes no test. libFuzzer's own output is passed on.
set -u
runs=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" "-runs=$runs" >"$log" 2>&1
status=$?
cat "$log"
[ "$status" -eq 0 ] || exit "$status"
done_runs=$(sed -n 's/^Done \([0-9][0-9]*\) runs in .*/\1/p' "$log" | tail -n 1)
if [ -z "$done_runs" ]; then
    echo "run-fuzz-test.sh: $1 did not say how many inputs it ran" >&2
    exit 1
fi
if [ "$runs" -le 0 ]; then
    echo "run-fuzz-test.sh: $1 was asked for no input" >&2
    exit 1
fi
if [ "$done_runs" -lt "$runs" ]; then
    echo "run-fuzz-test.sh: $1 ran $done_runs inputs of the $runs asked for" >&2
    exit 1
fi
