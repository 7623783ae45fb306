#!/usr/bin/env bash
# Builds Quillet and makes docs/screenshot.png with the real program, and
# docs/gamut.png, the gamut picture of the properties view.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-packages.sh" xvfb xdotool dbus at-spi2-core python3-pyatspi imagemagick colord-data
cmake -S "$root" -B "$root/build" -G Ninja -DQUILLET_BUILD_TESTS=ON >/dev/null
cmake --build "$root/build" --target quillet gamut_tests >/dev/null
QT_QPA_PLATFORM=offscreen QUILLET_GAMUT_SCREENSHOT="$root/docs/gamut.png" \
  "$root/build/tests/app/gamut_tests" screenshotForTheReadme >/dev/null
/usr/bin/python3 -W ignore::ResourceWarning "$root/scripts/screenshot.py" "$root/build/src/quillet" "$root/docs/screenshot.png"
