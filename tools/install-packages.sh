#!/usr/bin/env bash
# Installs the Debian packages of tools/debian-packages.txt that are missing, and nothing when
# none is. Runs unattended; uses sudo when not run as root.
#   tools/install-packages.sh [PACKAGE...]   only the named packages, each of which the list names
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

listed=()
while read -r package; do
    [[ -z "$package" || "$package" == \#* ]] && continue
    listed+=("$package")
done <"$here/debian-packages.txt"
wanted=("${listed[@]}")
if (($#)); then
    for package in "$@"; do
        if [[ " ${listed[*]} " != *" $package "* ]]; then
            echo "install-packages.sh: $package is not in tools/debian-packages.txt" >&2
            exit 2
        fi
    done
    wanted=("$@")
fi

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

as_root=()
if ((EUID != 0)); then
    as_root=(sudo --non-interactive)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
