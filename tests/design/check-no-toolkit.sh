#!/usr/bin/env bash
# Every command but plot runs without loading Qt: the dynamic loader's own list of what it loads
# for values holds no Qt library, while plot's does (so that the check itself can see one).
set -euo pipefail
program=$1
corners=(--high 3k --mid-high 300 --mid-low 3k --low 300)
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
status=0
loaded() { # the libraries that a run loads, one a line
    LD_DEBUG=files LD_DEBUG_OUTPUT="$folder/loader" "$program" "$@" >/dev/null
    cat "$folder"/loader.* | sed -n 's/.*file=\([^ ]*\).*\[0\].*generating link map.*/\1/p'
    rm -f "$folder"/loader.*
}
for command in values response spice parts tolerance; do
    extra=()
    [[ $command == spice ]] && extra=(-o -)
    [[ $command == tolerance ]] && extra=(--runs 10)
    if loaded "$command" "${corners[@]}" "${extra[@]}" | grep -q 'libQt'; then
        echo "FAIL: $command loads Qt"
        status=1
    fi
done
if ! loaded plot "${corners[@]}" -o "$folder/plot.svg" | grep -q 'libQt6Gui'; then
    echo "FAIL: the loader's list shows no Qt even for plot"
    status=1
fi
((status == 0)) && echo "only plot loads Qt"
exit $status
