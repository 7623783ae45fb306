#!/usr/bin/env bash
# A small static Qt for x86_64-w64-mingw32, cross-built once from Debian's
# own qtbase source of the installed version (so its moc, uic and rcc are
# the host's) into a cache folder outside the clone; later runs reuse it.
# Prints the install folder on its last line.
# Usage: scripts/windows-qt.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

bash "$root/scripts/install-packages.sh" g++-mingw-w64-x86-64-posix mingw-w64-tools cmake ninja-build \
  qt6-base-dev qt6-base-dev-tools dpkg-dev xz-utils >&2

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
cache=${QUILLET_QT_WIN_CACHE:-/var/cache/quillet}/qt6-win-${version//[^A-Za-z0-9.+-]/_}
if [ -f "$cache/.complete" ]; then
  echo "$cache"
  exit 0
fi
"${sudo[@]}" mkdir -p "$(dirname "$cache")"
"${sudo[@]}" chown "$(id -u):$(id -g)" "$(dirname "$cache")"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillet-qt.XXXXXX")
trap 'rm -rf "$work"' EXIT
bash "$root/scripts/apt-source.sh" qt6-base "$version" "$work"
source_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'qt6-base*' | head -n1)

host_cmake=$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/cmake/Qt6/Qt6Config.cmake$')")
mkdir "$work/build"
(cd "$work/build" && "$source_dir/configure" -prefix "$cache" \
  -static -release -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- \
  -qt-host-path /usr -nomake examples -nomake tests \
  -no-opengl -no-dbus -no-icu -no-feature-network -no-feature-sql -no-feature-xml \
  -no-feature-printsupport -no-feature-concurrent -no-feature-testlib_selfcover \
  -no-feature-tabletevent \
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion \
  -- -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
     -DQT_HOST_PATH_CMAKE_DIR="$(dirname "$host_cmake")" >&2)
cmake --build "$work/build" --parallel "$(nproc)" >&2
rm -rf "$cache" # what an interrupted run left
cmake --install "$work/build" >&2
touch "$cache/.complete"
echo "$cache"
