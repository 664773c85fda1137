#!/usr/bin/env bash
# Runs the built virir-design plot as a user would from a shell with no display, no Wayland, no
# toolkit platform chosen and no session runtime folder: each picture is written, nothing at all
# appears on standard output or standard error, and a refused command line prints one line.
set -euo pipefail
program=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
status=0
fail() {
    echo "FAIL: $*"
    status=1
}
bare() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR "$@"; }
corners=(--high 3k --mid-high 300 --mid-low 3k --low 300)

check_written() { # file, extra options...
    local file=$folder/$1
    shift
    if ! bare "$program" plot "${corners[@]}" -o "$file" "$@" >"$folder/out" 2>"$folder/err"; then
        fail "$file: exit status $?: $(cat "$folder/err")"
        return
    fi
    [[ ! -s "$folder/out" && ! -s "$folder/err" ]] ||
        fail "$file: printed $(cat "$folder/out" "$folder/err")"
    case $file in
    *.png | *.PNG) [[ "$(head -c 8 "$file" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] ||
        fail "$file is no PNG" ;;
    *.svg) head -c 5 "$file" | grep -q '<?xml' || fail "$file is no SVG" ;;
    esac
}

check_written plot.png
check_written plot-dense.PNG --scale 2
check_written plot.svg --standard --r-range 1k-1M --tolerance --runs 200

# A refused command line: status 2, one line on standard error, no file.
set +e
bare "$program" plot "${corners[@]}" -o "$folder/plot.gif" >"$folder/out" 2>"$folder/err"
refused=$?
set -e
((refused == 2)) || fail "plot.gif: exit status $refused"
[[ $(wc -l <"$folder/err") -eq 1 && ! -s "$folder/out" ]] || fail "plot.gif: $(cat "$folder/err")"
[[ ! -e "$folder/plot.gif" ]] || fail "plot.gif written"

((status == 0)) && echo "plot writes PNG and SVG with no display, silently"
exit $status
