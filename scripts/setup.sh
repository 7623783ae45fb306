#!/usr/bin/env bash
# One-step set-up on Debian 12 or Ubuntu: installs the Debian packages that
# are missing (with sudo only when not root), configures and builds, then
# either starts Quillet or runs every test.
# Usage: scripts/setup.sh run | test
set -euo pipefail
mode=${1:-run}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libqt6svg6)
test_packages=(libgtest-dev liblcms2-dev icc-profiles-free colord-data clang libclang-rt-dev
               xvfb xauth xdotool x11-utils python3 imagemagick)
case "$mode" in
  run) ;;
  test) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 run | test" >&2; exit 64 ;;
esac

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  installable=()
  for package in "${missing[@]}"; do
    if apt-cache show "$package" >/dev/null 2>&1; then installable+=("$package")
    else echo "setup: package $package is not available here, going on without it"; fi
  done
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${installable[@]}"
fi

tests=OFF
[ "$mode" = test ] && tests=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLET_BUILD_TESTS=$tests
cmake --build "$build" --parallel

if [ "$mode" = run ]; then
  exec "$build/src/quillet"
fi

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
bash "$root/scripts/fuzz.sh" "${QUILLET_FUZZ_SECONDS:-60}"
