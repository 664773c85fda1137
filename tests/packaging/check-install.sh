#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds the Debian package, and checks that both
# hold the programs, their manual pages, the desktop entry and metadata, the icon at every
# theme size and the documentation a Debian package carries.
set -euo pipefail
build=$1
app_id=$2
designer_id=${3:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

sizes=(16 32 48 64 128)
files=(bin/virir share/man/man1/virir.1.gz
    "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$app_id.svg"
    share/doc/virir/copyright share/doc/virir/changelog.gz)
for size in "${sizes[@]}"; do
    files+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
if grep -q '^virir-design:' <(cmake --build "$build" --target help 2>/dev/null); then
    files+=(bin/virir-design share/man/man1/virir-design.1.gz)
fi
if grep -q '^virir-design-plot:' <(cmake --build "$build" --target help 2>/dev/null); then
    files+=(libexec/virir/virir-design-plot)
fi
desktop_ids=("$app_id")
if [[ -n "$designer_id" ]] && grep -q '^virir-designer:' <(cmake --build "$build" --target help 2>/dev/null); then
    desktop_ids+=("$designer_id")
    files+=(bin/virir-designer share/man/man1/virir-designer.1.gz
        "share/applications/$designer_id.desktop" "share/metainfo/$designer_id.metainfo.xml"
        "share/icons/hicolor/scalable/apps/$designer_id.svg")
    for size in "${sizes[@]}"; do
        files+=("share/icons/hicolor/${size}x${size}/apps/$designer_id.png")
    done
fi

prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in "${files[@]}"; do
    [[ -f "$prefix/$file" ]] || fail "the installed tree lacks $file"
done
[[ -x "$prefix/bin/virir" ]] || fail "the installed program is not executable"
if [[ -x "$prefix/bin/virir-design" ]]; then
    "$prefix/bin/virir-design" values --high 1k >/dev/null || fail "the installed virir-design does not run"
fi
for id in "${desktop_ids[@]}"; do
    desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry $id"
done
if [[ -x "$prefix/libexec/virir/virir-design-plot" ]]; then
    # plot runs in a program of its own, found from where the installation put virir-design.
    "$prefix/bin/virir-design" plot --high 3k --mid-high 300 --mid-low 3k --low 300 \
        -o "$scratch/plot.svg" || fail "the installed virir-design plot does not run"
    [[ -s "$scratch/plot.svg" ]] || fail "the installed virir-design plot wrote no picture"
fi
# The metadata, its desktop entry and its icons, checked together as a software centre reads them.
appstreamcli validate-tree --no-net "$prefix" >"$scratch/tree.log" 2>&1 ||
    fail "appstreamcli rejects the installed tree: $(cat "$scratch/tree.log")"
for size in "${sizes[@]}"; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] ||
        fail "$png is no PNG"
    width=$(od -An -tu1 -j16 -N4 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
    [[ "$width" == "$size" ]] || fail "$png is $width pixels wide, not $size"
done
for page in "$prefix"/share/man/man1/*.gz; do
    gzip -t "$page" || fail "$page is no gzip file"
done

(cd "$scratch" && cpack -G DEB -B "$scratch/package" --config "$build/CPackConfig.cmake" >/dev/null)
deb=$(find "$scratch/package" -maxdepth 1 -name '*.deb' | head -n 1)
if [[ -z "$deb" ]]; then
    fail "cpack made no Debian package"
else
    contents=$(dpkg-deb -c "$deb")
    for file in "${files[@]}"; do
        grep -q " ./usr/$file\$" <<<"$contents" || fail "the package lacks /usr/$file"
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    for dependency in libqt6widgets6 libqt6gui6 qt6-qpa-plugins fonts-liberation; do
        grep -q "$dependency" <<<"$depends" || fail "the package does not depend on $dependency: $depends"
    done
fi
((status == 0)) && echo "install tree and Debian package complete"
exit $status
