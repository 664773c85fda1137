#!/bin/sh
# atspi-session.sh BUS-LAUNCHER COMMAND...: runs COMMAND as on a desktop that a screen reader
# reads: a virtual X server, a session bus of its own, and the accessibility bus started on it.
# Exits 77, which CTest counts as skipped, when one of the programs is not installed.
set -u
launcher=$1
shift
for program in xvfb-run xauth Xvfb dbus-run-session dbus-daemon "$launcher"; do
    if ! command -v "$program" >/dev/null 2>&1; then
        echo "skipped: $program is not installed" >&2
        exit 77
    fi
done
# The launcher is ended by its id once COMMAND returns, so that nothing outlives the session
# and holds the test's output open.
exec xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- sh -c '
    "$1" --launch-immediately &
    launcher=$!
    shift
    "$@"
    status=$?
    kill "$launcher"
    wait "$launcher"
    exit "$status"' session "$launcher" "$@"
