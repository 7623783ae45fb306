#!/usr/bin/env bash
# One-step set-up on Debian 12 or Ubuntu: installs the Debian packages that
# are missing (with sudo only when not root), configures and builds, then
# either starts Quillet or runs every test.
# Usage: scripts/setup.sh run | test
set -euo pipefail
mode=${1:-run}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

# libsystemd-dev: sd-bus, through which a rename keeps colord's device
# assignments; liblcms2-dev: Little CMS for the colour figures;
# qt6-l10n-tools: lrelease for the translations (and lupdate, which the
# tests run), qt6-translations-l10n: Qt's own texts in those languages;
# fonts-noto-cjk: Chinese and Japanese profile names in their glyphs;
# xdg-utils: xdg-mime, which tells whether a profile opens with Quillet.
packages=(build-essential cmake ninja-build pkg-config libsystemd-dev liblcms2-dev
          qt6-base-dev qt6-base-dev-tools qt6-l10n-tools qt6-translations-l10n qt6-qpa-plugins libqt6svg6
          fonts-dejavu-core fonts-noto-cjk xdg-utils)
# Tests: GoogleTest; Little CMS, colord's cd-iccdump and Argyll's iccdump
# as independent readers; the profiles Debian ships; clang's libFuzzer;
# a real X server with the accessibility bus, and a window manager
# (openbox, with x11-utils to read its frame), for the end-to-end test;
# strace, acl, attr and bindfs (a FUSE file system) for the hardening
# tests; OpenSSL's MD5 as the
# benchmark's yardstick; python3-dbus to check a private colord; ICU's
# Python binding to check the 7-bit view against ICU, and ExifTool as one
# more reader of descriptions; KConfig's tools, GLib's Python binding and
# GIMP (run headless) as readers of the programs' settings Quillet writes.
test_packages=(libgtest-dev liblcms2-dev colord argyll icc-profiles-free colord-data libgs-common clang libclang-rt-dev
               xvfb xauth xdotool openbox x11-utils dbus at-spi2-core python3 python3-pyatspi
               desktop-file-utils appstream strace acl attr bindfs fuse3 procps util-linux libssl-dev python3-dbus
               python3-icu libimage-exiftool-perl libkf5config-bin python3-gi gimp)
case "$mode" in
  run) ;;
  test) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 run | test" >&2; exit 64 ;;
esac

bash "$root/scripts/install-packages.sh" "${packages[@]}"

tests=OFF
[ "$mode" = test ] && tests=ON
# Tested, any warning in our code is an error.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_BUILD_TESTS=$tests \
  -DQUILLET_WARNINGS_AS_ERRORS=$tests
cmake --build "$build" --parallel "$(nproc)"

if [ "$mode" = run ]; then
  exec "$build/src/quillet"
fi

# Built as most people build a CMake project: the default generator,
# nothing but the source folder named.
log=$(mktemp)
{ cmake -S "$root" -B "$root/build-default" -DQUILLET_WARNINGS_AS_ERRORS=ON &&
  cmake --build "$root/build-default" --parallel "$(nproc)"; } >"$log" 2>&1 || { cat "$log"; exit 1; }
rm -f "$log"
bash "$root/scripts/fuzz.sh" "${QUILLET_FUZZ_SECONDS:-60}"
# The core and the command again, with the address and undefined-behaviour
# sanitizers, their tests and the colord tests among them.
bash "$root/scripts/sanitize.sh"
# The window tests need no display; the end-to-end test starts its own.
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
# The Debian packages, checked by lintian and tested once installed.
bash "$root/scripts/package-debian.sh"
# The core and quillet-rename for Windows, cross-built and tested under
# Wine, and checked against this build; then the window for Windows.
bash "$root/scripts/windows.sh" "$build"
bash "$root/scripts/windows-gui.sh" "$build"
# The Windows zip and installer, the installer tried under Wine.
bash "$root/scripts/windows-package.sh"
