#!/usr/bin/env bash
# Installs those of the given Debian packages that are missing, with
# apt-get (through sudo only when not root). Packages this release does
# not offer are named and skipped.
# Usage: scripts/install-packages.sh PACKAGE...
set -euo pipefail
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

missing=()
for package in "$@"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0

echo "setup: installing ${missing[*]}"
"${sudo[@]}" apt-get update -qq
installable=()
for package in "${missing[@]}"; do
  if apt-cache show "$package" >/dev/null 2>&1; then installable+=("$package")
  else echo "setup: package $package is not available here, going on without it"; fi
done
[ ${#installable[@]} -gt 0 ] || exit 0
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${installable[@]}"
