#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the whole program with g++; the
# whole program again with clang under AddressSanitizer and UndefinedBehaviorSanitizer, its
# rendering on the 128-bit integer written in standard C++, with the window's tests and the fuzz
# targets for a bounded number of inputs; then the formatting check. Each test run closes on what
# did not run and why, one line each (tools/run-ctest.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

"$root/tools/install-packages.sh"

# The rendering must not follow the C library's locale; a German one lets the tests show it.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    as_root=()
    ((EUID == 0)) || as_root=(sudo --non-interactive)
    "${as_root[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 ||
        echo "note: no German locale; the locale tests will be skipped"
fi

configure() { # build dir, then cmake options; configures again only when the options change
    local dir=$1
    shift
    local stamp="$dir/.test-options"
    if [[ ! -f "$dir/CMakeCache.txt" || "$(cat "$stamp" 2>/dev/null)" != "$*" ]]; then
        cmake -S "$root" -B "$dir" -G Ninja "$@"
        echo "$*" >"$stamp"
    fi
}

configure "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build"
"$root/tools/run-ctest.sh" "$root/build" -j "$jobs"

# Every target with the second compiler. The package is made from the first build only: these
# binaries carry the sanitizers' runtime, so the packaging tests do not run here. Assertions stay
# on; -O1, as the sanitizers' own documentation advises, keeps Eigen's templates from running a
# hundred times slower than optimised, which an unoptimised build of the nodal analysis does.
configure "$root/build-sanitize" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DVIRIR_BUILD_UI=ON -DVIRIR_BUILD_BENCHMARKS=ON \
    -DVIRIR_BUILD_FUZZERS=ON -DVIRIR_SANITIZERS=address,undefined -DVIRIR_PORTABLE_INT128=ON
cmake --build "$root/build-sanitize"
"$root/tools/run-ctest.sh" "$root/build-sanitize" -j "$jobs" --exclude-regex '^packaging\.'

"$root/tools/check-format.sh"
