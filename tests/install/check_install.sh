#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there.
# Usage: check_install.sh BUILD-DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/quillet bin/quillet-rename \
            share/applications/org.ostvan.Quillet.desktop \
            share/metainfo/org.ostvan.Quillet.metainfo.xml \
            share/icons/hicolor/scalable/apps/org.ostvan.Quillet.svg; do
  [ -e "$prefix/$file" ] || { echo "missing: $file"; exit 1; }
done
[ -x "$prefix/bin/quillet" ] && [ -x "$prefix/bin/quillet-rename" ]
"$prefix/bin/quillet-rename" --version

desktop="$prefix/share/applications/org.ostvan.Quillet.desktop"
grep -qx 'Name=Quillet' "$desktop"
grep -qx 'Categories=Graphics;2DGraphics;' "$desktop"
grep -qx 'Exec=quillet %f' "$desktop"
grep -qx 'MimeType=application/vnd.iccprofile;' "$desktop"
grep -q '^Comment=.' "$desktop"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" | grep . && exit 1
fi
# The MIME association took effect: the install updated the cache.
if command -v update-desktop-database >/dev/null; then
  grep -q '^application/vnd.iccprofile=.*org.ostvan.Quillet.desktop' "$prefix/share/applications/mimeinfo.cache"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.ostvan.Quillet.metainfo.xml"
fi
echo "install: all files in place"
