#!/usr/bin/env bash
# Installs what is missing, builds the client with its tests and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
if [ -f "$root/tests/package.json" ]; then
    (cd "$root/tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
build="$root/build-tests"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARO_BUILD_TESTS=ON
cmake --build "$build"
jobs="$(nproc 2>/dev/null || echo 2)"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
