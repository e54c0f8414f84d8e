#!/bin/sh
# Long fuzz runs: every fuzz_* program of an already built fuzz build (native-san), one
# after the other, each for a number of executions, seeded with the corpus kept in the
# repository (tests/fuzz/corpus/NAME) and with what earlier runs left in the build tree.
# After a clean run, the inputs that add coverage are merged into the kept corpus
# (set-cover merge, inputs of at most 4 KiB), so that the test command's short runs
# start where the long ones ended. Prints each target's executions, coverage (edges and
# features at the end of the run), kept inputs and whether it found anything. Builds
# nothing; runs at the lowest priority, so that it takes only the time other work leaves.
# A run starved by other work for long is no finding: the timeout is two minutes, and a
# timeout whose input runs within ten seconds when replayed alone counts as starvation
# (its input is kept as starved-*), after which the run goes on for the executions left.
# A build for it, faster than the Debug native-san build with the same sanitizers:
#   cmake -S . -B build/fuzz-opt -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
#       -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSTUB_SANITIZE=ON -DSTUB_FUZZ=ON
#   ninja -C build/fuzz-opt $(ninja -C build/fuzz-opt -t targets all | grep -o '^fuzz_[a-z_]*' | sort -u)
#
#   bench/fuzz_long.sh BUILD_DIR [RUNS] [TARGET...]   (RUNS defaults to 10000000)
set -u

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 BUILD_DIR [RUNS] [TARGET...]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
runs=${2:-10000000}
[ $# -ge 2 ] && shift 2 || shift 1
here=$(cd "$(dirname "$0")/.." && pwd)
kept_root="$here/tests/fuzz/corpus"
logs="$build/fuzz-long"
mkdir -p "$logs"
max_len=4096

if [ $# -gt 0 ]; then
    targets=$(for name in "$@"; do find "$build" -type f -name "$name" -perm -u+x; done)
else
    targets=$(find "$build" -type f -name 'fuzz_*' -perm -u+x ! -path "$logs/*" | sort)
fi
if [ -z "$targets" ]; then
    echo "no fuzz_* programs under $build" >&2
    exit 2
fi

status=0
printf '%-26s %11s %7s %7s %6s %6s  %s\n' target runs seconds cov ft kept result
for program in $targets; do
    name=$(basename "$program")
    corpus="$(dirname "$program")/corpus/$name"
    kept="$kept_root/$name"
    mkdir -p "$corpus" "$kept" "$logs/$name"
    log="$logs/$name.log"
    leg_log="$logs/$name.leg.log"
    : >"$log"
    start=$(date +%s)
    executed=0
    starved=0
    while :; do
        nice -n 19 "$program" -runs=$((runs - executed)) -max_len=$max_len -timeout=120 \
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$logs/$name/" \
            "$corpus" "$kept" >"$leg_log" 2>&1
        code=$?
        cat "$leg_log" >>"$log"
        leg_runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$leg_log" | tail -n 1)
        executed=$((executed + ${leg_runs:-0}))
        [ $code -eq 0 ] && break
        grep -aq 'ERROR: libFuzzer: timeout' "$leg_log" || break
        unit=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$leg_log" | tail -n 1)
        [ -f "$unit" ] && [ $starved -lt 20 ] || break
        timeout 60 nice -n 19 "$program" -timeout=10 "$unit" >>"$log" 2>&1 || break
        mv "$unit" "$logs/$name/starved-$(basename "$unit")"
        starved=$((starved + 1))
        [ $executed -lt $runs ] || { code=0; break; }
    done
    rm -f "$leg_log"
    seconds=$(( $(date +%s) - start ))
    # libFuzzer's last status line: "#N DONE cov: C ft: F corp: ..."
    last_line=$(grep -a '^#[0-9]*[[:space:]].* cov: ' "$log" | tail -n 1)
    cov=$(echo "$last_line" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
    ft=$(echo "$last_line" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
    if [ $code -eq 0 ]; then
        result=clean
        [ $starved -gt 0 ] && result="clean ($starved starved, see $logs/$name/)"
        merged="$logs/$name.merged"
        rm -rf "$merged" && mkdir -p "$merged"
        nice -n 19 "$program" -merge=1 -max_len=$max_len "$merged" "$kept" "$corpus" \
            >"$logs/$name.merge.log" 2>&1 &&
            rm -f "$kept"/* && cp "$merged"/* "$kept"/ 2>/dev/null
    else
        result="FOUND (exit $code), see $log and $logs/$name/"
        status=1
    fi
    count=$(ls "$kept" | wc -l)
    [ "$count" -eq 0 ] && rmdir "$kept"
    printf '%-26s %11s %7s %7s %6s %6s  %s\n' "$name" "$executed" "$seconds" "${cov:--}" \
        "${ft:--}" "$count" "$result"
done
exit $status
