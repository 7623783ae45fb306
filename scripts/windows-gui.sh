#!/usr/bin/env bash
# The window on Windows, made and tested here: a small static Qt for
# MinGW-w64 (cross-built once into a cache outside the clone by
# scripts/windows-qt.sh), quillet.exe and the window's tests against it in
# build-windows-gui/, the tests run under Wine on the offscreen platform;
# then quillet.exe renames profiles through its window under Wine on a
# private X server, and the bytes are compared with the Linux build's.
# Usage: scripts/windows-gui.sh [LINUX-BUILD-DIR]   (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_build=${1:-$root/build}
build="$root/build-windows-gui"

# librsvg2-bin: the pictures as PNG, for a Qt without its SVG module;
# qt6-l10n-tools: the host's lrelease for the translations.
bash "$root/scripts/install-packages.sh" g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 googletest \
  librsvg2-bin qt6-l10n-tools fonts-dejavu-core xvfb xdotool python3 icc-profiles-free colord-data argyll

qt=$(bash "$root/scripts/windows-qt.sh" | tail -n1)
lcms=$(bash "$root/scripts/windows-lcms.sh" | tail -n1)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLET_LCMS2_WINDOWS="$lcms" \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DQUILLET_BUILD_APP=ON -DQUILLET_BUILD_CLI=OFF -DQUILLET_BUILD_TESTS=ON
window_tests=(mainwindow_tests splash_tests language_tests placement_tests workflow_tests disk_watcher_tests file_list_tests
              laid_out_text_tests cached_groove_tests gamut_tests)
cmake --build "$build" --parallel "$(nproc)" --target quillet "${window_tests[@]}"

wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINEDEBUG=-all WINEPREFIX="$build/wineprefix"
# Wine's services outlive a program and would hold ctest's pipes open:
# the server is started first, apart, and stopped at the end.
mkdir -p "$WINEPREFIX"
"$wineserver" -p </dev/null >/dev/null 2>&1 || true # already running is as good
"$wine" wineboot --init </dev/null >/dev/null 2>&1 || true
work=$(mktemp -d)
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT

# Each window test, and those run again in English and on a screen scaled
# twice.
ctest --test-dir "$build" --output-on-failure \
  -R "^($(IFS='|'; echo "${window_tests[*]}")|language_tests_english|mainwindow_scaled_tests)\$" </dev/null

# ---- Renames through the window, against the Linux build -----------------
elf="$linux_build/src/quillet-rename"
[ -x "$elf" ] || { echo "windows-gui: no Linux build at $elf to compare with"; exit 1; }
failures=0
checks=0
fail() { echo "windows-gui: FAILED: $*"; failures=$((failures + 1)); }
while IFS='|' read -r profile name; do
  [ -f "$profile" ] || continue
  # Each on an X server of its own, with Wine's services started afresh
  # there: those started before have no display.
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work/linux" "$work/windows"
  mkdir "$work/linux" "$work/windows"
  cp "$profile" "$work/linux/p.icc"
  cp "$profile" "$work/windows/p.icc"
  "$elf" "$work/linux/p.icc" "$name" >/dev/null
  checks=$((checks + 1))
  if ! python3 "$root/tests/e2e/wine_rename.py" "$wine" "$build/src/quillet.exe" "$work/windows/p.icc" "$name" </dev/null; then
    fail "$(basename "$profile") as '$name' through the window"
  elif ! cmp -s "$work/linux/$name.icc" "$work/windows/$name.icc"; then
    fail "$(basename "$profile") as '$name': the bytes differ from the Linux build's"
  fi
done <<'CASES'
/usr/share/color/icc/colord/AdobeRGB1998.icc|Grün 2026
/usr/share/color/argyll/ref/sRGB.icm|Display 2026
CASES
echo "windows-gui: $((checks - failures)) renames through the window passed, $failures failed"
[ "$checks" -gt 0 ] && [ "$failures" -eq 0 ]
