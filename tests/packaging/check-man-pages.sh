#!/usr/bin/env bash
# Checks that each manual page renders without a warning: mandoc's lint at warning level, groff
# with every warning on, and man itself as a reader calls it.
set -euo pipefail
status=0
fail() {
    echo "FAIL: $*"
    status=1
}
for page in "$@"; do
    mandoc -T lint -W warning "$page" || fail "mandoc finds fault with $page"
    warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff cannot read $page"
    [[ -z "$warnings" ]] || fail "groff warns on $page: $warnings"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
        fail "man cannot show $page"
    [[ -z "$warnings" ]] || fail "man warns on $page: $warnings"
    rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
    for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES; do
        grep -qx "$heading" <<<"$rendered" || fail "$page has no $heading section"
    done
done
((status == 0)) && echo "$# manual pages render cleanly"
exit $status
