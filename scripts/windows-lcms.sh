#!/usr/bin/env bash
# Little CMS for x86_64-w64-mingw32, cross-built once from Debian's own
# lcms2 source of the installed version into a cache folder beside the
# Windows Qt; later runs reuse it. Prints the install folder on its last
# line (its bin/liblcms2-2.dll, include/lcms2.h).
# Usage: scripts/windows-lcms.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

bash "$root/scripts/install-packages.sh" g++-mingw-w64-x86-64-posix mingw-w64-tools liblcms2-dev dpkg-dev make >&2

version=$(dpkg-query -W -f='${Version}' liblcms2-dev)
cache=${QUILLET_QT_WIN_CACHE:-/var/cache/quillet}/lcms2-win-${version//[^A-Za-z0-9.+-]/_}
if [ -f "$cache/.complete" ]; then
  echo "$cache"
  exit 0
fi
"${sudo[@]}" mkdir -p "$(dirname "$cache")"
"${sudo[@]}" chown "$(id -u):$(id -g)" "$(dirname "$cache")"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-lcms.XXXXXX")
trap 'rm -rf "$work"' EXIT
bash "$root/scripts/apt-source.sh" lcms2 "$version" "$work"
source_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'lcms2*' | head -n1)
rm -rf "$cache" # what an interrupted run left
# The library alone, as a DLL: no JPEG, TIFF or zlib, which only its
# tools use.
(cd "$source_dir" && ./configure -q --host=x86_64-w64-mingw32 --prefix="$cache" --enable-shared --disable-static \
   --without-jpeg --without-tiff --without-zlib >&2 &&
 make -s -j"$(nproc)" -C src >&2 && make -s -C src install >&2 && make -s -C include install >&2)
touch "$cache/.complete"
echo "$cache"
