#!/usr/bin/env bash
# Builds Quillet and makes docs/screenshot.png with the real program (and
# beside it at 1024x768, at twice the scale and in German), the properties
# view at 1024x768 in English and German, and docs/gamut.png, the gamut
# picture of the properties view.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-packages.sh" xvfb xdotool dbus at-spi2-core python3-pyatspi imagemagick colord-data
cmake -S "$root" -B "$root/build" -G Ninja -DQUILLET_BUILD_TESTS=ON >/dev/null
cmake --build "$root/build" --target quillet gamut_tests >/dev/null
QT_QPA_PLATFORM=offscreen QUILLET_GAMUT_SCREENSHOT="$root/docs/gamut.png" \
  "$root/build/tests/app/gamut_tests" screenshotForTheReadme >/dev/null
shoot() { /usr/bin/python3 -W ignore::ResourceWarning "$root/scripts/screenshot.py" "$root/build/src/quillet" "$@"; }
shoot "$root/docs/screenshot.png"
# As new users meet it: a small screen, twice the scale, German.
shoot "$root/docs/screenshot-1024x768.png" 1024x768
shoot "$root/docs/screenshot-2x.png" 1920x1200 2
shoot "$root/docs/screenshot-de.png" 1000x800 1 de_DE.UTF-8
shoot "$root/docs/properties-1024x768.png" 1024x768 1 C.UTF-8 properties
shoot "$root/docs/properties-de.png" 1024x768 1 de_DE.UTF-8 properties
