#!/usr/bin/env bash
# Builds the Debian packages quillet and quillet-rename from the committed
# tree, checks them with lintian (no error, no warning), and runs the
# packages' own tests (debian/tests) with the programs installed: for real
# under CI, else unpacked into a folder of their own. The packages are
# left in dist/.
# Usage: scripts/package-debian.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-packages.sh" debhelper dpkg-dev fakeroot lintian groff-base \
  cmake pkgconf qt6-base-dev qt6-base-dev-tools qt6-l10n-tools libsystemd-dev liblcms2-dev colord-data

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What is committed, as a packager gets it.
mkdir "$work/quillet"
git -C "$root" archive HEAD | tar -x -C "$work/quillet"
(cd "$work/quillet" && dpkg-buildpackage -us -uc -b -j"$(nproc)") >"$work/build.log" 2>&1 || {
  tail -40 "$work/build.log"; echo "package: dpkg-buildpackage failed"; exit 1; }

# Every tag but the informational ones fails (lintian as root says so first).
report=$(lintian --pedantic "$work"/quillet_*.changes 2>&1 | grep -v '^running with root privileges' || true)
if [ -n "$report" ]; then
  echo "$report"; echo "package: lintian is not clean"; exit 1
fi

mkdir -p "$root/dist"
cp "$work"/quillet_*.deb "$work"/quillet-rename_*.deb "$root/dist/"

# The packages' own tests, with what they install.
prefix=
if [ -n "${CI:-}" ]; then
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "$root"/dist/quillet_*.deb "$root"/dist/quillet-rename_*.deb
else
  prefix="$work/installed"
  for deb in "$root"/dist/quillet_*.deb "$root"/dist/quillet-rename_*.deb; do dpkg -x "$deb" "$prefix"; done
  echo "package: not CI, so the packages are unpacked into $prefix, not installed"
fi
export PATH="$prefix/usr/bin:$PATH"
for page in quillet quillet-rename; do
  zcat "$prefix/usr/share/man/man1/$page.1.gz" | groff -man -Tutf8 -ww -z
done
quillet --help >/dev/null
quillet-rename --version
AUTOPKGTEST_TMP="$work/test" && mkdir "$AUTOPKGTEST_TMP" && export AUTOPKGTEST_TMP
sh "$root/debian/tests/rename-a-profile"
echo "package: built, lintian-clean, tested: $(cd "$root/dist" && ls quillet*_*.deb | tr '\n' ' ')"
