#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the whole program with g++,
# everything but the window (calculator, circuit, virir-design) under AddressSanitizer and
# UndefinedBehaviorSanitizer with clang, the fuzz targets for a bounded number of inputs, and
# the formatting check.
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

configure() { # build dir, then cmake options
    local dir=$1
    shift
    if [[ ! -f "$dir/CMakeCache.txt" ]]; then
        cmake -S "$root" -B "$dir" -G Ninja "$@"
    fi
}

configure "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

configure "$root/build-sanitize" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DVIRIR_BUILD_UI=OFF -DVIRIR_BUILD_BENCHMARKS=OFF \
    -DVIRIR_BUILD_FUZZERS=ON -DVIRIR_SANITIZERS=address,undefined
cmake --build "$root/build-sanitize"
ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"

"$root/tools/check-format.sh"
