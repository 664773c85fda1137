#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what .clang-format makes of it, and when it
# found no file to check. In a git work tree the files are the tracked ones; elsewhere (an
# unpacked archive, a machine without git) every .cpp and .h under the top folder, less the
# build trees (any folder holding a CMakeCache.txt) and git's own folder.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"

files=()
if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1 &&
    [[ "$(git rev-parse --show-toplevel)" == "$(pwd -P)" ]]; then
    listing=$(git ls-files -- '*.cpp' '*.h')
    how="tracked"
else
    build_trees=()
    while IFS= read -r cache; do
        build_trees+=(-path "./${cache%/CMakeCache.txt}" -prune -o)
    done < <(find . -name CMakeCache.txt -not -path './.git/*' -printf '%P\n')
    listing=$(find . -path ./.git -prune -o "${build_trees[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) \
        -printf '%P\n' | LC_ALL=C sort)
    how="found without git"
fi
[[ -n "$listing" ]] && mapfile -t files <<<"$listing"

if ((${#files[@]} == 0)); then
    echo "format: no C++ file found to check in $top" >&2
    exit 1
fi
clang-format --dry-run --Werror "${files[@]}"
echo "format: ${#files[@]} files checked ($how)"
