#!/usr/bin/env bash
# Installs what is missing, builds the client with its tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs every test and each fuzz target briefly.
# A memory error, a leak in the client's own code or undefined behaviour fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
if [ -f "$root/tests/package.json" ]; then
    (cd "$root/tests" && npm ci --no-audit --no-fund --loglevel=error)
fi
build="$root/build-tests"
# The benchmarks are compiled too, though not run: one that no longer builds after a
# change of the client's code fails here, where the change is made. Each source folder
# is compiled as one file (cmake/unity.cmake), which halves the build's processor time.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARO_BUILD_TESTS=ON \
    -DTESSARO_SANITIZE=ON -DTESSARO_BUILD_FUZZERS=ON -DTESSARO_BUILD_BENCHMARKS=ON \
    -DTESSARO_UNITY_BUILD=ON
cmake --build "$build"
jobs="$(nproc 2>/dev/null || echo 2)"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The document layer's tests once more in a plain build: the sanitizers hold freed
# memory back, so a stale pointer into a freed node shows only without them. Only that
# executable and the documents layer are built, which takes a minute or two.
plain="$root/build-plain"
cmake -S "$root" -B "$plain" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARO_BUILD_TESTS=ON \
    -DTESSARO_UNITY_BUILD=ON
cmake --build "$plain" --target tst_shared_documents
ctest --test-dir "$plain" --output-on-failure -R '^tst_shared_documents$'
