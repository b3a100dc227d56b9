#!/usr/bin/env bash
# Installs what building, running and testing the client need on Debian 12, and only
# what is missing, so it is quick on a machine that has it all.
set -euo pipefail

packages=(
    cmake ninja-build clang lld g++ ccache pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-websockets-dev qt6-httpserver-dev
    qt6-pdf-dev qcoro-qt6-dev qtkeychain-qt6-dev libgl-dev fonts-dejavu-core fonts-roboto-unhinted
    # The documents bundle their faces: Roboto, and Noto's UI faces for the Indian scripts.
    fonts-noto-ui-core
    # The smoke test drives the client with xdotool and reads its screen through libxcb.
    xvfb xauth xdotool libxcb1-dev dbus dbus-x11 gnome-keyring libsecret-tools
    # The screen-reader test reads the client over AT-SPI: the accessibility bus's
    # launcher and registry, on a D-Bus session of the test's own.
    at-spi2-core dbus-daemon
    # The client hands web addresses to the browser through xdg-open.
    xdg-utils
    # The printer tests start a private CUPS scheduler with cups-pdf queues.
    cups printer-driver-cups-pdf
    # Printing hands the PDF itself to CUPS, through libcups.
    libcups2-dev
    # The document tests read the PDFs' text back with pdftotext as well as QtPdf.
    poppler-utils
    # Money and quantities are exact fractions, held by GMP's C++ classes.
    libgmp-dev
    # The start's list of functions (list-start-functions.sh) and the benchmarks'
    # instruction counts come from callgrind.
    valgrind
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

# Every program the scripts, the tests and the client start. A package above that
# stops bringing one of them fails here, with the program's name, not later as a test
# that cannot see its cause.
programs=(
    cmake ninja ctest clang ld.lld ccache
    Xvfb xauth xdotool dbus-run-session dbus-send gnome-keyring-daemon
    cupsd lpadmin node npm xdg-open pdftotext dbus-daemon valgrind callgrind_control
    callgrind_annotate
)
for program in "${programs[@]}"; do
    if ! PATH="$PATH:/usr/sbin:/sbin" command -v "$program" >/dev/null 2>&1; then
        echo "$program is not installed and scripts/install-deps.sh did not install it" >&2
        exit 1
    fi
done

# The AT-SPI bus launcher lives among the helper programs, off the PATH.
if [ ! -x /usr/libexec/at-spi-bus-launcher ] && [ ! -x /usr/lib/at-spi2-core/at-spi-bus-launcher ]; then
    echo "at-spi-bus-launcher is not installed and scripts/install-deps.sh did not install it" >&2
    exit 1
fi

# Every library the build finds through pkg-config, checked alike: a package that stops
# bringing one fails here with the library's name, not later in CMake.
libraries=(gmpxx)
for library in "${libraries[@]}"; do
    if ! pkg-config --exists "$library"; then
        echo "$library is not installed and scripts/install-deps.sh did not install it" >&2
        exit 1
    fi
done
