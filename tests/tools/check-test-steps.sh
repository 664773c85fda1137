#!/usr/bin/env bash
# check-test-steps.sh SOURCE-DIR: plants, once each, the faults by which a step of the test
# command could pass having checked nothing, and finds the step failing or saying so:
#   the format check on a tree with no git, on one whose file is misformatted, on one with no
#   C++ file; a fuzz run that ran no input, or said nothing; a test program that was not built;
#   a suite whose every case skipped; a QtTest program that ran no case; the accessibility
#   session without one of its programs; the clean room where no root can be made.
set -uo pipefail
source_dir=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A folder of the path's programs less the ones named: a machine without them.
path_without() {
    local bin="$scratch/path-without-$*"
    bin=${bin// /-}
    if [[ ! -d "$bin" ]]; then
        mkdir -p "$bin"
        local folder program
        IFS=: read -ra folders <<<"$PATH"
        for folder in "${folders[@]}"; do
            for program in "$folder"/*; do
                local name=${program##*/}
                [[ -x "$program" && ! -e "$bin/$name" ]] || continue
                [[ " $* " == *" $name "* ]] && continue
                ln -s "$program" "$bin/$name"
            done
        done
    fi
    echo "$bin"
}

# The checkout's files as an archive of it unpacks them: no .git, no build tree.
export_tree() { # destination
    mkdir -p "$1"
    if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$source_dir" ls-files -z | (cd "$source_dir" && xargs -0 tar -c --no-recursion) |
            tar -x -C "$1"
    else
        tar -C "$source_dir" --exclude='./build*' --exclude='./.git' -c . | tar -x -C "$1"
    fi
}

failures=0
cases=0
expect() { # name, "fails" or "passes", pattern the output must hold, command...
    local name=$1 outcome=$2 pattern=$3
    shift 3
    cases=$((cases + 1))
    local output status
    output=$("$@" 2>&1)
    status=$?
    local wrong=""
    if [[ $outcome == fails && $status -eq 0 ]]; then
        wrong="exited 0"
    elif [[ $outcome == passes && $status -ne 0 ]]; then
        wrong="exited $status"
    elif ! grep -qE -- "$pattern" <<<"$output"; then
        wrong="did not say /$pattern/"
    fi
    if [[ -n "$wrong" ]]; then
        failures=$((failures + 1))
        printf 'FAIL %s: %s; it printed:\n%s\n' "$name" "$wrong" "$output"
    else
        printf 'ok   %s\n' "$name"
    fi
}

# --- The format check.
tree="$scratch/tree"
export_tree "$tree"
no_git=$(path_without git)
files=$(cd "$tree" && find . -type f \( -name '*.cpp' -o -name '*.h' \) | wc -l)
expect format_with_no_git passes "^format: $files files checked \(found without git\)$" \
    env PATH="$no_git" bash "$tree/tools/check-format.sh"
printf 'int  planted( ){return 0;}\n' >"$tree/calc/Planted.cpp"
expect format_with_no_git_and_a_misformatted_file fails "Planted.cpp" \
    env PATH="$no_git" bash "$tree/tools/check-format.sh"
empty="$scratch/empty"
mkdir -p "$empty/tools"
cp "$tree/tools/check-format.sh" "$empty/tools/"
expect format_with_no_cpp_file fails "no C\+\+ file" env PATH="$no_git" bash "$empty/tools/check-format.sh"

# --- The fuzz tests, with a stand-in for a fuzz target that says how many inputs it ran.
fuzzer() { # name, what it prints
    printf '#!/bin/sh\nprintf "%s"\n' "$2" >"$scratch/$1"
    chmod +x "$scratch/$1"
    echo "$scratch/$1"
}
run_fuzz=$source_dir/fuzz/run-fuzz-test.sh
expect fuzz_run_of_no_input fails "ran 0 inputs of the 100" \
    "$run_fuzz" 100 "$(fuzzer none 'INFO: seed\nDone 0 runs in 0 second(s)\n')"
expect fuzz_run_that_says_nothing fails "did not say how many" \
    "$run_fuzz" 100 "$(fuzzer silent '')"
expect fuzz_run_asked_for_no_input fails "asked for no input" \
    "$run_fuzz" 0 "$(fuzzer zero 'Done 0 runs in 0 second(s)\n')"
expect fuzz_run_of_every_input passes "Done 100 runs" \
    "$run_fuzz" 100 "$(fuzzer all 'Done 100 runs in 1 second(s)\n')"

# --- The test runs, on test lists of their own as CMake writes them.
tests_with() { # folder, CTest lines
    mkdir -p "$1"
    printf '%s\n' "$2" >"$1/CTestTestfile.cmake"
    echo "$1"
}
# A Google Test case that skips, as one prints it.
skipping="$scratch/skipping.sh"
printf '#!/bin/sh\necho "x.cpp:1: Skipped"\necho "no German locale on this machine"\necho "[  SKIPPED ] $1"\n' \
    >"$skipping"
chmod +x "$skipping"
run_ctest=$source_dir/tools/run-ctest.sh
expect test_program_not_built fails "not run: Tool.missing \(Unable to find executable" \
    "$run_ctest" "$(tests_with "$scratch/missing" 'add_test(Tool.missing "/nonexistent/tool_tests")
add_test(Tool.there "true")')"
expect suite_whose_every_case_skipped passes \
    "not run: suite Locale, all 2 cases skipped \(no German locale on this machine\)" \
    "$run_ctest" "$(tests_with "$scratch/skipped" "add_test(Locale.a $skipping Locale.a)
add_test(Locale.b $skipping Locale.b)
add_test(Other.a true)
set_tests_properties(Locale.a Locale.b PROPERTIES SKIP_REGULAR_EXPRESSION SKIPPED)")"
expect qt_program_that_ran_no_case passes "not run: suite window_tests, no case ran" \
    "$run_ctest" "$(tests_with "$scratch/qt" 'add_test(window_tests "sh" "-c" "echo SKIP: needs a display; echo Totals: 0 passed, 0 failed, 4 skipped, 0 blacklisted, 1ms")')"

# --- The accessibility session, on a machine without the virtual X server.
expect atspi_session_without_xvfb fails "Xvfb is not installed" \
    env PATH="$(path_without Xvfb)" sh "$source_dir/tests/designer/atspi-session.sh" \
    at-spi-bus-launcher true

# --- The clean room, where no root can be made: the probe says why in a line, and .ci/run then
# runs the test command on this machine.
expect clean_room_without_mmdebstrap fails "^(mmdebstrap is not installed|not root)$" \
    env PATH="$(path_without mmdebstrap)" bash "$source_dir/tools/clean-room.sh" --probe

echo "test steps: $((cases - failures)) passed, $failures failed"
((failures == 0))
