#!/usr/bin/env bash
# Fetches Debian's source of PACKAGE at VERSION into FOLDER, adding the
# "deb-src" entries that match the "deb" ones where apt lists none (a
# machine often has only the binaries' entries).
# Usage: scripts/apt-source.sh PACKAGE VERSION FOLDER
set -euo pipefail
package=$1 version=$2 folder=$3
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if ! apt-get source --print-uris "$package=$version" >/dev/null 2>&1; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo[@]}" tee /etc/apt/sources.list.d/quillet-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      "${sudo[@]}" tee /etc/apt/sources.list.d/quillet-deb-src.list >/dev/null
  fi
  "${sudo[@]}" apt-get update -qq >&2
fi
(cd "$folder" && apt-get source -qq "$package=$version" >&2)
