#!/usr/bin/env bash
# Writes src/app/start_functions.txt: the functions of the program that run from its start
# until the sign-in screen stands and the start's work is done (the database opened, the
# update check made), as the linker names them. The release link lays them side by side
# (src/CMakeLists.txt), so that the start touches a few pages of the program's code
# instead of one in every part of it.
#
# Run it after a change to what the start runs. A name the program no longer has is
# passed over by the linker; a function missing from the list still works, it only lies
# elsewhere. The client runs under callgrind, which counts what runs, in a virtual X
# server with a home of its own and a server nobody answers, as the start benchmarks run
# it; START_SECONDS (60) is how long it runs under callgrind (some fifty times slower
# than without), TESSARO_XVFB_DISPLAY (:58) the display.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
list="$root/src/app/start_functions.txt"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARO_BUILD_TESTS=OFF \
    -DTESSARO_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target tessaro >/dev/null
client="$build/bin/tessaro"
seconds="${START_SECONDS:-60}"
display="${TESSARO_XVFB_DISPLAY:-:58}"

# shellcheck source=SCRIPTDIR/start-in-virtual-screen.sh
source "$root/scripts/start-in-virtual-screen.sh"

# One start first creates the client's database, as a counter PC finds it.
"${run_env[@]}" "$client" >/dev/null 2>&1 &
first=$!
sleep 4
kill "$first"
wait "$first" 2>/dev/null || true

"${run_env[@]}" valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/start.%p" \
    "$client" >"$work/valgrind.log" 2>&1 &
runner=$!
sleep "$seconds"
# Written on request, while the client still runs; ending it would write nothing.
callgrind_control --dump "$runner" >/dev/null
for _ in $(seq 100); do
    compgen -G "$work/start.*.1" >/dev/null && break
    sleep 0.2
done
kill "$runner" 2>/dev/null || true
wait "$runner" 2>/dev/null || true
profile="$(compgen -G "$work/start.*.1" | head -n 1)"
[ -n "$profile" ] || { cat "$work/valgrind.log" >&2; echo "callgrind wrote no profile" >&2; exit 1; }

# Every function callgrind saw in the program's own file, kept when the program's symbol
# table names it (callgrind also names code it found no symbol for by its address).
nm --defined-only "$client" | awk '$2 ~ /^[tTwW]$/ {print $3}' | sort -u >"$work/symbols"
callgrind_annotate --threshold=100 --inclusive=no "$profile" 2>/dev/null |
    awk -v object="[$client]" 'index($0, object) { sub(/ \[[^]]*\]$/, ""); n = split($0, part, ":"); print part[n] }' |
    sort -u | comm -12 - "$work/symbols" >"$list"
echo "$(wc -l <"$list") functions in $list"
