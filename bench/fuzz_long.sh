#!/bin/sh
# Long fuzz runs: every fuzz_* program of an already built fuzz build, one after the
# other, each for the given time on its own corpus. Prints each target's executions
# and whether it found anything. Builds nothing.
#
#   bench/fuzz_long.sh BUILD_DIR [SECONDS]     (SECONDS defaults to 60)
set -u

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 BUILD_DIR [SECONDS]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
seconds=${2:-60}
logs="$build/fuzz-long"
mkdir -p "$logs"

targets=$(find "$build" -type f -name 'fuzz_*' -perm -u+x ! -path "$logs/*" | sort)
if [ -z "$targets" ]; then
    echo "no fuzz_* programs under $build" >&2
    exit 2
fi

status=0
printf '%-28s %14s  %s\n' target runs result
for program in $targets; do
    name=$(basename "$program")
    corpus="$(dirname "$program")/corpus/$name"
    mkdir -p "$corpus" "$logs/$name"
    log="$logs/$name.log"
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$logs/$name/" "$corpus" >"$log" 2>&1
    code=$?
    # libFuzzer ends a clean run with "Done N runs in S second(s)".
    runs=$(sed -n 's/^Done \([0-9][0-9]*\) runs.*/\1/p' "$log" | tail -n 1)
    if [ $code -eq 0 ]; then
        result=clean
    else
        result="FOUND (exit $code), see $log and $logs/$name/"
        status=1
    fi
    printf '%-28s %14s  %s\n' "$name" "${runs:--}" "$result"
done
exit $status
