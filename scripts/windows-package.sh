#!/usr/bin/env bash
# The Windows downloads, from the builds scripts/windows.sh and
# scripts/windows-gui.sh made: dist/quillet-VERSION-windows-x86_64.zip and
# dist/quillet-VERSION-setup.exe (NSIS), Little CMS's DLL beside the programs. The installer is then tried under
# Wine in a prefix of its own, silently, for all users and for one user:
# the files, the Start-menu entry and "Open with" are there and the
# programs run; the uninstaller leaves none of it.
# Usage: scripts/windows-package.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli_build="$root/build-windows"
gui_build="$root/build-windows-gui"
dist="$root/dist"

bash "$root/scripts/install-packages.sh" nsis zip wine64
for built in "$cli_build/src/quillet-rename.exe" "$gui_build/src/quillet.exe"; do
  [ -f "$built" ] || { echo "windows-package: $built is missing: run scripts/windows.sh and scripts/windows-gui.sh"; exit 1; }
done
version=$(sed -n 's/^project(Quillet VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

work=$(mktemp -d)
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINEDEBUG=-all WINEPREFIX="$work/prefix"
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT

stage="$work/stage"
cmake --install "$cli_build" --prefix "$stage" >/dev/null
cmake --install "$gui_build" --prefix "$stage" >/dev/null
cp "$root/docs/windows/README.txt" "$stage/"
contents=(quillet.exe quillet-rename.exe liblcms2-2.dll LICENSE.txt THIRD-PARTY-NOTICES.txt README.txt)
for file in "${contents[@]}"; do
  [ -f "$stage/$file" ] || { echo "windows-package: the install has no $file"; exit 1; }
done

mkdir -p "$dist"
zip_file="$dist/quillet-$version-windows-x86_64.zip"
setup="$dist/quillet-$version-setup.exe"
rm -f "$zip_file" "$setup"
(cd "$stage" && zip -q -X "$zip_file" "${contents[@]}")
cp "$cli_build/windows/quillet.ico" "$work/quillet.ico"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$setup" -DICON="$work/quillet.ico" \
  "$root/data/windows/quillet.nsi" >/dev/null

# ---- The installer under Wine ----------------------------------------------
failures=0
checks=0
fail() { echo "windows-package: FAILED: $*"; failures=$((failures + 1)); }
registered() { "$wine" reg query "$1" ${2:+/v "$2"} >/dev/null 2>&1; }
"$wine" wineboot --init </dev/null >/dev/null 2>&1 || true
drive="$WINEPREFIX/drive_c"
user_data="$drive/users/$(id -un)/AppData/Local"

for mode in AllUsers CurrentUser; do
  if [ "$mode" = AllUsers ]; then
    folder="$drive/Program Files/Quillet" root_key=HKLM
    menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillet.lnk"
  else
    folder="$user_data/Programs/Quillet" root_key=HKCU
    menu="$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quillet.lnk"
  fi
  classes="$root_key\\Software\\Classes"
  "$wine" "$setup" /S "/$mode" </dev/null >/dev/null 2>&1
  "$wineserver" -w
  checks=$((checks + 1))
  for file in "${contents[@]}" uninstall.exe; do
    [ -f "$folder/$file" ] || fail "$mode: $file was not installed in $folder"
  done
  [ -f "$menu" ] || fail "$mode: no Start-menu entry"
  registered "$classes\\.icc\\OpenWithProgids" Quillet.Profile || fail "$mode: .icc offers no \"Open with Quillet\""
  registered "$classes\\.icm\\OpenWithProgids" Quillet.Profile || fail "$mode: .icm offers no \"Open with Quillet\""
  registered "$classes\\.icc" "" && "$wine" reg query "$classes\\.icc" /ve 2>/dev/null | grep -q Quillet &&
    fail "$mode: Quillet took over the default program for .icc"
  registered "$root_key\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillet" DisplayName ||
    fail "$mode: no entry among the installed programs"
  version_out=$("$wine" "$folder/quillet-rename.exe" --version </dev/null 2>/dev/null | tr -d '\r')
  [ "$version_out" = "quillet-rename $version" ] || fail "$mode: the installed quillet-rename printed '$version_out'"

  # The uninstaller copies itself away and returns at once: wait for it.
  "$wine" "$folder/uninstall.exe" /S "/$mode" </dev/null >/dev/null 2>&1
  "$wineserver" -w
  [ ! -e "$folder" ] || fail "$mode: $folder is still there: $(ls "$folder" 2>/dev/null | tr '\n' ' ')"
  [ ! -e "$menu" ] || fail "$mode: the Start-menu entry is still there"
  for key in "$classes\\Quillet.Profile" "$classes\\Applications\\quillet.exe" \
             "$root_key\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillet"; do
    registered "$key" && fail "$mode: $key is still registered"
  done
  registered "$classes\\.icc\\OpenWithProgids" Quillet.Profile && fail "$mode: .icc still offers Quillet"
done

ls -l "$zip_file" "$setup" | awk '{print "windows-package: " $9 ", " $5 " bytes"}'
echo "windows-package: $checks installs tried, $failures failures"
[ "$failures" -eq 0 ]
