#!/usr/bin/env bash
# Installs what building, running and testing the client need on Debian 12, and only
# what is missing, so it is quick on a machine that has it all.
set -euo pipefail

packages=(
    cmake ninja-build clang g++ ccache pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-websockets-dev qt6-httpserver-dev
    qt6-pdf-dev qcoro-qt6-dev qtkeychain-qt6-dev libgl-dev fonts-dejavu-core fonts-roboto-unhinted
    xvfb xauth xdotool dbus dbus-x11 gnome-keyring libsecret-tools
    # xwd: the real-input smoke test reads what the client shows from the X server.
    x11-apps
    # The printer tests start a private CUPS scheduler with cups-pdf queues.
    cups printer-driver-cups-pdf
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
# Node.js runs the real socket.io server the realtime tests talk to; a machine may
# already have it from elsewhere, with its own npm.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    missing+=(nodejs npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
