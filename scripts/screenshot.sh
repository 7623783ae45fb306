#!/usr/bin/env bash
# Builds Quillet and makes docs/screenshot.png with the real program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-packages.sh" xvfb xdotool dbus at-spi2-core python3-pyatspi imagemagick
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target quillet >/dev/null
/usr/bin/python3 -W ignore::ResourceWarning "$root/scripts/screenshot.py" "$root/build/src/quillet" "$root/docs/screenshot.png"
