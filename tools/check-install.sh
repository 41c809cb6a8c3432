#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the built program into a scratch prefix and checks what lands
# there (the desktop entry, the AppStream file, the icons, the manual page),
# then builds the Debian package, unpacks it into a scratch root and runs
# the program from there. Usage: tools/check-install.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tools/deps.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
share=$scratch/prefix/share
desktop-file-validate "$share/applications/io.github.rastelo.Rastelo.desktop"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$share/metainfo/io.github.rastelo.Rastelo.metainfo.xml"
else
    echo "appstreamcli is not installed: the AppStream file was not validated"
fi
for size in 16 22 24 32 48 64 128 256; do
    test -s "$share/icons/hicolor/${size}x${size}/apps/rastelo.png"
done
test -s "$share/icons/hicolor/scalable/apps/rastelo.svg"
man -l "$share/man/man1/rastelo.1" >/dev/null 2>&1 || test -s "$share/man/man1/rastelo.1"
"$scratch/prefix/bin/rastelo" --version | head -n 1

(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/*.deb)
dpkg-deb --field "$deb" Package Version Depends
dpkg -x "$deb" "$scratch/root"
version=$("$scratch/root/usr/bin/rastelo" --version | head -n 1)
echo "from the package: $version"
test "$version" = "Rastelo $(sed -n 's/^project(Rastelo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
