#!/bin/sh
# screenshot-keeps-settings.sh TOOL DESIGN: the screenshot tool, run with the user's settings and
# home in a scratch folder, makes its picture and leaves both folders as they were: empty. Caches
# (the fonts') go to a folder of their own, which may fill.
set -eu
tool=$1
design=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/home" "$scratch/config" "$scratch/cache"
HOME=$scratch/home XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache \
    QT_QPA_PLATFORM=offscreen \
    "$tool" "$design" "$scratch/picture.png" 2>/dev/null
test -s "$scratch/picture.png" || { echo "no picture was made" >&2; exit 1; }
written=$(find "$scratch/home" "$scratch/config" -mindepth 1)
if [ -n "$written" ]; then
    echo "the screenshot tool wrote into the user's folders:" >&2
    echo "$written" >&2
    exit 1
fi
