#!/usr/bin/env bash
# run-ctest.sh BUILD-DIR [CTEST-OPTION...]: runs the tests of a build tree, then says what did not
# run, each in one line with its reason, and closes on one line of counts:
#   skipped: NAME (REASON)                        a case that skipped itself
#   not run: suite NAME, all N cases skipped (REASON)   a suite that checked nothing
#   not run: NAME (REASON)                        a test whose program is missing, or disabled
#   BUILD-DIR: N passed, N failed, N skipped        (a test that could not run counts as failed)
# A suite is a test binary or the part of a test's name before its first dot. A QtTest or Google
# Test binary run as one test that passed having run no case of its own counts as a suite that
# skipped. Exits non-zero when a test failed or could not run (a program that was not built).
set -uo pipefail
dir=$1
shift
report=$(mktemp)
trap 'rm -f "$report"' EXIT

ctest --test-dir "$dir" --output-on-failure --output-junit "$report" \
    --test-output-size-passed 1048576 --test-output-size-failed 1048576 "$@"
status=$?
if [[ ! -s "$report" ]]; then
    echo "$dir: ctest wrote no report (status $status)" >&2
    exit $((status ? status : 1))
fi

# The JUnit report holds each test's status, the reason CTest gives and its output. The reason
# shown is the last line of output that is not Google Test's own bracketed bookkeeping, QtTest's
# totals or CTest's: what the test said when it skipped.
awk -v label="$(basename "$dir")" '
function unescape(s) {
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
    gsub(/&amp;/, "\\&", s)
    return s
}
function attribute(line, key,    m) {
    if (match(line, " " key "=\"[^\"]*\"")) {
        m = substr(line, RSTART + length(key) + 3, RLENGTH - length(key) - 4)
        return unescape(m)
    }
    return ""
}
function suite_of(name,    i) {
    i = index(name, ".")
    return i ? substr(name, 1, i - 1) : name
}
function finish(    kind, why) {
    if (name == "") return
    kind = "passed"
    if (status == "disabled") kind = "notrun"
    else if (status == "fail") kind = "failed"
    else if (status == "notrun") kind = (message ~ /^Unable to find executable/ || message == "") ? "notrun" : "skipped"
    else if (zero_cases) kind = "skipped"
    why = reason != "" ? reason : message
    if (kind == "notrun" && why == "") why = "disabled"
    if (kind == "skipped" && zero_cases && why == "") why = "no case of its own ran"
    n++; names[n] = name; kinds[n] = kind; whys[n] = why
    s = suite_of(name); total[s]++; if (kind == "skipped") skips[s]++
    name = ""
}
/<testcase / {
    finish()
    name = attribute($0, "name"); status = attribute($0, "status")
    sub(/  # GetParam\(\) = .*/, "", name) # the parameter is named in the case name already
    message = ""; reason = ""; zero_cases = 0; in_out = 0
    next
}
/<skipped message=/ { message = attribute($0, "message"); next }
/<system-out>/ { in_out = 1; sub(/.*<system-out>/, "") }
in_out {
    line = $0
    if (sub(/<\/system-out>.*/, "", line)) in_out = 0
    line = unescape(line)
    if (line ~ /^Totals: 0 passed, 0 failed, [1-9]/ || line ~ /^\[  PASSED  \] 0 tests\./) zero_cases = 1
    if (line ~ /^Totals: / || line ~ /^\[/ || line ~ /^Running main\(\)/ || line ~ /: Skipped$/ ||
        line ~ /^(QDEBUG|QWARN|QINFO|PASS|Config:)/ || line ~ /^\*+ / || line ~ /^[[:space:]]*(Loc: .*)?$/)
        next
    if (line ~ /^skipped: /) sub(/^skipped: /, "", line)
    reason = line
    next
}
END {
    finish()
    for (i = 1; i <= n; i++) {
        s = suite_of(names[i])
        counts[kinds[i]]++
        if (kinds[i] == "skipped" && skips[s] == total[s]) {
            if (!(s in said)) {
                said[s] = 1
                if (total[s] == 1 && s == names[i])
                    printf "not run: suite %s, no case ran (%s)\n", s, whys[i]
                else if (total[s] == 1)
                    printf "not run: suite %s, its one case skipped (%s)\n", s, whys[i]
                else
                    printf "not run: suite %s, all %d cases skipped (%s)\n", s, total[s], whys[i]
            }
        } else if (kinds[i] == "skipped") {
            printf "skipped: %s (%s)\n", names[i], whys[i]
        } else if (kinds[i] == "notrun") {
            printf "not run: %s (%s)\n", names[i], whys[i]
        }
    }
    printf "%s: %d passed, %d failed, %d skipped\n", label, counts["passed"], counts["failed"] + counts["notrun"],
        counts["skipped"]
    exit (counts["failed"] || counts["notrun"]) ? 1 : 0
}' "$report"
summary=$?
((status)) && exit "$status"
exit "$summary"
