#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it. Without a display (a
# server or CI machine) it starts under a virtual X server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARO_BUILD_TESTS=OFF
cmake --build "$root/build" --target tessaro
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$root/build/bin/tessaro" "$@"
fi
exec "$root/build/bin/tessaro" "$@"
