#!/usr/bin/env bash
# Installs what is missing, builds the programs and everything they install (so that
# cmake --install and cpack work next), and starts the window.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

"$root/tools/install-packages.sh"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target installed_files
exec "$build/ui/virir"
