#!/usr/bin/env bash
# Configures a release build from nothing, builds only what the run command builds, installs
# it, packages it and puts the package through lintian, Debian's own checks: any error or
# warning fails, and so does an override, since none is justified.
set -euo pipefail
source_dir=$1
build=$2
compiler=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# From nothing each time, so that an install rule that needs a file the run command's target
# does not build cannot pass on a file left from an earlier run.
rm -rf "$build"
# The compiler and linker flags a Debian build uses, with every hardening feature on.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER="$compiler" -DVIRIR_SANITIZERS= -DVIRIR_BUILD_FUZZERS=OFF \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
    -DBUILD_TESTING=OFF -DVIRIR_BUILD_BENCHMARKS=OFF >"$scratch/configure.log" ||
    { cat "$scratch/configure.log"; exit 1; }
cmake --build "$build" --target installed_files --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-8}" \
    >"$scratch/build.log" || { tail -n 40 "$scratch/build.log"; exit 1; }
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
(cd "$build" && cpack -G DEB >"$scratch/cpack.log") || { cat "$scratch/cpack.log"; exit 1; }
deb=$(find "$build" -maxdepth 1 -name '*.deb' | head -n 1)
[[ -n "$deb" ]] || { echo "FAIL: cpack made no Debian package"; exit 1; }

if dpkg-deb -c "$deb" | grep -q 'usr/share/lintian/overrides'; then
    echo "FAIL: the package overrides lintian's checks"
    exit 1
fi
echo "lintian $(lintian --version) on $(basename "$deb"):"
lintian --info --display-info --pedantic --fail-on error,warning "$deb"
echo "lintian finds no error and no warning"
