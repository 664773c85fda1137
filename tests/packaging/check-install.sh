#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds the Debian package, and checks that both
# hold the program, the companion program virir-design, the desktop entry and the icon at both
# sizes.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for file in bin/virir bin/virir-design share/applications/virir.desktop \
    share/icons/hicolor/16x16/apps/virir.png share/icons/hicolor/32x32/apps/virir.png; do
    [[ -f "$scratch/prefix/$file" ]] || fail "the installed tree lacks $file"
done
[[ -x "$scratch/prefix/bin/virir" ]] || fail "the installed program is not executable"
"$scratch/prefix/bin/virir-design" values --high 1k >/dev/null ||
    fail "the installed virir-design does not run"
desktop-file-validate "$scratch/prefix/share/applications/virir.desktop" || fail "desktop entry"
for size in 16 32; do
    png="$scratch/prefix/share/icons/hicolor/${size}x${size}/apps/virir.png"
    [[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] ||
        fail "$png is no PNG"
    width=$(od -An -tu1 -j16 -N4 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
    [[ "$width" == "$size" ]] || fail "$png is $width pixels wide, not $size"
done

(cd "$scratch" && cpack -G DEB -B "$scratch/package" --config "$build/CPackConfig.cmake" >/dev/null)
deb=$(find "$scratch/package" -maxdepth 1 -name '*.deb' | head -n 1)
if [[ -z "$deb" ]]; then
    fail "cpack made no Debian package"
else
    contents=$(dpkg-deb -c "$deb")
    for file in ./usr/bin/virir ./usr/bin/virir-design ./usr/share/applications/virir.desktop \
        ./usr/share/icons/hicolor/16x16/apps/virir.png ./usr/share/icons/hicolor/32x32/apps/virir.png; do
        grep -q " $file\$" <<<"$contents" || fail "the package lacks $file"
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    for dependency in libqt6widgets6 libqt6gui6 qt6-qpa-plugins fonts-liberation; do
        grep -q "$dependency" <<<"$depends" || fail "the package does not depend on $dependency: $depends"
    done
fi
((status == 0)) && echo "install tree and Debian package complete"
exit $status
