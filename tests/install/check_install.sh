#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what lands there.
# Usage: check_install.sh BUILD-DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
staged=$(mktemp -d)
trap 'rm -rf "$prefix" "$staged"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/quillet bin/quillet-rename share/man/man1/quillet.1 share/man/man1/quillet-rename.1 \
            share/applications/org.ostvan.Quillet.desktop \
            share/metainfo/org.ostvan.Quillet.metainfo.xml \
            share/icons/hicolor/scalable/apps/org.ostvan.Quillet.svg; do
  [ -e "$prefix/$file" ] || { echo "missing: $file"; exit 1; }
done
[ -x "$prefix/bin/quillet" ] && [ -x "$prefix/bin/quillet-rename" ]
"$prefix/bin/quillet-rename" --version
# --help keeps each argument's name whole.
help=$("$prefix/bin/quillet" --help)
grep -q '^  path  *A folder to show' <<<"$help" || { echo "--help: $help"; exit 1; }
# Without a display the program says so, instead of Qt's abort.
status=0
said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/quillet" 2>&1) || status=$?
[ "$status" -eq 1 ] || { echo "without a display: exit $status: $said"; exit 1; }
grep -q 'there is no display' <<<"$said" || { echo "without a display: $said"; exit 1; }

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
metainfo="$prefix/share/metainfo/org.ostvan.Quillet.metainfo.xml"
for element in '<project_license>GPL-3.0-or-later</project_license>' '<developer_name>' '<category>2DGraphics</category>'; do
  grep -qF "$element" "$metainfo" || { echo "metainfo lacks $element"; exit 1; }
done
if command -v appstreamcli >/dev/null; then
  # Clean even by the pedantic rules: not one note.
  report=$(appstreamcli validate --no-net --pedantic --no-color "$metainfo" 2>&1) || { echo "$report"; exit 1; }
  if grep -E '^[EWIP]: ' <<<"$report"; then exit 1; fi
fi
# No debug information in what is installed.
for program in bin/quillet bin/quillet-rename; do
  if readelf -S "$prefix/$program" | grep -q '\.debug_info'; then
    echo "not stripped: $program"; exit 1
  fi
done

# A staged install (DESTDIR, as packagers make it) leaves the live system
# alone: no MIME cache written under the prefix itself.
live="$staged/live"
mkdir -p "$live/share/applications"
DESTDIR="$staged/root" cmake --install "$build" --prefix "$live" >/dev/null
[ -e "$staged/root$live/bin/quillet" ] || { echo "DESTDIR install missing"; exit 1; }
if [ -e "$live/share/applications/mimeinfo.cache" ]; then
  echo "a DESTDIR install updated the live MIME cache"; exit 1
fi
echo "install: all files in place"
