#!/usr/bin/env bash
# Prints the resident memory (VmRSS) of the client a few seconds after its start, beside
# the yardstick of bench_first_frame: a bare Qt program that shows a window of the same
# size with one line of text on it (bench_first_frame_bare --one-line), and the same
# window empty, which loads no font at all. Each is started in turn under one virtual X
# server with a home of its own, as bench_first_frame starts them: no credential store,
# and a server nobody answers. Builds a release client in build-bench first.
# MEMORY_ROUNDS (5) sets the rounds, MEMORY_SECONDS (4) the wait, TESSARO_XVFB_DISPLAY
# (:57) the display; MEMORY_OTHER_CLIENT=<path> adds another build of the client to each
# round.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARO_BUILD_TESTS=OFF \
    -DTESSARO_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target tessaro bench_first_frame_bare >/dev/null
rounds="${MEMORY_ROUNDS:-5}"
seconds="${MEMORY_SECONDS:-4}"
display="${TESSARO_XVFB_DISPLAY:-:57}"

# shellcheck source=SCRIPTDIR/../scripts/start-in-virtual-screen.sh
source "$root/scripts/start-in-virtual-screen.sh"

# The resident kilobytes of one start of the command line $1 (split on spaces) after
# $seconds; the program is then ended.
resident() {
    local -a command
    read -r -a command <<<"$1"
    "${run_env[@]}" "${command[@]}" >/dev/null 2>&1 &
    local pid=$!
    sleep "$seconds"
    local kb
    kb="$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$kb"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# The window with one line of text is the yardstick; the empty one shows what the
# platform's fonts add to any window with a word on it.
names=("one line" "empty window" "client")
commands=("$build/bin/bench_first_frame_bare --one-line" "$build/bin/bench_first_frame_bare" "$build/bin/tessaro")
if [ -n "${MEMORY_OTHER_CLIENT:-}" ]; then
    names+=("other client")
    commands+=("$MEMORY_OTHER_CLIENT")
fi
for i in "${!names[@]}"; do
    printf '%-13s %s\n' "${names[$i]}" "${commands[$i]}"
done
# One unmeasured start creates the client's database, as a counter PC finds it.
resident "$build/bin/tessaro" >/dev/null
declare -A figures
echo "round, then VmRSS after $seconds s per program in the order above"
for round in $(seq "$rounds"); do
    line="$(printf '%4d' "$round")"
    for i in "${!names[@]}"; do
        kb="$(resident "${commands[$i]}")"
        figures[$i]+="$kb "
        line+="$(printf '   %7d kB' "$kb")"
    done
    echo "$line"
done
yardstick="$(tr ' ' '\n' <<<"${figures[0]}" | grep . | median)"
empty="$(tr ' ' '\n' <<<"${figures[1]}" | grep . | median)"
for i in "${!names[@]}"; do
    kb="$(tr ' ' '\n' <<<"${figures[$i]}" | grep . | median)"
    awk -v p="${names[$i]}" -v kb="$kb" -v line="$yardstick" -v empty="$empty" -v s="$seconds" \
        'BEGIN {printf "%s: median VmRSS after %d s %.1f MB, %.2f times the window with one line, %.2f times the empty window\n", p, s, kb / 1024, kb / line, kb / empty}'
done
