#!/usr/bin/env bash
# Prints how much of one core the client uses while idle under a virtual X server: on
# the sign-in screen, then signed in on the shell (IDLE_CPU_SECONDS each, 10 by default).
# Builds a release client in build-bench first. TESSARO_XVFB_DISPLAY=:51 chooses the
# display; TESSARO_CLIENT_EXE measures another build of the client.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARO_BUILD_TESTS=OFF \
    -DTESSARO_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target bench_idle_cpu tessaro
export TESSARO_CLIENT_EXE="${TESSARO_CLIENT_EXE:-$build/bin/tessaro}"
exec "$build/bin/bench_idle_cpu"
