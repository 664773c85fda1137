#!/bin/sh
# atspi-session.sh BUS-LAUNCHER COMMAND...: runs COMMAND as on a desktop that a screen reader
# reads: a virtual X server, a session bus of its own, and the accessibility bus started on it.
# Fails when one of the programs is not installed: tools/debian-packages.txt names them all.
set -u
launcher=$1
shift
for program in Xvfb dbus-run-session dbus-daemon "$launcher"; do
    if ! command -v "$program" >/dev/null 2>&1; then
        echo "atspi-session.sh: $program is not installed" >&2
        exit 1
    fi
done

# The server picks a free display itself and writes its number once it accepts clients:
# xvfb-run -a chooses the number before starting the server, and two tests that start at once
# may choose the same one. -noreset: the bus launcher's short visit to the server (it leaves the
# bus's address on the root window) would otherwise reset it as it leaves, refusing the window
# that connects in that moment and taking the address with it.
display_file=$(mktemp)
# The programs' settings (the designer's recent files) in a folder of the session's own.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$display_file" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$display_file" "$XDG_CONFIG_HOME"' EXIT
waited=0
while [ ! -s "$display_file" ]; do
    if ! kill -0 "$xvfb" 2>/dev/null || [ "$waited" -ge 300 ]; then
        echo "atspi-session.sh: the virtual X server did not start" >&2
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done
DISPLAY=:$(cat "$display_file")
export DISPLAY

# The launcher is ended by its id once COMMAND returns, so that nothing outlives the session
# and holds the test's output open.
dbus-run-session -- sh -c '
    "$1" --launch-immediately &
    launcher=$!
    shift
    "$@"
    status=$?
    kill "$launcher"
    wait "$launcher"
    exit "$status"' session "$launcher" "$@"
