#!/usr/bin/env bash
# Runs the test command in a minimal Debian 12 root made for the run, so that a package the
# project needs and tools/debian-packages.txt does not name fails here, as it would on a new
# machine, rather than passing because this machine had it from elsewhere.
#
#   tools/clean-room.sh           make the root, copy a clean export of the checkout in, run
#                                 `bash tools/test.sh` inside, remove the root
#   tools/clean-room.sh --probe   exit 0 when a root can be made here; otherwise print why, in
#                                 one line, and exit 1
#
# The root comes from Debian's mmdebstrap, with the package sources this machine's apt uses.
# The compiler cache of the machine ($CCACHE_DIR, else ~/.cache/ccache) is lent to the room, so
# that a second run compiles little; a header missing in the room still fails, since the cache
# answers only for the same compiler and the same preprocessed text.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
suite=bookworm

why_not() { # prints why no root can be made here, or nothing
    if ((EUID != 0)); then
        echo "not root"
    elif ! command -v mmdebstrap >/dev/null; then
        echo "mmdebstrap is not installed"
    elif ! command -v unshare >/dev/null || ! unshare --mount --propagation private \
        sh -c 'mount -t tmpfs none /mnt' 2>/dev/null; then
        echo "no privilege to mount"
    fi
}

if [[ ${1:-} == --probe ]]; then
    reason=$(why_not)
    [[ -z "$reason" ]] && exit 0
    echo "$reason"
    exit 1
elif (($#)); then
    echo "usage: tools/clean-room.sh [--probe]" >&2
    exit 2
fi
reason=$(why_not)
if [[ -n "$reason" ]]; then
    echo "clean-room: cannot make a root: $reason" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/var/tmp}/virir-clean-room.XXXXXX")
trap 'rm -rf --one-file-system "$work"' EXIT
room=$work/root

# The sources as this machine's apt has them, in either of apt's two formats.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [[ -s "$file" ]] && sources+=("$file")
done
if ((${#sources[@]} == 0)); then
    echo "clean-room: this machine's apt names no package sources" >&2
    exit 1
fi

echo "clean-room: making a minimal $suite root in $room"
mmdebstrap --variant=apt --quiet "$suite" "$room" "${sources[@]}"

# A clean export: what is committed (with the changes to tracked files not yet committed), never
# build trees or untracked files. An unpacked archive, which has no git, is copied as it is,
# less its build trees.
mkdir "$room/src"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    snapshot=$(git -C "$root" stash create)
    git -C "$root" archive --format=tar "${snapshot:-HEAD}" | tar -x -C "$room/src"
else
    tar -C "$root" --exclude='./build*' --exclude='./.git' -c . | tar -x -C "$room/src"
fi

cache=${CCACHE_DIR:-$HOME/.cache/ccache}
mkdir -p "$cache" "$room/ccache"
# The room does not see this machine's ccache settings: with ccache's own default size it would
# trim the lent cache to that.
max_size=$(ccache --get-config max_size 2>/dev/null || echo 5G)

# The mounts live in a namespace of their own and vanish with it, however the run ends.
start=$SECONDS
status=0
unshare --mount --propagation private bash -euo pipefail -c '
    room=$1 cache=$2 max_size=$3
    mount --rbind /proc "$room/proc"
    mount --rbind /sys "$room/sys"
    mount --rbind /dev "$room/dev"
    mount --bind "$cache" "$room/ccache"
    cp /etc/resolv.conf "$room/etc/resolv.conf"
    exec chroot "$room" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LANG=C.UTF-8 CI="${CI:-}" CCACHE_DIR=/ccache CCACHE_MAXSIZE="$max_size" \
        CCACHE_BASEDIR=/src CCACHE_NOHASHDIR=1 \
        CMAKE_CXX_COMPILER_LAUNCHER=ccache \
        bash -c "cd /src && bash tools/test.sh"
' clean-room "$room" "$cache" "$max_size" || status=$?
echo "clean-room: the test command exited $status after $(((SECONDS - start) / 60)) min $(((SECONDS - start) % 60)) s"
exit "$status"
