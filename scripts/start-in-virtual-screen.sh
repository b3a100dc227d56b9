# Sourced by the scripts that start the client as a counter PC would meet it at a cold
# start: a virtual X server of 1366x768 on $display, a home of its own (no credential
# store, no D-Bus session) and a server nobody answers. Sets `work` (a folder removed on
# exit) and `run_env`, the command prefix that starts a program there.
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1

home="$work/home"
mkdir -p "$home/Documents" "$home/runtime"
chmod 700 "$home/runtime"
printf 'API_BASE_URL=http://127.0.0.1:9/api/v1\nSOCKET_URL=http://127.0.0.1:9\n' >"$home/server.env"
run_env=(env DISPLAY="$display" QT_QPA_PLATFORM=xcb TESSARO_ENV_FILE="$home/server.env" HOME="$home"
    XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/runtime"
    DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus")
