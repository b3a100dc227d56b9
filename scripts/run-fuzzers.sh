#!/usr/bin/env bash
# Runs every fuzz target of the instrumented test build for longer than CI does, on its
# seed corpus plus what earlier runs found, at most JOBS targets at once.
#   ./scripts/run-fuzzers.sh [seconds per target, default 600] [target names...]
# Build first with ./scripts/run-tests.sh. New inputs collect in
# build-tests/fuzz/found/<name>; a failing input is written to
# build-tests/fuzz/artifacts/ and the script fails. Logs: build-tests/fuzz/logs/.
# JOBS targets run at once (default 3), each on WORKERS processes that share what they
# find (default 1), so JOBS x WORKERS cores are busy. BUILD names another build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$root/build-tests}"
jobs="${JOBS:-3}"
workers="${WORKERS:-1}"
seconds="${1:-600}"
shift || true

if [ $# -gt 0 ]; then
    names=("$@")
else
    names=()
    for exe in "$build"/bin/fuzz_*; do
        [ -x "$exe" ] && names+=("$(basename "$exe" | sed 's/^fuzz_//')")
    done
fi
if [ ${#names[@]} -eq 0 ]; then
    echo "No fuzz targets in $build/bin; build with ./scripts/run-tests.sh first." >&2
    exit 1
fi

export QT_QPA_PLATFORM=offscreen
while IFS= read -r option; do
    export "${option//@SOURCE_DIR@/$root}"
done < <(grep -E '^[A-Z_]+=' "$root/cmake/sanitizer.env")
mkdir -p "$build/fuzz/logs" "$build/fuzz/artifacts"

run_one() {
    local name="$1"
    mkdir -p "$build/fuzz/found/$name"
    local fuzzer=("$build/bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1
        -artifact_prefix="$build/fuzz/artifacts/$name-"
        "$build/fuzz/found/$name" "$root/fuzz/corpus/$name")
    if [ "$workers" -le 1 ]; then
        "${fuzzer[@]}" >"$build/fuzz/logs/$name.log" 2>&1
        return
    fi
    # libFuzzer writes each worker's log as fuzz-<n>.log in the current folder.
    rm -rf "$build/fuzz/logs/$name"
    mkdir -p "$build/fuzz/logs/$name"
    (cd "$build/fuzz/logs/$name" && "${fuzzer[@]}" -jobs="$workers" -workers="$workers") \
        >"$build/fuzz/logs/$name.log" 2>&1
}

declare -A pids=()
for name in "${names[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    run_one "$name" &
    pids[$name]=$!
done

failed=0
for name in "${names[@]}"; do
    status=0
    wait "${pids[$name]}" || status=$?
    # With workers, each worker's log is also copied into the target's own log.
    logs=("$build/fuzz/logs/$name.log")
    [ "$workers" -gt 1 ] && logs=("$build/fuzz/logs/$name"/fuzz-*.log)
    execs="$(cat "${logs[@]}" 2>/dev/null |
        grep -o 'stat::number_of_executed_units: *[0-9]*' | grep -o '[0-9]*$' |
        awk '{ sum += $1 } END { if (NR) print sum }' || true)"
    if [ "$status" -eq 0 ]; then
        printf '%-12s %12s executions\n' "$name" "${execs:-?}"
    else
        printf '%-12s FAILED (see %s)\n' "$name" "$build/fuzz/logs/$name.log"
        failed=1
    fi
done
exit $failed
